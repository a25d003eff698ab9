/*
 * Tests the replay recorder, which stores pointer moves, presses and releases as a list of events
 * with a delay event before each one, and later plays that list back through its callbacks as
 * Update advances time. CLoggedRecorder turns each playback callback into a text line in its log,
 * so a test can compare everything replayed against a list of strings. CConsoleCapture collects
 * console lines so the single "End replay" line can be checked. A CTestApp must exist for playback
 * because a replayed move also reaches the application's input state.
 */
#include "ReplayHelper.h"

#include "Application.h"
#include "InputState.h"
#include "TestApp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using ZEL::Vector;
using ZEL::fulcrum::helpers::CReplayHelper;
using ZEL::fulcrum::helpers::SReplayEvent;

// A recorder of its own whose playback callbacks write what they receive.
struct CLoggedRecorder
{
    // The callbacks capture this, so a CLoggedRecorder must stay where it was built: a copy would
    // keep writing into the original's log.
    CLoggedRecorder()
    {
        recorder.SetMoveCallback([this](const Vector& p) { log.push_back("move " + Text(p)); });
        recorder.SetButtonDownCallback([this](const Vector& p, int b)
                                       { log.push_back("down " + Text(p) + " " + std::to_string(b)); });
        recorder.SetButtonUpCallback([this](const Vector& p, int b)
                                     { log.push_back("up " + Text(p) + " " + std::to_string(b)); });
    }
    // Coordinates are cut to int before printing, so (10.7, 20.2) prints as "10,20" and expected
    // strings stay free of float formatting.
    static std::string Text(const Vector& p)
    {
        return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
    }

    CReplayHelper recorder;
    std::vector<std::string> log;
};

// With neither recording nor playback started, record calls and Update store nothing, call no
// callback and print nothing.
TEST(ReplayHelper, Idle_CallsChangeNothing)
{
    ZEL::test::CConsoleCapture console;
    CLoggedRecorder r;

    r.recorder.RecordMove(Vector(1.0f, 2.0f));
    r.recorder.RecordButtonDown(Vector(1.0f, 2.0f), 0);
    r.recorder.RecordButtonUp(Vector(1.0f, 2.0f), 0);
    r.recorder.Update(1.0f);

    EXPECT_TRUE(r.recorder.GetRecording().empty());
    EXPECT_TRUE(r.log.empty());
    EXPECT_FALSE(r.recorder.IsRecording());
    EXPECT_FALSE(r.recorder.IsPlaying());
    EXPECT_TRUE(console.lines.empty());
}

// Moves, a press and a release with the frame times between them, as the pointer callbacks and the
// scenes manager's update would feed them.
std::vector<SReplayEvent> RecordSample(CReplayHelper& recorder)
{
    recorder.StartRecording();
    // The 0.5 s that pass before any input become a delay event ahead of the first move.
    recorder.Update(0.5f);
    recorder.RecordMove(Vector(10.0f, 20.0f));
    // Two updates of 0.25 s add up to one 0.5 s delay event before the press, not two events.
    recorder.Update(0.25f);
    recorder.Update(0.25f);
    recorder.RecordButtonDown(Vector(30.0f, 40.0f), 2);
    // No update runs between press and release, so a delay of 0.0 is still recorded between them,
    // giving six events in all.
    recorder.RecordButtonUp(Vector(30.0f, 40.0f), 2);
    recorder.StopRecording();
    return recorder.GetRecording();
}

TEST(ReplayHelper, Recording_PutsTheElapsedTimeBeforeEachEvent)
{
    CLoggedRecorder r;
    const std::vector<SReplayEvent> events = RecordSample(r.recorder);

    struct SExpected
    {
        int type;
        float delay;
        int button;
        float x;
    };
    const SExpected expected[] = {
        {SReplayEvent::TYPE_DELAY, 0.5f, 0, 0.0f}, {SReplayEvent::TYPE_MOVE, 0.0f, 0, 10.0f},
        {SReplayEvent::TYPE_DELAY, 0.5f, 0, 0.0f}, {SReplayEvent::TYPE_BUTTON_DOWN, 0.0f, 2, 30.0f},
        {SReplayEvent::TYPE_DELAY, 0.0f, 0, 0.0f}, {SReplayEvent::TYPE_BUTTON_UP, 0.0f, 2, 30.0f},
    };
    // ASSERT stops the test on a length mismatch so the loop never reads past the expected array.
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i)
    {
        EXPECT_EQ(events[i].type, expected[i].type) << i;
        EXPECT_FLOAT_EQ(events[i].delay, expected[i].delay) << i;
        EXPECT_EQ(events[i].button, expected[i].button) << i;
        EXPECT_FLOAT_EQ(events[i].x, expected[i].x) << i;
    }
    // Recording never fires the playback callbacks.
    EXPECT_TRUE(r.log.empty());
}

TEST(ReplayHelper, Playback_OneEventPerUpdateOnTimeThenEndReplay)
{
    ZEL::test::CTestApp app;
    CLoggedRecorder r;
    r.recorder.StartPlayback(RecordSample(r.recorder));
    // The capture starts after RecordSample and StartPlayback, so only lines printed during
    // playback are counted.
    ZEL::test::CConsoleCapture console;

    struct SStep
    {
        float seconds;
        std::vector<std::string> log; // everything replayed so far
    };
    const SStep steps[] = {
        {0.25f, {}},                                          // 0.25 of the first 0.5 s
        {0.25f, {"move 10,20"}},                              // the delay is over: the move at once
        {0.4f, {"move 10,20"}},                               // 0.4 of the next 0.5 s
        {0.1f, {"move 10,20", "down 30,40 2"}},               //
        {0.0f, {"move 10,20", "down 30,40 2", "up 30,40 2"}}, // a zero delay still waits for an update
    };
    for (const SStep& step : steps)
    {
        r.recorder.Update(step.seconds);
        EXPECT_EQ(r.log, step.log) << "after " << step.seconds;
        EXPECT_TRUE(r.recorder.IsPlaying());
        EXPECT_TRUE(console.lines.empty());
    }
    // The replayed move set the application's mouse position, and the press and release at 30,40
    // left it at 10,20.
    EXPECT_FLOAT_EQ(app.App().GetInputState().GetMouseX(), 10.0f);
    EXPECT_FLOAT_EQ(app.App().GetInputState().GetMouseY(), 20.0f);

    // Playback ends one update after the last event: this update stops it and prints one white
    // "End replay" line.
    r.recorder.Update(0.0f);
    EXPECT_FALSE(r.recorder.IsPlaying());
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_EQ(console.lines[0].first, ZEL::CONSOLE_WHITE);
    EXPECT_EQ(console.lines[0].second, "End replay");

    // Once ended, further updates replay nothing and print nothing more.
    r.recorder.Update(1.0f);
    EXPECT_EQ(r.log.size(), 3u);
    EXPECT_EQ(console.lines.size(), 1u);
}

TEST(ReplayHelper, Playback_EndsWithTheLastDelay)
{
    ZEL::test::CConsoleCapture console;
    CLoggedRecorder r;
    SReplayEvent delay;
    delay.delay = 0.5f;
    r.recorder.StartPlayback({delay});

    // 0.4 s leaves 0.1 s of the delay; the next 0.1 s update both finishes it and ends playback in
    // the same call.
    r.recorder.Update(0.4f);
    EXPECT_TRUE(r.recorder.IsPlaying());
    r.recorder.Update(0.1f);
    EXPECT_FALSE(r.recorder.IsPlaying());
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_EQ(console.lines[0].second, "End replay");
}

} // namespace
