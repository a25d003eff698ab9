#pragma once

#include "shell/SharedWindow.h"
#include "ui/WindowWidget.h"

// The pack chooser: the packs the current profile has opened and their stars, shared by the title scene
// and the game windows, persistent and never deleted.
// Seam: the screen, its pages and entries, and the pack pick come with the choosers. Until then showing
// it does nothing, so it never blocks play.
class CSelectPackWindow : public ZEL::fulcrum::ui::CWindowWidget
{
public:
    ~CSelectPackWindow() override;
    void Init() override;

    virtual bool IsInstantShow() const { return m_InstantShow; }
    virtual void SetInstantShow(bool on) { m_InstantShow = on; }
    virtual bool IsInstantHide() const { return m_InstantHide; }
    virtual void SetInstantHide(bool on) { m_InstantHide = on; }

    // Seam: stays closed (see the class comment).
    void Show() {}

private:
    bool m_InstantShow = false;
    bool m_InstantHide = false;
};

extern CSelectPackWindow* g_SelectPackWindow;
// The Create idiom; the window becomes g_SelectPackWindow.
inline constexpr auto& CreateSelectPackWindow = CSharedWindow<g_SelectPackWindow>::Create;
// Creates the window on first use.
inline constexpr auto& GetSelectPackWindow = CSharedWindow<g_SelectPackWindow>::Get;
