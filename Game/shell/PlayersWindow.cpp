/*
 * Lets the player pick, add, rename or delete a profile. Each in-use slot of the players manager
 * shows as an entry, and a click on one makes it current. Refresh is the one place that redraws
 * the entries, the add and close buttons and the title's player name from the manager; the
 * add/rename window and the delete dialog call it when they finish. While no profile is in use the
 * window cannot be closed, and the add window opens by itself. Hiding applies the current
 * profile's volumes and display mode.
 */
#include "shell/PlayersWindow.h"

#include "AppEnvironment.h"
#include "AppLog.h"
#include "Application.h"
#include "BasePlayer.h"
#include "OperatingSystem.h"
#include "PlayersManager.h"
#include "SoundManager.h"
#include "managers/ScenesManager.h"
#include "platform/PlatformWindow.h"
#include "shell/AddPlayerWindow.h"
#include "shell/ClickAction.h"
#include "shell/ConfirmWindow.h"
#include "shell/SceneTitle.h"
#include "ui/ButtonWidget.h"
#include "ui/CursorWidget.h"
#include "ui/TextWidget.h"

#include <algorithm>
#include <string>

using ZEL::g_Application;
using ZEL::fulcrum::ui::CBaseWidget;
using ZEL::fulcrum::ui::CButtonWidget;
using ZEL::fulcrum::ui::CTextWidget;
using ZEL::fulcrum::ui::ReturnCodes;

CPlayersWindow* g_PlayersWindow = nullptr;

namespace
{

constexpr const char* SCREEN_FILE = "xml/screens/title/players.xml";
// Each of these buttons is wired to OnButton with its own tag, which picks the action.
constexpr int BUTTON_TAGS[] = {CPlayersWindow::BUTTON_CLOSE, CPlayersWindow::BUTTON_ADD,
                               CPlayersWindow::BUTTON_RENAME, CPlayersWindow::BUTTON_DELETE};

ZEL::CPlayersManager& Players()
{
    return g_Application->GetPlayersManager();
}

// Profiles keep volumes in percent while the sound groups take 0 to 1, so 75 becomes 0.75 and 120
// is clamped to 1.
float VolumeFactor(float percent)
{
    return std::clamp(percent / 100.0f, 0.0f, 1.0f);
}

} // namespace

// Requires a current player, which is read without a check. A software cursor hides the system one
// and shows the scene manager's cursor widget; otherwise the arrow cursor is set and the widget
// hidden.
void ApplyPlayerCursor()
{
    const bool custom = Players().GetCurrentPlayer()->m_CustomCursor;
    if (custom)
    {
        g_Application->GetOS().GetPlatformWindow().ShowCursor(false);
    }
    else
    {
        ZEL::SetArrowCursor();
    }
    // Without a scenes manager or cursor widget, only the system cursor changes.
    ZEL::fulcrum::managers::CScenesManager* manager = ZEL::fulcrum::managers::g_ScenesManager;
    if (manager != nullptr && manager->GetCursorWidget() != nullptr)
    {
        manager->GetCursorWidget()->SetVisible(custom);
    }
}

CPlayersWindow::~CPlayersWindow() = default;

void CPlayersWindow::Init()
{
    // Clearing the children first keeps a repeated Init from stacking a second copy of the screen.
    RemoveAllChildren();
    CWindowWidget::Init();
    SetPersistent(true);
    LoadFromFile(SCREEN_FILE);
    // A missing or non-button tag is logged and skipped, and the other buttons are still wired.
    for (const int tag : BUTTON_TAGS)
    {
        auto* button = dynamic_cast<CButtonWidget*>(GetChildByTag(tag, true));
        if (button == nullptr)
        {
            ZEL::LogError("Players window: no button with tag " + std::to_string(tag) + " in " + SCREEN_FILE);
            continue;
        }
        SetClickAction(button, [this, tag] { OnButton(tag); });
    }
    // Slot i's entry has tag FIRST_ENTRY + i, which SelectPlayer reverses to find the slot.
    for (int i = 0; i < ZEL::CPlayersManager::SLOT_COUNT; ++i)
    {
        CBaseWidget* entry = GetChildByTag(FIRST_ENTRY + i, true);
        if (entry == nullptr)
        {
            ZEL::LogError("Players window: no entry with tag " + std::to_string(FIRST_ENTRY + i) + " in " +
                          SCREEN_FILE);
            continue;
        }
        entry->SetCatchTouch(true);
        entry->SetInputHandler([this](CBaseWidget* sender, ZEL::fulcrum::ui::CBaseWidget_EventType type,
                                      ZEL::fulcrum::ui::CBaseWidget_EventData /*data*/)
                               { return SelectPlayer(sender, type); });
    }
    Refresh();
}

void CPlayersWindow::OnShow()
{
    ForceAddWhenEmpty();
}

void CPlayersWindow::OnHide()
{
    // Dereferences the current player without a check, so one must exist when the window hides.
    // Its percent volumes are scaled to 0..1 for the groups.
    const ZEL::CBasePlayer& player = *Players().GetCurrentPlayer();
    ZEL::CSoundManager& sounds = g_Application->GetSoundManager();
    sounds.SetGroupVolume(VolumeFactor(player.m_MusicVolume), "music");
    sounds.SetGroupVolume(VolumeFactor(player.m_SoundVolume), "sounds");
    // SetFullscreen is called only on a real difference, so closing without a change leaves the
    // display alone.
    if (player.m_Fullscreen != g_Application->IsFullscreen())
    {
        g_Application->SetFullscreen(player.m_Fullscreen);
    }
}

void CPlayersWindow::OnHidden()
{
    CWindowWidget::OnHidden();
    // Detached after hiding, so the next opening can add it to whichever scene shows it.
    if (CBaseWidget* parent = GetParent())
    {
        parent->RemoveChild(this);
    }
}

ReturnCodes CPlayersWindow::SelectPlayer(CBaseWidget* entry, ZEL::fulcrum::ui::CBaseWidget_EventType type)
{
    // Events other than clicks, and clicks on the hidden entries of unused slots, pass on
    // unhandled.
    if (type != ZEL::fulcrum::ui::WE_CLICK || entry == nullptr || !entry->IsVisible())
    {
        return ZEL::fulcrum::ui::RC_CONTINUE;
    }
    // The list is saved only when SetCurrentIndex returns true; the cursor and the entries are
    // redrawn either way.
    if (Players().SetCurrentIndex(entry->GetTag() - FIRST_ENTRY))
    {
        // At once: the choice survives a crash before the next save.
        Players().SavePlayersList();
    }
    ApplyPlayerCursor();
    Refresh();
    return ZEL::fulcrum::ui::RC_CONTINUE;
}

void CPlayersWindow::Refresh()
{
    ZEL::CPlayersManager& players = Players();
    const int current = players.GetCurrentIndex();
    for (int i = 0; i < ZEL::CPlayersManager::SLOT_COUNT; ++i)
    {
        CBaseWidget* entry = GetChildByTag(FIRST_ENTRY + i, true);
        const ZEL::CBasePlayer* slot = players.GetPlayer(i);
        // A slot without an entry widget or player object is left untouched.
        if (entry == nullptr || slot == nullptr)
        {
            continue;
        }
        // Unused slots are hidden, and SelectPlayer ignores clicks on hidden entries.
        entry->SetVisible(slot->m_InUse);
        if (!slot->m_InUse)
        {
            continue;
        }
        entry->SetOpacity(static_cast<float>(i == current ? ALPHA_CURRENT : ALPHA_OTHER));
        if (auto* name = dynamic_cast<CTextWidget*>(entry->GetChildByTag(ENTRY_NAME, false)))
        {
            name->SetText(slot->m_Name);
        }
    }
    const int inUse = players.GetInUseCount();
    if (auto* add = dynamic_cast<CButtonWidget*>(GetChildByTag(BUTTON_ADD, true)))
    {
        // Add is disabled once all SLOT_COUNT slots are in use.
        add->SetDisabled(inUse >= ZEL::CPlayersManager::SLOT_COUNT);
    }
    if (g_SceneTitle != nullptr)
    {
        g_SceneTitle->UpdatePlayerName();
    }
    if (auto* close = dynamic_cast<CButtonWidget*>(GetChildByTag(BUTTON_CLOSE, true)))
    {
        // With no profile in use, neither the close button nor Esc closes the window, so one must
        // be added first.
        close->SetDisabled(inUse == 0);
    }
    SetClosedByEsc(inUse > 0);
    // Init may run on the loading thread and the window is not on the screen then: the cursor and the
    // forced add wait until it is shown.
    if (IsOpen())
    {
        ApplyPlayerCursor();
        ForceAddWhenEmpty();
    }
}

void CPlayersWindow::ForceAddWhenEmpty()
{
    // Opens the add window, not rename. It runs on show and after every refresh while the window
    // is open, so deleting the last profile brings the add window straight back.
    if (Players().GetInUseCount() == 0)
    {
        OpenAddPlayer(false);
    }
}

void CPlayersWindow::OnButton(int tag)
{
    switch (tag)
    {
    case BUTTON_CLOSE:
        Hide();
        break;
    case BUTTON_ADD:
        OpenAddPlayer(false);
        break;
    case BUTTON_RENAME:
        OpenAddPlayer(true);
        break;
    case BUTTON_DELETE:
        AskDelete();
        break;
    default:
        break;
    }
}

void CPlayersWindow::OpenAddPlayer(bool rename)
{
    // The title scene hosts the add window when it exists, otherwise this window's parent; with
    // neither, only an error line is written.
    CBaseWidget* host = GetHostScene();
    if (host == nullptr)
    {
        ZEL::LogError("Players window: not shown in a scene, the add-player window has no host");
        return;
    }
    CAddPlayerWindow* window = GetAddPlayerWindow();
    host->AddChild(window);
    // It stays a child of its host after closing, so it may lie behind this window by now.
    window->BringToFront();
    // Refresh runs when the add window is done, so a new or renamed profile shows at once.
    window->SetDoneCallback([this]() { Refresh(); });
    if (rename)
    {
        window->OpenRename();
    }
    else
    {
        window->OpenAdd();
    }
}

void CPlayersWindow::AskDelete()
{
    CBaseWidget* host = GetHostScene();
    if (host == nullptr)
    {
        ZEL::LogError("Players window: not shown in a scene, the delete question has no host");
        return;
    }
    CConfirmWindow* dialog = GetConfirmWindow();
    host->AddChild(dialog);
    // Yes deletes; the null callback makes No do nothing beyond closing.
    dialog->Setup(
        CConfirmWindow::MODE_YES_NO,
        [this]()
        {
            ZEL::CPlayersManager& players = Players();
            // The current profile is read when Yes is pressed, not when the dialog opens.
            const ZEL::CBasePlayer* current = players.GetPlayer(players.GetCurrentIndex());
            // The default profile (no slot current) is not deleted.
            if (current != nullptr && current->m_InUse)
            {
                players.DeletePlayer(players.GetCurrentIndex());
            }
            // Refresh runs even when nothing was deleted; after the last profile goes, it reopens
            // the add window.
            Refresh();
        },
        nullptr);
    dialog->SetTexts("dialog_delete_player_title", "dialog_delete_player_text");
    dialog->Show();
}

CBaseWidget* CPlayersWindow::GetHostScene() const
{
    // Null when there is no title scene and the window has not been added anywhere.
    return g_SceneTitle != nullptr ? g_SceneTitle : GetParent();
}
