#pragma once

// The one application window and its event source, as the engine sees them: SDL stays behind this.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ZEL::platform
{

struct SSize
{
    int width = 0;
    int height = 0;
};

// A picture for the window's icon: width x height pixels, 4 bytes each in blue, green, red, alpha order.
struct SIconImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bgra;
};

// One input or window event, already translated: keys are Windows virtual-key codes, pointer
// positions are drawable pixels (HiDPI-scaled), the typed character belongs to the key-down it follows.
struct SPlatformEvent
{
    enum EType
    {
        NONE,
        QUIT, // the window was closed
        FOCUS_LOST,
        FOCUS_GAINED,
        MAXIMIZED,
        DISPLAY_CHANGED,
        RESIZED, // the window manager gave the window another size
        EXPOSED, // what the window showed must be drawn again
        KEY_DOWN,
        KEY_UP,
        MOUSE_MOVE,
        MOUSE_DOWN,
        MOUSE_UP,
        MOUSE_WHEEL,
    };

    EType type = NONE;
    int virtualKey = 0;    // KEY_DOWN, KEY_UP
    bool alt = false;      // Alt was held
    bool hasChar = false;  // KEY_DOWN: a character resulted
    wchar_t typedChar = 0; // KEY_DOWN
    int x = 0;             // MOUSE_*: drawable pixels from the upper left corner
    int y = 0;
    int button = 0;       // MOUSE_DOWN, MOUSE_UP: 0 left, 2 right (others never arrive)
    float wheelSteps = 0; // MOUSE_WHEEL: vertical steps, positive away from the user
};

class IPlatformWindow
{
public:
    virtual ~IPlatformWindow() = default;

    // Creates the window (centred, windowed) with an OpenGL context: 8-bit stencil, vsync off. It stays
    // hidden until the first SetFullscreen puts it in its mode (or the first Present), so that a size that
    // does not fit the desktop is never shown.
    virtual bool Create(const std::string& titleUtf8, int width, int height) = 0;
    virtual bool IsCreated() const = 0;
    virtual void SetTitle(const std::string& titleUtf8) = 0;
    // The icon in every size given, largest first; a desktop picks the one it needs.
    virtual void SetIcons(const std::vector<SIconImage>& images) = 0;
    // Full screen over the desktop, or windowed at the given size centred on the primary display. The window
    // stays maximisable (a maximise is the engine's way into full screen).
    virtual void SetFullscreen(bool on, int width, int height) = 0;
    // The smallest size the window may take while windowed, which the window manager is told as well: a
    // smaller window is enlarged to it, and so is a smaller size asked for later; full screen is not.
    virtual void SetMinimumSize(int /*width*/, int /*height*/) {}
    virtual void Minimize() = 0;
    virtual void Restore() = 0;
    virtual void Raise() = 0;
    // A hide leaves the system pointer shown while no software pointer can be drawn in its place.
    virtual void ShowCursor(bool show) = 0;
    // Whether the game can draw a pointer of its own; until it says so, the system pointer stays.
    virtual void SetSoftwarePointerReady(bool ready) = 0;
    virtual void SetArrowCursor() = 0;
    // The display may sleep (windowed) or must stay on (full screen).
    virtual void SetScreenSaverEnabled(bool enabled) = 0;

    virtual SSize GetDesktopSize() const = 0;
    // The desktop less panels and docks.
    virtual SSize GetUsableSize() const = 0;
    virtual SSize GetDrawableSize() const = 0;

    // Takes at most one event without waiting.
    virtual bool PollEvent(SPlatformEvent& event) = 0;
    // Takes at most one event, sleeping up to timeoutMs until one arrives.
    virtual bool WaitEvent(SPlatformEvent& event, int timeoutMs) = 0;

    // Shows the frame drawn into the back buffer.
    virtual void Present() = 0;
    // Maps the window the first time a frame is shown without Present (which does it too).
    virtual void ShowOnce() {}

    // Why the last Create failed, for the caller's log line.
    virtual std::string LastError() const { return {}; }
};

// The SDL2 and OpenGL window. Creating it does not open anything yet.
std::unique_ptr<IPlatformWindow> CreatePlatformWindow();

// Key map exposed for its tests: SDL scancode -> virtual key, 0 when the key is not mapped.
int VirtualKeyFromScancode(int sdlScancode);

} // namespace ZEL::platform
