/*
 * Drives the preloader scene. Init loads the screen, finds the bar, the percent text and the
 * cover, and starts a loading thread unless one already runs. That thread walks LOAD_STEPS: it
 * waits on m_StopMutex and m_StopWake so that StopLoading can cut a wait short, raises the atomic
 * target, and runs each step's work under the engine mutex. Update, on the main thread, moves the
 * shown progress toward the target at one unit per second. At exactly 1.0 it queues a pause, the
 * cover fade, another pause and the switch to the next scene.
 */
#include "shell/ScenePreloader.h"

#include "AppLog.h"
#include "Application.h"
#include "Config.h"
#include "GameSounds.h"
#include "StringUtils.h"
#include "helpers/ActionCreate.h"
#include "helpers/ActionQueue.h"
#include "helpers/Actions.h"
#include "managers/ScenesManager.h"
#include "shell/AddPlayerWindow.h"
#include "shell/ConfirmWindow.h"
#include "shell/CreditsWindow.h"
#include "shell/GameModeWindow.h"
#include "shell/OptionsWindow.h"
#include "shell/PlayersWindow.h"
#include "shell/SelectLevelWindow.h"
#include "shell/SelectPackWindow.h"
#include "shell/SharedWindow.h"
#include "shell/TrophiesWindow.h"
#include "shell/TrophyWindow.h"
#include "ui/SliderWidget.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"

#include <chrono>
#include <cstdlib>
#include <string>

using ZEL::g_Application;
using ZEL::fulcrum::ui::CBaseWidget;
using ZEL::fulcrum::ui::CSliderWidget;
using ZEL::fulcrum::ui::CTextWidget;
using ZEL::fulcrum::ui::ReturnCodes;
namespace helpers = ZEL::fulcrum::helpers;

namespace
{

constexpr const char* SCREEN_FILE = "xml/screens/preloader/preloader.xml";

// Seconds of the end sequence: a 0.5 s pause, a 0.3 s cover fade and a 0.1 s pause before the
// switch.
constexpr float END_SLEEP = 0.5f;
constexpr float COVER_FADE_TIME = 0.3f;
constexpr float AFTER_COVER_SLEEP = 0.1f;
constexpr int EASING_LINEAR = 0;
constexpr float WHOLE_DURATION = -1.0f;

// The first step waits 500 ms and most others wait 33 ms.
constexpr int FIRST_WAIT_MS = 500;
constexpr int PAUSE_MS = 33;
// Sentinel compared with != in LoadWindows; -1.0f is exact, so the test is reliable.
constexpr float KEEP_TARGET = -1.0f;

// The preloader whose thread runs, for the exit handler; main thread only.
CScenePreloader* g_LoadingPreloader = nullptr;

// Shared windows already made by some caller are left as they are.
template <auto& Global> void CreateWhenMissing()
{
    if (Global == nullptr)
    {
        CSharedWindow<Global>::Create();
    }
}

struct SLoadStep
{
    // Zero skips the wait but still checks for a stop request.
    int waitMs;
    // Written before the lock is taken; KEEP_TARGET leaves it.
    float target;
    // Runs under g_EngineMutex; null takes no lock.
    void (*work)();
};

// The sound list's loader also gives the groups "music" and "sounds" the profile's volumes, so the step
// after it only pauses.
constexpr SLoadStep LOAD_STEPS[] = {
    {FIRST_WAIT_MS, 0.2f, CreateWhenMissing<g_AddPlayerWindow>},
    {PAUSE_MS, 0.22f, LoadGameSounds},
    {PAUSE_MS, KEEP_TARGET, nullptr},
    {0, 0.25f, CreateWhenMissing<g_GameModeWindow>},
    {PAUSE_MS, 0.3f, CreateWhenMissing<g_SelectLevelWindow>},
    {PAUSE_MS, 0.5f, CreateWhenMissing<g_PlayersWindow>},
    {PAUSE_MS, 0.55f, CreateWhenMissing<g_TrophiesWindow>},
    {PAUSE_MS, 0.65f, CreateWhenMissing<g_ConfirmWindow>},
    {PAUSE_MS, 0.75f, CreateWhenMissing<g_CreditsWindow>},
    {PAUSE_MS, 0.85f, CreateWhenMissing<g_OptionsWindow>},
    {PAUSE_MS, KEEP_TARGET, CreateWhenMissing<g_TrophyWindow>},
    {PAUSE_MS, 0.9f, CreateWhenMissing<g_SelectPackWindow>},
    {PAUSE_MS, 0.96f, nullptr},
    {PAUSE_MS, 0.98f, nullptr},
    {PAUSE_MS, 0.99f, nullptr},
    {PAUSE_MS, 1.0f, nullptr},
};

// An unlocked lock when there is no engine mutex (tests that build no game).
std::unique_lock<std::mutex> LockEngine()
{
    if (ZEL::g_EngineMutex == nullptr)
    {
        // A default unique_lock owns no mutex, so its destruction unlocks nothing.
        return {};
    }
    return std::unique_lock<std::mutex>(*ZEL::g_EngineMutex);
}

// A quit while the window is in the background runs no update: the thread is then joined at exit, before
// the program's statics go.
void StopLoadingAtExit()
{
    // StopLoading clears this pointer, so a preloader that has already stopped is not touched
    // here.
    if (g_LoadingPreloader != nullptr)
    {
        g_LoadingPreloader->StopLoading();
    }
}

void ReportMissing(int tag, const char* kind)
{
    ZEL::LogError("Preloader: no " + std::string(kind) + " with tag " + std::to_string(tag) + " in " +
                  SCREEN_FILE);
}

} // namespace

CScenePreloader::~CScenePreloader()
{
    StopLoading();
}

void CScenePreloader::Init()
{
    RemoveAllChildren();
    LoadFromFile(SCREEN_FILE);
    // Checked: the typed search casts whatever carries the tag.
    m_ProgressBar = dynamic_cast<CSliderWidget*>(GetChildByTag(TAG_BAR, true));
    if (m_ProgressBar == nullptr)
    {
        ReportMissing(TAG_BAR, "slider");
    }
    m_PercentText = dynamic_cast<CTextWidget*>(GetChildByTag(TAG_PERCENT, true));
    if (m_PercentText == nullptr)
    {
        ReportMissing(TAG_PERCENT, "text");
    }
    if (GetChildByTag(TAG_COVER, false) == nullptr)
    {
        ReportMissing(TAG_COVER, "cover");
    }
    // Reset even when the thread keeps running, so after a reload the bar climbs again from 0 to
    // the kept target, e.g. to 0.5 in half a second.
    m_ShownProgress = 0.0f;
    // A reload keeps the running thread: a second one would build the same windows beside it.
    if (IsLoaderRunning())
    {
        return;
    }
    m_TargetProgress.store(0.0f);
    StartLoading();
}

void CScenePreloader::StartLoading()
{
    // A finished earlier thread is still joinable, and assigning to a joinable std::thread calls
    // std::terminate.
    if (m_Loader.joinable())
    {
        m_Loader.join();
    }
    {
        std::lock_guard<std::mutex> lock(m_StopMutex);
        // Cleared so that a stop left over from an earlier StopLoading does not end the new thread
        // at its first Pause.
        m_StopRequested = false;
    }
    // A function-local static, so the handler is registered once per program however often loading
    // starts.
    static const bool exitHandler = std::atexit(StopLoadingAtExit) == 0;
    (void)exitHandler;
    g_LoadingPreloader = this;
    // Set before the thread starts, so IsLoaderRunning is true at once and an immediate reload
    // starts no second thread.
    m_LoaderRunning.store(true);
    m_Loader = std::thread([this]() { LoadWindows(); });
}

void CScenePreloader::StopLoading()
{
    {
        std::lock_guard<std::mutex> lock(m_StopMutex);
        // Set under the mutex that Pause's predicate reads, so the wakeup cannot fall between that
        // check and the wait.
        m_StopRequested = true;
    }
    m_StopWake.notify_all();
    // A thread inside a step's work finishes that work first, so the stop lands between two steps.
    if (m_Loader.joinable())
    {
        m_Loader.join();
    }
    if (g_LoadingPreloader == this)
    {
        g_LoadingPreloader = nullptr;
    }
}

void CScenePreloader::SetDestroyed(bool on)
{
    CBaseWidget::SetDestroyed(on);
    if (on)
    {
        StopLoading();
    }
}

bool CScenePreloader::Pause(int milliseconds)
{
    std::unique_lock<std::mutex> lock(m_StopMutex);
    if (milliseconds > 0)
    {
        // The predicate ends the wait early on a stop and also covers spurious wakeups.
        m_StopWake.wait_for(lock, std::chrono::milliseconds(milliseconds),
                            [this]() { return m_StopRequested; });
    }
    return !m_StopRequested;
}

void CScenePreloader::RaiseTarget(float target)
{
    // The target only rises, so a lower value in a later step cannot move the bar back.
    if (target > m_TargetProgress.load())
    {
        m_TargetProgress.store(target);
    }
}

void CScenePreloader::LoadWindows()
{
    for (const SLoadStep& step : LOAD_STEPS)
    {
        if (!Pause(step.waitMs))
        {
            // The steps left are skipped, but the running flag is still cleared below.
            break;
        }
        if (step.target != KEEP_TARGET)
        {
            RaiseTarget(step.target);
        }
        if (step.work != nullptr)
        {
            // The lock covers only the work, not the preceding wait.
            std::unique_lock<std::mutex> lock = LockEngine();
            step.work();
        }
    }
    m_LoaderRunning.store(false);
}

ReturnCodes CScenePreloader::Update(float seconds)
{
    CBaseWidget::Update(seconds);
    if (g_Application->IsQuitting())
    {
        // Blocks the main thread until the current step's work ends.
        StopLoading();
    }
    const float target = m_TargetProgress.load();
    // E.g. shown 0.1, target 0.2 and 0.05 s give 0.15; a next frame of 0.1 s gives 0.25, clamped
    // to 0.2.
    if (m_ShownProgress < target)
    {
        // Clamped, so that the full bar is met exactly.
        m_ShownProgress = m_ShownProgress + seconds < target ? m_ShownProgress + seconds : target;
    }
    // SHOWN_DONE exceeds 1, so once the end has started the widgets stop updating and the 1.0 test
    // below cannot fire again.
    if (m_ShownProgress <= 1.0f)
    {
        if (m_ProgressBar != nullptr)
        {
            m_ProgressBar->SetPercent(m_ShownProgress, false);
        }
        if (m_PercentText != nullptr)
        {
            // The cast truncates, so 0.999 shows as 99%.
            m_PercentText->SetText(ZEL::ToWString(static_cast<int>(m_ShownProgress * 100.0f)) + L"%");
        }
    }
    if (m_ShownProgress == 1.0f)
    {
        m_ShownProgress = SHOWN_DONE;
        helpers::CActionQueue* ending = helpers::CreateActionQueue();
        ending->AddAction(new helpers::CSleepAction(END_SLEEP));
        // Without a cover, which Init only reports, the fade is skipped but the pauses and the
        // switch still run.
        if (CBaseWidget* cover = GetChildByTag(TAG_COVER, false))
        {
            ending->AddAction(
                new helpers::CShowAction(COVER_FADE_TIME, cover, EASING_LINEAR, WHOLE_DURATION));
        }
        ending->AddAction(new helpers::CSleepAction(AFTER_COVER_SLEEP));
        ending->AddAction(helpers::CreateCallbackAction([this]() { GoToNextScene(); }));
        AddChild(ending);
    }
    return ZEL::fulcrum::ui::RC_CONTINUE;
}

void CScenePreloader::GoToNextScene()
{
    std::string name;
    g_Application->GetConfig().GetString("after_preloader_scene", &name);
    ZEL::fulcrum::managers::GetScenesManager()->SwitchScene(name);
}

CScenePreloader* CreateScenePreloader()
{
    return ZEL::fulcrum::ui::CreateWidget<CScenePreloader>();
}
