/*
 * Builds the title menu from its screen file, fades out the cover, then reports any damaged
 * profiles, wires the menu buttons to the shared windows it opens over itself, and starts the
 * title music. Play leads through the mode window for mahjong, or straight to the pack chooser,
 * whose level pick calls StartLevel. StartLevel records the pick, fades the cover back in, pauses,
 * and then runs either the start comics or the game type's level start. The stored pack and level
 * also act as a guard: Init resets them to -1, and StartLevel ignores calls while they hold a
 * pick. The game type is read from the config key "game_type" each time it is needed.
 */
#include "shell/SceneTitle.h"

#include "AppEnvironment.h"
#include "AppLog.h"
#include "Application.h"
#include "BasePlayer.h"
#include "Config.h"
#include "Localization.h"
#include "MusicPlaylist.h"
#include "PlayersManager.h"
#include "SoundManager.h"
#include "StringUtils.h"
#include "helpers/ActionCreate.h"
#include "helpers/ActionQueue.h"
#include "helpers/Actions.h"
#include "shell/AddPlayerWindow.h"
#include "shell/ClickAction.h"
#include "shell/Comics.h"
#include "shell/ConfirmWindow.h"
#include "shell/GameModeWindow.h"
#include "shell/GameStart.h"
#include "shell/MahjongPlayer.h"
#include "shell/NonogramsPlayer.h"
#include "shell/OptionsWindow.h"
#include "shell/PlayersWindow.h"
#include "shell/SelectLevelWindow.h"
#include "shell/SelectPackWindow.h"
#include "shell/TrophiesWindow.h"
#include "ui/ButtonWidget.h"
#include "ui/TextButtonWidget.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"

#include <string>

using ZEL::g_Application;
using ZEL::fulcrum::ui::CBaseWidget;
using ZEL::fulcrum::ui::CButtonWidget;
using ZEL::fulcrum::ui::CTextButtonWidget;
using ZEL::fulcrum::ui::CTextWidget;
namespace helpers = ZEL::fulcrum::helpers;

// CreateSceneTitle sets this, and the destructor clears it only while it still points at the dying
// scene, so a newer scene made earlier keeps its place. The level chooser reaches the title
// through this pointer.
CSceneTitle* g_SceneTitle = nullptr;

namespace
{

constexpr const char* SCREEN_FILE = "xml/screens/title/title.xml";
constexpr const char* START_COMICS = "xml/comics/start.xml";
constexpr const char* TITLE_MUSIC = "title";

// One fade length serves both directions: hiding the cover at the opening and showing it again
// before a level starts. The sleep is the pause after it is shown.
constexpr float COVER_FADE_TIME = 0.3f;
constexpr float COVER_SLEEP_TIME = 0.1f;

// Empty when the key is missing, which matches neither known type, so every branch on the type
// then does nothing.
std::string GameType()
{
    return g_Application->GetConfig().ReadString("game_type", "");
}

bool IsKnownGameType(const std::string& type)
{
    return type == "mahjong" || type == "nonograms";
}

// The start-comics flag of the current profile, whichever game it belongs to.
bool ComicsShown()
{
    ZEL::CBasePlayer* player = g_Application->GetPlayersManager().GetCurrentPlayer();
    if (auto* mahjong = dynamic_cast<CMahjongPlayer*>(player))
    {
        return mahjong->GetFirstComicsShowed();
    }
    if (auto* nonograms = dynamic_cast<CNonogramsPlayer*>(player))
    {
        return nonograms->GetFirstComicsShowed();
    }
    // Any other profile class, or no current profile, counts as not shown.
    return false;
}

// Only in memory, and a no-op for profile classes other than the two known ones.
void SetComicsShown()
{
    ZEL::CBasePlayer* player = g_Application->GetPlayersManager().GetCurrentPlayer();
    if (auto* mahjong = dynamic_cast<CMahjongPlayer*>(player))
    {
        mahjong->SetFirstComicsShowed(true);
    }
    else if (auto* nonograms = dynamic_cast<CNonogramsPlayer*>(player))
    {
        nonograms->SetFirstComicsShowed(true);
    }
}

} // namespace

CSceneTitle::~CSceneTitle()
{
    if (g_SceneTitle == this)
    {
        g_SceneTitle = nullptr;
    }
}

void CSceneTitle::Init()
{
    // Clearing the pick lets StartLevel run again after the scene is reinitialised.
    m_PackToStart = -1;
    m_LevelToStart = -1;
    // The tree is rebuilt from the screen file, so a second Init does not duplicate widgets.
    RemoveAllChildren();
    LoadFromFile(SCREEN_FILE);

    m_Cover = GetChildByTag(TAG_COVER, true);
    helpers::CActionQueue* opening = helpers::CreateActionQueue();
    if (m_Cover != nullptr)
    {
        // The cover swallows touches during the opening fade so the menu under it cannot be
        // pressed; ShowCorruptedProfiles releases it.
        m_Cover->SetCatchTouch(true);
        opening->AddAction(new helpers::CHideAction(COVER_FADE_TIME, m_Cover, 0, -1.0f));
    }
    else
    {
        ZEL::LogError("Title: no cover with tag " + std::to_string(TAG_COVER) + " in " + SCREEN_FILE);
    }
    // Queued after the fade, so the damaged-profile message appears once the cover is gone.
    opening->AddAction(helpers::CreateCallbackAction([this]() { ShowCorruptedProfiles(); }));
    AddChild(opening);

    // Both are made when missing, then taken out of the scene that showed them last.
    GetSelectPackWindow();
    // The getters create the choosers if needed. The level chooser is marked as opened from the
    // title, so a pick starts a level rather than changing a running one.
    GetSelectLevelWindow()->SetOpenedFromGame(false);
    GetSelectLevelWindow()->SetLevelLeft(false);
    DetachChoosers();

    WireButtons();

    // The playlist is stopped first so it never plays over the title track; a missing track simply
    // leaves silence.
    ZEL::GetMusicPlaylist()->Stop();
    ZEL::CSoundManager& sounds = g_Application->GetSoundManager();
    if (sounds.HasSound(TITLE_MUSIC))
    {
        sounds.Play(TITLE_MUSIC);
    }

    m_PlayerName = dynamic_cast<CTextWidget*>(GetChildByTag(TAG_PLAYER_NAME, true));
    if (m_PlayerName == nullptr)
    {
        ZEL::LogError("Title: no player name text with tag " + std::to_string(TAG_PLAYER_NAME) + " in " +
                      SCREEN_FILE);
    }
    // Safe to call with a missing label, since UpdatePlayerName checks for null.
    UpdatePlayerName();

    // Sizes the scene to the screen right away, the same way as after a render reset.
    OnRenderChange(ZEL::RCT_AFTER_RESET);
}

template <class Window> void CSceneTitle::OpenWindow(Window* window)
{
    // The window must be a child before BringToFront can reorder it among its siblings.
    AddChild(window);
    window->BringToFront();
    window->Show();
}

void CSceneTitle::WireButtons()
{
    // Searches direct children only. A missing required button is logged, a missing optional one
    // is not, and a null result skips the wiring.
    const auto button = [this](int tag, bool required) -> CButtonWidget*
    {
        auto* found = dynamic_cast<CButtonWidget*>(GetChildByTag(tag, false));
        if (found == nullptr && required)
        {
            ZEL::LogError("Title: no button with tag " + std::to_string(tag) + " in " + SCREEN_FILE);
        }
        return found;
    };
    if (CButtonWidget* play = button(BUTTON_PLAY, true))
    {
        SetClickAction(play, [this]() { OnPlay(); });
        // A game type that registered no level start has nothing to start.
        play->SetDisabled(!CanStartGameLevels());
    }
    if (CButtonWidget* options = button(BUTTON_OPTIONS, true))
    {
        SetClickAction(options, [this]() { OpenWindow(GetOptionsWindow()); });
    }
    if (CButtonWidget* trophies = button(BUTTON_TROPHIES, false))
    {
        SetClickAction(trophies, [this]() { OpenWindow(GetTrophiesWindow()); });
    }
    if (CButtonWidget* exit = button(BUTTON_EXIT, true))
    {
        SetClickAction(exit, [this]() { AskExit(); });
    }
    // The players entry is a text button with an event callback rather than a click action; if it
    // is missing, the return here comes after all other buttons are wired.
    auto* players = dynamic_cast<CTextButtonWidget*>(GetChildByTag(BUTTON_PLAYERS, false));
    if (players == nullptr)
    {
        ZEL::LogError("Title: no text button with tag " + std::to_string(BUTTON_PLAYERS) + " in " +
                      SCREEN_FILE);
        return;
    }
    players->SetCallback(
        [this](CTextButtonWidget*, ZEL::fulcrum::ui::CTextButtonWidget_EventType type)
        {
            // Other text-button events are ignored.
            if (type == ZEL::fulcrum::ui::TEXT_BUTTON_CLICK)
            {
                OpenWindow(GetPlayersWindow());
            }
        });
}

void CSceneTitle::OnReload()
{
    // Each getter creates its window if it is not made yet, so every window ends up rebuilt.
    GetOptionsWindow()->Init();
    GetSelectPackWindow()->Init();
    GetSelectLevelWindow()->Init();
    GetPlayersWindow()->Init();
    GetAddPlayerWindow()->Init();
    GetTrophiesWindow()->Init();
}

void CSceneTitle::OnRenderChange(ZEL::RenderChangeType type)
{
    // The base class sees every change; only a finished reset resizes the scene to the screen.
    CBaseWidget::OnRenderChange(type);
    if (type != ZEL::RCT_AFTER_RESET)
    {
        return;
    }
    SetSize(g_Application->GetEnvironment().GetScreenSize());
}

void CSceneTitle::ShowCorruptedProfiles()
{
    if (m_Cover != nullptr)
    {
        // The opening is over, so touches reach the menu again.
        m_Cover->SetCatchTouch(false);
    }
    ZEL::CPlayersManager& players = g_Application->GetPlayersManager();
    const ZEL::CLocalization& strings = g_Application->GetLocalization();
    // Only the first GetInUseCount slots are scanned, and null slots are skipped.
    const int inUse = players.GetInUseCount();
    bool any = false;
    for (int i = 0; i < inUse; ++i)
    {
        ZEL::CBasePlayer* player = players.GetPlayer(i);
        if (player == nullptr || !player->m_Corrupted)
        {
            continue;
        }
        // Clearing the flag means a profile is reported once; the save below makes that last.
        player->m_Corrupted = false;
        any = true;
        // One dialog for all: a second damaged profile's message replaces the first.
        CConfirmWindow* dialog = GetConfirmWindow();
        AddChild(dialog);
        dialog->Setup(CConfirmWindow::MODE_OK, nullptr, nullptr);
        dialog->SetRawTexts(strings.GetText("dialog_profile_corrupted_title"),
                            ZEL::ReplaceString(strings.GetText("dialog_profile_corrupted_text"), L"%s",
                                               player->m_Name, false));
        dialog->Show();
    }
    if (any)
    {
        // Saved only when at least one flag changed.
        players.SavePlayers();
    }
}

void CSceneTitle::AskExit()
{
    CConfirmWindow* dialog = GetConfirmWindow();
    dialog->Setup(
        CConfirmWindow::MODE_YES_NO, []() { g_Application->Quit(); }, nullptr);
    dialog->SetTexts("dialog_exit_title", "dialog_exit_text");
    OpenWindow(dialog);
}

void CSceneTitle::OnPlay()
{
    const std::string type = GameType();
    if (type == "mahjong")
    {
        CGameModeWindow* modes = GetGameModeWindow();
        // Closing the mode window leads on to the pack chooser.
        modes->SetCloseCallback([this]() { ShowPackWindow(); });
        OpenWindow(modes);
    }
    else if (type == "nonograms")
    {
        ShowPackWindow();
    }
}

void CSceneTitle::ShowPackWindow()
{
    CSelectPackWindow* packs = GetSelectPackWindow();
    AddChild(packs);
    // Stays closed until a pack is picked.
    AddChild(GetSelectLevelWindow());
    // Brought forward after the level chooser is added, so the pack chooser sits over it.
    packs->BringToFront();
    packs->Show();
}

void CSceneTitle::StartLevel(int pack, int level)
{
    // A held pick means a start is under way. For example, a double tap on level 3 of pack 2
    // stores 2 and 3 once, and the second call returns here.
    if (m_PackToStart != -1)
    {
        return;
    }
    m_PackToStart = pack;
    m_LevelToStart = level;
    helpers::CActionQueue* queue = helpers::CreateActionQueue();
    if (m_Cover != nullptr)
    {
        // Without a cover the queue only sleeps and then starts.
        queue->AddAction(helpers::CreateShowAction(m_Cover, 0, COVER_FADE_TIME, -1.0f));
    }
    queue->AddAction(helpers::CreateSleepAction(COVER_SLEEP_TIME));
    queue->AddAction(helpers::CreateCallbackAction([this]() { StartGame(); }));
    AddChild(queue);
}

void CSceneTitle::StartGame()
{
    // Unknown game types always get the comics, because their profile flag can be neither read nor
    // set.
    if (IsKnownGameType(GameType()) && ComicsShown())
    {
        RunGameStart();
        return;
    }
    CComics* comics = CreateComics();
    AddChild(comics);
    comics->BringToFront();
    comics->Load(START_COMICS);
    comics->SetFinishCallback([this]() { OnStartComicsFinished(); });
}

void CSceneTitle::OnStartComicsFinished()
{
    // Only known types can record the flag; the game starts either way.
    if (IsKnownGameType(GameType()))
    {
        // Written with the profile's next save.
        SetComicsShown();
    }
    RunGameStart();
}

void CSceneTitle::RunGameStart()
{
    // Passes the stored 1-based pick. A false result is logged together with the game type.
    if (!StartGameLevel(m_PackToStart, m_LevelToStart))
    {
        ZEL::LogError("Title: the game type has no level start - " + GameType());
    }
}

void CSceneTitle::UpdatePlayerName()
{
    // For unknown game types the label keeps the text it was loaded with.
    if (m_PlayerName == nullptr || !IsKnownGameType(GameType()))
    {
        return;
    }
    m_PlayerName->SetText(g_Application->GetPlayersManager().GetCurrentPlayer()->m_Name);
}

CSceneTitle* CreateSceneTitle()
{
    // Every call makes a new scene and replaces the global, so the previous scene's destructor
    // leaves the pointer alone.
    g_SceneTitle = ZEL::fulcrum::ui::CreateWidget<CSceneTitle>();
    return g_SceneTitle;
}
