// The nonogram files as plain data: the level's grid, colours and tints with the refusals and skips of bad
// entries, the balance entry and the palette.
#include "nonograms/NonogramLevel.h"

#include "Application.h"
#include "TestApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// Palette size handed to the loaders; colour numbers from 10 up are outside it.
constexpr int PALETTE = 10;

// A level of the given size and colours with one cell of each listed colour number along row 0.
std::string Level(const std::string& size, const std::vector<int>& colorIds, const std::string& cells,
                  const std::string& backCells = "")
{
    // Colours are written in list order, so a cell's color attribute picks by position: color 0 is
    // the first listed id.
    std::string colors = "<colors>";
    for (int id : colorIds)
    {
        colors += "<color color_id='" + std::to_string(id) + "'/>";
    }
    colors += "</colors>";
    // back_cells is always written, empty when no background cells are given.
    return "<cells " + size + ">" + cells + "</cells>" + colors + "<back_cells>" + backCells +
           "</back_cells>";
}

} // namespace

TEST(NonogramLevel, Path)
{
    // The path is built from pack number, then level number.
    EXPECT_EQ(NonogramLevelPath(2, 15), "xml/levels_nonograms/2/15.xml");
}

TEST(NonogramLevel, Load_SolutionColoursAndTints)
{
    SNonogramLevel level;
    // The third cell's x has a leading blank and hex digits; it is read as 2.
    ASSERT_TRUE(LoadNonogramLevel(Level("width='10' height='5'", {3, 7},
                                        "<cell x='0' y='4' color='0'/><cell x='9' y='0' color='1'/>"
                                        "<cell x=' 0x2' y='1'/>",
                                        "<cell x='1' y='1' color='8'/>"),
                                  &level, PALETTE));
    EXPECT_EQ(level.width, 10);
    EXPECT_EQ(level.height, 5);
    // The level keeps palette ids in file order; solution is indexed by column then row, so width
    // 10 and height 5 give 10 columns of 5.
    EXPECT_EQ(level.colors, (std::vector<int>{3, 7}));
    ASSERT_EQ(level.solution.size(), 10u);
    ASSERT_EQ(level.solution[0].size(), 5u);
    // Cell (0, 4) has color 0, the first listed id, 3.
    EXPECT_EQ(level.solution[0][4], 3);
    EXPECT_EQ(level.solution[9][0], 7);
    // A missing colour number is colour 0.
    EXPECT_EQ(level.solution[2][1], 3);
    // Cell (1, 1) is only a background cell, so it has no solution colour.
    EXPECT_EQ(level.solution[1][1], NONOGRAM_NO_COLOR);
    EXPECT_EQ(level.ColoredCount(), 3);
    // A background tint keeps its color number as given, 8 here, with no lookup in the level's
    // list.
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
    // Widths 7 and -5, height 0, a missing width and even 55 are all refused with the same
    // message; four colours and truncated XML are refused too.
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
        // Preset to 99 to show a refusal resets the level instead of leaving old values.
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
    // Without a cells element the load fails silently, with no console line.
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
        // A skipped entry writes an error line but does not refuse the level.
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
    // Without a palette size, 500 is accepted.
    ASSERT_TRUE(LoadNonogramLevel(Level("width='5' height='5'", {500}, "<cell x='0' y='0'/>"), &level));
    EXPECT_EQ(level.solution[0][0], 500);
}

TEST(NonogramLevel, Balance_PackAndLevelById)
{
    // Pack and level entries are found under both long and short element names, and hex and
    // blank-padded numbers are read.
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
        // A missing pack or level returns false and leaves 0 lives and no background colour.
        EXPECT_EQ(LoadNonogramBalance(text, c.pack, c.level, &balance, PALETTE), c.found);
        EXPECT_EQ(balance.startLife, c.lives);
        EXPECT_EQ(balance.backColor, c.back);
        // Only case 2-2 has an error; its line must also name the out-of-palette background entry,
        // 12.
        if (c.error != nullptr)
        {
            EXPECT_TRUE(console.Contains(c.error));
            EXPECT_TRUE(console.Contains("back_tiles_color_id=12"));
        }
    }
}

// Numbers are read as the profile reads them: a fraction, an exponent, trailing letters, no digits at all or
// a number beyond an int is a bad entry, never its leading digits or 0.
const std::vector<std::string> BAD_NUMBERS = {"1e9", "2.5", "3x", "abc", "", "99999999999", "- 5"};

TEST(NonogramLevel, Numbers_ABadNumberInTheLevelRefusesItNamingTheEntry)
{
    struct SCase
    {
        // Where the bad number goes: "@" in the level text.
        std::string text;
        // The entry as the error line names it.
        std::string entry;
    };
    const std::string cells = "<cell x='0' y='0'/><cell x='1' y='2' color='0'/>";
    const std::vector<SCase> cases = {
        {Level("width='@' height='5'", {3}, cells), "cells width="},
        {Level("width='5' height='@'", {3}, cells), "cells height="},
        {"<cells width='5' height='5'>" + cells +
             "</cells><colors><color color_id='3'/><color color_id='@'/></colors>",
         "color 2 color_id="},
        {Level("width='5' height='5'", {3}, cells + "<cell x='@' y='1'/>"), "cell 3 x="},
        {Level("width='5' height='5'", {3}, cells + "<cell x='2' y='@'/>"), "cell 3 y="},
        {Level("width='5' height='5'", {3}, cells + "<cell x='2' y='1' color='@'/>"), "cell 3 color="},
        {Level("width='5' height='5'", {3}, cells, "<cell x='@' y='1' color='2'/>"), "background cell 1 x="},
        {Level("width='5' height='5'", {3}, cells, "<cell x='1' y='@' color='2'/>"), "background cell 1 y="},
        {Level("width='5' height='5'", {3}, cells, "<cell x='1' y='1' color='@'/>"),
         "background cell 1 color="},
    };
    for (const SCase& c : cases)
    {
        for (const std::string& bad : BAD_NUMBERS)
        {
            std::string text = c.text;
            // The first "@" is replaced by the bad number.
            text.replace(text.find('@'), 1, bad);
            SCOPED_TRACE(text);
            ZEL::test::CConsoleCapture console;
            SNonogramLevel level;
            // A bad number refuses the whole level; nothing partial is kept.
            EXPECT_FALSE(LoadNonogramLevel(text, &level, PALETTE));
            EXPECT_EQ(level.width, 0);
            EXPECT_EQ(level.height, 0);
            EXPECT_TRUE(level.solution.empty());
            EXPECT_TRUE(level.backTints.empty());
            // The error line names the entry, counting elements from 1, and quotes the bad text
            // exactly.
            EXPECT_TRUE(
                console.Contains("not a whole number, level refused - " + c.entry + "\"" + bad + "\""));
        }
    }
}

TEST(NonogramLevel, Numbers_ABadNumberInTheBalanceGivesTheMissingEntrysValue)
{
    struct SCase
    {
        const char* attribute;
        const char* instead;
    };
    const std::vector<SCase> cases = {
        {"start_life", "0 lives taken"},
        {"back_tiles_color_id", "no background colour taken"},
    };
    for (const SCase& c : cases)
    {
        for (const std::string& bad : BAD_NUMBERS)
        {
            SCOPED_TRACE(std::string(c.attribute) + "=" + bad);
            // The other attribute is given a good 4, so only the bad one falls back.
            const std::string good =
                std::string(c.attribute) == "start_life" ? "back_tiles_color_id='4'" : "start_life='4'";
            const std::string text = "<packs><pack id='2'><level id='7' " + good + " " + c.attribute + "='" +
                                     bad + "'/></pack></packs>";
            ZEL::test::CConsoleCapture console;
            SNonogramBalance balance;
            // A bad number in the balance entry still finds the level.
            ASSERT_TRUE(LoadNonogramBalance(text, 2, 7, &balance, PALETTE));
            EXPECT_EQ(balance.startLife, std::string(c.attribute) == "start_life" ? 0 : 4);
            EXPECT_EQ(balance.backColor, std::string(c.attribute) == "start_life" ? 4 : NONOGRAM_NO_COLOR);
            EXPECT_TRUE(console.Contains(std::string("not a whole number, ") + c.instead +
                                         " - pack 2 level 7 " + c.attribute + "=\"" + bad + "\""));
        }
    }
}

TEST(NonogramLevel, Numbers_WholeNumbersWithBlanksAndASignAreRead)
{
    SNonogramBalance balance;
    // Blanks around a number, a plus sign and an upper-case 0X prefix are all accepted.
    ASSERT_TRUE(LoadNonogramBalance("<packs><pack id='1'><level id='1' start_life=' +4 ' "
                                    "back_tiles_color_id='0X9'/></pack></packs>",
                                    1, 1, &balance, PALETTE));
    EXPECT_EQ(balance.startLife, 4);
    EXPECT_EQ(balance.backColor, 9);
    SNonogramLevel level;
    // Height 0xA is 10, x "-0x0" is 0, and y with a trailing newline is 9.
    ASSERT_TRUE(LoadNonogramLevel(Level("width=' 5 ' height='0xA'", {2}, "<cell x='-0x0' y=' 9\n'/>"), &level,
                                  PALETTE));
    EXPECT_EQ(level.height, 10);
    EXPECT_EQ(level.solution[0][9], 2);
}

TEST(NonogramLevel, Palette_ColoursInOrder)
{
    std::vector<ZEL::Color> palette;
    // Both colour notations are accepted, in order, and the element of another name is skipped.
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
    // The files are written at the paths the Read functions load from.
    app.WriteResource(NonogramLevelPath(1, 4), Level("width='5' height='10'", {2}, "<cell x='4' y='9'/>"));
    app.WriteResource(NONOGRAM_BALANCE_PATH,
                      "<packs><pack id='1'><level id='4' start_life='4'/></pack></packs>");
    app.WriteResource(NONOGRAM_PALETTE_PATH, "<c><color color='#FF000000'/><color color='#FF00FF00'/>"
                                             "<color color='#FF0000FF'/></c>");
    std::vector<ZEL::Color> palette;
    ASSERT_TRUE(ReadNonogramPalette(&palette));
    EXPECT_EQ(palette.size(), 3u);
    SNonogramLevel level;
    // The palette size read from the file bounds the level's colour numbers.
    ASSERT_TRUE(ReadNonogramLevel(1, 4, &level, static_cast<int>(palette.size())));
    EXPECT_EQ(level.height, 10);
    EXPECT_EQ(level.solution[4][9], 2);
    SNonogramBalance balance;
    ASSERT_TRUE(ReadNonogramBalance(1, 4, &balance, static_cast<int>(palette.size())));
    EXPECT_EQ(balance.startLife, 4);

    ZEL::test::CConsoleCapture console;
    // Level 5 was never written, so reading it fails and the level is reset.
    EXPECT_FALSE(ReadNonogramLevel(1, 5, &level, 3));
    EXPECT_EQ(level.width, 0);
}
