/*
 * Runs the shared life of a playing scene: it opens behind a fading cover, pauses, hosts the
 * shared windows, and leaves for another level or the title. A leave never runs inside the click
 * that asks for it. ChangeLevel, RestartLevel and BackToTitle fade the cover in through an action
 * queue whose last step sets m_ReloadRequested or m_TitleRequested. The next Update acts on that
 * flag after the child walk and returns before UpdateGame. LeaveForLevel then builds the successor
 * through ReplaceWithLevel or, past "levels_count", plays the final comics that lead into the
 * credits. InitGameScene has to run on the loaded screen so the tagged cover and layers are found.
 */
#include "shell/GameScene.h"

#include "AppLog.h"
#include "Application.h"
#include "Config.h"
#include "MusicPlaylist.h"
#include "PlayersManager.h"
#include "SoundManager.h"
#include "helpers/ActionCreate.h"
#include "helpers/ActionQueue.h"
#include "helpers/Actions.h"
#include "managers/ScenesManager.h"
#include "shell/Comics.h"
#include "shell/ConfirmWindow.h"
#include "shell/CreditsWindow.h"
#include "shell/GameStart.h"
#include "shell/MahjongPlayer.h"
#include "shell/NonogramsPlayer.h"
#include "shell/Results.h"
#include "shell/SelectLevelWindow.h"
#include "shell/SelectPackWindow.h"
#include "ui/WindowWidget.h"

#include <utility>
#include <vector>

using ZEL::fulcrum::ui::CBaseWidget;
using ZEL::fulcrum::ui::CWindowWidget;
using ZEL::fulcrum::ui::ReturnCodes;
namespace helpers = ZEL::fulcrum::helpers;
namespace ui = ZEL::fulcrum::ui;

namespace
{

// Loaded by LeaveForLevel once the level index passes the configured level count.
constexpr const char* FINAL_COMICS = "xml/comics/final.xml";

// Looked up in the loaded screen; when a tag is absent the member stays null and the code carries
// on without a fade, using the scene itself as window or pause host.
constexpr int TAG_COVER = 201;
constexpr int TAG_WINDOW_LAYER = 301;
constexpr int TAG_PAUSE_LAYER = 302;

constexpr int LAYER_PAUSE_WINDOW = 999999;

// Action durations: a leave request sets its flag only after COVER_SHOW_TIME plus
// COVER_SLEEP_TIME, 0.2 + 0.1 = 0.3, while opening fades for COVER_HIDE_TIME.
constexpr float COVER_HIDE_TIME = 0.3f;
constexpr float COVER_SHOW_TIME = 0.2f;
constexpr float COVER_SLEEP_TIME = 0.1f;

// The Escape character code, compared with the key that OnKeyUp receives.
constexpr int KEY_ESCAPE = 27;

// While the cover takes the pointer it swallows presses, releases and moves over it, so that nothing below
// reacts through a fading cover; catching touch alone lets the walk go on.
void BlockPointer(CBaseWidget* cover)
{
    cover->SetCatchTouch(true);
    cover->SetInputHandler(
        [](CBaseWidget*, ui::CBaseWidget_EventType type, const ui::CBaseWidget_EventData&)
        {
            const bool over = type == ui::WE_MOUSE_DOWN || type == ui::WE_CLICK || type == ui::WE_MOVE_INSIDE;
            return over ? ui::RC_STOP : ui::RC_CONTINUE;
        });
}

// A null or parentless widget is left alone, so detaching twice is harmless.
void Detach(CBaseWidget* widget)
{
    if (widget != nullptr && widget->GetParent() != nullptr)
    {
        widget->GetParent()->RemoveChild(widget);
    }
}

// The shared windows hanging below the widget, added or still waiting to be; a window inside another one
// goes with it.
void CollectSharedWindows(const CBaseWidget& widget, std::vector<CBaseWidget*>* found)
{
    // A matched window ends the descent, so a window nested in another is listed once, with its
    // parent; any other child is searched recursively.
    const auto visit = [found](CBaseWidget* child)
    {
        if (child == nullptr)
        {
            return;
        }
        if (child->IsPersistent() && dynamic_cast<CWindowWidget*>(child) != nullptr)
        {
            found->push_back(child);
            return;
        }
        CollectSharedWindows(*child, found);
    };
    for (CBaseWidget* child : widget.GetChildren())
    {
        visit(child);
    }
    for (CBaseWidget* child : widget.GetPendingChildren())
    {
        visit(child);
    }
}

} // namespace

// Example with 12 levels per pack: pack 2 level 12 becomes level 13, which is past 12, so the
// result is pack 3 level 1; pack 2 level 5 becomes level 6. The pack is never capped here.
void NextLevelOf(int levelsInPack, int* pack, int* level)
{
    *level += 1;
    if (*level > levelsInPack)
    {
        *pack += 1;
        *level = 1;
    }
}

CGameScene::~CGameScene()
{
    // The shared windows outlive every scene: out of this one's lists before the base destroys them. The
    // tile animator's persistent trail emitters are not windows; the next scene takes them over itself.
    std::vector<CBaseWidget*> shared;
    // Collecting first and detaching afterwards keeps the child lists unchanged while they are
    // being walked.
    CollectSharedWindows(*this, &shared);
    for (CBaseWidget* window : shared)
    {
        Detach(window);
    }
}

void CGameScene::InitGameScene()
{
    // Both requests are cleared so the scene does not leave on its first update because of a stale
    // flag.
    m_ReloadRequested = false;
    m_TitleRequested = false;
    m_Cover = GetChildByTag(TAG_COVER, true);
    m_WindowLayer = GetChildByTag(TAG_WINDOW_LAYER, true);
    m_PauseLayer = GetChildByTag(TAG_PAUSE_LAYER, true);

    DetachChoosers();
}

void CGameScene::OpenCover(std::function<void()> opened)
{
    if (m_Cover != nullptr)
    {
        // The pointer is blocked before the queue starts, so clicks during the fade never reach
        // the level below.
        BlockPointer(m_Cover);
    }
    helpers::CActionQueue* opening = helpers::CreateActionQueue();
    if (m_Cover != nullptr)
    {
        opening->AddAction(new helpers::CHideAction(COVER_HIDE_TIME, m_Cover, 0, -1.0f));
    }
    // Runs only after the hide action ends; with no cover the queue holds just this callback, so
    // opened still runs, only without a fade.
    opening->AddAction(helpers::CreateCallbackAction(
        [this, opened = std::move(opened)]()
        {
            if (m_Cover != nullptr)
            {
                m_Cover->SetCatchTouch(false);
            }
            if (opened)
            {
                opened();
            }
        }));
    // As a child, the queue is driven by the scene's own update walk.
    AddChild(opening);
}

CBaseWidget* CGameScene::WindowHost()
{
    return m_WindowLayer != nullptr ? m_WindowLayer : this;
}

void CGameScene::ShowOnWindowHost(CWindowWidget* window)
{
    WindowHost()->AddChild(window);
    window->BringToFront();
    window->Show();
}

void CGameScene::AskForTutorial()
{
    CConfirmWindow* confirm = GetConfirmWindow();
    confirm->SetTexts("dialog_tutorial_title", "dialog_tutorial_text");
    // The dialog outlives scenes.
    confirm->Setup(CConfirmWindow::MODE_YES_NO,
                   []()
                   {
                       // No this is captured: the shared dialog can answer after this scene has
                       // been replaced, so yes goes to whichever scene is current then, and a
                       // scene that is not a game scene ignores it.
                       auto* scene =
                           dynamic_cast<CGameScene*>(ZEL::fulcrum::managers::GetScenesManager()->GetCurrentScene());
                       if (scene != nullptr)
                       {
                           scene->StartTutorial();
                       }
                   },
                   {});
    ShowOnWindowHost(confirm);
}

void CGameScene::ShowPause()
{
    CWindowWidget* pause = PauseWindow();
    // Added only while unattached, so repeated pauses do not add it twice; the layer is set again
    // on every show.
    if (pause->GetParent() == nullptr)
    {
        (m_PauseLayer != nullptr ? m_PauseLayer : this)->AddChild(pause);
    }
    pause->BringToFront();
    pause->SetLayer(LAYER_PAUSE_WINDOW);
    pause->Show();
}

ReturnCodes CGameScene::Update(float seconds)
{
    ZEL::CMusicPlaylist* playlist = ZEL::GetMusicPlaylist();
    // The last track's index is checked against the name list before it is used; once the sound
    // manager stops playing that name, the next track starts. Example: with 3 names and track 2
    // finished, PlayNext(2) runs.
    const int track = playlist->GetLast();
    if (playlist->IsPlaying() && track >= 0 && static_cast<size_t>(track) < playlist->GetNames().size() &&
        !ZEL::g_Application->GetSoundManager().IsPlaying(playlist->GetNames()[static_cast<size_t>(track)]))
    {
        playlist->PlayNext(track);
    }

    // The walk comes first so the cover queue's callback can set a flag in this frame and have it
    // handled right below.
    const ReturnCodes answer = CBaseWidget::Update(seconds);

    if (m_ReloadRequested)
    {
        // Each flag is cleared before acting, and UpdateGame is skipped, so game logic never runs
        // on a scene that is being left.
        m_ReloadRequested = false;
        LeaveForLevel();
        return ui::RC_CONTINUE;
    }
    if (m_TitleRequested)
    {
        m_TitleRequested = false;
        GoToTitle();
        return ui::RC_CONTINUE;
    }
    return UpdateGame(seconds, answer);
}

void CGameScene::LeaveForLevel()
{
    const int levelsCount = ZEL::g_Application->GetConfig().ReadInt("levels_count", 0);
    // Without the setting an error is logged and the successor is always built, so the final
    // comics never play.
    if (levelsCount <= 0)
    {
        ZEL::LogError("levels_count is missing, the game has no last level");
    }
    // Example: with "levels_count" 60, level index 61 plays the comics, while index 60 rebuilds
    // level 60.
    if (levelsCount > 0 && LevelIndex() > levelsCount)
    {
        CComics* comics = CreateComics();
        comics->Load(FINAL_COMICS);
        // The comics is a child of this scene, which outlives it.
        comics->SetFinishCallback([this]() { ShowCredits(); });
        AddChild(comics);
        return;
    }
    // RestartLevel leaves m_Pack and m_Level untouched, so a restart rebuilds the same level;
    // ChangeLevel has already stored the new one.
    ReplaceWithLevel(m_Pack, m_Level);
}

ReturnCodes CGameScene::OnKeyUp(int key)
{
    const ReturnCodes answer = CBaseWidget::OnKeyUp(key);
    // A window that took the key answers RC_STOP; children that take no part answer RC_SKIPPED.
    if (answer != ui::RC_CONTINUE && answer != ui::RC_SKIPPED)
    {
        return answer;
    }
    // The setting is read on every key; a cheat key the scene takes skips the Esc handling.
    if (ZEL::g_Application->GetConfig().ReadBool("cheats", false) && OnCheatKey(key))
    {
        return ui::RC_CONTINUE;
    }
    // Esc only opens the pause; while the pause is open, nothing more is done here.
    if (key == KEY_ESCAPE && !PauseWindow()->IsOpen())
    {
        ShowPause();
    }
    return ui::RC_CONTINUE;
}

void CGameScene::OnFocusChange(ZEL::FocusChangeType type)
{
    // Only a lost focus reacts; a regained focus does not resume the game.
    if (type == ZEL::FCT_LOST && !PauseWindow()->IsOpen())
    {
        ShowPause();
    }
}

void CGameScene::CoverThen(bool* flag)
{
    CBaseWidget* cover = GetChildByTag(TAG_COVER, false);
    helpers::CActionQueue* queue = helpers::CreateActionQueue();
    if (cover != nullptr)
    {
        BlockPointer(cover);
        queue->AddAction(helpers::CreateShowAction(cover, 0, COVER_SHOW_TIME, -1.0f));
    }
    queue->AddAction(helpers::CreateSleepAction(COVER_SLEEP_TIME));
    // Only this callback sets the flag; Update reads and clears it once the fade and the sleep are
    // over.
    queue->AddAction(helpers::CreateCallbackAction([flag]() { *flag = true; }));
    AddChild(queue);
}

void CGameScene::HideIfOpen(CWindowWidget* window)
{
    if (window != nullptr && window->IsOpen())
    {
        window->Hide();
    }
}

void CGameScene::HideLevelWindows()
{
    // The game's own result windows close first, then the two shared choosers.
    HideResultWindows();
    HideIfOpen(g_SelectLevelWindow);
    HideIfOpen(g_SelectPackWindow);
}

void CGameScene::ChangeLevel(int pack, int level)
{
    // The target is stored now, and LeaveForLevel reads it once the cover is in.
    m_Pack = pack;
    m_Level = level;
    CoverThen(&m_ReloadRequested);
}

void CGameScene::NextLevel()
{
    // Works on copies, so m_Pack and m_Level change only through ChangeLevel; the pack is not
    // checked here.
    int pack = m_Pack;
    int level = m_Level;
    NextLevelOf(GetLevelsInPack(), &pack, &level);
    ChangeLevel(pack, level);
}

void CGameScene::RestartLevel()
{
    HideLevelWindows();
    CoverThen(&m_ReloadRequested);
}

void CGameScene::BackToTitle()
{
    HideLevelWindows();
    CoverThen(&m_TitleRequested);
}

void CGameScene::ShowCredits()
{
    CCreditsWindow* credits = GetCreditsWindow();
    // Added to the scene itself rather than the window host, then shown and brought to the front.
    AddChild(credits);
    // The window outlives the scene that showed it: the close goes to the game scene current then.
    credits->SetCloseCallback(
        []()
        {
            auto* scene =
                dynamic_cast<CGameScene*>(ZEL::fulcrum::managers::GetScenesManager()->GetCurrentScene());
            if (scene != nullptr)
            {
                scene->BackToTitle();
            }
        });
    credits->Show();
    credits->BringToFront();
}

int CGameScene::LevelIndex() const
{
    return GetLevelIndex(m_Pack, m_Level);
}

void CGameScene::RecordStars(int stars)
{
    // The editor's scratch level (-1) and other numbers outside the packs have no entry.
    if (!IsPackLevel(m_Pack, m_Level))
    {
        return;
    }
    ZEL::CBasePlayer* player = ZEL::g_Application->GetPlayersManager().GetCurrentPlayer();
    // The kind of profile decides where the stars go; any other player type records nothing.
    if (auto* mahjong = dynamic_cast<CMahjongPlayer*>(player))
    {
        mahjong->SetLevelStars(LevelIndex(), stars);
    }
    else if (auto* nonograms = dynamic_cast<CNonogramsPlayer*>(player))
    {
        nonograms->SetLevelStars(LevelIndex(), stars);
    }
}
