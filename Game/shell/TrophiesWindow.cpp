/*
 * Builds the trophies window from its screen file and fills it with the current profile's trophies
 * for the profile's current mode. Each numbered item shows the trophy with its id, looked up in
 * the profile's map, with a done or not-done picture and a count/need progress. The header
 * template's %s and %v become the done and listed counts. For mahjong, two tabs switch the
 * profile's mode and refill the window; other game types hide them. Once hidden, the window
 * removes itself from its parent, so each opening adds it again.
 */
#include "shell/TrophiesWindow.h"

#include "AppLog.h"
#include "Application.h"
#include "Config.h"
#include "Localization.h"
#include "PlayersManager.h"
#include "StringUtils.h"
#include "shell/ClickAction.h"
#include "shell/GameMode.h"
#include "shell/MahjongPlayer.h"
#include "shell/NonogramsPlayer.h"
#include "shell/Results.h"
#include "ui/ButtonWidget.h"
#include "ui/TextWidget.h"

using ZEL::fulcrum::ui::CBaseWidget;
using ZEL::fulcrum::ui::CButtonWidget;
using ZEL::fulcrum::ui::CTextWidget;

// Created through the CSharedWindow pair, like the other shared windows.
CTrophiesWindow* g_TrophiesWindow = nullptr;

namespace
{

std::string GameType()
{
    return ZEL::g_Application->GetConfig().ReadString("game_type", "");
}

// The current profile when it is of the class; null otherwise.
template <class TPlayer> TPlayer* CurrentProfile()
{
    return dynamic_cast<TPlayer*>(ZEL::g_Application->GetPlayersManager().GetCurrentPlayer());
}

// The profile's mode as an index of its trophy maps; -1, logged, when out of range.
int ModeIndex(EGameMode current)
{
    const int mode = static_cast<int>(current);
    if (mode < 0 || mode >= GAME_MODE_COUNT)
    {
        ZEL::LogError("Trophies: game mode out of range - " + std::to_string(mode));
        return -1;
    }
    return mode;
}

// Returns null both when the tag is missing and when the widget is of another class; either case
// is logged with the window's screen file.
template <class T> T* FindTyped(const CBaseWidget& parent, int tag, bool recursive, const char* kind)
{
    auto* widget = dynamic_cast<T*>(parent.GetChildByTag(tag, recursive));
    if (widget == nullptr)
    {
        ZEL::LogError(std::string("No ") + kind + " with tag " + std::to_string(tag) + " in " +
                      CTrophiesWindow::SCREEN_FILE);
    }
    return widget;
}

void SetShown(CBaseWidget* widget, bool shown)
{
    if (widget != nullptr)
    {
        widget->SetVisible(shown);
    }
}

void SetText(CTextWidget* text, const std::wstring& value)
{
    if (text != nullptr)
    {
        text->SetText(value);
    }
}

void Disable(CButtonWidget* button, bool disabled)
{
    if (button != nullptr)
    {
        button->SetDisabled(disabled);
    }
}

} // namespace

CTrophiesWindow::~CTrophiesWindow() = default;

void CTrophiesWindow::Init()
{
    // Cleared first, so a rebuild after a reload starts from an empty tree.
    RemoveAllChildren();
    CWindowWidget::Init();
    SetPersistent(true);
    LoadFromFile(SCREEN_FILE);

    if (auto* close = FindTyped<CButtonWidget>(*this, BUTTON_CLOSE, true, "close button"))
    {
        SetClickAction(close, [this] { Hide(); });
    }
    m_Pages.Collect(*this, SCREEN_FILE);
    m_Normal = FindTyped<CButtonWidget>(*this, TAB_NORMAL, true, "normal tab");
    m_Relaxed = FindTyped<CButtonWidget>(*this, TAB_RELAXED, true, "relaxed tab");
    // A game of one mode has no tabs to offer.
    const bool tabs = GameType() == "mahjong";
    // Both tabs are wired even when hidden.
    for (auto [tab, mode] : {std::pair{m_Normal, GAME_MODE_NORMAL}, std::pair{m_Relaxed, GAME_MODE_RELAXED}})
    {
        if (tab != nullptr)
        {
            tab->SetVisible(tabs);
            // Structured bindings cannot be captured directly in C++17, hence the init-capture of
            // the mode.
            SetClickAction(tab, [this, mode = mode] { SwitchMode(mode); });
        }
    }
    m_Header = FindTyped<CTextWidget>(*this, HEADER, true, "header text");
    // The text as loaded keeps its placeholders for every later refill.
    m_HeaderTemplate = m_Header != nullptr ? m_Header->GetText() : std::wstring();

    m_Items.clear();
    // Items are found by consecutive tags from FIRST_ITEM. The first missing tag ends the list, so
    // tags after a gap are never read.
    for (int k = 0;; ++k)
    {
        CBaseWidget* widget = GetChildByTag(FIRST_ITEM + k, true);
        if (widget == nullptr)
        {
            break;
        }
        SItem item;
        item.widget = widget;
        item.title = FindTyped<CTextWidget>(*widget, ITEM_TITLE, false, "item title");
        item.description = FindTyped<CTextWidget>(*widget, ITEM_DESCRIPTION, false, "item description");
        item.done = FindTyped<CBaseWidget>(*widget, ITEM_DONE, false, "item done picture");
        item.notDone = FindTyped<CBaseWidget>(*widget, ITEM_NOT_DONE, false, "item not-done picture");
        item.progress = FindTyped<CTextWidget>(*widget, ITEM_PROGRESS, false, "item progress");
        m_Items.push_back(item);
    }
}

void CTrophiesWindow::OnShow()
{
    const std::string type = GameType();
    if (type == "mahjong")
    {
        if (CMahjongPlayer* player = CurrentProfile<CMahjongPlayer>())
        {
            // An out-of-range mode gives -1, and the fill then returns early, leaving the previous
            // contents.
            FillMahjong(ModeIndex(player->GetCurrentMode()));
        }
    }
    else if (type == "nonograms")
    {
        if (CNonogramsPlayer* player = CurrentProfile<CNonogramsPlayer>())
        {
            FillNonograms(ModeIndex(player->GetCurrentMode()));
        }
    }
}

void CTrophiesWindow::OnHidden()
{
    if (CBaseWidget* parent = GetParent())
    {
        parent->RemoveChild(this);
    }
}

void CTrophiesWindow::FillMahjong(int mode)
{
    if (mode < 0)
    {
        return;
    }
    // The current mode's tab is disabled and the other is enabled.
    Disable(m_Relaxed, mode == GAME_MODE_RELAXED);
    Disable(m_Normal, mode == GAME_MODE_NORMAL);
    Fill(CurrentProfile<CMahjongPlayer>()->m_Trophies[mode]);
}

void CTrophiesWindow::FillNonograms(int mode)
{
    if (mode < 0)
    {
        return;
    }
    Fill(CurrentProfile<CNonogramsPlayer>()->m_Trophies[mode]);
}

void CTrophiesWindow::Fill(const std::map<std::string, STrophy>& trophies)
{
    const ZEL::CLocalization& strings = ZEL::g_Application->GetLocalization();
    int listed = 0;
    int done = 0;
    for (size_t k = 0; k < m_Items.size(); ++k)
    {
        const SItem& item = m_Items[k];
        // Item k, counted from 0, stands for the trophy id TrophyId(k + 1).
        const std::string id = TrophyId(static_cast<int>(k) + 1);
        const auto found = trophies.find(id);
        // A trophy the profile does not know is not listed, rather than made up as done.
        item.widget->SetVisible(found != trophies.end());
        if (found == trophies.end())
        {
            continue;
        }
        const STrophy& trophy = found->second;
        // For example, count 3 with need 5 is not done and shows 3/5; count 5 is done and hides
        // the progress.
        const bool isDone = trophy.count >= trophy.need;
        ++listed;
        done += isDone ? 1 : 0;
        SetText(item.title, strings.GetText(id + "_title"));
        SetText(item.description, strings.GetText(id + "_description"));
        SetShown(item.done, isDone);
        SetShown(item.notDone, !isDone);
        SetText(item.progress, ZEL::ToWString(trophy.count) + L"/" + ZEL::ToWString(trophy.need));
        SetShown(item.progress, !isDone);
    }
    // Pages are reset after the item visibility has changed.
    m_Pages.Reset();
    if (m_Header != nullptr)
    {
        // For example, with 4 done out of 7 listed, "%s of %v" becomes "4 of 7".
        std::wstring header = ZEL::ReplaceString(m_HeaderTemplate, L"%s", ZEL::ToWString(done), true);
        m_Header->SetText(ZEL::ReplaceString(header, L"%v", ZEL::ToWString(listed), true));
    }
}

void CTrophiesWindow::SwitchMode(int mode)
{
    // Profiles that are not mahjong profiles ignore the switch.
    if (CMahjongPlayer* player = CurrentProfile<CMahjongPlayer>())
    {
        // Not saved here: the next save of the profile writes it.
        player->SetCurrentMode(static_cast<EGameMode>(mode));
        // Refills the window for the new mode and updates the tab states.
        OnShow();
    }
}
