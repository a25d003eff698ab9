/*
 * Sets an X11 window's _NET_WM_ICON property from BGRA images. SDL supplies the native display and
 * window. Each well-formed image is packed as its width, its height and its ARGB pixels, and the
 * whole list replaces the property in one request.
 */
#include "X11Window.h"

#include <SDL_syswm.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstddef>

namespace ZEL::platform::x11
{

bool SetIcons(SDL_Window* window, const std::vector<SIconImage>& images)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window == nullptr || SDL_GetWindowWMInfo(window, &info) != SDL_TRUE ||
        info.subsystem != SDL_SYSWM_X11 || info.info.x11.display == nullptr)
    {
        return false;
    }
    // _NET_WM_ICON: width, height, then ARGB pixels, for each size; 32-bit data travels as longs.
    std::vector<long> data;
    for (const SIconImage& image : images)
    {
        const size_t count = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
        // The size is computed before the sign check, but a non-positive size never gets past this
        // test. A buffer that is not exactly four bytes per pixel (for example, 16x16 needs 1024)
        // is skipped rather than read past its end.
        if (image.width <= 0 || image.height <= 0 || image.bgra.size() != count * 4)
        {
            continue;
        }
        data.push_back(image.width);
        data.push_back(image.height);
        for (size_t i = 0; i < count; ++i)
        {
            const uint8_t* p = &image.bgra[i * 4];
            // Bytes B, G, R, A become 0xAARRGGBB, with alpha p[3] in the top byte and blue p[0] in
            // the lowest.
            data.push_back(static_cast<long>(static_cast<unsigned long>(p[3]) << 24 |
                                             static_cast<unsigned long>(p[2]) << 16 |
                                             static_cast<unsigned long>(p[1]) << 8 | p[0]));
        }
    }
    // When no image was usable, the window's current icon is left alone and the call reports
    // false.
    if (data.empty())
    {
        return false;
    }
    Display* display = info.info.x11.display;
    const Atom icon = XInternAtom(display, "_NET_WM_ICON", False);
    XChangeProperty(display, info.info.x11.window, icon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
    // Sends the buffered request to the server now.
    XFlush(display);
    return true;
}

} // namespace ZEL::platform::x11
