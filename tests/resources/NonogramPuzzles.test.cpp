// The shipped nonogram puzzles, read through the game's own reader: every level of every pack loads without
// an error line, has a shape the board can show and exactly one picture that its clues allow, colours that
// read apart, and lives in the balance file; the tutorial's three levels fit its steps.
#include "NonogramChecker.h"
#include "NonogramColours.h"
#include "nonograms/NonogramLevel.h"

#include "Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

const fs::path RESOURCES = fs::path(ZEL_SOURCE_DIR) / "Resources";
constexpr int PACKS = 6;
constexpr int LEVELS_IN_PACK = 20;

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Counts the error lines the reader logs while it lives.
class CErrorCount : public ZEL::CScopedConsoleSink
{
public:
    void Write(int /*colour*/, const std::string& text) override
    {
        if (text.find("ERROR") != std::string::npos)
        {
            lines.push_back(text);
        }
    }

    std::vector<std::string> lines;
};

std::vector<ZEL::Color> Palette()
{
    std::vector<ZEL::Color> palette;
    LoadNonogramPalette(ReadFile(RESOURCES / NONOGRAM_PALETTE_PATH), &palette);
    return palette;
}

// The level as the checker takes it: row by row, each cell its position among the level's colours.
std::vector<int> CheckerCells(const SNonogramLevel& level)
{
    std::vector<int> cells;
    for (int row = 0; row < level.height; ++row)
    {
        for (int column = 0; column < level.width; ++column)
        {
            const int colour =
                level.solution[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
            const auto at = std::find(level.colors.begin(), level.colors.end(), colour);
            cells.push_back(colour == NONOGRAM_NO_COLOR ? -1 : static_cast<int>(at - level.colors.begin()));
        }
    }
    return cells;
}

bool LoadShipped(int pack, int level, SNonogramLevel* data, int paletteSize, std::vector<std::string>* errors)
{
    CErrorCount count;
    const bool loaded =
        LoadNonogramLevel(ReadFile(RESOURCES / NonogramLevelPath(pack, level)), data, paletteSize);
    *errors = count.lines;
    return loaded;
}

uint32_t Rgb(const ZEL::Color& colour)
{
    return (uint32_t{colour.r} << 16) | (uint32_t{colour.g} << 8) | colour.b;
}

} // namespace

TEST(NonogramPuzzles, PaletteHasEveryColourTheLevelsName)
{
    const std::vector<ZEL::Color> palette = Palette();
    EXPECT_GE(palette.size(), 1u);
    // Clue labels carry palette indices as tags, which must stay clear of the board's own tags.
    EXPECT_LT(palette.size(), 100u);
}

TEST(NonogramPuzzles, EveryLevelLoadsAndHasExactlyOnePicture)
{
    const int paletteSize = static_cast<int>(Palette().size());
    const std::string balance = ReadFile(RESOURCES / NONOGRAM_BALANCE_PATH);
    ASSERT_FALSE(balance.empty()) << NONOGRAM_BALANCE_PATH;
    for (int pack = 1; pack <= PACKS; ++pack)
    {
        for (int number = 1; number <= LEVELS_IN_PACK; ++number)
        {
            const std::string name = std::to_string(pack) + "-" + std::to_string(number);
            SNonogramLevel level;
            std::vector<std::string> errors;
            ASSERT_TRUE(LoadShipped(pack, number, &level, paletteSize, &errors)) << name;
            EXPECT_TRUE(errors.empty()) << name << ": " << errors.front();
            EXPECT_TRUE(level.width % NONOGRAM_BLOCK == 0 && level.width >= 5 && level.width <= 50) << name;
            EXPECT_TRUE(level.height % NONOGRAM_BLOCK == 0 && level.height >= 5 && level.height <= 50)
                << name;
            EXPECT_GE(level.colors.size(), 1u) << name;
            EXPECT_LE(level.colors.size(), 3u) << name;
            // The win is checked after a decided cell, so a level without a coloured cell never ends.
            EXPECT_GE(level.ColoredCount(), 1) << name;

            CNonogramChecker checker = CNonogramChecker::FromPicture(
                level.width, level.height, static_cast<int>(level.colors.size()), CheckerCells(level));
            EXPECT_EQ(checker.CountSolutions(2), 1) << name << " has a second picture, or none";

            SNonogramBalance entry;
            EXPECT_TRUE(LoadNonogramBalance(balance, pack, number, &entry, paletteSize)) << name;
            EXPECT_GE(entry.startLife, 3) << name;
            EXPECT_LE(entry.startLife, 5) << name;
        }
    }
}

// The measure behind the next test: CIEDE2000 as its reference pairs give it, and the pairs it is there to
// catch: a red and a green that a deuteranope sees alike, and a red beside its own darker shade.
TEST(NonogramPuzzles, ColourDifferenceMatchesItsReferenceAndCatchesConfusablePairs)
{
    const struct
    {
        SLab first;
        SLab second;
        double difference;
    } references[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
        {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    };
    for (const auto& reference : references)
    {
        EXPECT_NEAR(CieDe2000(reference.first, reference.second), reference.difference, 1e-4);
    }
    const SLab white = LabOfRgb(0xFFFFFF);
    EXPECT_NEAR(white.l, 100.0, 0.01);
    EXPECT_NEAR(white.a, 0.0, 0.01);
    EXPECT_NEAR(white.b, 0.0, 0.01);

    const struct
    {
        uint32_t first;
        uint32_t second;
        bool hueAndChroma;
        bool deuteranopia;
    } pairs[] = {
        // Far apart in hue, alike to a deuteranope.
        {0xD7362F, 0x43A047, true, false},
        // The same hue, lighter and darker.
        {0xD7362F, 0x8C1C1C, false, true},
        {0x9A9A9A, 0x2A2A2A, false, true},
        // Apart either way.
        {0xF4C81E, 0x1F6FD6, true, true},
    };
    for (const auto& pair : pairs)
    {
        const SColourDifference difference = CompareColours(pair.first, pair.second);
        EXPECT_EQ(difference.hueAndChroma >= MIN_HUE_AND_CHROMA_DIFFERENCE, pair.hueAndChroma)
            << std::hex << pair.first << " " << pair.second << std::dec << ": " << difference.hueAndChroma;
        EXPECT_EQ(difference.deuteranopia >= MIN_DEUTERANOPIA_DIFFERENCE, pair.deuteranopia)
            << std::hex << pair.first << " " << pair.second << std::dec << ": " << difference.deuteranopia;
    }
}

// Within one puzzle every two colours read apart on the small clue digits and the colour buttons: they
// differ in hue or colourfulness and not only in lightness, and a player with weak red-green vision tells
// them apart (the thresholds of NonogramColours.h).
TEST(NonogramPuzzles, EveryPuzzlesColoursReadApartAlsoToADeuteranope)
{
    const std::vector<ZEL::Color> palette = Palette();
    ASSERT_FALSE(palette.empty());
    for (int pack = 1; pack <= PACKS; ++pack)
    {
        for (int number = 1; number <= LEVELS_IN_PACK; ++number)
        {
            const std::string name = std::to_string(pack) + "-" + std::to_string(number);
            SNonogramLevel level;
            std::vector<std::string> errors;
            ASSERT_TRUE(LoadShipped(pack, number, &level, static_cast<int>(palette.size()), &errors)) << name;
            for (size_t i = 0; i < level.colors.size(); ++i)
            {
                for (size_t j = i + 1; j < level.colors.size(); ++j)
                {
                    const int first = level.colors[i];
                    const int second = level.colors[j];
                    ASSERT_TRUE(first >= 0 && static_cast<size_t>(first) < palette.size()) << name;
                    ASSERT_TRUE(second >= 0 && static_cast<size_t>(second) < palette.size()) << name;
                    const SColourDifference difference = CompareColours(
                        Rgb(palette[static_cast<size_t>(first)]), Rgb(palette[static_cast<size_t>(second)]));
                    EXPECT_GE(difference.hueAndChroma, MIN_HUE_AND_CHROMA_DIFFERENCE)
                        << name << ": palette colours " << first << " and " << second
                        << " differ in lightness alone";
                    EXPECT_GE(difference.deuteranopia, MIN_DEUTERANOPIA_DIFFERENCE)
                        << name << ": palette colours " << first << " and " << second
                        << " look alike to a deuteranope";
                }
            }
        }
    }
}

namespace
{

struct STutorialStep
{
    int step = 0;
    // A cross is expected on the targets instead of a fill.
    bool cross = false;
    // The level colour the player has selected on this step: the first at start, another where the text
    // asks for it.
    int colour = 0;
    std::vector<std::pair<int, int>> targets;
};

struct STutorialLevel
{
    int level = 0;
    int minWidth = 5;
    int minHeight = 5;
    std::vector<STutorialStep> steps;
};

const std::vector<STutorialLevel> TUTORIAL = {
    {1,
     5,
     5,
     {{4, false, 0, {{0, 4}, {1, 4}, {2, 4}, {3, 4}, {4, 4}}},
      {6, false, 0, {{3, 3}, {3, 2}, {3, 1}}},
      {7, false, 0, {{2, 2}}},
      {8, false, 0, {{2, 3}}},
      {9, true, 0, {{1, 1}}},
      {10, false, 0, {{4, 1}}}}},
    {2,
     5,
     5,
     {{15, false, 0, {{1, 0}, {1, 1}, {1, 2}, {1, 4}}},
      {16, false, 1, {{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}}}}},
    {3,
     5,
     10,
     {{19, false, 0, {{2, 7}, {2, 8}, {2, 9}}},
      {20, false, 0, {{2, 4}, {2, 5}, {2, 6}}},
      {22, false, 0, {{1, 4}, {1, 5}, {1, 6}, {3, 4}, {3, 5}, {3, 6}}}}},
};

// The board's automatic crossing: a row or column whose coloured cells are all open opens its empty cells.
void CrossFinishedLines(const SNonogramLevel& level, std::vector<std::vector<bool>>& opened)
{
    const auto cross = [&](int column0, int row0, int dc, int dr, int count)
    {
        bool finished = true;
        for (int i = 0; i < count; ++i)
        {
            const std::size_t c = static_cast<std::size_t>(column0 + i * dc);
            const std::size_t r = static_cast<std::size_t>(row0 + i * dr);
            finished = finished && (level.solution[c][r] == NONOGRAM_NO_COLOR || opened[c][r]);
        }
        for (int i = 0; finished && i < count; ++i)
        {
            opened[static_cast<std::size_t>(column0 + i * dc)][static_cast<std::size_t>(row0 + i * dr)] =
                true;
        }
    };
    for (int column = 0; column < level.width; ++column)
    {
        cross(column, 0, 0, 1, level.height);
    }
    for (int row = 0; row < level.height; ++row)
    {
        cross(0, row, 1, 0, level.width);
    }
}

} // namespace

// Each step's targets are still closed when the step comes (no earlier step and no automatic crossing took
// them), fills are cells of the colour the player holds then, and the picture is not finished before the
// level's last step, which leaves the rest to the player.
TEST(NonogramPuzzles, TutorialLevelsFitTheirSteps)
{
    for (const STutorialLevel& tutorial : TUTORIAL)
    {
        const std::string name = "1-" + std::to_string(tutorial.level);
        SNonogramLevel level;
        std::vector<std::string> errors;
        ASSERT_TRUE(LoadShipped(1, tutorial.level, &level, NONOGRAM_UNKNOWN_PALETTE, &errors)) << name;
        ASSERT_GE(level.width, tutorial.minWidth) << name;
        ASSERT_GE(level.height, tutorial.minHeight) << name;
        std::vector<std::vector<bool>> opened(
            static_cast<std::size_t>(level.width),
            std::vector<bool>(static_cast<std::size_t>(level.height), false));
        CrossFinishedLines(level, opened);
        for (const STutorialStep& step : tutorial.steps)
        {
            ASSERT_LT(static_cast<std::size_t>(step.colour), level.colors.size()) << name;
            for (const auto& [column, row] : step.targets)
            {
                const std::string where = name + " step " + std::to_string(step.step) + " (" +
                                          std::to_string(column) + ", " + std::to_string(row) + ")";
                const int solution =
                    level.solution[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
                if (step.cross)
                {
                    EXPECT_EQ(solution, NONOGRAM_NO_COLOR) << where << " must be empty";
                }
                else
                {
                    EXPECT_EQ(solution, level.colors[static_cast<std::size_t>(step.colour)])
                        << where << " must be coloured in level colour " << step.colour;
                }
                EXPECT_FALSE(opened[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)])
                    << where << " is already open when its step comes";
            }
            for (const auto& [column, row] : step.targets)
            {
                opened[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)] = true;
            }
            CrossFinishedLines(level, opened);
        }
        bool colouredLeft = false;
        for (int column = 0; column < level.width; ++column)
        {
            for (int row = 0; row < level.height; ++row)
            {
                colouredLeft =
                    colouredLeft ||
                    (level.solution[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)] !=
                         NONOGRAM_NO_COLOR &&
                     !opened[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)]);
            }
        }
        EXPECT_TRUE(colouredLeft) << name << " is finished by the tutorial's own steps";
    }
}

// The reason for the rule above on level 1: without a coloured cell of column 1 other than (1, 4) in rows
// 0, 2 or 3, the column completes at step 4 and crosses (1, 1) before step 9 asks for its cross.
TEST(NonogramPuzzles, TutorialLevelOneKeepsTheCrossCellClosed)
{
    SNonogramLevel level;
    std::vector<std::string> errors;
    ASSERT_TRUE(LoadShipped(1, 1, &level, NONOGRAM_UNKNOWN_PALETTE, &errors));
    ASSERT_GE(level.width, 5);
    ASSERT_GE(level.height, 5);
    EXPECT_EQ(level.solution[1][1], NONOGRAM_NO_COLOR);
    const std::vector<int>& column = level.solution[1];
    EXPECT_TRUE(column[0] != NONOGRAM_NO_COLOR || column[2] != NONOGRAM_NO_COLOR ||
                column[3] != NONOGRAM_NO_COLOR);
}
