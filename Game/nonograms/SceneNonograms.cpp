/*
 * Runs one nonogram level as a scene: Init loads the screen file, finds its widgets by tag, builds
 * the field and attaches the shared win and pause windows, so Init must come before LoadLevel,
 * which uses the field. LoadLevel sets the pack's background and loads the level into the board
 * holder; a refused level opens the level chooser instead, and the first three levels of pack 1
 * ask for the lesson. The scene publishes itself in g_SceneNonograms, which the deadlock dialog
 * and the level-start entry use to reach whichever scene is current. ReplaceWithLevel hands that
 * pointer to a successor before switching scenes.
 */
#include "nonograms/SceneNonograms.h"

#include "AppEnvironment.h"
#include "AppLog.h"
#include "Application.h"
#include "Log.h"
#include "ResourceManager.h"
#include "SoundManager.h"
#include "helpers/ActionCreate.h"
#include "helpers/ActionQueue.h"
#include "helpers/Actions.h"
#include "managers/ScenesManager.h"
#include "shell/ConfirmWindow.h"
#include "shell/GameWindows.h"
#include "shell/Results.h"
#include "shell/SelectLevelWindow.h"
#include "shell/SelectPackWindow.h"
#include "ui/ButtonWidget.h"
#include "ui/EventDispatcher.h"
#include "ui/ImageWidget.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"

#include <string>

using ZEL::Vector;
using ZEL::fulcrum::ui::CBaseWidget;
using ZEL::fulcrum::ui::CButtonWidget;
using ZEL::fulcrum::ui::CImageWidget;
using ZEL::fulcrum::ui::CTextWidget;
using ZEL::fulcrum::ui::CWindowWidget;
using ZEL::fulcrum::ui::ReturnCodes;
namespace helpers = ZEL::fulcrum::helpers;
namespace ui = ZEL::fulcrum::ui;

// Set by each new scene's constructor and moved on by ReplaceWithLevel; a destructor clears it
// only while it still points at that scene.
CSceneNonograms* g_SceneNonograms = nullptr;

namespace
{

constexpr const char* SCENE_FILE = "xml/screens/nonograms/nonograms.xml";
// LoadLevel appends the pack number and ".jpg", so pack 2 shows "images/game/backgrounds/2.jpg".
constexpr const char* BACKGROUND_FOLDER = "images/game/backgrounds/";

// Tags of widgets in SCENE_FILE; a missing one is logged or replaced by the scene itself, and the
// scene still runs.
constexpr int TAG_PAUSE_BUTTON = 100;
constexpr int TAG_BACKGROUND = 200;
constexpr int TAG_BOARD_HOLDER = 202;
constexpr int TAG_TUTORIAL_PANEL = 206;
constexpr int TAG_BOARD_CONTAINER = 303;
constexpr int TAG_TEXT_CHILD = 1;

// Pack 1, levels 1 to 3 ask for the lesson; level 4 or any other pack does not.
constexpr int TUTORIAL_LEVELS = 3;
constexpr float TUTORIAL_FADE_TIME = 0.35f;
constexpr int EASING_LINEAR = 0;
constexpr float AFTER_PREVIOUS = -1.0f;

// Keys handled by OnCheatKey: U opens every cell, H spends a hint.
constexpr int KEY_H = 72;
constexpr int KEY_U = 85;

void ReportMissing(int tag)
{
    ZEL::LogError("Nonograms scene: no widget with tag " + std::to_string(tag) + " in " + SCENE_FILE);
}

} // namespace

CSceneNonograms::CSceneNonograms()
{
    g_SceneNonograms = this;
    SetNonogramsWindowsOwner(this);
    m_Tutorial.SetOwner(this);
    // The pair -1, -1 is what UpdateGame tests to start pack 1, level 1 when nothing was loaded.
    m_Pack = -1;
    m_Level = -1;
}

CSceneNonograms::~CSceneNonograms()
{
    // A newer scene may already own the windows; only this scene's own claim is dropped.
    if (GetNonogramsWindowsOwner() == this)
    {
        SetNonogramsWindowsOwner(nullptr);
    }
    // The successor that took over owns the global.
    if (!m_KeepGlobal && g_SceneNonograms == this)
    {
        g_SceneNonograms = nullptr;
    }
}

void CSceneNonograms::Init()
{
    ZEL::CGameApplication& app = *ZEL::g_Application;
    // Clears an earlier build, so a second Init does not stack another copy of the screen.
    RemoveAllChildren();
    LoadFromFile(SCENE_FILE);
    SetSize(app.GetEnvironment().GetScreenSize());
    // The scene may be built again; the lesson and the hand-over flag start over.
    m_KeepGlobal = false;
    m_Stars = 0;
    m_TutorialEnded = false;

    m_Background = dynamic_cast<CImageWidget*>(GetChildByTag(TAG_BACKGROUND, true));
    m_BoardHolder = dynamic_cast<CImageWidget*>(GetChildByTag(TAG_BOARD_HOLDER, true));
    if (m_BoardHolder == nullptr)
    {
        ReportMissing(TAG_BOARD_HOLDER);
    }
    InitGameScene();
    if (auto* pause = dynamic_cast<CButtonWidget*>(GetChildByTag(TAG_PAUSE_BUTTON, true)))
    {
        pause->AddEventListener(ui::BUTTON_CLICK, 0, [this](const CEvent&) { ShowPause(); });
    }
    OpenCover(nullptr);

    // The field exists only from here on: LoadLevel, OnCheatKey and EndTutorial use it without a
    // check.
    m_Field = CreateNonogramsField();
    m_Field->SetOwner(this);
    m_BoardContainer = GetChildByTag(TAG_BOARD_CONTAINER, true);
    if (m_BoardContainer == nullptr)
    {
        ReportMissing(TAG_BOARD_CONTAINER);
    }

    CNonogramsWinWindow* win = GetNonogramsWinWindow();
    win->SetClosingCode(WINDOW_CODE_NOTHING);
    // The win window goes on the window host, the pause window on the pause layer and the field in
    // the board container; the scene itself stands in for a missing layer or container.
    WindowHost()->AddChild(win);
    (m_PauseLayer != nullptr ? m_PauseLayer : this)->AddChild(GetNonogramsPauseWindow());
    (m_BoardContainer != nullptr ? m_BoardContainer : this)->AddChild(m_Field);

    m_TutorialPanel = GetChildByTag(TAG_TUTORIAL_PANEL, true);
    // Null when the panel is missing or its tag-1 child is not a text widget.
    m_TutorialText = m_TutorialPanel != nullptr
                         ? dynamic_cast<CTextWidget*>(m_TutorialPanel->GetChildByTag(TAG_TEXT_CHILD, false))
                         : nullptr;
}

void CSceneNonograms::LoadLevel(int pack, int level)
{
    // Unused resources are freed before the new background texture and board are loaded.
    ZEL::g_Application->GetResourceManager().ReleaseUnused();
    m_Pack = pack;
    m_Level = level;
    if (m_Background != nullptr)
    {
        m_Background->SetTexture(BACKGROUND_FOLDER + std::to_string(pack) + ".jpg");
    }
    // Without a holder the field's LoadLevel is not called at all and the level counts as
    // unplayable.
    const bool playable = m_BoardHolder != nullptr && m_Field->LoadLevel(pack, level, m_BoardHolder);
    // Forces the after-reset layout, so the scene and board container take the screen size for the
    // new board.
    OnRenderChange(ZEL::RCT_AFTER_RESET);
    if (!playable)
    {
        // Nothing to play: the player picks another level.
        CBaseWidget* host = WindowHost();
        host->AddChild(GetSelectLevelWindow());
        host->AddChild(GetSelectPackWindow());
        // No level runs behind the chooser, so Back out of it goes to the title.
        OpenLevelChooserAt(pack, level, true);
        return;
    }
    // Reached only for a playable level; for example (1, 3) asks for the lesson, (1, 4) does not.
    if (pack == 1 && level >= 1 && level <= TUTORIAL_LEVELS)
    {
        AskForTutorial();
    }
}

void CSceneNonograms::OnReload()
{
    LoadLevel(m_Pack, m_Level);
}

void CSceneNonograms::OnRenderChange(ZEL::RenderChangeType type)
{
    // The base goes first so children see the change; only a reset stretches the scene and
    // container to the screen, then the transform is rebuilt so children follow.
    CBaseWidget::OnRenderChange(type);
    if (type != ZEL::RCT_AFTER_RESET)
    {
        return;
    }
    const Vector screen = ZEL::g_Application->GetEnvironment().GetScreenSize();
    SetSize(screen);
    if (m_BoardContainer != nullptr)
    {
        m_BoardContainer->SetSize(screen);
    }
    UpdateTransform();
}

ReturnCodes CSceneNonograms::OnMouseUp(const Vector& position, int button)
{
    const ReturnCodes answer = CBaseWidget::OnMouseUp(position, button);
    // Any other answer means a child took the release, and the lesson does not move on.
    if (answer == ui::RC_CONTINUE || answer == ui::RC_SKIPPED)
    {
        m_Tutorial.OnFieldAction();
    }
    return answer;
}

ReturnCodes CSceneNonograms::UpdateGame(float /*seconds*/, ReturnCodes walk)
{
    // A modal window in front (the result, the pause) takes the frame before the walk reaches the board: a
    // win still playing would stand still midway for as long as the window is up, so it ends at once.
    if (m_Field != nullptr && !m_Field->TakeUpdated())
    {
        m_Field->EndWinAnimation();
    }
    // LoadLevel stores the pack and level first, even for a refused level, so this runs at most
    // once per scene.
    if (m_Pack == -1 && m_Level == -1)
    {
        LoadLevel(1, 1);
    }
    return walk;
}

void CSceneNonograms::ChangeLevel(int pack, int level)
{
    ZEL::CLog& log = ZEL::g_Application->GetLog();
    log.Message("1");
    HideResultWindows();
    log.Message("2");
    // Stored before the base call, so GetPack and GetLevel already give the new level during the
    // change.
    m_Pack = pack;
    m_Level = level;
    log.Message("3");
    log.Message("4");
    log.Message("5");
    CGameScene::ChangeLevel(pack, level);
}

void CSceneNonograms::NextLevel()
{
    int pack = m_Pack;
    int level = m_Level;
    // Works on copies; the scene's own pack and level change only in ChangeLevel.
    NextLevelOf(GetLevelsInPack(), &pack, &level);
    ZEL::g_Application->GetLog().Message("Pack: " + std::to_string(pack) + ", Level: " + std::to_string(level));
    HideResultWindows();
    ChangeLevel(pack, level);
}

CWindowWidget* CSceneNonograms::PauseWindow() const
{
    return GetNonogramsPauseWindow();
}

void CSceneNonograms::ReplaceWithLevel(int pack, int level)
{
    // The successor is built and loaded first; m_KeepGlobal then keeps this scene's destructor off
    // the global, which points at the successor before SetScene switches to it.
    CSceneNonograms* next = CreateSceneNonograms();
    next->LoadLevel(pack, level);
    m_KeepGlobal = true;
    g_SceneNonograms = next;
    ZEL::fulcrum::managers::GetScenesManager()->SetScene(next);
}

void CSceneNonograms::HideResultWindows()
{
    // Only the win window counts as a result window here.
    HideIfOpen(g_NonogramsWinWindow);
}

bool CSceneNonograms::OnCheatKey(int key)
{
    if (key == KEY_U)
    {
        m_Field->OpenAllCells();
        return true;
    }
    if (key == KEY_H)
    {
        m_Field->UseHint();
        return true;
    }
    // False leaves the key to the caller.
    return false;
}

void CSceneNonograms::StartTutorial()
{
    // Cleared so the EndTutorial of this lesson gives the board its input back once more.
    m_TutorialEnded = false;
    helpers::CActionQueue* queue = helpers::CreateActionQueue();
    if (m_TutorialPanel != nullptr)
    {
        // Without a panel the queue only starts the lesson; added as a child, it runs in the
        // scene's updates.
        queue->AddAction(helpers::CreateShowAction(m_TutorialPanel, EASING_LINEAR, TUTORIAL_FADE_TIME, AFTER_PREVIOUS));
    }
    queue->AddAction(helpers::CreateCallbackAction([this]() { m_Tutorial.Start(m_Level); }));
    AddChild(queue);
}

void CSceneNonograms::EndTutorial()
{
    // Later releases on the last step end the lesson again; they must not give a lost board its input back.
    if (!m_TutorialEnded)
    {
        m_TutorialEnded = true;
        m_Field->SetCatchTouch(true);
        if (m_Field->GetHintButton() != nullptr)
        {
            m_Field->GetHintButton()->SetCatchTouch(true);
        }
    }
    // Only a visible panel gets a fade-out, so repeated ends do not pile up hide queues.
    if (m_TutorialPanel != nullptr && m_TutorialPanel->IsVisible())
    {
        helpers::CActionQueue* queue = helpers::CreateActionQueue();
        queue->AddAction(new helpers::CHideAction(TUTORIAL_FADE_TIME, m_TutorialPanel, EASING_LINEAR, AFTER_PREVIOUS));
        AddChild(queue);
    }
}

void CSceneNonograms::ShowDeadlockDialog()
{
    CConfirmWindow* dialog = GetConfirmWindow();
    dialog->SetTexts("dialog_deadlock_title", "dialog_deadlock_text");
    // The OK callback goes through the global, not this scene, so it restarts whichever nonograms
    // scene is current when clicked, and does nothing if none is.
    dialog->Setup(CConfirmWindow::MODE_OK,
                  []()
                  {
                      if (g_SceneNonograms != nullptr)
                      {
                          g_SceneNonograms->RestartLevel();
                      }
                  },
                  {});
    ShowOnWindowHost(dialog);
}

void CSceneNonograms::ShowWinWindow()
{
    ShowOnWindowHost(GetNonogramsWinWindow());
    ZEL::PlayKnownSound("level_3");
}

CBaseWidget* CSceneNonograms::FindSceneWidget(int tag)
{
    return GetChildByTag(tag, true);
}

void CSceneNonograms::OnTutorialAction()
{
    m_Tutorial.OnFieldAction();
}

CSceneNonograms* CreateSceneNonograms()
{
    return ZEL::fulcrum::ui::CreateWidget<CSceneNonograms>();
}

SLevelStart NonogramsLevelStart()
{
    SLevelStart entry;
    // Builds a fresh scene, loads the level and makes it current; the third flag is ignored.
    entry.startLevel = [](int pack, int level, bool /*relaxed*/)
    {
        CSceneNonograms* scene = CreateSceneNonograms();
        scene->LoadLevel(pack, level);
        ZEL::fulcrum::managers::GetScenesManager()->SetScene(scene);
    };
    entry.changeLevel = [](int pack, int level)
    {
        // A level picked over the result window: it must not stay open over the next level.
        if (g_NonogramsWinWindow != nullptr && g_NonogramsWinWindow->IsOpen())
        {
            g_NonogramsWinWindow->Hide();
        }
        // With no published scene the change is dropped.
        if (g_SceneNonograms != nullptr)
        {
            g_SceneNonograms->ChangeLevel(pack, level);
        }
    };
    return entry;
}
