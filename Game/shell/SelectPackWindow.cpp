/*
 * Fills the pack chooser with each pack's star total and opened state, and hands a picked pack to
 * the level chooser. After an animated hide it decides whether both choosers leave their parents
 * or, when the chooser was opened from a game whose level was left, the game returns to the title.
 * m_InstantHide and m_InstantShow carry the hand-over between the two choosers: the swap sets
 * them, and OnBack and a level pick clear them. DetachChoosers lets a new scene take over the two
 * shared windows.
 */
#include "shell/SelectPackWindow.h"

#include "StringUtils.h"
#include "managers/ScenesManager.h"
#include "shell/GameScene.h"
#include "shell/Results.h"
#include "shell/SelectLevelWindow.h"
#include "ui/TextWidget.h"

#include <string>

using ZEL::fulcrum::ui::CBaseWidget;
using ZEL::fulcrum::ui::CTextWidget;

CSelectPackWindow* g_SelectPackWindow = nullptr;

namespace
{

constexpr const char* SCREEN_FILE = "xml/screens/common/select_pack.xml";
constexpr int MAX_STARS_PER_LEVEL = 3;

// The game scene current now goes back to the title; nothing outside a game.
void LeaveGameForTitle()
{
    auto* scene = dynamic_cast<CGameScene*>(ZEL::fulcrum::managers::GetScenesManager()->GetCurrentScene());
    if (scene != nullptr)
    {
        scene->BackToTitle();
    }
}

void ShowWidget(CBaseWidget* widget, bool shown)
{
    if (widget != nullptr)
    {
        widget->SetVisible(shown);
    }
}

} // namespace

CSelectPackWindow::~CSelectPackWindow() = default;

void CSelectPackWindow::Init()
{
    Build(SCREEN_FILE);
    m_OpenedMarks.clear();
    m_LockedMarks.clear();
    m_StarsTexts.clear();
    for (int k = 0; k < GetEntryCount(); ++k)
    {
        // The lists are rebuilt in step with the entries, so index k of each list is pack k. Find
        // results may be null, and that is checked where they are used.
        m_OpenedMarks.push_back(Find(FIRST_OPENED_MARK + k, "opened mark"));
        m_LockedMarks.push_back(Find(FIRST_LOCKED_MARK + k, "locked mark"));
        m_StarsTexts.push_back(dynamic_cast<CTextWidget*>(Find(FIRST_STARS_TEXT + k, "stars text")));
    }
}

void CSelectPackWindow::OnShow()
{
    const int levelsInPack = GetLevelsInPack();
    // For example, with 15 levels per pack and last completed level 32, 32 / 15 = 2, so packs 0 to
    // 2 are open, and each text ends in "/45".
    const int packsOpen = LastCompletedLevel() / levelsInPack;
    const std::wstring most = L"/" + ZEL::ToWString(MAX_STARS_PER_LEVEL * levelsInPack);
    for (int k = 0; k < GetEntryCount(); ++k)
    {
        if (CTextWidget* text = m_StarsTexts[static_cast<size_t>(k)])
        {
            text->SetText(ZEL::ToWString(PackStars(k)) + most);
        }
        ShowPack(k, k <= packsOpen);
    }
    // Back from the level chooser: the page the player left.
    if (m_InstantShow)
    {
        return;
    }
    ResetPages();
}

void CSelectPackWindow::ShowPack(int pack, bool opened)
{
    ShowEntry(pack, opened);
    ShowWidget(m_OpenedMarks[static_cast<size_t>(pack)], opened);
    ShowWidget(m_LockedMarks[static_cast<size_t>(pack)], !opened);
}

ZEL::fulcrum::ui::ReturnCodes CSelectPackWindow::OnEntryClick(int entry)
{
    m_InstantHide = true;
    CSelectLevelWindow* levels = GetSelectLevelWindow();
    levels->SetPack(entry);
    // A pack picked here has no running level in it.
    levels->SetCurrentLevel(-1);
    levels->SetInstantShow(true);
    levels->JoinParentOf(this);
    levels->BringToFront();
    levels->Show();
    Hide();
    return ZEL::fulcrum::ui::RC_STOP;
}

void CSelectPackWindow::OnBack()
{
    // A Back here is always animated, so OnHidden goes on to detach the windows.
    m_InstantShow = false;
    Hide();
}

void CSelectPackWindow::OnHidden()
{
    CChooserWindow::OnHidden();
    CSelectLevelWindow* levels = g_SelectLevelWindow;
    // After a hand-over to the level chooser, both windows stay where they are.
    if (m_InstantHide)
    {
        return;
    }
    // When the chooser was opened from a game, the choosers stay inside the game's scene.
    if (levels != nullptr && levels->IsOpenedFromGame())
    {
        // "Your progress in this level will be lost": out of the choosers, the left level is not there to
        // go back to.
        if (levels->IsLevelLeft())
        {
            levels->SetLevelLeft(false);
            LeaveGameForTitle();
        }
        return;
    }
    // From the title, both choosers leave their parents, the level chooser first.
    if (levels != nullptr && levels->GetParent() != nullptr)
    {
        levels->GetParent()->RemoveChild(levels);
    }
    if (CBaseWidget* parent = GetParent())
    {
        parent->RemoveChild(this);
    }
}

void CSelectPackWindow::UnlockAll()
{
    for (int k = 0; k < GetEntryCount(); ++k)
    {
        // Every pack shows as opened, whatever the profile's progress.
        ShowPack(k, true);
    }
}

void DetachChoosers()
{
    for (ZEL::fulcrum::ui::CWindowWidget* chooser :
         {static_cast<ZEL::fulcrum::ui::CWindowWidget*>(g_SelectLevelWindow),
          static_cast<ZEL::fulcrum::ui::CWindowWidget*>(g_SelectPackWindow)})
    {
        // A chooser that is not made yet is skipped.
        if (chooser == nullptr)
        {
            continue;
        }
        if (CBaseWidget* parent = chooser->GetParent())
        {
            parent->RemoveChild(chooser);
        }
        chooser->SetColor(chooser->GetColor(), true);
    }
}
