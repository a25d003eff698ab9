// The nonograms edition played in a real offscreen window through the application's frame loop and pointer
// callbacks: from the title through the choosers, the solution's cells clicked at their screen positions,
// the lesson of the first three levels, a lost level restarted from its dialog, and the way out after the
// last level.
#include "AppEnvironment.h"
#include "Application.h"
#include "Config.h"
#include "FakeWindow.h"
#include "GameCallbacks.h"
#include "GamePlay.h"
#include "InputState.h"
#include "PlayersManager.h"
#include "Render.h"
#include "SceneFixture.h"
#include "Screenshot.h"
#include "StringUtils.h"
#include "TestApp.h"
#include "managers/ScenesManager.h"
#include "nonograms/NonogramLevel.h"
#include "nonograms/NonogramRules.h"
#include "nonograms/NonogramsField.h"
#include "nonograms/NonogramsNumbers.h"
#include "nonograms/NonogramsTutorial.h"
#include "nonograms/NonogramsWindows.h"
#include "nonograms/SceneNonograms.h"
#include "shell/ChooserWindow.h"
#include "shell/Comics.h"
#include "shell/ConfirmWindow.h"
#include "shell/CreditsWindow.h"
#include "shell/NonogramsPlayer.h"
#include "shell/SceneTitle.h"
#include "shell/SelectLevelWindow.h"
#include "shell/SelectPackWindow.h"
#include "shell/TrophyWindow.h"
#include "ui/BaseWidget.h"
#include "ui/ImageWidget.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"
#include "ui/WindowWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cwctype>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace ZEL;
using namespace ZEL::fulcrum;

namespace
{

using ZEL::test::CentreOf;

constexpr int KEY_ESCAPE = 27;
constexpr int LEFT = 0;
constexpr int RIGHT = 2;
constexpr int TAG_PALETTE_BUTTON = 110;
constexpr int TAG_PAUSE_BUTTON = 100;
constexpr int TAG_TUTORIAL_PANEL = 206;
constexpr int BUTTON_NEXT = 100;

constexpr int BUTTON_RESUME = 101;

// The design-screen box of what a widget draws.
struct SBox
{
    float left = 1e9f;
    float top = 1e9f;
    float right = -1e9f;
    float bottom = -1e9f;

    void Add(ui::CBaseWidget* widget)
    {
        widget->UpdateBounds();
        for (const Vector& corner : widget->GetWorldQuad())
        {
            left = std::min(left, corner.x);
            right = std::max(right, corner.x);
            top = std::min(top, corner.y);
            bottom = std::max(bottom, corner.y);
        }
    }
    Vector Centre() const { return Vector((left + right) / 2.0f, (top + bottom) / 2.0f, 0.0f); }
    bool Contains(const Vector& point) const
    {
        return point.x >= left && point.x <= right && point.y >= top && point.y <= bottom;
    }
};

// The box of a text's visible digits.
SBox InkOf(ui::CTextWidget* text)
{
    SBox box;
    const std::vector<ui::CBaseWidget*>& glyphs = text->GetGlyphContainer()->GetChildren();
    for (int i = 0; i < text->GetUsedSprites() && i < static_cast<int>(glyphs.size()); ++i)
    {
        box.Add(glyphs[static_cast<size_t>(i)]);
    }
    return box;
}

// What a widget and everything shown inside it cover.
void AddTree(SBox& box, ui::CBaseWidget* widget)
{
    if (widget == nullptr || !widget->IsVisible())
    {
        return;
    }
    box.Add(widget);
    for (ui::CBaseWidget* child : widget->GetChildren())
    {
        AddTree(box, child);
    }
}

bool Overlap(const SBox& a, const SBox& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// A file of the test's own in place of a shipped one: every folder on its way becomes a folder of the test's
// own whose entries lead to the shipped ones, and the file's own link goes, so that writing it leaves the
// shipped tree as it is.
void OwnFile(const std::filesystem::path& resources, const std::filesystem::path& relative)
{
    std::filesystem::path path = resources;
    for (const std::filesystem::path& part : relative.parent_path())
    {
        path /= part;
        if (!std::filesystem::is_symlink(path))
        {
            continue;
        }
        const std::filesystem::path shipped = std::filesystem::read_symlink(path);
        std::filesystem::remove(path);
        std::filesystem::create_directory(path);
        for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator(shipped))
        {
            std::filesystem::create_symlink(entry.path(), path / entry.path().filename());
        }
    }
    std::filesystem::remove(resources / relative);
}

class NonogramsPlay : public test::CGamePlayTest
{
protected:
    void SetUp() override
    {
        test::LinkShippedEdition(m_App, "nonograms");
        OpenGame(m_App.ResourceDir());
        ASSERT_EQ(App().GetConfig().ReadString("game_type", ""), "nonograms");
    }

    managers::CScenesManager& Manager() { return *managers::GetScenesManager(); }
    CSceneNonograms* Scene() { return dynamic_cast<CSceneNonograms*>(Manager().GetCurrentScene()); }
    CNonogramsField& Board() { return *Scene()->GetField(); }
    CNonogramsPlayer& Player()
    {
        return *dynamic_cast<CNonogramsPlayer*>(App().GetPlayersManager().GetCurrentPlayer());
    }

    Vector CellPoint(int column, int row)
    {
        SNonogramCell* cell = Board().GetCell(column, row);
        return cell != nullptr ? CentreOf(cell->fill) : Vector();
    }
    void ClickCell(int column, int row, int button = LEFT) { ClickAt(CellPoint(column, row), button); }

    // Pressed on the first cell, moved over every cell of the run, released on the last.
    void DragCells(int fromColumn, int fromRow, int toColumn, int toRow, bool release = true)
    {
        MoveTo(CellPoint(fromColumn, fromRow));
        App().OnMouseDown(LEFT);
        const int steps = std::max(std::abs(toColumn - fromColumn), std::abs(toRow - fromRow));
        for (int i = 1; i <= steps; ++i)
        {
            MoveTo(CellPoint(fromColumn + (toColumn - fromColumn) * i / steps,
                             fromRow + (toRow - fromRow) * i / steps));
        }
        if (release)
        {
            App().OnMouseUp(LEFT);
        }
    }

    // A point of the scene away from the board and the HUD, where a click is nobody's.
    static Vector QuietPoint() { return Vector(DESIGN_W / 2.0f - 20.0f, DESIGN_H / 2.0f - 20.0f, 0.0f); }

    // The palette button of the level colour that paints the solution colour; false when none does.
    bool SelectColourOf(int solution)
    {
        const std::vector<int>& colours = Board().GetLevelColors();
        const auto it = std::find(colours.begin(), colours.end(), solution);
        if (it == colours.end() || it - colours.begin() > 2)
        {
            return false;
        }
        const int index = static_cast<int>(it - colours.begin());
        if (index != Board().GetCurrentColor())
        {
            ClickButton(Scene(), TAG_PALETTE_BUTTON + index);
            // The slots swap places; the next click waits until they rest.
            Frames(40);
        }
        return Board().GetCurrentColor() == index;
    }

    // A wrong fill: the first closed cell of the picture that stays empty; false when there is none.
    bool FillAnEmptyCell()
    {
        for (int column = 0; column < Board().GetWidth(); ++column)
        {
            for (int row = 0; row < Board().GetHeight(); ++row)
            {
                if (!Board().GetCell(column, row)->opened && Board().GetCell(column, row)->solution < 0)
                {
                    ClickCell(column, row);
                    return true;
                }
            }
        }
        return false;
    }

    // Fills every closed coloured cell with its own colour, one click each, colour by colour; when asked, the
    // last of them is left closed and its place given back.
    std::pair<int, int> FillSolution(bool leaveLast = false)
    {
        struct SStep
        {
            int solution;
            int column;
            int row;
        };
        std::vector<SStep> steps;
        for (int solution : std::vector<int>(Board().GetLevelColors()))
        {
            for (int column = 0; column < Board().GetWidth(); ++column)
            {
                for (int row = 0; row < Board().GetHeight(); ++row)
                {
                    const SNonogramCell* cell = Board().GetCell(column, row);
                    if (!cell->opened && cell->solution == solution)
                    {
                        steps.push_back({solution, column, row});
                    }
                }
            }
        }
        std::pair<int, int> left(-1, -1);
        if (leaveLast && !steps.empty())
        {
            left = {steps.back().column, steps.back().row};
            steps.pop_back();
        }
        for (size_t i = 0; i < steps.size(); ++i)
        {
            if (i == 0 || steps[i].solution != steps[i - 1].solution)
            {
                EXPECT_TRUE(SelectColourOf(steps[i].solution));
            }
            ClickCell(steps[i].column, steps[i].row);
            Frame();
        }
        return left;
    }

    // The finished picture's animation, then the click that opens the result window.
    void OpenResult(const std::string& shot)
    {
        ASSERT_TRUE(Board().IsFinished());
        Frames(60);
        if (!shot.empty())
        {
            Screenshot(shot + "_won.png");
        }
        ClickAt(CentreOf(Scene()->GetBoardHolder()));
        ASSERT_TRUE(FramesUntil([]() { return g_NonogramsWinWindow != nullptr && g_NonogramsWinWindow->IsOpen(); }, 60));
        Frames(20);
        if (!shot.empty())
        {
            Screenshot(shot + "_result.png");
        }
    }

    static CComics* ComicsOf(ui::CBaseWidget* scene) { return test::ComicsOf(scene); }

    // A scene at the level made current the way the title does, its cover faded.
    void StartLevel(int pack, int level)
    {
        const SLevelStart* entry = FindLevelStart("nonograms");
        ASSERT_NE(entry, nullptr);
        entry->startLevel(pack, level, true);
        ASSERT_NE(Scene(), nullptr);
        Frames(15);
    }

    // The tutorial question of levels 1 to 3 of pack 1, answered.
    void AnswerTutorial(bool yes)
    {
        ASSERT_TRUE(FramesUntil([]() { return g_ConfirmWindow != nullptr && g_ConfirmWindow->IsOpen(); }, 60));
        Frames(15);
        ClickButton(g_ConfirmWindow, yes ? CConfirmWindow::BUTTON_YES : CConfirmWindow::BUTTON_NO);
        ASSERT_TRUE(FramesUntil([]() { return !g_ConfirmWindow->IsOpen(); }, 60));
    }

    // A first nonograms profile of its own, current.
    void PlayerFromScratch()
    {
        CPlayersManager& players = App().GetPlayersManager();
        players.SetSaveDirectory("Studio", "Game", "");
        players.InitNonogramsPlayers();
        ASSERT_TRUE(players.CreatePlayer(L"Ann") && players.SetCurrentIndex(0));
    }

};

TEST_F(NonogramsPlay, FromTheTitle_APlayerSolvesTwoPuzzlesByPointerAndKeepsTheStars)
{
    OpenTitle();
    Frames(10);
    Screenshot("nonograms_title.png");

    ClickButton(g_SceneTitle, CSceneTitle::BUTTON_PLAY);
    ASSERT_TRUE(FramesUntil([]() { return g_SelectPackWindow != nullptr && g_SelectPackWindow->IsOpen(); }, 60));
    Frames(15);
    ClickButton(g_SelectPackWindow, CChooserWindow::FIRST_AREA);
    ASSERT_TRUE(FramesUntil([]() { return g_SelectLevelWindow->IsOpen(); }, 60));
    Frames(15);
    ClickButton(g_SelectLevelWindow, CChooserWindow::FIRST_AREA);
    ASSERT_TRUE(FramesUntil([&]() { return Scene() != nullptr || ComicsOf(g_SceneTitle) != nullptr; }, 100));
    if (CComics* comics = ComicsOf(g_SceneTitle))
    {
        Frames(40);
        ClickButton(comics, CComics::TAG_CLOSE);
        ASSERT_TRUE(FramesUntil([&]() { return Scene() != nullptr; }, 100));
    }
    ASSERT_EQ(Scene()->GetPack(), 1);
    ASSERT_EQ(Scene()->GetLevel(), 1);
    AnswerTutorial(false);
    Frames(10);
    Screenshot("nonograms_1_1_fresh.png");

    // Level 1-1 without a mistake: three stars.
    FillSolution();
    EXPECT_EQ(Board().GetMistakes(), 0);
    OpenResult("nonograms_1_1");
    EXPECT_EQ(Player().m_Stars[GAME_MODE_RELAXED][1], 3);
    CSceneNonograms* first = Scene();

    // Next: level 1-2 with one wrong fill of an empty cell, two stars of three lives.
    {
        test::CConsoleCapture console;
        ClickButton(g_NonogramsWinWindow, BUTTON_NEXT);
        ASSERT_TRUE(FramesUntil([&]() { return Scene() != nullptr && Scene() != first; }, 100));
        EXPECT_TRUE(console.Contains("Pack: 1, Level: 2"));
    }
    ASSERT_EQ(Scene()->GetLevel(), 2);
    AnswerTutorial(false);
    const int lives = Board().GetLives();
    ASSERT_GE(lives, 3);
    ASSERT_TRUE(FillAnEmptyCell());
    Frames(20);
    EXPECT_EQ(Board().GetMistakes(), 1);
    FillSolution();
    OpenResult("nonograms_1_2");
    EXPECT_EQ(Scene()->GetStars(), 2);
    EXPECT_EQ(Player().m_Stars[GAME_MODE_RELAXED][2], 2);

    // The profile as the next start reads it.
    App().Quit();
    CPlayersManager reloaded;
    reloaded.InitNonogramsPlayers();
    reloaded.SetSaveDirectory(App().GetConfig().ReadString("company_name", ""),
                              App().GetConfig().ReadString("product_name", ""),
                              App().GetConfig().ReadString("publisher_name", ""));
    reloaded.LoadPlayers();
    auto* again = dynamic_cast<CNonogramsPlayer*>(reloaded.GetCurrentPlayer());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->m_Stars[GAME_MODE_RELAXED][1], 3);
    EXPECT_EQ(again->m_Stars[GAME_MODE_RELAXED][2], 2);
}

TEST_F(NonogramsPlay, Tutorial_LevelsOneToThreeTaughtToTheirEnd)
{
    App().LoadEngine();
    Frames(2);
    PlayerFromScratch();
    for (int level = 1; level <= 3; ++level)
    {
        StartLevel(1, level);
        AnswerTutorial(true);
        CSceneNonograms* scene = Scene();
        ASSERT_TRUE(FramesUntil([&]() { return scene->GetTutorial().IsActive(); }, 60));
        const int first = FirstNonogramTutorialStep(level);
        EXPECT_EQ(scene->GetTutorial().GetStep(), first);
        bool shot = false;
        for (int guard = 0; guard < 40 && scene->GetTutorial().IsActive(); ++guard)
        {
            const int step = scene->GetTutorial().GetStep();
            const SNonogramTutorialStep& info = NonogramTutorialStep(step);
            if (scene->GetTutorial().IsStepDone(step))
            {
                break;
            }
            Frames(5);
            if (info.click)
            {
                // The board takes nothing on a click step; the click advances the lesson.
                EXPECT_FALSE(Board().IsCatchTouch()) << step;
                ClickAt(QuietPoint());
            }
            else if (step == 4)
            {
                if (!shot)
                {
                    Screenshot("nonograms_tutorial_step.png");
                    shot = true;
                }
                // Only a left fill on a mark counts: a right click on one, and a fill beside them, do nothing.
                ClickCell(0, 4, RIGHT);
                ClickCell(0, 0);
                Frames(5);
                EXPECT_FALSE(Board().GetCell(0, 4)->opened);
                EXPECT_EQ(Board().GetMistakes(), 0);
                EXPECT_EQ(Board().GetTutorialActionCount(), 0);
                // A drag across the five marks counts each of them; held, the run shows its counters.
                DragCells(0, 4, 4, 4, false);
                EXPECT_TRUE(Board().GetCell(4, 4)->counter->IsVisible());
                Screenshot("nonograms_dragged_run.png");
                App().OnMouseUp(LEFT);
            }
            else if (step == 9)
            {
                // Only a right click on (1, 1).
                ClickCell(1, 1, LEFT);
                Frames(5);
                EXPECT_FALSE(Board().GetCell(1, 1)->opened);
                ClickCell(1, 1, RIGHT);
            }
            else
            {
                // The step's text asks for the colour of its cells.
                if (info.expectFill)
                {
                    const SNonogramCell* target = Board().GetCell(info.targets[0].first, info.targets[0].second);
                    ASSERT_TRUE(SelectColourOf(target->solution)) << step;
                }
                for (const auto& [column, row] : info.targets)
                {
                    ClickCell(column, row, info.expectFill ? LEFT : RIGHT);
                    Frame();
                }
            }
            Frames(5);
            ASSERT_TRUE(scene->GetTutorial().IsStepDone(step)) << "step " << step;
            if (info.lastOfLevel)
            {
                break;
            }
        }
        EXPECT_EQ(Board().GetMistakes(), 0);
        Frames(20);
        // The panel has gone and the board plays on.
        EXPECT_TRUE(Board().IsCatchTouch());
        EXPECT_EQ(scene->GetChildByTag(TAG_TUTORIAL_PANEL, true)->GetColor().a, 0);
        FillSolution();
        OpenResult(level == 3 ? "nonograms_tutorial_3" : "");
        EXPECT_EQ(Player().m_Stars[GAME_MODE_RELAXED][level], 3);
        g_NonogramsWinWindow->Hide();
        Frames(20);
    }
}

TEST_F(NonogramsPlay, LostLevel_RestartsFromItsDialogWithFullLivesAndMeter)
{
    App().LoadEngine();
    Frames(2);
    PlayerFromScratch();
    StartLevel(1, 4);
    ASSERT_FALSE(g_ConfirmWindow != nullptr && g_ConfirmWindow->IsOpen()) << "no tutorial past level 3";
    CSceneNonograms* lost = Scene();
    const int lives = Board().GetLives();
    int mistakes = 0;
    for (int column = 0; column < Board().GetWidth() && mistakes <= lives; ++column)
    {
        for (int row = 0; row < Board().GetHeight() && mistakes <= lives; ++row)
        {
            if (!Board().GetCell(column, row)->opened && Board().GetCell(column, row)->solution < 0)
            {
                ClickCell(column, row);
                Frames(2);
                ++mistakes;
            }
        }
    }
    ASSERT_EQ(Board().GetMistakes(), lives + 1);
    ASSERT_TRUE(FramesUntil([]() { return g_ConfirmWindow != nullptr && g_ConfirmWindow->IsOpen(); }, 30));
    EXPECT_FALSE(Board().IsCatchTouch());
    // The game over tells of the lives, not of the mahjong board's moves.
    auto* message =
        dynamic_cast<ui::CTextWidget*>(g_ConfirmWindow->GetChildByTag(CConfirmWindow::TEXT_MESSAGE, true));
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->GetShownText(), L"Your lives are all gone. Let's try this picture again!");
    Frames(15);
    Screenshot("nonograms_lost.png");
    ClickButton(g_ConfirmWindow, CConfirmWindow::BUTTON_OK);
    ASSERT_TRUE(FramesUntil([&]() { return Scene() != nullptr && Scene() != lost; }, 100));
    EXPECT_EQ(Scene()->GetPack(), 1);
    EXPECT_EQ(Scene()->GetLevel(), 4);
    EXPECT_EQ(Board().GetMistakes(), 0);
    EXPECT_EQ(Board().GetLives(), lives);
    EXPECT_EQ(Board().GetHintProgress(), Board().GetHintThreshold());
    EXPECT_TRUE(Board().IsCatchTouch());
}

TEST_F(NonogramsPlay, TutorialQuestion_OnlyOnTheFirstThreeLevelsOfPackOne)
{
    App().LoadEngine();
    Frames(2);
    PlayerFromScratch();
    const struct
    {
        int pack;
        int level;
        bool asks;
    } cases[] = {{1, 1, true}, {1, 3, true}, {1, 4, false}, {2, 1, false}};
    for (const auto& c : cases)
    {
        StartLevel(c.pack, c.level);
        const bool asked = g_ConfirmWindow != nullptr && g_ConfirmWindow->IsOpen();
        EXPECT_EQ(asked, c.asks) << c.pack << "-" << c.level;
        if (asked)
        {
            AnswerTutorial(false);
            EXPECT_FALSE(Scene()->GetTutorial().IsActive());
        }
    }
}

TEST_F(NonogramsPlay, Pause_FocusLossWhilePausedKeepsTheOneWindowAndRestartRebuilds)
{
    App().LoadEngine();
    Frames(2);
    PlayerFromScratch();
    StartLevel(2, 1);
    CSceneNonograms* before = Scene();
    // Spend a life and part of the meter, so that the restart has something to give back.
    for (int column = 0; column < Board().GetWidth(); ++column)
    {
        if (!Board().GetCell(column, 0)->opened && Board().GetCell(column, 0)->solution < 0)
        {
            ClickCell(column, 0);
            break;
        }
    }
    Frames(10);
    ASSERT_EQ(Board().GetMistakes(), 1);

    PressKey(KEY_ESCAPE);
    ASSERT_TRUE(FramesUntil([]() { return g_NonogramsPauseWindow != nullptr && g_NonogramsPauseWindow->IsOpen(); }, 60));
    ui::CBaseWidget* layer = g_NonogramsPauseWindow->GetParent();
    const size_t children = layer->GetChildren().size();
    App().OnFocusChange(FCT_LOST);
    Frames(15);
    EXPECT_TRUE(g_NonogramsPauseWindow->IsOpen());
    EXPECT_EQ(g_NonogramsPauseWindow->GetParent(), layer);
    EXPECT_EQ(layer->GetChildren().size(), children);
    Screenshot("nonograms_pause.png");

    ClickButton(g_NonogramsPauseWindow, 102);
    ASSERT_TRUE(FramesUntil([]() { return g_ConfirmWindow != nullptr && g_ConfirmWindow->IsOpen(); }, 60));
    Frames(15);
    ClickButton(g_ConfirmWindow, CConfirmWindow::BUTTON_YES);
    ASSERT_TRUE(FramesUntil([&]() { return Scene() != nullptr && Scene() != before; }, 100));
    EXPECT_EQ(Scene()->GetPack(), 2);
    EXPECT_EQ(Scene()->GetLevel(), 1);
    EXPECT_EQ(Board().GetMistakes(), 0);
    EXPECT_EQ(Board().GetHintProgress(), Board().GetHintThreshold());
}

TEST_F(NonogramsPlay, AfterTheLastLevel_TheFinalComicsThenTheCreditsThenTheTitle)
{
    App().LoadEngine();
    Frames(2);
    PlayerFromScratch();
    StartLevel(6, 20);
    Board().OpenAllCells();
    Frames(10);
    OpenResult("");
    CSceneNonograms* last = Scene();
    ClickButton(g_NonogramsWinWindow, BUTTON_NEXT);
    ASSERT_TRUE(FramesUntil([&]() { return ComicsOf(last) != nullptr; }, 100));
    EXPECT_EQ(Scene(), last);
    Frames(40);
    ClickButton(ComicsOf(last), CComics::TAG_CLOSE);
    ASSERT_TRUE(FramesUntil([]() { return g_CreditsWindow != nullptr && g_CreditsWindow->IsOpen(); }, 100));
    Frames(20);
    ClickButton(g_CreditsWindow, CCreditsWindow::BUTTON_CLOSE);
    ASSERT_TRUE(FramesUntil([&]() { return g_SceneTitle != nullptr && Manager().GetCurrentScene() == g_SceneTitle; },
                            200));
}

// ---- Mended faults, met the way a player meets them

TEST_F(NonogramsPlay, Clues_PointedAtStandOutAndClickedChooseTheirColour)
{
    App().LoadEngine();
    Frames(2);
    PlayerFromScratch();
    StartLevel(1, 17);
    const CNonogramsNumbers* numbers = Board().GetNumbers();
    ASSERT_NE(numbers, nullptr);
    const std::vector<int> colours = Board().GetLevelColors();
    ASSERT_EQ(colours.size(), 2u);
    // A column clue and a row clue of each colour, so that every click changes the colour.
    std::vector<const SNonogramClue*> clues;
    for (const auto* lines : {&numbers->GetColumnClues(), &numbers->GetRowClues()})
    {
        for (int colour : colours)
        {
            const SNonogramClue* found = nullptr;
            for (const std::vector<SNonogramClue>& line : *lines)
            {
                for (const SNonogramClue& clue : line)
                {
                    if (found == nullptr && clue.label->GetTag() == colour)
                    {
                        found = &clue;
                    }
                }
            }
            ASSERT_NE(found, nullptr) << colour;
            clues.push_back(found);
        }
    }
    for (size_t i = 0; i < clues.size(); ++i)
    {
        SCOPED_TRACE(i);
        ui::CTextWidget* label = clues[i]->label;
        const Vector point = InkOf(label).Centre();
        MoveTo(point);
        EXPECT_EQ(label->GetOwnColor().a, 200);
        ClickAt(point);
        const int wanted =
            static_cast<int>(std::find(colours.begin(), colours.end(), label->GetTag()) - colours.begin());
        EXPECT_EQ(Board().GetCurrentColor(), wanted);
        // The slots swap places.
        Frames(40);
        MoveTo(QuietPoint());
        EXPECT_EQ(label->GetOwnColor().a, 255);
    }
    EXPECT_EQ(Board().GetMistakes(), 0);
}

TEST_F(NonogramsPlay, Pause_TheClickAfterResumeDecidesOnlyWhatLiesUnderIt)
{
    App().LoadEngine();
    Frames(2);
    PlayerFromScratch();
    StartLevel(2, 1);
    // The empty cell farthest from the middle of the screen, where the pause window's buttons stand.
    SNonogramCell* hovered = nullptr;
    float farthest = -1.0f;
    for (int column = 0; column < Board().GetWidth(); ++column)
    {
        for (int row = 0; row < Board().GetHeight(); ++row)
        {
            SNonogramCell* cell = Board().GetCell(column, row);
            const Vector point = CellPoint(column, row);
            const float distance = point.x * point.x + point.y * point.y;
            if (!cell->opened && cell->solution < 0 && distance > farthest)
            {
                hovered = cell;
                farthest = distance;
            }
        }
    }
    ASSERT_NE(hovered, nullptr);
    MoveTo(CellPoint(hovered->column, hovered->row));
    Frame();
    PressKey(KEY_ESCAPE);
    ASSERT_TRUE(FramesUntil(
        []() { return g_NonogramsPauseWindow != nullptr && g_NonogramsPauseWindow->IsOpen(); }, 60));
    Frames(15);
    const Vector resume = CentreOf(g_NonogramsPauseWindow->GetChildByTag(BUTTON_RESUME, true));
    SBox hoveredBox;
    hoveredBox.Add(hovered->fill);
    ASSERT_FALSE(hoveredBox.Contains(resume));
    // What a click there would rightly decide.
    SNonogramCell* under = nullptr;
    for (int column = 0; column < Board().GetWidth(); ++column)
    {
        for (int row = 0; row < Board().GetHeight(); ++row)
        {
            SBox box;
            box.Add(Board().GetCell(column, row)->fill);
            if (box.Contains(resume))
            {
                under = Board().GetCell(column, row);
            }
        }
    }
    const int mistakes = under != nullptr && !under->opened && under->solution < 0 ? 1 : 0;

    ClickAt(resume);
    ASSERT_TRUE(FramesUntil([]() { return !g_NonogramsPauseWindow->IsOpen(); }, 60));
    Frames(10);
    // Again, without moving.
    App().OnMouseDown(LEFT);
    App().OnMouseUp(LEFT);
    Frames(10);
    EXPECT_FALSE(hovered->opened);
    EXPECT_FALSE(hovered->wrongMark->IsVisible());
    EXPECT_EQ(Board().GetMistakes(), mistakes);
    // The cell itself still takes its click.
    ClickCell(hovered->column, hovered->row);
    Frames(5);
    EXPECT_TRUE(hovered->opened);
    EXPECT_EQ(Board().GetMistakes(), mistakes + 1);
}

TEST_F(NonogramsPlay, WrongMark_GivesWayToTheCrossOfALineThatCompletesAtOnce)
{
    App().LoadEngine();
    Frames(2);
    PlayerFromScratch();
    // One colour: every fill is of the current colour.
    StartLevel(2, 1);
    ASSERT_EQ(Board().GetLevelColors().size(), 1u);
    // A row whose coloured cells are one run with an empty cell before it: a drag from that cell over the
    // run marks the cell wrong and completes the row in one go.
    int chosen = -1;
    int first = 0;
    int last = 0;
    for (int row = 0; row < Board().GetHeight() && chosen < 0; ++row)
    {
        std::vector<int> coloured;
        for (int column = 0; column < Board().GetWidth(); ++column)
        {
            if (Board().GetCell(column, row)->solution >= 0)
            {
                coloured.push_back(column);
            }
        }
        if (!coloured.empty() && coloured.front() > 0 &&
            coloured.back() - coloured.front() + 1 == static_cast<int>(coloured.size()))
        {
            chosen = row;
            first = coloured.front();
            last = coloured.back();
        }
    }
    ASSERT_GE(chosen, 0);
    SNonogramCell* wrong = Board().GetCell(first - 1, chosen);
    ASSERT_FALSE(wrong->opened);
    DragCells(first - 1, chosen, last, chosen);
    ASSERT_EQ(Board().GetMistakes(), 1);
    ASSERT_TRUE(wrong->cross->IsVisible());
    // Frame by frame, long after the mark would have come in.
    for (int frame = 0; frame < 40; ++frame)
    {
        EXPECT_FALSE(wrong->wrongMark->IsVisible() && wrong->wrongMark->GetColor().a > 0) << frame;
        EXPECT_TRUE(wrong->cross->IsVisible()) << frame;
        Frame();
    }
}

// The board of every shipped size, and of every puzzle with a two-digit column clue: the numbers of
// neighbouring columns keep a gap between them that no two digits of one number have, and the strips end
// where the grid does.
TEST_F(NonogramsPlay, Board_ColumnCluesStandApartAndTheStripsEndWithTheGrid)
{
    constexpr float GAP = 7.0f;
    constexpr float EDGE = 1.0f;
    App().LoadEngine();
    Frames(2);
    PlayerFromScratch();
    std::set<std::pair<int, int>> sizes;
    int wide = 0;
    for (int pack = 1; pack <= 6; ++pack)
    {
        for (int level = 1; level <= 20; ++level)
        {
            SNonogramLevel data;
            ASSERT_TRUE(ReadNonogramLevel(pack, level, &data, NONOGRAM_UNKNOWN_PALETTE));
            const bool newSize = sizes.insert({data.width, data.height}).second;
            bool twoDigits = false;
            for (const std::vector<int>& column : data.solution)
            {
                for (const SNonogramClueRun& run : NonogramLineRuns(column))
                {
                    twoDigits = twoDigits || run.cells.size() >= 10;
                }
            }
            if (!newSize && !twoDigits)
            {
                continue;
            }
            wide += twoDigits ? 1 : 0;
            SCOPED_TRACE(std::to_string(pack) + "-" + std::to_string(level));
            StartLevel(pack, level);
            if (g_ConfirmWindow != nullptr && g_ConfirmWindow->IsOpen())
            {
                AnswerTutorial(false);
            }
            const std::vector<std::vector<SNonogramClue>>& columns = Board().GetNumbers()->GetColumnClues();
            for (size_t c = 0; c + 1 < columns.size(); ++c)
            {
                for (const SNonogramClue& left : columns[c])
                {
                    const SBox a = InkOf(left.label);
                    for (const SNonogramClue& right : columns[c + 1])
                    {
                        const SBox b = InkOf(right.label);
                        if (a.bottom > b.top && b.bottom > a.top)
                        {
                            EXPECT_GE(b.left - a.right, GAP) << "columns " << c << " and " << c + 1 << ": "
                                                             << WideToUtf8(left.label->GetShownText()) << " "
                                                             << WideToUtf8(right.label->GetShownText());
                        }
                    }
                }
            }
            SBox holder;
            holder.Add(Scene()->GetBoardHolder());
            SBox top;
            top.Add(Board().GetTopStrip());
            SBox side;
            side.Add(Board().GetSideStrip());
            EXPECT_NEAR(top.right, holder.right, EDGE);
            EXPECT_NEAR(side.bottom, holder.bottom, EDGE);
        }
    }
    EXPECT_EQ(sizes.size(), 8u);
    EXPECT_GT(wide, 30);
}

// A puzzle file cut short, and one whose only colour the palette lacks (every cell would start crossed):
// refused with an error line, and the player is back at the level chooser instead of on a board without an
// end.
TEST_F(NonogramsPlay, DamagedPuzzle_IsRefusedAndThePlayerIsBackAtTheLevelChooser)
{
    const struct
    {
        int level;
        const char* text;
    } cases[] = {
        {1, "<cells width=\"10\" height=\"10\"><cell x=\"0\" y=\"0\" col"},
        {2, "<cells width=\"5\" height=\"5\"><cell x=\"0\" y=\"0\" color=\"0\"/><cell x=\"1\" y=\"0\" "
            "color=\"0\"/>"
            "</cells><colors><color color_id=\"999\"/></colors>"},
    };
    for (const auto& c : cases)
    {
        OwnFile(m_App.ResourceDir(), NonogramLevelPath(2, c.level));
        ASSERT_FALSE(std::filesystem::is_symlink(m_App.ResourceDir() / "xml/levels_nonograms/2"));
        ASSERT_FALSE(std::filesystem::exists(m_App.ResourceDir() / NonogramLevelPath(2, c.level)));
        m_App.WriteResource(NonogramLevelPath(2, c.level), c.text);
    }
    App().LoadEngine();
    Frames(2);
    PlayerFromScratch();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.level);
        test::CConsoleCapture console;
        StartLevel(2, c.level);
        EXPECT_TRUE(console.Contains("Nonogram level refused")) << c.level;
        ASSERT_TRUE(FramesUntil(
            []() { return g_SelectLevelWindow != nullptr && g_SelectLevelWindow->IsOpen(); }, 60));
        Frames(20);
        EXPECT_TRUE(g_SelectLevelWindow->IsOpenedFromGame());
        EXPECT_EQ(g_SelectLevelWindow->GetParent(), Scene()->GetWindowLayer());
        EXPECT_FALSE(g_ConfirmWindow != nullptr && g_ConfirmWindow->IsOpen());
        EXPECT_FALSE(Board().IsCatchTouch());
        EXPECT_FALSE(Scene()->GetBoardHolder()->IsVisible());
        Screenshot("nonograms_refused_" + std::to_string(c.level) + ".png");
        // Nothing under the chooser takes a click, and nothing was played.
        ClickAt(CentreOf(Scene()->GetBoardHolder()));
        Frames(5);
        EXPECT_FALSE(Board().IsFinished());
        EXPECT_EQ(Board().GetMistakes(), 0);
        g_SelectLevelWindow->Hide();
        Frames(20);
    }
}

// The colours the lesson's texts name, each told by a drawn pixel: light blue has far more blue than red, red
// far more red than green or blue.
struct SColourWord
{
    const wchar_t* word;
    bool (*looks)(uint32_t rgb);
};

int Channel(uint32_t rgb, int shift)
{
    return static_cast<int>((rgb >> shift) & 0xFF);
}

const SColourWord COLOUR_WORDS[] = {
    {L"light blue", [](uint32_t rgb) { return Channel(rgb, 0) > Channel(rgb, 16) + 80; }},
    {L"red", [](uint32_t rgb)
     { return Channel(rgb, 16) > Channel(rgb, 8) + 80 && Channel(rgb, 16) > Channel(rgb, 0) + 80; }},
};

// The word stands on its own in the text (so "red" is not found in "covered").
bool Names(const std::wstring& text, const std::wstring& word)
{
    std::wstring lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](wchar_t c) { return std::towlower(c); });
    for (size_t at = lower.find(word); at != std::wstring::npos; at = lower.find(word, at + 1))
    {
        const bool before = at == 0 || !std::iswalpha(lower[at - 1]);
        const size_t end = at + word.size();
        if (before && (end == lower.size() || !std::iswalpha(lower[end])))
        {
            return true;
        }
    }
    return false;
}

// The palette button that the drawn arrow points at: the first one met going on from its tip, within
// 80 units; null when none is.
ui::CBaseWidget* ButtonAhead(ui::CImageWidget* arrow, ui::CBaseWidget* scene)
{
    arrow->UpdateBounds();
    const std::array<Vector, 4>& quad = arrow->GetWorldQuad();
    // The picture points from its upper edge to its lower one.
    const Vector tail = (quad[0] + quad[1]) * 0.5f;
    const Vector tip = (quad[2] + quad[3]) * 0.5f;
    const Vector along = tip - tail;
    const float length = std::sqrt(along.x * along.x + along.y * along.y);
    if (length <= 0.0f)
    {
        return nullptr;
    }
    const Vector step = along / length;
    for (float distance = 0.0f; distance <= 80.0f; distance += 1.0f)
    {
        const Vector point = tip + step * distance;
        for (int i = 0; i < 3; ++i)
        {
            ui::CBaseWidget* button = scene->GetChildByTag(TAG_PALETTE_BUTTON + i, true);
            if (button == nullptr || !button->IsVisible())
            {
                continue;
            }
            button->UpdateBounds();
            float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
            for (const Vector& corner : button->GetWorldQuad())
            {
                left = std::min(left, corner.x);
                right = std::max(right, corner.x);
                top = std::min(top, corner.y);
                bottom = std::max(bottom, corner.y);
            }
            if (point.x >= left && point.x <= right && point.y >= top && point.y <= bottom)
            {
                return button;
            }
        }
    }
    return nullptr;
}

// In the lesson of level 1-2, an arrow that points at a colour button points at the colour that its step's
// text names, as drawn: the button it meets shows that colour.
TEST_F(NonogramsPlay, Tutorial_AnArrowAtAColourButtonPointsAtTheColourItsTextNames)
{
    App().LoadEngine();
    Frames(2);
    PlayerFromScratch();
    StartLevel(1, 2);
    AnswerTutorial(true);
    CSceneNonograms* scene = Scene();
    ASSERT_TRUE(FramesUntil([&]() { return scene->GetTutorial().IsActive(); }, 60));
    // The colour words whose button an arrow pointed at.
    std::vector<std::wstring> checked;
    for (int guard = 0; guard < 10; ++guard)
    {
        const int step = scene->GetTutorial().GetStep();
        const SNonogramTutorialStep& info = NonogramTutorialStep(step);
        Frames(10);
        Screenshot("nonograms_tutorial_" + std::to_string(step) + ".png");
        const std::wstring text = scene->GetTutorialText()->GetShownText();
        for (int i = 0; i < CNonogramsTutorial::ARROW_COUNT; ++i)
        {
            ui::CImageWidget* arrow = scene->GetTutorial().GetArrow(i);
            ui::CBaseWidget* button =
                arrow != nullptr && arrow->IsVisible() ? ButtonAhead(arrow, scene) : nullptr;
            if (button == nullptr)
            {
                continue;
            }
            const Vector centre = CentreOf(button);
            const size_t at = (static_cast<size_t>(centre.y + WINDOW_H / 2.0f) * WINDOW_W +
                               static_cast<size_t>(centre.x + WINDOW_W / 2.0f)) *
                              4;
            const uint32_t drawn =
                (uint32_t{m_Pixels[at]} << 16) | (uint32_t{m_Pixels[at + 1]} << 8) | m_Pixels[at + 2];
            for (const SColourWord& colour : COLOUR_WORDS)
            {
                if (Names(text, colour.word))
                {
                    EXPECT_TRUE(colour.looks(drawn))
                        << "step " << step << " names " << WideToUtf8(colour.word) << ", and its arrow " << i
                        << " points at a button drawn " << std::hex << drawn;
                    checked.push_back(colour.word);
                }
            }
        }
        if (info.click)
        {
            ClickAt(QuietPoint());
        }
        else
        {
            const SNonogramCell* target = Board().GetCell(info.targets[0].first, info.targets[0].second);
            ASSERT_TRUE(SelectColourOf(target->solution)) << step;
            for (const auto& [column, row] : info.targets)
            {
                ClickCell(column, row);
                Frame();
            }
        }
        Frames(5);
        ASSERT_TRUE(scene->GetTutorial().IsStepDone(step)) << "step " << step;
        if (info.lastOfLevel)
        {
            break;
        }
    }
    // The step that names the selected colour shows it with an arrow.
    EXPECT_NE(std::find(checked.begin(), checked.end(), L"light blue"), checked.end());
}

// A mistake tints a life icon red; the lost life then reads as lost beside a full one: the body of its heart
// goes dark (an emptied heart) instead of showing a red, full-looking one. Measured on the drawn frame.
TEST_F(NonogramsPlay, Lives_ALostLifeLooksEmptiedBesideAFullOne)
{
    App().LoadEngine();
    Frames(2);
    PlayerFromScratch();
    StartLevel(1, 4);
    ASSERT_TRUE(FillAnEmptyCell());
    // The icon's pulse is over.
    Frames(30);
    ASSERT_EQ(Board().GetMistakes(), 1);
    Screenshot("nonograms_lives.png");
    ui::CBaseWidget* lost = Scene()->GetChildByTag(400, true);
    ui::CBaseWidget* full = Scene()->GetChildByTag(401, true);
    ASSERT_NE(lost, nullptr);
    ASSERT_NE(full, nullptr);
    ASSERT_EQ(lost->GetColor().g, 0) << "the first life is the lost one";
    // The brightest channel, averaged over the middle of the heart.
    const auto body = [this](ui::CBaseWidget* icon)
    {
        const Vector centre = CentreOf(icon);
        int sum = 0;
        for (int dy = -3; dy <= 3; ++dy)
        {
            for (int dx = -3; dx <= 3; ++dx)
            {
                const size_t at = (static_cast<size_t>(centre.y + WINDOW_H / 2.0f + dy) * WINDOW_W +
                                   static_cast<size_t>(centre.x + WINDOW_W / 2.0f + dx)) *
                                  4;
                sum += std::max({m_Pixels[at], m_Pixels[at + 1], m_Pixels[at + 2]});
            }
        }
        return sum / 49;
    };
    const int lostBody = body(lost);
    const int fullBody = body(full);
    EXPECT_GT(fullBody, 120) << "a full life is bright";
    EXPECT_LT(lostBody * 2, fullBody) << "a lost life looks as bright as a full one";
}

TEST_F(NonogramsPlay, Win_AWindowOpenedOverThePictureLeavesEveryCellAtItsRestingSize)
{
    App().LoadEngine();
    Frames(2);
    PlayerFromScratch();
    struct SCase
    {
        int pack;
        int level;
        // Frames from the last cell to the click that opens the result window, or the pause window.
        int wait;
        bool pause;
    };
    // At once the last cell is still coming in; a second on, the first column is rising.
    const std::vector<SCase> cases = {{6, 1, 0, false}, {1, 4, 30, false}, {1, 4, 30, true}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.pack) + "-" + std::to_string(c.level) +
                     (c.pause ? ", paused" : ", clicked") + " after " + std::to_string(c.wait) + " frames");
        StartLevel(c.pack, c.level);
        const std::pair<int, int> last = FillSolution(true);
        ASSERT_GE(last.first, 0);
        ASSERT_TRUE(SelectColourOf(Board().GetCell(last.first, last.second)->solution));
        ClickCell(last.first, last.second);
        ASSERT_TRUE(Board().IsFinished());
        Frames(c.wait);
        ui::CWindowWidget* window = nullptr;
        if (c.pause)
        {
            // Not Esc: that closes the trophy popup the first level's fills brought.
            ClickButton(Scene(), TAG_PAUSE_BUTTON);
            window = g_NonogramsPauseWindow;
        }
        else
        {
            ClickAt(CentreOf(Scene()->GetBoardHolder()));
            window = g_NonogramsWinWindow;
        }
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(FramesUntil([window]() { return window->IsOpen(); }, 30));
        Frames(45);
        ASSERT_TRUE(window->IsOpen());
        if (c.wait == 0)
        {
            Screenshot("nonograms_6_1_result_at_once.png");
        }
        for (int column = 0; column < Board().GetWidth(); ++column)
        {
            for (int row = 0; row < Board().GetHeight(); ++row)
            {
                const ui::CImageWidget* fill = Board().GetCell(column, row)->fill;
                EXPECT_NEAR(fill->GetScale().x, 1.05f, 0.001f) << column << ", " << row;
                EXPECT_NEAR(fill->GetScale().y, 1.05f, 0.001f) << column << ", " << row;
                EXPECT_TRUE(fill->IsVisible() && fill->GetColor().a >= 254) << column << ", " << row;
            }
        }
        // Closed, so that it holds back no click of the next level.
        if (c.pause)
        {
            ClickButton(window, BUTTON_RESUME);
        }
        else
        {
            window->Hide();
        }
        ASSERT_TRUE(FramesUntil([window]() { return !window->IsOpen(); }, 60));
    }
}

TEST_F(NonogramsPlay, TrophyPopup_CoversNoClueNorCellOfAnyShippedBoardNorAChooserTitle)
{
    App().LoadEngine();
    Frames(2);
    PlayerFromScratch();
    // Every trophy already won, so that no popup opens over the measures as the pictures are finished.
    for (auto& [id, trophy] : Player().m_Trophies[GAME_MODE_RELAXED])
    {
        trophy.done = true;
    }
    CTrophyWindow* popup = GetTrophyWindow();
    popup->SetTrophy("trophy_5");
    for (const float width : {DESIGN_W, 1366.0f})
    {
        SCOPED_TRACE("width " + std::to_string(static_cast<int>(width)));
        Vector window(width, DESIGN_H, 0.0f);
        App().GetEnvironment().FitScreen(window);
        SBox box;
        // Let go once the next one is loaded, as the game lets a scene go, so the pictures stay loaded.
        CSceneNonograms* previous = nullptr;
        for (int pack = 1; pack <= 6; ++pack)
        {
            for (int level = 1; level <= 20; ++level)
            {
                SCOPED_TRACE(std::to_string(pack) + "-" + std::to_string(level));
                CSceneNonograms* scene = CreateSceneNonograms();
                scene->LoadLevel(pack, level);
                if (previous != nullptr)
                {
                    previous->Destroy();
                    ui::GetWidgetRegistry()->DeletePending();
                }
                previous = scene;
                CNonogramsField* board = scene->GetField();
                ASSERT_GT(board->GetWidth(), 0);
                if (pack == 1 && level == 1)
                {
                    popup->PlaceOn(scene);
                    AddTree(box, popup);
                    scene->RemoveChild(popup);
                    // The choosers stand in the middle of the same scene.
                    for (ui::CWindowWidget* chooser :
                         {static_cast<ui::CWindowWidget*>(GetSelectLevelWindow()),
                          static_cast<ui::CWindowWidget*>(GetSelectPackWindow())})
                    {
                        scene->GetWindowLayer()->AddChild(chooser);
                        SBox title;
                        title.Add(chooser->GetChildByName("title", true));
                        EXPECT_FALSE(Overlap(box, title)) << chooser->GetName();
                        scene->GetWindowLayer()->RemoveChild(chooser);
                    }
                }
                const auto cellsClear = [&](const char* when)
                {
                    for (int column = 0; column < board->GetWidth(); ++column)
                    {
                        for (int row = 0; row < board->GetHeight(); ++row)
                        {
                            SBox cell;
                            cell.Add(board->GetCell(column, row)->fill);
                            EXPECT_FALSE(Overlap(box, cell)) << when << " cell " << column << ", " << row;
                        }
                    }
                };
                cellsClear("playing");
                const CNonogramsNumbers& numbers = *board->GetNumbers();
                for (const auto* clues : {&numbers.GetColumnClues(), &numbers.GetRowClues()})
                {
                    for (size_t line = 0; line < clues->size(); ++line)
                    {
                        for (const SNonogramClue& clue : (*clues)[line])
                        {
                            SBox label = InkOf(clue.label);
                            label.Add(clue.label);
                            EXPECT_FALSE(Overlap(box, label))
                                << (clues == &numbers.GetRowClues() ? "row " : "column ") << line;
                        }
                    }
                }
                // The finished picture, moved to the middle, where it rests.
                board->OpenAllCells();
                board->EndWinAnimation();
                cellsClear("finished");
            }
        }
        previous->Destroy();
        ui::GetWidgetRegistry()->DeletePending();
    }
    Vector window(DESIGN_W, DESIGN_H, 0.0f);
    App().GetEnvironment().FitScreen(window);
}

} // namespace
