// The nonograms board on a fixture screen, loading: cells, holder, palette, lives, hint meter and title,
// crossed empty lines and tints, large boards, refused levels and missing scene widgets.
#include "NonogramsFieldFixture.h"

#include "Random.h"
#include "helpers/ActionQueue.h"
#include "nonograms/NonogramRules.h"
#include "ui/TextWidget.h"

#include <algorithm>
#include <cmath>
#include <map>

using namespace nonograms_test;

TEST_F(NonogramsFieldTest, Load_CellsPlacedInTheHolderWithSevenWidgetsEach)
{
    CNonogramsField* field = Load(1);
    ASSERT_EQ(field->GetWidth(), 5);
    ASSERT_EQ(field->GetHeight(), 5);
    EXPECT_EQ(field->GetLives(), 3);
    EXPECT_EQ(field->GetLevelColors(), (std::vector<int>{RED, BLUE, GREEN}));
    // 160 by 120 is four columns and three rows of 40-unit cells; both indices are still inside
    // the first 5-cell block, so no section gap adds to them.
    const SNonogramCell& cell = Cell(4, 3);
    EXPECT_EQ(cell.solution, GREEN);
    EXPECT_EQ(cell.column, 4);
    EXPECT_EQ(cell.row, 3);
    const std::vector<ui::CBaseWidget*> widgets = {
        cell.fill, cell.lineMarker, cell.cursor, cell.wrongMark, cell.counter, cell.cross, cell.tutorialMark};
    // All seven widgets of a cell are direct children of the holder, share the cell's position and
    // corner alignment, and start hidden.
    for (ui::CBaseWidget* widget : widgets)
    {
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->GetParent(), Holder());
        EXPECT_EQ(widget->GetAnchor(), ui::HS_UL);
        EXPECT_EQ(widget->GetHotSpot(), ui::HS_UL);
        EXPECT_EQ(widget->GetPosition(), ZEL::Vector(160.0f, 120.0f, 0.0f));
        EXPECT_FALSE(widget->IsVisible());
    }
    // The fill is drawn a little larger than the cell, at 1.05, while the counter keeps scale 1.
    EXPECT_FLOAT_EQ(cell.fill->GetScale().x, 1.05f);
    EXPECT_FLOAT_EQ(cell.counter->GetScale().x, 1.0f);
    // The line marker draws additively on layer 11, with the counter above it on layer 12.
    EXPECT_EQ(cell.lineMarker->GetLayer(), 11);
    EXPECT_EQ(cell.lineMarker->GetBlendMode(), ZEL::BLEND_ADD);
    EXPECT_EQ(cell.counter->GetLayer(), 12);
    // The upper-left corner of the holder box is where cell (0, 0) starts on the screen.
    Holder()->UpdateBounds();
    // Both bounds are updated before their world quads are compared.
    Cell(0, 0).fill->UpdateBounds();
    EXPECT_NEAR(Cell(0, 0).fill->GetWorldQuad()[0].x, Holder()->GetWorldQuad()[0].x, 0.01f);
    EXPECT_NEAR(Cell(0, 0).fill->GetWorldQuad()[0].y, Holder()->GetWorldQuad()[0].y, 0.01f);
    // Out-of-range lookups give null: column 5 equals the width, and row -1 is below zero.
    EXPECT_EQ(field->GetCell(5, 0), nullptr);
    EXPECT_EQ(field->GetCell(0, -1), nullptr);
}

TEST_F(NonogramsFieldTest, Load_EmptyLineCrossedAndTintsApplied)
{
    Load(1);
    // Each of row 1's five cells must be opened and crossed at load, while no coloured cell of row
    // 2 may start opened.
    for (int c = 0; c < 5; ++c)
    {
        SCOPED_TRACE(c);
        EXPECT_TRUE(Cell(c, 1).opened);
        EXPECT_TRUE(Shown(Cell(c, 1).cross));
        EXPECT_FALSE(Cell(c, 2).opened && Cell(c, 2).solution >= 0);
    }
    // An empty cell in row 2 stays closed, since that row still holds colours to find.
    EXPECT_FALSE(Cell(1, 2).opened);
    // Coloured cells carry their colour, empty ones the level's background; both stay transparent.
    EXPECT_EQ(Opaque(Cell(0, 2).fill->GetColor()), BLUE_COLOR);
    EXPECT_EQ(Opaque(Cell(1, 2).fill->GetColor()), GREY_COLOR);
    // The colour is set but alpha is 0, so nothing of it is drawn yet.
    EXPECT_EQ(Cell(0, 2).fill->GetColor().a, 0);
}

TEST_F(NonogramsFieldTest, Load_HolderPaletteLivesMeterAndTitle)
{
    CNonogramsField* field = Load(1);
    // One 203-unit block holds the whole 5 x 5 board.
    EXPECT_EQ(Holder()->GetSize(), ZEL::Vector(203.0f, 203.0f, 0.0f));
    EXPECT_FLOAT_EQ(Holder()->GetScale().x, 0.75f);
    // y is half the 120-unit strip times the holder's 0.75 scale: 120 × 0.5 × 0.75 = 45.
    EXPECT_FLOAT_EQ(Holder()->GetPosition().y, 120.0f * 0.5f * 0.75f);
    EXPECT_TRUE(Holder()->m_Tiled);
    EXPECT_TRUE(Holder()->m_Wrap);
    EXPECT_EQ(dynamic_cast<ui::CTextWidget*>(Scene(406))->GetShownText(), L"Lighthouse");
    EXPECT_FLOAT_EQ(Scene(406)->GetScale().x, 1.0f);

    // Slot 0 is current at load, and the first palette button shows the level's first colour.
    EXPECT_EQ(field->GetCurrentColor(), 0);
    EXPECT_EQ(Opaque(Scene(110)->GetColor()), RED_COLOR);
    EXPECT_EQ(Opaque(Scene(111)->GetColor()), BLUE_COLOR);
    // Button 110 passes its colour to its children but takes no touch, while 111 does take touch.
    EXPECT_TRUE(Scene(110)->IsCascadeColorChange());
    EXPECT_FALSE(Scene(110)->IsCatchTouch());
    EXPECT_TRUE(Scene(111)->IsCatchTouch());
    EXPECT_TRUE(Scene(312)->IsVisible());

    // With three lives only dots 400 to 402 are shown; 403 to 405 stay hidden.
    for (int k = 0; k < 6; ++k)
    {
        EXPECT_EQ(Scene(400 + k)->IsVisible(), k < 3) << k;
    }
    EXPECT_FALSE(Scene(204)->IsVisible());
    EXPECT_FALSE(Scene(205)->IsVisible());
    EXPECT_TRUE(Scene(101)->IsVisible());
    EXPECT_EQ(field->GetHintButton(), Scene(101));
    // The hint meter starts full, at its threshold of 10, with no mistakes counted.
    EXPECT_EQ(field->GetHintProgress(), 10);
    EXPECT_EQ(field->GetHintThreshold(), 10);
    EXPECT_EQ(field->GetMistakes(), 0);
}

TEST_F(NonogramsFieldTest, Load_LargeBoardScaledDownWithItsTitle)
{
    // 50 x 50: ten blocks each way.
    AddLevel(2, LevelText(Picture(50, std::string(50, '0')), {RED}), 3);
    Load(2);
    // Ten blocks of 203 give 2030 units; 758 / (120 + 2030) = 758 / 2150 ≈ 0.3526.
    const float scale = 758.0f / (120.0f + 2030.0f);
    EXPECT_FLOAT_EQ(Holder()->GetScale().x, scale);
    EXPECT_EQ(Holder()->GetSize(), ZEL::Vector(2030.0f, 2030.0f, 0.0f));
    // The title and widget 1234 both get 1.75 − 0.3526 ≈ 1.397.
    EXPECT_FLOAT_EQ(Scene(406)->GetScale().x, 1.75f - scale);
    EXPECT_FLOAT_EQ(Scene(1234)->GetScale().x, 1.75f - scale);
}

TEST_F(NonogramsFieldTest, Load_OneColourHidesTheOtherSlots)
{
    AddLevel(2, LevelText({"0....", "0....", "0....", "0....", "0...."}, {YELLOW}), 5);
    Load(2);
    // With one level colour only the first slot container stays visible.
    EXPECT_TRUE(Scene(310)->IsVisible());
    EXPECT_FALSE(Scene(311)->IsVisible());
    EXPECT_FALSE(Scene(312)->IsVisible());
    // Columns 1 to 4 have nothing to find.
    EXPECT_TRUE(Cell(4, 0).opened);
    EXPECT_FALSE(Cell(0, 4).opened);
}

TEST_F(NonogramsFieldTest, Load_RefusedLevelIsAnEmptyBoard)
{
    // Four level colours are more than the board accepts, so it loads as 0 x 0.
    AddLevel(2, LevelText(MAIN_PICTURE, {RED, BLUE, GREEN, YELLOW}), 3);
    ZEL::test::CConsoleCapture console;
    CNonogramsField* field = Load(2);
    EXPECT_TRUE(console.Contains("more than three colours"));
    EXPECT_EQ(field->GetWidth(), 0);
    EXPECT_EQ(field->GetHeight(), 0);
    // Pointer input and a hint on the empty board must run through without finishing it.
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
    // All three levels are added before any load, since the balance file is read only once, at the
    // first load.
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        AddLevel(static_cast<int>(i) + 2, cases[i].text, 3);
    }
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(i);
        ZEL::test::CConsoleCapture console;
        CNonogramsField* field = Load(static_cast<int>(i) + 2);
        EXPECT_FALSE(m_Playable);
        // The empty board has no earlier parse or palette message, only the common refusal line.
        if (cases[i].line != nullptr)
        {
            EXPECT_TRUE(console.Contains(cases[i].line));
        }
        EXPECT_TRUE(console.Contains("Nonogram level refused, it has no cell to find"));
        EXPECT_FALSE(Holder()->IsVisible());
        EXPECT_FALSE(field->IsCatchTouch());
        EXPECT_FALSE(field->IsFinished());
        // Each case builds a new screen, so the old root is destroyed, freed and cleared; a null
        // root also keeps TearDown from destroying it again.
        m_Scene.root->Destroy();
        ui::GetWidgetRegistry()->DeletePending();
        m_Scene.root = nullptr;
    }
    // A valid level still loads as playable after the refusals.
    Load(1);
    EXPECT_TRUE(m_Playable);
    EXPECT_TRUE(Holder()->IsVisible());
}

TEST_F(NonogramsFieldTest, Load_MissingSceneWidgetsAreTolerated)
{
    // This screen has only the holder, without its strips, and container 303: no palette, lives,
    // meter, hint button or title.
    m_App.WriteResource("xml/screens/nonograms/fixture.xml",
                        "<elements><object type=\"image\" tag=\"202\" width=\"203\" height=\"203\"/>"
                        "<object type=\"container\" tag=\"303\"/></elements>");
    CNonogramsField* field = Load(1);
    ASSERT_EQ(field->GetWidth(), 5);
    EXPECT_EQ(field->GetHintButton(), nullptr);
    // A click, a colour choice, a hint and opening every cell must all run without the missing
    // widgets.
    Click(1, 2, LEFT);
    field->SelectColor(1, false);
    field->UseHint();
    field->OpenAllCells();
    // 1.5 seconds of 1/60-second frames, 90 updates, run before IsFinished is checked.
    Run(1.5f);
    EXPECT_TRUE(field->IsFinished());
}
