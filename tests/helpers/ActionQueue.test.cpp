/*
 * Checks CActionQueue by running scripts of move actions on three widgets frame by frame and
 * comparing their x positions and the queue's disabled flag against tables. It then checks how
 * Stop, SkipAction, PopFront, AddAction and Destroy treat the actions the queue owns, and what
 * happens when a callback action changes its own queue during an Update. CProbeAction counts its
 * starts, finishes and deletions in an outside SProbeCounts, so the counts can still be read after
 * the queue deletes the action. Each script builds its own queue and stack widgets and stops the
 * queue before they go out of scope.
 */
#include "helpers/ActionQueue.h"

#include "TestApp.h"
#include "helpers/ActionCreate.h"
#include "helpers/Actions.h"
#include "ui/BaseWidget.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace ZEL::fulcrum::helpers
{
namespace
{

using ui::CBaseWidget;

// One Update step in seconds, so a 1 s linear move covers a quarter of its distance per frame.
constexpr float kFrame = 0.25f;

// Counts what happens to it; the counters outlive the action so that deletion can be checked.
struct SProbeCounts
{
    int starts = 0;
    int finishes = 0;
    int deletions = 0;
};

// Probe action that counts its own lifecycle. The counts show whether the queue started, finished
// or deleted it, and how many times.
class CProbeAction : public CBaseAction
{
public:
    explicit CProbeAction(SProbeCounts& counts) : m_Counts(counts) {}
    // A deletions count of exactly 1 proves the owner deleted the action once and never twice.
    ~CProbeAction() override { ++m_Counts.deletions; }
    void Start() override
    {
        // The base Start runs first so the base class keeps its own start state; only then is the
        // start counted.
        CBaseAction::Start();
        ++m_Counts.starts;
    }
    // Only counts and does not call the base Finish, so a finish here changes nothing but the
    // counter.
    void Finish() override { ++m_Counts.finishes; }

private:
    // Refers to a struct owned by the test, which must outlive the action.
    SProbeCounts& m_Counts;
};

// A queue made the way widgets are made, and three widgets whose x positions the scripts move.
class ActionQueueTest : public ::testing::Test
{
protected:
    // The queue comes from CreateActionQueue, as in the game. The stack widgets a, b and c serve
    // the tests that move positions.
    ActionQueueTest() : queue(CreateActionQueue()) {}

    CActionQueue* queue;
    CBaseWidget a;
    CBaseWidget b;
    CBaseWidget c;
};

struct ScriptCase
{
    const char* name;
    // Adds the script's actions to the queue, aimed at the three widgets it is given.
    std::function<void(CActionQueue&, CBaseWidget&, CBaseWidget&, CBaseWidget&)> build;
    // The x of a, b and c after each frame of 0.25 s.
    std::vector<std::array<float, 3>> frames;
    // The frame after which the queue is finished (1-based), 0 when it never is within the frames.
    int finishedAfter;
};

// A point on the x axis. The scripts only read x.
Vector X(float x)
{
    return {x, 0.0f, 0.0f};
}

TEST_F(ActionQueueTest, Scripts_FrameByFrame)
{
    const ScriptCase cases[] = {
        {"three parallel moves end together",
         [](CActionQueue& q, CBaseWidget& a, CBaseWidget& b, CBaseWidget& c)
         {
             // With delay 0 the next action starts in the same frame, so all three moves run side
             // by side at 25 per frame. They reach 100 at frame 4, but the table expects the queue
             // to report disabled only from frame 6.
             q.AddAction(new CMoveToAction(1.0f, &a, X(100.0f), EASING_LINEAR, 0.0f));
             q.AddAction(new CMoveToAction(1.0f, &b, X(100.0f), EASING_LINEAR, 0.0f));
             q.AddAction(new CMoveToAction(1.0f, &c, X(100.0f), EASING_LINEAR, 0.0f));
         },
         {{25, 25, 25}, {50, 50, 50}, {75, 75, 75}, {100, 100, 100}, {100, 100, 100}, {100, 100, 100}},
         6},
        {"a lone parallel move takes its whole duration",
         [](CActionQueue& q, CBaseWidget& a, CBaseWidget&, CBaseWidget&)
         { q.AddAction(new CMoveToAction(1.0f, &a, X(100.0f), EASING_LINEAR, 0.0f)); },
         {{25, 0, 0}, {50, 0, 0}, {75, 0, 0}, {100, 0, 0}},
         0},
        {"a negative delay waits for the whole duration; the next starts the frame after",
         [](CActionQueue& q, CBaseWidget& a, CBaseWidget& b, CBaseWidget&)
         {
             // A delay of -1 becomes the duration, 0.5 s. a moves in frames 1 and 2, frame 3
             // changes nothing, and b moves in frames 4 and 5.
             q.AddAction(new CMoveToAction(0.5f, &a, X(100.0f), EASING_LINEAR, -1.0f));
             q.AddAction(new CMoveToAction(0.5f, &b, X(100.0f), EASING_LINEAR, -1.0f));
         },
         {{50, 0, 0}, {100, 0, 0}, {100, 0, 0}, {100, 50, 0}, {100, 100, 0}, {100, 100, 0}, {100, 100, 0}},
         7},
        {"a positive delay shorter than the duration overlaps",
         [](CActionQueue& q, CBaseWidget& a, CBaseWidget& b, CBaseWidget&)
         {
             // a's 0.5 s delay covers two frames, so b first moves in frame 3 while a is still
             // halfway. Both land on 100 in frame 4.
             q.AddAction(new CMoveToAction(1.0f, &a, X(100.0f), EASING_LINEAR, 0.5f));
             q.AddAction(new CMoveToAction(0.5f, &b, X(100.0f), EASING_LINEAR, 0.0f));
         },
         {{25, 0, 0}, {50, 0, 0}, {75, 50, 0}, {100, 100, 0}, {100, 100, 0}, {100, 100, 0}, {100, 100, 0}},
         7},
        {"a sleep holds the next move back",
         [](CActionQueue& q, CBaseWidget& a, CBaseWidget& b, CBaseWidget&)
         {
             q.AddAction(new CMoveToAction(0.5f, &a, X(100.0f), EASING_LINEAR, -1.0f));
             // a ends in frame 2. The 1 s sleep holds b back until frame 9, and b then takes two
             // frames.
             q.AddAction(CreateSleepAction(1.0f));
             q.AddAction(new CMoveToAction(0.5f, &b, X(100.0f), EASING_LINEAR, -1.0f));
         },
         {{50, 0, 0},
          {100, 0, 0},
          {100, 0, 0},
          {100, 0, 0},
          {100, 0, 0},
          {100, 0, 0},
          {100, 0, 0},
          {100, 0, 0},
          {100, 50, 0},
          {100, 100, 0}},
         0},
        {"instant actions with delay 0 or below all run in the first frame",
         [](CActionQueue& q, CBaseWidget& a, CBaseWidget& b, CBaseWidget& c)
         {
             // Duration 0 applies the end value in Start. a (delay 0) and b (delay -1, which
             // becomes 0) therefore both jump to 100 in frame 1, and c still starts in that same
             // frame.
             q.AddAction(new CMoveToAction(0.0f, &a, X(100.0f), EASING_LINEAR, 0.0f));
             q.AddAction(new CMoveToAction(0.0f, &b, X(100.0f), EASING_LINEAR, -1.0f));
             q.AddAction(new CMoveToAction(1.0f, &c, X(100.0f), EASING_LINEAR, 0.0f));
         },
         {{100, 100, 25}, {100, 100, 50}},
         0},
        {"an instant action with a positive delay still waits for it",
         [](CActionQueue& q, CBaseWidget& a, CBaseWidget& b, CBaseWidget&)
         {
             // a jumps to 100 in frame 1, but its 0.5 s delay still holds b back until frame 4.
             q.AddAction(new CMoveToAction(0.0f, &a, X(100.0f), EASING_LINEAR, 0.5f));
             q.AddAction(new CMoveToAction(1.0f, &b, X(100.0f), EASING_LINEAR, 0.0f));
         },
         {{100, 0, 0}, {100, 0, 0}, {100, 0, 0}, {100, 25, 0}},
         0},
        {"counted repeat plays count + 1 times, each from the current value",
         [](CActionQueue& q, CBaseWidget& a, CBaseWidget&, CBaseWidget&)
         {
             // A count of 2 gives three passes. Each MoveBy adds 10 to where a stands (0→10,
             // 10→20, 20→30), and a pass takes four frames, so the queue is disabled from frame
             // 12.
             q.SetRepeatType(REPEAT_COUNTED, 2);
             q.AddAction(new CMoveByAction(0.5f, &a, X(10.0f), EASING_LINEAR, -1.0f));
         },
         {{5, 0, 0},
          {10, 0, 0},
          {10, 0, 0},
          {10, 0, 0},
          {15, 0, 0},
          {20, 0, 0},
          {20, 0, 0},
          {20, 0, 0},
          {25, 0, 0},
          {30, 0, 0},
          {30, 0, 0},
          {30, 0, 0}},
         12},
        {"counted repeat with a negative count plays once",
         [](CActionQueue& q, CBaseWidget& a, CBaseWidget&, CBaseWidget&)
         {
             // Any count below zero gives a single pass of four frames.
             q.SetRepeatType(REPEAT_COUNTED, -5);
             q.AddAction(new CMoveByAction(0.5f, &a, X(10.0f), EASING_LINEAR, -1.0f));
         },
         {{5, 0, 0}, {10, 0, 0}, {10, 0, 0}, {10, 0, 0}},
         4},
        {"reversed repetition: first pass in order, every later one reversed",
         [](CActionQueue& q, CBaseWidget& a, CBaseWidget& b, CBaseWidget&)
         {
             // Pass 1 moves a then b. Pass 2 (frames 8 to 12) moves b first and then a, and pass 3
             // again starts with b in frame 15.
             q.SetRepeatType(REPEAT_UNLIMITED_REVERSED, 0);
             q.AddAction(new CMoveByAction(0.5f, &a, X(10.0f), EASING_LINEAR, -1.0f));
             q.AddAction(new CMoveByAction(0.5f, &b, X(10.0f), EASING_LINEAR, -1.0f));
         },
         {{5, 0, 0},
          {10, 0, 0},
          {10, 0, 0},
          {10, 5, 0},
          {10, 10, 0},
          {10, 10, 0},
          {10, 10, 0},
          {10, 15, 0},
          {10, 20, 0},
          {10, 20, 0},
          {15, 20, 0},
          {20, 20, 0},
          {20, 20, 0},
          {20, 20, 0},
          {20, 25, 0}},
         0},
        {"counted reversed repetition ends after its count",
         [](CActionQueue& q, CBaseWidget& a, CBaseWidget& b, CBaseWidget&)
         {
             // Each 0.25 s move takes one frame plus one frame of delay. Pass 1 moves a in frame 1
             // and b in frame 3. The reversed pass moves b in frame 6 and a in frame 8, and the
             // queue is disabled from frame 10.
             q.SetRepeatType(REPEAT_COUNTED_REVERSED, 1);
             q.AddAction(new CMoveByAction(0.25f, &a, X(10.0f), EASING_LINEAR, -1.0f));
             q.AddAction(new CMoveByAction(0.25f, &b, X(10.0f), EASING_LINEAR, -1.0f));
         },
         {{10, 0, 0},
          {10, 0, 0},
          {10, 10, 0},
          {10, 10, 0},
          {10, 10, 0},
          {10, 20, 0},
          {10, 20, 0},
          {20, 20, 0},
          {20, 20, 0},
          {20, 20, 0}},
         10},
        {"unlimited repetition never finishes",
         [](CActionQueue& q, CBaseWidget& a, CBaseWidget&, CBaseWidget&)
         {
             // a gains 10 every third frame (frames 1, 4 and 7), and the disabled flag stays
             // false.
             q.SetRepeatType(REPEAT_UNLIMITED, 0);
             q.AddAction(new CMoveByAction(0.25f, &a, X(10.0f), EASING_LINEAR, -1.0f));
         },
         {{10, 0, 0}, {10, 0, 0}, {10, 0, 0}, {20, 0, 0}, {20, 0, 0}, {20, 0, 0}, {30, 0, 0}},
         0},
    };
    for (const ScriptCase& s : cases)
    {
        SCOPED_TRACE(s.name);
        // Each case gets a fresh queue and fresh widgets, so repeat types and positions from one
        // script cannot leak into the next.
        CActionQueue* q = CreateActionQueue();
        CBaseWidget wa;
        CBaseWidget wb;
        CBaseWidget wc;
        s.build(*q, wa, wb, wc);
        for (std::size_t frame = 0; frame < s.frames.size(); ++frame)
        {
            q->Update(kFrame);
            const int number = static_cast<int>(frame) + 1;
            EXPECT_FLOAT_EQ(wa.GetPosition().x, s.frames[frame][0]) << "frame " << number;
            EXPECT_FLOAT_EQ(wb.GetPosition().x, s.frames[frame][1]) << "frame " << number;
            EXPECT_FLOAT_EQ(wc.GetPosition().x, s.frames[frame][2]) << "frame " << number;
            // Disabled is expected from finishedAfter onward and never when finishedAfter is 0.
            // For example, finishedAfter 7 expects false in frames 1 to 6 and true in frame 7.
            EXPECT_EQ(q->IsDisabled(), s.finishedAfter != 0 && number >= s.finishedAfter)
                << "frame " << number;
        }
        // The queue holds raw targets on this stack: it must go before them.
        q->Stop();
    }
}

TEST_F(ActionQueueTest, AddAction_NullIsRefusedWithConsoleError)
{
    test::CConsoleCapture console;
    // A null action is reported once in red on the console and is not stored in either the action
    // list or the running list.
    queue->AddAction(nullptr);
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_EQ(console.lines[0].first, CONSOLE_RED);
    EXPECT_TRUE(console.Contains("ERROR: Action is nullptr!"));
    EXPECT_EQ(queue->GetActionCount(), 0u);
    EXPECT_EQ(queue->GetRunningCount(), 0u);

    // An array that holds only null adds nothing either. The console is not checked for this form.
    CBaseAction* nothing[] = {nullptr};
    queue->AddActions(nothing);
    EXPECT_EQ(queue->GetActionCount(), 0u);
}

TEST_F(ActionQueueTest, Stop_MidFadeFinishesDeletesAndEndsAtNextUpdate)
{
    SProbeCounts later;
    a.SetOpacity(255.0f);
    // Delay -1 makes the hide wait its full second, so the probe behind it has not started yet.
    queue->AddAction(new CHideAction(1.0f, &a, EASING_LINEAR, -1.0f));
    queue->AddAction(new CProbeAction(later));
    queue->Update(kFrame);
    // One frame of a 1 s fade from 255 leaves 255 × 0.75 = 191.25, which is written as 191.
    ASSERT_EQ(a.GetColor().a, 191);

    // Stop finishes the running hide, which jumps to alpha 0. It also finishes and deletes the
    // probe that never started and empties the list, but the disabled flag only changes at the
    // next Update.
    queue->Stop();
    EXPECT_EQ(a.GetColor().a, 0);
    EXPECT_EQ(later.finishes, 1);
    EXPECT_EQ(later.deletions, 1);
    EXPECT_EQ(queue->GetActionCount(), 0u);
    EXPECT_FALSE(queue->IsDisabled()) << "the flags do not change";

    queue->Update(kFrame);
    EXPECT_TRUE(queue->IsDisabled());
    EXPECT_FALSE(queue->IsUpdatable());
}

TEST_F(ActionQueueTest, Stop_RepeatingQueueRepeatsNothingAfterwards)
{
    SProbeCounts ended;
    SProbeCounts running;
    // The queue repeats forever. The first probe ends in frame 1, the sleep then runs, and the
    // second probe waits behind it.
    queue->SetRepeatType(REPEAT_UNLIMITED, 0);
    queue->AddAction(new CProbeAction(ended));
    queue->AddAction(new CSleepAction(1.0f));
    queue->AddAction(new CProbeAction(running));
    queue->Update(kFrame);
    ASSERT_EQ(ended.starts, 1);

    // Stop deletes the probe that already ended and finishes and deletes the waiting one. The next
    // Update must not start a new pass, so ended.starts stays 1.
    queue->Stop();
    EXPECT_EQ(ended.deletions, 1);
    EXPECT_EQ(running.finishes, 1);
    EXPECT_EQ(running.deletions, 1);
    queue->Update(kFrame);
    EXPECT_TRUE(queue->IsDisabled());
    EXPECT_EQ(ended.starts, 1);
}

TEST_F(ActionQueueTest, SkipAction_AnswersQueueUntilTheLastThenNull)
{
    SProbeCounts first;
    SProbeCounts second;
    queue->AddAction(new CProbeAction(first));
    queue->AddAction(new CProbeAction(second));

    // SkipAction finishes and deletes the front action and returns the queue while more actions
    // remain, but it does not start the next one itself.
    EXPECT_EQ(queue->SkipAction(), queue);
    EXPECT_EQ(first.finishes, 1);
    EXPECT_EQ(first.deletions, 1);
    EXPECT_EQ(second.starts, 0) << "the next action starts at the next update";
    queue->Update(kFrame);
    EXPECT_EQ(second.starts, 1);

    // The walk removed the ended second action: skipping now finds nothing.
    EXPECT_EQ(queue->SkipAction(), nullptr);
    EXPECT_TRUE(queue->IsDisabled());
}

TEST_F(ActionQueueTest, SkipAction_LastActionFinishesTheQueue)
{
    SProbeCounts only;
    // The 5 s sleep is running when the probe is added behind it.
    queue->AddAction(new CSleepAction(5.0f));
    queue->Update(kFrame);
    queue->AddAction(new CProbeAction(only));
    // The first skip ends the sleep and still returns the queue, because the probe remains.
    ASSERT_NE(queue->SkipAction(), nullptr);
    // The second skip finishes the probe that never started. With nothing left, it returns nullptr
    // and leaves the queue disabled and not updatable.
    EXPECT_EQ(queue->SkipAction(), nullptr);
    EXPECT_EQ(only.finishes, 1);
    EXPECT_TRUE(queue->IsDisabled());
    EXPECT_FALSE(queue->IsUpdatable());
}

TEST_F(ActionQueueTest, EmptyQueue_FrontPopSkipAndStopAreSafe)
{
    // On an empty queue, Front returns nullptr, and PopFront and Stop leave the flags alone.
    EXPECT_EQ(queue->Front(), nullptr);
    queue->PopFront();
    queue->Stop();
    EXPECT_FALSE(queue->IsDisabled());
    // A skip with nothing to skip returns nullptr and still disables the queue.
    EXPECT_EQ(queue->SkipAction(), nullptr);
    EXPECT_TRUE(queue->IsDisabled());
}

TEST_F(ActionQueueTest, Ownership_EveryActionDeletedOnceWithTheQueue)
{
    // Present in the tests that destroy the queue through Destroy and the widget registry.
    test::CTestApp app;
    SProbeCounts ended;
    SProbeCounts waiting;
    SProbeCounts added;
    queue->AddAction(new CProbeAction(ended));
    queue->AddAction(new CSleepAction(5.0f));
    queue->AddAction(new CProbeAction(waiting));
    queue->Update(kFrame);
    // After one frame the sleep and the waiting probe are running, and the ended probe is no
    // longer in the running list.
    ASSERT_EQ(queue->GetRunningCount(), 2u) << "the ended action left the running list";

    queue->PopFront();
    queue->AddAction(new CProbeAction(added));
    ASSERT_NE(queue->Front(), nullptr);

    // Destroy defers the deletion until the registry's DeletePending. After that, each probe is
    // deleted exactly once, including the ended one that left the running list. Destroy does not
    // finish the waiting probe.
    queue->Destroy();
    ui::GetWidgetRegistry()->DeletePending();
    EXPECT_EQ(ended.deletions, 1);
    EXPECT_EQ(waiting.deletions, 1);
    EXPECT_EQ(added.deletions, 1);
    EXPECT_EQ(waiting.finishes, 0);
}

TEST_F(ActionQueueTest, AddAction_FinishedQueueRunsNewActionsAtNextUpdate)
{
    // An Update on an empty queue disables it.
    queue->Update(kFrame);
    ASSERT_TRUE(queue->IsDisabled());
    queue->AddAction(new CMoveToAction(0.5f, &a, X(100.0f), EASING_LINEAR, -1.0f));
    // The new move starts at the next Update and covers 0.25 of its 0.5 s, so a is at 50.
    queue->Update(kFrame);
    EXPECT_FLOAT_EQ(a.GetPosition().x, 50.0f);

    // Pausing only clears the updatable flag; the actions keep running.
    queue->Pause();
    queue->Update(kFrame);
    EXPECT_FLOAT_EQ(a.GetPosition().x, 100.0f);
}

// ---- Callbacks that change their own queue while it updates. The sanitizer catches what a test cannot.

TEST_F(ActionQueueTest, Reentry_CallbackStopsItsOwnQueue)
{
    int calls = 0;
    SProbeCounts after;
    queue->AddAction(CreateCallbackAction(
        [&]
        {
            ++calls;
            // Stop runs inside the Update that is starting the callback. The probe behind it is
            // finished and deleted without ever starting.
            queue->Stop();
        }));
    queue->AddAction(new CProbeAction(after));
    queue->Update(kFrame);
    EXPECT_EQ(calls, 1) << "Finish of the started callback must not call it again";
    EXPECT_EQ(after.finishes, 1);
    EXPECT_EQ(after.starts, 0);
    EXPECT_EQ(after.deletions, 1);
    queue->Update(kFrame);
    // As with a Stop from outside, the queue only reports disabled after the next Update.
    EXPECT_TRUE(queue->IsDisabled());
}

TEST_F(ActionQueueTest, Reentry_CallbackSkipsPopsAndAdds)
{
    SProbeCounts popped;
    SProbeCounts kept;
    // The 64 probes are added while the queue is being walked, so the walk must survive a growing
    // list.
    std::vector<SProbeCounts> added(64);
    queue->AddAction(CreateCallbackAction(
        [&]
        {
            // Skips the callback itself (started, so not called again), then drops the next action
            // unfinished.
            queue->SkipAction();
            queue->PopFront();
            for (SProbeCounts& counts : added)
            {
                queue->AddAction(new CProbeAction(counts));
            }
        }));
    queue->AddAction(new CProbeAction(popped));
    queue->AddAction(new CProbeAction(kept));
    queue->Update(kFrame);
    EXPECT_EQ(popped.starts, 0);
    EXPECT_EQ(popped.finishes, 0);
    EXPECT_EQ(popped.deletions, 1);
    EXPECT_EQ(kept.starts, 0) << "the walk resumes at the next update";
    // The running list holds kept plus the 64 added probes; popped is gone.
    EXPECT_EQ(queue->GetRunningCount(), 1u + added.size());

    queue->Update(kFrame);
    EXPECT_EQ(kept.starts, 1);
    for (const SProbeCounts& counts : added)
    {
        EXPECT_EQ(counts.starts, 1);
    }
    // Stop cleans up the probes, which refer to counts on this stack.
    queue->Stop();
}

TEST_F(ActionQueueTest, Reentry_CallbackUpdatingItsQueueAdvancesNothingTwice)
{
    // The callback calls Update on the queue that is currently updating it.
    queue->AddAction(CreateCallbackAction([&] { queue->Update(kFrame); }));
    queue->AddAction(new CMoveToAction(1.0f, &a, X(100.0f), EASING_LINEAR, 0.0f));
    queue->Update(kFrame);
    // After one outer frame a has moved a quarter of the way, so the inner Update did not advance
    // the move by a second frame.
    EXPECT_FLOAT_EQ(a.GetPosition().x, 25.0f);
    queue->Stop();
}

TEST_F(ActionQueueTest, Reentry_CallbackDestroysItsQueue)
{
    test::CTestApp app;
    SProbeCounts after;
    // The callback destroys the queue that is running it.
    queue->AddAction(CreateCallbackAction([&] { queue->Destroy(); }));
    queue->AddAction(new CProbeAction(after));
    queue->Update(kFrame);
    EXPECT_TRUE(queue->IsDestroyed());
    EXPECT_EQ(after.starts, 1) << "destruction is deferred: the frame goes on";
    // The deferred deletion happens here, and only then is the probe deleted.
    ui::GetWidgetRegistry()->DeletePending();
    EXPECT_EQ(after.deletions, 1);
}

} // namespace
} // namespace ZEL::fulcrum::helpers
