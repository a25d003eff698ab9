// The mahjong scene's five windows on the shipped screens, fonts and strings, over a real scene on an empty
// level: their templates filled afresh every time, the stars, the closing codes and what they do to the
// scene (exactly once), Esc, the pause window's confirmations and the choosers they open.
#include "mahjong/MahjongWindows.h"

#include "Application.h"
#include "Config.h"
#include "Localization.h"
#include "PlayersManager.h"
#include "SceneFixture.h"
#include "SoundManager.h"
#include "StringUtils.h"
#include "TestApp.h"
#include "TextureAtlases.h"
#include "TextureManager.h"
#include "helpers/ActionQueue.h"
#include "mahjong/LevelFile.h"
#include "mahjong/SceneMahjong.h"
#include "mahjong/TilesAnimator.h"
#include "managers/ScenesManager.h"
#include "shell/ConfirmWindow.h"
#include "shell/CreditsWindow.h"
#include "shell/LevelStart.h"
#include "shell/MahjongPlayer.h"
#include "shell/OptionsWindow.h"
#include "shell/SelectLevelWindow.h"
#include "shell/SelectPackWindow.h"
#include "ui/BaseWidget.h"
#include "ui/ButtonWidget.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"
#include "ui/WindowWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace ZEL;
using ZEL::fulcrum::ui::CBaseWidget;
namespace ui = ZEL::fulcrum::ui;

namespace
{

// One update step in seconds. Run advances the scene in these steps.
constexpr float FRAME = 1.0f / 60.0f;
// The key code passed to OnKeyUp for Esc, the ASCII escape value.
constexpr int ESC = 27;
// Each name is loaded as a tone in SetUp. The result test expects "level_" followed by the star
// count to play when a result window shows.
constexpr const char* SOUNDS[] = {"level_1", "level_2", "level_3", "open_window"};

using ZEL::test::CentreOf;

// Every queue the scene runs of its own: the cover fades that lead to a reload or the title.
int CountQueues(const CBaseWidget* scene)
{
    // Only direct children and pending children of the scene are counted. Queues already destroyed
    // are skipped, since they can stay listed until the registry deletes them.
    int count = 0;
    for (const CBaseWidget* child : scene->GetChildren())
    {
        count +=
            dynamic_cast<const fulcrum::helpers::CActionQueue*>(child) != nullptr && !child->IsDestroyed();
    }
    for (const CBaseWidget* child : scene->GetPendingChildren())
    {
        count +=
            dynamic_cast<const fulcrum::helpers::CActionQueue*>(child) != nullptr && !child->IsDestroyed();
    }
    return count;
}

// How often the widget is listed below the root.
int Listings(const CBaseWidget* root, const CBaseWidget* widget)
{
    // Counts every listing at any depth, in both live and pending children. A result of 1 shows
    // the widget was moved, not copied, to a new parent.
    int count = 0;
    for (const std::vector<CBaseWidget*>* list : {&root->GetChildren()})
    {
        for (const CBaseWidget* child : *list)
        {
            // The child itself counts if it matches, and its own subtree is searched as well.
            count += (child == widget) + Listings(child, widget);
        }
    }
    for (const CBaseWidget* child : root->GetPendingChildren())
    {
        count += (child == widget) + Listings(child, widget);
    }
    return count;
}

template <class T> void DeleteShared(T*& global)
{
    // A null global was never created during this test, so there is nothing to free.
    if (global == nullptr)
    {
        return;
    }
    // The window is made non-persistent and detached from any parent before it is freed. The
    // pointer is then nulled, so the next test finds the global empty.
    global->SetPersistent(false);
    if (CBaseWidget* parent = global->GetParent())
    {
        parent->RemoveChild(global);
    }
    // A scene that went before handed its persistent children to the registry once already, which then
    // keeps them no longer.
    if (ui::GetWidgetRegistry()->IsLive(global))
    {
        global->Destroy();
    }
    else
    {
        delete global;
    }
    global = nullptr;
    // Shared children it held are queued now; flushed before the next one may be deleted directly.
    ui::GetWidgetRegistry()->DeletePending();
}

class MahjongWindowsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test starts on a fresh fake 1024×768 screen, with a config of 20 levels per pack
        // and 100 levels in all.
        test::OpenFakeScreen(App(), 1024, 768);
        m_App.WriteResource("xml/config.xml", R"(<elements>
  <element id="locale" type="string" value="en"/>
  <element id="levels_in_pack" type="int" value="20"/>
  <element id="levels_count" type="int" value="100"/>
</elements>)");
        App().GetConfig().Load("xml/config.xml");
        test::CopyShipped(m_App, {"xml/fonts.xml", "xml/strings.xml", "xml/screens/common/dialog.xml"},
                          {"fonts", "atlases", "xml/screens/mahjong", "xml/screens/common"});
        // Writes a file under localization/en in the test root.
        m_App.WriteResource("localization/en/README", "en");
        App().GetTextureManager().CreatePlaceholderTexture();
        App().GetLocalization().Load("xml/strings.xml");
        App().LoadFonts("xml/fonts.xml");
        App().GetAtlases().LoadAll("atlases");
        // Tones for every name in SOUNDS, so Played can observe them.
        test::LoadToneSounds(m_App, SOUNDS);
    }

    void TearDown() override
    {
        // The scene is cleared and its deletions flushed before the shared windows are freed.
        // Sound shuts down last.
        fulcrum::managers::GetScenesManager()->SetScene(nullptr);
        ui::GetWidgetRegistry()->DeletePending();
        // Process-wide windows hold this application's fonts and textures: none may outlive it.
        DeleteShared(g_NormalGoalsWindow);
        DeleteShared(g_RelaxedGoalsWindow);
        DeleteShared(g_NormalWinWindow);
        DeleteShared(g_RelaxedWinWindow);
        DeleteShared(g_PauseWindow);
        DeleteShared(g_ConfirmWindow);
        DeleteShared(g_SelectLevelWindow);
        DeleteShared(g_SelectPackWindow);
        DeleteShared(g_OptionsWindow);
        DeleteShared(g_CreditsWindow);
        // The tiles animator is a plain object, deleted directly rather than through the registry.
        delete g_TilesAnimator;
        g_TilesAnimator = nullptr;
        ui::GetWidgetRegistry()->DeletePending();
        App().GetSoundManager().Shutdown();
    }

    CGameApplication& App() { return m_App.App(); }

    // A level without tiles: the scene opens at once and only its numbers matter here.
    CSceneMahjong* Start(int pack, int level, int minSteps, int maxSteps)
    {
        // Only pack, level and the two step goals are set, so the level has no tiles. The file is
        // written where LoadLevel looks for it.
        SLevelData data;
        data.pack = pack;
        data.level = level;
        data.minStepTask = minSteps;
        data.maxStepTask = maxSteps;
        m_App.WriteResource(LevelFilePath(pack, level), FormatLevelDocument(data));
        CSceneMahjong* scene = CreateSceneMahjong();
        scene->LoadLevel(pack, level, false);
        fulcrum::managers::GetScenesManager()->SetScene(scene);
        // One second lets the scene open. If the goals window opened at the start, it is hidden,
        // and half a second more passes.
        Run(1.0f);
        if (g_NormalGoalsWindow != nullptr && g_NormalGoalsWindow->IsOpen())
        {
            g_NormalGoalsWindow->Hide();
        }
        Run(0.5f);
        return scene;
    }

    CSceneMahjong* Scene() const
    {
        // Every helper that drives frames relies on this, so a current scene must be set first.
        return static_cast<CSceneMahjong*>(fulcrum::managers::GetScenesManager()->GetCurrentScene());
    }

    void Run(float seconds)
    {
        // The 1e-4 tolerance stops float error from adding a frame. For 0.25 s the loop runs while
        // k/60 < 0.2499, that is k = 0 to 14, which is 15 frames. For 1.0 s it runs 60 frames.
        for (float passed = 0.0f; passed < seconds - 1e-4f; passed += FRAME)
        {
            // Each step updates the scene, merges its pending children, then frees widgets queued
            // for deletion.
            Scene()->Update(FRAME);
            Scene()->ProcessPending();
            ui::GetWidgetRegistry()->DeletePending();
        }
    }

    // Until a window's show or hide animation has ended, and not as far as a cover fade's end.
    void Settle() { Run(0.25f); }

    void Click(CBaseWidget* window, int tag)
    {
        // The button is found recursively anywhere in the window.
        auto* button = dynamic_cast<ui::CButtonWidget*>(window->GetChildByTag(tag, true));
        // In this void helper an ASSERT failure returns from Click only. The calling test carries
        // on.
        ASSERT_NE(button, nullptr) << tag;
        const Vector at = CentreOf(button);
        // The pointer moves onto the button before pressing and releasing button 0 there.
        Scene()->OnMouseMove(at);
        Scene()->OnMouseDown(at, 0);
        Scene()->OnMouseUp(at, 0);
    }

    static std::wstring TextOf(CBaseWidget* window, int tag)
    {
        auto* text = dynamic_cast<ui::CTextWidget*>(window->GetChildByTag(tag, true));
        return text != nullptr ? text->GetShownText() : L"<none>";
    }

    std::wstring Localized(const char* key, const std::wstring& s, const std::wstring& v = L"")
    {
        // Builds the expected text from the localized template: %s is replaced first, then %v.
        const std::wstring text = ReplaceString(App().GetLocalization().GetText(key), L"%s", s, true);
        return ReplaceString(text, L"%v", v, true);
    }

    bool Played(const std::string& name) { return test::TakePlaying(name); }

    // Called before each result case, so a sound from the previous case is not counted.
    void Quiet() { test::StopSounds(SOUNDS); }

    test::CTestApp m_App;
};

// ---- Templates

TEST_F(MahjongWindowsTest, Goals_ASecondLevelShowsItsOwnNumbers)
{
    // Goals 10 and 15 feed the first case's lines below.
    CSceneMahjong* scene = Start(2, 5, 10, 15);
    CNormalGoalsWindow* goals = GetNormalGoalsWindow();
    struct SLevel
    {
        int pack, level, gold, minSteps, maxSteps;
        const wchar_t* index;
    };
    // The expected index is (pack − 1)·20 + level, using levels_in_pack 20. Pack 2 level 5 gives
    // 25, and pack 3 level 1 gives 41.
    for (const SLevel& l : {SLevel{2, 5, 12, 10, 15, L"25"}, SLevel{3, 1, 4, 21, 33, L"41"}})
    {
        scene->SetPack(l.pack);
        scene->SetLevel(l.level);
        goals->SetGoals(l.gold, l.minSteps, l.maxSteps);
        // The goals window is added to the window layer again before each Show.
        scene->GetWindowLayer()->AddChild(goals);
        goals->Show();
        Settle();
        EXPECT_EQ(TextOf(goals, 450), Localized("goals_title", ToWString(l.pack), l.index));
        EXPECT_EQ(TextOf(goals, 400), Localized("normal_goals_gold", ToWString(l.gold)));
        // 401 states the two-star goal (max), 402 the three-star goal (min).
        EXPECT_EQ(TextOf(goals, 401), Localized("normal_goals_two_stars", ToWString(l.maxSteps)));
        EXPECT_EQ(TextOf(goals, 402), Localized("normal_goals_three_stars", ToWString(l.minSteps)));
        // Button 100 closes the goals window.
        Click(goals, 100);
        Settle();
        EXPECT_FALSE(goals->IsOpen());
    }

    CRelaxedGoalsWindow* relaxed = GetRelaxedGoalsWindow();
    scene->SetPack(4);
    scene->SetLevel(20);
    scene->GetWindowLayer()->AddChild(relaxed);
    relaxed->Show();
    Settle();
    // Pack 4 level 20 gives (4 − 1)·20 + 20 = 80.
    EXPECT_EQ(TextOf(relaxed, 450), Localized("goals_title", L"4", L"80"));
}

TEST_F(MahjongWindowsTest, Result_StarsAndGoalLinesFollowTheStarCount)
{
    CSceneMahjong* scene = Start(2, 5, 10, 15);
    CNormalWinWindow* win = GetNormalWinWindow();
    struct SCase
    {
        int stars, steps, gold;
        const char* line401;
        int number401;
        const char* line402;
        int number402;
    };
    const SCase cases[] = {
        {3, 9, 6, "normal_win_goals_2", 9, "normal_win_goals_3", 9},
        {2, 14, 4, "normal_win_goals_2", 14, "normal_win_goals_3_failed", 10},
        {1, 20, 2, "normal_win_goals_2_failed", 15, "normal_win_goals_3_failed", 10},
    };
    for (const SCase& c : cases)
    {
        Quiet();
        win->SetResult(c.gold, c.steps, c.stars);
        win->Show();
        Settle();
        EXPECT_EQ(TextOf(win, 450), Localized("win_title", L"2", L"25")) << c.stars;
        EXPECT_EQ(TextOf(win, 400), Localized("normal_win_gold", ToWString(c.gold))) << c.stars;
        EXPECT_EQ(TextOf(win, 401), Localized(c.line401, ToWString(c.number401))) << c.stars;
        EXPECT_EQ(TextOf(win, 402), Localized(c.line402, ToWString(c.number402))) << c.stars;
        for (int i = 0; i < 3; ++i)
        {
            // Lit stars are tags 1 to 3 and unlit stars tags 11 to 13. With 2 stars, tags 1, 2 and
            // 13 are visible.
            EXPECT_EQ(win->GetChildByTag(1 + i, true)->IsVisible(), i < c.stars) << c.stars << " lit " << i;
            EXPECT_EQ(win->GetChildByTag(11 + i, true)->IsVisible(), i >= c.stars)
                << c.stars << " unlit " << i;
        }
        EXPECT_TRUE(Played("level_" + std::to_string(c.stars))) << c.stars;
        // Closed without a code: the scene is not touched.
        win->Hide();
        Settle();
        EXPECT_EQ(scene->GetLevel(), 5);
    }
}

// ---- Closing codes

TEST_F(MahjongWindowsTest, Result_NextAndReplayActOnTheSceneExactlyOnce)
{
    struct SCase
    {
        bool relaxed;
        int button;
        int levelAfter;
    };
    // Replay keeps the level; next level moves on by one, not two.
    const SCase cases[] = {{false, 100, 6}, {false, 101, 5}, {true, 100, 6}, {true, 101, 5}};
    for (const SCase& c : cases)
    {
        // Each case gets a fresh scene, cleared at the end, so queue counts and levels do not
        // carry over.
        CSceneMahjong* scene = Start(2, 5, 10, 15);
        CNormalWinWindow* win =
            c.relaxed ? static_cast<CNormalWinWindow*>(GetRelaxedWinWindow()) : GetNormalWinWindow();
        // Start has already placed the window on the window layer.
        EXPECT_EQ(win->GetParent(), scene->GetWindowLayer());
        win->BringToFront();
        win->Show();
        Settle();
        // The baseline count. Acting on a code must add exactly one queue.
        const int queues = CountQueues(scene);
        Click(win, c.button);
        Settle();
        EXPECT_FALSE(win->IsOpen());
        EXPECT_EQ(scene->GetLevel(), c.levelAfter) << c.relaxed << " " << c.button;
        EXPECT_EQ(CountQueues(scene), queues + 1) << c.relaxed << " " << c.button;
        // The code is used up once the scene has acted on it.
        EXPECT_EQ(win->GetClosingCode(), WINDOW_CODE_NOTHING);
        // A second end of hiding finds the code used up.
        win->OnHidden();
        EXPECT_EQ(scene->GetLevel(), c.levelAfter);
        EXPECT_EQ(CountQueues(scene), queues + 1);
        fulcrum::managers::GetScenesManager()->SetScene(nullptr);
        ui::GetWidgetRegistry()->DeletePending();
    }
}

TEST_F(MahjongWindowsTest, Esc_LeavesResultWindowsOpenAndClosesPause)
{
    CSceneMahjong* scene = Start(2, 5, 10, 15);
    for (ui::CWindowWidget* win : {static_cast<ui::CWindowWidget*>(GetNormalWinWindow()),
                                   static_cast<ui::CWindowWidget*>(GetRelaxedWinWindow())})
    {
        win->BringToFront();
        win->Show();
        Settle();
        EXPECT_FALSE(win->IsClosedByEsc());
        // The scene reports Esc as handled, yet the result window stays open and the pause window
        // does not open.
        EXPECT_NE(scene->OnKeyUp(ESC), ui::RC_CONTINUE);
        Settle();
        EXPECT_TRUE(win->IsOpen());
        EXPECT_FALSE(GetPauseWindow()->IsOpen()) << "the pause opened behind a result window";
        win->Hide();
        Settle();
    }
    // The relaxed result window is checked to have level_3 as its show sound.
    EXPECT_EQ(GetRelaxedWinWindow()->GetShowSound(), "level_3");

    const int queues = CountQueues(scene);
    scene->ShowPause();
    Settle();
    ASSERT_TRUE(GetPauseWindow()->IsOpen());
    // Esc on the open pause window closes it.
    scene->OnKeyUp(ESC);
    Settle();
    EXPECT_FALSE(GetPauseWindow()->IsOpen());
    // Resumed: no restart and no way to the title.
    EXPECT_EQ(CountQueues(scene), queues);
    EXPECT_EQ(scene->GetLevel(), 5);
}

// ---- Pause

TEST_F(MahjongWindowsTest, Pause_ConfirmationsAskFirstAndActOnYesOnly)
{
    struct SCase
    {
        int button;
        const char* titleKey;
        // The dialog's yes (101) or no (102).
        int answer;
        bool pauseOpenAfter;
        int queuesAdded;
    };
    // 102 asks to restart and 104 to leave for the menu; a yes to either adds one queue. 100 asks
    // to leave the level; a yes closes the pause window but adds no queue.
    const SCase cases[] = {
        {102, "dialog_restart_level_title", 102, true, 0}, {102, "dialog_restart_level_title", 101, false, 1},
        {104, "dialog_leave_menu_title", 102, true, 0},    {104, "dialog_leave_menu_title", 101, false, 1},
        {100, "dialog_leave_level_title", 102, true, 0},   {100, "dialog_leave_level_title", 101, false, 0},
    };
    for (const SCase& c : cases)
    {
        CSceneMahjong* scene = Start(2, 5, 10, 15);
        CPauseWindow* pause = GetPauseWindow();
        scene->ShowPause();
        Settle();
        const int queues = CountQueues(scene);
        Click(pause, c.button);
        Settle();
        CConfirmWindow* dialog = GetConfirmWindow();
        ASSERT_TRUE(dialog->IsOpen()) << c.button;
        // The confirmation dialog opens inside the pause window.
        EXPECT_EQ(dialog->GetParent(), pause);
        EXPECT_EQ(TextOf(dialog, CConfirmWindow::TEXT_TITLE), App().GetLocalization().GetText(c.titleKey));
        Click(dialog, c.answer);
        Settle();
        // Two settles, 30 frames in all, pass before the checks.
        Settle();
        EXPECT_EQ(pause->IsOpen(), c.pauseOpenAfter) << c.button << " answered " << c.answer;
        EXPECT_EQ(CountQueues(scene), queues + c.queuesAdded) << c.button << " answered " << c.answer;
        // The pause window is left with no pending closing code, whichever answer was given.
        EXPECT_EQ(pause->GetClosingCode(), WINDOW_CODE_NOTHING);
        fulcrum::managers::GetScenesManager()->SetScene(nullptr);
        ui::GetWidgetRegistry()->DeletePending();
    }
}

TEST_F(MahjongWindowsTest, LevelChooser_OpensOnTheRunningLevelAndIsListedOnce)
{
    struct SCase
    {
        int pack, level;
        int chooserPack, chooserLevel;
    };
    // The editor's scratch level (-1) must not give the chooser a negative pack or page.
    const SCase cases[] = {{2, 5, 1, 5}, {1, 20, 0, 20}, {-1, -1, 0, 1}};
    for (const SCase& c : cases)
    {
        CSceneMahjong* scene = Start(2, 5, 10, 15);
        scene->SetPack(c.pack);
        scene->SetLevel(c.level);
        CSelectLevelWindow* chooser = GetSelectLevelWindow();
        // The flags are set opposite to what LeaveToLevelChooser must produce, so the checks below
        // show that it set them.
        chooser->SetOpenedFromGame(false);
        chooser->SetInstantShow(true);

        // The pause window lists the choosers on the window layer, then leaves for the level chooser.
        CPauseWindow* pause = GetPauseWindow();
        scene->ShowPause();
        Settle();
        EXPECT_EQ(chooser->GetParent(), scene->GetWindowLayer());
        pause->LeaveToLevelChooser();
        Settle();
        EXPECT_FALSE(pause->IsOpen());
        EXPECT_EQ(chooser->GetPack(), c.chooserPack) << c.pack << "/" << c.level;
        EXPECT_EQ(chooser->GetCurrentLevel(), c.chooserLevel) << c.pack << "/" << c.level;
        EXPECT_FALSE(chooser->IsInstantShow());
        EXPECT_TRUE(chooser->IsOpenedFromGame());
        EXPECT_TRUE(chooser->IsOpen());
        chooser->Hide();
        Settle();

        // A result window takes both choosers over from the window layer, leaving nothing behind there.
        CNormalWinWindow* win = GetNormalWinWindow();
        win->Show();
        Settle();
        // Showing a result window moves both choosers under it. A listing count of 1 shows nothing
        // was left on the window layer.
        EXPECT_EQ(chooser->GetParent(), win);
        EXPECT_EQ(GetSelectPackWindow()->GetParent(), win);
        EXPECT_EQ(Listings(scene, chooser), 1);
        EXPECT_EQ(Listings(scene, GetSelectPackWindow()), 1);
        // Cleared again so the click on 102 must set it. The result window stays open under the
        // chooser.
        chooser->SetOpenedFromGame(false);
        Click(win, 102);
        EXPECT_TRUE(chooser->IsOpenedFromGame());
        EXPECT_EQ(chooser->GetPack(), c.chooserPack);
        EXPECT_TRUE(win->IsOpen()) << "the chooser opens over the result window";
        fulcrum::managers::GetScenesManager()->SetScene(nullptr);
        ui::GetWidgetRegistry()->DeletePending();
    }
}

TEST_F(MahjongWindowsTest, LevelChooser_FromAResultShowsTheRunningLevelsPageAndChangesTheLevelInPlace)
{
    // XDG_DATA_HOME is pointed inside the test root, so the player's data is written there. It is
    // unset at the end.
    setenv("XDG_DATA_HOME", (m_App.Root() / "data").c_str(), 1);
    ASSERT_TRUE(test::StartFirstPlayer(App()));
    auto* player = dynamic_cast<CMahjongPlayer*>(App().GetPlayersManager().GetCurrentPlayer());
    ASSERT_NE(player, nullptr);
    player->SetCurrentMode(GAME_MODE_NORMAL);
    for (int index = 1; index <= 40; ++index)
    {
        // Levels 1 to 40 each get two stars.
        player->SetLevelStars(index, 2);
    }
    std::vector<std::vector<int>> otherGameChanges;
    RegisterLevelStart("mahjong", MahjongLevelStart());
    // The other game's start only records each picked pack and level.
    RegisterLevelStart("nonograms", SLevelStart{nullptr, [&otherGameChanges](int pack, int level) {
                                                    otherGameChanges.push_back({pack, level});
                                                }});
    struct SCase
    {
        const char* gameType;
        bool mahjongChanges;
    };
    // Only the mahjong game's pick closes the mahjong result windows.
    for (const SCase c : {SCase{"mahjong", true}, SCase{"nonograms", false}})
    {
        SCOPED_TRACE(c.gameType);
        const std::string config = std::string("xml/config_") + c.gameType + ".xml";
        // Each case writes its own config with a game_type value. The level counts stay 20 per
        // pack and 100 in all.
        m_App.WriteResource(config, std::string(R"(<elements>
  <element id="locale" type="string" value="en"/>
  <element id="game_type" type="string" value=")") +
                                        c.gameType + R"("/>
  <element id="levels_in_pack" type="int" value="20"/>
  <element id="levels_count" type="int" value="100"/>
</elements>)");
        App().GetConfig().Load(config);
        SLevelData picked;
        picked.pack = 2;
        picked.level = 13;
        // The picked level's file is written so that changing to it can load.
        m_App.WriteResource(LevelFilePath(2, 13), FormatLevelDocument(picked));
        otherGameChanges.clear();

        // Level 15 lies on page 1, which holds levels 11 to 20.
        CSceneMahjong* scene = Start(2, 15, 10, 15);
        CNormalWinWindow* win = GetNormalWinWindow();
        win->Show();
        Settle();
        Click(win, 102);
        Settle();
        CSelectLevelWindow* chooser = g_SelectLevelWindow;
        ASSERT_TRUE(chooser != nullptr && chooser->IsOpen());
        EXPECT_EQ(chooser->GetCurrentPage(), 1) << "levels 11 to 20 of the pack";
        EXPECT_TRUE(chooser->GetChildByTag(301, true)->IsVisible());
        EXPECT_FALSE(chooser->GetChildByTag(300, true)->IsVisible());

        // The slot tagged 122 (110 + 12) is clicked. The pick is expected to arrive as pack 2
        // level 13.
        const Vector slot = CentreOf(chooser->GetChildByTag(110 + 12, true));
        Scene()->OnMouseMove(slot);
        Scene()->OnMouseDown(slot, 0);
        Scene()->OnMouseUp(slot, 0);
        Settle();
        EXPECT_FALSE(chooser->IsOpen());
        // The mahjong pick closes the result window, and the other game's pick leaves it open.
        EXPECT_EQ(win->IsOpen(), !c.mahjongChanges);
        // The mahjong case expects a new current scene on pack 2 level 13. Run reads Scene() each
        // frame, so it follows the switch.
        Run(1.5f);
        if (c.mahjongChanges)
        {
            ASSERT_NE(Scene(), scene);
            EXPECT_EQ(Scene()->GetPack(), 2);
            EXPECT_EQ(Scene()->GetLevel(), 13);
        }
        else
        {
            EXPECT_EQ(Scene(), scene);
            // The other game's start receives exactly one pick, {2, 13}, and the mahjong scene
            // stays current.
            EXPECT_EQ(otherGameChanges, (std::vector<std::vector<int>>{{2, 13}}));
        }
        fulcrum::managers::GetScenesManager()->SetScene(nullptr);
        ui::GetWidgetRegistry()->DeletePending();
    }
    unsetenv("XDG_DATA_HOME");
}

TEST_F(MahjongWindowsTest, Pause_OptionsOpenInsideThePauseWindow)
{
    CSceneMahjong* scene = Start(2, 5, 10, 15);
    CPauseWindow* pause = GetPauseWindow();
    // Before it is shown, the pause window already sits on the pause layer.
    EXPECT_EQ(pause->GetParent(), scene->GetPauseLayer());
    scene->ShowPause();
    Settle();
    auto* options = dynamic_cast<ui::CButtonWidget*>(pause->GetChildByTag(103, true));
    ASSERT_NE(options, nullptr);
    // The options button must not show its disabled look.
    EXPECT_FALSE(options->IsShowingDisabled());
    Click(pause, 103);
    ASSERT_NE(g_OptionsWindow, nullptr);
    // Checked right after the click, with no settle. The options window is already open inside the
    // pause window.
    EXPECT_EQ(g_OptionsWindow->GetParent(), pause);
    EXPECT_TRUE(g_OptionsWindow->IsOpen());
    // Closed, the options leave the pause window open beneath them.
    Settle();
    Click(g_OptionsWindow, 100);
    Settle();
    EXPECT_FALSE(g_OptionsWindow->IsOpen());
    // Closing with 100 detaches the options window from its parent.
    EXPECT_EQ(g_OptionsWindow->GetParent(), nullptr);
    EXPECT_TRUE(pause->IsOpen());
    // Resume closes the pause window without leaving the level.
    const int queues = CountQueues(scene);
    Click(pause, 101);
    Settle();
    EXPECT_FALSE(pause->IsOpen());
    // The queue count is unchanged, so resuming neither restarts the level nor leaves it.
    EXPECT_EQ(CountQueues(scene), queues);
}

} // namespace
