#pragma once

// What SDL 2 leaves out of an X11 window: an icon of several sizes.
#include "platform/PlatformWindow.h"

#include <SDL.h>

#include <vector>

namespace ZEL::platform::x11
{

// Every image becomes one entry of the window's icon list; false when the window is not an X11 one.
bool SetIcons(SDL_Window* window, const std::vector<SIconImage>& images);

} // namespace ZEL::platform::x11
