// The nonograms board on a fixture screen: loading (cells, holder, palette, lives, hint meter, crossed empty
// lines), deciding cells by button and colour, dragged runs, mistakes and lives, the hint, the win and its
// stars, and the mended faults (seventh life, a fatal mistake that completes the picture, tinted cells,
// other buttons, refused levels).
#include "NonogramsFixture.h"

#include "Random.h"
#include "helpers/ActionQueue.h"
#include "nonograms/NonogramRules.h"
#include "ui/TextWidget.h"

#include <algorithm>
#include <cmath>
#include <map>

using namespace nonograms_test;

namespace
{

constexpr int LEFT = NONOGRAM_BUTTON_LEFT;
constexpr int RIGHT = NONOGRAM_BUTTON_RIGHT;
// Alpha is the first constructor argument: Opaque sets a to 255 and its results are compared with
// these colours.
const ZEL::Color RED_COLOR(255, 255, 0, 0);
const ZEL::Color BLUE_COLOR(255, 0, 0, 255);
const ZEL::Color GREY_COLOR(255, 128, 128, 128);

// Compares only x and y, with a 0.01 margin for positions reached by animation; z is ignored.
bool Near(const ZEL::Vector& a, const ZEL::Vector& b)
{
    return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f;
}

// Fills stay transparent until they are revealed, so colour checks force alpha to 255 and compare
// the hue only.
ZEL::Color Opaque(ZEL::Color color)
{
    color.a = 255;
    return color;
}

} // namespace

class NonogramsFieldTest : public NonogramsTest
{
protected:
    void SetUp() override
    {
        NonogramsTest::SetUp();
        // Level 1 is the 5 × 5 MAIN_PICTURE with three colours, 3 lives and a grey back; the tests
        // rely on row 1 being empty, (0, 2) blue, (2, 2) red, and (1, 2) and (3, 2) empty.
        AddLevel(1, LevelText(MAIN_PICTURE, {RED, BLUE, GREEN}), 3, GREY);
    }
};

TEST_F(NonogramsFieldTest, Load_CellsPlacedInTheHolderWithSevenWidgetsEach)
{
    CNonogramsField* field = Load(1);
    ASSERT_EQ(field->GetWidth(), 5);
    ASSERT_EQ(field->GetHeight(), 5);
    EXPECT_EQ(field->GetLives(), 3);
    EXPECT_EQ(field->GetLevelColors(), (std::vector<int>{RED, BLUE, GREEN}));
    const SNonogramCell& cell = Cell(4, 3);
    EXPECT_EQ(cell.solution, GREEN);
    EXPECT_EQ(cell.column, 4);
    EXPECT_EQ(cell.row, 3);
    // Each of the seven widgets is a child of the holder, anchored at its upper-left, and hidden
    // until something reveals it.
    const std::vector<ui::CBaseWidget*> widgets = {
        cell.fill, cell.lineMarker, cell.cursor, cell.wrongMark, cell.counter, cell.cross, cell.tutorialMark};
    for (ui::CBaseWidget* widget : widgets)
    {
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->GetParent(), Holder());
        EXPECT_EQ(widget->GetAnchor(), ui::HS_UL);
        EXPECT_EQ(widget->GetHotSpot(), ui::HS_UL);
        // Cell (4, 3) sits at 4 × 40 = 160, 3 × 40 = 120 inside the holder; no gap applies before
        // the fifth cell.
        EXPECT_EQ(widget->GetPosition(), ZEL::Vector(160.0f, 120.0f, 0.0f));
        EXPECT_FALSE(widget->IsVisible());
    }
    EXPECT_FLOAT_EQ(cell.fill->GetScale().x, 1.05f);
    EXPECT_FLOAT_EQ(cell.counter->GetScale().x, 1.0f);
    // The line marker is drawn additively on layer 11 and the counter on layer 12, so the counts
    // stay above the highlight.
    EXPECT_EQ(cell.lineMarker->GetLayer(), 11);
    EXPECT_EQ(cell.lineMarker->GetBlendMode(), ZEL::BLEND_ADD);
    EXPECT_EQ(cell.counter->GetLayer(), 12);
    // The upper-left corner of the holder box is where cell (0, 0) starts on the screen.
    Holder()->UpdateBounds();
    Cell(0, 0).fill->UpdateBounds();
    EXPECT_NEAR(Cell(0, 0).fill->GetWorldQuad()[0].x, Holder()->GetWorldQuad()[0].x, 0.01f);
    EXPECT_NEAR(Cell(0, 0).fill->GetWorldQuad()[0].y, Holder()->GetWorldQuad()[0].y, 0.01f);
    // Cells outside 0..width-1 or 0..height-1 come back as nullptr.
    EXPECT_EQ(field->GetCell(5, 0), nullptr);
    EXPECT_EQ(field->GetCell(0, -1), nullptr);
}

TEST_F(NonogramsFieldTest, Load_EmptyLineCrossedAndTintsApplied)
{
    Load(1);
    // Row 1 has no colour, so the load opens each of its cells with a cross; row 2 holds colours,
    // and none of its coloured cells start open.
    for (int c = 0; c < 5; ++c)
    {
        SCOPED_TRACE(c);
        EXPECT_TRUE(Cell(c, 1).opened);
        EXPECT_TRUE(Shown(Cell(c, 1).cross));
        EXPECT_FALSE(Cell(c, 2).opened && Cell(c, 2).solution >= 0);
    }
    EXPECT_FALSE(Cell(1, 2).opened);
    // Coloured cells carry their colour, empty ones the level's background; both stay transparent.
    EXPECT_EQ(Opaque(Cell(0, 2).fill->GetColor()), BLUE_COLOR);
    // (0, 2) is blue in the picture; (1, 2) is empty and so takes the grey back colour given to
    // AddLevel.
    EXPECT_EQ(Opaque(Cell(1, 2).fill->GetColor()), GREY_COLOR);
    EXPECT_EQ(Cell(0, 2).fill->GetColor().a, 0);
}

TEST_F(NonogramsFieldTest, Load_HolderPaletteLivesMeterAndTitle)
{
    CNonogramsField* field = Load(1);
    // The holder size includes the gap after each block: 5 × 40 + 3 = 203.
    EXPECT_EQ(Holder()->GetSize(), ZEL::Vector(203.0f, 203.0f, 0.0f));
    // The 5 × 5 board sits at scale 0.75 with its title at 1.0, which fits the 1.75 − scale rule
    // checked on the large board; the holder's y is 120 × 0.5 × 0.75 = 45.
    EXPECT_FLOAT_EQ(Holder()->GetScale().x, 0.75f);
    EXPECT_FLOAT_EQ(Holder()->GetPosition().y, 120.0f * 0.5f * 0.75f);
    EXPECT_TRUE(Holder()->m_Tiled);
    EXPECT_TRUE(Holder()->m_Wrap);
    EXPECT_EQ(dynamic_cast<ui::CTextWidget*>(Scene(406))->GetShownText(), L"Lighthouse");
    EXPECT_FLOAT_EQ(Scene(406)->GetScale().x, 1.0f);

    // Slot 0 is current at load, so its button (110) stops catching touch while the others still
    // take it; the third slot (312) shows because the level has three colours.
    EXPECT_EQ(field->GetCurrentColor(), 0);
    EXPECT_EQ(Opaque(Scene(110)->GetColor()), RED_COLOR);
    EXPECT_EQ(Opaque(Scene(111)->GetColor()), BLUE_COLOR);
    EXPECT_TRUE(Scene(110)->IsCascadeColorChange());
    EXPECT_FALSE(Scene(110)->IsCatchTouch());
    EXPECT_TRUE(Scene(111)->IsCatchTouch());
    EXPECT_TRUE(Scene(312)->IsVisible());

    // Icons 400 to 405 stand for lives; with 3 lives only the first three show.
    for (int k = 0; k < 6; ++k)
    {
        EXPECT_EQ(Scene(400 + k)->IsVisible(), k < 3) << k;
    }
    // The meter parts (204, 205) stay hidden while the hint button is up; progress starts equal to
    // the threshold of 10, so the button is offered at once.
    EXPECT_FALSE(Scene(204)->IsVisible());
    EXPECT_FALSE(Scene(205)->IsVisible());
    EXPECT_TRUE(Scene(101)->IsVisible());
    EXPECT_EQ(field->GetHintButton(), Scene(101));
    EXPECT_EQ(field->GetHintProgress(), 10);
    EXPECT_EQ(field->GetHintThreshold(), 10);
    EXPECT_EQ(field->GetMistakes(), 0);
}

TEST_F(NonogramsFieldTest, Load_LargeBoardScaledDownWithItsTitle)
{
    // 50 x 50: ten blocks each way.
    AddLevel(2, LevelText(Picture(50, std::string(50, '0')), {RED}), 3);
    Load(2);
    // Ten blocks give ten gaps: 50 × 40 + 10 × 3 = 2030. The scale is 758 / (120 + 2030) ≈ 0.353,
    // well under the small boards' 0.75, and the title and widget 1234 take 1.75 − 0.353 ≈ 1.397.
    const float scale = 758.0f / (120.0f + 2030.0f);
    EXPECT_FLOAT_EQ(Holder()->GetScale().x, scale);
    EXPECT_EQ(Holder()->GetSize(), ZEL::Vector(2030.0f, 2030.0f, 0.0f));
    EXPECT_FLOAT_EQ(Scene(406)->GetScale().x, 1.75f - scale);
    EXPECT_FLOAT_EQ(Scene(1234)->GetScale().x, 1.75f - scale);
}

TEST_F(NonogramsFieldTest, Load_OneColourHidesTheOtherSlots)
{
    AddLevel(2, LevelText({"0....", "0....", "0....", "0....", "0...."}, {YELLOW}), 5);
    Load(2);
    // With one colour only the first slot (310) shows.
    EXPECT_TRUE(Scene(310)->IsVisible());
    EXPECT_FALSE(Scene(311)->IsVisible());
    EXPECT_FALSE(Scene(312)->IsVisible());
    // Columns 1 to 4 have nothing to find.
    EXPECT_TRUE(Cell(4, 0).opened);
    EXPECT_FALSE(Cell(0, 4).opened);
}

TEST_F(NonogramsFieldTest, Load_RefusedLevelIsAnEmptyBoard)
{
    AddLevel(2, LevelText(MAIN_PICTURE, {RED, BLUE, GREEN, YELLOW}), 3);
    ZEL::test::CConsoleCapture console;
    CNonogramsField* field = Load(2);
    // Four colours are refused with a console line and the level becomes a 0 × 0 board; the
    // pointer calls and the hint below then have no cell to act on and must not finish the level.
    EXPECT_TRUE(console.Contains("more than three colours"));
    EXPECT_EQ(field->GetWidth(), 0);
    EXPECT_EQ(field->GetHeight(), 0);
    m_Field->OnMouseMove(ZEL::Vector());
    Press(LEFT);
    Release(LEFT);
    field->UseHint();
    EXPECT_FALSE(field->IsFinished());
}

TEST_F(NonogramsFieldTest, Load_LevelWithNothingToFindIsRefused)
{
    const struct
    {
        const char* text;
        const char* line;
    } cases[] = {
        // Cut short: a 0 x 0 board.
        {"<cells width=\"5\" height=\"5\"><cell x=\"0\" y=\"0\" col", "Cannot parse"},
        // The only colour is not in the palette: every cell would start crossed.
        {"<cells width=\"5\" height=\"5\"><cell x=\"0\" y=\"0\" color=\"0\"/></cells>"
         "<colors><color color_id=\"99\"/></colors>",
         "outside the palette"},
        {"<cells width=\"5\" height=\"5\"/><colors><color color_id=\"0\"/></colors>", nullptr},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        // All the levels are added in a first pass and loaded in a second.
        AddLevel(static_cast<int>(i) + 2, cases[i].text, 3);
    }
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(i);
        ZEL::test::CConsoleCapture console;
        CNonogramsField* field = Load(static_cast<int>(i) + 2);
        // Each refusal leaves the board unplayable, with the holder hidden, no touch taken and the
        // level unfinished; the shared refusal line is logged whatever the cause.
        EXPECT_FALSE(m_Playable);
        if (cases[i].line != nullptr)
        {
            EXPECT_TRUE(console.Contains(cases[i].line));
        }
        EXPECT_TRUE(console.Contains("Nonogram level refused, it has no cell to find"));
        EXPECT_FALSE(Holder()->IsVisible());
        EXPECT_FALSE(field->IsCatchTouch());
        EXPECT_FALSE(field->IsFinished());
        // Teardown between cases: destroy the scene, flush the pending deletes, and clear the root
        // so the next Load builds a fresh scene.
        m_Scene.root->Destroy();
        ui::GetWidgetRegistry()->DeletePending();
        m_Scene.root = nullptr;
    }
    // A good level loaded after the refusals plays normally, so a refusal leaves nothing behind
    // that blocks the next load.
    Load(1);
    EXPECT_TRUE(m_Playable);
    EXPECT_TRUE(Holder()->IsVisible());
}

TEST_F(NonogramsFieldTest, Load_MissingSceneWidgetsAreTolerated)
{
    // The screen is rewritten with only an image and a container; the board still loads without a
    // hint button, and clicks, colour choice, the hint and OpenAllCells all run with the other
    // scene widgets absent.
    m_App.WriteResource("xml/screens/nonograms/fixture.xml",
                        "<elements><object type=\"image\" tag=\"202\" width=\"203\" height=\"203\"/>"
                        "<object type=\"container\" tag=\"303\"/></elements>");
    CNonogramsField* field = Load(1);
    ASSERT_EQ(field->GetWidth(), 5);
    EXPECT_EQ(field->GetHintButton(), nullptr);
    Click(1, 2, LEFT);
    field->SelectColor(1, false);
    field->UseHint();
    field->OpenAllCells();
    Run(1.5f);
    EXPECT_TRUE(field->IsFinished());
}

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
    // (1, 2) is empty, (2, 2) red and (0, 2) blue; slot 1 is blue, so the last case opens blue in
    // its own colour while the fourth opens red with blue current.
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
        CNonogramsField* field = Load(1);
        // The slot swap is animated, so it gets 0.5 s to settle, and earlier sounds are stopped so
        // that TakePlaying sees only the click's sound.
        Choose(c.colorSlot);
        Run(0.5f);
        ZEL::test::StopSounds(SOUNDS);
        Click(c.column, c.row, c.button);
        SNonogramCell& cell = Cell(c.column, c.row);
        EXPECT_TRUE(cell.opened);
        EXPECT_EQ(field->GetMistakes(), c.mistake ? 1 : 0);
        // A correct fill lifts the hint progress from 10 to 11 and counts once toward trophy_10
        // and trophy_12; mistakes and crosses leave both unchanged.
        EXPECT_EQ(field->GetHintProgress(), c.progress ? 11 : 10);
        EXPECT_EQ(Trophy("trophy_10"), c.progress ? 1 : 0);
        EXPECT_EQ(Trophy("trophy_12"), c.progress ? 1 : 0);
        Run(0.4f);
        const std::map<std::string, ui::CBaseWidget*> looks = {
            {"wrong", cell.wrongMark}, {"cross", cell.cross}, {"fill", cell.fill}};
        for (const auto& [name, widget] : looks)
        {
            EXPECT_EQ(Shown(widget), name == c.look) << name;
        }
        // After 0.4 s the shown look has reached the cells' resting scale of 1.05.
        EXPECT_FLOAT_EQ(looks.at(c.look)->GetScale().x, 1.05f);
        if (std::string(c.look) == "fill")
        {
            // A mistaken right click on a coloured cell still reveals its true colour, here red.
            EXPECT_EQ(Opaque(cell.fill->GetColor()), cell.solution == RED ? RED_COLOR : BLUE_COLOR);
        }
        EXPECT_TRUE(ZEL::test::TakePlaying(c.sound));
        m_Scene.root->Destroy();
        m_Scene.root = nullptr;
        ui::GetWidgetRegistry()->DeletePending();
    }
}

TEST_F(NonogramsFieldTest, OpenCell_OpenedCellIgnoresLaterClicks)
{
    CNonogramsField* field = Load(1);
    // Crossing (1, 2) opens it, so the later left click there is not a mistake; (0, 1) was opened
    // at load in the empty row 1.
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
        Click(3, 2, LEFT);
        // A wait of 0 leaves the wrong mark still coming in when the row completes; both paths
        // must end with a cross and no visible wrong mark.
        Run(wait);
        EXPECT_EQ(Shown(Cell(3, 2).wrongMark), wait > 0.0f);
        EXPECT_EQ(field->GetMistakes(), 1);
        Click(2, 2, LEFT);
        Choose(1);
        // Filling red (2, 2) and then blue (0, 2) finds every colour in row 2, which opens the
        // rest of the row with crosses.
        Click(0, 2, LEFT);
        for (int frame = 0; frame < 60; ++frame)
        {
            for (int c : {1, 3, 4})
            {
                SCOPED_TRACE(c);
                ASSERT_TRUE(Cell(c, 2).opened);
                ASSERT_TRUE(Shown(Cell(c, 2).cross));
                // This is checked every frame for 60 frames, so a wrong mark that comes back or
                // keeps any alpha is caught.
                ASSERT_FALSE(Cell(c, 2).wrongMark->IsVisible() && Cell(c, 2).wrongMark->GetColor().a > 0)
                    << frame;
            }
            Run(FRAME);
        }
        // Turning the mark into a cross adds no mistake.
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
    // Press and release act on the cell under the point they carry, not on the last hovered cell
    // (1, 2), so off-board points open nothing.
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
    AddLevel(2,
             LevelText(MAIN_PICTURE, {RED, BLUE, GREEN},
                       "<back_cells><cell x=\"2\" y=\"3\" color=\"3\"/></back_cells>"),
             3);
    Load(2);
    // Before it is found, the cell shows the back_cells tint instead of its solution colour.
    EXPECT_EQ(Opaque(Cell(2, 3).fill->GetColor()), ZEL::Color(255, 255, 255, 0));
    Click(2, 3, LEFT);
    Run(0.4f);
    EXPECT_TRUE(Shown(Cell(2, 3).fill));
    // Once found, the fill takes the cell's own colour, red, not the tint.
    EXPECT_EQ(Opaque(Cell(2, 3).fill->GetColor()), RED_COLOR);
}

TEST_F(NonogramsFieldTest, OtherButtonsAreIgnored)
{
    CNonogramsField* field = Load(1);
    Move(1, 2);
    // Button 1 opens nothing and counts no mistake.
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
        AddLevel(2, RunLevel(), 3);
    }

    // 10 x 5 in a red frame: the 8 x 3 inside is empty and no line is complete before the frame is found.
    static std::string RunLevel()
    {
        return LevelText({"0000000000", "0........0", "0........0", "0........0", "0000000000"}, {RED});
    }

    // When each cross of row 2 first shows, stepping time finely.
    std::map<int, float> CrossTimes(float seconds)
    {
        std::map<int, float> times;
        // Steps of 5 ms bound the timing error, which is why the checks allow 0.016 s; each column
        // keeps only the time of its first visible frame.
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
        // While the drag is held, each cell of the run shows its counter, numbered from 1 at the
        // start cell onward.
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
            // The release opens all four cells and hides their counters; the cell just before the
            // start stays closed.
            EXPECT_FALSE(Cell(c.order[static_cast<size_t>(k)], 2).counter->IsVisible());
        }
        EXPECT_FALSE(Cell(c.from + (c.from > c.to ? 1 : -1), 2).opened);
        // Times are counted from the release, and all four crosses must show within 0.4 s.
        const std::map<int, float> times = CrossTimes(0.4f);
        ASSERT_EQ(times.size(), 4u);
        const float first = times.at(c.order[0]);
        // Backwards the start waits one step too: the run ends 0.12 s after it began.
        EXPECT_NEAR(first, c.from > c.to ? 0.03f : 0.0f, 0.016f);
        for (int k = 1; k < 4; ++k)
        {
            // Each later cell follows the start by 0.03 per step, as NonogramRunCells gives.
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
        // (2, 1) to (5, 2): x moves 3 and y 1, so row 1, columns 2 to 5 open; (2, 1) to (4, 3):
        // both move 2, so column 2, rows 1 to 3 open.
        Drag(2, 1, c.toColumn, c.toRow, RIGHT);
        // Every other cell of the empty 8 × 3 interior must stay closed.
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
    // Level 3 reuses the frame with 0 lives, so a single mistake loses.
    AddLevel(3, RunLevel(), 0);
    CNonogramsField* field = Load(3);
    Move(3, 2);
    Press(LEFT);
    Move(5, 2);
    // Dragging out and back to the start shrinks the run back to the start cell alone.
    Move(3, 2);
    Release(LEFT);
    EXPECT_TRUE(Cell(3, 2).opened);
    EXPECT_FALSE(Cell(4, 2).opened);
    // A one-cell run applies its loss at once on release, with no wait for delays.
    EXPECT_EQ(m_Scene.deadlocks, 1);
    EXPECT_FALSE(field->IsCatchTouch());
}

TEST_F(NonogramsRunTest, DraggedMistakesCountAtOnceAndLivesAreCheckedAfterTheRun)
{
    AddLevel(3, RunLevel(), 2);
    CNonogramsField* field = Load(3);
    Drag(1, 2, 4, 2, LEFT);
    // All four empty cells count as mistakes on release, but the loss waits for the run to play
    // out: none at 0.3 s, one by 0.4 s.
    EXPECT_EQ(field->GetMistakes(), 4);
    EXPECT_EQ(m_Scene.deadlocks, 0);
    Run(0.3f);
    EXPECT_EQ(m_Scene.deadlocks, 0);
    Run(0.1f);
    EXPECT_EQ(m_Scene.deadlocks, 1);
    // A lost board stops catching touch.
    EXPECT_FALSE(field->IsCatchTouch());
}

// Lives ----------------------------------------------------------------------------------------------------

TEST_F(NonogramsFieldTest, FourthMistakeOfThreeLivesLosesTheLevel)
{
    CNonogramsField* field = Load(1);
    const std::vector<std::pair<int, int>> empty = {{1, 2}, {3, 2}, {0, 3}, {1, 3}};
    for (size_t k = 0; k < empty.size(); ++k)
    {
        Click(empty[k].first, empty[k].second, LEFT);
        EXPECT_EQ(field->GetMistakes(), static_cast<int>(k) + 1);
        // Mistakes 1 to 3 spend the three lives; the fourth goes beyond them and loses.
        EXPECT_EQ(m_Scene.deadlocks, k < 3 ? 0 : 1);
        if (k < 3)
        {
            // Each spent life turns its icon red, in order.
            EXPECT_EQ(Scene(400 + static_cast<int>(k))->GetColor(), RED_COLOR);
        }
    }
    EXPECT_FALSE(field->IsCatchTouch());
    Run(0.6f);
    // After 0.6 s the first icon is back at scale 1.
    EXPECT_NEAR(Scene(400)->GetScale().x, 1.0f, 0.001f);
    // A lost board takes no more pointer input, even handed to it directly.
    Click(3, 3, LEFT);
    // The click after the loss adds no mistake and no second loss.
    EXPECT_EQ(field->GetMistakes(), 4);
    EXPECT_EQ(m_Scene.deadlocks, 1);
}

TEST_F(NonogramsFieldTest, SeventhLifeShowsSixIconsAndMarksNoMissingOne)
{
    AddLevel(2, LevelText(MAIN_PICTURE, {RED, BLUE, GREEN}), 7);
    CNonogramsField* field = Load(2);
    for (int k = 0; k < 6; ++k)
    {
        // Seven lives still show only the six icons 400 to 405.
        EXPECT_TRUE(Scene(400 + k)->IsVisible()) << k;
    }
    const std::vector<std::pair<int, int>> empty = {{1, 2}, {3, 2}, {4, 2}, {0, 3},
                                                    {1, 3}, {3, 3}, {0, 4}, {1, 4}};
    for (size_t k = 0; k < empty.size(); ++k)
    {
        Click(empty[k].first, empty[k].second, LEFT);
    }
    // Eight mistakes spend all seven lives; all six icons turn red and the loss fires once.
    EXPECT_EQ(field->GetMistakes(), 8);
    for (int k = 0; k < 6; ++k)
    {
        EXPECT_EQ(Scene(400 + k)->GetColor(), RED_COLOR) << k;
    }
    EXPECT_EQ(m_Scene.deadlocks, 1);
}

TEST_F(NonogramsFieldTest, FatalMistakeThatCompletesThePictureIsAWinOnly)
{
    // One life; (0, 0) red and (4, 4) blue are the only coloured cells.
    AddLevel(2, LevelText({"0....", ".....", ".....", ".....", "....1"}, {RED, BLUE}), 1);
    CNonogramsField* field = Load(2);
    // A right click on a coloured cell is a mistake that still reveals the cell, spending the one
    // life without a loss.
    Click(0, 0, RIGHT);
    ASSERT_EQ(field->GetMistakes(), 1);
    EXPECT_EQ(m_Scene.deadlocks, 0);
    // Red is current: the blue cell is revealed as a second mistake and completes the picture.
    Click(4, 4, LEFT);
    // Two mistakes go beyond one life, but the picture is complete, so the board counts a win with
    // 1 star and no loss.
    EXPECT_EQ(field->GetMistakes(), 2);
    EXPECT_TRUE(field->IsFinished());
    EXPECT_EQ(m_Scene.deadlocks, 0);
    EXPECT_EQ(m_Scene.stars, std::vector<int>{1});
    // The board keeps catching touch until the button is released; only then does the win window
    // open, once.
    EXPECT_TRUE(field->IsCatchTouch());
    Release(LEFT);
    EXPECT_EQ(m_Scene.winWindows, 1);
    EXPECT_FALSE(field->IsCatchTouch());
}

// Hint -----------------------------------------------------------------------------------------------------

TEST_F(NonogramsFieldTest, HintButtonRevealsACellAndCostsNothing)
{
    // A fixed seed makes the hinted cell the same on each run.
    ZEL::SeedRandom(11);
    CNonogramsField* field = Load(1);
    // Through the scene's own walk, as the player clicks it.
    const ZEL::Vector button = ZEL::test::CentreOf(Scene(101));
    // Routing the move, press and release through the scene root exercises the button's own input
    // path.
    m_Scene.root->OnMouseMove(button);
    m_Scene.root->OnMouseDown(button, LEFT);
    m_Scene.root->OnMouseUp(button, LEFT);
    // The button spends the whole meter: progress drops to 0, the button hides and the meter shows
    // empty.
    EXPECT_EQ(field->GetHintProgress(), 0);
    EXPECT_TRUE(ZEL::test::TakePlaying("hint_use"));
    EXPECT_FALSE(Scene(101)->IsVisible());
    EXPECT_TRUE(Scene(204)->IsVisible());
    EXPECT_FLOAT_EQ(dynamic_cast<ui::CImageWidget*>(Scene(205))->GetVisibleFractionX(), 0.0f);
    EXPECT_EQ(Trophy("trophy_13"), 1);
    EXPECT_EQ(Trophy("trophy_15"), 1);

    int closedBefore = 0;
    for (int c = 0; c < 5; ++c)
    {
        for (int r = 0; r < 5; ++r)
        {
            closedBefore += !Cell(c, r).opened && Cell(c, r).solution >= 0 ? 1 : 0;
        }
    }
    // After 0.7 s exactly one closed coloured cell has opened, with no mistake, no progress and no
    // correct-fill trophy.
    Run(0.7f);
    int closedAfter = 0;
    for (int c = 0; c < 5; ++c)
    {
        for (int r = 0; r < 5; ++r)
        {
            closedAfter += !Cell(c, r).opened && Cell(c, r).solution >= 0 ? 1 : 0;
        }
    }
    EXPECT_EQ(closedAfter, closedBefore - 1);
    EXPECT_EQ(field->GetMistakes(), 0);
    EXPECT_EQ(field->GetHintProgress(), 0);
    EXPECT_EQ(Trophy("trophy_10"), 0);
}

TEST_F(NonogramsFieldTest, HintMeterChargesWithCorrectFills)
{
    CNonogramsField* field = Load(1);
    field->UseHint();
    // Called directly, UseHint leaves the meter at 11 rather than emptying it as the button does.
    ASSERT_EQ(field->GetHintProgress(), 11);
    // The cheat key spends nothing: the meter counts on from where it stood.
    Run(0.7f);
    const std::vector<std::pair<int, int>> reds = {{0, 0}, {1, 0}, {2, 0}, {3, 0},
                                                   {4, 0}, {2, 2}, {2, 3}, {2, 4}};
    std::vector<std::pair<int, int>> closed;
    // The hint may have opened one of the reds, so only the reds still closed are clicked; red is
    // current at load.
    for (const auto& cell : reds)
    {
        if (!Cell(cell.first, cell.second).opened)
        {
            closed.push_back(cell);
        }
    }
    for (const auto& cell : closed)
    {
        Click(cell.first, cell.second, LEFT);
    }
    // Each correct fill adds one to the meter and one to trophy_11.
    EXPECT_EQ(field->GetHintProgress(), 11 + static_cast<int>(closed.size()));
    EXPECT_EQ(Trophy("trophy_11"), static_cast<int>(closed.size()));
    EXPECT_EQ(field->GetMistakes(), 0);
}

TEST_F(NonogramsFieldTest, OpenAllCellsWinsWithThreeStarsAndNoProgress)
{
    CNonogramsField* field = Load(1);
    // OpenAllCells finishes at once with no mistakes and no progress, and records 3 stars both in
    // the scene and in the profile's relaxed-mode table at the level's index 1.
    field->OpenAllCells();
    EXPECT_TRUE(field->IsFinished());
    EXPECT_EQ(field->GetMistakes(), 0);
    EXPECT_EQ(field->GetHintProgress(), 10);
    EXPECT_EQ(Trophy("trophy_10"), 0);
    EXPECT_EQ(m_Scene.stars, std::vector<int>{3});
    EXPECT_EQ(Player().m_Stars[GAME_MODE_RELAXED][1], 3);
    for (int c = 0; c < 5; ++c)
    {
        for (int r = 0; r < 5; ++r)
        {
            EXPECT_TRUE(Cell(c, r).opened);
        }
    }
    // A finished board takes no hint, hover or press.
    field->UseHint();
    EXPECT_EQ(field->GetHintProgress(), 10);
}

// Win ------------------------------------------------------------------------------------------------------

TEST_F(NonogramsFieldTest, WinRevealsThePictureAndPulsesTheColumns)
{
    CNonogramsField* field = Load(1);
    // The scene's own level numbers give the profile's index.
    m_Scene.level = 4;
    // A crossed cell under the hovered pointer: the win must hide the cursor there and show the
    // picture's fill.
    Click(1, 2, RIGHT);
    Move(1, 2);
    field->OpenAllCells();
    EXPECT_FALSE(Cell(1, 2).cursor->IsVisible());
    EXPECT_EQ(Player().m_Stars[GAME_MODE_RELAXED][4], 3);
    Run(0.4f);
    EXPECT_TRUE(Shown(Cell(1, 2).fill));
    // The empty cell shows the grey back colour, and crosses, including those set at load, fade to
    // alpha 0, as does scene widget 0.
    EXPECT_EQ(Opaque(Cell(1, 2).fill->GetColor()), GREY_COLOR);
    EXPECT_EQ(Cell(1, 2).cross->GetColor().a, 0);
    EXPECT_EQ(Cell(0, 1).cross->GetColor().a, 0);
    EXPECT_EQ(Scene(0)->GetColor().a, 0);
    EXPECT_TRUE(Shown(Scene(1234)));
    EXPECT_TRUE(Shown(Scene(1235)));
    // The holder moves to the origin for the win.
    EXPECT_TRUE(Near(Holder()->GetPosition(), ZEL::Vector()));
    // Column 0 rises while the last columns still wait, then all settle back to their scale.
    Run(0.4f);
    // The pulse starts at column 0: by 0.8 s it has grown past 1.1 while column 4 still rests at
    // 1.05.
    EXPECT_GT(Cell(0, 0).fill->GetScale().x, 1.1f);
    EXPECT_NEAR(Cell(4, 0).fill->GetScale().x, 1.05f, 0.001f);
    Run(2.0f);
    for (int c = 0; c < 5; ++c)
    {
        EXPECT_NEAR(Cell(c, 0).fill->GetScale().x, 1.05f, 0.001f) << c;
    }
    // The finished queues have gone from the board.
    EXPECT_TRUE(std::none_of(field->GetChildren().begin(), field->GetChildren().end(),
                             [](ui::CBaseWidget* child) {
                                 // No CActionQueue child may remain on the field once the
                                 // animations end.
                                 return dynamic_cast<ZEL::fulcrum::helpers::CActionQueue*>(child) != nullptr;
                             }));
    // The win window waits for the button's release.
    Release(LEFT);
    EXPECT_EQ(m_Scene.winWindows, 1);
}

TEST_F(NonogramsFieldTest, StarsFromMistakesAndLives)
{
    struct SCase
    {
        int lives;
        int mistakes;
        int stars;
    };
    // As in NonogramStars: with 4 lives, 0, 1 and 2 mistakes give 3, 2 and 1 stars; with 0 lives
    // even a clean board gets 1.
    const std::vector<SCase> cases = {{4, 0, 3}, {4, 1, 2}, {4, 2, 1}, {0, 0, 1}};
    // All written before the first load: the balance file is read once and kept.
    for (size_t k = 0; k < cases.size(); ++k)
    {
        AddLevel(2 + static_cast<int>(k), LevelText(MAIN_PICTURE, {RED, BLUE, GREEN}), cases[k].lives);
    }
    int level = 2;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.lives) + " lives, " + std::to_string(c.mistakes) + " mistakes");
        m_Scene.stars.clear();
        CNonogramsField* field = Load(level);
        // (1, 2) and (3, 2) are empty, so left clicks there are mistakes.
        const std::vector<std::pair<int, int>> empty = {{1, 2}, {3, 2}};
        for (int k = 0; k < c.mistakes; ++k)
        {
            Click(empty[static_cast<size_t>(k)].first, empty[static_cast<size_t>(k)].second, LEFT);
        }
        field->OpenAllCells();
        EXPECT_EQ(m_Scene.stars, std::vector<int>{c.stars});
        m_Scene.root->Destroy();
        m_Scene.root = nullptr;
        ui::GetWidgetRegistry()->DeletePending();
        ++level;
    }
}

// Colours and highlights -----------------------------------------------------------------------------------

TEST_F(NonogramsFieldTest, SelectColorSwapsTheSlots)
{
    CNonogramsField* field = Load(1);
    const ZEL::Vector first = Scene(310)->GetPosition();
    const ZEL::Vector third = Scene(312)->GetPosition();
    // Choosing slot 2 swaps the positions of slots 310 and 312; the new current button (112) stops
    // catching touch and the old one (110) takes it again.
    field->SelectColor(2, false);
    EXPECT_EQ(field->GetCurrentColor(), 2);
    EXPECT_TRUE(ZEL::test::TakePlaying("tile_fly"));
    EXPECT_FALSE(Scene(112)->IsCatchTouch());
    EXPECT_TRUE(Scene(110)->IsCatchTouch());
    Run(0.6f);
    EXPECT_TRUE(Near(Scene(312)->GetPosition(), first));
    EXPECT_TRUE(Near(Scene(310)->GetPosition(), third));
    EXPECT_NEAR(Scene(312)->GetScale().x, 1.0f, 0.001f);
    // After 0.6 s the chosen slot is at full size and the one swapped out rests at 0.8.
    EXPECT_NEAR(Scene(310)->GetScale().x, 0.8f, 0.001f);
    // The same colour again, or one without a button, does nothing.
    field->SelectColor(2, false);
    // With three colours slot 3 has no button, and YELLOW is not among the level's colours, so
    // neither call changes anything.
    field->SelectColor(3, false);
    field->SelectColor(YELLOW, true);
    EXPECT_EQ(field->GetCurrentColor(), 2);
    // None of the three calls plays the swap sound.
    EXPECT_FALSE(ZEL::test::TakePlaying("tile_fly"));
}

TEST_F(NonogramsFieldTest, HoverLightsTheLinesAndLeavingClearsThem)
{
    CNonogramsField* field = Load(1);
    // Blue is chosen so the cursor's tint can be checked against it.
    Choose(1);
    Move(2, 3);
    EXPECT_TRUE(Shown(Cell(2, 3).cursor));
    EXPECT_EQ(Cell(2, 3).cursor->GetColor(), BLUE_COLOR);
    EXPECT_TRUE(Shown(Cell(2, 3).lineMarker));
    // Hovering (2, 3) lights column 2 and row 3; (1, 2) is in neither and stays dark.
    for (int k = 0; k < 5; ++k)
    {
        if (k != 3)
        {
            EXPECT_TRUE(Shown(Cell(2, k).lineMarker)) << k;
        }
        if (k != 2)
        {
            EXPECT_TRUE(Shown(Cell(k, 3).lineMarker)) << k;
        }
    }
    EXPECT_FALSE(Cell(1, 2).lineMarker->IsVisible());
    Move(4, 4);
    EXPECT_FALSE(Cell(2, 3).cursor->IsVisible());
    EXPECT_FALSE(Cell(0, 3).lineMarker->IsVisible());
    EXPECT_TRUE(Shown(Cell(4, 0).lineMarker));
    // Moving off the board clears the cursor and every line marker.
    field->OnMouseMove(ZEL::Vector(-1000.0f, -1000.0f, 0.0f));
    EXPECT_FALSE(Cell(4, 0).lineMarker->IsVisible());
    EXPECT_FALSE(Cell(4, 4).cursor->IsVisible());
}

TEST_F(NonogramsFieldTest, TutorialTakesOnlyTheMarkedCellWithTheExpectedAction)
{
    CNonogramsField* field = Load(1);
    field->SetTutorialMode(true);
    field->SetTutorialExpectFill(true);
    // Only a cell with a visible tutorial mark takes input, and only with the expected button: the
    // left one while a fill is expected.
    Cell(2, 2).tutorialMark->SetVisible(true);
    Click(2, 3, LEFT);
    Click(2, 2, RIGHT);
    EXPECT_FALSE(Cell(2, 3).opened);
    EXPECT_FALSE(Cell(2, 2).opened);
    // The accepted action is counted on the board and reported to the scene.
    Click(2, 2, LEFT);
    EXPECT_TRUE(Cell(2, 2).opened);
    EXPECT_EQ(field->GetTutorialActionCount(), 1);
    EXPECT_EQ(m_Scene.tutorialActions, 1);

    field->SetTutorialExpectFill(false);
    Cell(1, 2).tutorialMark->SetVisible(true);
    // With a cross expected, the left click is refused and the right one accepted, with no mistake
    // for the empty cell.
    Click(1, 2, LEFT);
    EXPECT_FALSE(Cell(1, 2).opened);
    Click(1, 2, RIGHT);
    EXPECT_TRUE(Cell(1, 2).opened);
    EXPECT_EQ(m_Scene.tutorialActions, 2);
    EXPECT_EQ(field->GetMistakes(), 0);

    field->ClearTutorialMarks();
    // Clearing the marks also ends tutorial mode and hides the cursor.
    EXPECT_FALSE(field->IsTutorialMode());
    EXPECT_FALSE(Cell(2, 2).tutorialMark->IsVisible());
    EXPECT_FALSE(Cell(1, 2).cursor->IsVisible());
}

TEST_F(NonogramsFieldTest, TutorialRun_CellsPastTheLessonsEndStayClosed)
{
    CNonogramsField* field = Load(1);
    field->SetTutorialMode(true);
    field->SetTutorialExpectFill(true);
    Cell(0, 0).tutorialMark->SetVisible(true);
    Cell(1, 0).tutorialMark->SetVisible(true);
    // The lesson's last action step: its second accepted cell ends the lesson's hold on the board.
    m_Scene.onTutorialAction = [&]()
    {
        // The callback runs as each cell is accepted; at the second cell it ends the lesson in the
        // middle of the drag.
        if (m_Scene.tutorialActions == 2)
        {
            field->ClearTutorialMarks();
        }
    };
    // The drag spans columns 0 to 4; once the lesson ends, the rest of the run opens nothing and
    // no further action is reported.
    Drag(0, 0, 4, 0, LEFT);
    EXPECT_TRUE(Cell(0, 0).opened);
    EXPECT_TRUE(Cell(1, 0).opened);
    for (int column = 2; column < 5; ++column)
    {
        EXPECT_FALSE(Cell(column, 0).opened) << column;
    }
    EXPECT_EQ(m_Scene.tutorialActions, 2);
}
