/*
 * Drives COperatingSystem by passing SPlatformEvent values to HandleEvent, or by queuing them on
 * the fake window for RunPass to drain. Results are read from callbacks that log into a string,
 * from the input state, from the app's fullscreen and pause flags, and from the fake window's
 * fields. Before any event, each fixture hands the OS a fake window and the app a fake clock.
 * Further suites cover the choice of a windowed size against the usable desktop, resize handling,
 * and loading the window icons from resources.
 */
#include "OperatingSystem.h"

#include "AppEnvironment.h"
#include "Application.h"
#include "FakeWindow.h"
#include "InputState.h"
#include "PlayersManager.h"
#include "PngWrite.h"
#include "TestApp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace ZEL;
using ZEL::platform::SPlatformEvent;

namespace
{

// Every test starts with a 1366 x 768 window size and callbacks that write into m_Log.
class WindowEvents : public ::testing::Test
{
protected:
    WindowEvents()
    {
        auto window = std::make_unique<test::CFakeWindow>();
        // The raw pointer is taken before ownership moves into the OS. Tests use it to queue
        // events and to read the window's state.
        m_Window = window.get();
        App().GetOS().SetPlatformWindow(std::move(window));
        App().SetTimeManager(std::make_unique<test::CFakeClock>());
        App().m_WindowSize = Vector(1366.0f, 768.0f, 0.0f);
        // Each callback appends a word, so one string compare checks both which callbacks ran and
        // in what order, e.g. "down2 up2 ".
        App().SetMouseDownCallback([this](int b) { m_Log += "down" + std::to_string(b) + " "; });
        App().SetMouseUpCallback([this](int b) { m_Log += "up" + std::to_string(b) + " "; });
        App().SetKeyDownCallback(
            [this](int k)
            {
                // The "+" records whether the input state already marks the key down while the
                // callback runs. m_TypedAtKeyDown captures the typed text as seen at that moment.
                m_Log += "key" + std::to_string(k) + (App().GetInputState().IsKeyDown(k) ? "+ " : " ");
                m_TypedAtKeyDown = App().GetInputState().GetTypedText();
            });
        App().SetKeyUpCallback([this](int k) { m_Log += "keyup" + std::to_string(k) + " "; });
        // g_SkipMouseButtons is a global that outlives a test, so each test starts with no clicks
        // being skipped.
        g_SkipMouseButtons = 0;
    }

    CGameApplication& App() { return m_App.App(); }
    COperatingSystem& OS() { return App().GetOS(); }

    // Goes straight to HandleEvent, bypassing the fake window's queue that RunPass drains.
    void Send(SPlatformEvent::EType type, int button = 0)
    {
        SPlatformEvent e{type};
        e.button = button;
        OS().HandleEvent(e);
    }

    // hasChar is derived from c, so a zero character means the key typed nothing.
    void Key(SPlatformEvent::EType type, int vk, bool alt = false, wchar_t c = 0)
    {
        SPlatformEvent e{type};
        e.virtualKey = vk;
        e.alt = alt;
        e.hasChar = c != 0;
        e.typedChar = c;
        OS().HandleEvent(e);
    }

    test::CTestApp m_App;
    test::CFakeWindow* m_Window = nullptr;
    std::string m_Log;
    std::wstring m_TypedAtKeyDown;
};

TEST_F(WindowEvents, FirstClickAfterActivationIsDroppedWithItsRelease)
{
    // Losing focus and then regaining it starts the skip of the first click.
    Send(SPlatformEvent::FOCUS_LOST);
    Send(SPlatformEvent::FOCUS_GAINED);
    m_Window->events.push_back(SPlatformEvent{SPlatformEvent::MOUSE_DOWN});
    m_Window->events.push_back(SPlatformEvent{SPlatformEvent::MOUSE_UP});
    // The click arrives in the passes after the focus event; the skip holds until the queue is empty.
    OS().RunPass();
    OS().RunPass();
    EXPECT_EQ(m_Log, "");
    OS().RunPass(); // empty queue: the skip ends
    // Once the skip has ended, a button 2 click passes through as a press followed by a release.
    Send(SPlatformEvent::MOUSE_DOWN, 2);
    Send(SPlatformEvent::MOUSE_UP, 2);
    EXPECT_EQ(m_Log, "down2 up2 ");
}

TEST_F(WindowEvents, ReleaseOfADroppedPressIsDroppedEvenAfterTheSkipEnds)
{
    g_SkipMouseButtons = 1;
    Send(SPlatformEvent::MOUSE_DOWN, 0);
    g_SkipMouseButtons = 0;
    // This press is dropped while the skip is on. Its release is still dropped after the skip is
    // cleared, so only the second full click reaches the game.
    Send(SPlatformEvent::MOUSE_UP, 0);
    Send(SPlatformEvent::MOUSE_DOWN, 0);
    Send(SPlatformEvent::MOUSE_UP, 0);
    EXPECT_EQ(m_Log, "down0 up0 ");
}

TEST_F(WindowEvents, TypedCharacterIsStoredBeforeTheKeyDownAndTheFlagAfter)
{
    // 'A' is logged as 65 without "+", so the key flag is set only after the callback. The typed
    // "a" is already stored inside the callback.
    Key(SPlatformEvent::KEY_DOWN, 'A', false, L'a');
    EXPECT_EQ(m_Log, "key65 ");
    EXPECT_EQ(m_TypedAtKeyDown, L"a");
    EXPECT_TRUE(App().GetInputState().IsKeyDown('A'));

    Key(SPlatformEvent::KEY_DOWN, VK_SHIFT); // no character: the last one stays
    EXPECT_EQ(App().GetInputState().GetTypedText(), L"a");

    // The release clears the flag and logs as keyup65. The Shift press is logged as key16.
    Key(SPlatformEvent::KEY_UP, 'A');
    EXPECT_FALSE(App().GetInputState().IsKeyDown('A'));
    EXPECT_EQ(m_Log, "key65 key16 keyup65 ");
}

TEST_F(WindowEvents, AltEnterTogglesFullScreenAndStoresItInTheProfile)
{
    CBasePlayer* player = App().GetPlayersManager().GetCurrentPlayer();
    // Alt with Enter toggles full screen on the app, the window and the current player's profile
    // together. While in full screen it also turns the window's screen saver off.
    Key(SPlatformEvent::KEY_DOWN, VK_RETURN, true);
    EXPECT_TRUE(App().IsFullscreen());
    EXPECT_TRUE(m_Window->fullscreen);
    EXPECT_TRUE(player->m_Fullscreen);
    EXPECT_FALSE(m_Window->screenSaver) << "the display stays awake in full screen";

    // A second Alt+Enter reverses all four, and neither press reaches the game's key callback.
    Key(SPlatformEvent::KEY_DOWN, VK_RETURN, true);
    EXPECT_FALSE(App().IsFullscreen());
    EXPECT_FALSE(m_Window->fullscreen);
    EXPECT_FALSE(player->m_Fullscreen);
    EXPECT_TRUE(m_Window->screenSaver);
    EXPECT_EQ(m_Log, "") << "system keys never reach the game";
}

TEST_F(WindowEvents, AltEnterStoresTheFullScreenThatAFullDesktopKeeps)
{
    // No windowed size leaves the margin on this desktop: leaving full screen falls back to it.
    m_Window->desktop = {640, 480};
    m_Window->usable = {640, 480};
    App().SetFullscreen(true);
    CBasePlayer* player = App().GetPlayersManager().GetCurrentPlayer();
    player->m_Fullscreen = true;

    // The toggle asks to leave full screen, but no windowed size fits. The app and window
    // therefore stay full screen, and the profile records that outcome rather than the request.
    Key(SPlatformEvent::KEY_DOWN, VK_RETURN, true);

    EXPECT_TRUE(App().IsFullscreen());
    EXPECT_TRUE(m_Window->fullscreen);
    EXPECT_TRUE(player->m_Fullscreen) << "the profile keeps what the screen shows";
}

TEST_F(WindowEvents, SystemKeysNeverReachTheGame)
{
    // Alt alone, Alt+F, and F10 down and up are all withheld from the game: nothing is logged, and
    // F is not marked down in the input state.
    Key(SPlatformEvent::KEY_DOWN, VK_MENU, true);
    Key(SPlatformEvent::KEY_DOWN, 'F', true);
    Key(SPlatformEvent::KEY_DOWN, VK_F10);
    Key(SPlatformEvent::KEY_UP, VK_F10);
    EXPECT_EQ(m_Log, "");
    EXPECT_FALSE(App().GetInputState().IsKeyDown('F'));
}

TEST_F(WindowEvents, MaximiseSwitchesToFullScreen)
{
    int renderChanges = 0;
    App().SetRenderChangeCallback([&](RenderChangeType) { ++renderChanges; });
    // A mode switch fires the render callback twice. The expected width of 1365.33 equals 1920 ×
    // 768 / 1080, a height of 768 design units at the desktop's aspect.
    Send(SPlatformEvent::MAXIMIZED);
    EXPECT_TRUE(App().IsFullscreen());
    EXPECT_EQ(renderChanges, 2) << "a mode switch is a device reset: before and after";
    // The desktop of the fake window is 1920 x 1080.
    EXPECT_NEAR(App().GetEnvironment().GetScreenSize().x, 1365.33f, 0.01);
}

TEST_F(WindowEvents, FocusLossPausesAndMinimisesOnlyInFullScreen)
{
    std::vector<FocusChangeType> changes;
    App().SetFocusChangeCallback([&](FocusChangeType t) { changes.push_back(t); });
    // In a window, losing focus pauses the app and leaves the window unminimised.
    Send(SPlatformEvent::FOCUS_LOST);
    EXPECT_TRUE(App().IsPaused());
    EXPECT_FALSE(OS().IsForeground());
    EXPECT_EQ(m_Window->minimized, 0);
    Send(SPlatformEvent::FOCUS_GAINED);
    EXPECT_TRUE(OS().IsForeground());
    // In full screen the same loss also minimises the window, once.
    App().SetFullscreen(true);
    Send(SPlatformEvent::FOCUS_LOST);
    EXPECT_EQ(m_Window->minimized, 1);
    // The focus callback sees every change in order, including the regain.
    EXPECT_EQ(changes, (std::vector<FocusChangeType>{FCT_LOST, FCT_GAINED, FCT_LOST}));
}

TEST_F(WindowEvents, WheelGoesToTheDispatcherWithTheWholeSteps)
{
    std::vector<CEvent> events;
    App().GetInputState().GetDispatcher().AddEventListener(0, 0,
                                                           [&](const CEvent& ev) { events.push_back(ev); });
    // This pointer position is expected to be copied into the dispatched wheel event.
    App().GetInputState().SetMousePosition(12.0f, -7.0f, false);
    SPlatformEvent e{SPlatformEvent::MOUSE_WHEEL};
    e.wheelSteps = 1.5f;
    OS().HandleEvent(e);
    e.wheelSteps = -0.5f;
    OS().HandleEvent(e);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, 0);
    // Each wheel event dispatches one event with its own factor: 1.5 steps expect 1.1 and -0.5
    // steps expect 0.9.
    EXPECT_FLOAT_EQ(events[0].wheelFactor, 1.1f);
    EXPECT_FLOAT_EQ(events[1].wheelFactor, 0.9f);
    EXPECT_EQ(events[0].pointerPosition, Vector(12.0f, -7.0f, 0.0f));
}

TEST_F(WindowEvents, CloseQuits)
{
    Send(SPlatformEvent::QUIT);
    EXPECT_TRUE(App().IsQuitting());
}

TEST_F(WindowEvents, MouseMoveConvertsToDesignUnits)
{
    Vector size(1366.0f, 768.0f, 0.0f);
    App().GetEnvironment().FitScreen(size);
    int moves = 0;
    App().SetMouseMoveCallback([&] { ++moves; });
    SPlatformEvent e{SPlatformEvent::MOUSE_MOVE};
    // Pixel 683,384 is the centre of the 1366 x 768 window, and after FitScreen it must read as
    // the design origin. One move fires exactly one move callback.
    e.x = 683;
    e.y = 384;
    OS().HandleEvent(e);
    EXPECT_EQ(moves, 1);
    EXPECT_NEAR(App().GetInputState().GetMouseX(), 0.0f, 1e-3);
    EXPECT_NEAR(App().GetInputState().GetMouseY(), 0.0f, 1e-3);
}

TEST_F(WindowEvents, PressAndReleaseUseTheirOwnPositionNotTheLastMove)
{
    Vector size(1366.0f, 768.0f, 0.0f);
    App().GetEnvironment().FitScreen(size);
    std::vector<Vector> seen;
    auto record = [&](int)
    { seen.emplace_back(App().GetInputState().GetMouseX(), App().GetInputState().GetMouseY(), 0.0f); };
    App().SetMouseDownCallback(record);
    App().SetMouseUpCallback(record);
    const auto at = [](SPlatformEvent::EType type, int x, int y)
    {
        SPlatformEvent e{type};
        e.x = x;
        e.y = y;
        return e;
    };
    // The centre of a 1366 x 768 window is the design origin, one pixel a design unit.
    OS().HandleEvent(at(SPlatformEvent::MOUSE_MOVE, 683, 384));
    // This press is 100 pixels right of and 50 below the centre, so its callback must see (100,
    // 50) even though the last move was at the centre. The release at 583,334 must see (-100,
    // -50).
    OS().HandleEvent(at(SPlatformEvent::MOUSE_DOWN, 783, 434));
    OS().HandleEvent(at(SPlatformEvent::MOUSE_UP, 583, 334));
    EXPECT_EQ(seen, (std::vector<Vector>{Vector(100.0f, 50.0f, 0.0f), Vector(-100.0f, -50.0f, 0.0f)}));
}

// One desktop case. The usable size is what the fake window reports, and fits, width and height
// are the expected outcome of ChooseWindowSize.
struct WindowSizeCase
{
    const char* name;
    int usableWidth, usableHeight;
    bool fits;
    float width, height;
};

class WindowSizeChoice : public ::testing::TestWithParam<WindowSizeCase>
{
protected:
    test::CTestApp m_App;
};

TEST_P(WindowSizeChoice, TakesTheFirstSizeThatLeavesTheMargin)
{
    const WindowSizeCase& c = GetParam();
    auto window = std::make_unique<test::CFakeWindow>();
    window->usable = {c.usableWidth, c.usableHeight};
    m_App.App().GetOS().SetPlatformWindow(std::move(window));
    m_App.App().m_WindowSize = Vector(1366.0f, 768.0f, 0.0f);

    // The -1 sentinel shows whether ChooseWindowSize writes its output on failure: when it returns
    // false, chosen must stay untouched.
    Vector chosen(-1.0f, -1.0f, 0.0f);
    EXPECT_EQ(m_App.App().GetOS().ChooseWindowSize(chosen), c.fits);
    EXPECT_EQ(chosen, c.fits ? Vector(c.width, c.height, 0.0f) : Vector(-1.0f, -1.0f, 0.0f));
}

// From the table: 1920x1040 keeps 1366x768, 1366x728 and 1200x700 both get 1067x600, 1200x900 gets
// 1024x768, and 640x480 fits none. Each case name becomes the test's suffix.
INSTANTIATE_TEST_SUITE_P(Desktops, WindowSizeChoice,
                         ::testing::Values(WindowSizeCase{"Large", 1920, 1040, true, 1366, 768},
                                           WindowSizeCase{"Laptop", 1366, 728, true, 1067, 600},
                                           WindowSizeCase{"Medium", 1200, 900, true, 1024, 768},
                                           WindowSizeCase{"Small", 1200, 700, true, 1067, 600},
                                           WindowSizeCase{"Tiny", 640, 480, false, 0, 0}),
                         [](const ::testing::TestParamInfo<WindowSizeCase>& info)
                         { return std::string(info.param.name); });

TEST(WindowedFallback, NoWindowedSizeKeepsFullScreenAndStoresIt)
{
    test::CTestApp app;
    auto window = std::make_unique<test::CFakeWindow>();
    window->usable = {640, 480};
    window->desktop = {640, 480};
    test::CFakeWindow* fake = window.get();
    app.App().GetOS().SetPlatformWindow(std::move(window));
    // Asking for windowed mode on a 640x480 desktop, where no size fits, leaves the app full
    // screen and stores that in the profile. CanRunWindowed agrees.
    app.App().SetFullscreen(false);
    EXPECT_TRUE(app.App().IsFullscreen());
    EXPECT_TRUE(fake->fullscreen);
    EXPECT_TRUE(app.App().GetPlayersManager().GetCurrentPlayer()->m_Fullscreen);
    EXPECT_FALSE(app.App().GetOS().CanRunWindowed());
}

} // namespace

namespace
{

TEST(WindowResize, ANewDrawableSizeIsFittedAndBroadcast)
{
    test::CTestApp app;
    auto window = std::make_unique<test::CFakeWindow>();
    test::CFakeWindow* fake = window.get();
    app.App().GetOS().SetPlatformWindow(std::move(window));
    std::vector<RenderChangeType> changes;
    app.App().SetRenderChangeCallback([&](RenderChangeType t) { changes.push_back(t); });
    Vector size(1366.0f, 768.0f, 0.0f);
    app.App().GetEnvironment().FitScreen(size);

    // A drawable size equal to the last fit raises no render change.
    fake->drawable = {1366, 768};
    app.App().GetOS().HandleEvent(SPlatformEvent{SPlatformEvent::RESIZED});
    EXPECT_TRUE(changes.empty()) << "the size of the last fit changes nothing";

    // A different drawable size brings one callback before the reset and one after, and the
    // environment takes the new size as its window size.
    fake->drawable = {800, 800};
    app.App().GetOS().HandleEvent(SPlatformEvent{SPlatformEvent::RESIZED});
    EXPECT_EQ(changes, (std::vector<RenderChangeType>{RCT_BEFORE_RESET, RCT_AFTER_RESET}));
    EXPECT_EQ(app.App().GetEnvironment().GetWindowSize(), Vector(800.0f, 800.0f, 0.0f));
}

} // namespace

namespace
{

TEST(WindowIcons, TheWindowGetsItsLargeAndSmallIconInBlueGreenRedAlpha)
{
    test::CTestApp app;
    // The resources are written before CreateAppWindow, which is expected to load both icons as it
    // creates the window.
    app.WriteResource("images/icon/large.png", test::FlatColourPng(32, 32, 0x102030));
    app.WriteResource("images/icon/small.png", test::FlatColourPng(16, 16, 0x405060));
    auto window = std::make_unique<test::CFakeWindow>();
    test::CFakeWindow* fake = window.get();
    app.App().GetOS().SetPlatformWindow(std::move(window));
    ASSERT_TRUE(app.App().GetOS().CreateAppWindow());
    ASSERT_EQ(fake->icons.size(), 2u);
    EXPECT_EQ(fake->icons[0].width, 32);
    EXPECT_EQ(fake->icons[0].height, 32);
    EXPECT_EQ(fake->icons[1].width, 16);
    // Four bytes per pixel.
    ASSERT_EQ(fake->icons[1].bgra.size(), 16u * 16u * 4u);
    // The 16x16 icon's first pixel, colour 0x405060, must come out as bytes 60 50 40 FF: blue,
    // green, red, then full alpha.
    EXPECT_EQ(std::vector<uint8_t>(fake->icons[1].bgra.begin(), fake->icons[1].bgra.begin() + 4),
              (std::vector<uint8_t>{0x60, 0x50, 0x40, 0xFF}));
}

TEST(WindowIcons, AMissingIconIsLoggedAndTheWindowStillOpens)
{
    test::CTestApp app;
    // Only the large icon exists. The window must still be created, with one icon, and the console
    // must name the missing file.
    app.WriteResource("images/icon/large.png", test::FlatColourPng(32, 32, 0x102030));
    auto window = std::make_unique<test::CFakeWindow>();
    test::CFakeWindow* fake = window.get();
    app.App().GetOS().SetPlatformWindow(std::move(window));
    test::CConsoleCapture console;
    ASSERT_TRUE(app.App().GetOS().CreateAppWindow());
    EXPECT_EQ(fake->icons.size(), 1u);
    EXPECT_TRUE(console.Contains("Cannot load the window icon - images/icon/small.png"));
}

} // namespace
