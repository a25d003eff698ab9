#pragma once

#include "shell/SharedWindow.h"
#include "ui/WindowWidget.h"

// The options: music and sound volume, full screen, the software cursor and the mahjong tile set of the
// current profile. A shared window, persistent and never deleted, hosted by the title scene and the pause
// windows.
// Seam: the screen, its sliders, check boxes and tile-set buttons, and the profile writes come with the
// options. Until then showing it does nothing, so the host stays usable.
class COptionsWindow : public ZEL::fulcrum::ui::CWindowWidget
{
public:
    ~COptionsWindow() override;
    void Init() override;

    // Seam: stays closed (see the class comment).
    void Show() {}
};

// Seam: false until the options window is built; its hosts show their Options buttons disabled meanwhile, so
// that no button is silently dead.
constexpr bool OPTIONS_WINDOW_READY = false;

extern COptionsWindow* g_OptionsWindow;
// The Create idiom; the window becomes g_OptionsWindow.
inline constexpr auto& CreateOptionsWindow = CSharedWindow<g_OptionsWindow>::Create;
// Creates the window on first use.
inline constexpr auto& GetOptionsWindow = CSharedWindow<g_OptionsWindow>::Get;
