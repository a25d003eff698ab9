#pragma once

#include "shell/PageSwitcher.h"
#include "ui/WidgetTypes.h"
#include "ui/WindowWidget.h"

#include <vector>

namespace ZEL::fulcrum::ui
{
class CButtonWidget;
}

// What the pack and the level chooser share: entries that light up under the pointer and open or stay
// locked, pages with their markers and arrows, and the instant show and hide of the hand-over between the
// two choosers.
//
// Screen tags: 100 back, 101 and 102 previous and next page; entries k = 0, 1, ... while an area 110 + k
// exists, with the pictures 1000 + k (opened) and 1100 + k (locked); pages n = 0, 1, ... while a marker
// 250 + n exists, each with its panel 300 + n.
class CChooserWindow : public ZEL::fulcrum::ui::CWindowWidget
{
public:
    static constexpr int BUTTON_BACK = 100;
    static constexpr int BUTTON_PREVIOUS = 101;
    static constexpr int BUTTON_NEXT = 102;
    static constexpr int FIRST_AREA = 110;
    static constexpr int FIRST_OPEN_PICTURE = 1000;
    static constexpr int FIRST_LOCKED_PICTURE = 1100;
    static constexpr int FIRST_MARKER = 250;
    static constexpr int FIRST_PANEL = 300;
    // The S key, with "cheats" on.
    static constexpr int KEY_CHEAT_UNLOCK = 83;

    ~CChooserWindow() override;

    virtual bool IsInstantShow() const { return m_InstantShow; }
    virtual void SetInstantShow(bool on) { m_InstantShow = on; }
    virtual bool IsInstantHide() const { return m_InstantHide; }
    virtual void SetInstantHide(bool on) { m_InstantHide = on; }

    ZEL::fulcrum::ui::ReturnCodes OnKeyUp(int key) override;
    void PlayShowAnimation() override;
    void PlayHideAnimation() override;

    // The old page's panel hides and its marker is enabled, the new page's the reverse; the arrows follow
    // at the first and the last page. An index outside the pages is ignored.
    void SetPage(int index) { m_Pages.SetPage(index); }
    int GetCurrentPage() const { return m_Pages.GetCurrentPage(); }
    int GetPageCount() const { return m_Pages.GetPageCount(); }
    int GetEntryCount() const { return static_cast<int>(m_Areas.size()); }
    // Into the other window's parent when listed elsewhere, so that the two choosers open over one host.
    void JoinParentOf(const ZEL::fulcrum::ui::CBaseWidget* other);

protected:
    // Rebuilds the window from the screen file and wires its buttons, entries and markers.
    void Build(const char* screenFile);
    // Page 0 current, with the arrows set for it.
    void ResetPages() { m_Pages.Reset(); }
    // Either picture of the entry, and whether its area takes clicks; the highlight is put out.
    void ShowEntry(int entry, bool opened);
    ZEL::fulcrum::ui::CBaseWidget* Find(int tag, const char* kind) const;

    virtual ZEL::fulcrum::ui::ReturnCodes OnEntryClick(int entry) = 0;
    virtual void OnBack() = 0;
    // Every entry opened, "cheats" on; the profile stays as it is.
    virtual void UnlockAll() = 0;

    // The current profile's progress in its current mode; nothing without a game profile.
    static int LastCompletedLevel();
    static int PackStars(int pack);
    // 0 for a level the profile's star list does not reach.
    static int LevelStars(int index);

    bool m_InstantShow = false;
    bool m_InstantHide = false;
    std::vector<ZEL::fulcrum::ui::CBaseWidget*> m_Areas;
    std::vector<ZEL::fulcrum::ui::CBaseWidget*> m_OpenPictures;
    std::vector<ZEL::fulcrum::ui::CBaseWidget*> m_LockedPictures;

private:
    CPageSwitcher m_Pages;
    const char* m_ScreenFile = "";
};
