// The board's rules without a window: geometry, runs and their delays, the decision table, stars, the hint
// meter, the win pulse, clue runs and the clue's palette button.
#include "nonograms/NonogramRules.h"

#include "Application.h"
#include "Config.h"
#include "TestApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The shipped board: 40-unit cells, a 3-unit gap after every five.
SNonogramGeometry Shipped()
{
    // DeriveSections has to run after the cell size and section count are set, since the section
    // sizes are computed from them: the defaults give 5 × 40 = 200, and the uneven case below
    // shows a section count of 0 yielding 0.
    SNonogramGeometry geometry;
    geometry.DeriveSections();
    return geometry;
}

} // namespace

TEST(NonogramGeometry, CellPositionAddsTheSectionGaps)
{
    struct SCase
    {
        int column;
        int row;
        float x;
        float y;
    };
    // A 3-unit gap is added for each full section of five already passed: column 5 is 5 × 40 + 3 =
    // 203, column 10 is 400 + 2 × 3 = 406, and cell 49 is 49 × 40 + 9 × 3 = 1987.
    const std::vector<SCase> cases = {{0, 0, 0.0f, 0.0f},      {4, 1, 160.0f, 40.0f},
                                      {5, 4, 203.0f, 160.0f},  {9, 5, 363.0f, 203.0f},
                                      {10, 9, 406.0f, 363.0f}, {49, 49, 1987.0f, 1987.0f}};
    const SNonogramGeometry geometry = Shipped();
    EXPECT_EQ(geometry.sectionWidth, 200);
    EXPECT_EQ(geometry.sectionHeight, 200);
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.row));
        // CellPosition, ColumnX and RowY must agree for the shipped whole-number sizes; z stays 0.
        EXPECT_EQ(geometry.CellPosition(c.column, c.row), ZEL::Vector(c.x, c.y, 0.0f));
        EXPECT_FLOAT_EQ(geometry.ColumnX(c.column), c.x);
        EXPECT_FLOAT_EQ(geometry.RowY(c.row), c.y);
    }

    SNonogramGeometry uneven = Shipped();
    // 40.6 makes the position fractional, so the integer and float paths part: 6 × 40.6 + 7 =
    // 250.6.
    uneven.cellWidth = 40.6f;
    uneven.fieldOffsetX = 7;
    uneven.sectionCount = 0;
    uneven.DeriveSections();
    EXPECT_EQ(uneven.sectionWidth, 0);
    // Truncated after the offset, and no gaps without sections.
    EXPECT_EQ(uneven.CellPosition(6, 0).x, 250.0f);
    // ColumnX keeps the fraction that CellPosition drops, so code that mixes the two can differ by
    // under one unit.
    EXPECT_FLOAT_EQ(uneven.ColumnX(6), 6 * 40.6f + 7.0f);
}

TEST(NonogramGeometry, PointToCell)
{
    struct SCase
    {
        float x;
        float y;
        bool onBoard;
        int column;
        int row;
    };
    // A 10 x 10 board; cell centres come back as their cells.
    const std::vector<SCase> cases = {
        {20.0f, 20.0f, true, 0, 0},
        {180.0f, 60.0f, true, 4, 1},
        {223.0f, 223.0f, true, 5, 5},
        {383.0f, 100.0f, true, 9, 2},
        {0.5f, 0.5f, true, 0, 0},
        {0.0f, 20.0f, false, 0, 0},
        {20.0f, -3.0f, false, 0, 0},
        {410.0f, 20.0f, false, 0, 0},
        {20.0f, 1e30f, false, 0, 0},
        // The gap after a section counts to the cell before it; the inverse is only near the section's end.
        {201.5f, 20.0f, true, 4, 0},
        {161.0f, 20.0f, true, 3, 0},
    };
    // Worked cases: (223, 223) lies 20 units into cell 5, past the first gap (203 + 20); 410 is
    // past column 9's end at 363 + 40 = 403; x = 0 itself is off the board while 0.5 is on it.
    const SNonogramGeometry geometry = Shipped();
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        int column = -1;
        int row = -1;
        // The board size is passed in rather than held by the geometry, so one geometry bounds any
        // board; column and row are only checked when the call reports a hit.
        EXPECT_EQ(geometry.PointToCell(ZEL::Vector(c.x, c.y, 0.0f), 10, 10, &column, &row), c.onBoard);
        if (c.onBoard)
        {
            EXPECT_EQ(column, c.column);
            EXPECT_EQ(row, c.row);
        }
    }
    // Every cell's centre, with a field offset taken out first.
    SNonogramGeometry offset = Shipped();
    // The offsets shift every cell, so the round trip only works if PointToCell takes them out
    // before finding the cell.
    offset.fieldOffsetX = 12;
    offset.fieldOffsetY = -8;
    for (int column = 0; column < 50; ++column)
    {
        const ZEL::Vector corner = offset.CellPosition(column, column);
        int c = -1;
        int r = -1;
        // Adding half a cell (20) to each corner tests every centre down the diagonal, across all
        // nine section gaps.
        ASSERT_TRUE(offset.PointToCell(corner + ZEL::Vector(20.0f, 20.0f, 0.0f), 50, 50, &c, &r));
        EXPECT_EQ(c, column);
        EXPECT_EQ(r, column);
    }
    int c = -1;
    int r = -1;
    // x = 11 lies left of the 12-unit offset, so it is off the board although it would be inside
    // column 0 without the offset.
    EXPECT_FALSE(offset.PointToCell(ZEL::Vector(11.0f, 20.0f, 0.0f), 50, 50, &c, &r));
}

TEST(NonogramGeometry, FromConfigDefaultsAndRefusals)
{
    ZEL::test::CTestApp app;
    app.WriteResource("xml/a.xml", "<elements/>");
    // An empty element list leaves every field at its default, and the sections are derived from
    // those defaults.
    app.App().GetConfig().Load("xml/a.xml");
    SNonogramGeometry defaults = SNonogramGeometry::FromConfig(app.App().GetConfig());
    EXPECT_FLOAT_EQ(defaults.cellWidth, 40.0f);
    EXPECT_EQ(defaults.sectionCount, 5);
    EXPECT_EQ(defaults.sectionWidth, 200);

    app.WriteResource("xml/b.xml", R"(<elements>
  <element id="cell_width" type="int" value="50"/>
  <element id="cell_width" type="float" value="0"/>
  <element id="cell_height" type="float" value="32.5"/>
  <element id="field_offset_x" type="int" value="4"/>
  <element id="one_section_count" type="int" value="-1"/>
  <element id="one_section_offset_y" type="int" value="9"/>
</elements>)");
    app.App().GetConfig().Load("xml/b.xml");
    // The capture must exist before FromConfig runs so the complaint about cell_width is caught.
    ZEL::test::CConsoleCapture console;
    const SNonogramGeometry read = SNonogramGeometry::FromConfig(app.App().GetConfig());
    EXPECT_TRUE(console.Contains("cell_width must be above 0"));
    // cell_width is given twice, as int 50 and float 0; the result is the default 40 and the
    // complaint names zero, so neither entry was taken.
    EXPECT_FLOAT_EQ(read.cellWidth, 40.0f);
    EXPECT_FLOAT_EQ(read.cellHeight, 32.5f);
    EXPECT_EQ(read.fieldOffsetX, 4);
    // A negative section count turns sections off, so the derived section sizes are 0.
    EXPECT_FALSE(read.HasSections());
    EXPECT_EQ(read.sectionHeight, 0);
    // No sections: the rows stand side by side whatever the offset says.
    EXPECT_FLOAT_EQ(read.CellPosition(0, 7).y, 227.0f);
}

TEST(NonogramRuns, DirectionFromTheDrag)
{
    struct SCase
    {
        int sx, sy, ex, ey;
        // backwards records that the drag ran toward lower columns or rows; in every case here the
        // from fields hold the lower end.
        SNonogramRun run;
    };
    const std::vector<SCase> cases = {
        {5, 2, 2, 2, {2, 2, 5, 2, true}},
        {2, 2, 5, 2, {2, 2, 5, 2, false}},
        // Diagonals: farther in x keeps the row of the start; a tie keeps its column.
        {1, 1, 4, 2, {1, 1, 4, 1, false}},
        {1, 1, 3, 3, {1, 1, 1, 3, false}},
        {4, 4, 1, 1, {4, 1, 4, 4, true}},
        {3, 3, 3, 3, {3, 3, 3, 3, false}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.sx) + "," + std::to_string(c.sy) + " to " + std::to_string(c.ex) + "," +
                     std::to_string(c.ey));
        // Worked diagonal: from (1, 1) to (4, 2) x moves 3 and y 1, so the run is row 1, columns 1
        // to 4; from (4, 4) to (1, 1) both move 3, so it is column 4, rows 1 to 4, marked
        // backwards.
        const SNonogramRun run = MakeNonogramRun(c.sx, c.sy, c.ex, c.ey);
        EXPECT_EQ(run.fromColumn, c.run.fromColumn);
        EXPECT_EQ(run.fromRow, c.run.fromRow);
        EXPECT_EQ(run.toColumn, c.run.toColumn);
        EXPECT_EQ(run.toRow, c.run.toRow);
        EXPECT_EQ(run.backwards, c.run.backwards);
    }
}

TEST(NonogramRuns, StartCellFirstAndCountsOne)
{
    struct SCase
    {
        SNonogramRun run;
        std::vector<float> delays;
        std::vector<int> counters;
        float last;
    };
    // Cells are listed from the low end whatever the direction; delays step by 0.03, and the
    // counter numbers cells from where the drag started. Backwards, the start cell sits last in
    // the list yet still waits 0.03, so a four-cell run lasts 0.12 rather than 0.09.
    const std::vector<SCase> cases = {
        {{2, 2, 5, 2, true}, {0.12f, 0.09f, 0.06f, 0.03f}, {4, 3, 2, 1}, 0.12f},
        {{2, 2, 5, 2, false}, {0.0f, 0.03f, 0.06f, 0.09f}, {1, 2, 3, 4}, 0.09f},
        {{1, 0, 1, 2, true}, {0.09f, 0.06f, 0.03f}, {3, 2, 1}, 0.09f},
        {{3, 3, 3, 3, false}, {0.0f}, {1}, 0.0f},
    };
    for (const SCase& c : cases)
    {
        const std::vector<SNonogramRunCell> cells = NonogramRunCells(c.run);
        ASSERT_EQ(cells.size(), c.delays.size());
        for (size_t k = 0; k < cells.size(); ++k)
        {
            SCOPED_TRACE(k);
            // The column advances with k only on a horizontal run (equal rows); a vertical run
            // advances the row instead.
            EXPECT_EQ(cells[k].column,
                      c.run.fromColumn + (c.run.fromRow == c.run.toRow ? static_cast<int>(k) : 0));
            EXPECT_EQ(cells[k].row, c.run.fromRow + (c.run.fromRow == c.run.toRow ? 0 : static_cast<int>(k)));
            EXPECT_NEAR(cells[k].delay, c.delays[k], 1e-6f);
            EXPECT_EQ(cells[k].counter, c.counters[k]);
        }
        // The last delay is the largest delay in the run: 0.12 backwards and 0.09 forwards for
        // four cells, 0 for one cell.
        EXPECT_NEAR(NonogramRunLastDelay(c.run), c.last, 1e-6f);
    }
}

TEST(NonogramRules, DecisionTable)
{
    constexpr int L = NONOGRAM_BUTTON_LEFT;
    constexpr int R = NONOGRAM_BUTTON_RIGHT;
    struct SCase
    {
        bool coloured;
        int button;
        bool currentColor;
        bool forced;
        ENonogramLook look;
        bool mistake;
        bool progress;
        const char* sound;
    };
    // An empty cell opened with the left button is a mistake; a coloured cell is a mistake unless
    // it is opened with the left button in its own colour, which alone counts as progress. Both
    // forced rows count neither way and show the fill, even on an empty cell.
    const std::vector<SCase> cases = {
        {false, L, false, false, NONOGRAM_LOOK_WRONG, true, false, "error_nonograms"},
        {false, R, false, false, NONOGRAM_LOOK_CROSS, false, false, "tile_select"},
        {true, R, true, false, NONOGRAM_LOOK_FILL, true, false, "error_nonograms"},
        {true, L, false, false, NONOGRAM_LOOK_FILL, true, false, "error_nonograms"},
        {true, L, true, false, NONOGRAM_LOOK_FILL, false, true, "tile_select"},
        {true, R, false, true, NONOGRAM_LOOK_FILL, false, false, "tile_select"},
        {false, L, false, true, NONOGRAM_LOOK_FILL, false, false, "tile_select"},
    };
    for (size_t k = 0; k < cases.size(); ++k)
    {
        SCOPED_TRACE(k);
        const SCase& c = cases[k];
        const SNonogramDecision decision = DecideNonogramCell(c.coloured, c.button, c.currentColor, c.forced);
        EXPECT_EQ(decision.look, c.look);
        EXPECT_EQ(decision.mistake, c.mistake);
        EXPECT_EQ(decision.progress, c.progress);
        EXPECT_EQ(decision.sound, c.sound);
    }
}

TEST(NonogramRules, Stars)
{
    struct SCase
    {
        int mistakes;
        int lives;
        int stars;
    };
    // One mistake keeps two stars with 3 or 4 lives but only one with 2; two mistakes of 4 lives
    // give one. The result never drops below 1 in these cases, even with zero lives or more
    // mistakes than lives.
    const std::vector<SCase> cases = {{0, 3, 3}, {1, 3, 2}, {1, 2, 1}, {2, 4, 1}, {1, 4, 2},
                                      {3, 3, 1}, {5, 3, 1}, {0, 0, 1}, {1, 0, 1}};
    for (const SCase& c : cases)
    {
        EXPECT_EQ(NonogramStars(c.mistakes, c.lives), c.stars) << c.mistakes << " of " << c.lives;
    }
}

TEST(NonogramRules, HintFractionAndWinPulse)
{
    // The expected values fit 0.1 + 0.8 × progress / threshold for nonzero progress, e.g. 5 of 10
    // gives 0.1 + 0.4 = 0.5; zero progress gives 0, and a zero threshold gives the full 0.9 rather
    // than a division by zero.
    EXPECT_NEAR(NonogramHintFraction(0, 10), 0.0f, 1e-6f);
    EXPECT_NEAR(NonogramHintFraction(1, 10), 0.18f, 1e-6f);
    EXPECT_NEAR(NonogramHintFraction(5, 10), 0.5f, 1e-6f);
    EXPECT_NEAR(NonogramHintFraction(10, 10), 0.9f, 1e-6f);
    EXPECT_NEAR(NonogramHintFraction(3, 0), 0.9f, 1e-6f);

    struct SCase
    {
        int column;
        int width;
        float pulse;
    };
    // Column 0 gets no pulse; on a 10-wide board the pulse rises to 0.25 at column 5 and falls
    // back to 0.05 at column 9.
    const std::vector<SCase> cases = {{0, 10, 0.0f},  {4, 10, 0.2f}, {5, 10, 0.25f},
                                      {9, 10, 0.05f}, {2, 5, 0.1f},  {3, 5, 0.075f}};
    for (const SCase& c : cases)
    {
        EXPECT_NEAR(NonogramWinPulse(c.column, c.width), c.pulse, 1e-6f) << c.column << " of " << c.width;
    }
}

TEST(NonogramRules, LineRuns)
{
    struct SCase
    {
        std::vector<int> line;
        std::vector<std::pair<int, std::vector<int>>> runs;
    };
    // -1 marks an empty cell; each run keeps its colour and the indices of its cells, so a gap
    // between runs shows as a jump in the index lists.
    const std::vector<SCase> cases = {
        // A column from the bottom up: red, empty, blue, red, red, empty.
        {{0, -1, 1, 0, 0, -1}, {{0, {0}}, {1, {2}}, {0, {3, 4}}}},
        // A change of colour ends a run without a gap.
        {{-1, 0, 0, 1}, {{0, {1, 2}}, {1, {3}}}},
        {{-1, -1, -1}, {}},
        {{2}, {{2, {0}}}},
        {{}, {}},
    };
    for (size_t k = 0; k < cases.size(); ++k)
    {
        SCOPED_TRACE(k);
        // An all-empty or zero-length line gives no runs at all.
        const std::vector<SNonogramClueRun> runs = NonogramLineRuns(cases[k].line);
        ASSERT_EQ(runs.size(), cases[k].runs.size());
        for (size_t i = 0; i < runs.size(); ++i)
        {
            EXPECT_EQ(runs[i].color, cases[k].runs[i].first);
            EXPECT_EQ(runs[i].cells, cases[k].runs[i].second);
        }
    }
}

TEST(NonogramRules, ClueButton)
{
    const std::vector<int> colors = {7, 2, 9};
    // The result is the colour's index in the list: 9 is at index 2 and 7 at index 0.
    EXPECT_EQ(NonogramClueButton(colors, 9, 3), 2);
    EXPECT_EQ(NonogramClueButton(colors, 7, 3), 0);
    // No button shows it: not among the colours, or beyond the buttons.
    EXPECT_EQ(NonogramClueButton(colors, 4, 3), -1);
    // Colour 4 sits at index 3 and 9 at index 2, but with 3 and 2 buttons those indices have no
    // button, so both give -1.
    EXPECT_EQ(NonogramClueButton({7, 2, 9, 4}, 4, 3), -1);
    EXPECT_EQ(NonogramClueButton(colors, 9, 2), -1);
}
