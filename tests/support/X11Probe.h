#pragma once

// What an X client other than the game (a window manager, a task bar, xprop) reads of the game's window on
// the server of $DISPLAY.
#include <string>
#include <vector>

struct SDL_Window;

namespace ZEL::test
{

struct SX11Window
{
    bool found = false;
    // WM_CLASS: the instance name and the class name.
    std::string instance;
    std::string className;
    // _NET_WM_ICON: for each picture its width, its height, then its ARGB pixels.
    std::vector<unsigned long> icon;
    // The size the server gives the window now, and where it stands on the screen.
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    // WM_NORMAL_HINTS: the smallest size the window manager may give it; 0 when none is set.
    int minWidth = 0;
    int minHeight = 0;
};

// Nothing found when the window is not on an X server.
SX11Window ReadX11Window(SDL_Window* window);

// The colour (0xRRGGBB) the server shows at (x, y) of the window; -1 when it cannot be read.
long ReadX11Pixel(SDL_Window* window, int x, int y);

// Asks the window manager to maximise the window, as its title bar's maximise button or a pager does (a
// request SDL makes for itself would already count the window as maximised, and so report no change).
bool RequestMaximise(SDL_Window* window);

// Asks for the window to be moved and resized in one request, as another X client does (xdotool windowsize):
// under a window manager the request goes to it, which may give another size. The move shows when the
// request has been dealt with.
bool RequestGeometry(SDL_Window* window, int x, int y, int width, int height);

// Whether a window manager has announced itself on the root window of $DISPLAY.
bool WindowManagerRunning();

} // namespace ZEL::test
