// Stars, trophy progress and the trophy popup's queue of the two game profiles.
#include "shell/Results.h"

#include "Application.h"
#include "Config.h"
#include "FakeWindow.h"
#include "Localization.h"
#include "OperatingSystem.h"
#include "PlayersManager.h"
#include "StringUtils.h"
#include "TestApp.h"
#include "managers/ScenesManager.h"
#include "shell/MahjongPlayer.h"
#include "shell/NonogramsPlayer.h"
#include "shell/TrophyWindow.h"
#include "ui/BaseWidget.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace ZEL;
using fulcrum::ui::CBaseWidget;
namespace fs = std::filesystem;

namespace
{

// Step of every Run() frame. Run(0.3f) takes 18 of them, because the loop stops once passed
// reaches 0.3 - 1e-4. That margin keeps float rounding from adding a nineteenth frame.
constexpr float FRAME = 1.0f / 60.0f;
// Written as levels_count into the config. The range test uses LEVELS + 1 as the first refused
// level, and stars[LEVELS] is written directly, so levels run from 1 to LEVELS.
constexpr int LEVELS = 100;

// Small needs, so that a few steps complete them.
const char* TROPHIES = R"(<?xml version="1.0"?>
<list>
  <trophy id="trophy_1" need="5"/>
  <trophy id="trophy_2" need="100"/>
  <trophy id="trophy_3" need="300"/>
  <trophy id="trophy_4" need="2"/>
  <trophy id="trophy_5" need="1"/>
  <trophy id="trophy_10" need="3"/>
  <trophy id="trophy_11" need="3"/>
  <trophy id="trophy_29" need="50"/>
</list>)";

// trophy_11 has no description: the nonograms game completes it silently.
const char* STRINGS = R"(<?xml version="1.0"?>
<strings version="KVR">
  <languages><language name="en"/></languages>
  <strings>
    <s key="common_default_player_name" en="Player"/>
    <s key="trophy_1_title" en="Star Gazer"/>
    <s key="trophy_1_description" en="Gather 5 stars."/>
    <s key="trophy_4_title" en="Pack One"/>
    <s key="trophy_4_description" en="Finish pack one."/>
    <s key="trophy_10_title" en="Matchmaker"/>
    <s key="trophy_10_description" en="Match 3 pairs."/>
    <s key="trophy_11_title" en="Quiet One"/>
    <s key="trophy_29_title" en="Collector"/>
    <s key="trophy_29_description" en="Win trophies."/>
  </strings>
</strings>)";

// Builds the config document that SetConfig parses. Config(20) gives locale en, levels_count 100
// and levels_in_pack 20. Only the pack size varies, so tests can try 15, or 0 for the fallback.
std::string Config(int levelsInPack)
{
    return "<?xml version=\"1.0\"?>\n<elements>\n"
           "  <element id=\"locale\" type=\"string\" value=\"en\"/>\n"
           "  <element id=\"levels_count\" type=\"int\" value=\"" +
           std::to_string(LEVELS) +
           "\"/>\n"
           "  <element id=\"levels_in_pack\" type=\"int\" value=\"" +
           std::to_string(levelsInPack) + "\"/>\n</elements>\n";
}

// Each test gets a fresh CTestApp with XDG_DATA_HOME pointed into its root, so profile files land
// in that test's own tree. g_TrophyWindow is a global that outlives the test.
class ResultsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The previous value is kept because setenv changes the whole process. m_HadDataHome tells
        // an unset variable from one set to an empty string, so TearDown can restore either state.
        const char* old = std::getenv("XDG_DATA_HOME");
        m_HadDataHome = old != nullptr;
        m_OldDataHome = m_HadDataHome ? old : "";
        // The trophy, string and config files below are written only after this point, and
        // profiles are created later by MakePlayer.
        setenv("XDG_DATA_HOME", (m_App.Root() / "data").c_str(), 1);
        App().GetOS().SetPlatformWindow(std::make_unique<test::CFakeWindow>());
        // The small needs in TROPHIES make a few SetLevelStars or AddTrophyProgress calls enough
        // to complete a trophy.
        m_App.WriteResource("xml/config/trophies.xml", TROPHIES);
        m_App.WriteResource("xml/strings.xml", STRINGS);
        m_App.WriteResource("localization/en/README", "en");
        // Pack size 20 means pack 1 is levels 1 to 20 and pack 2 is levels 21 to 40. The pack
        // trophy and GetPackStars tests rely on this.
        SetConfig(20);
        // Loaded after the strings file is written. Popup titles such as "Collector" come from
        // here.
        App().GetLocalization().Load("xml/strings.xml");

        // A bare widget becomes the current scene. PopupShows only accepts the popup when this
        // widget is its parent.
        m_Scene = fulcrum::ui::CreateBaseWidget();
        fulcrum::managers::GetScenesManager()->SetScene(m_Scene);
        // Runs here as well as in TearDown, so a popup left open or attached by an earlier test
        // cannot leak into this one.
        ResetPopup();
    }

    // The popup is detached before the scene is cleared, then DeletePending frees the widgets
    // destroyed during the test. The environment is restored last.
    void TearDown() override
    {
        ResetPopup();
        fulcrum::managers::GetScenesManager()->SetScene(nullptr);
        fulcrum::ui::GetWidgetRegistry()->DeletePending();
        if (m_HadDataHome)
        {
            setenv("XDG_DATA_HOME", m_OldDataHome.c_str(), 1);
        }
        else
        {
            unsetenv("XDG_DATA_HOME");
        }
    }

    // The popup is shared by every test: each starts with it closed and detached.
    static void ResetPopup()
    {
        // The tests allow g_TrophyWindow to be null until a trophy has been announced, so there
        // may be nothing to reset.
        if (g_TrophyWindow == nullptr)
        {
            return;
        }
        // Detaches the popup from whichever scene held it, so it is never a child of the next
        // test's scene.
        if (CBaseWidget* parent = g_TrophyWindow->GetParent())
        {
            parent->RemoveChild(g_TrophyWindow);
        }
        // Init returns the popup to the closed state that each test expects at its start.
        g_TrophyWindow->Init();
    }

    // Parses the generated document into the live config, so GetLevelIndex and GetLevelsInPack
    // read the new pack size right away. ASSERT_TRUE here ends only this helper, not the calling
    // test.
    void SetConfig(int levelsInPack)
    {
        pugi::xml_document document;
        ASSERT_TRUE(document.load_string(Config(levelsInPack).c_str()));
        App().GetConfig().Parse(document.child("elements"));
    }

    CGameApplication& App() { return m_App.App(); }
    CPlayersManager& Players() { return App().GetPlayersManager(); }

    // A fresh profile in slot 0, current, with its file written.
    template <class TPlayer> TPlayer& MakePlayer(bool nonograms)
    {
        // The save directory is set before the profile list is initialised, so slot 0's file path
        // comes from this setup.
        Players().SetSaveDirectory("Studio", "Game", "");
        // Picks which kind of profile the manager builds. MakePlayer's template argument must
        // match it, or the dynamic_cast below yields null.
        if (nonograms)
        {
            Players().InitNonogramsPlayers();
        }
        else
        {
            Players().InitMahjongPlayers();
        }
        // These are EXPECT checks because gtest's ASSERT macros cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(Players().CreatePlayer(L"Ann"));
        EXPECT_TRUE(Players().SetCurrentIndex(0));
        auto* player = dynamic_cast<TPlayer*>(Players().GetCurrentPlayer());
        EXPECT_NE(player, nullptr);
        return *player;
    }
    // Each call builds a new profile in slot 0. The star tests call this inside their case loops,
    // so every case starts with no stars and no trophy progress.
    CMahjongPlayer& Mahjong() { return MakePlayer<CMahjongPlayer>(false); }
    CNonogramsPlayer& Nonograms() { return MakePlayer<CNonogramsPlayer>(true); }

    // Path of slot 0's profile file, converted from the wide string the players manager returns.
    fs::path ProfileFile() { return fs::path(WideToUtf8(Players().GetProfilePath(0))); }
    // Removes the profile file, so that the next write shows.
    void ForgetProfileFile() { fs::remove(ProfileFile()); }
    // Pairs with ForgetProfileFile: delete the file, run one step, and the file exists again only
    // if that step saved.
    bool ProfileWritten() { return fs::exists(ProfileFile()); }

    // Frames of the scene's update walk, with the post-draw step.
    void Run(float seconds)
    {
        for (float passed = 0.0f; passed < seconds - 1e-4f; passed += FRAME)
        {
            // Each frame is an update followed by ProcessPending. Children added during the update
            // are attached in ProcessPending, including the popup.
            m_Scene->Update(FRAME);
            m_Scene->ProcessPending();
        }
    }
    // Closes the popup with its animation, as its close button would.
    void ClosePopup()
    {
        ASSERT_NE(g_TrophyWindow, nullptr);
        // Hide starts the closing animation. The following 0.3 s (18 frames) lets it finish and
        // lets the next queued trophy open.
        g_TrophyWindow->Hide();
        Run(0.3f);
    }
    // Counts the popup among both attached and pending children. The tests expect 0 or 1, so 2
    // would mean it was added twice.
    int PopupEntriesInScene() const
    {
        const auto& children = m_Scene->GetChildren();
        const auto& pending = m_Scene->GetPendingChildren();
        return static_cast<int>(std::count(children.begin(), children.end(), g_TrophyWindow) +
                                std::count(pending.begin(), pending.end(), g_TrophyWindow));
    }
    bool PopupShows(const std::string& id) const
    {
        // All four conditions must hold: the popup exists, is open, shows this id, and is attached
        // to this test's scene.
        return g_TrophyWindow != nullptr && g_TrophyWindow->IsOpen() && g_TrophyWindow->GetTrophyId() == id &&
               g_TrophyWindow->GetParent() == m_Scene;
    }
    // Copies the ids in queue order, front first, so tests can compare the whole queue with one
    // vector.
    template <class TPlayer> static std::vector<std::string> QueuedIds(const TPlayer& player)
    {
        std::vector<std::string> ids;
        for (const STrophy& trophy : player.m_TrophyQueue)
        {
            ids.push_back(trophy.id);
        }
        return ids;
    }
    // Reads the record for the profile's current mode, which is where AddTrophyProgress and
    // SetLevelStars count.
    template <class TPlayer> static STrophy& Trophy(TPlayer& player, const std::string& id)
    {
        return player.m_Trophies[player.m_CurrentMode][id];
    }

    test::CTestApp m_App;
    CBaseWidget* m_Scene = nullptr;
    std::string m_OldDataHome;
    bool m_HadDataHome = false;
};

// Stars -------------------------------------------------------------------------------------------------

TEST_F(ResultsTest, SetLevelStars_KeepsTheBestAndWritesOnlyImprovements)
{
    struct SCase
    {
        int first;
        int second;
        int kept;
        bool written;
    };
    // Each case is first stars, second stars, stars kept, and whether the second call saved. For
    // example, 2 then 3 keeps 3 and saves, while 2 then 2, or 1 then 0, keeps the old value and
    // saves nothing.
    const SCase cases[] = {{2, 1, 2, false}, {2, 2, 2, false}, {2, 3, 3, true}, {1, 0, 1, false}};
    for (const SCase& c : cases)
    {
        CMahjongPlayer& player = Mahjong();
        player.SetLevelStars(7, c.first);
        // Deleted after the first call, so ProfileWritten reports only what the second call did.
        ForgetProfileFile();
        player.SetLevelStars(7, c.second);
        // The stars land in relaxed mode, the mode a fresh profile is in here.
        EXPECT_EQ(player.m_Stars[GAME_MODE_RELAXED][7], c.kept) << c.first << " then " << c.second;
        EXPECT_EQ(ProfileWritten(), c.written) << c.first << " then " << c.second;
        EXPECT_EQ(player.m_Stars[GAME_MODE_NORMAL][7], 0) << "the other mode keeps its stars";
    }
}

TEST_F(ResultsTest, LevelIndex_CountsLevelsThroughAllPacks)
{
    struct SCase
    {
        int levelsInPack;
        int pack;
        int level;
        int index;
    };
    // Each case is pack size, pack, level and expected index, with index = (pack - 1) * pack size
    // + level. For example, size 15, pack 3, level 1 gives 31, and size 20, pack 2, level 5 gives
    // 25.
    const SCase cases[] = {{20, 1, 1, 1}, {20, 2, 5, 25}, {20, 3, 20, 60}, {15, 3, 1, 31}, {15, 3, 15, 45}};
    for (const SCase& c : cases)
    {
        SetConfig(c.levelsInPack);
        EXPECT_EQ(GetLevelIndex(c.pack, c.level), c.index) << c.pack << "/" << c.level;
    }
}

TEST_F(ResultsTest, LevelsInPackBelowOne_FallsBackToTwentyWithAnErrorLine)
{
    SetConfig(0);
    // Created after SetConfig, so the capture holds only the line that GetLevelsInPack logs for
    // the value 0.
    test::CConsoleCapture console;
    EXPECT_EQ(GetLevelsInPack(), DEFAULT_LEVELS_IN_PACK);
    EXPECT_TRUE(console.Contains("levels_in_pack"));
}

TEST_F(ResultsTest, SetLevelStars_OutsideTheLevelsOrStarRangeIsRefused)
{
    CMahjongPlayer& player = Mahjong();
    const std::vector<int> before = player.m_Stars[GAME_MODE_RELAXED];
    // Levels 0, -1 and LEVELS + 1 are refused, and so are 4 and -1 stars. That leaves levels 1 to
    // LEVELS and 0 to 3 stars.
    const std::pair<int, int> cases[] = {{0, 3}, {-1, 3}, {LEVELS + 1, 3}, {5, 4}, {5, -1}};
    for (const auto& [level, stars] : cases)
    {
        ForgetProfileFile();
        test::CConsoleCapture console;
        player.SetLevelStars(level, stars);
        EXPECT_TRUE(console.Contains("out of range")) << level << ": " << stars;
        EXPECT_FALSE(ProfileWritten()) << level << ": " << stars;
    }
    EXPECT_EQ(player.m_Stars[GAME_MODE_RELAXED], before);
    // trophy_1 counts total stars, so its count stays 0 when every call is refused.
    EXPECT_EQ(Trophy(player, "trophy_1").count, 0);
}

TEST_F(ResultsTest, GetLastCompletedLevel_CountsFromLevelOneUnlessTheLastIsWon)
{
    struct SCase
    {
        std::vector<int> won;
        int last;
    };
    // The result counts consecutive won levels from level 1. {2, 3} gives 0 because level 1 is not
    // won, and {1, 2, 5} stops at the gap before 3, giving 2. If the last level is won, as in
    // {LEVELS}, the result is LEVELS.
    const SCase cases[] = {{{}, 0}, {{2, 3}, 0}, {{1, 2, 5}, 2}, {{1, 2, 3}, 3}, {{LEVELS}, LEVELS}};
    for (const SCase& c : cases)
    {
        CMahjongPlayer& player = Mahjong();
        for (int level : c.won)
        {
            // One star marks a level as won. Writing the vector directly bypasses saving and
            // trophy counting.
            player.m_Stars[player.m_CurrentMode][static_cast<size_t>(level)] = 1;
        }
        EXPECT_EQ(player.GetLastCompletedLevel(), c.last) << c.won.size() << " levels won";
    }
}

TEST_F(ResultsTest, GetPackStars_SumsThePacksLevelsOnly)
{
    CMahjongPlayer& player = Mahjong();
    std::vector<int>& stars = player.m_Stars[player.m_CurrentMode];
    // Pack p covers levels p * 20 + 1 to (p + 1) * 20. Level 20 therefore belongs to pack 0, pack
    // 1 sums levels 21 and 40 (1 + 2 = 3), and level 41 falls in pack 2, which is not checked.
    stars[20] = 3;
    stars[21] = 1;
    stars[40] = 2;
    stars[41] = 3;
    stars[LEVELS] = 3;
    EXPECT_EQ(player.GetPackStars(0), 3);
    EXPECT_EQ(player.GetPackStars(1), 3) << "levels 21 to 40";
    EXPECT_EQ(player.GetPackStars(4), 3) << "levels 81 to 100";
    // Pack 5 would be levels 101 to 120, all past levels_count 100.
    EXPECT_EQ(player.GetPackStars(5), 0) << "a pack past the last level has none";
    test::CConsoleCapture console;
    EXPECT_EQ(player.GetPackStars(-1), 0);
    EXPECT_TRUE(console.Contains("out of range"));
}

// Trophy progress ----------------------------------------------------------------------------------------

TEST_F(ResultsTest, StarTrophies_FollowTheTotalUntilDone)
{
    CMahjongPlayer& player = Mahjong();
    // The star trophies follow the profile's total stars: 3 after this call, 6 after the next.
    player.SetLevelStars(1, 3);
    EXPECT_EQ(Trophy(player, "trophy_1").count, 3);
    player.SetLevelStars(2, 3);
    EXPECT_EQ(Trophy(player, "trophy_2").count, 6);
    EXPECT_EQ(Trophy(player, "trophy_3").count, 6);
    EXPECT_TRUE(Trophy(player, "trophy_1").done) << "need 5";
    // trophy_1 completes at 6 of its 5 and still takes that total. Afterwards it no longer follows
    // the total, which reaches 8.
    EXPECT_EQ(Trophy(player, "trophy_1").count, 6);

    player.SetLevelStars(3, 2);
    EXPECT_EQ(Trophy(player, "trophy_1").count, 6) << "a done trophy keeps its count";
    EXPECT_EQ(Trophy(player, "trophy_2").count, 8);
    // trophy_29 counts completed trophies, so trophy_1 finishing adds one.
    EXPECT_EQ(Trophy(player, "trophy_29").count, 1);
}

TEST_F(ResultsTest, PackTrophy_CountsEveryImprovementOfThePacksLastLevel)
{
    CMahjongPlayer& player = Mahjong();
    // Level 19 is not a pack's last level, so trophy_4 is untouched. Only level 20, 40 and so on
    // count.
    player.SetLevelStars(19, 3);
    EXPECT_EQ(Trophy(player, "trophy_4").count, 0);
    player.SetLevelStars(20, 1);
    EXPECT_EQ(Trophy(player, "trophy_4").count, 1);
    player.SetLevelStars(20, 1);
    EXPECT_EQ(Trophy(player, "trophy_4").count, 1) << "no improvement";
    player.SetLevelStars(20, 2);
    // The second improvement of level 20, from 1 to 2 stars, reaches trophy_4's need of 2.
    EXPECT_TRUE(Trophy(player, "trophy_4").done);
    // Level 40 ends pack 2. trophy_5, with need 1, is done by its first improvement.
    player.SetLevelStars(40, 1);
    EXPECT_TRUE(Trophy(player, "trophy_5").done) << "pack 2";
}

TEST_F(ResultsTest, AddTrophyProgress_CompletionCountsOnceAndStaysDone)
{
    CMahjongPlayer& player = Mahjong();
    // 2 of trophy_10's 3. The next call brings it to 3 and completes it.
    player.AddTrophyProgress("trophy_10", 2);
    EXPECT_FALSE(Trophy(player, "trophy_10").done);
    player.AddTrophyProgress("trophy_10", 1);
    EXPECT_TRUE(Trophy(player, "trophy_10").done);
    EXPECT_EQ(Trophy(player, "trophy_29").count, 1);

    // Progress after completion changes nothing: the count stays 3, trophy_29 gains nothing, and
    // the profile is not saved.
    ForgetProfileFile();
    player.AddTrophyProgress("trophy_10", 1);
    EXPECT_EQ(Trophy(player, "trophy_10").count, 3);
    EXPECT_EQ(Trophy(player, "trophy_29").count, 1);
    EXPECT_FALSE(ProfileWritten()) << "nothing changed";

    // A done trophy keeps its count. trophy_11, left at 2 of 3, drops back to 0.
    player.ResetTrophyIfNotDone("trophy_10");
    EXPECT_EQ(Trophy(player, "trophy_10").count, 3);
    player.AddTrophyProgress("trophy_11", 2);
    player.ResetTrophyIfNotDone("trophy_11");
    EXPECT_EQ(Trophy(player, "trophy_11").count, 0);
}

TEST_F(ResultsTest, UndefinedTrophy_CountsButNeverCompletes)
{
    CMahjongPlayer& player = Mahjong();
    test::CConsoleCapture console;
    // trophy_77 is missing from TROPHIES. A log line names it, and the progress is counted but
    // never completes it, never queues it and never opens the popup.
    player.AddTrophyProgress("trophy_77", 5);
    EXPECT_TRUE(console.Contains("trophy_77"));
    EXPECT_EQ(Trophy(player, "trophy_77").count, 5);
    EXPECT_FALSE(Trophy(player, "trophy_77").done);
    EXPECT_EQ(Trophy(player, "trophy_29").count, 0);
    EXPECT_TRUE(player.m_TrophyQueue.empty());
    EXPECT_TRUE(g_TrophyWindow == nullptr || !g_TrophyWindow->IsOpen());
}

// The popup and its queue --------------------------------------------------------------------------------

TEST_F(ResultsTest, TwoCompletions_FirstShownOthersQueuedInOrder)
{
    CMahjongPlayer& player = Mahjong();
    // Lowered to 1 in the profile's own record, so the first completion also completes trophy_29.
    Trophy(player, "trophy_29").need = 1;
    player.AddTrophyProgress("trophy_10", 3);
    player.AddTrophyProgress("trophy_11", 3);

    // trophy_29 completes inside trophy_10's completion and is announced first.
    EXPECT_TRUE(PopupShows("trophy_29"));
    EXPECT_EQ(g_TrophyWindow->GetLayer(), TROPHY_POPUP_LAYER);
    EXPECT_EQ(g_TrophyWindow->GetTitle(), L"Collector");
    // trophy_29 completes inside trophy_10's completion, so it goes to the open popup. trophy_10
    // and trophy_11 wait in the queue in the order they completed.
    EXPECT_EQ(QueuedIds(player), (std::vector<std::string>{"trophy_10", "trophy_11"}));

    ClosePopup();
    EXPECT_TRUE(PopupShows("trophy_10"));
    EXPECT_EQ(QueuedIds(player), (std::vector<std::string>{"trophy_11"}));
    ClosePopup();
    EXPECT_TRUE(PopupShows("trophy_11"));
    EXPECT_TRUE(player.m_TrophyQueue.empty());
    ClosePopup();
    // Closing the last queued trophy also detaches the popup from the scene.
    EXPECT_EQ(g_TrophyWindow->GetParent(), nullptr);
    EXPECT_FALSE(g_TrophyWindow->IsOpen());
    EXPECT_EQ(PopupEntriesInScene(), 0);
}

TEST_F(ResultsTest, TrophyEarnedWhileThePopupCloses_IsShownAfterwards)
{
    CMahjongPlayer& player = Mahjong();
    player.AddTrophyProgress("trophy_10", 3);
    ASSERT_TRUE(PopupShows("trophy_10"));
    // 0.3 s lets the opening animation finish before the close starts.
    Run(0.3f);

    g_TrophyWindow->Hide();
    // After 0.1 s (6 frames) the popup is still closing, and the next completion arrives in the
    // middle of that close.
    Run(0.1f);
    player.AddTrophyProgress("trophy_11", 3);
    EXPECT_EQ(PopupEntriesInScene(), 1) << "the closing popup is not added a second time";
    EXPECT_EQ(QueuedIds(player), (std::vector<std::string>{"trophy_11"}));

    // The remaining 0.2 s completes the 0.3 s close, after which the queued trophy_11 opens in the
    // same popup.
    Run(0.2f);
    EXPECT_TRUE(PopupShows("trophy_11"));
    EXPECT_EQ(PopupEntriesInScene(), 1);
    EXPECT_TRUE(player.m_TrophyQueue.empty());
    ClosePopup();
    EXPECT_EQ(g_TrophyWindow->GetParent(), nullptr);
}

TEST_F(ResultsTest, PopupAddedDuringTheScenesWalk_StillComesToTheFront)
{
    CMahjongPlayer& player = Mahjong();
    CBaseWidget* other = fulcrum::ui::CreateBaseWidget();
    // A sibling that is already attached. The popup, added later during the walk, must still end
    // up after it in the children.
    m_Scene->AddChild(other);
    // A widget whose update completes a trophy, as a game move does.
    struct CMove : CBaseWidget
    {
        CMahjongPlayer* player = nullptr;
        fulcrum::ui::ReturnCodes Update(float seconds) override
        {
            if (player != nullptr)
            {
                // Completes trophy_10 from inside the scene's update walk. The pointer is then
                // cleared, so it fires only on the first frame.
                player->AddTrophyProgress("trophy_10", 3);
                player = nullptr;
            }
            return CBaseWidget::Update(seconds);
        }
    };
    CMove* move = fulcrum::ui::CreateWidget<CMove>();
    // Marked updatable so the scene's walk calls this Update.
    move->SetUpdatable(true);
    move->player = &player;
    m_Scene->AddChild(move);
    // The first frame completes the trophy during the walk. The second checks that the popup
    // settled as the last child and was added only once.
    Run(FRAME);
    Run(FRAME);
    ASSERT_FALSE(m_Scene->GetChildren().empty());
    EXPECT_EQ(m_Scene->GetChildren().back(), g_TrophyWindow);
    EXPECT_EQ(PopupEntriesInScene(), 1);
}

TEST_F(ResultsTest, Nonograms_TrophyWithoutDescriptionCompletesSilently)
{
    CNonogramsPlayer& player = Nonograms();
    // STRINGS has no trophy_11_description, so the nonograms profile completes it and counts it
    // toward trophy_29, but opens no popup and queues nothing.
    player.AddTrophyProgress("trophy_11", 3);
    EXPECT_TRUE(Trophy(player, "trophy_11").done);
    EXPECT_EQ(Trophy(player, "trophy_29").count, 1);
    EXPECT_TRUE(g_TrophyWindow == nullptr || !g_TrophyWindow->IsOpen());
    EXPECT_TRUE(player.m_TrophyQueue.empty());
}

TEST_F(ResultsTest, Nonograms_ClosingThePopupShowsTheNextQueuedTrophy)
{
    CNonogramsPlayer& player = Nonograms();
    // With need lowered to 1, the first improvement of level 20 completes trophy_4 and opens the
    // popup.
    Trophy(player, "trophy_4").need = 1;
    player.SetLevelStars(20, 3);
    // Level 1's 3 stars bring the total to 6, past trophy_1's need of 5. Because the popup is
    // open, trophy_1 waits in the queue.
    player.SetLevelStars(1, 3);
    EXPECT_TRUE(PopupShows("trophy_4"));
    EXPECT_EQ(QueuedIds(player), (std::vector<std::string>{"trophy_1"}));
    ClosePopup();
    EXPECT_TRUE(PopupShows("trophy_1"));
    EXPECT_TRUE(player.m_TrophyQueue.empty());
}

} // namespace
