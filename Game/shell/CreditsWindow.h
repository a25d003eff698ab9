#pragma once

#include "shell/SharedWindow.h"
#include "ui/WidgetTypes.h"
#include "ui/WindowWidget.h"

#include <functional>

namespace ZEL::fulcrum::helpers
{
class CActionQueue;
}

// The credits, an opaque full-screen window whose content scrolls upward for ever; shown from the options
// and by the game scenes after the last level, which then go on from its close callback. A shared window,
// persistent and never deleted.
class CCreditsWindow : public ZEL::fulcrum::ui::CWindowWidget
{
public:
    using Callback = std::function<void()>;

    static constexpr int FULL_SCREEN_BACK = 500;
    // A second full-screen part over the first; optional, like the first.
    static constexpr int FULL_SCREEN_FRONT = 501;
    static constexpr int CONTENT = 300;
    static constexpr int BUTTON_CLOSE = 400;
    // The content starts this far below the window's top edge: just below the design screen.
    static constexpr float SCROLL_START_Y = 768.0f;
    // The scroll passes SCROLL_START_Y units every SCROLL_PERIOD seconds.
    static constexpr float SCROLL_PERIOD = 15.0f;

    ~CCreditsWindow() override;
    void Init() override;
    // After a device reset the window and its full-screen parts take the screen's size.
    void OnRenderChange(ZEL::RenderChangeType type) override;
    // While fully shown the window covers everything: the walk ends after it.
    ZEL::fulcrum::ui::ReturnCodes Render(ZEL::CRenderState& state) override;
    // Starts the scroll again from the bottom.
    void OnShow() override;
    void OnHidden() override;
    // At once, without an animation.
    void PlayShowAnimation() override;

    // Runs once, when the window has closed.
    void SetCloseCallback(Callback callback);

    ZEL::fulcrum::ui::CBaseWidget* GetContent() const { return m_Content; }
    ZEL::fulcrum::helpers::CActionQueue* GetScrollQueue() const { return m_ScrollQueue; }
    // The lowest edge among the content's children placed below its top; 0 when none is.
    static float ContentBottom(const ZEL::fulcrum::ui::CBaseWidget* content);

private:
    void FitToScreen();

    ZEL::fulcrum::ui::CBaseWidget* m_Content = nullptr;
    ZEL::fulcrum::ui::CBaseWidget* m_FullScreenBack = nullptr;
    ZEL::fulcrum::ui::CBaseWidget* m_FullScreenFront = nullptr;
    Callback m_CloseCallback;
    ZEL::fulcrum::helpers::CActionQueue* m_ScrollQueue = nullptr;
};

extern CCreditsWindow* g_CreditsWindow;
// The Create idiom; the window becomes g_CreditsWindow.
inline constexpr auto& CreateCreditsWindow = CSharedWindow<g_CreditsWindow>::Create;
// Creates the window on first use.
inline constexpr auto& GetCreditsWindow = CSharedWindow<g_CreditsWindow>::Get;
