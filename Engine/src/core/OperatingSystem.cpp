#include "OperatingSystem.h"

#include "AppEnvironment.h"
#include "Application.h"
#include "Config.h"
#include "FileSystem.h"
#include "ImageDecoder.h"
#include "InputState.h"
#include "Localization.h"
#include "Log.h"
#include "PlayersManager.h"
#include "Render.h"
#include "ResourcesMap.h"
#include "SoundManager.h"
#include "StringUtils.h"
#include "TimeManager.h"
#include "platform/Platform.h"

namespace ZEL
{

namespace
{
// Windowed sizes tried in order when the window must fit on the desktop.
const Vector FALLBACK_WINDOW_SIZES[] = {
    {1067.0f, 600.0f, 0.0f}, {854.0f, 480.0f, 0.0f}, {800.0f, 600.0f, 0.0f}, {640.0f, 480.0f, 0.0f}};
// Room left around a window for the desktop's panels and the title bar.
constexpr int SCREEN_MARGIN = 50;
// The smallest window the player may make: the 4:3 design screen at 9/16 of its size, where the smallest
// texts (the labels in the "text" font, the nonogram clues) still stand 7 to 8 pixels high.
constexpr int MINIMUM_WINDOW_WIDTH = 576;
constexpr int MINIMUM_WINDOW_HEIGHT = 432;
// The window's large and small icons.
const char* const ICON_PATHS[] = {"images/icon/large.png", "images/icon/small.png"};

Vector ToVector(const platform::SSize& size)
{
    return Vector(static_cast<float>(size.width), static_cast<float>(size.height), 0.0f);
}

int ButtonSlot(int button)
{
    return button == 2 ? 2 : 0;
}

bool LoadIcon(const std::string& path, platform::SIconImage& icon)
{
    CGameApplication& app = *g_Application;
    SFileData file = app.GetFileSystem().LoadFile(app.GetResourcesMap().Resolve(path), "rb");
    SPngImage png;
    const bool decoded = !file.failed && DecodePngFromMemory(file.data, file.size, png);
    delete[] file.data;
    if (!decoded)
    {
        return false;
    }
    const int channels = png.colorType == kPngColorRgba ? 4 : 3;
    icon.width = static_cast<int>(png.width);
    icon.height = static_cast<int>(png.height);
    icon.bgra.resize(static_cast<size_t>(png.width) * png.height * 4, 255);
    for (size_t i = 0; i < static_cast<size_t>(png.width) * png.height; ++i)
    {
        for (int c = 0; c < channels; ++c)
        {
            icon.bgra[i * 4 + static_cast<size_t>(c)] = png.pixels[i * static_cast<size_t>(channels) + c];
        }
    }
    return true;
}
} // namespace

COperatingSystem::COperatingSystem() : m_Window(platform::CreatePlatformWindow()) {}

COperatingSystem::~COperatingSystem() = default;

std::unique_ptr<platform::IPlatformWindow>
COperatingSystem::SetPlatformWindow(std::unique_ptr<platform::IPlatformWindow> window)
{
    std::swap(m_Window, window);
    return window;
}

bool COperatingSystem::CreateAppWindow()
{
    CAppEnvironment& env = g_Application->GetEnvironment();
    bool ce = false;
    g_Application->GetConfig().GetBool("ce", &ce);
    std::wstring title =
        g_Application->GetLocalization().GetText(ce ? "common_window_title" : "common_window_title_se");

    const Vector& size = env.GetWindowSize();
    if (!m_Window->Create(WideToUtf8(title), static_cast<int>(size.x), static_cast<int>(size.y)))
    {
        g_Application->GetLog().Error("Cannot create the application window - " + m_Window->LastError());
        return false;
    }
    std::vector<platform::SIconImage> icons;
    for (const char* path : ICON_PATHS)
    {
        platform::SIconImage icon;
        if (LoadIcon(path, icon))
        {
            icons.push_back(std::move(icon));
        }
        else
        {
            g_Application->GetLog().Error(std::string("Cannot load the window icon - ") + path);
        }
    }
    m_Window->SetIcons(icons);
    m_Window->SetMinimumSize(MINIMUM_WINDOW_WIDTH, MINIMUM_WINDOW_HEIGHT);
    // On a HiDPI display the drawable is larger than the window: fit to the pixels really drawn.
    RefitToDrawable();
    m_Window->ShowCursor(true);
    return true;
}

void COperatingSystem::Run()
{
    while (!g_Application->IsQuitting())
    {
        RunPass();
    }
    ConsolePrint(CONSOLE_WHITE, "Stopped");
}

void COperatingSystem::RunPass()
{
    PollExternalRequests();

    platform::SPlatformEvent event;
    bool hadEvent = m_Window->PollEvent(event);
    if (!hadEvent && !g_Application->IsPaused())
    {
        // Nothing to handle: sleep until input arrives or the next frame is due. A shorter nap would
        // only run updates that draw nothing.
        hadEvent = m_Window->WaitEvent(event, g_Application->MsUntilDrawDue());
    }
    if (hadEvent)
    {
        HandleEvent(event);
    }

    if (g_Application->IsPaused())
    {
        platform::SleepMs(100);
        return;
    }
    g_Application->Update();
    g_Application->Draw();
    // The click that activated the window arrives as an event of its own after the focus event; the
    // skip ends only once the queue has been drained.
    if (!hadEvent)
    {
        g_SkipMouseButtons = 0;
    }
}

void COperatingSystem::PollExternalRequests()
{
    if (platform::QuitSignalRaised())
    {
        platform::ResetQuitSignal();
        g_Application->Quit();
    }
    if (m_SingleInstance != nullptr && m_SingleInstance->TakeRaiseRequest() && m_Window->IsCreated())
    {
        m_Window->Restore();
        m_Window->Raise();
    }
}

void COperatingSystem::HandleEvent(const platform::SPlatformEvent& event)
{
    using platform::SPlatformEvent;
    CGameApplication& app = *g_Application;
    CInputState& input = app.GetInputState();

    switch (event.type)
    {
    case SPlatformEvent::QUIT:
        app.Quit();
        break;
    case SPlatformEvent::MAXIMIZED:
        app.SetFullscreen(true);
        break;
    case SPlatformEvent::FOCUS_LOST:
        app.SetPaused(true);
        app.GetRender().CheckDeviceLost();
        m_Foreground = false;
        app.OnFocusChange(FCT_LOST);
        if (app.IsFullscreen())
        {
            m_Window->Minimize();
        }
        break;
    case SPlatformEvent::FOCUS_GAINED:
        g_SkipMouseButtons = 1;
        app.SetPaused(false);
        app.GetRender().Invalidate();
        app.GetRender().CheckDeviceLost();
        // The time spent inactive must not become a frame time.
        app.GetTimeManager().Tick();
        m_Foreground = true;
        app.OnFocusChange(FCT_GAINED);
        break;
    case SPlatformEvent::DISPLAY_CHANGED:
        app.GetRender().ResetDevice();
        app.SetFullscreen(app.IsFullscreen());
        break;
    case SPlatformEvent::RESIZED:
        app.GetRender().Invalidate();
        if (RefitToDrawable())
        {
            app.GetRender().ResetDevice();
        }
        break;
    case SPlatformEvent::EXPOSED:
        app.GetRender().Invalidate();
        // A paused loop draws nothing: the window would keep whatever covered it until the focus returns.
        if (app.IsPaused())
        {
            app.Repaint();
        }
        break;
    case SPlatformEvent::KEY_DOWN:
        // Keys pressed with Alt, and F10, are system keys: the game never sees them.
        if (event.alt || event.virtualKey == VK_MENU || event.virtualKey == VK_F10)
        {
            if (event.alt && event.virtualKey == VK_RETURN)
            {
                app.SetFullscreen(!app.IsFullscreen());
                // Without a windowed size that fits, the switch keeps full screen: store what is shown.
                app.GetPlayersManager().GetCurrentPlayer()->m_Fullscreen = app.IsFullscreen();
            }
            break;
        }
        if (event.hasChar)
        {
            input.SetTypedChar(event.typedChar);
        }
        app.OnKeyDown(event.virtualKey);
        input.SetKeyDown(event.virtualKey, true);
        break;
    case SPlatformEvent::KEY_UP:
        if (!event.alt && event.virtualKey != VK_MENU && event.virtualKey != VK_F10)
        {
            app.OnKeyUp(event.virtualKey);
        }
        input.SetKeyDown(event.virtualKey, false);
        break;
    case SPlatformEvent::MOUSE_MOVE:
        input.SetMousePosition(static_cast<float>(event.x), static_cast<float>(event.y), true);
        m_Window->ShowCursor(!app.GetPlayersManager().GetCurrentPlayer()->m_CustomCursor);
        app.OnMouseMove();
        break;
    case SPlatformEvent::MOUSE_DOWN:
        // A click can land without a move before it (a touchpad tap, a window just raised).
        input.SetMousePosition(static_cast<float>(event.x), static_cast<float>(event.y), true);
        if (g_SkipMouseButtons != 0)
        {
            m_DroppedDown[ButtonSlot(event.button)] = true;
            break;
        }
        app.OnMouseDown(event.button);
        break;
    case SPlatformEvent::MOUSE_UP:
        input.SetMousePosition(static_cast<float>(event.x), static_cast<float>(event.y), true);
        if (g_SkipMouseButtons != 0 || m_DroppedDown[ButtonSlot(event.button)])
        {
            m_DroppedDown[ButtonSlot(event.button)] = false;
            break;
        }
        app.OnMouseUp(event.button);
        break;
    case SPlatformEvent::MOUSE_WHEEL:
    {
        float steps = event.wheelSteps;
        app.OnMouseWheel(static_cast<int>(steps));
        CEvent wheel(0);
        wheel.wheelFactor = steps > 0.0f ? 1.1f : 0.9f;
        wheel.pointerPosition = Vector(input.GetMouseX(), input.GetMouseY(), 0.0f);
        input.GetDispatcher().DispatchEvent(wheel);
        break;
    }
    case SPlatformEvent::NONE:
        break;
    }
}

void COperatingSystem::SetTitle(const std::wstring& title)
{
    m_Window->SetTitle(WideToUtf8(title));
}

void COperatingSystem::SetFullscreen(bool on)
{
    CGameApplication& app = *g_Application;
    CAppEnvironment& env = app.GetEnvironment();
    m_Window->SetScreenSaverEnabled(!on);

    if (on)
    {
        Vector target = ToVector(m_Window->GetDesktopSize());
        env.FitScreen(target);
        m_Window->SetFullscreen(true, static_cast<int>(env.GetWindowSize().x),
                                static_cast<int>(env.GetWindowSize().y));
    }
    else
    {
        Vector chosen;
        if (!ChooseWindowSize(chosen))
        {
            app.SetFullscreenFlag(true);
            app.m_CurrentSize = app.m_FullscreenSize;
            SetFullscreen(true);
            app.GetPlayersManager().GetCurrentPlayer()->m_Fullscreen = true;
            return;
        }
        Vector target = chosen;
        env.FitScreen(target);
        m_Window->SetFullscreen(false, static_cast<int>(chosen.x), static_cast<int>(chosen.y));
    }

    RefitToDrawable();
    app.GetRender().ResetDevice();
    m_Window->Raise();
}

bool COperatingSystem::RefitToDrawable()
{
    // The window manager has the last word on the size: fit to what was really given.
    CAppEnvironment& env = g_Application->GetEnvironment();
    Vector drawable = ToVector(m_Window->GetDrawableSize());
    if (drawable.x <= 0.0f || drawable.y <= 0.0f || drawable == env.GetWindowSize())
    {
        return false;
    }
    env.FitScreen(drawable);
    return true;
}

bool COperatingSystem::CanRunWindowed()
{
    Vector size;
    return ChooseWindowSize(size);
}

bool COperatingSystem::IsForeground()
{
    return m_Foreground;
}

bool COperatingSystem::ChooseWindowSize(Vector& size)
{
    const CGameApplication& app = *g_Application;
    if (FitsOnScreen(app.m_WindowSize.x, app.m_WindowSize.y))
    {
        size = app.m_WindowSize;
        return true;
    }
    if (FitsOnScreen(app.m_DesignSize.x, app.m_DesignSize.y))
    {
        size = app.m_DesignSize;
        return true;
    }
    for (const Vector& candidate : FALLBACK_WINDOW_SIZES)
    {
        if (FitsOnScreen(candidate.x, candidate.y))
        {
            size = candidate;
            return true;
        }
    }
    return false;
}

bool COperatingSystem::FitsOnScreen(float width, float height)
{
    if (width == -1.0f && height == -1.0f)
    {
        width = g_Application->m_WindowSize.x;
        height = g_Application->m_WindowSize.y;
    }
    // The usable desktop is already in the pixels a window is measured in: no DPI correction here.
    platform::SSize usable = m_Window->GetUsableSize();
    return FitsWithin(width, height, usable.width, usable.height);
}

bool COperatingSystem::FitsWithin(float width, float height, int usableWidth, int usableHeight)
{
    return width + SCREEN_MARGIN < static_cast<float>(usableWidth) &&
           height + SCREEN_MARGIN < static_cast<float>(usableHeight);
}

} // namespace ZEL
