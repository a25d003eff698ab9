/*
 * Stands in for the platform window and the time manager without a display: every call is recorded
 * in public fields the test reads back, events come from a queue the test fills, and sizes come
 * from the desktop and usable fields it sets. The window and a clock can be tied through clockNow,
 * so a wait with no events advances the same time the application reads.
 */
#pragma once

// A window without a display: the test queues events and chooses the desktop's sizes.
#include "TimeManager.h"
#include "platform/PlatformWindow.h"

#include <deque>
#include <string>
#include <vector>

namespace ZEL::test
{

class CFakeWindow : public platform::IPlatformWindow
{
public:
    // Always succeeds; the drawable size becomes the requested one.
    bool Create(const std::string& titleUtf8, int width, int height) override
    {
        created = true;
        title = titleUtf8;
        drawable = {width, height};
        return true;
    }
    bool IsCreated() const override { return created; }
    void SetTitle(const std::string& titleUtf8) override { title = titleUtf8; }
    void SetIcons(const std::vector<platform::SIconImage>& images) override { icons = images; }
    void SetFullscreen(bool on, int width, int height) override
    {
        fullscreen = on;
        // Fullscreen takes the desktop size, windowed the given one; modeSwitches counts every
        // call, even one that repeats the current mode.
        drawable = on ? desktop : platform::SSize{width, height};
        ++modeSwitches;
    }
    void Minimize() override { ++minimized; }
    void Restore() override {}
    void Raise() override { ++raised; }
    void ShowCursor(bool show) override { cursorShown = show; }
    void SetSoftwarePointerReady(bool ready) override { softwarePointerReady = ready; }
    void SetArrowCursor() override {}
    void SetScreenSaverEnabled(bool enabled) override { screenSaver = enabled; }
    platform::SSize GetDesktopSize() const override { return desktop; }
    platform::SSize GetUsableSize() const override { return usable; }
    platform::SSize GetDrawableSize() const override { return drawable; }
    bool PollEvent(platform::SPlatformEvent& event) override
    {
        if (events.empty())
        {
            return false;
        }
        event = events.front();
        events.pop_front();
        return true;
    }
    // A wait without queued events sleeps its whole timeout on the clock the test gave.
    bool WaitEvent(platform::SPlatformEvent& event, int timeoutMs) override
    {
        waits.push_back(timeoutMs);
        // A queued event ends the wait at once, so only an empty queue advances the clock; the
        // poll after it then returns false.
        if (events.empty() && clockNow != nullptr)
        {
            *clockNow += timeoutMs;
        }
        return PollEvent(event);
    }
    void Present() override { ++presents; }

    // Only the type is set; the event's other fields keep their defaults.
    void Push(platform::SPlatformEvent::EType type) { events.push_back(platform::SPlatformEvent{type}); }

    bool created = false;
    bool fullscreen = false;
    bool cursorShown = true;
    bool softwarePointerReady = false;
    bool screenSaver = true;
    int modeSwitches = 0;
    int minimized = 0;
    int raised = 0;
    int presents = 0;
    std::vector<platform::SIconImage> icons;
    std::string title;
    platform::SSize desktop{1920, 1080};
    platform::SSize usable{1920, 1040};
    platform::SSize drawable{0, 0};
    std::deque<platform::SPlatformEvent> events;
    std::vector<int> waits;
    double* clockNow = nullptr;
};

// A clock the test moves by hand.
class CFakeClock : public ITimeManager
{
public:
    void Init() override { remembered = now; }
    double Tick() override
    {
        // Seconds since the last Tick or Init: now 1025 after 1000 gives 0.025.
        double elapsed = now - remembered;
        remembered = now;
        return elapsed * 0.001;
    }
    double GetTimeMs() override { return now; }
    // Unlike Tick, leaves the remembered time where it is.
    double GetElapsedMs() override { return now - remembered; }

    double now = 1000.0;
    double remembered = 1000.0;
};

} // namespace ZEL::test
