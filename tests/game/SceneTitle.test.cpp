// The title scene on its shipped screen and windows, driven through the scenes manager's pointer and key
// walks: the start comics once per profile, the damaged-profile message, the exit question, the mode
// question before the choosers, the buttons that wait for windows still to come, and a screen with widgets
// missing.
#include "shell/SceneTitle.h"

#include "Application.h"
#include "BasePlayer.h"
#include "Config.h"
#include "GamePlay.h"
#include "Localization.h"
#include "PlayersManager.h"
#include "SceneFixture.h"
#include "StringUtils.h"
#include "TestApp.h"
#include "TextureAtlases.h"
#include "TextureManager.h"
#include "mahjong/SceneMahjong.h"
#include "managers/ScenesManager.h"
#include "shell/Comics.h"
#include "shell/ConfirmWindow.h"
#include "shell/GameModeWindow.h"
#include "shell/LevelStart.h"
#include "shell/MahjongPlayer.h"
#include "shell/OptionsWindow.h"
#include "shell/PlayersWindow.h"
#include "shell/SelectPackWindow.h"
#include "shell/TrophiesWindow.h"
#include "ui/BaseWidget.h"
#include "ui/ButtonWidget.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

using namespace ZEL;
using ZEL::fulcrum::ui::CBaseWidget;
namespace ui = ZEL::fulcrum::ui;

namespace
{

// Step of every Run() frame. Run(0.4f) takes 24 frames, and the 1e-4 margin in the loop keeps
// rounding from adding one more.
constexpr float FRAME = 1.0f / 60.0f;
// The escape character code, sent by PressEscape.
constexpr int KEY_ESCAPE = 27;
// Shipped title screen path. The missing-widget tests read this file and write an edited copy back
// under the same path.
constexpr const char* TITLE_SCREEN = "xml/screens/title/title.xml";

using ZEL::test::CentreOf;

// One level start as the registered callback receives it. The defaulted == lets EXPECT_EQ compare
// whole vectors of starts.
struct SStart
{
    int pack;
    int level;
    bool relaxed;
    bool operator==(const SStart&) const = default;
};

// gtest's printing hook, so a failed comparison shows a start as "1-1 normal" instead of raw
// bytes.
void PrintTo(const SStart& s, std::ostream* out)
{
    *out << s.pack << "-" << s.level << (s.relaxed ? " relaxed" : " normal");
}

class SceneTitleTest : public ::testing::Test
{
protected:
    // Resources, strings, fonts and atlases are loaded and a first profile is started before
    // Manager().Init().
    void SetUp() override
    {
        setenv("XDG_DATA_HOME", (m_App.Root() / "data").c_str(), 1);
        test::OpenFakeScreen(App(), 1024, 768);
        test::CopyShipped(m_App, {"xml/fonts.xml", "xml/strings.xml", "xml/config/trophies.xml"},
                          {"fonts", "atlases", "xml/screens/common", "xml/screens/title",
                           "xml/screens/comics", "xml/comics"});
        SetGameType("mahjong");
        App().GetTextureManager().CreatePlaceholderTexture();
        App().GetLocalization().Load("xml/strings.xml");
        App().LoadFonts("xml/fonts.xml");
        App().GetAtlases().LoadAll("atlases");
        ASSERT_TRUE(test::StartFirstPlayer(App()));
        // Stands in for starting a game: each start is only appended to m_Starts, so tests can see
        // what was started and when.
        RegisterLevelStart("mahjong", SLevelStart{[this](int pack, int level, bool relaxed) {
                                                      m_Starts.push_back({pack, level, relaxed});
                                                  },
                                                  {}});
        Manager().Init();
    }

    void TearDown() override
    {
        // Whatever runs next in this process registers what it plays.
        ClearLevelStarts();
        // The shared mahjong state and the scenes manager are reset here, so the next test builds
        // its title from scratch.
        test::DestroyMahjongShared();
        test::ResetScenesManager();
        unsetenv("XDG_DATA_HOME");
    }

    CGameApplication& App() { return m_App.App(); }
    fulcrum::managers::CScenesManager& Manager() { return *fulcrum::managers::GetScenesManager(); }
    CPlayersManager& Players() { return App().GetPlayersManager(); }
    // The game type is mahjong, so the current profile is cast to the mahjong kind.
    CMahjongPlayer& Player() { return *dynamic_cast<CMahjongPlayer*>(Players().GetCurrentPlayer()); }

    // Every configuration goes to a file of its own: the resource cache keeps what it read under a path.
    void SetGameType(const std::string& type)
    {
        // Numbered paths such as config_1.xml and config_2.xml give each call a file of its own.
        const std::string path = "xml/config_" + std::to_string(++m_Configs) + ".xml";
        m_App.WriteResource(path, R"(<elements>
  <element id="locale" type="string" value="en"/>
  <element id="game_type" type="string" value=")" +
                                      type + R"("/>
  <element id="levels_in_pack" type="int" value="20"/>
  <element id="levels_count" type="int" value="120"/>
</elements>)");
        App().GetConfig().Load(path);
    }

    // A new title, current, past its opening fade.
    CSceneTitle* OpenTitle()
    {
        // Creating a title also sets g_SceneTitle to it, as the destructor test shows. Running 0.5
        // s (30 frames) gets past the opening fade.
        CSceneTitle* title = CreateSceneTitle();
        Manager().SetScene(title);
        Run(0.5f);
        return title;
    }

    void Run(float seconds)
    {
        for (float passed = 0.0f; passed < seconds - 1e-4f; passed += FRAME)
        {
            // An update followed by PostFrame, the manager's step that settles widgets added or
            // removed during the update.
            Manager().Update(FRAME);
            Manager().PostFrame();
        }
    }

    void Click(CBaseWidget* window, int tag)
    {
        // Searches the whole subtree by tag. The click then goes move, down and up at the widget's
        // centre, followed by 0.4 s for any window to open or close.
        CBaseWidget* widget = window->GetChildByTag(tag, true);
        ASSERT_NE(widget, nullptr) << tag;
        const Vector at = CentreOf(widget);
        Manager().OnPointerMove(at);
        Manager().OnPointerDown(at, 0);
        Manager().OnPointerUp(at, 0);
        Run(0.4f);
    }

    void PressEscape()
    {
        // The key down goes straight to the root widget and the key up goes through the manager,
        // followed by 0.4 s so a closing window finishes.
        Manager().GetRoot()->OnKeyDown(KEY_ESCAPE);
        Manager().OnKeyUp(KEY_ESCAPE);
        Run(0.4f);
    }

    static CComics* ComicsOf(CSceneTitle* title) { return test::ComicsOf(title); }

    static std::wstring TextOf(CBaseWidget* window, int tag)
    {
        auto* text = dynamic_cast<ui::CTextWidget*>(window->GetChildByTag(tag, true));
        return text != nullptr ? text->GetShownText() : L"<none>";
    }

    static bool Disabled(CSceneTitle* title, int tag)
    {
        // Looks only among the title's direct children, not its whole subtree.
        return dynamic_cast<ui::CButtonWidget*>(title->GetChildByTag(tag, false))->IsShowingDisabled();
    }

    test::CTestApp m_App;
    std::vector<SStart> m_Starts;
    int m_Configs = 0;
};

// ---- The level start

TEST_F(SceneTitleTest, StartLevel_ANewProfileSeesTheComicsFirstAndTheNextStartSkipsIt)
{
    Player().SetCurrentMode(GAME_MODE_NORMAL);
    CSceneTitle* title = OpenTitle();
    // The first start, on a new profile in normal mode, opens the start comics instead of the
    // game.
    title->StartLevel(1, 1);
    // A second start while the first fades in is ignored.
    title->StartLevel(3, 7);
    Run(0.6f);
    // Only after the 0.6 s run are the comics present; the game has not started yet.
    CComics* comics = ComicsOf(title);
    ASSERT_NE(comics, nullptr);
    EXPECT_EQ(comics->GetPath(), "xml/comics/start.xml");
    EXPECT_TRUE(m_Starts.empty()) << "the game waits for the comics";

    Click(comics, CComics::TAG_CLOSE);
    Run(1.0f);
    // Closing the comics starts the level that was asked for first, 1-1, in normal mode. The
    // ignored 3-7 request never appears.
    EXPECT_EQ(m_Starts, (std::vector<SStart>{{1, 1, false}}));
    EXPECT_TRUE(Player().GetFirstComicsShowed());

    // Back at the title later, in relaxed mode: straight into the game.
    Player().SetCurrentMode(GAME_MODE_RELAXED);
    CSceneTitle* again = OpenTitle();
    // The comics flag is already set on this profile, so this start goes straight to the game, now
    // in relaxed mode.
    again->StartLevel(2, 4);
    Run(0.6f);
    EXPECT_EQ(ComicsOf(again), nullptr);
    EXPECT_EQ(m_Starts, (std::vector<SStart>{{1, 1, false}, {2, 4, true}}));
}

TEST_F(SceneTitleTest, Destructor_ClearsTheGlobalOnlyWhenItIsTheLastTitle)
{
    CSceneTitle* first = CreateSceneTitle();
    CSceneTitle* second = CreateSceneTitle();
    // Each new title overwrites the global, so it points at the second one.
    ASSERT_EQ(g_SceneTitle, second);
    first->Destroy();
    // DeletePending actually runs the destructor. Destroying the first title, which is no longer
    // the global, leaves the global alone.
    ui::GetWidgetRegistry()->DeletePending();
    EXPECT_EQ(g_SceneTitle, second);
    second->Destroy();
    ui::GetWidgetRegistry()->DeletePending();
    EXPECT_EQ(g_SceneTitle, nullptr);
}

// ---- Damaged profiles

TEST_F(SceneTitleTest, DamagedProfiles_OneDialogNamesTheLastOneAndTheProfilesAreSavedOnce)
{
    // Bo and Cai take slots 1 and 2, after Ann, the profile StartFirstPlayer created in slot 0.
    ASSERT_TRUE(Players().CreatePlayer(L"Bo"));
    ASSERT_TRUE(Players().CreatePlayer(L"Cai"));
    Players().GetPlayer(1)->m_Corrupted = true;
    Players().GetPlayer(2)->m_Corrupted = true;
    const int saves = Players().GetSaveCount();

    OpenTitle();

    ASSERT_NE(g_ConfirmWindow, nullptr);
    EXPECT_TRUE(g_ConfirmWindow->IsOpen());
    const std::wstring text = App().GetLocalization().GetText("dialog_profile_corrupted_text");
    // A single dialog names only the last damaged profile, Cai, in place of the %s in the
    // localized text.
    EXPECT_EQ(TextOf(g_ConfirmWindow, CConfirmWindow::TEXT_MESSAGE),
              ReplaceString(text, L"%s", L"Cai", false));
    EXPECT_EQ(TextOf(g_ConfirmWindow, CConfirmWindow::TEXT_TITLE),
              App().GetLocalization().GetText("dialog_profile_corrupted_title"));
    EXPECT_FALSE(Players().GetPlayer(1)->m_Corrupted);
    EXPECT_FALSE(Players().GetPlayer(2)->m_Corrupted);
    // Both flags are cleared and the profiles are saved once in all, not once per damaged profile.
    EXPECT_EQ(Players().GetSaveCount(), saves + 1);

    // The next title has nothing to report.
    Click(g_ConfirmWindow, CConfirmWindow::BUTTON_OK);
    OpenTitle();
    EXPECT_FALSE(g_ConfirmWindow->IsOpen());
    // The flags are already cleared, so the next title shows no dialog and saves nothing.
    EXPECT_EQ(Players().GetSaveCount(), saves + 1);
}

// ---- Buttons

TEST_F(SceneTitleTest, Exit_NoAndEscKeepTheGameRunningYesQuits)
{
    CSceneTitle* title = OpenTitle();
    Click(title, CSceneTitle::BUTTON_EXIT);
    ASSERT_TRUE(g_ConfirmWindow->IsOpen());
    EXPECT_EQ(g_ConfirmWindow->GetMode(), CConfirmWindow::MODE_YES_NO);
    EXPECT_EQ(TextOf(g_ConfirmWindow, CConfirmWindow::TEXT_TITLE),
              App().GetLocalization().GetText("dialog_exit_title"));
    // No and Escape each close the question without quitting. Only Yes makes the application quit.
    Click(g_ConfirmWindow, CConfirmWindow::BUTTON_NO);
    EXPECT_FALSE(g_ConfirmWindow->IsOpen());
    EXPECT_FALSE(App().IsQuitting());

    Click(title, CSceneTitle::BUTTON_EXIT);
    ASSERT_TRUE(g_ConfirmWindow->IsOpen());
    PressEscape();
    EXPECT_FALSE(g_ConfirmWindow->IsOpen());
    EXPECT_FALSE(App().IsQuitting());

    Click(title, CSceneTitle::BUTTON_EXIT);
    Click(g_ConfirmWindow, CConfirmWindow::BUTTON_YES);
    EXPECT_TRUE(App().IsQuitting());
}

TEST_F(SceneTitleTest, Play_MahjongAsksTheModeWhichEscCannotSkipThenOpensThePacks)
{
    CSceneTitle* title = OpenTitle();
    Player().SetCurrentMode(GAME_MODE_NORMAL);
    Click(title, CSceneTitle::BUTTON_PLAY);
    ASSERT_NE(g_GameModeWindow, nullptr);
    ASSERT_TRUE(g_GameModeWindow->IsOpen());
    // Escape leaves the mode question open, and no pack window appears behind it.
    PressEscape();
    EXPECT_TRUE(g_GameModeWindow->IsOpen());
    EXPECT_TRUE(g_SelectPackWindow == nullptr || !g_SelectPackWindow->IsOpen());

    Click(g_GameModeWindow, CGameModeWindow::BUTTON_RELAXED);
    EXPECT_FALSE(g_GameModeWindow->IsOpen());
    // Picking relaxed mode sets the profile's mode before the pack window opens over the title.
    EXPECT_EQ(Player().GetCurrentMode(), GAME_MODE_RELAXED);
    ASSERT_NE(g_SelectPackWindow, nullptr);
    EXPECT_TRUE(g_SelectPackWindow->IsOpen());
    EXPECT_EQ(g_SelectPackWindow->GetParent(), title);
}

TEST_F(SceneTitleTest, Buttons_OptionsAndTrophiesOpenTheirWindowsAndPlayWaitsForAGame)
{
    CSceneTitle* title = OpenTitle();
    for (const int tag : {CSceneTitle::BUTTON_PLAY, CSceneTitle::BUTTON_EXIT, CSceneTitle::BUTTON_OPTIONS,
                          CSceneTitle::BUTTON_TROPHIES})
    {
        EXPECT_FALSE(Disabled(title, tag)) << tag;
    }
    Click(title, CSceneTitle::BUTTON_OPTIONS);
    ASSERT_NE(g_OptionsWindow, nullptr);
    EXPECT_TRUE(g_OptionsWindow->IsOpen());
    EXPECT_EQ(g_OptionsWindow->GetParent(), title);
    // The options window is closed and given 0.5 s before the trophies button is clicked.
    g_OptionsWindow->Hide();
    Run(0.5f);
    Click(title, CSceneTitle::BUTTON_TROPHIES);
    ASSERT_NE(g_TrophiesWindow, nullptr);
    EXPECT_TRUE(g_TrophiesWindow->IsOpen());
    EXPECT_EQ(g_TrophiesWindow->GetParent(), title);

    // A game type that registered no level start: nothing to play.
    SetGameType("unregistered_game");
    // A new title, opened under a game type with no registered level start, shows Play as
    // disabled.
    EXPECT_TRUE(Disabled(OpenTitle(), CSceneTitle::BUTTON_PLAY));
}

TEST_F(SceneTitleTest, UnknownGameType_PlayOpensNothingAndTheNameStaysAsLoaded)
{
    SetGameType("puzzles");
    CSceneTitle* title = OpenTitle();
    const size_t children = title->GetChildren().size();
    // For the game type "puzzles", OnPlay adds no window, and the name label keeps the empty text
    // it had after loading.
    title->OnPlay();
    Run(0.4f);
    EXPECT_EQ(title->GetChildren().size(), children);
    EXPECT_EQ(TextOf(title, CSceneTitle::TAG_PLAYER_NAME), L"");
}

TEST_F(SceneTitleTest, Players_TheWindowOpensOverTheTitleAndAPickRenamesTheLabel)
{
    ASSERT_TRUE(Players().CreatePlayer(L"Bo"));
    // Ann in slot 0 is current, so the label starts with her name.
    ASSERT_TRUE(Players().SetCurrentIndex(0));
    CSceneTitle* title = OpenTitle();
    EXPECT_EQ(TextOf(title, CSceneTitle::TAG_PLAYER_NAME), L"Ann");

    Click(title, CSceneTitle::BUTTON_PLAYERS);
    ASSERT_NE(g_PlayersWindow, nullptr);
    EXPECT_TRUE(g_PlayersWindow->IsOpen());
    EXPECT_EQ(g_PlayersWindow->GetParent(), title);
    // FIRST_ENTRY + 1 is the second entry, Bo. Picking it updates the title's label without
    // reopening the title.
    Click(g_PlayersWindow, CPlayersWindow::FIRST_ENTRY + 1);
    EXPECT_EQ(TextOf(title, CSceneTitle::TAG_PLAYER_NAME), L"Bo");
}

// ---- Damaged screens

struct SMissingCase
{
    // Used by the suite's name generator as the suffix of each test's name.
    const char* name;
    // The tag taken out of the shipped screen.
    int tag;
    // The error line it gives; empty when the widget is optional.
    const char* line;
};

// Inherits the whole title setup. Each parameter names one tag to take out of the screen.
class SceneTitleMissing : public SceneTitleTest, public ::testing::WithParamInterface<SMissingCase>
{
};

TEST_P(SceneTitleMissing, AWidgetMissingFromTheScreenIsReportedAndSkipped)
{
    const SMissingCase& c = GetParam();
    std::string screen = test::ReadBytes(test::ShippedResources() / TITLE_SCREEN);
    const std::string marker = "tag=\"" + std::to_string(c.tag) + "\"";
    const size_t at = screen.find(marker);
    ASSERT_NE(at, std::string::npos);
    // The tag is changed rather than deleted, so tag="100" becomes tag="9100". The widget stays in
    // the screen, but the title finds nothing under its expected tag.
    screen.replace(at, marker.size(), "tag=\"9" + std::to_string(c.tag) + "\"");
    m_App.WriteResource(TITLE_SCREEN, screen);
    // Captures from before the title is built, so the error line logged while the screen loads is
    // included.
    test::CConsoleCapture console;

    CSceneTitle* title = OpenTitle();
    // The start must still reach the comics when a widget is missing.
    title->StartLevel(1, 1);
    Run(0.6f);

    // An empty line marks an optional widget. For those, no "ERROR: Title" line may appear at all.
    if (c.line[0] != '\0')
    {
        EXPECT_TRUE(console.Contains(c.line)) << c.name;
    }
    else
    {
        EXPECT_FALSE(console.Contains("ERROR: Title")) << c.name;
    }
    // The start goes on without the widget.
    EXPECT_NE(ComicsOf(title), nullptr) << c.name;
}

// Trophies (103) is optional. Every other case names its expected error line, and each test is
// named by its case name.
INSTANTIATE_TEST_SUITE_P(
    Screens, SceneTitleMissing,
    ::testing::Values(SMissingCase{"Trophies", 103, ""},
                      SMissingCase{"Play", 100, "ERROR: Title: no button with tag 100"},
                      SMissingCase{"Exit", 104, "ERROR: Title: no button with tag 104"},
                      SMissingCase{"Players", 105, "ERROR: Title: no text button with tag 105"},
                      SMissingCase{"Cover", 200, "ERROR: Title: no cover with tag 200"},
                      SMissingCase{"Name", 400, "ERROR: Title: no player name text with tag 400"}),
    [](const ::testing::TestParamInfo<SMissingCase>& info) { return std::string(info.param.name); });

} // namespace
