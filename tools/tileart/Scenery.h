#pragma once

// The full-screen pictures: a calm background per pack and the black cover.
#include "Canvas.h"

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;

// Pack 1 is a jade felt, pack 2 a dusk indigo; both keep their contrast low so that the tiles stand out.
CCanvas PackBackground(int pack);
CCanvas Cover();
