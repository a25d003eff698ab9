/*
 * Drives single actions by hand with Start, Update, Finish and Reset, without a queue, and checks
 * the widget or emitter values they write. The tests cover how delays are derived and reset,
 * alpha, rotation, scale, move, Bezier and particle tweens, null targets, easing numbers that are
 * not known, and callback, sound and script actions. The final test checks that each creation
 * function puts its arguments, given in the function's own order, into the right duration, delay
 * and easing. It also checks the halfway and finished state each one produces.
 */
#include "helpers/Actions.h"

#include "helpers/ActionCreate.h"
#include "helpers/Easing.h"
#include "particles/EmmiterWidget.h"
#include "script/CallbackLuaAction.h"
#include "ui/BaseWidget.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ZEL::fulcrum::helpers
{
namespace
{

using particles::CEmmiterWidget;
using ui::CBaseWidget;

// Compares all three components with a tolerance of 1e-4 and labels any failure with the given
// text.
void ExpectVector(const Vector& actual, const Vector& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Starts the action and updates it in steps until it has eased its whole duration.
void RunToEnd(CBaseAction& action, float step)
{
    action.Start();
    // The 1000-step cap ends the loop even if the action never reports ended.
    for (int i = 0; i < 1000 && !action.IsEnded(); ++i)
    {
        action.Update(step);
    }
}

TEST(Actions, Delay_NegativeBecomesDurationAndResetRestoresIt)
{
    CBaseWidget widget;
    // A delay of -1 becomes the duration, 0.75, both as the current delay and as the initial delay
    // that Reset restores.
    CMoveToAction waiting(0.75f, &widget, Vector(10.0f, 0.0f), EASING_LINEAR, -1.0f);
    EXPECT_EQ(waiting.GetDelay(), 0.75f);
    EXPECT_EQ(waiting.GetInitialDelay(), 0.75f);

    // A delay of 0 is kept as 0.
    CMoveToAction parallel(0.75f, &widget, Vector(10.0f, 0.0f), EASING_LINEAR, 0.0f);
    EXPECT_EQ(parallel.GetDelay(), 0.0f);

    // Rotations are filled field by field: the negative delay follows the duration set before it.
    CRotateToAction rotate;
    rotate.SetDuration(0.5f);
    rotate.SetDelay(-1.0f);
    EXPECT_EQ(rotate.GetDelay(), 0.5f);

    // Timer and update together cover the whole 0.75 s, so the delay has passed before the Reset.
    waiting.Start();
    waiting.AdvanceTimer(0.75f);
    waiting.Update(0.75f);
    ASSERT_TRUE(waiting.IsDelayPassed());
    // Reset clears the started, delay-passed and ended flags, sets the timer to 0 and restores the
    // 0.75 delay.
    waiting.Reset();
    EXPECT_FALSE(waiting.IsStarted());
    EXPECT_FALSE(waiting.IsDelayPassed());
    EXPECT_FALSE(waiting.IsEnded());
    EXPECT_EQ(waiting.GetTimer(), 0.0f);
    EXPECT_EQ(waiting.GetDelay(), 0.75f);
}

TEST(Actions, Alpha_InstantAppliesInStartAndEndsAtOnce)
{
    CBaseWidget widget;
    // The widget starts opaque but invisible, so the show below has something to change.
    widget.SetOpacity(255.0f);
    widget.SetVisible(false);

    // A duration of 0 applies the end value inside Start. Both the effective alpha and the
    // widget's own alpha become 0.
    CHideAction hide(0.0f, &widget, EASING_LINEAR, 0.0f);
    hide.Start();
    EXPECT_TRUE(hide.IsEnded());
    EXPECT_EQ(widget.GetColor().a, 0);
    EXPECT_EQ(widget.GetOwnColor().a, 0);

    // An instant show makes the widget visible and fully opaque.
    CShowAction show(0.0f, &widget, EASING_LINEAR, 0.0f);
    show.Start();
    EXPECT_TRUE(show.IsEnded());
    EXPECT_TRUE(widget.IsVisible());
    EXPECT_EQ(widget.GetColor().a, 255);

    CHideAction fade(0.5f, &widget, EASING_LINEAR, 0.0f);
    // Two steps of 0.25 cover the 0.5 s fade. Visibility is left as it was.
    RunToEnd(fade, 0.25f);
    EXPECT_EQ(widget.GetColor().a, 0);
    EXPECT_TRUE(widget.IsVisible()) << "a hide only fades";
}

TEST(Actions, Alpha_TweenStartsFromEffectiveAlphaAndTruncates)
{
    CBaseWidget widget;
    widget.SetOpacity(200.0f);
    // The fade runs from 200 down to 100 over 1 s, so each 0.25 s step removes 25.
    CAlphaToAction fade(&widget, EASING_LINEAR, 1.0f, 100.0f, -1.0f);
    fade.Start();
    const int expected[] = {175, 150, 125, 100};
    for (int value : expected)
    {
        fade.Update(0.25f);
        EXPECT_EQ(widget.GetColor().a, value);
        EXPECT_EQ(widget.GetOwnColor().a, value);
    }
    // The fourth step reaches the full duration and ends the fade.
    EXPECT_TRUE(fade.IsEnded());

    // 255 to 0 over 1 s passes 191.25, which is written as 191.
    widget.SetOpacity(255.0f);
    CAlphaToAction out(&widget, EASING_LINEAR, 1.0f, 0.0f, 0.0f);
    out.Start();
    out.Update(0.25f);
    EXPECT_EQ(widget.GetColor().a, 191);
}

// Each case rotates over 1 s and checks the angle after 0.5 s and at the end. Angles are stored in
// the range 0 to 360.
TEST(Actions, Rotate_DirectionFlagChoosesTheWay)
{
    struct Case
    {
        float from;
        float to;
        bool increasing;
        float halfway;
        float end;
    };
    // 350 -> 10 turns +20 (through 360, stored 0) or -340 (through 180); -8 is stored as 352.
    const Case cases[] = {
        {350.0f, 10.0f, true, 0.0f, 10.0f},    {350.0f, 10.0f, false, 180.0f, 10.0f},
        {10.0f, 350.0f, true, 180.0f, 350.0f}, {10.0f, 350.0f, false, 0.0f, 350.0f},
        {10.0f, -8.0f, false, 1.0f, 352.0f},   {352.0f, 6.0f, true, 359.0f, 6.0f},
    };
    for (const Case& c : cases)
    {
        CBaseWidget widget;
        widget.SetRotation(c.from);
        CRotateToAction rotate;
        rotate.SetTarget(&widget);
        rotate.SetDuration(1.0f);
        rotate.SetTargetAngle(c.to);
        rotate.SetIncreasing(c.increasing);
        rotate.SetEasingType(EASING_LINEAR);
        rotate.SetEasing();
        // Even with a 1 s delay, Update called directly tweens from its first step, as the halfway
        // check shows.
        rotate.SetDelay(1.0f);
        rotate.Start();
        rotate.Update(0.5f);
        EXPECT_NEAR(widget.GetRotation(), c.halfway, 1e-3f)
            << c.from << " -> " << c.to << " " << c.increasing;
        rotate.Update(0.5f);
        EXPECT_NEAR(widget.GetRotation(), c.end, 1e-3f) << c.from << " -> " << c.to << " " << c.increasing;
        EXPECT_TRUE(rotate.IsEnded());
    }
}

TEST(Actions, Scale_ByInstantAddsAndTweensZeroTheDepth)
{
    CBaseWidget widget;
    widget.SetScale(Vector(1.0f, 2.0f, 1.0f));
    // An instant scale-by adds the change to each axis: (1, 2, 1) becomes (1.5, 2.5, 1).
    CScaleByAction grow(0.0f, &widget, Vector(0.5f, 0.5f, 0.0f), EASING_LINEAR, 0.0f);
    grow.Start();
    ExpectVector(widget.GetScale(), Vector(1.5f, 2.5f, 1.0f), "scale by, instant");

    // Scaling from (1.5, 2.5, 1) to (0.5, 0.5, 1) is halfway at (1, 1.5) in x and y, but z reads 0
    // there even though both ends are 1. Finish then writes the target on all three axes.
    CScaleToAction shrink(1.0f, &widget, Vector(0.5f, 0.5f, 1.0f), EASING_LINEAR, 0.0f);
    shrink.Start();
    shrink.Update(0.5f);
    ExpectVector(widget.GetScale(), Vector(1.0f, 1.5f, 0.0f), "scale to, halfway");
    shrink.Finish();
    ExpectVector(widget.GetScale(), Vector(0.5f, 0.5f, 1.0f), "scale to, finished");
}

TEST(Actions, Scale_ElasticOutSettlesExactlyOnTarget)
{
    CBaseWidget widget;
    widget.SetScaleOne(0.0f);
    // Elastic out goes past the target on the way, so the highest scale seen is above 1.
    CScaleToAction pop(1.0f, &widget, Vector(1.0f, 1.0f, 1.0f), EASING_ELASTIC_OUT, -1.0f);
    pop.Start();
    float highest = 0.0f;
    for (int i = 0; i < 10; ++i)
    {
        // Ten steps of 0.1 add up to a little over or under 1 in float arithmetic. The tween time
        // is clamped to the duration, so the scale lands exactly on 1.
        pop.Update(0.1f);
        highest = std::max(highest, widget.GetScale().x);
    }
    EXPECT_GT(highest, 1.0f);
    ASSERT_EQ(pop.GetTweenTime(), 1.0f) << "the tween time is clamped to the duration";
    EXPECT_EQ(widget.GetScale().x, 1.0f);
    EXPECT_EQ(widget.GetScale().y, 1.0f);
}

TEST(Actions, Move_ByFinishBeforeStartLandsOnTheOffset)
{
    CBaseWidget widget;
    widget.SetPosition(Vector(40.0f, 50.0f));
    CMoveByAction move(1.0f, &widget, Vector(5.0f, 6.0f), EASING_LINEAR, -1.0f);
    // A Finish before any Start writes the offset itself as the position, (5, 6), not (40, 50)
    // plus the offset.
    move.Finish();
    ExpectVector(widget.GetPosition(), Vector(5.0f, 6.0f), "finish before start");

    widget.SetPosition(Vector(40.0f, 50.0f));
    // Once started from (40, 50), half the time adds half the offset, giving (42.5, 53). Finish
    // adds the whole offset, giving (45, 56).
    move.Start();
    move.Update(0.5f);
    ExpectVector(widget.GetPosition(), Vector(42.5f, 53.0f), "halfway");
    move.Finish();
    ExpectVector(widget.GetPosition(), Vector(45.0f, 56.0f), "finish after start");
}

TEST(Actions, Move_BezierFollowsTheCurveAndFinishesOnTheEnd)
{
    CBaseWidget widget;
    const Vector end(100.0f, 0.0f);
    const Vector control(50.0f, 100.0f);
    CMoveToBezierAction unstarted(1.0f, &widget, end, control, EASING_LINEAR, -1.0f);
    widget.SetPosition(Vector(7.0f, 8.0f));
    unstarted.Finish();
    ExpectVector(widget.GetPosition(), end, "finish before start goes to the end, not the origin");

    widget.SetPosition(Vector());
    // A quadratic curve from the origin through the control point (50, 100) to (100, 0).
    CMoveToBezierAction arc(1.0f, &widget, end, control, EASING_LINEAR, -1.0f);
    arc.Start();
    arc.Update(0.5f);
    // 0.25 start + 0.5 control + 0.25 end
    ExpectVector(widget.GetPosition(), Vector(50.0f, 50.0f), "halfway");
    arc.Update(0.5f);
    ExpectVector(widget.GetPosition(), end, "end");
}

TEST(Actions, Particle_PointsDividedByScaleExceptZeroAxes)
{
    CEmmiterWidget emitter;
    // Each axis of the target point is divided by the emitter's scale on that axis. An axis whose
    // scale is 0 keeps the undivided value, so (10, 20, 8) over (2, 0, 4) gives (5, 20, 2).
    emitter.SetScale(Vector(2.0f, 0.0f, 4.0f));
    CMoveToParticleAction instant(0.0f, &emitter, Vector(10.0f, 20.0f, 8.0f), 0.0f);
    instant.Start();
    ExpectVector(emitter.GetEmissionPoint(), Vector(5.0f, 20.0f, 2.0f), "instant");

    emitter.SetScale(Vector(2.0f, 2.0f, 1.0f));
    emitter.SetEmissionPoint(Vector());
    // With scale 2 the point (40, 80) is stored as (20, 40), so halfway is (10, 20).
    CMoveToParticleAction move(1.0f, &emitter, Vector(40.0f, 80.0f), -1.0f);
    move.Start();
    move.Update(0.5f);
    ExpectVector(emitter.GetEmissionPoint(), Vector(10.0f, 20.0f), "halfway");
    move.Finish();
    ExpectVector(emitter.GetEmissionPoint(), Vector(20.0f, 40.0f), "finished");

    emitter.SetScale(Vector(1.0f, 0.0f, 0.0f));
    emitter.SetEmissionPoint(Vector());
    // With scale (1, 0, 0), x is divided by 1 and y is not divided at all, so the curve's halfway
    // point is the same (50, 50) as on a widget.
    CMoveToBezierParticleAction arc(1.0f, &emitter, Vector(100.0f, 0.0f), Vector(50.0f, 100.0f),
                                    EASING_LINEAR, 0.0f);
    arc.Start();
    arc.Update(0.5f);
    ExpectVector(emitter.GetEmissionPoint(), Vector(50.0f, 50.0f), "bezier halfway");
}

TEST(Actions, Tween_NullTargetRunsItsTimerOut)
{
    // Each action has no target. The rotation gets none because SetTarget is never called.
    const std::vector<std::function<CBaseAction*()>> makers = {
        [] { return new CAlphaToAction(nullptr, EASING_LINEAR, 0.5f, 10.0f, -1.0f); },
        [] { return new CShowAction(0.5f, nullptr, EASING_LINEAR, -1.0f); },
        [] { return new CHideAction(0.0f, nullptr, EASING_LINEAR, -1.0f); },
        [] { return new CScaleToAction(0.5f, nullptr, Vector(2.0f, 2.0f), EASING_LINEAR, -1.0f); },
        [] { return new CScaleByAction(0.0f, nullptr, Vector(2.0f, 2.0f), EASING_LINEAR, -1.0f); },
        [] { return new CMoveToAction(0.5f, nullptr, Vector(2.0f, 2.0f), EASING_LINEAR, -1.0f); },
        [] { return new CMoveByAction(0.5f, nullptr, Vector(2.0f, 2.0f), EASING_LINEAR, -1.0f); },
        [] {
            return new CMoveToBezierAction(0.5f, nullptr, Vector(2.0f, 2.0f), Vector(), EASING_QUAD_IN,
                                           -1.0f);
        },
        [] { return new CMoveToParticleAction(0.5f, nullptr, Vector(2.0f, 2.0f), -1.0f); },
        [] {
            return new CMoveToBezierParticleAction(0.5f, nullptr, Vector(2.0f, 2.0f), Vector(), EASING_LINEAR,
                                                   0.0f);
        },
        []
        {
            auto* rotate = new CRotateToAction();
            rotate->SetDuration(0.5f);
            return rotate;
        },
    };
    for (std::size_t i = 0; i < makers.size(); ++i)
    {
        std::unique_ptr<CBaseAction> action(makers[i]());
        action->Start();
        // Two steps of 0.25 cover every 0.5 s duration. Actions with duration 0 end in Start
        // already.
        action->Update(0.25f);
        action->Update(0.25f);
        EXPECT_TRUE(action->IsEnded()) << "maker " << i;
        // Finish and Reset must also work without a target, and Reset must clear the started flag.
        action->Finish();
        action->Reset();
        EXPECT_FALSE(action->IsStarted()) << "maker " << i;
    }
}

TEST(Actions, Easing_UnknownNumberEasesLinearly)
{
    CBaseWidget widget;
    // EASING_NONE and the numbers -3, 21 and 999 all give the linear value of 25 after a quarter
    // of the time.
    for (int easing : {static_cast<int>(EASING_NONE), -3, 21, 999})
    {
        widget.SetPosition(Vector());
        CMoveToAction move(1.0f, &widget, Vector(100.0f, 0.0f), easing, -1.0f);
        move.Start();
        move.Update(0.25f);
        EXPECT_NEAR(widget.GetPosition().x, 25.0f, 1e-4f) << "easing " << easing;
    }
}

TEST(Actions, Callback_RunsOnceWhetherStartedOrFinished)
{
    int plain = 0;
    void* received = nullptr;
    int withArgument = 0;
    int marker = 0;

    // Start calls the function once and ends the action.
    CCallbackAction started([&] { ++plain; });
    started.Start();
    EXPECT_TRUE(started.IsEnded());
    started.Finish();
    EXPECT_EQ(plain, 1) << "Finish after Start must not call again";

    // A Finish with no Start before it still makes the single call.
    CCallbackAction finishedOnly([&] { ++plain; });
    finishedOnly.Finish();
    EXPECT_EQ(plain, 2) << "Finish before Start applies the call";

    // The argument form passes the pointer it was given, here the address of marker, and calls
    // only once for Start followed by Finish.
    CCallbackAction argument(
        [&](void* value)
        {
            received = value;
            ++withArgument;
        },
        &marker);
    argument.Start();
    argument.Finish();
    EXPECT_EQ(withArgument, 1);
    EXPECT_EQ(received, &marker);

    // An empty std::function can be started and finished, and the action still ends.
    CCallbackAction empty(std::function<void()>{});
    empty.Start();
    empty.Finish();
    EXPECT_TRUE(empty.IsEnded());
}

TEST(Actions, SoundAndScript_UnknownOrMissingPlaysNothingAndEndsAtOnce)
{
    // No application and no known sound: nothing to play, and no crash.
    CPlaySoundAction sound("click");
    sound.Start();
    sound.Finish();
    EXPECT_TRUE(sound.IsEnded());
    // A sound action has delay 0, so the actions after it are not held back.
    EXPECT_EQ(sound.GetDelay(), 0.0f);

    // A script callback made without a script still starts and ends in Start.
    std::unique_ptr<CCallbackLUAAction> script(ScriptCreateCallbackLUAAction());
    script->Start();
    EXPECT_TRUE(script->IsStarted());
    EXPECT_TRUE(script->IsEnded());
}

// ---- The creation functions take their arguments in their own order, not the constructors'.

struct CreateCase
{
    // The label shown in failure messages.
    const char* name;
    // Calls the creation function under test with the widget or the emitter.
    std::function<CBaseAction*(CBaseWidget*, CEmmiterWidget*)> make;
    // Expected duration, read back to catch arguments passed in the wrong place.
    float duration;
    // Expected delay. The script functions that take no delay argument expect it to equal the
    // duration.
    float delay;
    // Expected easing. The script functions expect EASING_LINEAR.
    int easing;
    // After Start, half the duration and then Finish, on a widget and an emitter at the origin with scale 1.
    std::function<void(const CBaseWidget&, const CEmmiterWidget&, const Vector& halfway)> check;
    // What the halfway point is read from: the widget's position (default) or the emitter's point.
    bool readsEmitter = false;
};

TEST(ActionCreate, EveryFunction_ArgumentsLandInTheirFields)
{
    const Vector control(50.0f, 100.0f);
    const Vector end(100.0f, 0.0f);
    const Vector bezierHalfway(50.0f, 50.0f);
    const auto noCheck = [](const CBaseWidget&, const CEmmiterWidget&, const Vector&) {};
    // For example, CreateScaleToAction(vector, 0.25, widget, easing, 0.5) must give delay 0.25 and
    // duration 0.5. Swapping the two arguments would fail the duration check.
    const CreateCase cases[] = {
        {"CreateSleepAction", [](CBaseWidget*, CEmmiterWidget*) { return CreateSleepAction(0.75f); }, 0.75f,
         0.75f, EASING_LINEAR, noCheck},
        {"CreateShowAction",
         [](CBaseWidget* w, CEmmiterWidget*) { return CreateShowAction(w, EASING_CUBIC_IN, 0.5f, 0.25f); },
         0.5f, 0.25f, EASING_CUBIC_IN,
         [](const CBaseWidget& w, const CEmmiterWidget&, const Vector&)
         {
             EXPECT_TRUE(w.IsVisible());
             EXPECT_EQ(w.GetColor().a, 255);
         }},
        {"CreateAlphaToAction",
         [](CBaseWidget* w, CEmmiterWidget*)
         { return CreateAlphaToAction(w, EASING_CUBIC_IN, 0.5f, 40.0f, 0.25f); },
         0.5f, 0.25f, EASING_CUBIC_IN,
         [](const CBaseWidget& w, const CEmmiterWidget&, const Vector&) { EXPECT_EQ(w.GetColor().a, 40); }},
        {"CreateScaleToAction",
         [](CBaseWidget* w, CEmmiterWidget*)
         { return CreateScaleToAction(Vector(2.0f, 3.0f, 1.0f), 0.25f, w, EASING_CUBIC_IN, 0.5f); },
         0.5f, 0.25f, EASING_CUBIC_IN,
         [](const CBaseWidget& w, const CEmmiterWidget&, const Vector&)
         { ExpectVector(w.GetScale(), Vector(2.0f, 3.0f, 1.0f), "scale"); }},
        {"CreateMoveToBezierAction",
         [&](CBaseWidget* w, CEmmiterWidget*)
         { return CreateMoveToBezierAction(control, end, 0.25f, w, EASING_LINEAR, 0.5f); },
         0.5f, 0.25f, EASING_LINEAR,
         [&](const CBaseWidget& w, const CEmmiterWidget&, const Vector& halfway)
         {
             ExpectVector(halfway, bezierHalfway, "control point pulls the middle");
             ExpectVector(w.GetPosition(), end, "end point");
         }},
        {"CreateMoveToBezierParticleAction",
         [&](CBaseWidget*, CEmmiterWidget* e)
         { return CreateMoveToBezierParticleAction(control, end, 0.25f, e, EASING_LINEAR, 0.5f); },
         0.5f, 0.25f, EASING_LINEAR,
         [&](const CBaseWidget&, const CEmmiterWidget& e, const Vector& halfway)
         {
             ExpectVector(halfway, bezierHalfway, "control point pulls the middle");
             ExpectVector(e.GetEmissionPoint(), end, "end point");
         },
         true},
        {"CreatePlaySoundAction",
         [](CBaseWidget*, CEmmiterWidget*) { return CreatePlaySoundAction("click"); }, 0.0f, 0.0f,
         EASING_LINEAR, noCheck},
        {"CreateCallbackAction", [](CBaseWidget*, CEmmiterWidget*) { return CreateCallbackAction([] {}); },
         0.0f, 0.0f, EASING_LINEAR, noCheck},
        {"CreateCallbackActionWithArg",
         [](CBaseWidget*, CEmmiterWidget*) { return CreateCallbackActionWithArg([](void*) {}, nullptr); },
         0.0f, 0.0f, EASING_LINEAR, noCheck},
        {"ScriptCreateBaseAction", [](CBaseWidget*, CEmmiterWidget*) { return ScriptCreateBaseAction(); },
         0.0f, 0.0f, EASING_LINEAR, noCheck},
        {"ScriptCreateAlphaToAction",
         [](CBaseWidget* w, CEmmiterWidget*) { return ScriptCreateAlphaToAction(w, 0.5f, 40.0f); }, 0.5f,
         0.5f, EASING_LINEAR,
         [](const CBaseWidget& w, const CEmmiterWidget&, const Vector&) { EXPECT_EQ(w.GetColor().a, 40); }},
        {"ScriptCreateShowAction",
         [](CBaseWidget* w, CEmmiterWidget*) { return ScriptCreateShowAction(w, 0.5f, 0.25f); }, 0.5f, 0.25f,
         EASING_LINEAR,
         [](const CBaseWidget& w, const CEmmiterWidget&, const Vector&) { EXPECT_TRUE(w.IsVisible()); }},
        {"ScriptCreateHideAction",
         [](CBaseWidget* w, CEmmiterWidget*) { return ScriptCreateHideAction(w, 0.5f, 0.25f); }, 0.5f, 0.25f,
         EASING_LINEAR,
         [](const CBaseWidget& w, const CEmmiterWidget&, const Vector&) { EXPECT_EQ(w.GetColor().a, 0); }},
        {"ScriptCreateMoveToAction",
         [](CBaseWidget* w, CEmmiterWidget*)
         { return ScriptCreateMoveToAction(w, 0.5f, Vector(10.0f, 20.0f)); },
         0.5f, 0.5f, EASING_LINEAR,
         [](const CBaseWidget& w, const CEmmiterWidget&, const Vector& halfway)
         {
             ExpectVector(halfway, Vector(5.0f, 10.0f), "halfway");
             ExpectVector(w.GetPosition(), Vector(10.0f, 20.0f), "end");
         }},
        {"ScriptCreateMoveByAction",
         [](CBaseWidget* w, CEmmiterWidget*)
         { return ScriptCreateMoveByAction(w, 0.5f, Vector(10.0f, 20.0f), 0.25f); },
         0.5f, 0.25f, EASING_LINEAR,
         [](const CBaseWidget& w, const CEmmiterWidget&, const Vector&)
         { ExpectVector(w.GetPosition(), Vector(10.0f, 20.0f), "offset"); }},
        {"ScriptCreateMoveToBezierAction",
         [&](CBaseWidget* w, CEmmiterWidget*)
         { return ScriptCreateMoveToBezierAction(w, 0.5f, control, end); },
         0.5f, 0.5f, EASING_LINEAR,
         [&](const CBaseWidget& w, const CEmmiterWidget&, const Vector& halfway)
         {
             ExpectVector(halfway, bezierHalfway, "control point pulls the middle");
             ExpectVector(w.GetPosition(), end, "end point");
         }},
        {"ScriptCreateMoveToParticleAction",
         [](CBaseWidget*, CEmmiterWidget* e)
         { return ScriptCreateMoveToParticleAction(e, 0.5f, Vector(10.0f, 20.0f)); },
         0.5f, 0.5f, EASING_LINEAR,
         [](const CBaseWidget&, const CEmmiterWidget& e, const Vector& halfway)
         {
             ExpectVector(halfway, Vector(5.0f, 10.0f), "halfway");
             ExpectVector(e.GetEmissionPoint(), Vector(10.0f, 20.0f), "end");
         },
         true},
        {"ScriptCreateScaleToAction",
         [](CBaseWidget* w, CEmmiterWidget*)
         { return ScriptCreateScaleToAction(w, 0.5f, Vector(3.0f, 5.0f, 1.0f)); },
         0.5f, 0.5f, EASING_LINEAR,
         [](const CBaseWidget& w, const CEmmiterWidget&, const Vector&)
         { ExpectVector(w.GetScale(), Vector(3.0f, 5.0f, 1.0f), "scale"); }},
        {"ScriptCreateScaleByAction",
         [](CBaseWidget* w, CEmmiterWidget*)
         { return ScriptCreateScaleByAction(w, 0.5f, Vector(2.0f, 4.0f, 0.0f)); },
         0.5f, 0.5f, EASING_LINEAR,
         [](const CBaseWidget& w, const CEmmiterWidget&, const Vector&)
         { ExpectVector(w.GetScale(), Vector(3.0f, 5.0f, 1.0f), "scale 1 plus the change"); }},
        {"ScriptCreateCallbackLUAAction",
         [](CBaseWidget*, CEmmiterWidget*) { return ScriptCreateCallbackLUAAction(); }, 0.0f, 0.0f,
         EASING_LINEAR, noCheck},
    };
    for (const CreateCase& c : cases)
    {
        CBaseWidget widget;
        // The widget starts opaque and invisible, so both the show check (visible, alpha 255) and
        // the hide check (alpha 0) see a change.
        widget.SetOpacity(255.0f);
        widget.SetVisible(false);
        CEmmiterWidget emitter;
        std::unique_ptr<CBaseAction> action(c.make(&widget, &emitter));
        ASSERT_NE(action, nullptr) << c.name;
        EXPECT_EQ(action->GetDuration(), c.duration) << c.name;
        EXPECT_EQ(action->GetDelay(), c.delay) << c.name;
        EXPECT_EQ(action->GetEasingType(), c.easing) << c.name;
        action->Start();
        // For the actions with duration 0, this Update covers 0 seconds.
        action->Update(c.duration / 2.0f);
        // The halfway point is read before Finish moves the target to its end.
        const Vector halfway = c.readsEmitter ? emitter.GetEmissionPoint() : widget.GetPosition();
        action->Finish();
        // The trace begins here, after the checks that carry c.name in their messages, and covers
        // the case's own check.
        SCOPED_TRACE(c.name);
        c.check(widget, emitter, halfway);
    }
}

} // namespace
} // namespace ZEL::fulcrum::helpers
