/*
 * Tests the game loop of CGameApplication, run on a fake clock and a fake window. It covers step
 * clamping, the 16 ms draw gate, the cheat speed-up, quitting, debug keys, focus handling and the
 * waits in RunPass. It also covers repainting a paused picture on a recording device. FrameLoop
 * installs the clock and window before any pass and keeps pointers to them so tests can steer time
 * and read what was presented. Pass moves the clock forward, then calls Update and then Draw. The
 * RunPass tests instead let the OS layer choose the waits and the order. PausedRepaint adds a
 * recording device and a still sprite.
 */
#include "Application.h"

#include "AppEnvironment.h"
#include "Config.h"
#include "FakeWindow.h"
#include "InputState.h"
#include "OperatingSystem.h"
#include "PlayersManager.h"
#include "QuadMesh.h"
#include "RecordingDevice.h"
#include "Render.h"
#include "TestApp.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <memory>

using namespace ZEL;
using ZEL::platform::SPlatformEvent;

namespace
{

class FrameLoop : public ::testing::Test
{
protected:
    // The raw pointers are taken before the objects are handed over, so the tests can move the
    // clock and inspect the window afterwards.
    FrameLoop()
    {
        auto clock = std::make_unique<test::CFakeClock>();
        m_Clock = clock.get();
        App().SetTimeManager(std::move(clock));
        auto window = std::make_unique<test::CFakeWindow>();
        m_Window = window.get();
        App().GetOS().SetPlatformWindow(std::move(window));
        App().SetPostDrawCallback([this] { ++m_PostDraws; });
    }

    CGameApplication& App() { return m_App.App(); }

    // Parses either a one-element list that turns cheats on or an empty list.
    void SetCheats(bool on)
    {
        pugi::xml_document doc;
        doc.load_string(on ? R"(<elements><element id="cheats" type="bool" value="true"/></elements>)"
                           : "<elements/>");
        App().GetConfig().Parse(doc.child("elements"));
    }

    // One unpaused pass of the loop, the given milliseconds after the previous one.
    void Pass(double milliseconds)
    {
        m_Clock->now += milliseconds;
        App().Update();
        App().Draw();
    }

    test::CTestApp m_App;
    test::CFakeClock* m_Clock = nullptr;
    test::CFakeWindow* m_Window = nullptr;
    int m_PostDraws = 0;
};

// A 1000 ms stall gives one step clamped to 0.04 s. That value is the float 0.04 widened to
// double, hence 0.03999999910593033 rather than exactly 0.04.
TEST_F(FrameLoop, Update_StallGivesOneClampedStep)
{
    Pass(1000.0);
    EXPECT_EQ(App().GetFrameTime(), static_cast<double>(0.04f));
    EXPECT_EQ(App().GetFrameTime(), 0.03999999910593033);
}

TEST_F(FrameLoop, Draw_WaitsForSixteenMillisecondsAndDropsTheRemainder)
{
    // 10 ms is below the 16 ms gate, so nothing is drawn yet.
    Pass(10.0);
    EXPECT_FALSE(App().IsDrawDue());
    EXPECT_EQ(App().GetDrawnFrames(), 0u);

    Pass(10.0); // 20 ms gathered: draws, and the 4 ms above the gate are dropped
    EXPECT_EQ(App().GetDrawnFrames(), 1u);

    Pass(12.0); // 12 ms since the draw, not 16
    EXPECT_EQ(App().GetDrawnFrames(), 1u);
    // The post-draw callback ran once, for the one frame that was drawn.
    EXPECT_EQ(m_PostDraws, 1);
}

// Each 16 ms pass meets the gate exactly. The first 62 passes draw 61 frames, and the next 63
// passes draw 60 more, 121 in all.
TEST_F(FrameLoop, Draw_SixtyOneFramesInTheFirstSecondThenSixty)
{
    for (int i = 0; i < 62; ++i)
    {
        Pass(16.0);
    }
    EXPECT_EQ(App().GetDrawnFrames(), 61u) << "the 62nd gate of the first second is skipped";

    for (int i = 62; i < 125; ++i)
    {
        Pass(16.0);
    }
    EXPECT_EQ(App().GetDrawnFrames(), 121u);
    EXPECT_EQ(m_PostDraws, 121) << "post-draw runs on drawn frames only";
}

TEST_F(FrameLoop, Update_SpeedUpNeedsCheatsAndThePlusKey)
{
    struct Case
    {
        bool cheats;
        bool plusDown;
        double expected;
    };
    // Only cheats on together with plus held multiplies the 20 ms step by ten, from 0.02 to 0.2.
    const Case cases[] = {
        {false, false, 0.02},
        {false, true, 0.02},
        {true, false, 0.02},
        {true, true, 0.2},
    };
    for (const Case& c : cases)
    {
        SetCheats(c.cheats);
        App().GetInputState().SetKeyDown(VK_OEM_PLUS, c.plusDown);
        uint64_t drawnBefore = App().GetDrawnFrames();
        Pass(20.0);
        EXPECT_NEAR(App().GetFrameTime(), c.expected, 1e-9) << c.cheats << c.plusDown;
        // The draw gate still runs on real time: one frame per 20 ms pass.
        EXPECT_EQ(App().GetDrawnFrames(), drawnBefore + 1);
    }
}

// The 500 ms pass counts as the clamped 0.04, so the total is 0.01 + 0.03 + 0.04.
TEST_F(FrameLoop, Update_TotalTimeSumsFrameTimes)
{
    Pass(10.0);
    Pass(30.0);
    Pass(500.0);
    EXPECT_NEAR(App().GetTotalTime(), 0.01 + 0.03 + 0.04, 1e-6);
}

// The second Quit does not save again.
TEST_F(FrameLoop, Quit_TwiceSavesOnce)
{
    App().Quit();
    App().Quit();
    EXPECT_TRUE(App().IsQuitting());
    EXPECT_EQ(App().GetPlayersManager().GetSaveCount(), 1);
}

TEST_F(FrameLoop, KeyUp_DrawCallKeysThenTheCallbackForEveryKey)
{
    std::vector<int> raised;
    App().SetKeyUpCallback([&](int key) { raised.push_back(key); });
    struct Step
    {
        int key;
        int limit;
    };
    // F7 raises the limit by one, F6 lowers it but not below -1, F5 resets it to -1, and other
    // keys leave it alone. For example, F7 twice takes it from -1 to 1.
    const Step steps[] = {{VK_F6, -1}, {VK_F7, 0},  {VK_F7, 1}, {VK_F6, 0},
                          {'A', 0},    {VK_F5, -1}, {VK_F6, -1}};
    for (const Step& s : steps)
    {
        App().OnKeyUp(s.key);
        EXPECT_EQ(App().GetDrawCallLimit(), s.limit) << "after key " << s.key;
    }
    // The key-up callback runs for all seven keys, the debug keys included.
    EXPECT_EQ(raised.size(), std::size(steps));
}

// The five seconds spent without focus never reach the next step; only the 5 ms after focus
// returns are counted.
TEST_F(FrameLoop, Activation_DropsTheTimeSpentInactive)
{
    App().GetOS().HandleEvent(SPlatformEvent{SPlatformEvent::FOCUS_LOST});
    EXPECT_TRUE(App().IsPaused());
    m_Clock->now += 5000.0;
    App().GetOS().HandleEvent(SPlatformEvent{SPlatformEvent::FOCUS_GAINED});
    EXPECT_FALSE(App().IsPaused());
    Pass(5.0);
    EXPECT_NEAR(App().GetFrameTime(), 0.005, 1e-9);
}

// No callbacks are set for these events, so each call must pass over its empty slot without
// failing.
TEST_F(FrameLoop, Callbacks_EmptySlotsAreSkipped)
{
    CGameApplication& app = App();
    app.OnMouseDown(0);
    app.OnMouseUp(2);
    app.OnMouseWheel(1);
    app.OnKeyDown('A');
    app.OnMouseMove();
    app.OnFocusChange(FCT_LOST);
    app.OnRenderChange(RCT_AFTER_RESET);
    Pass(20.0);
    SUCCEED();
}

TEST_F(FrameLoop, RunPass_IdleLoopSleepsUntilEachFrameIsDueAndDrawsOnEveryUpdate)
{
    // The window gets the clock's time so that its waits move it forward. The 2000-pass bound
    // stops the loop if time stops advancing.
    m_Window->clockNow = &m_Clock->now;
    int updates = 0;
    App().SetUpdateCallback([&] { ++updates; });
    const double start = m_Clock->now;
    for (int pass = 0; pass < 2000 && m_Clock->now - start < 1000.0; ++pass)
    {
        App().GetOS().RunPass();
    }
    EXPECT_GE(m_Clock->now - start, 1000.0);
    // Over about one second the loop may update at most 63 times and must draw at least 58 frames,
    // with at most two updates left undrawn.
    EXPECT_LE(updates, 63);
    EXPECT_GE(App().GetDrawnFrames(), 58u);
    EXPECT_LE(updates - static_cast<int>(App().GetDrawnFrames()), 2);
}

// A frame was drawn, then 10 ms pass, so RunPass waits only the 6 ms left of the 16 ms gate before
// drawing the second frame.
TEST_F(FrameLoop, RunPass_WaitsOnlyForWhatIsLeftOfTheFrame)
{
    m_Window->clockNow = &m_Clock->now;
    Pass(20.0);
    ASSERT_EQ(App().GetDrawnFrames(), 1u);
    m_Clock->now += 10.0;
    App().GetOS().RunPass();
    ASSERT_EQ(m_Window->waits.size(), 1u);
    EXPECT_EQ(m_Window->waits[0], 6);
    EXPECT_EQ(App().GetDrawnFrames(), 2u);
}

// An event already queued is handled in the same pass, and no wait is recorded.
TEST_F(FrameLoop, RunPass_QueuedInputIsHandledWithoutWaiting)
{
    m_Window->clockNow = &m_Clock->now;
    int moves = 0;
    App().SetMouseMoveCallback([&] { ++moves; });
    m_Window->Push(SPlatformEvent::MOUSE_MOVE);
    App().GetOS().RunPass();
    EXPECT_EQ(moves, 1);
    EXPECT_TRUE(m_Window->waits.empty());
}

// Unchanged frames are skipped here. The moving sprite is presented on all 10 frames. The first
// still frame differs from the last moving one, so it is presented once, giving 11 presents and 11
// clears. The game's post-draw still runs on all 20 passes.
TEST_F(FrameLoop, Draw_AnAnimationIsPresentedEveryFrameAndAStillPictureOnce)
{
    m_Window->drawable = {800, 600};
    Vector size(800.0f, 600.0f, 0.0f);
    App().GetEnvironment().FitScreen(size);
    auto device = std::make_unique<test::CRecordingDevice>();
    test::CRecordingDevice* recorded = device.get();
    App().GetRender().SetDevice(std::move(device));
    {
        test::CConsoleCapture quiet;
        ASSERT_TRUE(App().GetRender().Create());
    }
    App().GetRender().SetSkipUnchangedFrames(true);
    bool moving = true;
    CQuadMesh sprite;
    App().SetDrawCallback(
        [&](CRenderState& /*state*/)
        {
            Transform place;
            // A slide of a hundred units a second while it runs.
            place.position.x = moving ? static_cast<float>(App().GetTotalTime() * 100.0) : 0.0f;
            sprite.DrawRect(place, Vector(10.0f, 10.0f, 0.0f));
        });
    for (int frame = 0; frame < 10; ++frame)
    {
        Pass(20.0);
    }
    EXPECT_EQ(m_Window->presents, 10);
    moving = false;
    for (int frame = 0; frame < 10; ++frame)
    {
        Pass(20.0);
    }
    EXPECT_EQ(m_Window->presents, 11);
    EXPECT_EQ(m_PostDraws, 20) << "the game's frame runs whether it is presented or not";
    EXPECT_EQ(recorded->clears, 11);
}

// A paused pass runs no update even after 20 ms. After unpausing, the next pass updates once.
TEST_F(FrameLoop, RunPass_PausedPassesNeitherUpdateNorDraw)
{
    int updates = 0;
    App().SetUpdateCallback([&] { ++updates; });
    App().SetPaused(true);
    m_Clock->now += 20.0;
    App().GetOS().RunPass();
    EXPECT_EQ(updates, 0);
    App().SetPaused(false);
    m_Clock->now += 20.0;
    App().GetOS().RunPass();
    EXPECT_EQ(updates, 1);
}

} // namespace

namespace
{

// A still picture on the recording device, its frames compared or not.
class PausedRepaint : public FrameLoop
{
protected:
    // Fits the screen to the drawable and installs a recording device. It creates the renderer
    // with its console output silenced, and draws a sprite fixed at x = 7 so that every frame is
    // the same.
    void SetUpPicture(bool skipping)
    {
        m_Window->drawable = {800, 600};
        Vector size(800.0f, 600.0f, 0.0f);
        App().GetEnvironment().FitScreen(size);
        auto device = std::make_unique<test::CRecordingDevice>();
        m_Device = device.get();
        App().GetRender().SetDevice(std::move(device));
        {
            test::CConsoleCapture quiet;
            ASSERT_TRUE(App().GetRender().Create());
        }
        App().GetRender().SetSkipUnchangedFrames(skipping);
        App().SetDrawCallback(
            [this](CRenderState& /*state*/)
            {
                ++m_GameDraws;
                Transform place;
                place.position.x = 7.0f;
                m_Sprite.DrawRect(place, Vector(10.0f, 10.0f, 0.0f));
            });
        App().SetUpdateCallback([this] { ++m_Updates; });
    }

    test::CRecordingDevice* m_Device = nullptr;
    CQuadMesh m_Sprite;
    int m_GameDraws = 0;
    int m_Updates = 0;
};

TEST_F(PausedRepaint, AnExposeWhilePausedPresentsTheFrameOnScreenAgainWithoutAnUpdate)
{
    struct SCase
    {
        bool skipping;
        // Without a recorded copy the frame is drawn again from the unchanged state.
        int gameDrawsOnExpose;
    };
    // Both cases run on one fixture. SetUpPicture replaces the device and callbacks each time, and
    // focus returns at the end so the second case starts unpaused.
    for (const SCase c : {SCase{true, 0}, SCase{false, 1}})
    {
        SCOPED_TRACE(c.skipping ? "frames compared" : "frames not compared");
        SetUpPicture(c.skipping);
        Pass(20.0);
        // The draw count of one full frame, compared later with the draws of the repaint.
        const size_t drawsOfAFrame = m_Device->draws.size();
        Pass(20.0);
        const int presents = m_Window->presents;
        const int gameDraws = m_GameDraws;
        const int updates = m_Updates;
        const auto picture = m_Device->picture;

        // Losing focus pauses the application, so the expose handled in RunPass must repaint
        // without an update.
        App().GetOS().HandleEvent(SPlatformEvent{SPlatformEvent::FOCUS_LOST});
        // A window moved across the game and away: the driver's buffer now holds something else.
        m_Device->picture.fill(0xFFFFFFFFu);
        m_Device->draws.clear();
        m_Window->Push(SPlatformEvent::EXPOSED);
        m_Clock->now += 20.0;
        App().GetOS().RunPass();

        EXPECT_EQ(m_Window->presents, presents + 1);
        EXPECT_EQ(m_Device->picture, picture) << "the same picture as before";
        EXPECT_EQ(m_Device->draws.size(), drawsOfAFrame);
        // With frames compared, the recorded frame is replayed and the game does not draw. Without
        // that, the game draws the frame once more.
        EXPECT_EQ(m_GameDraws, gameDraws + c.gameDrawsOnExpose);
        EXPECT_EQ(m_Updates, updates) << "no game time passes while paused";
        App().GetOS().HandleEvent(SPlatformEvent{SPlatformEvent::FOCUS_GAINED});
    }
}

// Only the first pass creates a texture in the middle of its frame. The recorder then holds only
// that frame's end, so the expose has the game draw again instead of replaying, and presents a
// second time.
TEST_F(PausedRepaint, AFrameSentInPartIsDrawnAgainNotReplayed)
{
    SetUpPicture(true);
    bool makeTexture = true;
    App().SetDrawCallback(
        [&](CRenderState& /*state*/)
        {
            ++m_GameDraws;
            m_Sprite.DrawRect(Transform(), Vector(10.0f, 10.0f, 0.0f));
            // A texture made in the middle of the frame sends the frame's start to the device at once.
            if (makeTexture)
            {
                App().GetRender().GetDevice()->CreateTexture(4, 4, 1);
            }
            m_Sprite.DrawRect(Transform(), Vector(20.0f, 20.0f, 0.0f));
        });
    Pass(20.0);
    makeTexture = false;
    const int gameDraws = m_GameDraws;
    App().SetPaused(true);
    App().GetOS().HandleEvent(SPlatformEvent{SPlatformEvent::EXPOSED});
    EXPECT_EQ(m_GameDraws, gameDraws + 1) << "the recorder holds only the frame's end";
    EXPECT_EQ(m_Window->presents, 2);
    // Only the one pass ran an update; the expose while paused added none.
    EXPECT_EQ(m_Updates, 1);
}

// An expose while running presents nothing at once. The next pass presents the picture even though
// it is unchanged and frames are compared.
TEST_F(PausedRepaint, AnExposeWhileRunningLeavesTheDrawingToTheNextFrame)
{
    SetUpPicture(true);
    Pass(20.0);
    App().GetOS().HandleEvent(SPlatformEvent{SPlatformEvent::EXPOSED});
    EXPECT_EQ(m_Window->presents, 1);
    Pass(20.0);
    EXPECT_EQ(m_Window->presents, 2) << "the still picture is presented again after the expose";
}

} // namespace
