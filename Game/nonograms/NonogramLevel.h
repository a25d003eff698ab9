#pragma once

// The three nonogram files as plain data: the level (grid, colours, solution, background tints), its entry
// in the balance file and the palette. No widgets, so tools and tests read the shipped puzzles through it.
#include "Color.h"

#include <string>
#include <vector>

namespace pugi
{
class xml_document;
}

// Sides are multiples of this, from one block up to ten.
constexpr int NONOGRAM_BLOCK = 5;
constexpr int NONOGRAM_MAX_SIDE = 50;
// Palette index of an empty solution cell and of "no background tint".
constexpr int NONOGRAM_NO_COLOR = -1;
// Passed as the palette size when palette indices are not to be checked.
constexpr int NONOGRAM_UNKNOWN_PALETTE = -1;

// A background tint of one cell's picture.
struct SNonogramBackTint
{
    int column = 0;
    int row = 0;
    // A palette index, not a level colour.
    int color = 0;
};

struct SNonogramLevel
{
    int width = 0;
    int height = 0;
    // Palette indices, in the order of the palette buttons.
    std::vector<int> colors;
    // [column][row]: the palette index of the solution, NONOGRAM_NO_COLOR for an empty cell.
    std::vector<std::vector<int>> solution;
    std::vector<SNonogramBackTint> backTints;

    int ColoredCount() const;
};

// The level's entry in the balance file.
struct SNonogramBalance
{
    int startLife = 0;
    // A palette index, or NONOGRAM_NO_COLOR.
    int backColor = NONOGRAM_NO_COLOR;
};

// "xml/levels_nonograms/<pack>/<level>.xml".
std::string NonogramLevelPath(int pack, int level);
extern const char* const NONOGRAM_BALANCE_PATH;
extern const char* const NONOGRAM_PALETTE_PATH;

// A level from the text of its file. Numbers are read as the profile reads its numbers. Refused (false, an
// error line, a 0 x 0 level): text that is not XML, a number that is not a whole number ("2.5", "1e9", "3x",
// ""), sides that are not multiples of 5 from 5 to 50, more than three colours. A cell off the grid, a colour
// index outside the level's colours or a palette index outside the palette skips that entry with an error
// line. No "cells" element gives a 0 x 0 level and false without a line, as a missing file does.
bool LoadNonogramLevel(const std::string& xmlText, SNonogramLevel* level,
                       int paletteSize = NONOGRAM_UNKNOWN_PALETTE);
bool ParseNonogramLevel(const pugi::xml_document& document, SNonogramLevel* level, int paletteSize);
// Through the resource manager.
bool ReadNonogramLevel(int pack, int level, SNonogramLevel* data, int paletteSize);

// The pack's level element of the balance file; false (0 lives, no tint) when either is missing. Lives or a
// tint that are not a whole number, negative lives and a tint outside the palette give the missing entry's
// value, with an error line.
bool LoadNonogramBalance(const std::string& xmlText, int pack, int level, SNonogramBalance* balance,
                         int paletteSize = NONOGRAM_UNKNOWN_PALETTE);
bool ParseNonogramBalance(const pugi::xml_document& document, int pack, int level, SNonogramBalance* balance,
                          int paletteSize);
bool ReadNonogramBalance(int pack, int level, SNonogramBalance* balance, int paletteSize);

// The "color" children of the document's first element, in order.
bool LoadNonogramPalette(const std::string& xmlText, std::vector<ZEL::Color>* palette);
void ParseNonogramPalette(const pugi::xml_document& document, std::vector<ZEL::Color>* palette);
bool ReadNonogramPalette(std::vector<ZEL::Color>* palette);
