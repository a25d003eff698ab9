#pragma once

// The full-screen pictures: a calm background per pack, the title screen's background, the black cover and
// the studio's splash picture.
#include "Canvas.h"

class CGlyphFont;

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
constexpr int kPackCount = 6;

// Pack 1 is a jade felt, 2 a dusk indigo, 3 desert dunes and temples, 4 a night forest, 5 a starry sky and 6
// a crimson palace lacquer. All keep their contrast low and their edges dark so that the tiles stand out.
CCanvas PackBackground(int pack);
// A jade lake at dusk behind the title menu, its middle column left plain and dark for the panel and text.
CCanvas TitleBackground();
CCanvas Cover();
// The studio's splash picture at the design size: its tide emblem and "Tidewater Games" in the font, on flat
// colours and a vertical gradient so that the PNG stays small.
CCanvas StudioSplash(const CGlyphFont& font);
