// The trophy list and the trophy popup on the shipped screens, fonts, strings and art, over plain scenes and
// driven by pointer walks: the modes' tabs and the header, trophies a profile lacks, the popup's queue in
// both games, and the popup across scene switches.
#include "shell/TrophiesWindow.h"
#include "shell/TrophyWindow.h"

#include "Application.h"
#include "Config.h"
#include "FakeWindow.h"
#include "GameCallbacks.h"
#include "InputState.h"
#include "Localization.h"
#include "OperatingSystem.h"
#include "PlayersManager.h"
#include "Render.h"
#include "SceneFixture.h"
#include "Screenshot.h"
#include "TestApp.h"
#include "TextureAtlases.h"
#include "TextureManager.h"
#include "managers/ScenesManager.h"
#include "shell/MahjongPlayer.h"
#include "shell/NonogramsPlayer.h"
#include "ui/BaseWidget.h"
#include "ui/ButtonWidget.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace ZEL;
using ZEL::fulcrum::ui::CBaseWidget;
namespace ui = ZEL::fulcrum::ui;

namespace
{

// Sets up a fake screen with the shipped fonts, strings, atlases and common screens, a generated
// trophy list and tone sounds. StartGame then gives each start a mahjong or nonograms profile in a
// data directory of its own. The tests drive the trophies window and the global popup
// g_TrophyWindow by hand: Run steps the current scene and deletes pending widgets, and Click sends
// a move, a press and a release to a widget's centre before running 0.3 seconds. Progress is set
// either straight on the profile's m_Trophies maps or through AddTrophyProgress, which is what
// opens the popup and fills its queue. A second fixture draws the list and the popup in a real
// offscreen window and samples its pixels.
constexpr float FRAME = 1.0f / 60.0f;
// The list tests expect exactly this many items and three pages.
constexpr int ITEMS = 18;
// Every listed trophy needs 3; trophy_29 counts the others.
constexpr int NEED = 3;
// Loaded as tones in SetUp and stopped in TearDown; the popup tests check through TakePlaying
// whether "trophy" or "open_window" was played.
const std::array<const char*, 4> SOUNDS = {"trophy", "open_window", "close_window", "button_click"};

using ZEL::test::CentreOf;

// Builds trophy_1 to trophy_18, each with need 3, then trophy_29 with need 50; for i=2 this adds
// trophy id "trophy_2" with need "3". The list's item count is expected to equal ITEMS, so
// trophy_29 is not among its items.
std::string TrophyList()
{
    std::string xml = "<trophies>";
    for (int i = 1; i <= ITEMS; ++i)
    {
        xml += "<trophy id=\"trophy_" + std::to_string(i) + "\" need=\"" + std::to_string(NEED) + "\"/>";
    }
    return xml + "<trophy id=\"trophy_29\" need=\"50\"/></trophies>";
}

std::wstring TextOf(CBaseWidget* widget)
{
    auto* text = dynamic_cast<ui::CTextWidget*>(widget);
    return text != nullptr ? text->GetShownText() : L"<none>";
}

// The expected header text; Header(3, 18) gives "Trophies won: 3 of 18".
std::wstring Header(int done, int listed)
{
    return L"Trophies won: " + std::to_wstring(done) + L" of " + std::to_wstring(listed);
}

class TrophiesTest : public ::testing::Test
{
public:
    // Loads the shared resources but no config; the config, and with it the game type, is written
    // and loaded per start in StartGame. The empty scene set here is what OpenList adds the window
    // to.
    void SetUp() override
    {
        test::OpenFakeScreen(App(), 1024, 768);
        test::CopyShipped(m_App, {"xml/fonts.xml", "xml/strings.xml"},
                          {"fonts", "atlases", "xml/screens/common", "xml/screens/title"});
        m_App.WriteResource("localization/en/README", "en");
        m_App.WriteResource("xml/config/trophies.xml", TrophyList());
        test::LoadToneSounds(m_App, SOUNDS);
        App().GetTextureManager().CreatePlaceholderTexture();
        App().GetLocalization().Load("xml/strings.xml");
        App().LoadFonts("xml/fonts.xml");
        App().GetAtlases().LoadAll("atlases");
        m_Scene = ui::CreateBaseWidget();
        fulcrum::managers::GetScenesManager()->SetScene(m_Scene);
    }

    // Clears the shared mahjong state, the sounds and the data home that StartGame set, so the
    // next test starts from none of them.
    void TearDown() override
    {
        test::DestroyMahjongShared();
        test::StopSounds(SOUNDS);
        unsetenv("XDG_DATA_HOME");
    }

    // The game and a first profile of its class, current; a mahjong profile plays normal mode.
    void StartGame(const std::string& gameType)
    {
        // A data home of its own, so that no profile of an earlier start is found there.
        setenv("XDG_DATA_HOME", (m_App.Root() / ("data_" + std::to_string(++m_Starts))).c_str(), 1);
        // The game type is spliced into the config text, so one helper serves both games.
        m_App.WriteResource("xml/config.xml", R"(<elements>
  <element id="locale" type="string" value="en"/>
  <element id="game_type" type="string" value=")" +
                                                  gameType +
                                                  R"("/>
  <element id="levels_in_pack" type="int" value="20"/>
  <element id="levels_count" type="int" value="120"/>
</elements>)");
        App().GetConfig().Load("xml/config.xml");
        CPlayersManager& players = App().GetPlayersManager();
        players.SetSaveDirectory("Studio", "Game", "");
        // Any type other than "nonograms" gets the mahjong profiles.
        if (gameType == "nonograms")
        {
            players.InitNonogramsPlayers();
        }
        else
        {
            players.InitMahjongPlayers();
        }
        // The single profile, Ann, is made current at index 0; every helper below reads the
        // current player.
        ASSERT_TRUE(players.CreatePlayer(L"Ann"));
        ASSERT_TRUE(players.SetCurrentIndex(0));
        // Only the mahjong profile has modes to choose; the nonograms one is left in its own mode.
        if (CMahjongPlayer* player = Mahjong())
        {
            player->SetCurrentMode(GAME_MODE_NORMAL);
        }
    }

    CGameApplication& App() { return m_App.App(); }
    // Returns null when the current player belongs to the other game; Earn and Queued use that to
    // tell the games apart.
    CMahjongPlayer* Mahjong()
    {
        return dynamic_cast<CMahjongPlayer*>(App().GetPlayersManager().GetCurrentPlayer());
    }
    CNonogramsPlayer* Nonograms()
    {
        return dynamic_cast<CNonogramsPlayer*>(App().GetPlayersManager().GetCurrentPlayer());
    }
    // at() throws for an id the profile lacks, while operator[] picks the mode's map.
    STrophy& Trophy(EGameMode mode, const std::string& id) { return Mahjong()->m_Trophies[mode].at(id); }
    // Adds NEED, which takes a trophy from zero to its need of 3 in one call, the way one game
    // move would.
    void Earn(const std::string& id)
    {
        if (CMahjongPlayer* player = Mahjong())
        {
            player->AddTrophyProgress(id, NEED);
        }
        else if (CNonogramsPlayer* player = Nonograms())
        {
            player->AddTrophyProgress(id, NEED);
        }
    }

    static CBaseWidget* Scene() { return fulcrum::managers::GetScenesManager()->GetCurrentScene(); }

    // Frames of the current scene's update walk with the post-draw step.
    void Run(float seconds)
    {
        // Each step is one 1/60-second frame; the 1e-4 margin absorbs float drift, so Run(0.3f)
        // runs 18 frames, Run(0.1f) 6 and Run(FRAME) one.
        for (float passed = 0.0f; passed < seconds - 1e-4f; passed += FRAME)
        {
            if (CBaseWidget* scene = Scene())
            {
                scene->Update(FRAME);
                scene->ProcessPending();
            }
            // Runs even with no current scene, so widgets removed during a scene switch are still
            // deleted.
            ui::GetWidgetRegistry()->DeletePending();
        }
    }

    void Click(CBaseWidget* window, int tag)
    {
        // The tag is searched through all descendants; a failed assertion here returns from Click
        // only, and the test goes on.
        CBaseWidget* widget = window->GetChildByTag(tag, true);
        ASSERT_NE(widget, nullptr) << tag;
        const Vector at = CentreOf(widget);
        Scene()->OnMouseMove(at);
        Scene()->OnMouseDown(at, 0);
        Scene()->OnMouseUp(at, 0);
        // Gives the click's effects 18 frames to play out before the caller checks them.
        Run(0.3f);
    }

    // The same window is added again on each open; the header test shows that closing detaches it,
    // so it has no parent at this point.
    CTrophiesWindow* OpenList()
    {
        CTrophiesWindow* list = GetTrophiesWindow();
        m_Scene->AddChild(list);
        list->Show();
        Run(0.3f);
        return list;
    }

    // k counts from zero, so Item(list, 1) is trophy_2's row.
    static CBaseWidget* Item(CBaseWidget* list, int k) { return list->GetChildByTag(1000 + k, true); }
    // The item's pictures and progress agree with each other; true when it shows done.
    static bool ShowsDone(CBaseWidget* list, int k)
    {
        CBaseWidget* item = Item(list, k);
        const bool done = item->GetChildByTag(1, false)->IsVisible();
        EXPECT_NE(done, item->GetChildByTag(2, false)->IsVisible()) << k;
        EXPECT_NE(done, item->GetChildByTag(3, false)->IsVisible()) << k;
        return done;
    }
    static bool ShowsDisabled(CBaseWidget* window, int tag)
    {
        return dynamic_cast<ui::CButtonWidget*>(window->GetChildByTag(tag, true))->IsShowingDisabled();
    }

    // What the popup shows on the current scene; empty when it is not open there.
    static std::wstring PopupTitle()
    {
        if (g_TrophyWindow == nullptr || !g_TrophyWindow->IsOpen() || g_TrophyWindow->GetParent() != Scene())
        {
            return L"";
        }
        return TextOf(g_TrophyWindow->GetChildByTag(CTrophyWindow::TITLE, true));
    }
    void ClosePopup()
    {
        ASSERT_NE(g_TrophyWindow, nullptr);
        Click(g_TrophyWindow, CTrophyWindow::BUTTON_CLOSE);
    }
    size_t Queued()
    {
        return Mahjong() != nullptr ? Mahjong()->m_TrophyQueue.size() : Nonograms()->m_TrophyQueue.size();
    }

    // m_Starts numbers the data homes data_1, data_2 and so on, one per StartGame.
    test::CTestApp m_App;
    CBaseWidget* m_Scene = nullptr;
    int m_Starts = 0;
};

// The list ----------------------------------------------------------------------------------------------

TEST_F(TrophiesTest, TabSwitch_ShowsTheTrophyDoneInOneModeAndNotInTheOther)
{
    StartGame("mahjong");
    // trophy_2 is done in normal mode and only a third of the way in relaxed, so the two tabs must
    // show it differently.
    Trophy(GAME_MODE_NORMAL, "trophy_2").count = NEED;
    Trophy(GAME_MODE_RELAXED, "trophy_2").count = 1;
    CTrophiesWindow* list = OpenList();
    ASSERT_EQ(list->GetItemCount(), ITEMS);
    EXPECT_EQ(list->GetPageCount(), 3);
    EXPECT_TRUE(ShowsDone(list, 1));
    EXPECT_FALSE(ShowsDone(list, 0));
    EXPECT_EQ(TextOf(Item(list, 1)->GetChildByTag(100, false)), L"Star Collector");
    EXPECT_EQ(TextOf(Item(list, 1)->GetChildByTag(101, false)), L"Collect 150 stars.");
    // The tab of the mode being shown is drawn disabled; the other tab stays active.
    EXPECT_TRUE(ShowsDisabled(list, CTrophiesWindow::TAB_NORMAL));
    EXPECT_FALSE(ShowsDisabled(list, CTrophiesWindow::TAB_RELAXED));

    // Switching the tab also changes the profile's current mode, not just the view.
    Click(list, CTrophiesWindow::TAB_RELAXED);
    EXPECT_EQ(Mahjong()->GetCurrentMode(), GAME_MODE_RELAXED) << "the next level plays relaxed";
    EXPECT_FALSE(ShowsDone(list, 1));
    EXPECT_EQ(TextOf(Item(list, 1)->GetChildByTag(3, false)), L"1/3");
    EXPECT_TRUE(ShowsDisabled(list, CTrophiesWindow::TAB_RELAXED));
    EXPECT_FALSE(ShowsDisabled(list, CTrophiesWindow::TAB_NORMAL));

    // The shown tab does nothing; the other one switches back.
    Click(list, CTrophiesWindow::TAB_RELAXED);
    EXPECT_EQ(Mahjong()->GetCurrentMode(), GAME_MODE_RELAXED);
    Click(list, CTrophiesWindow::TAB_NORMAL);
    EXPECT_EQ(Mahjong()->GetCurrentMode(), GAME_MODE_NORMAL);
    EXPECT_TRUE(ShowsDone(list, 1));
}

TEST_F(TrophiesTest, Header_CountsAfreshOnEverySwitchAndReopening)
{
    StartGame("mahjong");
    CTrophiesWindow* list = OpenList();
    CBaseWidget* header = list->GetChildByTag(CTrophiesWindow::HEADER, true);
    EXPECT_EQ(TextOf(header), Header(0, ITEMS));
    // Clicking tag 102 moves the list to its second page, which the reopening below must reset.
    Click(list, 102);
    EXPECT_EQ(list->GetCurrentPage(), 1);
    Click(list, CTrophiesWindow::BUTTON_CLOSE);
    EXPECT_FALSE(list->IsOpen());
    EXPECT_EQ(list->GetParent(), nullptr);

    // Three normal trophies at their need, and one relaxed trophy past it, which still counts
    // once.
    for (const char* id : {"trophy_1", "trophy_7", "trophy_18"})
    {
        Trophy(GAME_MODE_NORMAL, id).count = NEED;
    }
    Trophy(GAME_MODE_RELAXED, "trophy_5").count = NEED + 1;
    // The header pointer from the first open is still read, so the window keeps its widgets across
    // a close.
    list = OpenList();
    EXPECT_EQ(TextOf(header), Header(3, ITEMS));
    EXPECT_EQ(list->GetCurrentPage(), 0) << "a reopened list starts on its first page";
    // Item 0's page is visible and item 6's is not, so only the first page shows.
    EXPECT_TRUE(Item(list, 0)->GetParent()->IsVisible());
    EXPECT_FALSE(Item(list, 6)->GetParent()->IsVisible());
    Click(list, CTrophiesWindow::TAB_RELAXED);
    EXPECT_EQ(TextOf(header), Header(1, ITEMS));
    Click(list, CTrophiesWindow::TAB_NORMAL);
    EXPECT_EQ(TextOf(header), Header(3, ITEMS));
}

TEST_F(TrophiesTest, TrophyTheProfileLacks_IsHiddenNotCountedAndNotMadeUp)
{
    StartGame("mahjong");
    // trophy_3 is removed from every mode's map.
    for (auto& trophies : Mahjong()->m_Trophies)
    {
        trophies.erase("trophy_3");
    }
    CTrophiesWindow* list = OpenList();
    // trophy_3's row is hidden and the header lists 17; the checks after it show that opening and
    // switching tabs do not put it back.
    EXPECT_FALSE(Item(list, 2)->IsVisible());
    EXPECT_TRUE(Item(list, 3)->IsVisible());
    EXPECT_EQ(TextOf(list->GetChildByTag(CTrophiesWindow::HEADER, true)), Header(0, ITEMS - 1));
    EXPECT_EQ(Mahjong()->m_Trophies[GAME_MODE_NORMAL].count("trophy_3"), 0u);
    Click(list, CTrophiesWindow::TAB_RELAXED);
    EXPECT_EQ(Mahjong()->m_Trophies[GAME_MODE_RELAXED].count("trophy_3"), 0u);
}

TEST_F(TrophiesTest, Nonograms_ListsTheRelaxedTrophiesWithoutTabs)
{
    StartGame("nonograms");
    // The trophy is set in the relaxed map only, which is the one the nonograms list must show.
    Nonograms()->m_Trophies[GAME_MODE_RELAXED].at("trophy_4").count = NEED;
    CTrophiesWindow* list = OpenList();
    EXPECT_TRUE(ShowsDone(list, 3));
    EXPECT_EQ(TextOf(list->GetChildByTag(CTrophiesWindow::HEADER, true)), Header(1, ITEMS));
    EXPECT_FALSE(list->GetChildByTag(CTrophiesWindow::TAB_NORMAL, true)->IsVisible());
    EXPECT_FALSE(list->GetChildByTag(CTrophiesWindow::TAB_RELAXED, true)->IsVisible());
    EXPECT_EQ(Nonograms()->GetCurrentMode(), GAME_MODE_RELAXED);
}

// The popup ---------------------------------------------------------------------------------------------

TEST_F(TrophiesTest, SeveralTrophiesFromOneMove_ShowOneAfterAnotherInBothGames)
{
    // Each game gets fresh shared state and a fresh scene, since StartGame replaces neither.
    for (const char* game : {"mahjong", "nonograms"})
    {
        SCOPED_TRACE(game);
        test::DestroyMahjongShared();
        m_Scene = ui::CreateBaseWidget();
        fulcrum::managers::GetScenesManager()->SetScene(m_Scene);
        StartGame(game);
        // A widget whose update completes two trophies, as a game move does.
        struct CMove : CBaseWidget
        {
            TrophiesTest* test = nullptr;
            ui::ReturnCodes Update(float seconds) override
            {
                if (test != nullptr)
                {
                    test->Earn("trophy_10");
                    test->Earn("trophy_11");
                    test = nullptr;
                }
                return CBaseWidget::Update(seconds);
            }
        };
        auto* move = ui::CreateWidget<CMove>();
        move->test = this;
        m_Scene->AddChild(move);
        // The first frame of this run fires CMove; the rest let the popup open.
        Run(0.3f);
        EXPECT_EQ(PopupTitle(), L"Good Start");
        EXPECT_EQ(TextOf(g_TrophyWindow->GetChildByTag(CTrophyWindow::DESCRIPTION, true)),
                  App().GetLocalization().GetText("trophy_10_description"));
        EXPECT_TRUE(test::TakePlaying("trophy"));
        EXPECT_FALSE(test::TakePlaying("open_window"));
        // The second trophy waits in the queue while the first is shown.
        EXPECT_EQ(Queued(), 1u);
        // The popup is the scene's last child, so it is drawn over everything else.
        EXPECT_EQ(m_Scene->GetChildren().back(), g_TrophyWindow) << "above everything on the scene";

        ClosePopup();
        // Closing the first popup brings up the queued one, which plays the trophy sound again and
        // empties the queue.
        EXPECT_EQ(PopupTitle(), L"Busy Hands");
        EXPECT_TRUE(test::TakePlaying("trophy"));
        EXPECT_EQ(Queued(), 0u);
        ClosePopup();
        EXPECT_FALSE(g_TrophyWindow->IsOpen());
        EXPECT_EQ(g_TrophyWindow->GetParent(), nullptr);
    }
}

TEST_F(TrophiesTest, SceneSwitch_PopupGoesOnOnTheNewSceneAndSoDoesTheQueue)
{
    struct SCase
    {
        const char* name;
        // The popup's closing had begun when the scene switched.
        bool closing;
        // What the popup shows on the new scene once the old one is gone.
        std::wstring shownAfter;
    };
    // Open: the popup shows the same trophy on the new scene. Closing: the hidden one is done
    // with, and the queued one comes up instead.
    const SCase cases[] = {{"open", false, L"Good Start"}, {"closing", true, L"Busy Hands"}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        test::DestroyMahjongShared();
        m_Scene = ui::CreateBaseWidget();
        fulcrum::managers::GetScenesManager()->SetScene(m_Scene);
        StartGame("mahjong");
        Earn("trophy_10");
        Earn("trophy_11");
        Run(0.3f);
        ASSERT_EQ(PopupTitle(), L"Good Start");
        if (c.closing)
        {
            // Hide starts the close, and 6 frames leave it part way through when the scene
            // switches.
            g_TrophyWindow->Hide();
            Run(0.1f);
        }

        CBaseWidget* next = ui::CreateBaseWidget();
        fulcrum::managers::GetScenesManager()->SetScene(next);
        m_Scene = next;
        Run(0.3f);
        EXPECT_EQ(PopupTitle(), c.shownAfter);
        EXPECT_EQ(next->GetChildren().back(), g_TrophyWindow);

        // A trophy earned on the new scene waits its turn and comes.
        Earn("trophy_12");
        // In the closing case Busy Hands is already up, so one close fewer reaches Tireless.
        if (!c.closing)
        {
            ClosePopup();
            EXPECT_EQ(PopupTitle(), L"Busy Hands");
        }
        ClosePopup();
        EXPECT_EQ(PopupTitle(), L"Tireless");
        ClosePopup();
        EXPECT_EQ(g_TrophyWindow->GetParent(), nullptr);
        EXPECT_EQ(Queued(), 0u);
    }
}

TEST_F(TrophiesTest, SceneSwitchToNoScene_ClosesThePopupAndTheNextTrophyStillShows)
{
    StartGame("mahjong");
    Earn("trophy_10");
    Run(0.3f);
    ASSERT_EQ(PopupTitle(), L"Good Start");
    // With no scene, Run still steps once and deletes pending widgets, and after that the popup
    // must report closed.
    fulcrum::managers::GetScenesManager()->SetScene(nullptr);
    Run(FRAME);
    EXPECT_FALSE(g_TrophyWindow->IsOpen());

    m_Scene = ui::CreateBaseWidget();
    fulcrum::managers::GetScenesManager()->SetScene(m_Scene);
    // A trophy earned after the switch must still open the popup on the new scene.
    Earn("trophy_11");
    Run(0.3f);
    EXPECT_EQ(PopupTitle(), L"Busy Hands");
}

// ---- The list and the popup drawn in a real offscreen window

class TrophiesOnScreen : public ::testing::Test
{
protected:
    // Needs m_Clock set first; each frame moves the fake clock 20 units, then updates and draws,
    // and m_Pixels keeps the last frame.
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            m_Clock->now += 20.0;
            App().Update();
            App().Draw();
        }
    }

    // The average brightness of a 9 x 9 square around the design point.
    int BrightnessAt(const Vector& design) const
    {
        int sum = 0;
        for (int dy = -4; dy <= 4; ++dy)
        {
            for (int dx = -4; dx <= 4; ++dx)
            {
                const uint8_t* p = PixelAt(design, dx, dy);
                sum += (p[0] + p[1] + p[2]) / 3;
            }
        }
        return sum / 81;
    }

    // How much redder than blue the 9 x 9 square is: a lit star is golden, an unlit one grey.
    int WarmthAt(const Vector& design) const
    {
        int sum = 0;
        for (int dy = -4; dy <= 4; ++dy)
        {
            for (int dx = -4; dx <= 4; ++dx)
            {
                const uint8_t* p = PixelAt(design, dx, dy);
                sum += p[0] - p[2];
            }
        }
        return sum / 81;
    }

    // Same centred-origin mapping as PixelBox, but without clamping; design (-100, 50) with dx=-4
    // and dy=0 gives column 408, row 434.
    const uint8_t* PixelAt(const Vector& design, int dx, int dy) const
    {
        const auto x = static_cast<size_t>(static_cast<int>(design.x) + WINDOW_W / 2 + dx);
        const auto y = static_cast<size_t>(static_cast<int>(design.y) + WINDOW_H / 2 + dy);
        return &m_Pixels[(y * WINDOW_W + x) * 4];
    }

    CGameApplication& App() { return m_App.App(); }

    static constexpr int WINDOW_W = 1024;
    static constexpr int WINDOW_H = 768;
    test::CTestApp m_App;
    test::CFakeClock* m_Clock = nullptr;
    std::vector<uint8_t> m_Pixels = std::vector<uint8_t>(static_cast<size_t>(WINDOW_W * WINDOW_H * 4));
};

TEST_F(TrophiesOnScreen, TheListAndThePopupShowTheProfilesTrophies)
{
    CGameApplication& app = App();
    // A data home under the test's root, so the profile is made fresh there.
    setenv("XDG_DATA_HOME", (m_App.Root() / "data").c_str(), 1);
    // The shipped trophies config is used here, not the generated list.
    test::CopyShipped(
        m_App,
        {"xml/fonts.xml", "xml/strings.xml", "xml/config/trophies.xml", "images/game/backgrounds/1.jpg"},
        {"fonts", "atlases", "xml/screens/common", "xml/screens/title"});
    m_App.WriteResource("xml/sounds.xml", "<sounds/>");
    m_App.WriteResource("localization/en/README", "en");
    m_App.WriteResource("xml/screens/trophies_test.xml", R"(<scene touch="1">
  <object type="image" texture="images/game/backgrounds/1.jpg"/>
</scene>)");
    m_App.WriteResource("xml/config.xml", R"(<elements>
  <element id="start_scene" type="string" value="trophies_test"/>
  <element id="locale" type="string" value="en"/>
  <element id="game_type" type="string" value="mahjong"/>
  <element id="levels_in_pack" type="int" value="20"/>
  <element id="levels_count" type="int" value="120"/>
</elements>)");
    app.GetConfig().Load("xml/config.xml");
    auto clock = std::make_unique<test::CFakeClock>();
    m_Clock = clock.get();
    app.SetTimeManager(std::move(clock));
    ASSERT_TRUE(test::OpenRealWindow(app, WINDOW_W, WINDOW_H));
    app.GetTextureManager().CreatePlaceholderTexture();
    app.GetLocalization().Load("xml/strings.xml");
    app.LoadFonts("xml/fonts.xml");
    app.GetAtlases().LoadAll("atlases");
    ASSERT_TRUE(test::StartFirstPlayer(app));
    auto* player = dynamic_cast<CMahjongPlayer*>(app.GetPlayersManager().GetCurrentPlayer());
    // Relaxed mode with three trophies marked done by both count and flag, and trophy_2 left part
    // way.
    player->SetCurrentMode(GAME_MODE_RELAXED);
    for (const char* id : {"trophy_1", "trophy_4", "trophy_5"})
    {
        STrophy& trophy = player->m_Trophies[GAME_MODE_RELAXED].at(id);
        trophy.count = trophy.need;
        trophy.done = true;
    }
    player->m_Trophies[GAME_MODE_RELAXED].at("trophy_2").count = 42;

    SetGameCallbacks(app);
    app.SetDrawCallback(
        [&](CRenderState& state)
        {
            OnGameDraw(state);
            app.GetRender().Flush(true);
            app.GetRender().GetDevice()->ReadPixels(0, 0, WINDOW_W, WINDOW_H, m_Pixels.data());
        });
    CBaseWidget* scene = nullptr;
    fulcrum::managers::GetScenesManager()->RegisterScene("trophies_test",
                                                         [&scene]()
                                                         {
                                                             scene = ui::CreateBaseWidget();
                                                             scene->LoadFromFile(
                                                                 "xml/screens/trophies_test.xml");
                                                             return scene;
                                                         });
    OnGameInit();
    ASSERT_NE(scene, nullptr);
    Frames(2);

    CTrophiesWindow* list = GetTrophiesWindow();
    scene->AddChild(list);
    list->Show();
    Frames(20);
    test::SaveScreenshotIfAsked("trophies.png", m_Pixels.data(), WINDOW_W, WINDOW_H);
    // Item 0 is trophy_1, which is done, so its lit child shows; item 1 is trophy_2, which is not,
    // so its unlit child shows.
    CBaseWidget* lit = list->GetChildByTag(1000, true)->GetChildByTag(1, false);
    CBaseWidget* unlit = list->GetChildByTag(1001, true)->GetChildByTag(2, false);
    ASSERT_TRUE(lit->IsVisible());
    ASSERT_TRUE(unlit->IsVisible());
    EXPECT_GT(WarmthAt(CentreOf(lit)), WarmthAt(CentreOf(unlit)) + 60) << "a won trophy's star is lit";

    list->Hide();
    Frames(20);
    // Progress of 5 is expected to finish trophy_13 in the shipped list, since the popup must be
    // open 20 frames later.
    player->AddTrophyProgress("trophy_13", 5);
    Frames(20);
    ASSERT_TRUE(g_TrophyWindow != nullptr && g_TrophyWindow->IsOpen());
    test::SaveScreenshotIfAsked("trophy_popup.png", m_Pixels.data(), WINDOW_W, WINDOW_H);
    CBaseWidget* medal = g_TrophyWindow->GetChildByTag(CTrophyWindow::PICTURE, true);
    EXPECT_GT(BrightnessAt(CentreOf(medal)), 80) << "the medal is drawn";

    // Shared mahjong state is cleared before the game-init teardown.
    test::DestroyMahjongShared();
    test::TearDownGameInit(app);
}

} // namespace
