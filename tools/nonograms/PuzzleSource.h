#pragma once

// The nonogram puzzles as the designers draw them: one text file per pack (tools/nonograms/puzzles/), each
// puzzle a block of commands:
//
//   # a comment
//   level 3 Sailboat            the level number (1, 2, ... in order) and the English name
//   lives 4                     3 to 5
//   back paleblue               optional: the palette colour of the empty cells of the finished picture
//   colors r=red k=black        one to three letter=palette name pairs; the first is selected at start;
//                               every two must read apart (NonogramColours.h)
//   grid                        then one line per row, top to bottom: '.' empty, otherwise a colour letter
//   .....
//   ..r..
//   end
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// The whole file; false when it cannot be read.
bool ReadTextFile(const std::filesystem::path& path, std::string* text);

struct SPaletteColour
{
    const char* name = "";
    // "#AARRGGBB", the form the palette file keeps.
    const char* argb = "";
};

// The shipped palette in index order.
const std::vector<SPaletteColour>& NonogramPalette();
// 0xRRGGBB of a palette index; 0 when out of range.
uint32_t PaletteRgb(int index);
// The palette index of a colour name; -1 when unknown.
int PaletteIndexOf(const std::string& name);
// The first palette index of the pale tints, which are kept for the empty cells.
constexpr int FIRST_PALE_TINT = 18;

struct SPuzzle
{
    std::string file;
    int line = 0;
    int pack = 0;
    int level = 0;
    std::string name;
    int lives = 0;
    // Palette index; -1 when the empty cells stay white.
    int back = -1;
    // Palette indices in the level's colour order, and the letter of each.
    std::vector<int> colours;
    std::string letters;
    int width = 0;
    int height = 0;
    // Row by row; -1 empty, otherwise an index into colours.
    std::vector<int> cells;
};

// Reads every puzzle of one pack file; false with one message per broken line or block (each naming the
// file's line) when anything is wrong. Puzzles that read cleanly are kept either way.
bool ParsePuzzleSource(const std::string& text, const std::string& file, int pack,
                       std::vector<SPuzzle>* puzzles, std::vector<std::string>* errors);

// The rules every shipped puzzle keeps alone (sizes, colours that read apart, lives); one message per broken
// rule.
std::vector<std::string> CheckPuzzleRules(const SPuzzle& puzzle);
// Where a puzzle leaves the size and colour range its pack is meant to keep; advice, not a refusal.
std::vector<std::string> PackRangeAdvice(const SPuzzle& puzzle);

// "pack3.txt" gives 3; 0 for any other name.
int PackOfFileName(const std::string& fileName);
