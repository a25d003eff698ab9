// The nonograms board on a fixture screen, deciding cells: by button and colour, on press and release, wrong
// marks, tinted cells, other buttons, and dragged runs.
#include "NonogramsFieldFixture.h"

#include "Random.h"
#include "helpers/ActionQueue.h"
#include "nonograms/NonogramRules.h"
#include "ui/TextWidget.h"

#include <algorithm>
#include <cmath>
#include <map>

using namespace nonograms_test;

// Each case clicks one cell of a freshly loaded level 1. A left click on an empty cell counts one
// mistake. So does a right click on a coloured cell, or a left click with a colour other than the
// cell's own. Only a left click with the cell's own colour moves the hint meter from 10 to 11 and
// gives one each of trophies 10 and 12.
TEST_F(NonogramsFieldTest, OpenCell_DecisionTable)
{
    struct SCase
    {
        const char* name;
        int column;
        int row;
        int button;
        int colorSlot;
        bool mistake;
        bool progress;
        const char* look;
        const char* sound;
    };
    // For example, (2, 2) is a red cell, so pressing left there with slot 1 current is a wrong
    // colour. (0, 2) is the cell that slot 1 fills correctly.
    const std::vector<SCase> cases = {
        {"empty, left", 1, 2, LEFT, 0, true, false, "wrong", "error_nonograms"},
        {"empty, right", 1, 2, RIGHT, 0, false, false, "cross", "tile_select"},
        {"coloured, right", 2, 2, RIGHT, 0, true, false, "fill", "error_nonograms"},
        {"coloured, left, other colour", 2, 2, LEFT, 1, true, false, "fill", "error_nonograms"},
        {"coloured, left, its colour", 0, 2, LEFT, 1, false, true, "fill", "tile_select"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each case loads the level again, so its mistakes, meter and trophies start fresh.
        CNonogramsField* field = Load(1);
        Choose(c.colorSlot);
        Run(0.5f);
        // The slot change plays its own sound, so sounds are stopped here. The check at the end of
        // the loop then sees only the click's sound.
        ZEL::test::StopSounds(SOUNDS);
        Click(c.column, c.row, c.button);
        SNonogramCell& cell = Cell(c.column, c.row);
        EXPECT_TRUE(cell.opened);
        EXPECT_EQ(field->GetMistakes(), c.mistake ? 1 : 0);
        EXPECT_EQ(field->GetHintProgress(), c.progress ? 11 : 10);
        EXPECT_EQ(Trophy("trophy_10"), c.progress ? 1 : 0);
        EXPECT_EQ(Trophy("trophy_12"), c.progress ? 1 : 0);
        // 0.4 s lets the revealed mark finish coming in, so it is checked at its resting scale of
        // 1.05.
        Run(0.4f);
        const std::map<std::string, ui::CBaseWidget*> looks = {
            {"wrong", cell.wrongMark}, {"cross", cell.cross}, {"fill", cell.fill}};
        for (const auto& [name, widget] : looks)
        {
            // Exactly one of the three marks is shown, the one the case names.
            EXPECT_EQ(Shown(widget), name == c.look) << name;
        }
        EXPECT_FLOAT_EQ(looks.at(c.look)->GetScale().x, 1.05f);
        if (std::string(c.look) == "fill")
        {
            // The fill takes the colour of the cell's solution, not the chosen slot. In the
            // wrong-colour case (2, 2) still shows red. Alpha is forced to 255 so a fade in
            // progress does not matter.
            EXPECT_EQ(Opaque(cell.fill->GetColor()), cell.solution == RED ? RED_COLOR : BLUE_COLOR);
        }
        EXPECT_TRUE(ZEL::test::TakePlaying(c.sound));
        // The scene is torn down and pending deletions are flushed, so the next case's load starts
        // without the previous board.
        m_Scene.root->Destroy();
        m_Scene.root = nullptr;
        ui::GetWidgetRegistry()->DeletePending();
    }
}

// (1, 2) is first opened as a cross with the right button. A later left click on it counts no
// mistake and does not bring up its wrong mark.
TEST_F(NonogramsFieldTest, OpenCell_OpenedCellIgnoresLaterClicks)
{
    CNonogramsField* field = Load(1);
    Click(1, 2, RIGHT);
    Click(1, 2, LEFT);
    Click(0, 1, LEFT);
    EXPECT_EQ(field->GetMistakes(), 0);
    Run(0.4f);
    EXPECT_FALSE(Cell(1, 2).wrongMark->IsVisible());
}

TEST_F(NonogramsFieldTest, WrongMarkBecomesACrossWhenItsRowCompletes)
{
    // The row completes after the mark has come in, or while it is still coming in.
    for (const float wait : {0.4f, 0.0f})
    {
        SCOPED_TRACE(wait);
        CNonogramsField* field = Load(1);
        // (3, 2) is empty, so this left click is one mistake and starts its wrong mark.
        Click(3, 2, LEFT);
        Run(wait);
        // With no wait the mark has not shown yet. This is the case where it is still coming in
        // when the row completes.
        EXPECT_EQ(Shown(Cell(3, 2).wrongMark), wait > 0.0f);
        EXPECT_EQ(field->GetMistakes(), 1);
        // Red at (2, 2), then blue at (0, 2), fills every coloured cell of row 2. That leaves
        // columns 1, 3 and 4 as its empty cells.
        Click(2, 2, LEFT);
        Choose(1);
        Click(0, 2, LEFT);
        // For 60 frames, every empty cell of the completed row must stay opened and crossed. No
        // wrong mark may show with any alpha, including the one at (3, 2) that was still fading
        // in.
        for (int frame = 0; frame < 60; ++frame)
        {
            for (int c : {1, 3, 4})
            {
                SCOPED_TRACE(c);
                ASSERT_TRUE(Cell(c, 2).opened);
                ASSERT_TRUE(Shown(Cell(c, 2).cross));
                ASSERT_FALSE(Cell(c, 2).wrongMark->IsVisible() && Cell(c, 2).wrongMark->GetColor().a > 0)
                    << frame;
            }
            Run(FRAME);
        }
        // Completing the row neither removes the earlier mistake nor adds one.
        EXPECT_EQ(field->GetMistakes(), 1);
        m_Scene.root->Destroy();
        ui::GetWidgetRegistry()->DeletePending();
        m_Scene.root = nullptr;
    }
}

TEST_F(NonogramsFieldTest, PressAndReleaseDecideOnlyTheCellUnderThem)
{
    // The pointer's last moves did not reach the board (a window over it took them).
    CNonogramsField* field = Load(1);
    Move(1, 2);
    const ZEL::Vector offBoard(-1000.0f, -1000.0f, 0.0f);
    // The last Move left the pointer over (1, 2), but these events carry an off-board point, and
    // nothing is decided. The cell comes from the event's point, not the remembered hover.
    field->OnMouseDown(offBoard, LEFT);
    field->OnMouseUp(offBoard, LEFT);
    EXPECT_FALSE(Cell(1, 2).opened);
    EXPECT_EQ(field->GetMistakes(), 0);
    // Over another cell: that one is decided.
    field->OnMouseDown(CellPoint(3, 2), RIGHT);
    field->OnMouseUp(CellPoint(3, 2), RIGHT);
    EXPECT_FALSE(Cell(1, 2).opened);
    EXPECT_TRUE(Cell(3, 2).opened);
    EXPECT_EQ(field->GetMistakes(), 0);
}

TEST_F(NonogramsFieldTest, TintedColouredCellRevealsItsOwnColour)
{
    // Level 2 has a back_cells entry on (2, 3) and 3 lives. Before the cell is opened, its fill
    // holds the colour checked on the next lines.
    AddLevel(2,
             LevelText(MAIN_PICTURE, {RED, BLUE, GREEN},
                       "<back_cells><cell x=\"2\" y=\"3\" color=\"3\"/></back_cells>"),
             3);
    Load(2);
    EXPECT_EQ(Opaque(Cell(2, 3).fill->GetColor()), ZEL::Color(255, 255, 255, 0));
    Click(2, 3, LEFT);
    Run(0.4f);
    EXPECT_TRUE(Shown(Cell(2, 3).fill));
    // Once opened, the tinted cell shows its solution's red, not the tint.
    EXPECT_EQ(Opaque(Cell(2, 3).fill->GetColor()), RED_COLOR);
}

TEST_F(NonogramsFieldTest, OtherButtonsAreIgnored)
{
    CNonogramsField* field = Load(1);
    Move(1, 2);
    // Button 1, pressed and released over (1, 2), leaves it closed and counts no mistake.
    field->OnMouseDown(CellPoint(1, 2), 1);
    field->OnMouseUp(CellPoint(1, 2), 1);
    EXPECT_FALSE(Cell(1, 2).opened);
    EXPECT_EQ(field->GetMistakes(), 0);
}

// Runs -----------------------------------------------------------------------------------------------------

class NonogramsRunTest : public NonogramsFieldTest
{
protected:
    void SetUp() override
    {
        NonogramsFieldTest::SetUp();
        // Every run test gets level 2, the framed picture, with 3 lives.
        AddLevel(2, RunLevel(), 3);
    }

    // 10 x 5 in a red frame: the 8 x 3 inside is empty and no line is complete before the frame is found.
    static std::string RunLevel()
    {
        // Row strings read left to right; '0' is a cell of the first colour and '.' an empty one.
        return LevelText({"0000000000", "0........0", "0........0", "0........0", "0000000000"}, {RED});
    }

    // When each cross of row 2 first shows, stepping time finely.
    std::map<int, float> CrossTimes(float seconds)
    {
        // The time is advanced in 5 ms steps. For each column of row 2, the map keeps the first
        // step time at which its cross is visible. Columns never crossed are absent, so the map's
        // size counts the crosses shown.
        std::map<int, float> times;
        const float step = 0.005f;
        for (float t = step; t < seconds; t += step)
        {
            Run(step, step);
            for (int c = 0; c < 10; ++c)
            {
                if (Cell(c, 2).cross->IsVisible() && times.count(c) == 0)
                {
                    times[c] = t;
                }
            }
        }
        return times;
    }
};

// A right press at one cell of row 2, dragged to another, numbers the run's cells 1 to 4 from the
// press cell. Release opens all four, and their crosses then appear 0.03 s apart.
TEST_F(NonogramsRunTest, DragOpensTheStartCellFirstWithSteadyDelays)
{
    struct SCase
    {
        int from;
        int to;
        std::vector<int> order;
    };
    const std::vector<SCase> cases = {{5, 2, {5, 4, 3, 2}}, {2, 5, {2, 3, 4, 5}}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        CNonogramsField* field = Load(2);
        Move(c.from, 2);
        Press(RIGHT);
        Move(c.to, 2);
        for (int k = 0; k < 4; ++k)
        {
            const SNonogramCell& cell = Cell(c.order[static_cast<size_t>(k)], 2);
            EXPECT_EQ(cell.counter->GetShownText(), std::to_wstring(k + 1));
            EXPECT_TRUE(Shown(cell.counter));
        }
        Release(RIGHT);
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_TRUE(Cell(c.order[static_cast<size_t>(k)], 2).opened);
            EXPECT_FALSE(Cell(c.order[static_cast<size_t>(k)], 2).counter->IsVisible());
        }
        // The cell just behind the press cell, on the side away from the drag, stays closed. The
        // run spans only the press cell to the pointer's cell.
        EXPECT_FALSE(Cell(c.from + (c.from > c.to ? 1 : -1), 2).opened);
        const std::map<int, float> times = CrossTimes(0.4f);
        // Exactly the four run cells show a cross within 0.4 s.
        ASSERT_EQ(times.size(), 4u);
        const float first = times.at(c.order[0]);
        // Backwards the start waits one step too: the run ends 0.12 s after it began.
        EXPECT_NEAR(first, c.from > c.to ? 0.03f : 0.0f, 0.016f);
        for (int k = 1; k < 4; ++k)
        {
            // For example, from 2 to 5 the crosses appear at about 0, 0.03, 0.06 and 0.09 s, each
            // within 0.016 s.
            EXPECT_NEAR(times.at(c.order[static_cast<size_t>(k)]) - first, 0.03f * static_cast<float>(k),
                        0.016f);
        }
        EXPECT_EQ(field->GetMistakes(), 0);
        m_Scene.root->Destroy();
        m_Scene.root = nullptr;
        ui::GetWidgetRegistry()->DeletePending();
    }
}

TEST_F(NonogramsRunTest, DiagonalDragOpensTheLongerSide)
{
    struct SCase
    {
        int toColumn;
        int toRow;
        std::vector<std::pair<int, int>> opened;
    };
    // From (2, 1): farther in x opens the row, a tie opens the column.
    const std::vector<SCase> cases = {{5, 2, {{2, 1}, {3, 1}, {4, 1}, {5, 1}}},
                                      {4, 3, {{2, 1}, {2, 2}, {2, 3}}}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.toColumn);
        Load(2);
        // From (2, 1) to (5, 2) is 3 across and 1 down, so row 1 opens from column 2 to 5. From
        // (2, 1) to (4, 3) is 2 and 2, a tie, so column 2 opens from row 1 to 3.
        Drag(2, 1, c.toColumn, c.toRow, RIGHT);
        // Only the empty 8 x 3 inside is checked. Every inside cell not listed must stay closed.
        for (int x = 1; x < 9; ++x)
        {
            for (int y = 1; y < 4; ++y)
            {
                const bool expected =
                    std::find(c.opened.begin(), c.opened.end(), std::make_pair(x, y)) != c.opened.end();
                EXPECT_EQ(Cell(x, y).opened, expected) << x << "," << y;
            }
        }
        m_Scene.root->Destroy();
        m_Scene.root = nullptr;
        ui::GetWidgetRegistry()->DeletePending();
    }
}

TEST_F(NonogramsRunTest, ReleaseOnTheStartCellOpensItAloneAndChecksLivesAtOnce)
{
    // Level 3 has 0 lives, so one mistake loses it.
    AddLevel(3, RunLevel(), 0);
    CNonogramsField* field = Load(3);
    Move(3, 2);
    Press(LEFT);
    // The pointer leaves and comes back before release. The run shrinks back to the press cell
    // alone, and (4, 2) is not opened.
    Move(5, 2);
    Move(3, 2);
    Release(LEFT);
    EXPECT_TRUE(Cell(3, 2).opened);
    EXPECT_FALSE(Cell(4, 2).opened);
    // The single mistake is reported as a loss at once, and the board stops catching touch.
    EXPECT_EQ(m_Scene.deadlocks, 1);
    EXPECT_FALSE(field->IsCatchTouch());
}

TEST_F(NonogramsRunTest, DraggedMistakesCountAtOnceAndLivesAreCheckedAfterTheRun)
{
    // Level 3 here has 2 lives.
    AddLevel(3, RunLevel(), 2);
    CNonogramsField* field = Load(3);
    // Left over the four empty cells 1 to 4 of row 2 counts all 4 mistakes on release. The loss
    // waits for the run: none at 0.3 s, one reported by 0.4 s.
    Drag(1, 2, 4, 2, LEFT);
    EXPECT_EQ(field->GetMistakes(), 4);
    EXPECT_EQ(m_Scene.deadlocks, 0);
    Run(0.3f);
    EXPECT_EQ(m_Scene.deadlocks, 0);
    Run(0.1f);
    EXPECT_EQ(m_Scene.deadlocks, 1);
    EXPECT_FALSE(field->IsCatchTouch());
}
