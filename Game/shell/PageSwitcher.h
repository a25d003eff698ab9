#pragma once

#include <string>
#include <vector>

namespace ZEL::fulcrum::ui
{
class CBaseWidget;
class CButtonWidget;
} // namespace ZEL::fulcrum::ui

// The pages of a paged window: page n has its marker button 250 + n and its panel 300 + n, pages counted
// while markers exist; the previous and next buttons 101 and 102 step through them. The current page's
// panel is shown and catches touches, and its marker shows disabled; the arrows disable themselves at the
// ends.
class CPageSwitcher
{
public:
    static constexpr int BUTTON_PREVIOUS = 101;
    static constexpr int BUTTON_NEXT = 102;
    static constexpr int FIRST_MARKER = 250;
    static constexpr int FIRST_PANEL = 300;

    // Finds the buttons, markers and panels in the window's subtree and wires their clicks; what is missing
    // is reported with the screen file's name.
    void Collect(ZEL::fulcrum::ui::CBaseWidget& window, const std::string& screenFile);
    // An index outside the pages is ignored.
    void SetPage(int index);
    // Page 0's panel shown and its marker disabled, every other panel hidden and its marker enabled.
    void Reset();

    int GetCurrentPage() const { return m_CurrentPage; }
    int GetPageCount() const { return static_cast<int>(m_Markers.size()); }

private:
    void Step(int step);
    void SetArrows(bool previousEnabled, bool nextEnabled);

    ZEL::fulcrum::ui::CButtonWidget* m_Previous = nullptr;
    ZEL::fulcrum::ui::CButtonWidget* m_Next = nullptr;
    std::vector<ZEL::fulcrum::ui::CButtonWidget*> m_Markers;
    // Null where a marker has no panel.
    std::vector<ZEL::fulcrum::ui::CBaseWidget*> m_Panels;
    int m_CurrentPage = 0;
};
