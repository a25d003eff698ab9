#pragma once

#include "shell/PageSwitcher.h"
#include "shell/SharedWindow.h"
#include "ui/WindowWidget.h"

#include <map>
#include <string>
#include <vector>

namespace ZEL::fulcrum::ui
{
class CButtonWidget;
class CTextWidget;
} // namespace ZEL::fulcrum::ui

struct STrophy;

// The list of the current profile's trophies in its current game mode: each with its title, description,
// a done or not-done picture and its progress, in pages, under a header that counts the trophies done. The
// mahjong game has a tab per mode; switching tabs switches the profile's mode (saved with the next save of
// the profile). A shared window, persistent and never deleted, opened from the title.
//
// Screen tags: 100 close, 101 and 102 previous and next page, 103 and 104 the normal and relaxed tabs, 400
// the header, whose text holds "%s" (trophies done) and "%v" (trophies listed); item k shows "trophy_"
// k + 1 as 1000 + k with the direct children 100 title, 101 description, 1 done picture, 2 not-done
// picture, 3 progress; pages as CPageSwitcher has them. The window's own tags come first in the file, as
// the items repeat 100 and 101.
class CTrophiesWindow : public ZEL::fulcrum::ui::CWindowWidget
{
public:
    static constexpr int BUTTON_CLOSE = 100;
    static constexpr int TAB_NORMAL = 103;
    static constexpr int TAB_RELAXED = 104;
    static constexpr int HEADER = 400;
    static constexpr int FIRST_ITEM = 1000;
    static constexpr int ITEM_TITLE = 100;
    static constexpr int ITEM_DESCRIPTION = 101;
    static constexpr int ITEM_DONE = 1;
    static constexpr int ITEM_NOT_DONE = 2;
    static constexpr int ITEM_PROGRESS = 3;
    static constexpr const char* SCREEN_FILE = "xml/screens/title/trophies.xml";

    ~CTrophiesWindow() override;
    void Init() override;
    // Fills the list for the profile's current mode and goes to the first page.
    void OnShow() override;
    // The window leaves its parent.
    void OnHidden() override;

    void SetPage(int index) { m_Pages.SetPage(index); }
    int GetCurrentPage() const { return m_Pages.GetCurrentPage(); }
    int GetPageCount() const { return m_Pages.GetPageCount(); }
    int GetItemCount() const { return static_cast<int>(m_Items.size()); }

private:
    struct SItem
    {
        ZEL::fulcrum::ui::CBaseWidget* widget = nullptr;
        ZEL::fulcrum::ui::CTextWidget* title = nullptr;
        ZEL::fulcrum::ui::CTextWidget* description = nullptr;
        ZEL::fulcrum::ui::CBaseWidget* done = nullptr;
        ZEL::fulcrum::ui::CBaseWidget* notDone = nullptr;
        ZEL::fulcrum::ui::CTextWidget* progress = nullptr;
    };

    void FillMahjong(int mode);
    void FillNonograms(int mode);
    // The items from the mode's trophies, page 0 and the header.
    void Fill(const std::map<std::string, STrophy>& trophies);
    void SwitchMode(int mode);

    ZEL::fulcrum::ui::CButtonWidget* m_Relaxed = nullptr;
    ZEL::fulcrum::ui::CButtonWidget* m_Normal = nullptr;
    std::vector<SItem> m_Items;
    CPageSwitcher m_Pages;
    ZEL::fulcrum::ui::CTextWidget* m_Header = nullptr;
    // The header's text as the screen gives it, placeholders and all.
    std::wstring m_HeaderTemplate;
};

extern CTrophiesWindow* g_TrophiesWindow;
// The Create idiom; the window becomes g_TrophiesWindow.
inline constexpr auto& CreateTrophiesWindow = CSharedWindow<g_TrophiesWindow>::Create;
// Creates the window on first use.
inline constexpr auto& GetTrophiesWindow = CSharedWindow<g_TrophiesWindow>::Get;
