#pragma once

#include "Vector.h"
#include "platform/PlatformWindow.h"

#include <atomic>
#include <memory>
#include <string>

namespace ZEL
{

namespace platform
{
class CSingleInstance;
}

class IOperatingSystem
{
public:
    virtual ~IOperatingSystem() = default;
    virtual bool CreateAppWindow() = 0;
    // The main loop: until the quit flag is raised.
    virtual void Run() = 0;
    virtual void SetTitle(const std::wstring& title) = 0;
    virtual void SetFullscreen(bool on) = 0;
    virtual bool CanRunWindowed() = 0;
    // Safe from any thread.
    virtual bool IsForeground() = 0;
    virtual bool ChooseWindowSize(Vector& size) = 0;
    // -1, -1 mean the application's window size.
    virtual bool FitsOnScreen(float width, float height) = 0;
};

// The application window and the event switch that turns window events into application calls.
class COperatingSystem : public IOperatingSystem
{
public:
    COperatingSystem();
    ~COperatingSystem() override;

    bool CreateAppWindow() override;
    void Run() override;
    void SetTitle(const std::wstring& title) override;
    void SetFullscreen(bool on) override;
    bool CanRunWindowed() override;
    bool IsForeground() override;
    bool ChooseWindowSize(Vector& size) override;
    bool FitsOnScreen(float width, float height) override;

    // One pass of the main loop: at most one event (waiting for one until the next frame is due), then
    // update and draw unless paused.
    void RunPass();
    // The window procedure: one translated event.
    void HandleEvent(const platform::SPlatformEvent& event);

    // A size fits when it leaves 50 pixels on both axes of the usable desktop.
    static bool FitsWithin(float width, float height, int usableWidth, int usableHeight);

    // Replaces the window (tests drive the application through a fake one) and hands back the old one.
    std::unique_ptr<platform::IPlatformWindow>
    SetPlatformWindow(std::unique_ptr<platform::IPlatformWindow> window);
    platform::IPlatformWindow& GetPlatformWindow() { return *m_Window; }
    // Raise requests of a second start arrive through it.
    void SetSingleInstance(platform::CSingleInstance* instance) { m_SingleInstance = instance; }

private:
    void PollExternalRequests();
    // Fits the screen to the drawable's real size when it differs from the last fit.
    bool RefitToDrawable();
    void ApplyWindowedMode();

    std::unique_ptr<platform::IPlatformWindow> m_Window;
    platform::CSingleInstance* m_SingleInstance = nullptr;
    std::atomic<bool> m_Foreground{true};
    // A dropped button-down also drops its button-up.
    bool m_DroppedDown[3] = {};
};

} // namespace ZEL
