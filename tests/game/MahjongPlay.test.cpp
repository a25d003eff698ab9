// Whole levels of the shipped game played in a real offscreen window through the application's frame loop
// and pointer callbacks: the tiles fly in, the goals window is closed with its button, the pairs the hint
// would show are clicked on screen until the result window comes, and the stars land in the profile.
#include "AppEnvironment.h"
#include "Application.h"
#include "Config.h"
#include "FakeWindow.h"
#include "GameCallbacks.h"
#include "InputState.h"
#include "MahjongFromTitle.h"
#include "PlayersManager.h"
#include "Render.h"
#include "SceneFixture.h"
#include "Screenshot.h"
#include "StringUtils.h"
#include "TestApp.h"
#include "TestLimit.h"
#include "mahjong/GameTile.h"
#include "mahjong/MahjongWindows.h"
#include "mahjong/PathBuilder.h"
#include "mahjong/SceneMahjong.h"
#include "managers/ScenesManager.h"
#include "shell/AddPlayerWindow.h"
#include "shell/ChooserWindow.h"
#include "shell/Comics.h"
#include "shell/ConfirmWindow.h"
#include "shell/CreditsWindow.h"
#include "shell/GameModeWindow.h"
#include "shell/MahjongPlayer.h"
#include "shell/OptionsWindow.h"
#include "shell/PlayersWindow.h"
#include "shell/Results.h"
#include "shell/ScenePreloader.h"
#include "shell/SceneSplash.h"
#include "shell/SceneTitle.h"
#include "shell/SelectLevelWindow.h"
#include "shell/SelectPackWindow.h"
#include "shell/TrophiesWindow.h"
#include "shell/TrophyWindow.h"
#include "ui/BaseWidget.h"
#include "ui/ButtonWidget.h"
#include "ui/CursorWidget.h"
#include "ui/ImageWidget.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <vector>

using namespace ZEL;
using namespace ZEL::fulcrum;

namespace
{

using ZEL::test::CentreOf;

constexpr int KEY_A = 65;
constexpr int KEY_ESCAPE = 27;

class MahjongPlay : public test::CMahjongFromTitle
{
protected:
    // Each character as the window delivers it: stored as typed, then its key goes down.
    void Type(const std::wstring& text)
    {
        for (const wchar_t c : text)
        {
            App().GetInputState().SetTypedChar(c);
            App().OnKeyDown(KEY_A);
            App().OnKeyUp(KEY_A);
        }
    }

    // The engine loaded, the splash and the preloader played through, and the title open once its cover has
    // faded. The preloader's thread runs on the wall clock, so frames go on until it is done.
    void OpenTitle()
    {
        App().LoadEngine();
        bool splashShot = false;
        bool preloaderShot = false;
        while (g_SceneTitle == nullptr || Manager().GetCurrentScene() != g_SceneTitle)
        {
            ASSERT_FALSE(test::TestDeadlinePassed()) << "the title never came";
            auto* splash = dynamic_cast<CSceneSplash*>(Manager().GetCurrentScene());
            auto* preloader = dynamic_cast<CScenePreloader*>(Manager().GetCurrentScene());
            if (!splashShot && splash != nullptr && !splash->GetPictures().empty() &&
                splash->GetPictures()[0]->GetColor().a == 255)
            {
                splashShot = true;
                Screenshot("splash.png");
            }
            else if (!preloaderShot && preloader != nullptr && preloader->GetShownProgress() >= 0.5f)
            {
                preloaderShot = true;
                Screenshot("preloader.png");
            }
            else
            {
                Frame();
            }
        }
        EXPECT_TRUE(splashShot && preloaderShot) << "the start went round the splash or the preloader";
        ASSERT_TRUE(FramesUntil([]() { return !g_SceneTitle->GetCover()->IsCatchTouch(); }, 100));
    }

    ui::CWindowWidget* GoalsWindow(bool relaxed)
    {
        return relaxed ? static_cast<ui::CWindowWidget*>(GetRelaxedGoalsWindow())
                       : static_cast<ui::CWindowWidget*>(GetNormalGoalsWindow());
    }

    // Plays the level to its result window; false when it never came.
    bool Play(int pack, int level, bool relaxed, const std::string& shotPrefix)
    {
        Player().SetCurrentMode(relaxed ? GAME_MODE_RELAXED : GAME_MODE_NORMAL);
        CSceneMahjong* scene = CreateSceneMahjong();
        scene->LoadLevel(pack, level, relaxed);
        Manager().SetScene(scene);
        ui::CWindowWidget* goals = GoalsWindow(relaxed);
        EXPECT_TRUE(FramesUntil([&]() { return goals->IsOpen(); }, 600)) << pack << "-" << level;
        Frames(15);
        Screenshot(shotPrefix + "_opening.png");
        ClickButton(goals, 100);
        EXPECT_TRUE(FramesUntil([&]() { return !goals->IsOpen(); }, 100));
        const bool shown = PlayToResult(shotPrefix);
        ui::CWindowWidget* result = ResultWindow(relaxed);
        // Closed with no choice made, so the next level starts from a quiet board.
        result->Hide();
        FramesUntil([&]() { return result->GetParent() == nullptr; }, 60);
        return shown;
    }

    static ui::CWindowWidget* ResultWindow(bool relaxed)
    {
        return relaxed ? static_cast<ui::CWindowWidget*>(GetRelaxedWinWindow())
                       : static_cast<ui::CWindowWidget*>(GetNormalWinWindow());
    }

    // From a board in play, clicks the pairs the hint would show until the result window is open.
    bool PlayToResult(const std::string& shotPrefix)
    {
        const int pack = Scene()->GetPack();
        const int level = Scene()->GetLevel();
        ui::CWindowWidget* result = ResultWindow(Scene()->IsRelaxed());
        // A tile selected, then a click on empty space beside the board lets it go again.
        const std::pair<int, int> first = GetPathBuilder().FindHintPair(Scene()->GetBoard());
        if (first.first >= 0)
        {
            ClickAt(CentreOf(Scene()->GetTiles()[static_cast<size_t>(first.first)]));
            EXPECT_EQ(Scene()->GetSelected(), first.first);
            ClickAt(Vector(0.0f, DESIGN_H / 2.0f - 10.0f, 0.0f));
            EXPECT_EQ(Scene()->GetSelected(), -1);
        }
        bool shotInFlight = false;
        for (int move = 0; move < 400 && !result->IsOpen(); ++move)
        {
            CSceneMahjong* current = Scene();
            if (current == nullptr)
            {
                return false;
            }
            if (g_ConfirmWindow != nullptr && g_ConfirmWindow->IsOpen())
            {
                // No pair left: take the offered shuffle (or the restart) and play on.
                Frames(20);
                ClickButton(g_ConfirmWindow, CConfirmWindow::BUTTON_OK);
                Frames(80);
                continue;
            }
            if (current->IsLevelOver() || current->IsShuffling())
            {
                Frame();
                continue;
            }
            const std::pair<int, int> pair = GetPathBuilder().FindHintPair(current->GetBoard());
            if (pair.first < 0)
            {
                Frame();
                continue;
            }
            ClickAt(CentreOf(current->GetTiles()[static_cast<size_t>(pair.first)]));
            ClickAt(CentreOf(current->GetTiles()[static_cast<size_t>(pair.second)]));
            EXPECT_TRUE(current->GetTiles()[static_cast<size_t>(pair.first)]->IsRemoved())
                << pack << "-" << level << " move " << move;
            Frames(2);
            // The second pair, about halfway: the goals window has gone and the trails are drawn out.
            if (!shotInFlight && move >= 1)
            {
                Frames(4);
                Screenshot(shotPrefix + "_flight.png");
                shotInFlight = true;
            }
        }
        const bool shown = FramesUntil([&]() { return result->IsOpen(); }, 200);
        Frames(20);
        Screenshot(shotPrefix + "_result.png");
        return shown;
    }
};

TEST_F(MahjongPlay, StartUp_OpensTheTitleThenLevelOneOneTeachesItsFirstLessonByPointer)
{
    OpenTitle();
    Screenshot("title.png");
    StartFromTitle(1, 1);

    // Level 1-1 asks for the lesson behind its goals: close the goals, say yes, take the first lit pair.
    CSceneMahjong* first = Scene();
    ui::CWindowWidget* goals = first->IsRelaxed() ? static_cast<ui::CWindowWidget*>(GetRelaxedGoalsWindow())
                                                  : static_cast<ui::CWindowWidget*>(GetNormalGoalsWindow());
    ASSERT_TRUE(FramesUntil([&]() { return goals->IsOpen(); }, 600));
    Frames(15);
    ClickButton(goals, 100);
    ASSERT_TRUE(FramesUntil([&]() { return !goals->IsOpen(); }, 100));
    ASSERT_TRUE(g_ConfirmWindow != nullptr && g_ConfirmWindow->IsOpen());
    ClickButton(g_ConfirmWindow, CConfirmWindow::BUTTON_YES);
    ASSERT_TRUE(FramesUntil([&]() { return !g_ConfirmWindow->IsOpen(); }, 100));
    Frames(15);
    Screenshot("mahjong_1_1_tutorial.png");
    ASSERT_TRUE(first->GetTutorial().IsActive());
    EXPECT_EQ(first->GetTutorial().GetStep(), 0);
    const std::pair<int, int> lesson = GetPathBuilder().FindHintPair(first->GetBoard());
    ASSERT_GE(lesson.first, 0);
    ClickAt(CentreOf(first->GetTiles()[static_cast<size_t>(lesson.first)]));
    ClickAt(CentreOf(first->GetTiles()[static_cast<size_t>(lesson.second)]));
    Frames(20);
    EXPECT_EQ(first->GetTutorial().GetStep(), 1);
}

// Draws the frame twice from the same state, with and without the renderer's shortcuts: the two must be
// the same to the byte.
void ExpectSameFrameWithoutShortcuts(CGameApplication& app, std::vector<uint8_t>& pixels, bool& capture,
                                     const char* screen)
{
    ASSERT_TRUE(app.IsDrawDue());
    const uint64_t drawn = app.GetDrawnFrames();
    capture = true;
    app.Draw();
    const std::vector<uint8_t> shortcut = pixels;
    app.GetRender().SetDrawShortcuts(false);
    capture = true;
    app.Draw();
    app.GetRender().SetDrawShortcuts(true);
    ASSERT_EQ(app.GetDrawnFrames(), drawn + 2) << screen;
    EXPECT_TRUE(shortcut == pixels) << screen;
    EXPECT_NE(std::count(pixels.begin(), pixels.end(), uint8_t{0}), static_cast<long>(pixels.size()))
        << screen << " drew nothing";
}

TEST_F(MahjongPlay, Shortcuts_EveryStillScreenOfTheFirstLevelDrawsTheSamePictureWithoutThem)
{
    CGameApplication& app = App();
    OpenTitle();
    Frames(30);
    ExpectSameFrameWithoutShortcuts(app, m_Pixels, m_Capture, "title");
    StartFromTitle(1, 1);
    ui::CWindowWidget* goals = Scene()->IsRelaxed() ? static_cast<ui::CWindowWidget*>(GetRelaxedGoalsWindow())
                                                    : static_cast<ui::CWindowWidget*>(GetNormalGoalsWindow());
    ASSERT_TRUE(FramesUntil([&]() { return goals->IsOpen(); }, 600));
    Frames(30);
    ExpectSameFrameWithoutShortcuts(app, m_Pixels, m_Capture, "goals");

    ClickButton(goals, 100);
    ASSERT_TRUE(FramesUntil([&]() { return g_ConfirmWindow != nullptr && g_ConfirmWindow->IsOpen(); }, 100));
    Frames(30);
    ExpectSameFrameWithoutShortcuts(app, m_Pixels, m_Capture, "lesson question");

    ClickButton(g_ConfirmWindow, CConfirmWindow::BUTTON_NO);
    ASSERT_TRUE(FramesUntil([&]() { return !g_ConfirmWindow->IsOpen(); }, 100));
    Frames(30);
    ExpectSameFrameWithoutShortcuts(app, m_Pixels, m_Capture, "board");
}

// A whole session as a player has it, through the application's pointer, key and typed-character callbacks
// only: a first profile from the title, the mode and the level picked in the choosers, the start comics,
// a won level, the next one picked from the result window, the pause back to the title; the profile read
// again from its files then holds what was played.
TEST_F(MahjongPlay, FromTheTitle_ANewPlayerPlaysTwoLevelsAndReturns)
{
    OpenTitle();
    Frames(10);
    Screenshot("title_first_start.png");

    // The first start made a profile of the default name; the player adds one of their own.
    ASSERT_EQ(App().GetPlayersManager().GetInUseCount(), 1);
    ClickButton(g_SceneTitle, CSceneTitle::BUTTON_PLAYERS);
    ASSERT_TRUE(FramesUntil([]() { return g_PlayersWindow != nullptr && g_PlayersWindow->IsOpen(); }, 60));
    Frames(15);
    ClickButton(g_PlayersWindow, CPlayersWindow::BUTTON_ADD);
    ASSERT_TRUE(
        FramesUntil([]() { return g_AddPlayerWindow != nullptr && g_AddPlayerWindow->IsOpen(); }, 60));
    Frames(15);
    Type(L"Mei");
    Frames(15);
    Screenshot("title_add_player.png");
    ClickButton(g_AddPlayerWindow, CAddPlayerWindow::BUTTON_OK);
    ASSERT_TRUE(FramesUntil([]() { return !g_AddPlayerWindow->IsOpen(); }, 60));
    ASSERT_EQ(App().GetPlayersManager().GetInUseCount(), 2);
    EXPECT_EQ(Player().m_Name, L"Mei");
    Frames(15);
    Screenshot("title_players.png");
    ClickButton(g_PlayersWindow, CPlayersWindow::BUTTON_CLOSE);
    ASSERT_TRUE(FramesUntil([]() { return !g_PlayersWindow->IsOpen(); }, 60));
    auto* name =
        dynamic_cast<ui::CTextWidget*>(g_SceneTitle->GetChildByTag(CSceneTitle::TAG_PLAYER_NAME, true));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetShownText(), L"Mei");

    // Play: the mode, then a pack and a level.
    ClickButton(g_SceneTitle, CSceneTitle::BUTTON_PLAY);
    ASSERT_TRUE(FramesUntil([]() { return g_GameModeWindow != nullptr && g_GameModeWindow->IsOpen(); }, 60));
    Frames(15);
    Screenshot("title_game_mode.png");
    ClickButton(g_GameModeWindow, CGameModeWindow::BUTTON_NORMAL);
    ASSERT_TRUE(FramesUntil([]() { return g_SelectPackWindow->IsOpen(); }, 60));
    Frames(15);
    Screenshot("title_select_pack.png");
    ClickButton(g_SelectPackWindow, CChooserWindow::FIRST_AREA);
    ASSERT_TRUE(FramesUntil([]() { return g_SelectLevelWindow->IsOpen(); }, 60));
    Frames(15);
    Screenshot("title_select_level.png");
    ClickButton(g_SelectLevelWindow, CChooserWindow::FIRST_AREA);

    // A new profile sees the start comics first.
    ASSERT_TRUE(FramesUntil([]() { return TitleComics() != nullptr; }, 60));
    Frames(40);
    Screenshot("title_comics.png");
    ClickButton(TitleComics(), CComics::TAG_CLOSE);
    ASSERT_TRUE(FramesUntil([&]() { return Scene() != nullptr; }, 100));
    ASSERT_EQ(Scene()->GetLevel(), 1);
    EXPECT_FALSE(Scene()->IsRelaxed());

    // Level 1-1: its goals, no lesson, then the hint's pairs until it is won.
    ui::CWindowWidget* goals = GoalsWindow(false);
    ASSERT_TRUE(FramesUntil([&]() { return goals->IsOpen(); }, 600));
    Frames(15);
    ClickButton(goals, 100);
    ASSERT_TRUE(FramesUntil([&]() { return g_ConfirmWindow != nullptr && g_ConfirmWindow->IsOpen(); }, 100));
    ClickButton(g_ConfirmWindow, CConfirmWindow::BUTTON_NO);
    ASSERT_TRUE(FramesUntil([&]() { return !g_ConfirmWindow->IsOpen(); }, 100));
    ASSERT_TRUE(PlayToResult("title_level_1"));
    const int stars = Player().m_Stars[GAME_MODE_NORMAL][1];
    EXPECT_GE(stars, 1);

    // Levels, from the result window: the chooser shows the new stars and level 2 is open.
    ClickButton(ResultWindow(false), 102);
    ASSERT_TRUE(FramesUntil([]() { return g_SelectLevelWindow->IsOpen(); }, 60));
    EXPECT_TRUE(g_SelectLevelWindow->IsOpenedFromGame());
    Frames(15);
    Screenshot("title_select_level_from_game.png");
    ClickButton(g_SelectLevelWindow, CChooserWindow::FIRST_AREA + 1);
    ASSERT_TRUE(FramesUntil([&]() { return Scene() != nullptr && Scene()->GetLevel() == 2; }, 100));
    EXPECT_FALSE(ResultWindow(false)->IsOpen());

    // Level 2: past its goals, Esc pauses, and the menu button leaves for the title.
    goals = GoalsWindow(false);
    ASSERT_TRUE(FramesUntil([&]() { return goals->IsOpen(); }, 600));
    Frames(15);
    ClickButton(goals, 100);
    ASSERT_TRUE(FramesUntil([&]() { return !goals->IsOpen(); }, 100));
    PressKey(KEY_ESCAPE);
    ASSERT_TRUE(FramesUntil([]() { return g_PauseWindow != nullptr && g_PauseWindow->IsOpen(); }, 60));
    Frames(15);
    ClickButton(g_PauseWindow, 104);
    ASSERT_TRUE(FramesUntil([&]() { return g_ConfirmWindow->IsOpen(); }, 60));
    Frames(15);
    ClickButton(g_ConfirmWindow, CConfirmWindow::BUTTON_YES);
    ASSERT_TRUE(FramesUntil(
        [&]() { return g_SceneTitle != nullptr && Manager().GetCurrentScene() == g_SceneTitle; }, 100));
    Frames(15);
    name = dynamic_cast<ui::CTextWidget*>(g_SceneTitle->GetChildByTag(CSceneTitle::TAG_PLAYER_NAME, true));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->GetShownText(), L"Mei");

    // Quit, then the profiles as the next start reads them.
    App().Quit();
    CPlayersManager reloaded;
    reloaded.InitMahjongPlayers();
    reloaded.SetSaveDirectory(App().GetConfig().ReadString("company_name", ""),
                              App().GetConfig().ReadString("product_name", ""),
                              App().GetConfig().ReadString("publisher_name", ""));
    reloaded.LoadPlayers();
    ASSERT_EQ(reloaded.GetInUseCount(), 2);
    auto* again = dynamic_cast<CMahjongPlayer*>(reloaded.GetCurrentPlayer());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->m_Name, L"Mei");
    EXPECT_EQ(again->m_Stars[GAME_MODE_NORMAL][1], stars);
    EXPECT_EQ(again->GetCurrentMode(), GAME_MODE_NORMAL);
    EXPECT_TRUE(again->GetFirstComicsShowed());
}

// The shell's settings and lists as a player reaches them, through the application's pointer and key
// callbacks only: the options from the title (both volumes, the cursor, the tile set, the credits and back),
// the trophy list in both modes, the options again from the pause window, and two trophies earned in one
// level that pop up in turn.
TEST_F(MahjongPlay, FromTheTitle_OptionsCreditsTrophiesAndTwoTrophiesInOneLevel)
{
    OpenTitle();
    Frames(10);
    const auto along = [](ui::CBaseWidget* widget, float fraction)
    {
        widget->UpdateBounds();
        float left = 1e9f;
        float right = -1e9f;
        for (const Vector& corner : widget->GetWorldQuad())
        {
            left = std::min(left, corner.x);
            right = std::max(right, corner.x);
        }
        const Vector centre = CentreOf(widget);
        return Vector(left + (right - left) * fraction, centre.y, 0.0f);
    };

    ClickButton(g_SceneTitle, CSceneTitle::BUTTON_OPTIONS);
    ASSERT_TRUE(FramesUntil([]() { return g_OptionsWindow != nullptr && g_OptionsWindow->IsOpen(); }, 60));
    Frames(15);
    ClickAt(along(g_OptionsWindow->GetChildByTag(COptionsWindow::SLIDER_MUSIC, true), 0.25f));
    ClickAt(along(g_OptionsWindow->GetChildByTag(COptionsWindow::SLIDER_SOUND, true), 0.75f));
    EXPECT_NEAR(Player().m_MusicVolume, 25.0f, 2.0f);
    EXPECT_NEAR(Player().m_SoundVolume, 75.0f, 2.0f);
    const bool cursor = Player().m_CustomCursor;
    ClickButton(g_OptionsWindow, COptionsWindow::CHECK_CURSOR);
    EXPECT_NE(Player().m_CustomCursor, cursor);
    ClickButton(g_OptionsWindow->GetChildByTag(COptionsWindow::TILE_SETS, true), 2);
    EXPECT_EQ(Player().GetCurrentSet(), 2);
    Frames(5);
    Screenshot("shell_options.png");

    ClickButton(g_OptionsWindow, COptionsWindow::BUTTON_CREDITS);
    ASSERT_TRUE(FramesUntil([]() { return g_CreditsWindow != nullptr && g_CreditsWindow->IsOpen(); }, 60));
    Frames(120);
    Screenshot("shell_credits.png");
    ClickButton(g_CreditsWindow, CCreditsWindow::BUTTON_CLOSE);
    ASSERT_TRUE(FramesUntil([]() { return !g_CreditsWindow->IsOpen(); }, 60));
    EXPECT_TRUE(g_OptionsWindow->IsOpen()) << "the credits close back to the options";
    ClickButton(g_OptionsWindow, COptionsWindow::BUTTON_CLOSE);
    ASSERT_TRUE(FramesUntil([]() { return !g_OptionsWindow->IsOpen(); }, 60));

    // The trophy list, one tab and the other: the tabs switch the profile's mode.
    ClickButton(g_SceneTitle, CSceneTitle::BUTTON_TROPHIES);
    ASSERT_TRUE(FramesUntil([]() { return g_TrophiesWindow != nullptr && g_TrophiesWindow->IsOpen(); }, 60));
    Frames(15);
    ClickButton(g_TrophiesWindow, CTrophiesWindow::TAB_RELAXED);
    EXPECT_EQ(Player().GetCurrentMode(), GAME_MODE_RELAXED);
    Screenshot("shell_trophies_relaxed.png");
    ClickButton(g_TrophiesWindow, CTrophiesWindow::TAB_NORMAL);
    EXPECT_EQ(Player().GetCurrentMode(), GAME_MODE_NORMAL);
    ClickButton(g_TrophiesWindow, CTrophiesWindow::BUTTON_CLOSE);
    ASSERT_TRUE(FramesUntil([]() { return !g_TrophiesWindow->IsOpen(); }, 60));

    // One pair short of the pairs trophy, and 29 stars from other levels, one short of the first stars
    // trophy, which counts the stars of the whole mode.
    std::map<std::string, STrophy>& trophies = Player().m_Trophies[GAME_MODE_NORMAL];
    trophies["trophy_10"].count = trophies["trophy_10"].need - 1;
    ASSERT_EQ(trophies["trophy_1"].need, 30);
    for (int level = 3; level <= 12; ++level)
    {
        Player().m_Stars[GAME_MODE_NORMAL][static_cast<size_t>(level)] = level < 12 ? 3 : 2;
    }
    StartFromTitle(1, 2);
    ui::CWindowWidget* goals = GoalsWindow(false);
    ASSERT_TRUE(FramesUntil([&]() { return goals->IsOpen(); }, 600));
    Frames(15);
    ClickButton(goals, 100);
    ASSERT_TRUE(FramesUntil([&]() { return !goals->IsOpen(); }, 100));

    // The options from the pause window, then back to the board.
    PressKey(KEY_ESCAPE);
    ASSERT_TRUE(FramesUntil([]() { return g_PauseWindow != nullptr && g_PauseWindow->IsOpen(); }, 60));
    Frames(15);
    ClickButton(g_PauseWindow, 103);
    ASSERT_TRUE(FramesUntil([]() { return g_OptionsWindow->IsOpen(); }, 60));
    Frames(15);
    ClickButton(g_OptionsWindow, COptionsWindow::BUTTON_CLOSE);
    ASSERT_TRUE(FramesUntil([]() { return !g_OptionsWindow->IsOpen(); }, 60));
    EXPECT_TRUE(g_PauseWindow->IsOpen());
    ClickButton(g_PauseWindow, 101);
    ASSERT_TRUE(FramesUntil([]() { return !g_PauseWindow->IsOpen(); }, 60));

    // The first pair completes the pairs trophy; its popup is closed by the player.
    const std::pair<int, int> pair = GetPathBuilder().FindHintPair(Scene()->GetBoard());
    ASSERT_GE(pair.first, 0);
    ClickAt(CentreOf(Scene()->GetTiles()[static_cast<size_t>(pair.first)]));
    ClickAt(CentreOf(Scene()->GetTiles()[static_cast<size_t>(pair.second)]));
    ASSERT_TRUE(FramesUntil([]() { return g_TrophyWindow != nullptr && g_TrophyWindow->IsOpen(); }, 60));
    EXPECT_EQ(g_TrophyWindow->GetTrophyId(), "trophy_10");
    Frames(15);
    Screenshot("shell_trophy_popup.png");
    ClickButton(g_TrophyWindow, CTrophyWindow::BUTTON_CLOSE);
    ASSERT_TRUE(FramesUntil([]() { return !g_TrophyWindow->IsOpen(); }, 60));

    // The win's stars complete the other.
    ASSERT_TRUE(PlayToResult("shell_level_2"));
    ASSERT_TRUE(FramesUntil([]() { return g_TrophyWindow->IsOpen(); }, 120));
    EXPECT_EQ(g_TrophyWindow->GetTrophyId(), "trophy_1");
    EXPECT_TRUE(trophies["trophy_10"].done);
    EXPECT_TRUE(trophies["trophy_1"].done);
}

struct SPlayCase
{
    int pack;
    int level;
    bool relaxed;
};

// The test listing shows the case as text; the struct's padding bytes would make its name change between
// builds.
void PrintTo(const SPlayCase& c, std::ostream* out)
{
    *out << c.pack << "-" << c.level << (c.relaxed ? " relaxed" : " normal");
}

class MahjongPlayLevel : public MahjongPlay, public ::testing::WithParamInterface<SPlayCase>
{
};

TEST_P(MahjongPlayLevel, PlayedToTheResultWindowGivesStars)
{
    const SPlayCase& c = GetParam();
    // The level's scene replaces the title only once the preloader has built the shell and loaded the sounds.
    OpenTitle();
    const std::string name = "mahjong_" + std::to_string(c.pack) + "_" + std::to_string(c.level) +
                             (c.relaxed ? "_relaxed" : "_normal");
    ASSERT_TRUE(Play(c.pack, c.level, c.relaxed, name)) << name;
    const int mode = c.relaxed ? GAME_MODE_RELAXED : GAME_MODE_NORMAL;
    const int stars = Player().m_Stars[mode][static_cast<size_t>(GetLevelIndex(c.pack, c.level))];
    EXPECT_GE(stars, 1) << name;
    EXPECT_LE(stars, 3) << name;
    if (c.relaxed)
    {
        EXPECT_EQ(stars, 3) << name;
    }
    EXPECT_EQ(Scene()->GetStars(), stars) << name;
}

// Named after the level, so each case keeps its CTest name from build to build.
INSTANTIATE_TEST_SUITE_P(ShippedLevels, MahjongPlayLevel,
                         ::testing::Values(SPlayCase{1, 2, false}, SPlayCase{1, 3, true},
                                           SPlayCase{1, 4, false}, SPlayCase{1, 10, false}),
                         [](const ::testing::TestParamInfo<SPlayCase>& info)
                         {
                             const SPlayCase& c = info.param;
                             return "Pack" + std::to_string(c.pack) + "Level" + std::to_string(c.level) +
                                    (c.relaxed ? "Relaxed" : "Normal");
                         });

} // namespace
