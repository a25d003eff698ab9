// The options and the credits on their shipped screens, fonts, strings and art, driven through the host's
// pointer and key walks: the music slider heard while it moves and the sound slider only when let go, the
// display mode switched at once but written when the window closes, the tile sets, the endless scroll that
// starts again at every opening, the way back to the options, and the close callback run once.
#include "shell/CreditsWindow.h"
#include "shell/GameScene.h"
#include "shell/MahjongPlayer.h"
#include "shell/OptionsWindow.h"

#include "Application.h"
#include "BasePlayer.h"
#include "Config.h"
#include "FakeWindow.h"
#include "GameCallbacks.h"
#include "InputState.h"
#include "Localization.h"
#include "OggTone.h"
#include "OperatingSystem.h"
#include "PlayersManager.h"
#include "Render.h"
#include "RenderState.h"
#include "SceneFixture.h"
#include "Screenshot.h"
#include "SoundManager.h"
#include "StringUtils.h"
#include "TestApp.h"
#include "TextureAtlases.h"
#include "TextureManager.h"
#include "helpers/ActionQueue.h"
#include "managers/ScenesManager.h"
#include "ui/BaseWidget.h"
#include "ui/ButtonWidget.h"
#include "ui/CheckboxWidget.h"
#include "ui/CursorWidget.h"
#include "ui/ImageWidget.h"
#include "ui/SliderWidget.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace ZEL;
using namespace ZEL::fulcrum;

namespace
{

// One update step of 20 ms. Run's default of 0.3 s is fifteen such steps, and Run(FRAME) is
// exactly one.
constexpr float FRAME = 0.02f;
// The key code sent to the host's OnKeyUp. In these tests it closes whichever window is on top:
// the credits first, then the options.
constexpr int ESC = 27;
// Each name gets its own sample file and an entry in the "sounds" group. The tests listen for
// button_click, tile_select and checkbox_click through TakePlaying.
constexpr const char* SOUNDS[] = {"button_click", "tile_select", "checkbox_click", "open_window",
                                  "close_window"};
// Units the credits scroll in a second.
constexpr float SCROLL_SPEED = CCreditsWindow::SCROLL_START_Y / CCreditsWindow::SCROLL_PERIOD;

using ZEL::test::CentreOf;

// The design point at a fraction of the slider's width, halfway down.
Vector PointOn(ui::CSliderWidget* slider, float percent)
{
    // The slider's bounds are brought up to date before its world quad is read.
    slider->UpdateBounds();
    const auto& quad = slider->GetWorldQuad();
    // X runs from corner 0 to corner 1, and y is the middle of corners 0 and 3. For a bar spanning
    // x 100 to 300, a percent of 0.257 gives x = 100 + 0.257 × 200 = 151.4.
    return Vector(quad[0].x + percent * (quad[1].x - quad[0].x), (quad[0].y + quad[3].y) / 2.0f, 0.0f);
}

// The sounds of the windows, and a tune for the music group.
void LoadSounds(const test::CTestApp& app)
{
    // OpenAL Soft is told to use its null driver, so the sound manager can start on a machine with
    // no audio device.
    setenv("ALSOFT_DRIVERS", "null", 1);
    // One short tone is encoded once and written under every sample name.
    const std::string tone = test::EncodeOggTone(1, 22050, 5.0);
    // "tune" is the only member of the music group. The music slider test reads its group volume
    // through GetSoundInfo("tune").
    std::string list = "<sounds><sound name=\"tune\" path=\"sounds/tune.ogg\" group=\"music\"/>";
    app.WriteResource("sounds/tune.ogg", tone);
    for (const char* name : SOUNDS)
    {
        app.WriteResource(std::string("sounds/") + name + ".ogg", tone);
        list +=
            std::string("<sound name=\"") + name + "\" path=\"sounds/" + name + ".ogg\" group=\"sounds\"/>";
    }
    // The closing tag is added only after every sample entry has been appended.
    app.WriteResource("xml/sounds.xml", list + "</sounds>");
    CSoundManager& sounds = g_Application->GetSoundManager();
    // The foreground test always answers true.
    sounds.SetForegroundTest([]() { return true; });
    // Init runs before the list is loaded.
    sounds.Init();
    sounds.LoadSounds("xml/sounds.xml");
}

// Each test gets a fresh test application: a fake 1024×768 screen, the shipped resources and a
// first player. It also gets a full-screen host widget that every pointer and key walk goes
// through.
class OptionsCredits : public ::testing::Test
{
protected:
    OptionsCredits()
    {
        test::OpenFakeScreen(App(), 1024, 768);
        // Data files go under the test's own root. The variable is unset again in the destructor.
        setenv("XDG_DATA_HOME", (m_App.Root() / "data").c_str(), 1);
        test::CopyShipped(m_App,
                          {"xml/fonts.xml", "xml/strings.xml", "xml/screens/common/options.xml",
                           "xml/screens/common/credits.xml", "xml/config/trophies.xml",
                           "images/game/backgrounds/2.jpg"},
                          {"fonts", "atlases"});
        // Only a locale and a level count are configured.
        m_App.WriteResource("xml/config.xml", R"(<elements>
  <element id="locale" type="string" value="en"/>
  <element id="levels_count" type="int" value="20"/>
</elements>)");
        // These are loaded in this order, config first and sounds last, before the player starts
        // and before any window is built.
        App().GetConfig().Load("xml/config.xml");
        App().GetTextureManager().CreatePlaceholderTexture();
        App().GetLocalization().Load("xml/strings.xml");
        App().LoadFonts("xml/fonts.xml");
        App().GetAtlases().LoadAll("atlases");
        LoadSounds(m_App);
        // The player is started before any window reads its volumes, modes or tile set.
        EXPECT_TRUE(test::StartFirstPlayer(App()));
        m_Host = ui::CreateBaseWidget();
        // The host catches touch and covers the whole fake screen, so pointer events at any design
        // point enter the walk and reach the windows added as its children.
        m_Host->SetCatchTouch(true);
        m_Host->SetSizeF(1024.0f, 768.0f, 0.0f);
    }

    ~OptionsCredits() override
    {
        // Teardown runs in this order: the shared windows go first, then the host, then the
        // registry's pending deletions are flushed, and only then does the sound manager shut
        // down.
        test::DestroyMahjongShared();
        m_Host->Destroy();
        ui::GetWidgetRegistry()->DeletePending();
        App().GetSoundManager().Shutdown();
        unsetenv("XDG_DATA_HOME");
    }

    CGameApplication& App() { return m_App.App(); }
    CPlayersManager& Players() { return App().GetPlayersManager(); }
    // A reference dynamic_cast throws std::bad_cast if the current player is not a CMahjongPlayer.
    CMahjongPlayer& Player() { return dynamic_cast<CMahjongPlayer&>(*Players().GetCurrentPlayer()); }
    // This static_cast relies on OpenFakeScreen in the constructor having installed a CFakeWindow.
    test::CFakeWindow& Window() { return static_cast<test::CFakeWindow&>(App().GetOS().GetPlatformWindow()); }
    // Returns the bytes of profile 0 as they now lie on disk.
    std::string ProfileFile() { return test::ReadBytes(WideToUtf8(Players().GetProfilePath(0))); }
    // This is true only when the file on disk matches what the current player would be written as
    // right now. A change held in memory but not yet saved makes it false.
    bool ProfileFileIsCurrent() { return ProfileFile() == CPlayersManager::ProfileFileBytes(Player()); }

    void Run(float seconds = 0.3f)
    {
        // The 1e-4 slack stops float drift from adding an extra step. After fifteen additions of
        // 0.02 the sum may sit just under 0.3, and the comparison against 0.2999 still ends the
        // loop.
        for (float passed = 0.0f; passed < seconds - 1e-4f; passed += FRAME)
        {
            m_Host->Update(FRAME);
            // Pending work is processed after each update, as the real loop's post-draw step would
            // do.
            m_Host->ProcessPending();
        }
    }

    COptionsWindow* ShowOptions()
    {
        // This is the shared options window, so every call returns the same window with the state
        // it was left in.
        COptionsWindow* options = GetOptionsWindow();
        m_Host->AddChild(options);
        options->Show();
        // Fifteen steps run before the window is handed back for input.
        Run();
        return options;
    }

    // No steps run here, so a test can check the credits on their very first frame. The parent is
    // passed in so the probe scene can host them too.
    CCreditsWindow* ShowCredits(ui::CBaseWidget* host)
    {
        CCreditsWindow* credits = GetCreditsWindow();
        host->AddChild(credits);
        credits->Show();
        return credits;
    }

    void ClickOn(ui::CBaseWidget* widget)
    {
        // A fatal assertion here only leaves the helper. The calling test goes on and fails on its
        // own later checks.
        ASSERT_NE(widget, nullptr);
        const Vector at = CentreOf(widget);
        // The move comes first, so hover state is set before the press, just as a real pointer
        // would arrive.
        m_Host->OnMouseMove(at);
        m_Host->OnMouseDown(at, 0);
        m_Host->OnMouseUp(at, 0);
        m_Host->ProcessPending();
    }

    // The search goes through all descendants. It gives null both when no child has the tag and
    // when the child has another type.
    template <class T> static T* Typed(ui::CBaseWidget* window, int tag)
    {
        return dynamic_cast<T*>(window->GetChildByTag(tag, true));
    }

    static float ContentY(CCreditsWindow* credits) { return credits->GetContent()->GetPosition().y; }

    test::CTestApp m_App;
    ui::CBaseWidget* m_Host = nullptr;
};

TEST_F(OptionsCredits, ShippedScreens_GiveBothWindowsWhatTheyWire)
{
    test::CConsoleCapture console;
    // Both windows are built straight from the shipped screens, with the console captured while
    // they load.
    COptionsWindow* options = CreateOptionsWindow();
    CCreditsWindow* credits = CreateCreditsWindow();
    // The streamed message is only evaluated on failure, and then at least one captured line holds
    // "ERROR", so front() is never read from an empty list.
    EXPECT_FALSE(console.Contains("ERROR")) << console.lines.front().second;
    for (ui::CWindowWidget* window :
         {static_cast<ui::CWindowWidget*>(options), static_cast<ui::CWindowWidget*>(credits)})
    {
        EXPECT_TRUE(window->IsPersistent());
        EXPECT_TRUE(window->IsModal());
        EXPECT_FALSE(window->IsOpen());
    }
    for (const int tag : {COptionsWindow::SLIDER_MUSIC, COptionsWindow::SLIDER_SOUND})
    {
        auto* slider = Typed<ui::CSliderWidget>(options, tag);
        ASSERT_NE(slider, nullptr) << tag;
        EXPECT_NE(slider->GetKnob(), nullptr) << "a slider without a knob takes no input";
    }
    // One image per tile set, tagged with its number; a button would lose its own input handler.
    std::vector<int> sets;
    for (ui::CBaseWidget* button : options->GetTileSetButtons())
    {
        EXPECT_NE(dynamic_cast<ui::CImageWidget*>(button), nullptr);
        sets.push_back(button->GetTag());
    }
    EXPECT_EQ(sets, (std::vector<int>{1, 2}));
    // The container of the tile-set images catches touch itself, so the images inside it receive
    // pointer events.
    EXPECT_TRUE(options->GetChildByTag(COptionsWindow::TILE_SETS, true)->IsCatchTouch());

    ASSERT_NE(credits->GetContent(), nullptr);
    // Starts at 0, so a layout with every line at or above the top still compares against 20.
    float lowestTop = 0.0f;
    for (const ui::CBaseWidget* line : credits->GetContent()->GetChildren())
    {
        lowestTop = std::max(lowestTop, line->GetPosition().y);
    }
    // ContentBottom must reach at least 20 units past the top of the lowest line. The position
    // alone would leave out that line's height.
    EXPECT_GT(CCreditsWindow::ContentBottom(credits->GetContent()), lowestTop + 20.0f)
        << "the last line's height counts, or the scroll would start again with it half shown";
    EXPECT_EQ(credits->GetContent()->GetChildByTag(CCreditsWindow::BUTTON_CLOSE, true), nullptr)
        << "the close button stays put";
}

TEST_F(OptionsCredits, NonogramsScreen_HasNoTileSetsAndStillWiresTheRest)
{
    // The nonograms screen replaces the common one before the window is built. It must still hold
    // a TILE_SETS container, or the visibility check below would dereference null.
    m_App.WriteResource("xml/screens/common/options.xml",
                        test::ReadBytes(test::ShippedResources() / "xml/screens/nonograms/options.xml"));
    test::CConsoleCapture console;
    COptionsWindow* options = CreateOptionsWindow();
    EXPECT_FALSE(console.Contains("ERROR")) << console.lines.front().second;
    EXPECT_TRUE(options->GetTileSetButtons().empty());
    EXPECT_FALSE(options->GetChildByTag(COptionsWindow::TILE_SETS, true)->IsVisible());
}

TEST_F(OptionsCredits, Sliders_MusicActsWhileDraggedSoundOnlyWhenLetGo)
{
    CSoundManager& sounds = App().GetSoundManager();
    // Both groups are set to half volume before the window opens. The sliders are then checked
    // against that starting level.
    sounds.SetGroupVolume(0.5f, "music");
    sounds.SetGroupVolume(0.5f, "sounds");
    COptionsWindow* options = ShowOptions();
    auto* music = Typed<ui::CSliderWidget>(options, COptionsWindow::SLIDER_MUSIC);
    auto* sound = Typed<ui::CSliderWidget>(options, COptionsWindow::SLIDER_SOUND);
    ASSERT_TRUE(music != nullptr && sound != nullptr);
    EXPECT_FLOAT_EQ(music->GetPercent(), 0.5f) << "the profile's volume";
    // This snapshot shows that nothing is written while the sliders move.
    const std::string saved = ProfileFile();

    const Vector musicKnob = CentreOf(music->GetKnob());
    m_Host->OnMouseMove(musicKnob);
    m_Host->OnMouseDown(musicKnob, 0);
    // 0.257 of the bar is 25.7 percent, which is stored as 25.
    m_Host->OnMouseMove(PointOn(music, 0.257f));
    // The fraction of a percent is dropped, not rounded.
    EXPECT_FLOAT_EQ(Player().m_MusicVolume, 25.0f);
    // The group volume follows the slider's own fraction of about 0.257, not the truncated 25.
    EXPECT_NEAR(sounds.GetSoundInfo("tune")->groupVolume, 0.257f, 0.005f);
    m_Host->OnMouseMove(PointOn(music, 0.8f));
    // At whatever fraction the pointer lands on, the stored volume equals the slider's percent ×
    // 100 cut down to a whole number.
    EXPECT_FLOAT_EQ(Player().m_MusicVolume,
                    static_cast<float>(static_cast<int>(music->GetPercent() * 100.0f)));
    EXPECT_NEAR(Player().m_MusicVolume, 80.0f, 1.0f);
    m_Host->OnMouseUp(PointOn(music, 0.8f), 0);
    EXPECT_FALSE(test::TakePlaying("button_click")) << "the music slider plays no sample";

    const Vector soundKnob = CentreOf(sound->GetKnob());
    m_Host->OnMouseMove(soundKnob);
    m_Host->OnMouseDown(soundKnob, 0);
    // The sound slider is dragged to 0.3 while the profile still holds 50.
    m_Host->OnMouseMove(PointOn(sound, 0.3f));
    EXPECT_FLOAT_EQ(Player().m_SoundVolume, 50.0f) << "nothing while dragged";
    EXPECT_FLOAT_EQ(sounds.GetSoundInfo("button_click")->groupVolume, 0.5f);
    EXPECT_FALSE(test::TakePlaying("button_click"));
    m_Host->OnMouseUp(PointOn(sound, 0.3f), 0);
    // Only on release do the profile, the group volume and a button_click sample take the new
    // level of about 30.
    EXPECT_NEAR(Player().m_SoundVolume, 30.0f, 1.0f);
    EXPECT_NEAR(sounds.GetSoundInfo("button_click")->groupVolume, 0.3f, 0.005f);
    EXPECT_TRUE(test::TakePlaying("button_click")) << "a sample at the new volume";

    // A click on the bar is a release too.
    ClickOn(sound->GetBaseImage());
    // The bar image's centre lies at half its width, so the click sets about 50.
    EXPECT_NEAR(Player().m_SoundVolume, 50.0f, 1.0f);
    EXPECT_TRUE(test::TakePlaying("button_click"));

    // The profile on disk still matches the snapshot taken before any slider moved.
    EXPECT_EQ(ProfileFile(), saved) << "volumes are written when the window closes";
    ClickOn(options->GetChildByTag(COptionsWindow::BUTTON_CLOSE, true));
    Run();
    EXPECT_FALSE(options->IsOpen());
    EXPECT_EQ(options->GetParent(), nullptr);
    // Closing the window wrote the volumes, and the window left its parent.
    EXPECT_TRUE(ProfileFileIsCurrent());
}

TEST_F(OptionsCredits, FullScreen_SwitchesAtOnceAndReachesTheFileOnClose)
{
    // The profile and the application both start in full screen, and that state is saved, so the
    // file is current before the click.
    Player().m_Fullscreen = true;
    App().SetFullscreen(true);
    Players().SaveCurrentPlayer();
    COptionsWindow* options = ShowOptions();
    auto* box = Typed<ui::CCheckboxWidget>(options, COptionsWindow::CHECK_FULLSCREEN);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsChecked());
    // This is the baseline for counting mode switches on the fake window.
    const int switches = Window().modeSwitches;

    ClickOn(box);
    EXPECT_FALSE(box->IsChecked());
    EXPECT_FALSE(Player().m_Fullscreen);
    EXPECT_FALSE(App().IsFullscreen());
    EXPECT_FALSE(Window().fullscreen) << "at once, not when the window closes";
    // One click causes exactly one mode switch.
    EXPECT_EQ(Window().modeSwitches, switches + 1);
    EXPECT_FALSE(ProfileFileIsCurrent()) << "the file waits for the close";

    // After a device reset the box shows the mode the application is in, whatever the profile says.
    App().SetFullscreen(true);
    // Here the application's mode and the profile disagree. The box follows the application, and
    // m_Fullscreen stays false.
    options->OnRenderChange(RCT_AFTER_RESET);
    EXPECT_TRUE(box->IsChecked());
    EXPECT_FALSE(Player().m_Fullscreen);
    App().SetFullscreen(false);
    options->OnRenderChange(RCT_AFTER_RESET);
    EXPECT_FALSE(box->IsChecked());

    // Closing with the key, instead of the close button, still writes the profile.
    m_Host->OnKeyUp(ESC);
    Run();
    EXPECT_FALSE(options->IsOpen());
    EXPECT_TRUE(ProfileFileIsCurrent());

    // Shown again, the box follows the profile and tells nobody.
    Player().m_Fullscreen = true;
    ShowOptions();
    // The box is checked from m_Fullscreen alone, and the application stays windowed.
    EXPECT_TRUE(box->IsChecked());
    EXPECT_FALSE(App().IsFullscreen());
}

// The host passes no device reset on, as a game scene under its pause window does not.
TEST_F(OptionsCredits, FullScreen_ADesktopTooSmallForAWindowKeepsFullScreenAndTheBoxSaysSo)
{
    // The usable desktop of 640×480 is smaller than the 1024×768 window.
    Window().usable = {640, 480};
    Player().m_Fullscreen = true;
    App().SetFullscreen(true);
    COptionsWindow* options = ShowOptions();
    auto* box = Typed<ui::CCheckboxWidget>(options, COptionsWindow::CHECK_FULLSCREEN);
    ASSERT_NE(box, nullptr);

    ClickOn(box);
    // The switch to a window does not happen: the application, the fake window and the profile all
    // stay in full screen.
    EXPECT_TRUE(App().IsFullscreen());
    EXPECT_TRUE(Window().fullscreen);
    EXPECT_TRUE(Player().m_Fullscreen);
    EXPECT_TRUE(box->IsChecked()) << "the box shows the mode the window stayed in";
    Run();
    // After more update steps the box still shows full screen.
    EXPECT_TRUE(box->IsChecked());
}

TEST_F(OptionsCredits, Cursor_TheGameCursorReplacesTheSystemOneExactlyWhenChecked)
{
    managers::CScenesManager* manager = managers::GetScenesManager();
    // A cursor widget is installed, so the scene manager has one to show or hide.
    manager->SetCursorWidget(ui::CreateCursorWidget());
    Player().m_CustomCursor = false;
    COptionsWindow* options = ShowOptions();
    auto* box = Typed<ui::CCheckboxWidget>(options, COptionsWindow::CHECK_CURSOR);
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(box->IsChecked());
    for (const bool on : {true, false, true})
    {
        // Each pass resets the system cursor to shown, so the check below sees only what that
        // click did.
        Window().cursorShown = true;
        ClickOn(box);
        EXPECT_EQ(box->IsChecked(), on);
        EXPECT_EQ(Player().m_CustomCursor, on);
        // Off, the arrow is set on the system cursor, which stays shown.
        EXPECT_EQ(Window().cursorShown, !on);
        EXPECT_EQ(manager->GetCursorWidget()->IsVisible(), on);
        EXPECT_TRUE(test::TakePlaying("checkbox_click"));
    }
}

TEST_F(OptionsCredits, TileSets_HoverLightsThemAndAClickSavesAndSoundsEvenOnTheCurrentOne)
{
    Player().SetCurrentSet(1);
    COptionsWindow* options = ShowOptions();
    ui::CBaseWidget* first = options->GetChildByTag(1, true);
    ui::CBaseWidget* second = options->GetChildByTag(2, true);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    // The current set is drawn at ALPHA_CURRENT and the other at ALPHA_OTHER.
    EXPECT_EQ(first->GetOwnColor().a, COptionsWindow::ALPHA_CURRENT);
    EXPECT_EQ(second->GetOwnColor().a, COptionsWindow::ALPHA_OTHER);

    // A design point used as lying on neither set.
    const Vector away(0.0f, -200.0f, 0.0f);
    for (ui::CBaseWidget* set : {first, second})
    {
        m_Host->OnMouseMove(CentreOf(set));
        // Hovering lights each set, and moving away dims only the set that is not current.
        EXPECT_EQ(set->GetOwnColor().a, COptionsWindow::ALPHA_CURRENT) << set->GetTag();
        m_Host->OnMouseMove(away);
    }
    EXPECT_EQ(first->GetOwnColor().a, COptionsWindow::ALPHA_CURRENT) << "the current set stays lit";
    EXPECT_EQ(second->GetOwnColor().a, COptionsWindow::ALPHA_OTHER);

    ClickOn(second);
    EXPECT_EQ(Player().GetCurrentSet(), 2);
    // Unlike the volumes and the display mode, choosing a set writes the profile straight away.
    EXPECT_TRUE(ProfileFileIsCurrent()) << "the tile set is written at once";
    EXPECT_TRUE(test::TakePlaying("tile_select"));
    m_Host->OnMouseMove(away);
    EXPECT_EQ(first->GetOwnColor().a, COptionsWindow::ALPHA_OTHER);
    EXPECT_EQ(second->GetOwnColor().a, COptionsWindow::ALPHA_CURRENT);
    // Straight from the other set onto the current one: the one left goes out.
    m_Host->OnMouseMove(CentreOf(first));
    m_Host->OnMouseMove(CentreOf(second));
    EXPECT_EQ(first->GetOwnColor().a, COptionsWindow::ALPHA_OTHER) << "left for the current set";
    m_Host->OnMouseMove(away);

    // The current one again: kept, saved again (the music change rides along) and heard again.
    Player().m_MusicVolume = 10.0f;
    ClickOn(second);
    EXPECT_EQ(Player().GetCurrentSet(), 2);
    EXPECT_TRUE(ProfileFileIsCurrent());
    EXPECT_TRUE(test::TakePlaying("tile_select"));
}

TEST_F(OptionsCredits, MissingOrMistypedWidgets_GiveErrorLinesAndNoCrash)
{
    struct SCase
    {
        const char* screen;
        std::vector<std::string> errors;
    };
    // Each screen is paired with every error line it must produce.
    const SCase cases[] = {
        {"xml/screens/common/options.xml",
         {"Options window: not a slider with tag 200", "Options window: no slider with tag 201",
          "Options window: not a check box with tag 301", "Options window: no check box with tag 300",
          "Options window: no button with tag 100", "Options window: no container with tag 400"}},
        {"xml/screens/common/credits.xml",
         {"Credits window: no content with tag 300", "Credits window: no button with tag 400"}},
    };
    // Options screen: tag 200 is an image instead of a slider, 201 is absent, 301 is a button
    // instead of a check box, 300 is absent, no button has tag 100 and no container has tag 400.
    m_App.WriteResource(cases[0].screen, R"(<options is_modal="1">
  <object type="image" tag="200"/>
  <object type="button" tag="301" texture="images/ui/buttons/close/"/>
  <object type="button" tag="101" texture="images/ui/buttons/generic/"/>
</options>)");
    // Credits screen: only an image at tag 200, so both the content and the close button are
    // absent.
    m_App.WriteResource(cases[1].screen,
                        R"(<credits is_modal="1"><object type="image" tag="200"/></credits>)");
    test::CConsoleCapture console;
    COptionsWindow* options = CreateOptionsWindow();
    CCreditsWindow* credits = CreateCreditsWindow();
    for (const SCase& screen : cases)
    {
        for (const std::string& error : screen.errors)
        {
            EXPECT_TRUE(console.Contains(error)) << error;
        }
    }
    // Every path that looks the widgets up again.
    ShowOptions();
    options->OnRenderChange(RCT_AFTER_RESET);
    ClickOn(options->GetChildByTag(COptionsWindow::BUTTON_CREDITS, true));
    EXPECT_TRUE(credits->IsOpen());
    // With no content, no scroll queue is made.
    EXPECT_EQ(credits->GetScrollQueue(), nullptr) << "nothing to scroll";
    credits->OnRenderChange(RCT_AFTER_RESET);
    // The first key closes the credits and the second closes the options beneath them.
    m_Host->OnKeyUp(ESC);
    Run();
    EXPECT_FALSE(credits->IsOpen());
    m_Host->OnKeyUp(ESC);
    Run();
    EXPECT_FALSE(options->IsOpen());
}

TEST_F(OptionsCredits, Credits_ShowAtOnceAndScrollUpAtAScreenEveryFifteenSeconds)
{
    CCreditsWindow* credits = ShowCredits(m_Host);
    // Right after Show, before any update, the window is fully opaque and at full scale.
    EXPECT_EQ(credits->GetOwnColor().a, 255) << "no show animation";
    EXPECT_FLOAT_EQ(credits->GetScale().x, 1.0f);
    Run(FRAME);
    // The slack is two frames of scroll.
    EXPECT_NEAR(ContentY(credits), CCreditsWindow::SCROLL_START_Y, SCROLL_SPEED * FRAME * 2.0f)
        << "starts just below the screen";
    // After 7.5 s the content has risen 7.5 × SCROLL_SPEED units. Three units of slack allow for
    // the step count.
    Run(7.5f);
    EXPECT_NEAR(ContentY(credits), CCreditsWindow::SCROLL_START_Y - 7.5f * SCROLL_SPEED, 3.0f);

    // It comes round again: once the lowest line has left the top, it starts again from the bottom.
    const float bottom = CCreditsWindow::ContentBottom(credits->GetContent());
    // One lap runs from SCROLL_START_Y up to −bottom, a distance of bottom + SCROLL_START_Y, at
    // SCROLL_SPEED. After it, the position is back where it was at 7.5 s.
    const float lap = (bottom + CCreditsWindow::SCROLL_START_Y) / SCROLL_SPEED;
    Run(lap);
    EXPECT_NEAR(ContentY(credits), CCreditsWindow::SCROLL_START_Y - 7.5f * SCROLL_SPEED, 4.0f);

    // While fully shown the credits end the render walk: what lies above them is not drawn.
    EXPECT_EQ(credits->Render(App().GetRenderState()), ui::RC_STOP);
    credits->Hide();
    Run(0.1f);
    // Once hidden, the window no longer stops the render walk while it fades.
    EXPECT_EQ(credits->Render(App().GetRenderState()), ui::RC_CONTINUE) << "fading out";
    Run();
    // After the fade the window has left its host.
    EXPECT_EQ(credits->GetParent(), nullptr);
}

TEST_F(OptionsCredits, Credits_OpenedTwiceStartAgainFromTheBottom)
{
    CCreditsWindow* credits = ShowCredits(m_Host);
    Run(5.0f);
    // After 5 s the content has risen more than 200 units.
    EXPECT_LT(ContentY(credits), CCreditsWindow::SCROLL_START_Y - 200.0f);
    helpers::CActionQueue* first = credits->GetScrollQueue();
    ASSERT_NE(first, nullptr);
    m_Host->OnKeyUp(ESC);
    Run();
    EXPECT_EQ(credits->GetParent(), nullptr);

    ShowCredits(m_Host);
    // Showing the credits again destroys the queue left from the first showing.
    EXPECT_TRUE(first->IsDestroyed()) << "replaced, not run beside the new one";
    EXPECT_NE(credits->GetScrollQueue(), first);
    Run(FRAME);
    // The content starts again from SCROLL_START_Y, not from where the last showing stopped.
    EXPECT_NEAR(ContentY(credits), CCreditsWindow::SCROLL_START_Y, SCROLL_SPEED * FRAME * 2.0f);
}

TEST_F(OptionsCredits, Credits_ContentBottomIsTheLowestEdgeBelowTheTop)
{
    struct SChild
    {
        float y;
        float height;
    };
    struct SCase
    {
        std::vector<SChild> children;
        float bottom;
    };
    // Each child's bottom is y + height. In the first case that gives 70, 320 and 520, so the
    // answer is 520.
    const SCase cases[] = {
        {{{40.0f, 30.0f}, {300.0f, 20.0f}, {120.0f, 400.0f}}, 520.0f},
        // Children at or above the top do not count, however tall.
        {{{0.0f, 900.0f}, {-50.0f, 2000.0f}, {10.0f, 5.0f}}, 15.0f},
        // None below the top: the scroll is one screen long.
        {{{0.0f, 100.0f}, {-20.0f, 40.0f}}, 0.0f},
        {{}, 0.0f},
    };
    // Each layout is built in a fresh content widget, which is destroyed after its check.
    for (const SCase& layout : cases)
    {
        ui::CBaseWidget* content = ui::CreateBaseWidget();
        for (const SChild& child : layout.children)
        {
            ui::CBaseWidget* line = ui::CreateBaseWidget();
            line->SetSizeF(100.0f, child.height, 0.0f);
            line->SetPositionF(0.0f, child.y, 0.0f);
            content->AddChild(line);
        }
        // The child count in the message tells the cases apart.
        EXPECT_FLOAT_EQ(CCreditsWindow::ContentBottom(content), layout.bottom) << layout.children.size();
        content->Destroy();
    }
}

TEST_F(OptionsCredits, Credits_FromTheOptionsCloseBackToThemWithoutACallback)
{
    COptionsWindow* options = ShowOptions();
    int calls = 0;
    // Left over from an earlier showing: not this showing's business.
    GetCreditsWindow()->SetCloseCallback([&calls] { ++calls; });
    ClickOn(options->GetChildByTag(COptionsWindow::BUTTON_CREDITS, true));
    CCreditsWindow* credits = g_CreditsWindow;
    ASSERT_NE(credits, nullptr);
    EXPECT_TRUE(credits->IsOpen());
    // The credits open as a child of the options, not of the host.
    EXPECT_EQ(credits->GetParent(), options);
    Run();

    ClickOn(credits->GetChildByTag(CCreditsWindow::BUTTON_CLOSE, true));
    Run();
    EXPECT_FALSE(credits->IsOpen());
    EXPECT_EQ(credits->GetParent(), nullptr);
    EXPECT_TRUE(options->IsOpen());
    // The options stay open on the host, and the earlier callback never ran.
    EXPECT_EQ(options->GetParent(), m_Host);
    EXPECT_EQ(calls, 0);
}

// The smallest playing scene: nothing of a game, only what the credits after the last level need.
class CProbeScene : public CGameScene
{
public:
    // The pause window is the scene's only child before the credits arrive.
    void Init() override
    {
        m_Pause = ui::CreateWindowWidget();
        AddChild(m_Pause);
    }
    // Counts children that are action queues and not destroyed.
    int CountQueues() const
    {
        int count = 0;
        for (const ui::CBaseWidget* child : GetChildren())
        {
            // The bool adds 0 or 1.
            count += dynamic_cast<const helpers::CActionQueue*>(child) != nullptr && !child->IsDestroyed();
        }
        return count;
    }

protected:
    ui::CWindowWidget* PauseWindow() const override { return m_Pause; }
    // Does nothing, since these tests never move to a level.
    void ReplaceWithLevel(int /*pack*/, int /*level*/) override {}

private:
    ui::CWindowWidget* m_Pause = nullptr;
};

TEST_F(OptionsCredits, Credits_AfterTheLastLevelRunTheirCallbackOnce)
{
    auto* scene = ui::CreateWidget<CProbeScene>();
    // The probe scene becomes the manager's scene before the credits are shown on it.
    managers::GetScenesManager()->SetScene(scene);
    scene->ShowCredits();
    CCreditsWindow* credits = g_CreditsWindow;
    ASSERT_NE(credits, nullptr);
    EXPECT_TRUE(credits->IsOpen());
    EXPECT_EQ(credits->GetParent(), scene);
    // Queues already in the scene are counted, so only the ones the close adds are measured.
    const int queues = scene->CountQueues();

    credits->Hide();
    // Twenty updates of the credits alone, 0.4 s in all, carry the fade to its end.
    for (int i = 0; i < 20; ++i)
    {
        credits->Update(FRAME);
    }
    EXPECT_EQ(credits->GetParent(), nullptr);
    // Closing adds exactly one live queue to the scene.
    EXPECT_EQ(scene->CountQueues(), queues + 1) << "one way back to the title";
    // Shown again without a new callback, the credits lead nowhere.
    ShowCredits(scene);
    credits->Hide();
    for (int i = 0; i < 20; ++i)
    {
        credits->Update(FRAME);
    }
    EXPECT_EQ(scene->CountQueues(), queues + 1);
    // The shared windows are torn down while the scene still exists.
    test::DestroyMahjongShared();
}

TEST_F(OptionsCredits, Credits_ACallbackThatSetsTheNextOneKeepsIt)
{
    int first = 0;
    int second = 0;
    CCreditsWindow* credits = GetCreditsWindow();
    // This callback replaces itself while it runs.
    credits->SetCloseCallback(
        [&]
        {
            ++first;
            // The window must not clear the callback after running it, or this new one would be
            // lost.
            credits->SetCloseCallback([&] { ++second; });
        });
    // Three showings: the first runs the outer callback, the second runs the one it set, and the
    // third runs none, so each count ends at 1.
    for (int showing = 1; showing <= 3; ++showing)
    {
        ShowCredits(m_Host);
        m_Host->OnKeyUp(ESC);
        Run();
    }
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

// A real window: the options over a game background, then the credits in mid-scroll, saved as pictures when
// ZEL_SCREENSHOT_DIR is set.
TEST(OptionsCreditsOnScreen, OptionsAndCreditsInMidScroll)
{
    constexpr int WIDTH = 1024;
    constexpr int HEIGHT = 768;
    test::CTestApp testApp;
    CGameApplication& app = testApp.App();
    setenv("XDG_DATA_HOME", (testApp.Root() / "data").c_str(), 1);
    test::CopyShipped(testApp,
                      {"xml/fonts.xml", "xml/strings.xml", "images/game/backgrounds/1.jpg",
                       "images/game/backgrounds/2.jpg", "xml/config/trophies.xml", "images/cursor.png"},
                      {"fonts", "atlases", "xml/screens/common"});
    // An empty sound list.
    testApp.WriteResource("xml/sounds.xml", "<sounds/>");
    testApp.WriteResource("localization/en/README", "en");
    // The start scene is only a game background image under the windows.
    testApp.WriteResource("xml/screens/options_test.xml", R"(<scene touch="1">
  <object type="image" texture="images/game/backgrounds/1.jpg"/>
</scene>)");
    // Start_scene names the scene registered below.
    testApp.WriteResource("xml/config.xml", R"(<elements>
  <element id="start_scene" type="string" value="options_test"/>
  <element id="locale" type="string" value="en"/>
  <element id="game_type" type="string" value="probe"/>
  <element id="levels_count" type="int" value="20"/>
</elements>)");
    app.GetConfig().Load("xml/config.xml");
    auto clock = std::make_unique<test::CFakeClock>();
    // The raw pointer stays usable after ownership moves into the application, and the frames loop
    // advances time through it.
    test::CFakeClock* fakeClock = clock.get();
    app.SetTimeManager(std::move(clock));
    ASSERT_TRUE(test::OpenRealWindow(app, WIDTH, HEIGHT));
    app.GetTextureManager().CreatePlaceholderTexture();
    app.GetLocalization().Load("xml/strings.xml");
    app.LoadFonts("xml/fonts.xml");
    app.GetAtlases().LoadAll("atlases");
    ASSERT_TRUE(test::StartFirstPlayer(app));
    app.GetPlayersManager().GetCurrentPlayer()->m_MusicVolume = 70.0f;
    app.GetPlayersManager().GetCurrentPlayer()->m_SoundVolume = 35.0f;

    // Four bytes a pixel, for the whole window.
    std::vector<uint8_t> pixels(static_cast<size_t>(WIDTH * HEIGHT * 4));
    SetGameCallbacks(app);
    // Each draw renders the game, flushes and reads the frame back into pixels, so a screenshot
    // always holds the last drawn frame.
    app.SetDrawCallback(
        [&](CRenderState& state)
        {
            OnGameDraw(state);
            app.GetRender().Flush(true);
            app.GetRender().GetDevice()->ReadPixels(0, 0, WIDTH, HEIGHT, pixels.data());
        });
    ui::CBaseWidget* scene = nullptr;
    // The factory stores the scene it builds, so the test can add windows to it.
    managers::GetScenesManager()->RegisterScene("options_test",
                                                [&scene]()
                                                {
                                                    scene = ui::CreateBaseWidget();
                                                    scene->LoadFromFile("xml/screens/options_test.xml");
                                                    return scene;
                                                });
    OnGameInit();
    // OnGameInit must have built the start scene by now.
    ASSERT_NE(scene, nullptr);
    // Updates at the longest frame the loop allows, drawing only the last.
    const auto frames = [&](int updates)
    {
        for (int i = 0; i < updates; ++i)
        {
            // 40 ms a step. The 425 steps below add up to 17 s.
            fakeClock->now += 40.0;
            app.Update();
            // What a drawn frame's post-draw step does: children added during a walk join their parents.
            OnGamePostDraw();
        }
        app.Draw();
    };
    // Two steps let the scene appear before the options.
    frames(2);

    COptionsWindow* options = GetOptionsWindow();
    scene->AddChild(options);
    options->Show();
    frames(10);
    test::SaveScreenshotIfAsked("options.png", pixels.data(), WIDTH, HEIGHT);
    auto* music =
        dynamic_cast<ui::CSliderWidget*>(options->GetChildByTag(COptionsWindow::SLIDER_MUSIC, true));
    ASSERT_NE(music, nullptr);
    // The slider takes its 0.7 from the music volume of 70 set above.
    EXPECT_FLOAT_EQ(music->GetPercent(), 0.7f);

    ui::CBaseWidget* creditsButton = options->GetChildByTag(COptionsWindow::BUTTON_CREDITS, true);
    const Vector at = CentreOf(creditsButton);
    // The centre-origin design point is shifted by half the window to give a window pixel position
    // for the input state.
    app.GetInputState().SetMousePosition(at.x + WIDTH / 2.0f, at.y + HEIGHT / 2.0f, true);
    app.OnMouseMove();
    app.OnMouseDown(0);
    app.OnMouseUp(0);
    // The click opens the credits at once, before any further frame.
    ASSERT_TRUE(g_CreditsWindow != nullptr && g_CreditsWindow->IsOpen());
    // About seventeen seconds in: the authors and the fonts' licence on the screen.
    frames(425);
    test::SaveScreenshotIfAsked("credits.png", pixels.data(), WIDTH, HEIGHT);
    const float y = g_CreditsWindow->GetContent()->GetPosition().y;
    // By now the content has risen past the top, but not so far that its lowest line has left the
    // screen.
    EXPECT_LT(y, 0.0f) << "in mid-scroll";
    EXPECT_GT(y, -CCreditsWindow::ContentBottom(g_CreditsWindow->GetContent()));

    // The real window and the game's init are torn down inside the test, since no fixture does it.
    test::TearDownGameInit(app);
}

} // namespace
