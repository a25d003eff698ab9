#pragma once

#include "shell/SharedWindow.h"
#include "ui/WindowWidget.h"

#include <functional>

// The credits, an endless upward scroll; shown from the options and by the game scenes after the last
// level, which then go on from its close callback. A shared window, persistent and never deleted.
// Seam: the screen, the scroll and the close button come with the credits. Until then it behaves as a
// credits list with no entries: showing it closes it at once, running the close callback.
class CCreditsWindow : public ZEL::fulcrum::ui::CWindowWidget
{
public:
    using Callback = std::function<void()>;

    ~CCreditsWindow() override;
    void Init() override;

    // Runs once, when the window has closed.
    void SetCloseCallback(Callback callback);

    // Seam: closes at once (see the class comment); the window leaves its host.
    void Show();

private:
    Callback m_CloseCallback;
};

extern CCreditsWindow* g_CreditsWindow;
// The Create idiom; the window becomes g_CreditsWindow.
inline constexpr auto& CreateCreditsWindow = CSharedWindow<g_CreditsWindow>::Create;
// Creates the window on first use.
inline constexpr auto& GetCreditsWindow = CSharedWindow<g_CreditsWindow>::Get;
