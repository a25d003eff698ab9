/*
 * Reads the designers' pack text files into SPuzzle records and judges them. ParsePuzzleSource
 * walks a file line by line as a small state machine (outside a puzzle, inside a level block,
 * inside that block's grid), collecting "file:line:" errors and keeping each block that reached
 * "end" without one. CheckPuzzleRules then lists the hard rules one puzzle breaks, and
 * PackRangeAdvice gives softer notes against its pack's range. The palette table is shared by all
 * of them: a puzzle's colours and back hold palette indices, its grid cells hold indices into its
 * own colour list, and PaletteRgb supplies the RGB values for the colour-distance check.
 */
#include "PuzzleSource.h"

#include "NonogramColours.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{

// Strips spaces, tabs and the carriage returns that a CRLF file leaves at each line end, so a
// blank or whitespace-only line comes back empty.
std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
    {
        return "";
    }
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// True only when the whole text is a decimal integer: "4" passes, while "4x", " 4", "+4" and an
// empty text fail. A failed "4x" still stores 4 in *value.
bool ParseInt(const std::string& text, int* value)
{
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, *value);
    return error == std::errc() && last == end;
}

// Splits on any run of whitespace, so repeated spaces or tabs never produce empty words.
std::vector<std::string> Words(const std::string& text)
{
    std::istringstream stream(text);
    std::vector<std::string> words;
    std::string word;
    while (stream >> word)
    {
        words.push_back(word);
    }
    return words;
}

// Builds the prefix that every parse error starts with, e.g. "pack3.txt:12: ".
std::string At(const std::string& file, int line)
{
    return file + ":" + std::to_string(line) + ": ";
}

} // namespace

// This is a function-local static, built once on the first call. Its order is the index order used
// by every puzzle, by PaletteRgb and by the written palette. The entries from FIRST_PALE_TINT
// onward are the pale tints.
const std::vector<SPaletteColour>& NonogramPalette()
{
    static const std::vector<SPaletteColour> palette = {
        {"red", "#FFE8200E"},      {"orange", "#FFD46006"},    {"yellow", "#FFF4C810"},
        {"green", "#FF26A38B"},    {"darkgreen", "#FF4F7713"}, {"lightgreen", "#FFB9C626"},
        {"blue", "#FF0A72D4"},     {"skyblue", "#FF09E1F7"},   {"navy", "#FF373076"},
        {"purple", "#FF9B17BB"},   {"pink", "#FFCE7191"},      {"brown", "#FF762E20"},
        {"tan", "#FFD0AA82"},      {"black", "#FF1E2029"},     {"grey", "#FF6394AA"},
        {"teal", "#FF239E92"},     {"magenta", "#FFAE0C85"},   {"wine", "#FF9E2368"},
        {"cream", "#FFFFF1D2"},    {"paleblue", "#FFDDEEFC"},  {"palegreen", "#FFE3F4E1"},
        {"palepink", "#FFFCE4EC"},
    };
    return palette;
}

uint32_t PaletteRgb(int index)
{
    const std::vector<SPaletteColour>& palette = NonogramPalette();
    if (index < 0 || index >= static_cast<int>(palette.size()))
    {
        return 0;
    }
    // "#AARRGGBB": the last six digits.
    uint32_t rgb = 0;
    // Skipping '#' and the two alpha digits leaves RRGGBB, which is parsed as six hex digits into
    // 0xRRGGBB.
    const char* digits = palette[static_cast<std::size_t>(index)].argb + 3;
    std::from_chars(digits, digits + 6, rgb, 16);
    return rgb;
}

int PaletteIndexOf(const std::string& name)
{
    const std::vector<SPaletteColour>& palette = NonogramPalette();
    // Linear scan with an exact, case-sensitive match; returns the first index that matches.
    for (std::size_t i = 0; i < palette.size(); ++i)
    {
        if (name == palette[i].name)
        {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int PackOfFileName(const std::string& fileName)
{
    const std::string prefix = "pack";
    const std::string suffix = ".txt";
    // Requires the "pack" prefix, the ".txt" suffix and at least one character between them, so
    // "pack.txt" (8 characters) fails the length test. "pack03.txt" gives 3, while "pack0.txt" and
    // "pack-2.txt" give 0 through the pack > 0 test.
    if (fileName.size() <= prefix.size() + suffix.size() || fileName.compare(0, prefix.size(), prefix) != 0 ||
        fileName.compare(fileName.size() - suffix.size(), suffix.size(), suffix) != 0)
    {
        return 0;
    }
    int pack = 0;
    const std::string digits =
        fileName.substr(prefix.size(), fileName.size() - prefix.size() - suffix.size());
    return ParseInt(digits, &pack) && pack > 0 ? pack : 0;
}

bool ParsePuzzleSource(const std::string& text, const std::string& file, int pack,
                       std::vector<SPuzzle>* puzzles, std::vector<std::string>* errors)
{
    // errors may already hold messages from earlier files, so success is judged by whether this
    // call added any, not by whether the vector is empty.
    const std::size_t errorsBefore = errors->size();
    std::istringstream stream(text);
    std::string raw;
    int lineNumber = 0;
    // Between "level" and "end"; inGrid while reading rows.
    bool inPuzzle = false;
    bool inGrid = false;
    // Set once the current block has had an error, which keeps it from being pushed at "end". Each
    // "level" clears it.
    bool broken = false;
    SPuzzle puzzle;
    std::vector<std::string> rows;
    // Records the message and marks the block broken, but parsing continues so that one run
    // reports every error in the file.
    const auto fail = [&](const std::string& message)
    {
        errors->push_back(At(file, lineNumber) + message);
        broken = true;
    };
    while (std::getline(stream, raw))
    {
        ++lineNumber;
        const std::string line = Trim(raw);
        // Comment lines are skipped even inside a grid, so a grid row can never begin with '#'.
        if (line.empty() || line[0] == '#')
        {
            continue;
        }
        // Inside a grid every line except "end" is taken as a row after trimming, so a command
        // word placed there is read as a row.
        if (inGrid && line != "end")
        {
            rows.push_back(line);
            continue;
        }
        const std::vector<std::string> words = Words(line);
        // words is never empty here, because the trimmed line is non-empty and does not start with
        // whitespace.
        const std::string& command = words[0];
        if (command == "level")
        {
            // A second "level" while a block is open reports an error at the new line. The open
            // block is then dropped unkept and the new one starts.
            if (inPuzzle)
            {
                fail("\"level\" before the \"end\" of the puzzle above");
            }
            inPuzzle = true;
            inGrid = false;
            broken = false;
            rows.clear();
            puzzle = SPuzzle{};
            puzzle.file = file;
            puzzle.line = lineNumber;
            puzzle.pack = pack;
            // Starting just past the five letters of "level", this skips blanks to the number and
            // then finds the blank after it. The name is everything after that point, trimmed, so
            // inner spaces stay: "level 3  Sail boat" gives "Sail boat".
            const std::size_t nameStart = line.find_first_of(" \t", line.find_first_not_of(" \t", 5));
            // On a bad header the block stays open but broken. Its remaining lines are still read
            // and checked, but the block is never kept.
            if (words.size() < 3 || !ParseInt(words[1], &puzzle.level) || nameStart == std::string::npos)
            {
                fail("expected \"level <number> <name>\"");
                continue;
            }
            puzzle.name = Trim(line.substr(nameStart));
            continue;
        }
        if (!inPuzzle)
        {
            fail("\"" + command + "\" outside a puzzle (a puzzle starts with \"level\")");
            continue;
        }
        if (command == "lives")
        {
            // A block with no "lives" line keeps 0, which CheckPuzzleRules later rejects.
            if (words.size() != 2 || !ParseInt(words[1], &puzzle.lives))
            {
                fail("expected \"lives <number>\"");
            }
        }
        else if (command == "back")
        {
            // Both a wrong word count and an unknown colour name give -1 here.
            puzzle.back = words.size() == 2 ? PaletteIndexOf(words[1]) : -1;
            if (puzzle.back < 0)
            {
                fail("expected \"back <palette colour>\"");
            }
        }
        else if (command == "colors")
        {
            // A later "colors" line replaces the earlier one completely. letters[i] and colours[i]
            // stay paired, so a grid letter's position in letters is its index into colours.
            puzzle.colours.clear();
            puzzle.letters.clear();
            for (std::size_t i = 1; i < words.size(); ++i)
            {
                const std::string& pair = words[i];
                // A pair needs a letter, an '=' and at least one character of name, as in "r=red".
                // The letter '.' is refused because '.' marks an empty cell.
                const int colour = pair.size() > 2 && pair[1] == '=' ? PaletteIndexOf(pair.substr(2)) : -1;
                if (colour < 0 || pair[0] == '.')
                {
                    fail("\"" + pair + "\" is not letter=palette colour");
                }
                else if (puzzle.letters.find(pair[0]) != std::string::npos)
                {
                    fail("the letter '" + pair.substr(0, 1) + "' stands for two colours");
                }
                else if (std::find(puzzle.colours.begin(), puzzle.colours.end(), colour) !=
                         puzzle.colours.end())
                {
                    fail("the colour " + pair.substr(2) + " is given twice");
                }
                else
                {
                    puzzle.letters += pair[0];
                    puzzle.colours.push_back(colour);
                }
            }
        }
        else if (command == "grid")
        {
            // Any words after "grid" are ignored. The rows start on the next line.
            inGrid = true;
        }
        else if (command == "end")
        {
            inPuzzle = false;
            inGrid = false;
            if (rows.empty())
            {
                fail("the puzzle has no grid rows");
            }
            else
            {
                puzzle.height = static_cast<int>(rows.size());
                // The first row sets the width, and every row, including later ones, must match
                // it.
                puzzle.width = static_cast<int>(rows[0].size());
                // The loop stops at the first bad row or letter, so one grid yields at most one
                // grid error.
                for (std::size_t r = 0; r < rows.size() && !broken; ++r)
                {
                    if (static_cast<int>(rows[r].size()) != puzzle.width)
                    {
                        fail("grid row " + std::to_string(r) + " is " + std::to_string(rows[r].size()) +
                             " cells wide, the first row " + std::to_string(puzzle.width));
                        break;
                    }
                    for (const char cell : rows[r])
                    {
                        // A letter's position in letters is its index into colours. '.' becomes
                        // -1, matching the cells convention.
                        const std::size_t colour =
                            cell == '.' ? std::string::npos : puzzle.letters.find(cell);
                        if (cell != '.' && colour == std::string::npos)
                        {
                            fail("grid row " + std::to_string(r) + " has '" + std::string(1, cell) +
                                 "', which no colour stands for");
                            break;
                        }
                        puzzle.cells.push_back(cell == '.' ? -1 : static_cast<int>(colour));
                    }
                }
            }
            // Only blocks without a single error are kept.
            if (!broken)
            {
                puzzles->push_back(puzzle);
            }
        }
        else
        {
            fail("unknown command \"" + command + "\"");
        }
    }
    // An unterminated block is reported at its "level" line and is not kept.
    if (inPuzzle)
    {
        errors->push_back(At(file, puzzle.line) + "the puzzle \"" + puzzle.name + "\" has no \"end\"");
    }
    return errors->size() == errorsBefore;
}

std::vector<std::string> CheckPuzzleRules(const SPuzzle& puzzle)
{
    std::vector<std::string> problems;
    // Each failed check adds its own message, so a puzzle can collect several.
    if (puzzle.lives < 3 || puzzle.lives > 5)
    {
        problems.push_back("lives " + std::to_string(puzzle.lives) + " (3 to 5)");
    }
    if (puzzle.colours.empty() || puzzle.colours.size() > 3)
    {
        problems.push_back(std::to_string(puzzle.colours.size()) +
                           " colours (1 to 3: three palette buttons)");
    }
    for (const int colour : puzzle.colours)
    {
        // Pale tints, at FIRST_PALE_TINT and above, are reserved for "back".
        if (colour >= FIRST_PALE_TINT)
        {
            problems.push_back(std::string("the pale tint ") +
                               NonogramPalette()[static_cast<std::size_t>(colour)].name +
                               " is for \"back\", not a puzzle colour");
        }
    }
    // Each side must be 5, 10, 15 or 20, and the area at most 300: 20 x 15 passes, while 20 x 20
    // (400) fails.
    const auto sideOk = [](int side) { return side >= 5 && side <= 20 && side % 5 == 0; };
    if (!sideOk(puzzle.width) || !sideOk(puzzle.height) || puzzle.width * puzzle.height > 300)
    {
        problems.push_back("size " + std::to_string(puzzle.width) + " x " + std::to_string(puzzle.height) +
                           " (sides 5, 10, 15 or 20, at most 20 x 15)");
    }
    // Counts cells per index into colours; values outside that range are skipped rather than
    // counted.
    std::vector<int> used(puzzle.colours.size(), 0);
    for (const int cell : puzzle.cells)
    {
        if (cell >= 0 && cell < static_cast<int>(used.size()))
        {
            ++used[static_cast<std::size_t>(cell)];
        }
    }
    for (std::size_t i = 0; i < used.size(); ++i)
    {
        if (used[i] == 0)
        {
            problems.push_back(std::string("the colour '") + puzzle.letters[i] + "' has no cell");
        }
    }
    const std::vector<SPaletteColour>& palette = NonogramPalette();
    for (std::size_t i = 0; i < puzzle.colours.size(); ++i)
    {
        // Each unordered pair is compared once, since j always starts after i.
        for (std::size_t j = i + 1; j < puzzle.colours.size(); ++j)
        {
            const int first = puzzle.colours[i];
            const int second = puzzle.colours[j];
            if (first < 0 || second < 0 || first >= static_cast<int>(palette.size()) ||
                second >= static_cast<int>(palette.size()))
            {
                continue;
            }
            // CompareColours and ColoursReadApart decide whether two colours read apart. The
            // message carries the measured differences alongside the two minimums.
            const SColourDifference difference = CompareColours(PaletteRgb(first), PaletteRgb(second));
            if (!ColoursReadApart(difference))
            {
                // snprintf truncates anything longer than the 96-byte buffer rather than
                // overflowing it.
                char numbers[96];
                std::snprintf(numbers, sizeof(numbers),
                              " (hue and chroma %.1f, deuteranopia %.1f; at least %.0f and %.0f)",
                              difference.hueAndChroma, difference.deuteranopia, MIN_HUE_AND_CHROMA_DIFFERENCE,
                              MIN_DEUTERANOPIA_DIFFERENCE);
                problems.push_back(std::string("the colours ") +
                                   palette[static_cast<std::size_t>(first)].name + " and " +
                                   palette[static_cast<std::size_t>(second)].name +
                                   " are too close to tell apart" + numbers);
            }
        }
    }
    if (puzzle.back >= 0 &&
        std::find(puzzle.colours.begin(), puzzle.colours.end(), puzzle.back) != puzzle.colours.end())
    {
        problems.push_back("\"back\" is one of the puzzle's colours, so the picture's cells would not show");
    }
    if (puzzle.name.empty())
    {
        problems.push_back("no name");
    }
    return problems;
}

std::vector<std::string> PackRangeAdvice(const SPuzzle& puzzle)
{
    struct SRange
    {
        int minColours;
        int maxColours;
        std::vector<std::pair<int, int>> sizes;
    };
    // Row p - 1 describes pack p. The sizes are (width, height) pairs, so 15 x 10 and 10 x 15 are
    // listed separately.
    static const SRange ranges[] = {
        {1, 2, {{5, 5}, {5, 10}, {10, 5}, {10, 10}}},     {1, 2, {{10, 10}, {10, 15}, {15, 10}}},
        {2, 2, {{10, 10}, {10, 15}, {15, 10}, {15, 15}}}, {2, 3, {{15, 10}, {10, 15}, {15, 15}}},
        {2, 3, {{15, 15}, {20, 10}, {20, 15}}},           {2, 3, {{15, 15}, {20, 15}}},
    };
    std::vector<std::string> advice;
    // Packs outside 1 to 6 have no table row and get no advice.
    if (puzzle.pack < 1 || puzzle.pack > 6)
    {
        return advice;
    }
    const SRange& range = ranges[puzzle.pack - 1];
    const int colours = static_cast<int>(puzzle.colours.size());
    if (colours < range.minColours || colours > range.maxColours)
    {
        // For example, three colours in pack 1 give "3 colours, pack 1 keeps 1 to 2".
        advice.push_back(std::to_string(colours) + " colours, pack " + std::to_string(puzzle.pack) +
                         " keeps " + std::to_string(range.minColours) + " to " +
                         std::to_string(range.maxColours));
    }
    if (std::find(range.sizes.begin(), range.sizes.end(), std::make_pair(puzzle.width, puzzle.height)) ==
        range.sizes.end())
    {
        advice.push_back("size " + std::to_string(puzzle.width) + " x " + std::to_string(puzzle.height) +
                         " is outside pack " + std::to_string(puzzle.pack) + "'s sizes");
    }
    // The name is split on whitespace, so an empty name counts 0 words and is flagged.
    const std::size_t words = Words(puzzle.name).size();
    if (words < 1 || words > 3)
    {
        advice.push_back("the name has " + std::to_string(words) + " words (2 or 3 read best)");
    }
    return advice;
}

bool ReadTextFile(const std::filesystem::path& path, std::string* text)
{
    // Binary mode passes every byte, carriage returns included, through unchanged, and rdbuf
    // copies the whole file in one step.
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        return false;
    }
    std::ostringstream stream;
    stream << in.rdbuf();
    *text = stream.str();
    return true;
}
