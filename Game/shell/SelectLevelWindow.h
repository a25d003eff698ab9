#pragma once

#include "shell/SharedWindow.h"
#include "ui/WindowWidget.h"

// The level chooser: the levels of one pack with the current profile's stars, shared by the title scene
// and the game windows, persistent and never deleted.
// Seam: the screen, its pages, entries and stars, and the level pick come with the choosers. Until then
// the chooser keeps what its callers set up, and showing it does nothing, so it never blocks play.
class CSelectLevelWindow : public ZEL::fulcrum::ui::CWindowWidget
{
public:
    ~CSelectLevelWindow() override;
    void Init() override;

    virtual bool IsInstantShow() const { return m_InstantShow; }
    virtual void SetInstantShow(bool on) { m_InstantShow = on; }
    virtual bool IsInstantHide() const { return m_InstantHide; }
    virtual void SetInstantHide(bool on) { m_InstantHide = on; }
    // Counted from 0.
    virtual int GetPack() const { return m_Pack; }
    virtual void SetPack(int pack) { m_Pack = pack; }
    // The running game's level in its pack, from 1; -1 when none.
    virtual int GetCurrentLevel() const { return m_CurrentLevel; }
    virtual void SetCurrentLevel(int level) { m_CurrentLevel = level; }
    virtual bool IsOpenedFromGame() const { return m_OpenedFromGame; }
    virtual void SetOpenedFromGame(bool on) { m_OpenedFromGame = on; }

    // Seam: stays closed (see the class comment).
    void Show() {}

private:
    bool m_InstantShow = false;
    bool m_InstantHide = false;
    int m_Pack = 0;
    int m_CurrentLevel = -1;
    bool m_OpenedFromGame = false;
};

extern CSelectLevelWindow* g_SelectLevelWindow;
// The Create idiom; the window becomes g_SelectLevelWindow.
inline constexpr auto& CreateSelectLevelWindow = CSharedWindow<g_SelectLevelWindow>::Create;
// Creates the window on first use.
inline constexpr auto& GetSelectLevelWindow = CSharedWindow<g_SelectLevelWindow>::Get;
