// The nonograms board on a fixture screen: mistakes and lives (the seventh life, a fatal mistake that
// completes the picture), the hint, the win and its stars.
#include "NonogramsFieldFixture.h"

#include "Random.h"
#include "helpers/ActionQueue.h"
#include "nonograms/NonogramRules.h"
#include "ui/TextWidget.h"

#include <algorithm>
#include <cmath>
#include <map>

using namespace nonograms_test;

// Lives ----------------------------------------------------------------------------------------------------

TEST_F(NonogramsFieldTest, FourthMistakeOfThreeLivesLosesTheLevel)
{
    // Level 1 has 3 lives, and the listed cells are all empty, so each left click is one mistake.
    CNonogramsField* field = Load(1);
    const std::vector<std::pair<int, int>> empty = {{1, 2}, {3, 2}, {0, 3}, {1, 3}};
    for (size_t k = 0; k < empty.size(); ++k)
    {
        Click(empty[k].first, empty[k].second, LEFT);
        EXPECT_EQ(field->GetMistakes(), static_cast<int>(k) + 1);
        // The loss is reported only on the fourth mistake. Widgets 400 to 402 turn red one per
        // mistake for the first three.
        EXPECT_EQ(m_Scene.deadlocks, k < 3 ? 0 : 1);
        if (k < 3)
        {
            EXPECT_EQ(Scene(400 + static_cast<int>(k))->GetColor(), RED_COLOR);
        }
    }
    // After the loss the board stops catching touch.
    EXPECT_FALSE(field->IsCatchTouch());
    Run(0.6f);
    // 0.6 s later widget 400 is back at scale 1.
    EXPECT_NEAR(Scene(400)->GetScale().x, 1.0f, 0.001f);
    // A lost board takes no more pointer input, even handed to it directly.
    Click(3, 3, LEFT);
    EXPECT_EQ(field->GetMistakes(), 4);
    EXPECT_EQ(m_Scene.deadlocks, 1);
}

TEST_F(NonogramsFieldTest, SeventhLifeShowsSixIconsAndMarksNoMissingOne)
{
    // A level with 7 lives makes widgets 400 to 405, six in all, visible.
    AddLevel(2, LevelText(MAIN_PICTURE, {RED, BLUE, GREEN}), 7);
    CNonogramsField* field = Load(2);
    for (int k = 0; k < 6; ++k)
    {
        EXPECT_TRUE(Scene(400 + k)->IsVisible()) << k;
    }
    // Eight left clicks on empty cells make 8 mistakes. All six widgets turn red, and the loss is
    // reported exactly once.
    const std::vector<std::pair<int, int>> empty = {{1, 2}, {3, 2}, {4, 2}, {0, 3},
                                                    {1, 3}, {3, 3}, {0, 4}, {1, 4}};
    for (size_t k = 0; k < empty.size(); ++k)
    {
        Click(empty[k].first, empty[k].second, LEFT);
    }
    EXPECT_EQ(field->GetMistakes(), 8);
    for (int k = 0; k < 6; ++k)
    {
        EXPECT_EQ(Scene(400 + k)->GetColor(), RED_COLOR) << k;
    }
    EXPECT_EQ(m_Scene.deadlocks, 1);
}

TEST_F(NonogramsFieldTest, FatalMistakeThatCompletesThePictureIsAWinOnly)
{
    // In a 5 x 5 picture, red sits at (0, 0) and blue at (4, 4), with 1 life.
    AddLevel(2, LevelText({"0....", ".....", ".....", ".....", "....1"}, {RED, BLUE}), 1);
    CNonogramsField* field = Load(2);
    // A right click on red (0, 0) is one mistake, which the single life absorbs.
    Click(0, 0, RIGHT);
    ASSERT_EQ(field->GetMistakes(), 1);
    EXPECT_EQ(m_Scene.deadlocks, 0);
    // Red is current: the blue cell is revealed as a second mistake and completes the picture.
    Click(4, 4, LEFT);
    // The second mistake would lose, but it also completes the picture. The level is finished with
    // 1 star and no loss reported.
    EXPECT_EQ(field->GetMistakes(), 2);
    EXPECT_TRUE(field->IsFinished());
    EXPECT_EQ(m_Scene.deadlocks, 0);
    EXPECT_EQ(m_Scene.stars, std::vector<int>{1});
    // Touch is still caught until the button comes up. Release then opens the win window and lets
    // go of touch.
    EXPECT_TRUE(field->IsCatchTouch());
    Release(LEFT);
    EXPECT_EQ(m_Scene.winWindows, 1);
    EXPECT_FALSE(field->IsCatchTouch());
}

// Hint -----------------------------------------------------------------------------------------------------

TEST_F(NonogramsFieldTest, HintButtonRevealsACellAndCostsNothing)
{
    // The seed fixes which cell the hint picks.
    ZEL::SeedRandom(11);
    CNonogramsField* field = Load(1);
    // Through the scene's own walk, as the player clicks it.
    const ZEL::Vector button = ZEL::test::CentreOf(Scene(101));
    m_Scene.root->OnMouseMove(button);
    m_Scene.root->OnMouseDown(button, LEFT);
    m_Scene.root->OnMouseUp(button, LEFT);
    // Clicking the button drops the meter from 10 to 0 and plays hint_use. Widget 101 hides, 204
    // shows, and 205's visible fraction is 0. Trophies 13 and 15 go to 1.
    EXPECT_EQ(field->GetHintProgress(), 0);
    EXPECT_TRUE(ZEL::test::TakePlaying("hint_use"));
    EXPECT_FALSE(Scene(101)->IsVisible());
    EXPECT_TRUE(Scene(204)->IsVisible());
    EXPECT_FLOAT_EQ(dynamic_cast<ui::CImageWidget*>(Scene(205))->GetVisibleFractionX(), 0.0f);
    EXPECT_EQ(Trophy("trophy_13"), 1);
    EXPECT_EQ(Trophy("trophy_15"), 1);

    // Cells with a solution of 0 or more are counted while closed. After 0.7 s, exactly one fewer
    // is closed.
    int closedBefore = 0;
    for (int c = 0; c < 5; ++c)
    {
        for (int r = 0; r < 5; ++r)
        {
            closedBefore += !Cell(c, r).opened && Cell(c, r).solution >= 0 ? 1 : 0;
        }
    }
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
    // The revealed cell counts no mistake, leaves the meter at 0 and gives no trophy 10.
    EXPECT_EQ(field->GetMistakes(), 0);
    EXPECT_EQ(field->GetHintProgress(), 0);
    EXPECT_EQ(Trophy("trophy_10"), 0);
}

TEST_F(NonogramsFieldTest, HintMeterChargesWithCorrectFills)
{
    CNonogramsField* field = Load(1);
    field->UseHint();
    ASSERT_EQ(field->GetHintProgress(), 11);
    // The cheat key spends nothing: the meter counts on from where it stood.
    Run(0.7f);
    // These are the red cells of level 1, with red current. Some may already be open after the
    // hint, so only the closed ones are clicked.
    const std::vector<std::pair<int, int>> reds = {{0, 0}, {1, 0}, {2, 0}, {3, 0},
                                                   {4, 0}, {2, 2}, {2, 3}, {2, 4}};
    std::vector<std::pair<int, int>> closed;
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
    // Each correct fill adds one to the meter and one to trophy 11. For example, 7 clicks take the
    // meter from 11 to 18.
    EXPECT_EQ(field->GetHintProgress(), 11 + static_cast<int>(closed.size()));
    EXPECT_EQ(Trophy("trophy_11"), static_cast<int>(closed.size()));
    EXPECT_EQ(field->GetMistakes(), 0);
}

TEST_F(NonogramsFieldTest, OpenAllCellsWinsWithThreeStarsAndNoProgress)
{
    CNonogramsField* field = Load(1);
    // Opening every cell finishes the level with no mistakes. The meter stays at 10 and no trophy
    // 10 is given.
    field->OpenAllCells();
    EXPECT_TRUE(field->IsFinished());
    EXPECT_EQ(field->GetMistakes(), 0);
    EXPECT_EQ(field->GetHintProgress(), 10);
    EXPECT_EQ(Trophy("trophy_10"), 0);
    EXPECT_EQ(m_Scene.stars, std::vector<int>{3});
    // The 3 stars are stored in the relaxed-mode stars at index 1, for level 1.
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
    // The meter stays at 10 because the finished board refused the hint.
    EXPECT_EQ(field->GetHintProgress(), 10);
}

// Win ------------------------------------------------------------------------------------------------------

TEST_F(NonogramsFieldTest, WinRevealsThePictureAndPulsesTheColumns)
{
    CNonogramsField* field = Load(1);
    // The scene's own level numbers give the profile's index.
    m_Scene.level = 4;
    // (1, 2) is crossed and hovered before the win. The win hides its cursor.
    Click(1, 2, RIGHT);
    Move(1, 2);
    field->OpenAllCells();
    EXPECT_FALSE(Cell(1, 2).cursor->IsVisible());
    EXPECT_EQ(Player().m_Stars[GAME_MODE_RELAXED][4], 3);
    Run(0.4f);
    // After 0.4 s, crossed (1, 2) shows a grey fill and its cross has faded to alpha 0, as has (0,
    // 1)'s.
    EXPECT_TRUE(Shown(Cell(1, 2).fill));
    EXPECT_EQ(Opaque(Cell(1, 2).fill->GetColor()), GREY_COLOR);
    EXPECT_EQ(Cell(1, 2).cross->GetColor().a, 0);
    EXPECT_EQ(Cell(0, 1).cross->GetColor().a, 0);
    // Widget 0 has faded out, widgets 1234 and 1235 are shown, and the holder has moved to the
    // origin.
    EXPECT_EQ(Scene(0)->GetColor().a, 0);
    EXPECT_TRUE(Shown(Scene(1234)));
    EXPECT_TRUE(Shown(Scene(1235)));
    EXPECT_TRUE(Near(Holder()->GetPosition(), ZEL::Vector()));
    // Column 0 rises while the last columns still wait, then all settle back to their scale.
    Run(0.4f);
    // At 0.8 s column 0 is above 1.1 while column 4 still rests at 1.05. Two seconds later every
    // column is back at 1.05.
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
                                 return dynamic_cast<ZEL::fulcrum::helpers::CActionQueue*>(child) != nullptr;
                             }));
    // Releasing the button opens the win window once.
    Release(LEFT);
    EXPECT_EQ(m_Scene.winWindows, 1);
}

TEST_F(NonogramsFieldTest, WinEndsAtRestWhenTheResultWindowOpensOnTheNextClick)
{
    struct SCase
    {
        // The top row, the last to be found: clicked cell by cell, or dragged as one run.
        bool dragged;
        // From the last cell to the click that opens the result window.
        float wait;
    };
    const std::vector<SCase> cases = {
        {false, 0.0f}, {false, 0.15f}, {false, 0.6f}, {true, 0.0f}, {true, 0.6f}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.dragged ? "top row dragged" : "top row clicked") + ", result after " +
                     std::to_string(c.wait) + " s");
        // The level's cells are blue at (0, 2), slot 2 at (4, 3), and red down column 2 and along
        // the top row. The last of the top row finishes the picture.
        CNonogramsField* field = Load(1);
        Choose(1);
        Click(0, 2, LEFT);
        Choose(2);
        Click(4, 3, LEFT);
        Choose(0);
        for (int row = 2; row <= 4; ++row)
        {
            Click(2, row, LEFT);
        }
        if (c.dragged)
        {
            Drag(4, 0, 0, 0, LEFT);
        }
        else
        {
            for (int column = 0; column < 5; ++column)
            {
                Click(column, 0, LEFT);
            }
        }
        ASSERT_TRUE(field->IsFinished());
        Run(c.wait);
        // A left click on (2, 1) after the win opens the result window.
        Click(2, 1, LEFT);
        ASSERT_EQ(m_Scene.winWindows, 1);

        // The window holds the board's updates back: what it shows is what stays.
        for (int column = 0; column < 5; ++column)
        {
            for (int row = 0; row < 5; ++row)
            {
                SCOPED_TRACE(std::to_string(column) + ", " + std::to_string(row));
                const SNonogramCell& cell = Cell(column, row);
                EXPECT_TRUE(Shown(cell.fill));
                EXPECT_NEAR(cell.fill->GetScale().x, 1.05f, 0.001f);
                EXPECT_NEAR(cell.fill->GetScale().y, 1.05f, 0.001f);
                EXPECT_EQ(cell.cross->GetColor().a, 0);
                EXPECT_EQ(cell.wrongMark->GetColor().a, 0);
            }
        }
        // Revealed cells keep their colours: red at (0, 0) and the grey background at (1, 1).
        EXPECT_EQ(Opaque(Cell(0, 0).fill->GetColor()), RED_COLOR);
        EXPECT_EQ(Opaque(Cell(1, 1).fill->GetColor()), GREY_COLOR);
        EXPECT_EQ(Scene(0)->GetColor().a, 0);
        EXPECT_EQ(Scene(1)->GetColor().a, 0);
        EXPECT_TRUE(Shown(Scene(1234)));
        EXPECT_TRUE(Near(Holder()->GetPosition(), ZEL::Vector()));
        // Nothing is left to move them once the window closes.
        Run(2.0f, 0.1f);
        EXPECT_NEAR(Cell(2, 4).fill->GetScale().x, 1.05f, 0.001f);
        EXPECT_NEAR(Cell(0, 0).fill->GetScale().x, 1.05f, 0.001f);

        m_Scene.root->Destroy();
        m_Scene.root = nullptr;
        ui::GetWidgetRegistry()->DeletePending();
        // The scene keeps its window count across loads, so it is reset for the next case.
        m_Scene.winWindows = 0;
    }
}

TEST_F(NonogramsFieldTest, StarsFromMistakesAndLives)
{
    struct SCase
    {
        int lives;
        int mistakes;
        int stars;
    };
    // With 4 lives, 0, 1 and 2 mistakes give 3, 2 and 1 stars. With 0 lives and no mistake, the
    // level gives 1 star.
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
        // The scene collects stars across loads, so they are cleared for each case.
        m_Scene.stars.clear();
        CNonogramsField* field = Load(level);
        const std::vector<std::pair<int, int>> empty = {{1, 2}, {3, 2}};
        for (int k = 0; k < c.mistakes; ++k)
        {
            // The first c.mistakes cells of the empty pair (1, 2) and (3, 2) are clicked, one
            // mistake each.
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
