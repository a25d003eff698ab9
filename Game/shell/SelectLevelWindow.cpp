/*
 * Fills the level chooser from the current profile's progress and sends a picked level either to
 * the title scene, which starts it, or to the running game's level-change entry. OnShow numbers
 * every slot of the current pack and opens the slots up to the last completed level, each with its
 * stars. OnBack swaps to the pack chooser without animation, and a pick turns the pack chooser's
 * animations back on. m_OpenedFromGame chooses between the two pick paths and makes OnShow jump to
 * the page of the running level.
 */
#include "shell/SelectLevelWindow.h"

#include "AppLog.h"
#include "Application.h"
#include "Config.h"
#include "Log.h"
#include "StringUtils.h"
#include "shell/LevelStart.h"
#include "shell/SceneTitle.h"
#include "shell/SelectPackWindow.h"
#include "ui/TextWidget.h"

#include <algorithm>
#include <string>

using ZEL::fulcrum::ui::CBaseWidget;
using ZEL::fulcrum::ui::CTextWidget;

CSelectLevelWindow* g_SelectLevelWindow = nullptr;

namespace
{

constexpr const char* SCREEN_FILE = "xml/screens/common/select_level.xml";
constexpr int STAR_COUNT = 3;

// Null pictures, and pictures without a number text, are left alone.
void SetNumber(CBaseWidget* picture, int number)
{
    if (picture == nullptr)
    {
        return;
    }
    if (auto* text =
            dynamic_cast<CTextWidget*>(picture->GetChildByTag(CSelectLevelWindow::NUMBER_TEXT, false)))
    {
        text->SetText(ZEL::ToWString(number));
    }
}

// The picture must be non-null; its callers check before calling.
void ShowChild(CBaseWidget* picture, int tag, bool shown)
{
    if (CBaseWidget* child = picture->GetChildByTag(tag, false))
    {
        child->SetVisible(shown);
    }
}

// The running game goes on at the level, through its game type's entry.
void ChangeRunningLevel(int pack, int level)
{
    const std::string gameType = ZEL::g_Application->GetConfig().ReadString("game_type", "");
    const SLevelStart* entry = FindLevelStart(gameType);
    // A missing entry, or one with an empty changeLevel, is logged and the level stays as it is.
    if (entry == nullptr || !entry->changeLevel)
    {
        ZEL::LogError("Level chooser: the game type has no level change - " + gameType);
        return;
    }
    entry->changeLevel(pack, level);
}

} // namespace

CSelectLevelWindow::~CSelectLevelWindow() = default;

void CSelectLevelWindow::Init()
{
    Build(SCREEN_FILE);
    // Every rebuild returns both flags to their title defaults.
    m_OpenedFromGame = false;
    m_LevelLeft = false;
}

void CSelectLevelWindow::OnShow()
{
    ResetPages();
    const int last = LastCompletedLevel();
    ZEL::ConsolePrint(ZEL::CONSOLE_WHITE, "Last completed level: " + std::to_string(last));
    const int slots = GetEntryCount();
    for (int c = 0; c < slots; ++c)
    {
        // For example, with 15 slots and pack 1 (the second pack), slot 0 has index 15 and shows
        // the number 16.
        const int index = m_Pack * slots + c;
        SetNumber(m_OpenPictures[static_cast<size_t>(c)], index + 1);
        SetNumber(m_LockedPictures[static_cast<size_t>(c)], index + 1);
        // The last completed level is compared with the 0-based index, so with last = 4 the levels
        // numbered 1 to 5 are open.
        const bool opened = index <= last;
        ShowEntry(c, opened);
        if (opened)
        {
            ShowStars(c, LevelStars(index + 1));
        }
    }
    if (m_OpenedFromGame)
    {
        SetPage(PageOfCurrentLevel());
    }
}

int CSelectLevelWindow::PageOfCurrentLevel() const
{
    const int slots = GetEntryCount();
    const int pages = GetPageCount();
    // With no pages, or fewer slots than pages, it falls back to the first page.
    if (pages <= 0 || slots < pages)
    {
        return 0;
    }
    const int perPage = slots / pages;
    // For example, 15 slots on 3 pages gives 5 per page, so level 7 gives (7 - 1) / 5 = 1, the
    // second page. A level of -1 gives -2 / 5 = 0 under C++ truncation.
    return std::clamp((m_CurrentLevel - 1) / perPage, 0, pages - 1);
}

void CSelectLevelWindow::ShowStars(int slot, int stars)
{
    CBaseWidget* picture = m_OpenPictures[static_cast<size_t>(slot)];
    if (picture == nullptr)
    {
        return;
    }
    // With stars = 2, stars 0 and 1 are lit and the third shows empty; values above STAR_COUNT
    // light all three.
    for (int i = 0; i < STAR_COUNT; ++i)
    {
        ShowChild(picture, FIRST_LIT_STAR + i, i < stars);
        ShowChild(picture, FIRST_EMPTY_STAR + i, i >= stars);
    }
}

ZEL::fulcrum::ui::ReturnCodes CSelectLevelWindow::OnEntryClick(int entry)
{
    // The chooser counts from 0, while the game and StartLevel count from 1.
    const int pack = m_Pack + 1;
    const int level = entry + 1;
    if (m_OpenedFromGame)
    {
        ChangeRunningLevel(pack, level);
    }
    else
    {
        if (g_SceneTitle != nullptr)
        {
            g_SceneTitle->StartLevel(pack, level);
        }
    }
    // After a pick, this window hides with its animation.
    m_InstantHide = false;
    // The hand-over between the two choosers ends with the pick: next time the pack chooser opens and
    // closes with its animations, and its Back detaches both.
    if (g_SelectPackWindow != nullptr)
    {
        g_SelectPackWindow->SetInstantShow(false);
        g_SelectPackWindow->SetInstantHide(false);
    }
    Hide();
    return ZEL::fulcrum::ui::RC_STOP;
}

void CSelectLevelWindow::OnBack()
{
    // The instant hide and instant show make the swap look like one window changing its content;
    // the pack chooser joins this window's parent.
    m_InstantHide = true;
    CSelectPackWindow* packs = GetSelectPackWindow();
    packs->SetInstantHide(false);
    packs->SetInstantShow(true);
    packs->JoinParentOf(this);
    packs->BringToFront();
    packs->Show();
    Hide();
}

void CSelectLevelWindow::UnlockAll()
{
    // Every slot becomes clickable and shows full stars, whatever the profile's progress.
    for (int c = 0; c < GetEntryCount(); ++c)
    {
        CBaseWidget* area = m_Areas[static_cast<size_t>(c)];
        area->SetCatchTouch(true);
        if (CBaseWidget* picture = m_OpenPictures[static_cast<size_t>(c)])
        {
            picture->SetVisible(true);
        }
        ShowStars(c, STAR_COUNT);
    }
}
