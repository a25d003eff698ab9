#include "platform/PlatformWindow.h"

#include "AppEnvironment.h"
#include "Application.h"
#include "InputState.h"
#include "OperatingSystem.h"
#include "PngWrite.h"
#include "Process.h"
#include "Render.h"
#include "RenderMesh.h"
#include "TestApp.h"
#include "Transform.h"
#include "X11Probe.h"
#include "XServer.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

// Mesa and SDL keep allocations past the context's end.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libSDL2\nleak:libGLdispatch\n";
}

namespace
{

using ZEL::platform::SPlatformEvent;

// A 320x200 window on the offscreen driver, with the queue drained of what the driver sends itself.
class SdlWindowTest : public ::testing::Test
{
protected:
    // A window that stays open for the whole run keeps the GL driver loaded when a test's own window closes:
    // what the driver leaves behind then still names its library for the leak checker's suppressions. (A
    // full unwind on every allocation would find them too, but deadlocks llvmpipe's shader compiler in the
    // other tests of this program.)
    static void SetUpTestSuite()
    {
        if (s_Keeper == nullptr)
        {
            s_Keeper = ZEL::platform::CreatePlatformWindow().release();
            s_Keeper->Create("Keeper", 16, 16);
        }
    }
    static inline ZEL::platform::IPlatformWindow* s_Keeper = nullptr;

    void SetUp() override
    {
        m_Window = ZEL::platform::CreatePlatformWindow();
        ASSERT_TRUE(m_Window->Create("Test", 320, 200)) << m_Window->LastError();
        SPlatformEvent ignored;
        while (m_Window->PollEvent(ignored))
        {
        }
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }

    static void PushKey(Uint32 type, SDL_Scancode scancode, SDL_Keycode sym, Uint16 mod = KMOD_NONE,
                        Uint8 repeat = 0)
    {
        SDL_Event event{};
        event.type = type;
        event.key.type = type;
        event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
        event.key.repeat = repeat;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = sym;
        event.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    static void PushText(const char* utf8)
    {
        SDL_Event event{};
        event.type = SDL_TEXTINPUT;
        std::strncpy(event.text.text, utf8, sizeof(event.text.text) - 1);
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    static void PushWheel(int x, int y, float preciseX, float preciseY,
                          Uint32 direction = SDL_MOUSEWHEEL_NORMAL)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEWHEEL;
        event.wheel.x = x;
        event.wheel.y = y;
        event.wheel.preciseX = preciseX;
        event.wheel.preciseY = preciseY;
        event.wheel.direction = direction;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    static void PushMotion(int x, int y)
    {
        SDL_Event event{};
        event.type = SDL_MOUSEMOTION;
        event.motion.x = x;
        event.motion.y = y;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    static void PushButton(Uint32 type, Uint8 button)
    {
        SDL_Event event{};
        event.type = type;
        event.button.button = button;
        event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
    }

    std::unique_ptr<ZEL::platform::IPlatformWindow> m_Window;
};

TEST_F(SdlWindowTest, Create_GivesTheDrawableSizeAndAStencil)
{
    EXPECT_TRUE(m_Window->IsCreated());
    ZEL::platform::SSize drawable = m_Window->GetDrawableSize();
    EXPECT_EQ(drawable.width, 320);
    EXPECT_EQ(drawable.height, 200);
    int stencilBits = 0;
    ASSERT_EQ(SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencilBits), 0) << SDL_GetError();
    EXPECT_GE(stencilBits, 8);
    EXPECT_GT(m_Window->GetDesktopSize().width, 0);
    EXPECT_GT(m_Window->GetUsableSize().height, 0);
    m_Window->Present();
}

TEST_F(SdlWindowTest, Create_StaysHiddenUntilItsModeIsSet)
{
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_HIDDEN, 0u)
        << "a window larger than the desktop would be shown off its edges";
    m_Window->SetFullscreen(false, 320, 200);
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN, 0u);
}

TEST_F(SdlWindowTest, ShowCursor_SystemPointerStaysUntilASoftwarePointerIsReady)
{
    m_Window->ShowCursor(false);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE) << "nothing would mark the pointer";
    m_Window->SetSoftwarePointerReady(true);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE) << "the hide asked for applies once one can be drawn";
    m_Window->SetSoftwarePointerReady(false);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_ENABLE);
    m_Window->ShowCursor(true);
}

TEST_F(SdlWindowTest, PollEvent_KeyDownCarriesTheTextThatFollowsIt)
{
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a);
    PushText("a");
    SPlatformEvent event;
    ASSERT_TRUE(m_Window->PollEvent(event));
    EXPECT_EQ(event.type, SPlatformEvent::KEY_DOWN);
    EXPECT_EQ(event.virtualKey, 65);
    EXPECT_TRUE(event.hasChar);
    EXPECT_EQ(event.typedChar, L'a');
    EXPECT_FALSE(event.alt);
    EXPECT_FALSE(m_Window->PollEvent(event));
}

TEST_F(SdlWindowTest, PollEvent_KeyWithoutTextDoesNotTakeTheNextKeysText)
{
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_A, SDLK_a, KMOD_LSHIFT);
    PushText("A");
    SPlatformEvent event;
    ASSERT_TRUE(m_Window->PollEvent(event));
    EXPECT_EQ(event.virtualKey, 16);
    EXPECT_FALSE(event.hasChar);
    ASSERT_TRUE(m_Window->PollEvent(event));
    EXPECT_EQ(event.virtualKey, 65);
    EXPECT_TRUE(event.hasChar);
    EXPECT_EQ(event.typedChar, L'A');
}

TEST_F(SdlWindowTest, PollEvent_TypedCharacters)
{
    struct SCase
    {
        SDL_Scancode scancode;
        SDL_Keycode sym;
        Uint16 mod;
        const char* text; // nullptr: SDL sends none
        int virtualKey;
        bool hasChar;
        wchar_t typed;
    };
    const SCase cases[] = {
        {SDL_SCANCODE_2, SDLK_2, KMOD_NONE, "\xC3\xA9", 50, true, 0xE9},       // é from a dead-key layout
        {SDL_SCANCODE_E, SDLK_e, KMOD_RALT, "\xE2\x82\xAC", 69, true, 0x20AC}, // € with AltGr
        {SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE, " ", 32, true, L' '},
        {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, nullptr, 8, true, 8},
        {SDL_SCANCODE_TAB, SDLK_TAB, KMOD_NONE, nullptr, 9, true, 9},
        {SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, nullptr, 13, true, 13},
        {SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, nullptr, 13, true, 13},
        {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, nullptr, 27, true, 27},
        {SDL_SCANCODE_A, SDLK_a, KMOD_LCTRL, nullptr, 65, true, 1},
        {SDL_SCANCODE_Z, SDLK_z, KMOD_RCTRL, nullptr, 90, true, 26},
        {SDL_SCANCODE_LEFT, SDLK_LEFT, KMOD_NONE, nullptr, 37, false, 0},
        {SDL_SCANCODE_A, SDLK_a, KMOD_NONE, "\xFF", 65, false, 0}, // broken UTF-8
    };
    for (const SCase& keyCase : cases)
    {
        PushKey(SDL_KEYDOWN, keyCase.scancode, keyCase.sym, keyCase.mod);
        if (keyCase.text != nullptr)
        {
            PushText(keyCase.text);
        }
        SPlatformEvent event;
        ASSERT_TRUE(m_Window->PollEvent(event)) << keyCase.virtualKey;
        EXPECT_EQ(event.type, SPlatformEvent::KEY_DOWN);
        EXPECT_EQ(event.virtualKey, keyCase.virtualKey);
        EXPECT_EQ(event.hasChar, keyCase.hasChar) << keyCase.virtualKey;
        EXPECT_EQ(static_cast<int>(event.typedChar), static_cast<int>(keyCase.typed)) << keyCase.virtualKey;
        EXPECT_FALSE(m_Window->PollEvent(event)) << keyCase.virtualKey;
    }
}

TEST_F(SdlWindowTest, PollEvent_KeysKeepRepeatsAndAltAndSkipUnmapped)
{
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_F13, SDLK_F13);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_LALT);
    PushKey(SDL_KEYDOWN, SDL_SCANCODE_DOWN, SDLK_DOWN, KMOD_NONE, 1);
    PushKey(SDL_KEYUP, SDL_SCANCODE_F6, SDLK_F6);
    SPlatformEvent event;
    ASSERT_TRUE(m_Window->PollEvent(event));
    EXPECT_EQ(event.type, SPlatformEvent::KEY_DOWN);
    EXPECT_EQ(event.virtualKey, 13);
    EXPECT_TRUE(event.alt);
    ASSERT_TRUE(m_Window->PollEvent(event));
    EXPECT_EQ(event.type, SPlatformEvent::KEY_DOWN);
    EXPECT_EQ(event.virtualKey, 40);
    ASSERT_TRUE(m_Window->PollEvent(event));
    EXPECT_EQ(event.type, SPlatformEvent::KEY_UP);
    EXPECT_EQ(event.virtualKey, 117);
    EXPECT_FALSE(m_Window->PollEvent(event));
}

TEST_F(SdlWindowTest, PollEvent_WheelIsVerticalOnly)
{
    PushWheel(1, 0, 1.0f, 0.0f);
    PushWheel(0, 1, 0.0f, 1.0f);
    PushWheel(0, 1, 0.0f, 1.0f, SDL_MOUSEWHEEL_FLIPPED);
    PushWheel(0, 0, 0.0f, -0.5f);
    SPlatformEvent event;
    ASSERT_TRUE(m_Window->PollEvent(event));
    EXPECT_EQ(event.type, SPlatformEvent::MOUSE_WHEEL);
    EXPECT_FLOAT_EQ(event.wheelSteps, 1.0f);
    ASSERT_TRUE(m_Window->PollEvent(event));
    EXPECT_FLOAT_EQ(event.wheelSteps, -1.0f);
    ASSERT_TRUE(m_Window->PollEvent(event));
    EXPECT_FLOAT_EQ(event.wheelSteps, -0.5f);
    EXPECT_FALSE(m_Window->PollEvent(event));
}

TEST_F(SdlWindowTest, PollEvent_ConsecutiveMotionComesOutAsTheLastOne)
{
    PushMotion(10, 20);
    PushMotion(30, 40);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    PushMotion(50, 60);
    SPlatformEvent event;
    ASSERT_TRUE(m_Window->PollEvent(event));
    EXPECT_EQ(event.type, SPlatformEvent::MOUSE_MOVE);
    EXPECT_EQ(event.x, 30);
    EXPECT_EQ(event.y, 40);
    ASSERT_TRUE(m_Window->PollEvent(event));
    EXPECT_EQ(event.type, SPlatformEvent::MOUSE_DOWN);
    ASSERT_TRUE(m_Window->PollEvent(event));
    EXPECT_EQ(event.type, SPlatformEvent::MOUSE_MOVE);
    EXPECT_EQ(event.x, 50);
    EXPECT_FALSE(m_Window->PollEvent(event));
}

TEST_F(SdlWindowTest, PollEvent_OnlyLeftAndRightButtons)
{
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT);
    PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
    SPlatformEvent event;
    ASSERT_TRUE(m_Window->PollEvent(event));
    EXPECT_EQ(event.type, SPlatformEvent::MOUSE_DOWN);
    EXPECT_EQ(event.button, 2);
    ASSERT_TRUE(m_Window->PollEvent(event));
    EXPECT_EQ(event.type, SPlatformEvent::MOUSE_UP);
    EXPECT_EQ(event.button, 0);
    EXPECT_FALSE(m_Window->PollEvent(event));
}

TEST_F(SdlWindowTest, PollEvent_WindowEvents)
{
    const struct
    {
        Uint8 windowEvent;
        SPlatformEvent::EType type;
    } cases[] = {
        {SDL_WINDOWEVENT_CLOSE, SPlatformEvent::QUIT},
        {SDL_WINDOWEVENT_FOCUS_LOST, SPlatformEvent::FOCUS_LOST},
        {SDL_WINDOWEVENT_FOCUS_GAINED, SPlatformEvent::FOCUS_GAINED},
        {SDL_WINDOWEVENT_MAXIMIZED, SPlatformEvent::MAXIMIZED},
        {SDL_WINDOWEVENT_DISPLAY_CHANGED, SPlatformEvent::DISPLAY_CHANGED},
        {SDL_WINDOWEVENT_EXPOSED, SPlatformEvent::EXPOSED},
        {SDL_WINDOWEVENT_SHOWN, SPlatformEvent::EXPOSED},
        {SDL_WINDOWEVENT_RESTORED, SPlatformEvent::EXPOSED},
    };
    for (const auto& windowCase : cases)
    {
        SDL_Event moved{};
        moved.type = SDL_WINDOWEVENT;
        moved.window.event = SDL_WINDOWEVENT_MOVED;
        ASSERT_EQ(SDL_PushEvent(&moved), 1);
        SDL_Event sdlEvent{};
        sdlEvent.type = SDL_WINDOWEVENT;
        sdlEvent.window.event = windowCase.windowEvent;
        ASSERT_EQ(SDL_PushEvent(&sdlEvent), 1);
        SPlatformEvent event;
        ASSERT_TRUE(m_Window->PollEvent(event));
        EXPECT_EQ(event.type, windowCase.type) << int(windowCase.windowEvent);
        EXPECT_FALSE(m_Window->PollEvent(event));
    }
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&quit), 1);
    SPlatformEvent event;
    ASSERT_TRUE(m_Window->PollEvent(event));
    EXPECT_EQ(event.type, SPlatformEvent::QUIT);
}

TEST_F(SdlWindowTest, SetMinimumSize_EnlargesTheWindowAndEverySmallerSizeAskedFor)
{
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_NE(window, nullptr);
    m_Window->SetMinimumSize(576, 432);
    int minimumWidth = 0;
    int minimumHeight = 0;
    SDL_GetWindowMinimumSize(window, &minimumWidth, &minimumHeight);
    EXPECT_EQ(minimumWidth, 576) << "the window manager reads the minimum from the window";
    EXPECT_EQ(minimumHeight, 432);
    ZEL::platform::SSize drawable = m_Window->GetDrawableSize();
    EXPECT_EQ(drawable.width, 576) << "the 320 x 200 window grows to the minimum";
    EXPECT_EQ(drawable.height, 432);

    const struct
    {
        int width, height;
        int givenWidth, givenHeight;
    } cases[] = {{300, 200, 576, 432}, {1511, 300, 1511, 432}, {500, 900, 576, 900}, {1511, 433, 1511, 433}};
    for (const auto& size : cases)
    {
        m_Window->SetFullscreen(false, size.width, size.height);
        drawable = m_Window->GetDrawableSize();
        EXPECT_EQ(drawable.width, size.givenWidth) << size.width << " x " << size.height;
        EXPECT_EQ(drawable.height, size.givenHeight) << size.width << " x " << size.height;
    }
}

TEST_F(SdlWindowTest, Create_IsNoSmallerThanAMinimumSetBefore)
{
    std::unique_ptr<ZEL::platform::IPlatformWindow> window = ZEL::platform::CreatePlatformWindow();
    window->SetMinimumSize(576, 432);
    ASSERT_TRUE(window->Create("Small", 100, 100)) << window->LastError();
    const ZEL::platform::SSize drawable = window->GetDrawableSize();
    EXPECT_EQ(drawable.width, 576);
    EXPECT_EQ(drawable.height, 432);
}

// ---- Full screen on an X server without a window manager (a bare X session, a kiosk)

constexpr int SCREEN_WIDTH = 1600;
constexpr int SCREEN_HEIGHT = 900;
// Set for the child that runs on the test's own server.
constexpr const char* SERVER_VARIABLE = "ZEL_TEST_BARE_X_SERVER";

// Takes the window's events, each handled as the main loop would, until one satisfies the test.
bool HandleEventsUntil(ZEL::COperatingSystem& os, const std::function<bool(const SPlatformEvent&)>& wanted)
{
    while (!ZEL::test::TestDeadlinePassed())
    {
        SPlatformEvent event;
        while (os.GetPlatformWindow().PollEvent(event))
        {
            os.HandleEvent(event);
            if (wanted(event))
            {
                return true;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Handles the window's events until what the test waits for holds, when it waits for something, and then
// until none has come for a moment: a loaded machine's window manager may answer later than that moment.
void SettleEvents(ZEL::COperatingSystem& os, const std::function<bool()>& done = {})
{
    auto quietSince = std::chrono::steady_clock::now();
    while (
        !ZEL::test::TestDeadlinePassed() &&
        ((done && !done()) || std::chrono::steady_clock::now() - quietSince < std::chrono::milliseconds(300)))
    {
        SPlatformEvent event;
        while (os.GetPlatformWindow().PollEvent(event))
        {
            os.HandleEvent(event);
            quietSince = std::chrono::steady_clock::now();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// The pointer put on the screen at (x, y), as the window reports it.
bool MovePointer(ZEL::COperatingSystem& os, int x, int y, SPlatformEvent& moved)
{
    SDL_WarpMouseGlobal(x, y);
    return HandleEventsUntil(os,
                             [&moved](const SPlatformEvent& event)
                             {
                                 moved = event;
                                 return event.type == SPlatformEvent::MOUSE_MOVE;
                             });
}

// As at start-up: the window made at 1366 x 768 and its device created, nothing presented yet, then the
// profile's full screen; the first frame, white over the whole visible design screen, must cover the screen.
void ExpectFirstFrameFillsTheScreen(int screenWidth, int screenHeight)
{
    ZEL::test::CTestApp app;
    ZEL::CGameApplication& application = app.App();
    application.m_WindowSize = ZEL::Vector(1366.0f, 768.0f, 0.0f);
    ASSERT_TRUE(ZEL::test::OpenRealWindow(application, 1366, 768));
    application.SetFullscreen(true);
    SettleEvents(application.GetOS(), [screenWidth]
                 { return ZEL::test::ReadX11Window(SDL_GL_GetCurrentWindow()).width == screenWidth; });
    SDL_Window* window = SDL_GL_GetCurrentWindow();
    ASSERT_EQ(ZEL::test::ReadX11Window(window).width, screenWidth);

    const ZEL::Vector screen = application.GetEnvironment().GetScreenSize();
    ZEL::CRenderMesh white;
    white.SetQuadFromTransform(ZEL::SUVRect{}, ZEL::Transform(), screen.x, screen.y, 0xFFFFFFFFu,
                               -screen.x / 2.0f, -screen.y / 2.0f);
    ZEL::CRender& render = application.GetRender();
    render.BeginFrame();
    render.AddMesh(nullptr, white);
    render.EndFrame();

    while (ZEL::test::ReadX11Pixel(window, screenWidth / 2, screenHeight / 2) != 0xFFFFFF &&
           !ZEL::test::TestDeadlinePassed())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // A frame drawn at the window's first size would end at x = 1366 and lose its top rows.
    const int corners[][2] = {
        {1, 1}, {screenWidth - 2, 1}, {1, screenHeight - 2}, {screenWidth - 2, screenHeight - 2}};
    for (const auto& corner : corners)
    {
        EXPECT_EQ(ZEL::test::ReadX11Pixel(window, corner[0], corner[1]), 0xFFFFFF)
            << "at " << corner[0] << ", " << corner[1];
    }
    ZEL::test::KeepWindowUntilExit(application);
}

// Runs only as the child the test below starts, on its X server.
TEST(SdlWindowOnABareXServer, FullScreenFitsTheWindow)
{
    if (std::getenv(SERVER_VARIABLE) == nullptr)
    {
        GTEST_SKIP() << "started by SdlWindowWithoutWindowManager only";
    }
    ZEL::test::CTestApp app;
    ZEL::CGameApplication& application = app.App();
    application.m_WindowSize = ZEL::Vector(1366.0f, 768.0f, 0.0f);
    ASSERT_TRUE(ZEL::test::OpenRealWindow(application, 1366, 768));
    ZEL::COperatingSystem& os = application.GetOS();
    application.SetFullscreen(true);
    // Nobody answers the request: what the window has once the server is done is what it got by itself.
    SettleEvents(os);

    const ZEL::CInputState& input = application.GetInputState();
    const ZEL::CAppEnvironment& environment = application.GetEnvironment();
    SPlatformEvent moved;
    // The server starts with the pointer at the screen's centre: it goes to the far corner first.
    ASSERT_TRUE(MovePointer(os, SCREEN_WIDTH - 1, SCREEN_HEIGHT - 1, moved));
    EXPECT_NEAR(input.GetMouseX(), environment.GetScreenSize().x / 2.0f, 1.0f)
        << "the picture ends where the window does, at " << moved.x << ", " << moved.y;
    EXPECT_NEAR(input.GetMouseY(), environment.GetScreenSize().y / 2.0f, 1.0f);

    ASSERT_TRUE(MovePointer(os, SCREEN_WIDTH / 2, SCREEN_HEIGHT / 2, moved));
    EXPECT_NEAR(input.GetMouseX(), 0.0f, 1.0f) << "the screen's centre is the picture's centre, not "
                                               << moved.x << ", " << moved.y << " in the window";
    EXPECT_NEAR(input.GetMouseY(), 0.0f, 1.0f);
    ZEL::test::KeepWindowUntilExit(application);
}

TEST(SdlWindowOnABareXServer, TheFirstFrameFillsTheFullScreenWindow)
{
    if (std::getenv(SERVER_VARIABLE) == nullptr)
    {
        GTEST_SKIP() << "started by SdlWindowWithoutWindowManager only";
    }
    ExpectFirstFrameFillsTheScreen(SCREEN_WIDTH, SCREEN_HEIGHT);
}

TEST(SdlWindowWithoutWindowManager, FullScreenFitsTheWindowItReallyHas)
{
    ZEL::test::RunOnOwnXServer(SCREEN_WIDTH, SCREEN_HEIGHT, false, SERVER_VARIABLE,
                               "SdlWindowOnABareXServer.*", 2);
}

// ---- The windowed game under a window manager (openbox), on a 1920 x 1080 screen

constexpr const char* WM_SERVER_VARIABLE = "ZEL_TEST_WM_X_SERVER";

// The window manager announces itself on the root window once it manages windows.
bool WaitForWindowManager()
{
    while (!ZEL::test::TestDeadlinePassed())
    {
        if (ZEL::test::WindowManagerRunning())
        {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

class SdlWindowUnderAWindowManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv(WM_SERVER_VARIABLE) == nullptr)
        {
            GTEST_SKIP() << "started by SdlWindowWithAWindowManager only";
        }
        ASSERT_TRUE(WaitForWindowManager()) << "openbox did not start";
        Application().m_WindowSize = ZEL::Vector(1366.0f, 768.0f, 0.0f);
    }

    ZEL::CGameApplication& Application() { return m_App.App(); }
    ZEL::COperatingSystem& OS() { return m_App.App().GetOS(); }

    // The game's window, shown windowed at 1366 x 768 as a first start on this desktop shows it.
    void OpenWindowed()
    {
        ASSERT_TRUE(ZEL::test::OpenRealWindow(Application(), 1366, 768));
        m_Window = SDL_GL_GetCurrentWindow();
        ASSERT_NE(m_Window, nullptr);
        Application().SetFullscreen(false);
        // A window manager held up by a busy machine may place the window later than a quiet moment.
        SettleEvents(OS(), [this] { return ZEL::test::ReadX11Window(m_Window).width == 1366; });
        ASSERT_EQ(ZEL::test::ReadX11Window(m_Window).width, 1366);
    }

    void TearDown() override
    {
        if (m_Window != nullptr)
        {
            ZEL::test::KeepWindowUntilExit(Application());
        }
    }

    ZEL::test::CTestApp m_App;
    SDL_Window* m_Window = nullptr;
};

// First: the window of a test before it would take the focus back, and a full-screen game that loses the
// focus minimises itself.
TEST_F(SdlWindowUnderAWindowManager, TheFirstFrameFillsTheFullScreenWindow)
{
    ExpectFirstFrameFillsTheScreen(1920, 1080);
}

TEST_F(SdlWindowUnderAWindowManager, MaximiseTurnsTheWindowIntoFullScreenAndBack)
{
    OpenWindowed();
    // The maximise of the title bar's button or of a double click on it.
    ASSERT_TRUE(ZEL::test::RequestMaximise(m_Window));
    HandleEventsUntil(OS(), [this](const SPlatformEvent&) { return Application().IsFullscreen(); });
    SettleEvents(OS());
    ASSERT_TRUE(Application().IsFullscreen()) << "the window manager refused to maximise the window";
    ZEL::test::SX11Window shown = ZEL::test::ReadX11Window(m_Window);
    EXPECT_EQ(shown.width, 1920);
    EXPECT_EQ(shown.height, 1080);
    EXPECT_EQ(Application().GetEnvironment().GetWindowSize(), ZEL::Vector(1920.0f, 1080.0f, 0.0f));

    // Alt+Enter back: the windowed size, not the maximised one the window manager remembers.
    Application().SetFullscreen(false);
    SettleEvents(OS(), [this] { return ZEL::test::ReadX11Window(m_Window).width == 1366; });
    EXPECT_FALSE(Application().IsFullscreen());
    shown = ZEL::test::ReadX11Window(m_Window);
    EXPECT_EQ(shown.width, 1366);
    EXPECT_EQ(shown.height, 768);
    EXPECT_EQ(Application().GetEnvironment().GetWindowSize(), ZEL::Vector(1366.0f, 768.0f, 0.0f));
}

TEST_F(SdlWindowUnderAWindowManager, IconAndClassReachTheDesktop)
{
    // Large and small icon, each a flat colour, so that every pixel read back can be told apart.
    m_App.WriteResource("images/icon/large.png", ZEL::test::FlatColourPng(32, 32, 0x2060A0));
    m_App.WriteResource("images/icon/small.png", ZEL::test::FlatColourPng(16, 16, 0xC03010));
    ASSERT_TRUE(ZEL::test::OpenRealWindow(Application(), 1366, 768));
    m_Window = SDL_GL_GetCurrentWindow();
    ASSERT_TRUE(OS().CreateAppWindow());
    Application().SetFullscreen(false);
    SettleEvents(OS());

    const ZEL::test::SX11Window shown = ZEL::test::ReadX11Window(m_Window);
    EXPECT_EQ(shown.instance, "TidewaterGameEngineClass");
    EXPECT_EQ(shown.className, "TidewaterGameEngineClass");
    ASSERT_EQ(shown.icon.size(), 2u + 32 * 32 + 2u + 16 * 16) << "two pictures, large first";
    EXPECT_EQ(shown.icon[0], 32u);
    EXPECT_EQ(shown.icon[1], 32u);
    EXPECT_EQ(shown.icon[2], 0xFF2060A0u);
    EXPECT_EQ(shown.icon[2 + 32 * 32 - 1], 0xFF2060A0u);
    EXPECT_EQ(shown.icon[2 + 32 * 32], 16u);
    EXPECT_EQ(shown.icon[2 + 32 * 32 + 1], 16u);
    EXPECT_EQ(shown.icon.back(), 0xFFC03010u);
}

TEST(SdlWindowWithAWindowManager, MaximiseIconClassAndFramesUnderOpenbox)
{
    ZEL::test::RunOnOwnXServer(1920, 1080, true, WM_SERVER_VARIABLE, "SdlWindowUnderAWindowManager.*", 3);
}

class SdlWindowMinimumUnderAWindowManager : public SdlWindowUnderAWindowManager
{
};

TEST_F(SdlWindowMinimumUnderAWindowManager, TheWindowCannotBeMadeSmallerThanItsMinimum)
{
    // A windowed size below the minimum, as a configuration could give.
    Application().m_WindowSize = ZEL::Vector(400.0f, 300.0f, 0.0f);
    ASSERT_TRUE(ZEL::test::OpenRealWindow(Application(), 400, 300));
    m_Window = SDL_GL_GetCurrentWindow();
    ASSERT_TRUE(OS().CreateAppWindow());
    Application().SetFullscreen(false);
    SettleEvents(OS());
    const ZEL::CAppEnvironment& environment = Application().GetEnvironment();
    ZEL::test::SX11Window shown = ZEL::test::ReadX11Window(m_Window);
    EXPECT_EQ(shown.minWidth, 576) << "the window manager is told the minimum";
    EXPECT_EQ(shown.minHeight, 432);
    EXPECT_EQ(shown.width, 576);
    EXPECT_EQ(shown.height, 432);
    EXPECT_EQ(environment.GetWindowSize(), ZEL::Vector(576.0f, 432.0f, 0.0f));

    // Shrunk from outside, as xdotool asks or a user drags the corner; the move in the same request shows
    // when the window manager has dealt with it.
    const int startX = shown.x;
    ASSERT_TRUE(ZEL::test::RequestGeometry(m_Window, 40, 40, 300, 200));
    SettleEvents(OS(), [&]() { return ZEL::test::ReadX11Window(m_Window).x != startX; });
    shown = ZEL::test::ReadX11Window(m_Window);
    EXPECT_EQ(shown.width, 576) << "shrunk below its minimum";
    EXPECT_EQ(shown.height, 432);
    EXPECT_EQ(environment.GetWindowSize(), ZEL::Vector(576.0f, 432.0f, 0.0f));

    // Wider than 16:9 just above the minimum's height: the 16:9 picture, with bands beside it.
    ASSERT_TRUE(ZEL::test::RequestGeometry(m_Window, 60, 60, 1511, 433));
    SettleEvents(OS(), [&]() { return environment.GetWindowSize() == ZEL::Vector(1511.0f, 433.0f, 0.0f); });
    EXPECT_FLOAT_EQ(environment.GetScreenSize().x, 1366.0f);

    // Full screen goes by the screen alone.
    Application().SetFullscreen(true);
    SettleEvents(OS(), [&]() { return ZEL::test::ReadX11Window(m_Window).width == 1920; });
    EXPECT_EQ(environment.GetWindowSize(), ZEL::Vector(1920.0f, 1080.0f, 0.0f));
}

TEST(SdlWindowWithAWindowManager, TheMinimumSizeHoldsUnderOpenbox)
{
    ZEL::test::RunOnOwnXServer(1920, 1080, true, WM_SERVER_VARIABLE, "SdlWindowMinimumUnderAWindowManager.*",
                               1);
}

// A wait for an event that has been sent lasts as long as the test may.
int WholeTestMs()
{
    return static_cast<int>(std::chrono::milliseconds(ZEL::test::TestTimeLeft()).count());
}

} // namespace

TEST_F(SdlWindowTest, WaitEvent_TakesAQueuedEventPastOnesTheEngineIgnores)
{
    SDL_Event ignored{};
    ignored.type = SDL_USEREVENT;
    ASSERT_EQ(SDL_PushEvent(&ignored), 1);
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
    SPlatformEvent event;
    ASSERT_TRUE(m_Window->WaitEvent(event, WholeTestMs()));
    EXPECT_EQ(event.type, SPlatformEvent::MOUSE_DOWN);
    EXPECT_FALSE(m_Window->WaitEvent(event, 1));
}

TEST_F(SdlWindowTest, WaitEvent_AKeyThatArrivesWhileWaitingKeepsItsText)
{
    // Pushed from another thread once the wait has begun: the event that ends the wait is not lost to it.
    std::thread typist(
        []
        {
            SDL_Event typed[2] = {};
            typed[0].type = SDL_KEYDOWN;
            typed[0].key.type = SDL_KEYDOWN;
            typed[0].key.state = SDL_PRESSED;
            typed[0].key.keysym.scancode = SDL_SCANCODE_A;
            typed[0].key.keysym.sym = SDLK_a;
            typed[1].type = SDL_TEXTINPUT;
            typed[1].text.text[0] = 'a';
            SDL_Delay(50);
            // Both at once, as SDL queues a key and its text.
            SDL_PeepEvents(typed, 2, SDL_ADDEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
        });
    SPlatformEvent event;
    const bool woken = m_Window->WaitEvent(event, WholeTestMs());
    typist.join();
    ASSERT_TRUE(woken);
    EXPECT_EQ(event.type, SPlatformEvent::KEY_DOWN);
    EXPECT_TRUE(event.hasChar);
    EXPECT_EQ(event.typedChar, L'a');
}
