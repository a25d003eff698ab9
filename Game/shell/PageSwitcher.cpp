/*
 * Ties a paged window's marker buttons, panels and arrow buttons to one current page index.
 * Collect finds them and wires marker clicks to SetPage and arrow clicks to Step. SetPage swaps
 * which panel is shown and which marker is disabled, and Reset brings everything back to page 0.
 * Collect must run first: before it there are no pages, so SetPage and Reset change nothing.
 */
#include "shell/PageSwitcher.h"

#include "AppLog.h"
#include "shell/ClickAction.h"
#include "ui/BaseWidget.h"
#include "ui/ButtonWidget.h"

#include <utility>

using ZEL::fulcrum::ui::CBaseWidget;
using ZEL::fulcrum::ui::CButtonWidget;

namespace
{

// A null panel, stored where a marker has no panel, is skipped; a hidden panel also stops catching
// touches.
void ShowPanel(CBaseWidget* panel, bool shown)
{
    if (panel != nullptr)
    {
        panel->SetVisible(shown);
        panel->SetCatchTouch(shown);
    }
}

void DisableButton(CButtonWidget* button, bool disabled)
{
    if (button != nullptr)
    {
        button->SetDisabled(disabled);
    }
}

} // namespace

void CPageSwitcher::Collect(CBaseWidget& window, const std::string& screenFile)
{
    // A second Collect starts over, dropping the widgets of an earlier screen.
    m_Markers.clear();
    m_Panels.clear();
    m_CurrentPage = 0;
    auto find = [&window, &screenFile](int tag, const char* kind)
    {
        CBaseWidget* widget = window.GetChildByTag(tag, true);
        if (widget == nullptr)
        {
            ZEL::LogError(std::string("No ") + kind + " with tag " + std::to_string(tag) + " in " +
                          screenFile);
        }
        return widget;
    };
    // A widget that exists under the tag but is no button becomes null without an error line, and
    // that arrow is never wired.
    m_Previous = dynamic_cast<CButtonWidget*>(find(BUTTON_PREVIOUS, "previous button"));
    m_Next = dynamic_cast<CButtonWidget*>(find(BUTTON_NEXT, "next button"));
    for (const auto& arrow : {std::pair{m_Previous, -1}, std::pair{m_Next, 1}})
    {
        if (arrow.first != nullptr)
        {
            // A disabled arrow still reports its clicks; they do not turn the page.
            SetClickAction(arrow.first, [this, step = arrow.second] { Step(step); });
        }
    }
    // Pages are counted while markers 250, 251 and so on exist. The first missing or non-button
    // tag ends the count, so a gap hides every later page.
    for (int n = 0;; ++n)
    {
        auto* marker = dynamic_cast<CButtonWidget*>(window.GetChildByTag(FIRST_MARKER + n, true));
        if (marker == nullptr)
        {
            break;
        }
        // The panel is pushed before the marker so both vectors share the page index; a missing
        // panel is logged and stored as null.
        m_Panels.push_back(find(FIRST_PANEL + n, "page panel"));
        m_Markers.push_back(marker);
        // Event 100 is a click of an enabled marker; the current page's marker reports 101.
        marker->AddEventListener(ZEL::fulcrum::ui::BUTTON_CLICK, 0, [this, n](const CEvent&) { SetPage(n); });
    }
    if (m_Markers.empty())
    {
        ZEL::LogError("No page marker in " + screenFile);
    }
}

void CPageSwitcher::SetPage(int index)
{
    const int count = GetPageCount();
    if (index < 0 || index >= count)
    {
        return;
    }
    if (m_CurrentPage >= 0 && m_CurrentPage < count)
    {
        ShowPanel(m_Panels[static_cast<size_t>(m_CurrentPage)], false);
        DisableButton(m_Markers[static_cast<size_t>(m_CurrentPage)], false);
    }
    ShowPanel(m_Panels[static_cast<size_t>(index)], true);
    DisableButton(m_Markers[static_cast<size_t>(index)], true);
    m_CurrentPage = index;
    // Only the end pages set the arrows here; a middle page leaves them as they stand, and Step
    // sets both after its move.
    if (index == 0)
    {
        SetArrows(false, count > 1);
    }
    else if (index == count - 1)
    {
        SetArrows(true, false);
    }
}

void CPageSwitcher::Reset()
{
    m_CurrentPage = 0;
    // With no pages, the SetPage(0) below returns at once, so the arrows are disabled here
    // instead.
    if (GetPageCount() == 0)
    {
        SetArrows(false, false);
    }
    for (int n = 0; n < GetPageCount(); ++n)
    {
        ShowPanel(m_Panels[static_cast<size_t>(n)], n == 0);
        DisableButton(m_Markers[static_cast<size_t>(n)], n == 0);
    }
    // Sets the arrows for page 0: previous disabled, next enabled only with 2 or more pages.
    SetPage(0);
}

void CPageSwitcher::Step(int step)
{
    // A step past an end is ignored by SetPage, and the arrows are then set again for the
    // unchanged page. Example: Next on page 2 of 3 calls SetPage(3), which returns, then
    // SetArrows(true, false).
    SetPage(m_CurrentPage + step);
    SetArrows(m_CurrentPage > 0, m_CurrentPage < GetPageCount() - 1);
}

void CPageSwitcher::SetArrows(bool previousEnabled, bool nextEnabled)
{
    DisableButton(m_Previous, !previousEnabled);
    DisableButton(m_Next, !nextEnabled);
}
