#pragma once

// The shipped game in a real offscreen window, driven frame by frame through the application's own frame
// loop, pointer and key callbacks on a fake clock: what the end-to-end plays of both games share.
#include "Application.h"
#include "FakeWindow.h"
#include "TestApp.h"
#include "TestLimit.h"
#include "Vector.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class CComics;

namespace ZEL::fulcrum::ui
{
class CBaseWidget;
}

namespace ZEL::test
{

class CGamePlayTest : public ::testing::Test
{
protected:
    static constexpr int WINDOW_W = 1024;
    static constexpr int WINDOW_H = 768;
    static constexpr float DESIGN_W = 1024.0f;
    static constexpr float DESIGN_H = 768.0f;
    static constexpr double FRAME_MS = 33.0;

    // The application over the resource folder, before game init: profiles of the configured game, the fake
    // clock, the window open and the game's callbacks set, a frame read back when a screenshot asks.
    void OpenGame(const std::filesystem::path& resources);
    // The next test starts before game init again, with its own application.
    void TearDown() override;

    CGameApplication& App() { return m_App.App(); }

    // The engine loaded, the splash and the preloader through, and the title open once its cover has faded.
    // The preloader's thread runs on the wall clock, so frames go on until it is done or the test's time is
    // up.
    void OpenTitle();
    bool TitleIsCurrent() const;

    void Frame();
    void Frames(int count);
    template <class Done> bool FramesUntil(Done done, int limit)
    {
        for (int i = 0; i < limit; ++i)
        {
            if (done())
            {
                return true;
            }
            Frame();
        }
        return done();
    }
    // Draws one more frame and saves it when ZEL_SCREENSHOT_DIR asks for it.
    void Screenshot(const std::string& name);

    // The pointer to a design point, through the application's pointer callback.
    void MoveTo(const Vector& point);
    // Down and up of the button at a design point.
    void ClickAt(const Vector& point, int button = 0);
    void ClickButton(fulcrum::ui::CBaseWidget* window, int tag);
    // Down and up of a key, through the application's key callbacks.
    void PressKey(int key);

    CTestApp m_App;
    CFakeClock* m_Clock = nullptr;
    bool m_Capture = false;
    std::vector<uint8_t> m_Pixels = std::vector<uint8_t>(static_cast<size_t>(WINDOW_W * WINDOW_H * 4));
};

// The comics a scene shows (the title's start or final comics), or null; null for no scene.
::CComics* ComicsOf(const fulcrum::ui::CBaseWidget* scene);

} // namespace ZEL::test
