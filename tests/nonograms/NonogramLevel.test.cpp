// The nonogram files as plain data: the level's grid, colours and tints with the refusals and skips of bad
// entries, the balance entry and the palette.
#include "nonograms/NonogramLevel.h"

#include "Application.h"
#include "TestApp.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace
{

constexpr int PALETTE = 10;

// A level of the given size and colours with one cell of each listed colour number along row 0.
std::string Level(const std::string& size, const std::vector<int>& colorIds, const std::string& cells,
                  const std::string& backCells = "")
{
    std::string colors = "<colors>";
    for (int id : colorIds)
    {
        colors += "<color color_id='" + std::to_string(id) + "'/>";
    }
    colors += "</colors>";
    return "<cells " + size + ">" + cells + "</cells>" + colors + "<back_cells>" + backCells +
           "</back_cells>";
}

} // namespace

TEST(NonogramLevel, Path)
{
    EXPECT_EQ(NonogramLevelPath(2, 15), "xml/levels_nonograms/2/15.xml");
}

TEST(NonogramLevel, Load_SolutionColoursAndTints)
{
    SNonogramLevel level;
    ASSERT_TRUE(LoadNonogramLevel(Level("width='10' height='5'", {3, 7},
                                        "<cell x='0' y='4' color='0'/><cell x='9' y='0' color='1'/>"
                                        "<cell x=' 0x2' y='1'/>",
                                        "<cell x='1' y='1' color='8'/>"),
                                  &level, PALETTE));
    EXPECT_EQ(level.width, 10);
    EXPECT_EQ(level.height, 5);
    EXPECT_EQ(level.colors, (std::vector<int>{3, 7}));
    ASSERT_EQ(level.solution.size(), 10u);
    ASSERT_EQ(level.solution[0].size(), 5u);
    EXPECT_EQ(level.solution[0][4], 3);
    EXPECT_EQ(level.solution[9][0], 7);
    // A missing colour number is colour 0.
    EXPECT_EQ(level.solution[2][1], 3);
    EXPECT_EQ(level.solution[1][1], NONOGRAM_NO_COLOR);
    EXPECT_EQ(level.ColoredCount(), 3);
    ASSERT_EQ(level.backTints.size(), 1u);
    EXPECT_EQ(level.backTints[0].column, 1);
    EXPECT_EQ(level.backTints[0].row, 1);
    EXPECT_EQ(level.backTints[0].color, 8);
}

TEST(NonogramLevel, Load_RefusesWithErrorLine)
{
    struct SCase
    {
        std::string text;
        const char* error;
    };
    const std::vector<SCase> cases = {
        {Level("width='7' height='5'", {1}, ""), "multiples of 5"},
        {Level("width='5' height='0'", {1}, ""), "multiples of 5"},
        {Level("width='55' height='5'", {1}, ""), "multiples of 5"},
        {Level("width='-5' height='5'", {1}, ""), "multiples of 5"},
        {Level("height='5'", {1}, ""), "multiples of 5"},
        {Level("width='5' height='5'", {1, 2, 3, 4}, "<cell x='0' y='0'/>"), "more than three colours"},
        {"<cells width='5' height='5'><cell", "Cannot parse"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.text);
        ZEL::test::CConsoleCapture console;
        SNonogramLevel level;
        level.width = 99;
        EXPECT_FALSE(LoadNonogramLevel(c.text, &level, PALETTE));
        EXPECT_EQ(level.width, 0);
        EXPECT_EQ(level.height, 0);
        EXPECT_TRUE(level.solution.empty());
        EXPECT_TRUE(console.Contains(c.error));
    }
}

TEST(NonogramLevel, Load_MissingCellsIsAnEmptyBoardWithoutALine)
{
    ZEL::test::CConsoleCapture console;
    SNonogramLevel level;
    EXPECT_FALSE(LoadNonogramLevel("<colors><color color_id='1'/></colors>", &level, PALETTE));
    EXPECT_EQ(level.width, 0);
    EXPECT_TRUE(console.lines.empty());
}

TEST(NonogramLevel, Load_SkipsEntriesOutOfRangeWithErrorLine)
{
    struct SCase
    {
        std::vector<int> colorIds;
        std::string cells;
        std::string backCells;
        const char* error;
        // What is left of the skipped cell at (1, 1), or of its tint.
        int solution;
        size_t tints;
    };
    const std::vector<SCase> cases = {
        {{3}, "<cell x='5' y='0'/>", "", "off the grid", NONOGRAM_NO_COLOR, 0},
        {{3}, "<cell x='-1' y='0'/>", "", "off the grid", NONOGRAM_NO_COLOR, 0},
        {{3}, "<cell x='0' y='5'/>", "", "off the grid", NONOGRAM_NO_COLOR, 0},
        {{3}, "<cell x='1' y='1' color='1'/>", "", "not among the level's colours", NONOGRAM_NO_COLOR, 0},
        {{3}, "<cell x='1' y='1' color='-1'/>", "", "not among the level's colours", NONOGRAM_NO_COLOR, 0},
        // The skipped colour keeps its number: colour 1 still means palette 4, not a shifted entry.
        {{PALETTE, 4}, "<cell x='1' y='1' color='1'/>", "", "outside the palette", 4, 0},
        {{3, -2}, "<cell x='1' y='1' color='1'/>", "", "outside the palette", NONOGRAM_NO_COLOR, 0},
        {{3}, "", "<cell x='5' y='1' color='2'/>", "background cell off the grid", NONOGRAM_NO_COLOR, 0},
        {{3}, "", "<cell x='1' y='1' color='10'/>", "background colour outside", NONOGRAM_NO_COLOR, 0},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.error);
        ZEL::test::CConsoleCapture console;
        SNonogramLevel level;
        ASSERT_TRUE(
            LoadNonogramLevel(Level("width='5' height='5'", c.colorIds,
                                    "<cell x='0' y='0'/>" + c.cells + "<cell x='4' y='4'/>", c.backCells),
                              &level, PALETTE));
        EXPECT_TRUE(console.Contains(c.error));
        EXPECT_EQ(level.solution[1][1], c.solution);
        EXPECT_EQ(level.backTints.size(), c.tints);
        // The entries around the skipped one are read.
        const int first = c.colorIds[0] < PALETTE ? c.colorIds[0] : NONOGRAM_NO_COLOR;
        EXPECT_EQ(level.solution[0][0], first);
        EXPECT_EQ(level.solution[4][4], first);
    }
}

TEST(NonogramLevel, Load_WithoutPaletteSizeChecksOnlyTheSign)
{
    SNonogramLevel level;
    ASSERT_TRUE(LoadNonogramLevel(Level("width='5' height='5'", {500}, "<cell x='0' y='0'/>"), &level));
    EXPECT_EQ(level.solution[0][0], 500);
}

TEST(NonogramLevel, Balance_PackAndLevelById)
{
    const std::string text = "<packs><pack id='1'><level id='2' start_life='0x3'/></pack>"
                             "<p id='2'><l id='1' start_life=' 5' back_tiles_color_id='7'/>"
                             "<l id='2' start_life='-2' back_tiles_color_id='12'/></p></packs>";
    struct SCase
    {
        int pack;
        int level;
        bool found;
        int lives;
        int back;
        const char* error;
    };
    const std::vector<SCase> cases = {
        {1, 2, true, 3, NONOGRAM_NO_COLOR, nullptr},          {2, 1, true, 5, 7, nullptr},
        {2, 2, true, 0, NONOGRAM_NO_COLOR, "negative lives"}, {1, 1, false, 0, NONOGRAM_NO_COLOR, nullptr},
        {3, 1, false, 0, NONOGRAM_NO_COLOR, nullptr},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.pack) + "-" + std::to_string(c.level));
        ZEL::test::CConsoleCapture console;
        SNonogramBalance balance;
        EXPECT_EQ(LoadNonogramBalance(text, c.pack, c.level, &balance, PALETTE), c.found);
        EXPECT_EQ(balance.startLife, c.lives);
        EXPECT_EQ(balance.backColor, c.back);
        if (c.error != nullptr)
        {
            EXPECT_TRUE(console.Contains(c.error));
            EXPECT_TRUE(console.Contains("back_tiles_color_id=12"));
        }
    }
}

TEST(NonogramLevel, Balance_NumbersBeyondTheIntegerRangeAreClampedWithAnErrorLine)
{
    for (const char* lives : {"99999999999", "0x7fffffffff", "-99999999999"})
    {
        SCOPED_TRACE(lives);
        ZEL::test::CConsoleCapture console;
        SNonogramBalance balance;
        const std::string text =
            std::string("<packs><pack id='1'><level id='1' start_life='") + lives + "'/></pack></packs>";
        ASSERT_TRUE(LoadNonogramBalance(text, 1, 1, &balance, PALETTE));
        EXPECT_TRUE(console.Contains("beyond the integer range"));
        EXPECT_TRUE(console.Contains(std::string("start_life=") + lives));
        EXPECT_TRUE(balance.startLife == INT_MAX || balance.startLife == 0);
    }
}

TEST(NonogramLevel, Palette_ColoursInOrder)
{
    std::vector<ZEL::Color> palette;
    ASSERT_TRUE(LoadNonogramPalette("<colors><color color='#FFFF0000'/><other/><color color='255 0 0 255'/>"
                                    "</colors>",
                                    &palette));
    ASSERT_EQ(palette.size(), 2u);
    EXPECT_EQ(palette[0], ZEL::Color(255, 255, 0, 0));
    EXPECT_EQ(palette[1], ZEL::Color(255, 0, 0, 255));
}

TEST(NonogramLevel, Read_ThroughTheResourceManager)
{
    ZEL::test::CTestApp app;
    app.WriteResource(NonogramLevelPath(1, 4), Level("width='5' height='10'", {2}, "<cell x='4' y='9'/>"));
    app.WriteResource(NONOGRAM_BALANCE_PATH,
                      "<packs><pack id='1'><level id='4' start_life='4'/></pack></packs>");
    app.WriteResource(NONOGRAM_PALETTE_PATH, "<c><color color='#FF000000'/><color color='#FF00FF00'/>"
                                             "<color color='#FF0000FF'/></c>");
    std::vector<ZEL::Color> palette;
    ASSERT_TRUE(ReadNonogramPalette(&palette));
    EXPECT_EQ(palette.size(), 3u);
    SNonogramLevel level;
    ASSERT_TRUE(ReadNonogramLevel(1, 4, &level, static_cast<int>(palette.size())));
    EXPECT_EQ(level.height, 10);
    EXPECT_EQ(level.solution[4][9], 2);
    SNonogramBalance balance;
    ASSERT_TRUE(ReadNonogramBalance(1, 4, &balance, static_cast<int>(palette.size())));
    EXPECT_EQ(balance.startLife, 4);

    ZEL::test::CConsoleCapture console;
    EXPECT_FALSE(ReadNonogramLevel(1, 5, &level, 3));
    EXPECT_EQ(level.width, 0);
}
