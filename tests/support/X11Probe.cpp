/*
 * Reads, and asks for changes to, what the X server holds for an SDL window. X11Id maps the SDL
 * window to its X window id, or to 0 when it is not on X11. Every function that takes a window
 * then gives up before opening a display. Each call opens its own connection to the default
 * display, makes its queries or requests, and closes it, so no state is shared between calls.
 */
#include "X11Probe.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace ZEL::test
{

namespace
{

// SDL_GetWindowWMInfo checks info.version, so SDL_VERSION must fill it first.
Window X11Id(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11)
    {
        return 0;
    }
    return info.info.x11.window;
}

} // namespace

SX11Window ReadX11Window(SDL_Window* window)
{
    SX11Window facts;
    const Window xwindow = X11Id(window);
    // A connection of its own: it sees only what the server holds, nothing of SDL's.
    Display* display = xwindow != 0 ? XOpenDisplay(nullptr) : nullptr;
    if (display == nullptr)
    {
        return facts;
    }
    XWindowAttributes attributes{};
    // The window's origin (0, 0) is translated into root coordinates, giving its position on the
    // screen rather than within its parent.
    if (XGetWindowAttributes(display, xwindow, &attributes) != 0)
    {
        facts.found = true;
        facts.width = attributes.width;
        facts.height = attributes.height;
        Window child = 0;
        XTranslateCoordinates(display, xwindow, DefaultRootWindow(display), 0, 0, &facts.x, &facts.y, &child);
    }
    XSizeHints sizeHints{};
    long supplied = 0;
    // The minimum size is taken only when the hints carry PMinSize; otherwise both fields stay 0.
    if (XGetWMNormalHints(display, xwindow, &sizeHints, &supplied) != 0 && (sizeHints.flags & PMinSize) != 0)
    {
        facts.minWidth = sizeHints.min_width;
        facts.minHeight = sizeHints.min_height;
    }
    XClassHint hint{};
    if (XGetClassHint(display, xwindow, &hint) != 0)
    {
        // The names are copied into std::string before Xlib's buffers are freed, and a null name
        // becomes an empty string.
        facts.instance = hint.res_name != nullptr ? hint.res_name : "";
        facts.className = hint.res_class != nullptr ? hint.res_class : "";
        XFree(hint.res_name);
        XFree(hint.res_class);
    }
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const Atom iconAtom = XInternAtom(display, "_NET_WM_ICON", False);
    // Asks for up to 1 << 20 items of the property as CARDINAL; the loop reads back only the
    // `count` items returned.
    if (XGetWindowProperty(display, xwindow, iconAtom, 0, 1 << 20, False, XA_CARDINAL, &type, &format, &count,
                           &left, &data) == Success &&
        data != nullptr)
    {
        // 32-bit items come back as longs, sign-extended.
        const auto* items = reinterpret_cast<const unsigned long*>(data);
        for (unsigned long i = 0; i < count; ++i)
        {
            // Keeps the low 32 bits, so a pixel with its top bit set does not carry sign-extended
            // ones in a 64-bit long.
            facts.icon.push_back(items[i] & 0xFFFFFFFFul);
        }
    }
    if (data != nullptr)
    {
        XFree(data);
    }
    XCloseDisplay(display);
    return facts;
}

long ReadX11Pixel(SDL_Window* window, int x, int y)
{
    const Window xwindow = X11Id(window);
    Display* display = xwindow != 0 ? XOpenDisplay(nullptr) : nullptr;
    if (display == nullptr)
    {
        return -1;
    }
    long colour = -1;
    // A window not viewable yet is an error of the request, which must not end the test program.
    XErrorHandler previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    // Reads a 1x1 image at (x, y). XSync makes any error from the request arrive while the silent
    // handler is installed, before the previous handler is put back.
    XImage* image = XGetImage(display, xwindow, x, y, 1, 1, AllPlanes, ZPixmap);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (image != nullptr)
    {
        // Masked to the low 24 bits, which are reported as 0xRRGGBB.
        colour = static_cast<long>(XGetPixel(image, 0, 0) & 0xFFFFFFul);
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return colour;
}

bool RequestMaximise(SDL_Window* window)
{
    const Window xwindow = X11Id(window);
    Display* display = xwindow != 0 ? XOpenDisplay(nullptr) : nullptr;
    if (display == nullptr)
    {
        return false;
    }
    // A _NET_WM_STATE client message sent to the root window with these masks is how a window
    // manager receives the request; true only means the message was sent.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = xwindow;
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 1; // add
    event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False));
    event.xclient.data.l[2] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False));
    event.xclient.data.l[3] = 2; // from a pager or the user's own action
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &event);
    // Closing the display flushes the queued event to the server.
    XCloseDisplay(display);
    return true;
}

bool RequestGeometry(SDL_Window* window, int x, int y, int width, int height)
{
    const Window xwindow = X11Id(window);
    Display* display = xwindow != 0 ? XOpenDisplay(nullptr) : nullptr;
    if (display == nullptr)
    {
        return false;
    }
    // True only means the request was queued; the size the window actually gets is for the caller
    // to read back.
    XMoveResizeWindow(display, xwindow, x, y, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XCloseDisplay(display);
    return true;
}

bool WindowManagerRunning()
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        return false;
    }
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char* data = nullptr;
    const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
    // A window manager that announces itself puts one window id in _NET_SUPPORTING_WM_CHECK on the
    // root window, so exactly one item counts as running.
    const bool running = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False,
                                            XA_WINDOW, &type, &format, &count, &left, &data) == Success &&
                         count == 1;
    if (data != nullptr)
    {
        XFree(data);
    }
    XCloseDisplay(display);
    return running;
}

} // namespace ZEL::test
