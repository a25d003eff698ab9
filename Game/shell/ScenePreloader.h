#pragma once

#include "ui/BaseWidget.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace ZEL::fulcrum::ui
{
class CSliderWidget;
class CTextWidget;
} // namespace ZEL::fulcrum::ui

// The scene "preloader": a progress bar while a loading thread builds the shell's shared windows and loads
// the sound list, then a fade to its cover and the scene named by "after_preloader_scene".
// The thread is stopped between two of its steps and joined whenever the scene leaves the tree, is deleted
// or the application quits, so that nothing it uses is torn down under it.
class CScenePreloader : public ZEL::fulcrum::ui::CBaseWidget
{
public:
    static constexpr int TAG_BAR = 100;
    static constexpr int TAG_PERCENT = 101;
    static constexpr int TAG_COVER = 200;
    // The shown progress once the end sequence has started.
    static constexpr float SHOWN_DONE = 999.0f;

    ~CScenePreloader() override;
    // A developer reload while the thread runs keeps that thread and its progress.
    void Init() override;
    ZEL::fulcrum::ui::ReturnCodes Update(float seconds) override;
    void SetDestroyed(bool on) override;

    // The loading thread's body.
    void LoadWindows();
    void GoToNextScene();
    // Asks the thread to stop at its next step and waits for it; nothing when none runs.
    void StopLoading();

    bool IsLoaderRunning() const { return m_LoaderRunning.load(); }
    float GetShownProgress() const { return m_ShownProgress; }
    float GetTargetProgress() const { return m_TargetProgress.load(); }

private:
    void StartLoading();
    // False once the thread is asked to stop.
    bool Pause(int milliseconds);
    void RaiseTarget(float target);

    ZEL::fulcrum::ui::CSliderWidget* m_ProgressBar = nullptr;
    ZEL::fulcrum::ui::CTextWidget* m_PercentText = nullptr;
    float m_ShownProgress = 0.0f;
    std::atomic<float> m_TargetProgress{0.0f};

    std::thread m_Loader;
    std::atomic<bool> m_LoaderRunning{false};
    std::mutex m_StopMutex;
    std::condition_variable m_StopWake;
    bool m_StopRequested = false;
};

// The Create idiom.
CScenePreloader* CreateScenePreloader();
