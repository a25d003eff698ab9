// The players list, the name entry and the mahjong mode question on their shipped screens, fonts, strings
// and art, driven through the host's pointer and key walks: the seven-slot limit, the forced new profile
// when none is left, names refused and accepted in any letter case, a selection written at once while
// volumes and the display mode wait for the close, and the mode saved before the window's callback.
#include "shell/AddPlayerWindow.h"
#include "shell/ConfirmWindow.h"
#include "shell/GameModeWindow.h"
#include "shell/MahjongPlayer.h"
#include "shell/PlayersWindow.h"

#include "Application.h"
#include "BasePlayer.h"
#include "Config.h"
#include "FakeWindow.h"
#include "InputState.h"
#include "Localization.h"
#include "OggTone.h"
#include "OperatingSystem.h"
#include "PlayersManager.h"
#include "SceneFixture.h"
#include "SoundManager.h"
#include "StringUtils.h"
#include "TestApp.h"
#include "TextureAtlases.h"
#include "TextureManager.h"
#include "ui/BaseWidget.h"
#include "ui/ButtonWidget.h"
#include "ui/InputTextWidget.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace ZEL;
using namespace ZEL::fulcrum;

namespace
{

// Step that Run advances the host by. With the default 0.3 seconds the loop runs 15 frames, at
// passed = 0.00 to 0.28. The 1e-4 slack keeps the float sum, which can land a hair under 0.3, from
// adding a 16th frame.
constexpr float FRAME = 0.02f;
constexpr int ESC = 27;
// Type sends every character to the host as a key down with this code. The character itself comes
// from the input state, which is set just before the key down.
constexpr int KEY_A = 65;

using ZEL::test::CentreOf;

// Takes the global pointer by reference so it can null it after destroying the window. A later
// test then finds no destroyed window behind that global.
template <class T> void DeleteShared(T*& window)
{
    // A test may never have created this window, so a null pointer just returns.
    if (window == nullptr)
    {
        return;
    }
    // The windows are built persistent, as the first test checks, so the flag is cleared before
    // the window is detached and destroyed.
    window->SetPersistent(false);
    if (ui::CBaseWidget* parent = window->GetParent())
    {
        parent->RemoveChild(window);
    }
    // The window is registered with the widget registry before Destroy. DeletePending at the end
    // of the destructor can then free it along with the host.
    ui::GetWidgetRegistry()->Register(window);
    window->Destroy();
    window = nullptr;
}

class PlayersWindows : public ::testing::Test
{
protected:
    PlayersWindows()
    {
        // The fake screen matches the host's 1024x768 size, so design points and clicks line up.
        m_Screen = test::OpenFakeScreen(App(), 1024, 768);
        (void)m_Screen;
        // Points the XDG data directory under the test app's root. The destructor's unsetenv
        // undoes this.
        setenv("XDG_DATA_HOME", (m_App.Root() / "data").c_str(), 1);
        // Copies only the fonts, strings, screen layouts, trophies and atlases that the three
        // windows and the confirm dialog are built from.
        test::CopyShipped(m_App,
                          {"xml/fonts.xml", "xml/strings.xml", "xml/screens/common/dialog.xml",
                           "xml/screens/title/players.xml", "xml/screens/title/window_add_player.xml",
                           "xml/screens/title/game_mode.xml", "xml/config/trophies.xml"},
                          {"fonts", "atlases"});
        m_App.WriteResource("xml/config.xml", R"(<elements>
  <element id="locale" type="string" value="en"/>
  <element id="levels_count" type="int" value="20"/>
  <element id="use_default_player" type="bool" value="true"/>
</elements>)");
        App().GetConfig().Load("xml/config.xml");
        App().GetTextureManager().CreatePlaceholderTexture();
        App().GetLocalization().Load("xml/strings.xml");
        App().LoadFonts("xml/fonts.xml");
        App().GetAtlases().LoadAll("atlases");
        Players().SetSaveDirectory("Studio", "Players", "");
        // The GameMode test's dynamic_cast of the current player to CMahjongPlayer depends on the
        // players being made here as mahjong players.
        Players().InitMahjongPlayers();

        // Root for every window in these tests. It catches touch and spans the whole screen, so
        // pointer events at any widget centre reach its children.
        m_Host = ui::CreateBaseWidget();
        m_Host->SetCatchTouch(true);
        m_Host->SetSizeF(1024.0f, 768.0f, 0.0f);
    }

    // The confirm window can end up parented to the add window. It is destroyed first, then the
    // add, list and mode windows, and only then the host and any pending deletes.
    ~PlayersWindows() override
    {
        DeleteShared(g_ConfirmWindow);
        DeleteShared(g_AddPlayerWindow);
        DeleteShared(g_PlayersWindow);
        DeleteShared(g_GameModeWindow);
        m_Host->Destroy();
        ui::GetWidgetRegistry()->DeletePending();
        App().GetSoundManager().Shutdown();
        unsetenv("XDG_DATA_HOME");
    }

    CGameApplication& App() { return m_App.App(); }
    CPlayersManager& Players() { return App().GetPlayersManager(); }
    test::CFakeWindow& Window() { return static_cast<test::CFakeWindow&>(App().GetOS().GetPlatformWindow()); }

    // An ASSERT failure here leaves only this helper. The calling test keeps running with fewer
    // profiles.
    void AddProfiles(const std::vector<std::wstring>& names)
    {
        for (const std::wstring& name : names)
        {
            ASSERT_TRUE(Players().CreatePlayer(name));
        }
    }

    // Each frame updates the host and then processes pending work. This lets opening and closing
    // settle the way real frames would.
    void Run(float seconds = 0.3f)
    {
        for (float passed = 0.0f; passed < seconds - 1e-4f; passed += FRAME)
        {
            m_Host->Update(FRAME);
            m_Host->ProcessPending();
        }
    }

    // Adds the shared list to the host and shows it. It runs 0.3 seconds before returning, so the
    // forced add, when there is no profile, has already appeared.
    CPlayersWindow* ShowPlayers()
    {
        CPlayersWindow* window = GetPlayersWindow();
        m_Host->AddChild(window);
        window->Show();
        Run();
        return window;
    }

    // Move, press and release at the widget's centre, then ProcessPending, with no frames run.
    // Effects that wait for a frame only show after a later Run.
    void ClickOn(ui::CBaseWidget* widget)
    {
        ASSERT_NE(widget, nullptr);
        const Vector at = CentreOf(widget);
        m_Host->OnMouseMove(at);
        m_Host->OnMouseDown(at, 0);
        m_Host->OnMouseUp(at, 0);
        m_Host->ProcessPending();
    }

    static ui::CButtonWidget* Button(ui::CBaseWidget* window, int tag)
    {
        // Null when the tag is missing or the widget found is not a button.
        return dynamic_cast<ui::CButtonWidget*>(window->GetChildByTag(tag, true));
    }

    // Through the key walk, as the application delivers a typed character.
    void Type(const std::wstring& text)
    {
        for (wchar_t c : text)
        {
            // The character is set before the key down, because the key walk reads it from the
            // input state.
            App().GetInputState().SetTypedChar(c);
            m_Host->OnKeyDown(KEY_A);
        }
    }

    std::wstring DialogTitle() const
    {
        auto* title =
            dynamic_cast<ui::CTextWidget*>(g_ConfirmWindow->GetChildByTag(CConfirmWindow::TEXT_TITLE, true));
        // Empty when the title widget is missing. The caller must already know that
        // g_ConfirmWindow exists.
        return title != nullptr ? title->GetShownText() : L"";
    }

    std::wstring Text(const char* key) { return App().GetLocalization().GetText(key); }

    test::CTestApp m_App;
    test::CRecordingDevice* m_Screen = nullptr;
    ui::CBaseWidget* m_Host = nullptr;
};

TEST_F(PlayersWindows, ShippedScreens_GiveEveryWindowTheWidgetsItWires)
{
    AddProfiles({L"Ann"});
    // Captures console output only while the three windows are built, so an ERROR line points at a
    // missing or mistyped widget.
    test::CConsoleCapture console;
    CPlayersWindow* players = CreatePlayersWindow();
    CAddPlayerWindow* add = CreateAddPlayerWindow();
    CGameModeWindow* mode = CreateGameModeWindow();
    EXPECT_FALSE(console.Contains("ERROR")) << console.lines.front().second;
    for (ui::CWindowWidget* window :
         {static_cast<ui::CWindowWidget*>(players), static_cast<ui::CWindowWidget*>(add),
          static_cast<ui::CWindowWidget*>(mode)})
    {
        EXPECT_TRUE(window->IsPersistent());
        EXPECT_TRUE(window->IsModal());
        EXPECT_FALSE(window->IsOpen());
    }
    // List entries are tagged 400 up to 400 + SLOT_COUNT - 1. With the single profile Ann, only
    // entry 400 is visible.
    for (int i = 0; i < CPlayersManager::SLOT_COUNT; ++i)
    {
        ui::CBaseWidget* entry = players->GetChildByTag(400 + i, true);
        ASSERT_NE(entry, nullptr) << i;
        EXPECT_EQ(dynamic_cast<ui::CButtonWidget*>(entry), nullptr) << "a button would lose its own handler";
        EXPECT_NE(dynamic_cast<ui::CTextWidget*>(entry->GetChildByTag(0, false)), nullptr) << i;
        EXPECT_EQ(entry->IsVisible(), i == 0) << i;
    }
    EXPECT_NE(add->GetNameField(), nullptr);
    EXPECT_NE(add->GetNameField()->GetLabel(), nullptr) << "the field names its font";
    // The mode question cannot be dismissed with Esc. The GameMode test relies on this.
    EXPECT_FALSE(mode->IsClosedByEsc());
}

// The loading thread builds the windows: with no profile the list still opens nothing, plays nothing and
// leaves the cursor until it is shown; then the forced add comes, with close and Esc off.
TEST_F(PlayersWindows, NoProfile_ForcedAddWaitsUntilTheListIsShown)
{
    // The cursor is marked shown before the windows are built, so the test can see that building
    // alone leaves it alone.
    Window().cursorShown = true;
    CPlayersWindow* players = CreatePlayersWindow();
    EXPECT_TRUE(g_AddPlayerWindow == nullptr || !g_AddPlayerWindow->IsOpen());
    EXPECT_TRUE(Window().cursorShown);

    // Only showing the list brings up the forced add, parented to the host rather than to the
    // list.
    ShowPlayers();
    ASSERT_NE(g_AddPlayerWindow, nullptr);
    EXPECT_TRUE(g_AddPlayerWindow->IsOpen());
    EXPECT_EQ(g_AddPlayerWindow->GetParent(), m_Host);
    EXPECT_FALSE(g_AddPlayerWindow->IsRenameMode());
    EXPECT_TRUE(Button(players, CPlayersWindow::BUTTON_CLOSE)->IsShowingDisabled());
    EXPECT_FALSE(players->IsClosedByEsc());
}

TEST_F(PlayersWindows, DeletingTheLastProfile_ForcesANewOneThatCloseAndEscCannotSkip)
{
    AddProfiles({L"Ann"});
    CPlayersWindow* players = ShowPlayers();
    EXPECT_FALSE(Button(players, CPlayersWindow::BUTTON_CLOSE)->IsShowingDisabled());

    // Deleting the only profile goes through the confirm dialog. Afterwards no slot is in use and
    // entry 400 is hidden.
    ClickOn(Button(players, CPlayersWindow::BUTTON_DELETE));
    Run();
    ASSERT_TRUE(g_ConfirmWindow->IsOpen());
    EXPECT_EQ(DialogTitle(), Text("dialog_delete_player_title"));
    ClickOn(Button(g_ConfirmWindow, CConfirmWindow::BUTTON_YES));
    Run();

    EXPECT_EQ(Players().GetInUseCount(), 0);
    EXPECT_FALSE(players->GetChildByTag(400, true)->IsVisible());
    ASSERT_NE(g_AddPlayerWindow, nullptr);
    EXPECT_TRUE(g_AddPlayerWindow->IsOpen());
    EXPECT_TRUE(Button(players, CPlayersWindow::BUTTON_CLOSE)->IsShowingDisabled());

    // Esc reaches the add-player window first; the list behind stays whatever it gets.
    m_Host->OnKeyUp(ESC);
    // A second release still leaves the list open, whatever the first one did to the add window.
    m_Host->OnKeyUp(ESC);
    Run();
    EXPECT_TRUE(players->IsOpen());
    // Close is disabled while no profile exists, so the click leaves the list open.
    ClickOn(Button(players, CPlayersWindow::BUTTON_CLOSE));
    Run();
    EXPECT_TRUE(players->IsOpen());

    // A name typed into the field makes the profile; the list can close again.
    ClickOn(Button(players, CPlayersWindow::BUTTON_ADD));
    Run();
    ASSERT_TRUE(g_AddPlayerWindow->IsOpen());
    Type(L"Zoe");
    ClickOn(Button(g_AddPlayerWindow, CAddPlayerWindow::BUTTON_OK));
    Run();
    EXPECT_FALSE(g_AddPlayerWindow->IsOpen());
    ASSERT_EQ(Players().GetInUseCount(), 1);
    EXPECT_EQ(Players().GetCurrentPlayer()->m_Name, L"Zoe");
    EXPECT_FALSE(Button(players, CPlayersWindow::BUTTON_CLOSE)->IsShowingDisabled());
    EXPECT_TRUE(players->IsClosedByEsc());
    auto* name = dynamic_cast<ui::CTextWidget*>(players->GetChildByTag(400, true)->GetChildByTag(0, false));
    EXPECT_EQ(name->GetShownText(), L"Zoe");
}

TEST_F(PlayersWindows, SevenProfiles_DisableAddAndItsDisabledClickOpensNothing)
{
    // Seven profiles fill entries 400 to 406.
    AddProfiles({L"A", L"B", L"C", L"D", L"E", L"F", L"G"});
    CPlayersWindow* players = ShowPlayers();
    ui::CButtonWidget* add = Button(players, CPlayersWindow::BUTTON_ADD);
    EXPECT_TRUE(add->IsShowingDisabled());
    ClickOn(add);
    Run();
    // A click on the disabled add opens no window.
    EXPECT_TRUE(g_AddPlayerWindow == nullptr || !g_AddPlayerWindow->IsOpen());

    ClickOn(Button(players, CPlayersWindow::BUTTON_DELETE));
    Run();
    ClickOn(Button(g_ConfirmWindow, CConfirmWindow::BUTTON_YES));
    Run();
    // Deleting one profile leaves six, shown in entries 400 to 405. Entry 406 hides and add is
    // enabled again.
    EXPECT_EQ(Players().GetInUseCount(), 6);
    EXPECT_FALSE(add->IsShowingDisabled());
    EXPECT_FALSE(players->GetChildByTag(406, true)->IsVisible());
}

struct SNameCase
{
    // Label attached to each failure message.
    const char* name;
    // Profiles created, in slot order, before the window opens.
    std::vector<std::wstring> profiles;
    // The current profile's slot.
    int current;
    bool rename;
    std::wstring typed;
    // Empty when the name is taken.
    const char* refusal;
};

TEST_F(PlayersWindows, Names_AreComparedWithoutLetterCaseInLatinAndCyrillic)
{
    // "rename to itself in capitals" is accepted. The two profiles stay, and the current one is
    // named ANN.
    const SNameCase cases[] = {
        {"empty", {L"Ann"}, 0, false, L"", "dialog_empty_name_title"},
        {"new name", {L"Ann"}, 0, false, L"Bob", nullptr},
        {"add Latin in another case", {L"Ann"}, 0, false, L"aNN", "dialog_duplicate_name_title"},
        {"add Cyrillic in another case", {L"Анна"}, 0, false, L"АННА", "dialog_duplicate_name_title"},
        {"rename to itself", {L"Ann", L"Bob"}, 0, true, L"Ann", nullptr},
        {"rename to itself in capitals", {L"Ann", L"Bob"}, 0, true, L"ANN", nullptr},
        {"rename Cyrillic in small letters", {L"ЖОРА", L"Bob"}, 0, true, L"жора", nullptr},
        {"rename to another's name", {L"Ann", L"Bob"}, 0, true, L"bOB", "dialog_duplicate_name_title"},
        {"rename to another's Cyrillic name",
         {L"Ann", L"Юля"},
         0,
         true,
         L"юЛЯ",
         "dialog_duplicate_name_title"},
        {"rename empty", {L"Ann"}, 0, true, L"", "dialog_empty_name_title"},
    };
    for (const SNameCase& c : cases)
    {
        // Every in-use slot is emptied, from the last one down, so each case starts from only its
        // own profiles.
        for (int i = CPlayersManager::SLOT_COUNT - 1; i >= 0; --i)
        {
            if (Players().GetPlayer(i)->m_InUse)
            {
                Players().DeletePlayer(i);
            }
        }
        AddProfiles(c.profiles);
        ASSERT_TRUE(Players().SetCurrentIndex(c.current));
        // The same shared window serves every case and is re-added to the host each time. The done
        // callback counts how often it fires.
        CAddPlayerWindow* add = GetAddPlayerWindow();
        m_Host->AddChild(add);
        int done = 0;
        add->SetDoneCallback([&done] { ++done; });
        c.rename ? add->OpenRename() : add->OpenAdd();
        Run();
        ui::CInputTextWidget* field = add->GetNameField();
        EXPECT_TRUE(field->IsFocused()) << c.name;
        // Rename opens with the current profile's name in the field, add opens with it empty.
        EXPECT_EQ(field->GetText(), c.rename ? c.profiles[static_cast<size_t>(c.current)] : L"") << c.name;
        // Typed over what the field shows, as the player would: erase it all, then type.
        for (size_t i = 0; i < c.profiles[0].size() + 1; ++i)
        {
            // Backspace, key code 8, with no typed character. current is 0 in every case, so the
            // field shows profiles[0]. One press per letter plus one erases it, for example four
            // presses for Ann.
            App().GetInputState().SetTypedChar(L'\0');
            m_Host->OnKeyDown(8);
        }
        Type(c.typed);
        ASSERT_EQ(field->GetText(), c.typed) << c.name;
        // Count taken before OK, to show a refusal adds nothing and an accepted add adds exactly
        // one.
        const int before = Players().GetInUseCount();
        ClickOn(Button(add, CAddPlayerWindow::BUTTON_OK));
        Run();
        // On a refusal, the dialog opens over the add window and the done callback stays silent.
        // OK closes the dialog and Cancel closes the add, so the next case starts closed.
        if (c.refusal != nullptr)
        {
            EXPECT_TRUE(add->IsOpen()) << c.name;
            ASSERT_NE(g_ConfirmWindow, nullptr) << c.name;
            EXPECT_TRUE(g_ConfirmWindow->IsOpen()) << c.name;
            EXPECT_EQ(g_ConfirmWindow->GetParent(), add) << c.name;
            EXPECT_EQ(DialogTitle(), Text(c.refusal)) << c.name;
            EXPECT_EQ(done, 0) << c.name;
            EXPECT_EQ(Players().GetInUseCount(), before) << c.name;
            ClickOn(Button(g_ConfirmWindow, CConfirmWindow::BUTTON_OK));
            ClickOn(Button(add, CAddPlayerWindow::BUTTON_CANCEL));
            Run();
        }
        else
        {
            // On acceptance, the window closes and the done callback fires once. The current
            // profile takes the typed name, and only an add raises the count.
            EXPECT_FALSE(add->IsOpen()) << c.name;
            EXPECT_EQ(done, 1) << c.name;
            EXPECT_EQ(Players().GetCurrentPlayer()->m_Name, c.typed) << c.name;
            EXPECT_EQ(Players().GetInUseCount(), before + (c.rename ? 0 : 1)) << c.name;
        }
        EXPECT_FALSE(add->IsOpen()) << c.name;
    }
}

TEST_F(PlayersWindows, Selection_IsWrittenAtOnceWhileVolumesAndFullScreenWaitForTheClose)
{
    // Selects OpenAL Soft's null backend, so sounds load and play without an audio device.
    setenv("ALSOFT_DRIVERS", "null", 1);
    m_App.WriteResource("sounds/tone.ogg", test::EncodeOggTone(1, 22050, 0.2));
    m_App.WriteResource("xml/sounds.xml", R"(<sounds>
  <sound name="tune" path="sounds/tone.ogg" group="music"/>
  <sound name="click" path="sounds/tone.ogg" group="sounds"/>
</sounds>)");
    CSoundManager& sounds = App().GetSoundManager();
    // The sound manager is told the app is always in the foreground.
    sounds.SetForegroundTest([]() { return true; });
    sounds.Init();
    sounds.LoadSounds("xml/sounds.xml");
    // Both groups start at 0.5, so a volume applied too early would show.
    sounds.SetGroupVolume(0.5f, "music");
    sounds.SetGroupVolume(0.5f, "sounds");

    // Ann is full screen with the system cursor. Bob is windowed, with music at 20, sounds at 80
    // and the game's cursor.
    AddProfiles({L"Ann", L"Bob"});
    CBasePlayer& ann = *Players().GetPlayer(0);
    CBasePlayer& bob = *Players().GetPlayer(1);
    ann.m_Fullscreen = true;
    ann.m_CustomCursor = false;
    bob.m_MusicVolume = 20.0f;
    bob.m_SoundVolume = 80.0f;
    bob.m_Fullscreen = false;
    bob.m_CustomCursor = true;
    ASSERT_TRUE(Players().SetCurrentIndex(0));
    // The app starts full screen, matching the current profile, Ann.
    App().SetFullscreen(true);
    CPlayersWindow* players = ShowPlayers();
    // Set after the list opens, so only the selection can hide the cursor.
    Window().cursorShown = true;

    // A press alone selects nothing.
    const Vector atBob = CentreOf(players->GetChildByTag(401, true));
    m_Host->OnMouseMove(atBob);
    m_Host->OnMouseDown(atBob, 0);
    EXPECT_EQ(Players().GetCurrentIndex(), 0);
    // The release lands far off the list, so no click completes and Ann stays current.
    m_Host->OnMouseUp(Vector(-2000.0f, 0.0f, 0.0f), 0);

    // One click on entry 401 selects Bob at once. The index, the saved current_player, the entry
    // alphas (255 against 150) and the cursor all change. Volume and full screen do not.
    ClickOn(players->GetChildByTag(401, true));
    EXPECT_EQ(Players().GetCurrentIndex(), 1);
    const std::string list = test::ReadBytes(WideToUtf8(Players().GetSaveDirectory()) + "players.dat");
    EXPECT_NE(list.find("current_player=\"1\""), std::string::npos) << list;
    EXPECT_EQ(players->GetChildByTag(401, true)->GetOwnColor().a, 255);
    EXPECT_EQ(players->GetChildByTag(400, true)->GetOwnColor().a, 150);
    EXPECT_FALSE(Window().cursorShown) << "the game's cursor replaces the system one";
    EXPECT_FLOAT_EQ(sounds.GetSoundInfo("tune")->groupVolume, 0.5f);
    EXPECT_TRUE(App().IsFullscreen());

    // Closing applies Bob's volumes as fractions, 20 to 0.2 and 80 to 0.8, leaves full screen, and
    // detaches the list.
    ClickOn(Button(players, CPlayersWindow::BUTTON_CLOSE));
    Run();
    EXPECT_FALSE(players->IsOpen());
    EXPECT_EQ(players->GetParent(), nullptr);
    EXPECT_FLOAT_EQ(sounds.GetSoundInfo("tune")->groupVolume, 0.2f);
    EXPECT_FLOAT_EQ(sounds.GetSoundInfo("click")->groupVolume, 0.8f);
    EXPECT_FALSE(App().IsFullscreen());
    EXPECT_FALSE(Window().fullscreen);
}

TEST_F(PlayersWindows, GameMode_IgnoresEscAndSavesTheModeBeforeItsCallbackRunsOnce)
{
    AddProfiles({L"Ann"});
    auto& ann = dynamic_cast<CMahjongPlayer&>(*Players().GetCurrentPlayer());
    // Starting in relaxed mode makes the first choice, normal, a real change.
    ann.SetCurrentMode(GAME_MODE_RELAXED);
    CGameModeWindow* mode = GetGameModeWindow();

    struct SChoice
    {
        int button;
        EGameMode mode;
    };
    int calls = 0;
    // Normal then relaxed, so each pass switches the saved mode.
    for (const SChoice& choice : {SChoice{CGameModeWindow::BUTTON_NORMAL, GAME_MODE_NORMAL},
                                  SChoice{CGameModeWindow::BUTTON_RELAXED, GAME_MODE_RELAXED}})
    {
        // Each callback sets the next one, as a second play from the title would.
        mode->SetCloseCallback(
            [&, choice]
            {
                ++calls;
                EXPECT_EQ(ann.GetCurrentMode(), choice.mode);
                EXPECT_EQ(test::ReadBytes(WideToUtf8(Players().GetProfilePath(0))),
                          CPlayersManager::ProfileFileBytes(ann))
                    << "saved before the callback";
                EXPECT_EQ(mode->GetParent(), nullptr);
                mode->SetCloseCallback([] {});
            });
        m_Host->AddChild(mode);
        mode->Show();
        Run();
        // The Esc release is ignored, and the window stays open until a button is clicked.
        m_Host->OnKeyUp(ESC);
        Run();
        EXPECT_TRUE(mode->IsOpen()) << choice.button;
        ClickOn(Button(mode, choice.button));
        Run();
        EXPECT_FALSE(mode->IsOpen()) << choice.button;
        EXPECT_EQ(mode->GetChosenMode(), choice.mode);
        // The empty callback set from inside the callback is still in place after closing.
        EXPECT_TRUE(mode->GetCloseCallback()) << "the one the callback set is kept";
    }
    // Two calls, one per choice, and none from Esc.
    EXPECT_EQ(calls, 2);
}

} // namespace
