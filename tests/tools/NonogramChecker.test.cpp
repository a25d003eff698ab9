// The puzzle checker: the line solver keeps exactly the states some placement of a clue allows, and the
// search counts the pictures a puzzle's clues allow, so a shipped puzzle with a second picture is caught.
#include "NonogramChecker.h"
#include "PuzzleSource.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace
{

// Rows of one-letter cells: '.' empty, 'a', 'b', 'c' the colours 0, 1, 2.
std::vector<int> Picture(const std::vector<std::string>& rows)
{
    std::vector<int> cells;
    for (const std::string& row : rows)
    {
        for (const char c : row)
        {
            cells.push_back(c == '.' ? -1 : c - 'a');
        }
    }
    return cells;
}

uint32_t StatesOf(char c)
{
    switch (c)
    {
    case '.':
        return CHECKER_EMPTY_BIT;
    case 'a':
        return CheckerColourBit(0);
    case 'b':
        return CheckerColourBit(1);
    case '?':
        return CHECKER_EMPTY_BIT | CheckerColourBit(0) | CheckerColourBit(1);
    // Either empty or colour 0.
    case 'o':
        return CHECKER_EMPTY_BIT | CheckerColourBit(0);
    default:
        return 0;
    }
}

std::vector<uint32_t> Line(const std::string& text)
{
    std::vector<uint32_t> cells;
    for (const char c : text)
    {
        cells.push_back(StatesOf(c));
    }
    return cells;
}

struct SLineCase
{
    const char* what;
    std::vector<SClueRun> clue;
    const char* before;
    // Empty when no placement fits.
    const char* after;
};

// Colour 0 is "a", colour 1 "b"; '?' is any state, 'o' empty or "a".
const SLineCase LINE_CASES[] = {
    {"an empty clue empties the line", {}, "?????", "....."},
    {"a run longer than half the line settles its middle", {{0, 3}}, "?????", "ooaoo"},
    {"runs of two colours fill a line of their sum without a gap", {{0, 2}, {1, 2}}, "????", "aabb"},
    {"runs of one colour need a gap, so their sum does not fit", {{0, 2}, {0, 2}}, "????", ""},
    {"runs of one colour with their gap fill a line of five", {{0, 2}, {0, 2}}, "?????", "aa.aa"},
    {"alternating colours touch all along", {{0, 1}, {1, 1}, {0, 1}}, "???", "aba"},
    {"a known cell pins a single run", {{0, 1}}, "???a?", "...a."},
    {"a run cannot cross an empty cell", {{0, 3}}, "??.??", ""},
    {"a known cell of one colour places that colour's run, and the next run after it",
     {{0, 1}, {1, 2}},
     "???a??",
     "...abb"},
    {"a cell known as one colour refuses a clue without it", {{1, 2}}, "?a??", ""},
    {"a settled line is left as it is", {{0, 1}, {1, 2}}, ".abb.", ".abb."},
};

void PrintTo(const SLineCase& c, std::ostream* out)
{
    *out << c.what;
}

class LineSolver : public testing::TestWithParam<SLineCase>
{
};

TEST_P(LineSolver, KeepsTheStatesSomePlacementAllows)
{
    const SLineCase& c = GetParam();
    std::vector<uint32_t> cells = Line(c.before);
    const std::vector<uint32_t> before = cells;
    const bool fits = NarrowLine(c.clue, cells);
    if (std::string(c.after).empty())
    {
        EXPECT_FALSE(fits) << c.what;
        EXPECT_EQ(cells, before) << c.what << ": a line that does not fit is left alone";
    }
    else
    {
        ASSERT_TRUE(fits) << c.what;
        EXPECT_EQ(cells, Line(c.after)) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LineSolver, testing::ValuesIn(LINE_CASES));

// Every state the solver keeps must come from a filling of the line that matches the clue and the states
// given, and every such filling must survive: checked against all fillings of short lines.
TEST(LineSolverAgainstEveryFilling, AgreesOnRandomLines)
{
    std::mt19937 random(11u);
    for (int trial = 0; trial < 3000; ++trial)
    {
        const int length = 1 + static_cast<int>(random() % 7);
        const int colours = 1 + static_cast<int>(random() % 2);
        std::vector<int> picture(static_cast<std::size_t>(length));
        for (int& cell : picture)
        {
            cell = static_cast<int>(random() % (colours + 1)) - 1;
        }
        const std::vector<SClueRun> clue = RunsOfLine(picture, 0, 1, length);
        // Some cells known, some open, a few that rule out the picture's own state.
        std::vector<uint32_t> cells(static_cast<std::size_t>(length));
        for (int i = 0; i < length; ++i)
        {
            const uint32_t all = (1u << (colours + 1)) - 1;
            cells[static_cast<std::size_t>(i)] =
                all & (random() % 4 == 0 ? static_cast<uint32_t>(random()) : all);
        }
        std::vector<uint32_t> expected(static_cast<std::size_t>(length), 0);
        bool any = false;
        int fillings = 1;
        for (int i = 0; i < length; ++i)
        {
            fillings *= colours + 1;
        }
        for (int code = 0; code < fillings; ++code)
        {
            std::vector<int> filling(static_cast<std::size_t>(length));
            int rest = code;
            bool allowed = true;
            for (int i = 0; i < length; ++i)
            {
                filling[static_cast<std::size_t>(i)] = rest % (colours + 1) - 1;
                rest /= colours + 1;
                allowed = allowed && (cells[static_cast<std::size_t>(i)] &
                                      (1u << (filling[static_cast<std::size_t>(i)] + 1))) != 0;
            }
            if (allowed && RunsOfLine(filling, 0, 1, length) == clue)
            {
                any = true;
                for (int i = 0; i < length; ++i)
                {
                    expected[static_cast<std::size_t>(i)] |= 1u << (filling[static_cast<std::size_t>(i)] + 1);
                }
            }
        }
        std::vector<uint32_t> narrowed = cells;
        ASSERT_EQ(NarrowLine(clue, narrowed), any) << "trial " << trial;
        if (any)
        {
            ASSERT_EQ(narrowed, expected) << "trial " << trial;
        }
    }
}

TEST(RunsOfLine, SameColourRunsAreSplitByAGapAndColoursByTheirChange)
{
    const std::vector<int> line = {0, 0, -1, 0, 1, 1, 0, -1};
    EXPECT_EQ(RunsOfLine(line, 0, 1, 8), (std::vector<SClueRun>{{0, 2}, {0, 1}, {1, 2}, {0, 1}}));
    // Every other cell, from the second: a column of a two-wide grid.
    EXPECT_EQ(RunsOfLine(line, 1, 2, 4), (std::vector<SClueRun>{{0, 2}, {1, 1}}));
}

TEST(NonogramChecker, TwoPicturesOfOneClueAreBothFound)
{
    // The two diagonals of a square have the same clues.
    const std::vector<int> drawn = Picture({"a....", ".a...", ".....", ".....", "....."});
    CNonogramChecker checker = CNonogramChecker::FromPicture(5, 5, 1, drawn);
    ASSERT_EQ(checker.CountSolutions(2), 2);
    const std::vector<std::vector<int>>& found = checker.GetSolutions();
    EXPECT_NE(found[0], found[1]);
    EXPECT_TRUE(found[0] == drawn || found[1] == drawn);
    // The search stops at the limit.
    EXPECT_EQ(checker.CountSolutions(1), 1);
}

TEST(NonogramChecker, APuzzleTheLinesAloneCannotFinishIsSolvedBySearch)
{
    const std::vector<int> drawn = Picture({"a....", ".aa..", ".aaa.", "..aa.", "a..a."});
    CNonogramChecker checker = CNonogramChecker::FromPicture(5, 5, 1, drawn);
    ASSERT_EQ(checker.CountSolutions(2), 1);
    EXPECT_GT(checker.GetGuesses(), 0);
    EXPECT_EQ(checker.GetSolutions()[0], drawn);
}

TEST(NonogramChecker, ColoursTouchingWithoutAGapStayUnique)
{
    // Two-colour runs meet in every row and column; read as one colour the same clues would not fit.
    const std::vector<int> drawn = Picture({"aabbb", "aabbb", "bbaaa", "bbaaa", "....."});
    CNonogramChecker checker = CNonogramChecker::FromPicture(5, 5, 2, drawn);
    ASSERT_EQ(checker.CountSolutions(2), 1);
    EXPECT_EQ(checker.GetSolutions()[0], drawn);
    EXPECT_EQ(checker.GetGuesses(), 0);
}

TEST(NonogramChecker, CluesThatNoPictureFitsGiveNone)
{
    // A row wants all five cells, a column wants none.
    std::vector<std::vector<SClueRun>> rows(5);
    rows[0] = {{0, 5}};
    std::vector<std::vector<SClueRun>> columns(5, std::vector<SClueRun>{{0, 1}});
    columns[2] = {};
    CNonogramChecker checker(5, 5, 1, rows, columns);
    EXPECT_EQ(checker.CountSolutions(2), 0);
    EXPECT_TRUE(checker.GetSolutions().empty());
}

struct SSourceCase
{
    const char* what;
    const char* text;
    // A part of the first message, which names the line.
    const char* message;
};

const SSourceCase BROKEN_SOURCES[] = {
    {"unknown palette colour", "level 1 Dot\nlives 3\ncolors r=crimson\ngrid\nr....\nend\n", "x.txt:3:"},
    {"a letter no colour stands for", "level 1 Dot\nlives 3\ncolors r=red\ngrid\nr..\n.q.\nend\n",
     "x.txt:7: grid row 1 has 'q'"},
    {"rows of different widths", "level 1 Dot\nlives 3\ncolors r=red\ngrid\nr....\nr...\nend\n",
     "grid row 1 is 4 cells wide"},
    {"no end", "level 1 Dot\nlives 3\ncolors r=red\ngrid\nr....\n", "x.txt:1: the puzzle \"Dot\" has no"},
    {"a level number that is not one", "level one Dot\n", "x.txt:1: expected \"level <number> <name>\""},
    {"a command outside a puzzle", "lives 3\n", "x.txt:1: \"lives\" outside a puzzle"},
};

void PrintTo(const SSourceCase& c, std::ostream* out)
{
    *out << c.what;
}

class BrokenPuzzleSource : public testing::TestWithParam<SSourceCase>
{
};

TEST_P(BrokenPuzzleSource, IsRefusedWithTheLine)
{
    const SSourceCase& c = GetParam();
    std::vector<SPuzzle> puzzles;
    std::vector<std::string> errors;
    EXPECT_FALSE(ParsePuzzleSource(c.text, "x.txt", 1, &puzzles, &errors)) << c.what;
    ASSERT_FALSE(errors.empty()) << c.what;
    EXPECT_NE(errors[0].find(c.message), std::string::npos) << c.what << ": " << errors[0];
    EXPECT_TRUE(puzzles.empty()) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Cases, BrokenPuzzleSource, testing::ValuesIn(BROKEN_SOURCES));

TEST(PuzzleSource, ReadsAPuzzleAndItsRules)
{
    const char* text = "# a comment\n"
                       "level 1 Red Dot\n"
                       "lives 3\n"
                       "back paleblue\n"
                       "colors r=red k=black\n"
                       "grid\n"
                       "rk...\n"
                       ".....\n"
                       ".....\n"
                       ".....\n"
                       "....r\n"
                       "end\n";
    std::vector<SPuzzle> puzzles;
    std::vector<std::string> errors;
    ASSERT_TRUE(ParsePuzzleSource(text, "pack1.txt", 1, &puzzles, &errors));
    ASSERT_EQ(puzzles.size(), 1u);
    const SPuzzle& puzzle = puzzles[0];
    EXPECT_EQ(puzzle.name, "Red Dot");
    EXPECT_EQ(puzzle.back, PaletteIndexOf("paleblue"));
    EXPECT_EQ(puzzle.colours, (std::vector<int>{PaletteIndexOf("red"), PaletteIndexOf("black")}));
    EXPECT_EQ(puzzle.width, 5);
    EXPECT_EQ(puzzle.height, 5);
    EXPECT_EQ(puzzle.cells[0], 0);
    EXPECT_EQ(puzzle.cells[1], 1);
    EXPECT_EQ(puzzle.cells[24], 0);
    EXPECT_TRUE(CheckPuzzleRules(puzzle).empty());

    SPuzzle broken = puzzle;
    broken.lives = 6;
    broken.colours.push_back(PaletteIndexOf("cream"));
    broken.letters += 'c';
    broken.width = 7;
    // Lives, a pale tint as a colour, the size and the unused colour.
    EXPECT_EQ(CheckPuzzleRules(broken).size(), 4u);

    // Red and orange, which a player with weak red-green vision sees alike.
    SPuzzle alike = puzzle;
    alike.colours = {PaletteIndexOf("red"), PaletteIndexOf("orange")};
    const std::vector<std::string> problems = CheckPuzzleRules(alike);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("red and orange are too close"), std::string::npos) << problems[0];
}

TEST(PuzzleSource, PackNumberFromTheFileName)
{
    EXPECT_EQ(PackOfFileName("pack3.txt"), 3);
    EXPECT_EQ(PackOfFileName("pack12.txt"), 12);
    EXPECT_EQ(PackOfFileName("pack.txt"), 0);
    EXPECT_EQ(PackOfFileName("packx.txt"), 0);
    EXPECT_EQ(PackOfFileName("pack3.xml"), 0);
}

} // namespace
