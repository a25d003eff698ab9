/*
 * Loads the mode screen and wires its two buttons; each stores its mode and hides the window.
 * OnHidden writes that mode into the current mahjong player, saves the profile, detaches the
 * window and then runs the close callback once.
 */
#include "shell/GameModeWindow.h"

#include "AppLog.h"
#include "Application.h"
#include "PlayersManager.h"
#include "shell/ClickAction.h"
#include "shell/GameMode.h"
#include "shell/MahjongPlayer.h"
#include "ui/ButtonWidget.h"

#include <string>
#include <utility>

using ZEL::fulcrum::ui::CBaseWidget;
using ZEL::fulcrum::ui::CButtonWidget;

CGameModeWindow* g_GameModeWindow = nullptr;

namespace
{
constexpr const char* SCREEN_FILE = "xml/screens/title/game_mode.xml";
}

CGameModeWindow::~CGameModeWindow() = default;

void CGameModeWindow::Init()
{
    RemoveAllChildren();
    CWindowWidget::Init();
    SetPersistent(true);
    LoadFromFile(SCREEN_FILE);
    // After the file: a mahjong play must end in a mode choice, whatever the screen says.
    SetClosedByEsc(false);
    // Tag 100 picks normal and tag 101 relaxed.
    for (const auto& [tag, mode] :
         {std::pair{BUTTON_NORMAL, GAME_MODE_NORMAL}, {BUTTON_RELAXED, GAME_MODE_RELAXED}})
    {
        auto* button = dynamic_cast<CButtonWidget*>(GetChildByTag(tag, true));
        if (button == nullptr)
        {
            ZEL::LogError("Game mode window: no button with tag " + std::to_string(tag) + " in " +
                          SCREEN_FILE);
            continue;
        }
        SetClickAction(button,
                       [this, mode = mode]
                       {
                           m_ChosenMode = mode;
                           Hide();
                       });
    }
    m_CloseCallback = nullptr;
}

void CGameModeWindow::OnHidden()
{
    CWindowWidget::OnHidden();
    ZEL::CPlayersManager& players = ZEL::g_Application->GetPlayersManager();
    // A player of another type keeps its mode, but the profile is still saved.
    if (auto* player = dynamic_cast<CMahjongPlayer*>(players.GetCurrentPlayer()))
    {
        // Init does not reset the choice, so it is the last button clicked, or 0 (normal) before
        // any click.
        player->SetCurrentMode(static_cast<EGameMode>(m_ChosenMode));
    }
    players.SaveCurrentPlayer();
    // Taken out and detached first: the callback may set the next callback or show the window again.
    Callback callback = std::move(m_CloseCallback);
    m_CloseCallback = nullptr;
    if (CBaseWidget* parent = GetParent())
    {
        parent->RemoveChild(this);
    }
    if (callback)
    {
        callback();
    }
}
