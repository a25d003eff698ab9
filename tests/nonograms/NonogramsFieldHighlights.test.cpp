// The nonograms board on a fixture screen: the colour slots, the lines lit under the pointer, and the
// tutorial's marked cells.
#include "NonogramsFieldFixture.h"

#include "Random.h"
#include "helpers/ActionQueue.h"
#include "nonograms/NonogramRules.h"
#include "ui/TextWidget.h"

#include <algorithm>
#include <cmath>
#include <map>

using namespace nonograms_test;

// Colours and highlights -----------------------------------------------------------------------------------

TEST_F(NonogramsFieldTest, SelectColorSwapsTheSlots)
{
    // The positions of widgets 310 and 312 are recorded before the change. After 0.6 s they must
    // have traded places.
    CNonogramsField* field = Load(1);
    const ZEL::Vector first = Scene(310)->GetPosition();
    const ZEL::Vector third = Scene(312)->GetPosition();
    // Choosing slot 2 makes it current and plays tile_fly. Widget 112 stops catching touch and 110
    // starts.
    field->SelectColor(2, false);
    EXPECT_EQ(field->GetCurrentColor(), 2);
    EXPECT_TRUE(ZEL::test::TakePlaying("tile_fly"));
    EXPECT_FALSE(Scene(112)->IsCatchTouch());
    EXPECT_TRUE(Scene(110)->IsCatchTouch());
    Run(0.6f);
    EXPECT_TRUE(Near(Scene(312)->GetPosition(), first));
    EXPECT_TRUE(Near(Scene(310)->GetPosition(), third));
    // The moved-in widget 312 rests at scale 1, and 310 at 0.8.
    EXPECT_NEAR(Scene(312)->GetScale().x, 1.0f, 0.001f);
    EXPECT_NEAR(Scene(310)->GetScale().x, 0.8f, 0.001f);
    // The same colour again, or one without a button, does nothing.
    field->SelectColor(2, false);
    field->SelectColor(3, false);
    // None of these three calls changes the current slot or plays tile_fly again.
    field->SelectColor(YELLOW, true);
    EXPECT_EQ(field->GetCurrentColor(), 2);
    EXPECT_FALSE(ZEL::test::TakePlaying("tile_fly"));
}

TEST_F(NonogramsFieldTest, HoverLightsTheLinesAndLeavingClearsThem)
{
    // With slot 1 current, hovering (2, 3) shows its cursor in blue. Markers light along all of
    // column 2 and row 3. (1, 2), on neither line, stays dark.
    CNonogramsField* field = Load(1);
    Choose(1);
    Move(2, 3);
    EXPECT_TRUE(Shown(Cell(2, 3).cursor));
    EXPECT_EQ(Cell(2, 3).cursor->GetColor(), BLUE_COLOR);
    EXPECT_TRUE(Shown(Cell(2, 3).lineMarker));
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
    // Moving to (4, 4) hides the old cursor and row markers and lights column 4.
    Move(4, 4);
    EXPECT_FALSE(Cell(2, 3).cursor->IsVisible());
    EXPECT_FALSE(Cell(0, 3).lineMarker->IsVisible());
    EXPECT_TRUE(Shown(Cell(4, 0).lineMarker));
    // An off-board move clears the markers and the cursor.
    field->OnMouseMove(ZEL::Vector(-1000.0f, -1000.0f, 0.0f));
    EXPECT_FALSE(Cell(4, 0).lineMarker->IsVisible());
    EXPECT_FALSE(Cell(4, 4).cursor->IsVisible());
}

TEST_F(NonogramsFieldTest, TutorialTakesOnlyTheMarkedCellWithTheExpectedAction)
{
    CNonogramsField* field = Load(1);
    // In tutorial mode with a fill expected, only a left click on a cell with a visible tutorial
    // mark is taken. Unmarked (2, 3) and a right click on marked (2, 2) are both ignored.
    field->SetTutorialMode(true);
    field->SetTutorialExpectFill(true);
    Cell(2, 2).tutorialMark->SetVisible(true);
    Click(2, 3, LEFT);
    Click(2, 2, RIGHT);
    EXPECT_FALSE(Cell(2, 3).opened);
    EXPECT_FALSE(Cell(2, 2).opened);
    Click(2, 2, LEFT);
    EXPECT_TRUE(Cell(2, 2).opened);
    // The accepted click counts once on the field and once on the scene.
    EXPECT_EQ(field->GetTutorialActionCount(), 1);
    EXPECT_EQ(m_Scene.tutorialActions, 1);

    // Once a cross is expected, the left click on marked (1, 2) is ignored and the right click is
    // taken. Ignored clicks count no mistake.
    field->SetTutorialExpectFill(false);
    Cell(1, 2).tutorialMark->SetVisible(true);
    Click(1, 2, LEFT);
    EXPECT_FALSE(Cell(1, 2).opened);
    Click(1, 2, RIGHT);
    EXPECT_TRUE(Cell(1, 2).opened);
    EXPECT_EQ(m_Scene.tutorialActions, 2);
    EXPECT_EQ(field->GetMistakes(), 0);

    // Clearing the marks also ends tutorial mode and hides the cursor.
    field->ClearTutorialMarks();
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
        if (m_Scene.tutorialActions == 2)
        {
            field->ClearTutorialMarks();
        }
    };
    // The drag covers all five cells of row 0, but only (0, 0) and (1, 0) are marked. The second
    // accepted action clears the marks, so cells 2 to 4 stay closed and only two actions are
    // counted.
    Drag(0, 0, 4, 0, LEFT);
    EXPECT_TRUE(Cell(0, 0).opened);
    EXPECT_TRUE(Cell(1, 0).opened);
    for (int column = 2; column < 5; ++column)
    {
        EXPECT_FALSE(Cell(column, 0).opened) << column;
    }
    EXPECT_EQ(m_Scene.tutorialActions, 2);
}
