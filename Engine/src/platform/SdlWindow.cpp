#include "SdlWindow.h"

#include "X11Window.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <utility>

namespace ZEL::platform
{

namespace
{

// Windows virtual-key codes by SDL scancode, so that the engine sees the keys it was written for.
const std::array<int, SDL_NUM_SCANCODES> kVirtualKeys = []
{
    std::array<int, SDL_NUM_SCANCODES> table{};
    for (int i = 0; i < 26; ++i)
    {
        table[SDL_SCANCODE_A + i] = 'A' + i;
    }
    for (int i = 0; i < 9; ++i)
    {
        table[SDL_SCANCODE_1 + i] = '1' + i;
        table[SDL_SCANCODE_KP_1 + i] = 97 + i;
    }
    table[SDL_SCANCODE_0] = '0';
    table[SDL_SCANCODE_KP_0] = 96;
    for (int i = 0; i < 12; ++i)
    {
        table[SDL_SCANCODE_F1 + i] = 112 + i;
    }
    const std::pair<SDL_Scancode, int> others[] = {
        {SDL_SCANCODE_BACKSPACE, 8},
        {SDL_SCANCODE_TAB, 9},
        {SDL_SCANCODE_RETURN, 13},
        {SDL_SCANCODE_KP_ENTER, 13},
        {SDL_SCANCODE_LSHIFT, 16},
        {SDL_SCANCODE_RSHIFT, 16},
        {SDL_SCANCODE_LCTRL, 17},
        {SDL_SCANCODE_RCTRL, 17},
        {SDL_SCANCODE_LALT, 18},
        {SDL_SCANCODE_RALT, 18},
        {SDL_SCANCODE_ESCAPE, 27},
        {SDL_SCANCODE_SPACE, 32},
        {SDL_SCANCODE_PAGEUP, 33},
        {SDL_SCANCODE_PAGEDOWN, 34},
        {SDL_SCANCODE_END, 35},
        {SDL_SCANCODE_HOME, 36},
        {SDL_SCANCODE_LEFT, 37},
        {SDL_SCANCODE_UP, 38},
        {SDL_SCANCODE_RIGHT, 39},
        {SDL_SCANCODE_DOWN, 40},
        {SDL_SCANCODE_INSERT, 45},
        {SDL_SCANCODE_DELETE, 46},
        {SDL_SCANCODE_KP_MULTIPLY, 106},
        {SDL_SCANCODE_KP_PLUS, 107},
        {SDL_SCANCODE_KP_MINUS, 109},
        {SDL_SCANCODE_KP_PERIOD, 110},
        {SDL_SCANCODE_KP_DIVIDE, 111},
        {SDL_SCANCODE_SEMICOLON, 186},
        {SDL_SCANCODE_EQUALS, 187},
        {SDL_SCANCODE_COMMA, 188},
        {SDL_SCANCODE_MINUS, 189},
        {SDL_SCANCODE_PERIOD, 190},
        {SDL_SCANCODE_SLASH, 191},
        {SDL_SCANCODE_GRAVE, 192},
        {SDL_SCANCODE_LEFTBRACKET, 219},
        {SDL_SCANCODE_BACKSLASH, 220},
        {SDL_SCANCODE_RIGHTBRACKET, 221},
        {SDL_SCANCODE_APOSTROPHE, 222},
        // The extra key beside left Shift on European keyboards ("<>"): its character must not be lost.
        {SDL_SCANCODE_NONUSBACKSLASH, 226},
    };
    for (const auto& [scancode, virtualKey] : others)
    {
        table[scancode] = virtualKey;
    }
    return table;
}();

// The first character of a UTF-8 text; false for an empty or malformed one.
bool DecodeFirstUtf8(const char* text, wchar_t& out)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    unsigned char lead = bytes[0];
    int length = 0;
    char32_t value = 0;
    if (lead == 0)
    {
        return false;
    }
    if (lead < 0x80)
    {
        out = static_cast<wchar_t>(lead);
        return true;
    }
    if ((lead & 0xE0) == 0xC0)
    {
        length = 2;
        value = lead & 0x1F;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        length = 3;
        value = lead & 0x0F;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        length = 4;
        value = lead & 0x07;
    }
    else
    {
        return false;
    }
    for (int i = 1; i < length; ++i)
    {
        if ((bytes[i] & 0xC0) != 0x80)
        {
            return false;
        }
        value = (value << 6) | (bytes[i] & 0x3F);
    }
    static const char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
    {
        return false;
    }
    out = static_cast<wchar_t>(value);
    return true;
}

// The character Windows would give for a key that SDL sends no text for.
bool SynthesisedChar(const SDL_Keysym& keysym, int virtualKey, wchar_t& out)
{
    switch (virtualKey)
    {
    case 8:
    case 9:
    case 13:
    case 27:
        out = static_cast<wchar_t>(virtualKey);
        return true;
    default:
        break;
    }
    if ((keysym.mod & KMOD_CTRL) != 0)
    {
        // The layout's letter when it has one, else the key's place.
        if (keysym.sym >= SDLK_a && keysym.sym <= SDLK_z)
        {
            out = static_cast<wchar_t>(keysym.sym - SDLK_a + 1);
            return true;
        }
        if (virtualKey >= 'A' && virtualKey <= 'Z')
        {
            out = static_cast<wchar_t>(virtualKey - 'A' + 1);
            return true;
        }
    }
    return false;
}

// The X11 class (WM_CLASS) of the window, by which a desktop matches it to its launcher.
constexpr const char* WINDOW_CLASS = "TidewaterGameEngineClass";

bool PeekNext(SDL_Event& next)
{
    return SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1;
}

} // namespace

int VirtualKeyFromScancode(int sdlScancode)
{
    if (sdlScancode < 0 || sdlScancode >= SDL_NUM_SCANCODES)
    {
        return 0;
    }
    return kVirtualKeys[static_cast<size_t>(sdlScancode)];
}

std::unique_ptr<IPlatformWindow> CreatePlatformWindow()
{
    return std::make_unique<CSdlWindow>();
}

CSdlWindow::~CSdlWindow()
{
    Destroy();
    if (m_OwnsVideo)
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
}

void CSdlWindow::Destroy()
{
    if (m_ArrowCursor != nullptr)
    {
        SDL_FreeCursor(m_ArrowCursor);
        m_ArrowCursor = nullptr;
    }
    if (m_Context != nullptr)
    {
        SDL_GL_MakeCurrent(m_Window, nullptr);
        SDL_GL_DeleteContext(m_Context);
        m_Context = nullptr;
    }
    if (m_Window != nullptr)
    {
        SDL_StopTextInput();
        SDL_DestroyWindow(m_Window);
        m_Window = nullptr;
        m_ShownOnce = false;
    }
}

bool CSdlWindow::EnsureVideo() const
{
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
    {
        return true;
    }
    // SIGINT and SIGTERM are the engine's own (they save the profiles on the way out).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // SDL 2 takes the X11 class from this variable only (it has no hint for it), else from the program's file
    // name. A class set by the user is left alone.
    setenv("SDL_VIDEO_X11_WMCLASS", WINDOW_CLASS, 0);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    {
        return false;
    }
    m_OwnsVideo = true;
    return true;
}

bool CSdlWindow::Create(const std::string& titleUtf8, int width, int height)
{
    if (m_Window != nullptr)
    {
        return true;
    }
    if (width <= 0 || height <= 0)
    {
        m_LastError = "invalid window size";
        return false;
    }
    if (!EnsureVideo())
    {
        m_LastError = SDL_GetError();
        return false;
    }

    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // The picture is opaque; a drawable with alpha would show through under a compositor.
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    // The frame mask that clips drawing to the visible design screen lives in the stencil.
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

    // Hidden until its mode is set: a first start on a desktop smaller than the window would otherwise map
    // it off the screen's edges before the profile switches it to full screen.
    // Resizable, because a maximise is the way into full screen: an X11 window manager takes a window of
    // fixed size (its minimum size equal to its maximum) as one it may neither resize nor maximise.
    const Uint32 flags =
        SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE;
    m_Window =
        SDL_CreateWindow(titleUtf8.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         std::max(width, m_MinimumSize.width), std::max(height, m_MinimumSize.height), flags);
    if (m_Window == nullptr)
    {
        m_LastError = SDL_GetError();
        return false;
    }
    if (m_MinimumSize.width > 0 || m_MinimumSize.height > 0)
    {
        SetMinimumSize(m_MinimumSize.width, m_MinimumSize.height);
    }
    m_Context = SDL_GL_CreateContext(m_Window);
    if (m_Context == nullptr || SDL_GL_MakeCurrent(m_Window, m_Context) != 0)
    {
        m_LastError = SDL_GetError();
        Destroy();
        return false;
    }
    // The engine paces its own frames.
    SDL_GL_SetSwapInterval(0);
    SDL_StartTextInput();
    SDL_ShowCursor(SDL_ENABLE);
    m_LastError.clear();
    return true;
}

void CSdlWindow::SetTitle(const std::string& titleUtf8)
{
    if (m_Window != nullptr)
    {
        SDL_SetWindowTitle(m_Window, titleUtf8.c_str());
    }
}

void CSdlWindow::SetIcons(const std::vector<SIconImage>& images)
{
    if (m_Window == nullptr || images.empty())
    {
        return;
    }
    // SDL sets one picture: the largest, for the drivers that have no list of sizes.
    SIconImage large = images.front();
    if (large.width > 0 && large.height > 0 &&
        large.bgra.size() == static_cast<size_t>(large.width) * static_cast<size_t>(large.height) * 4)
    {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
            large.bgra.data(), large.width, large.height, 32, large.width * 4, SDL_PIXELFORMAT_BGRA32);
        if (surface != nullptr)
        {
            SDL_SetWindowIcon(m_Window, surface);
            SDL_FreeSurface(surface);
        }
    }
    x11::SetIcons(m_Window, images);
}

void CSdlWindow::SetFullscreen(bool on, int width, int height)
{
    if (m_Window == nullptr)
    {
        return;
    }
    if (on)
    {
        SDL_Rect desktop{};
        const int display = SDL_GetWindowDisplayIndex(m_Window);
        if ((SDL_GetWindowFlags(m_Window) & SDL_WINDOW_FULLSCREEN) == 0 &&
            SDL_GetDisplayBounds(display < 0 ? 0 : display, &desktop) == 0)
        {
            // Without a window manager nobody acts on the full-screen request, while SDL takes the window
            // for the desktop's size: the window is given that size itself first.
            SDL_SetWindowPosition(m_Window, desktop.x, desktop.y);
            SDL_SetWindowSize(m_Window, desktop.w, desktop.h);
        }
        SDL_SetWindowFullscreen(m_Window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    else
    {
        SDL_SetWindowFullscreen(m_Window, 0);
        // Full screen reached by a maximise: the window manager would give the window back maximised.
        if ((SDL_GetWindowFlags(m_Window) & SDL_WINDOW_MAXIMIZED) != 0)
        {
            SDL_RestoreWindow(m_Window);
        }
        if (width > 0 && height > 0)
        {
            SDL_SetWindowSize(m_Window, std::max(width, m_MinimumSize.width),
                              std::max(height, m_MinimumSize.height));
        }
        SDL_SetWindowPosition(m_Window, SDL_WINDOWPOS_CENTERED_DISPLAY(0), SDL_WINDOWPOS_CENTERED_DISPLAY(0));
    }
    if (!m_ShownOnce)
    {
        // A GL driver may go on drawing at the size the window had at its last swap, or when the context was
        // made (Mesa's software rasteriser does): the first frame would be drawn at the size the window was
        // created with, cut off and shifted up in the window. A swap while the window is hidden shows
        // nothing.
        SDL_GL_SwapWindow(m_Window);
    }
    ShowOnce();
}

void CSdlWindow::SetMinimumSize(int width, int height)
{
    m_MinimumSize = {std::max(width, 0), std::max(height, 0)};
    if (m_Window == nullptr)
    {
        return;
    }
    // Set on the window, it reaches the window manager as the size hint that stops a user's shrinking.
    SDL_SetWindowMinimumSize(m_Window, std::max(m_MinimumSize.width, 1), std::max(m_MinimumSize.height, 1));
    if ((SDL_GetWindowFlags(m_Window) & SDL_WINDOW_FULLSCREEN) != 0)
    {
        return;
    }
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(m_Window, &windowWidth, &windowHeight);
    if (windowWidth < m_MinimumSize.width || windowHeight < m_MinimumSize.height)
    {
        SDL_SetWindowSize(m_Window, std::max(windowWidth, m_MinimumSize.width),
                          std::max(windowHeight, m_MinimumSize.height));
    }
}

void CSdlWindow::ShowOnce()
{
    if (m_Window != nullptr && !m_ShownOnce)
    {
        m_ShownOnce = true;
        SDL_ShowWindow(m_Window);
    }
}

void CSdlWindow::Minimize()
{
    if (m_Window != nullptr)
    {
        SDL_MinimizeWindow(m_Window);
    }
}

void CSdlWindow::Restore()
{
    if (m_Window != nullptr)
    {
        SDL_RestoreWindow(m_Window);
    }
}

void CSdlWindow::Raise()
{
    if (m_Window != nullptr)
    {
        SDL_RaiseWindow(m_Window);
    }
}

void CSdlWindow::ShowCursor(bool show)
{
    m_CursorWanted = show;
    if (SDL_WasInit(SDL_INIT_VIDEO) != 0)
    {
        SDL_ShowCursor(show || !m_SoftwarePointerReady ? SDL_ENABLE : SDL_DISABLE);
    }
}

void CSdlWindow::SetSoftwarePointerReady(bool ready)
{
    m_SoftwarePointerReady = ready;
    ShowCursor(m_CursorWanted);
}

void CSdlWindow::SetArrowCursor()
{
    if (m_Window == nullptr)
    {
        return;
    }
    if (m_ArrowCursor == nullptr)
    {
        m_ArrowCursor = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    }
    if (m_ArrowCursor != nullptr)
    {
        SDL_SetCursor(m_ArrowCursor);
    }
    SDL_ShowCursor(SDL_ENABLE);
}

void CSdlWindow::SetScreenSaverEnabled(bool enabled)
{
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0)
    {
        return;
    }
    if (enabled)
    {
        SDL_EnableScreenSaver();
    }
    else
    {
        SDL_DisableScreenSaver();
    }
}

SSize CSdlWindow::GetDesktopSize() const
{
    SDL_DisplayMode mode{};
    if (!EnsureVideo() || SDL_GetDesktopDisplayMode(0, &mode) != 0)
    {
        return {};
    }
    return {mode.w, mode.h};
}

SSize CSdlWindow::GetUsableSize() const
{
    SDL_Rect bounds{};
    if (!EnsureVideo() || SDL_GetDisplayUsableBounds(0, &bounds) != 0)
    {
        return {};
    }
    return {bounds.w, bounds.h};
}

SSize CSdlWindow::GetDrawableSize() const
{
    SSize size;
    if (m_Window != nullptr)
    {
        SDL_GL_GetDrawableSize(m_Window, &size.width, &size.height);
    }
    return size;
}

void CSdlWindow::ToDrawable(int windowX, int windowY, int& x, int& y) const
{
    x = windowX;
    y = windowY;
    if (m_Window == nullptr)
    {
        return;
    }
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(m_Window, &windowWidth, &windowHeight);
    SSize drawable = GetDrawableSize();
    if (windowWidth > 0 && windowHeight > 0)
    {
        x = static_cast<int>(static_cast<int64_t>(windowX) * drawable.width / windowWidth);
        y = static_cast<int>(static_cast<int64_t>(windowY) * drawable.height / windowHeight);
    }
}

bool CSdlWindow::PollEvent(SPlatformEvent& event)
{
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0)
    {
        return false;
    }
    SDL_Event sdlEvent{};
    while (SDL_PollEvent(&sdlEvent) == 1)
    {
        event = SPlatformEvent{};
        if (Translate(sdlEvent, event))
        {
            return true;
        }
    }
    return false;
}

bool CSdlWindow::WaitEvent(SPlatformEvent& event, int timeoutMs)
{
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0)
    {
        return false;
    }
    const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(std::max(timeoutMs, 0));
    for (;;)
    {
        if (PollEvent(event))
        {
            return true;
        }
        const Uint64 now = SDL_GetTicks64();
        // Events the engine does not take (the pointer entering, a key it has no code for) wait on for the
        // rest.
        // The event stays queued, so PollEvent pairs it with the ones that follow it.
        if (now >= deadline || SDL_WaitEventTimeout(nullptr, static_cast<int>(deadline - now)) == 0)
        {
            return false;
        }
    }
}

bool CSdlWindow::TranslateKey(const SDL_KeyboardEvent& key, SPlatformEvent& event)
{
    int virtualKey = VirtualKeyFromScancode(key.keysym.scancode);
    event.virtualKey = virtualKey;
    event.alt = (key.keysym.mod & KMOD_ALT) != 0;
    if (key.type == SDL_KEYUP)
    {
        event.type = SPlatformEvent::KEY_UP;
        return virtualKey != 0;
    }
    event.type = SPlatformEvent::KEY_DOWN;
    // The text of this key follows it at once; taken here so it is known before the key-down is handled.
    SDL_Event next{};
    bool hasText = false;
    wchar_t typed = 0;
    if (PeekNext(next) && next.type == SDL_TEXTINPUT &&
        SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT) == 1)
    {
        hasText = DecodeFirstUtf8(next.text.text, typed);
    }
    wchar_t synthesised = 0;
    if (virtualKey == 8 || virtualKey == 9 || virtualKey == 13 || virtualKey == 27 || !hasText)
    {
        if (SynthesisedChar(key.keysym, virtualKey, synthesised))
        {
            hasText = true;
            typed = synthesised;
        }
    }
    event.hasChar = hasText;
    event.typedChar = hasText ? typed : 0;
    return virtualKey != 0;
}

bool CSdlWindow::Translate(SDL_Event& sdlEvent, SPlatformEvent& event)
{
    switch (sdlEvent.type)
    {
    case SDL_QUIT:
        event.type = SPlatformEvent::QUIT;
        return true;
    case SDL_WINDOWEVENT:
        switch (sdlEvent.window.event)
        {
        case SDL_WINDOWEVENT_CLOSE:
            event.type = SPlatformEvent::QUIT;
            return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            event.type = SPlatformEvent::FOCUS_GAINED;
            return true;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            event.type = SPlatformEvent::FOCUS_LOST;
            return true;
        case SDL_WINDOWEVENT_MAXIMIZED:
            event.type = SPlatformEvent::MAXIMIZED;
            return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            event.type = SPlatformEvent::RESIZED;
            return true;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            event.type = SPlatformEvent::EXPOSED;
            return true;
#if SDL_VERSION_ATLEAST(2, 0, 18)
        case SDL_WINDOWEVENT_DISPLAY_CHANGED:
            event.type = SPlatformEvent::DISPLAY_CHANGED;
            return true;
#endif
        default:
            return false;
        }
    case SDL_DISPLAYEVENT:
        event.type = SPlatformEvent::DISPLAY_CHANGED;
        return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        return TranslateKey(sdlEvent.key, event);
    case SDL_MOUSEMOTION:
    {
        // Motion piles up while the loop sleeps; only the latest position matters.
        SDL_Event next{};
        while (PeekNext(next) && next.type == SDL_MOUSEMOTION &&
               SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION) == 1)
        {
            sdlEvent = next;
        }
        event.type = SPlatformEvent::MOUSE_MOVE;
        ToDrawable(sdlEvent.motion.x, sdlEvent.motion.y, event.x, event.y);
        return true;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (sdlEvent.button.button == SDL_BUTTON_LEFT)
        {
            event.button = 0;
        }
        else if (sdlEvent.button.button == SDL_BUTTON_RIGHT)
        {
            event.button = 2;
        }
        else
        {
            return false;
        }
        event.type =
            sdlEvent.type == SDL_MOUSEBUTTONDOWN ? SPlatformEvent::MOUSE_DOWN : SPlatformEvent::MOUSE_UP;
        ToDrawable(sdlEvent.button.x, sdlEvent.button.y, event.x, event.y);
        return true;
    case SDL_MOUSEWHEEL:
    {
#if SDL_VERSION_ATLEAST(2, 0, 18)
        float steps = sdlEvent.wheel.preciseY;
#else
        float steps = static_cast<float>(sdlEvent.wheel.y);
#endif
        // Horizontal scrolling carries no vertical part; as a zoom it would always read "out".
        if (steps == 0.0f)
        {
            return false;
        }
        if (sdlEvent.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
        {
            steps = -steps;
        }
        event.type = SPlatformEvent::MOUSE_WHEEL;
        event.wheelSteps = steps;
        int mouseX = 0;
        int mouseY = 0;
        SDL_GetMouseState(&mouseX, &mouseY);
        ToDrawable(mouseX, mouseY, event.x, event.y);
        return true;
    }
    default:
        return false;
    }
}

void CSdlWindow::Present()
{
    if (m_Window != nullptr)
    {
        // A program that never sets a mode still sees its window.
        ShowOnce();
        SDL_GL_SwapWindow(m_Window);
    }
}

} // namespace ZEL::platform
