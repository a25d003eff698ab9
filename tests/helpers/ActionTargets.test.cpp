// Actions whose target goes while a queue elsewhere still holds them, as tile flights on an animation layer
// or fades run by a scene. Under the address sanitizer a touch of the freed target shows at once.
#include "TestApp.h"
#include "helpers/ActionCreate.h"
#include "helpers/ActionQueue.h"
#include "helpers/Actions.h"
#include "particles/EmmiterWidget.h"
#include "ui/BaseWidget.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ZEL::fulcrum::helpers
{
namespace
{

using particles::CEmmiterWidget;
using ui::CBaseWidget;

constexpr float kFrame = 0.25f;
constexpr float kSeconds = 1.0f;

struct STargetCase
{
    const char* name;
    std::function<CBaseAction*(CBaseWidget* target, CEmmiterWidget* emitter)> make;
};

const STargetCase kActions[] = {
    {"alpha", [](CBaseWidget* t, CEmmiterWidget*)
     { return new CAlphaToAction(t, EASING_LINEAR, kSeconds, 0.0f, -1.0f); }},
    {"show",
     [](CBaseWidget* t, CEmmiterWidget*) { return new CShowAction(kSeconds, t, EASING_LINEAR, -1.0f); }},
    {"hide",
     [](CBaseWidget* t, CEmmiterWidget*) { return new CHideAction(kSeconds, t, EASING_LINEAR, -1.0f); }},
    {"rotate",
     [](CBaseWidget* t, CEmmiterWidget*)
     {
         auto* rotate = new CRotateToAction();
         rotate->SetTarget(t);
         rotate->SetDuration(kSeconds);
         rotate->SetTargetAngle(90.0f);
         rotate->SetIncreasing(true);
         rotate->SetDelay(kSeconds);
         rotate->SetEasing();
         return rotate;
     }},
    {"scale to", [](CBaseWidget* t, CEmmiterWidget*)
     { return new CScaleToAction(kSeconds, t, Vector(2.0f, 2.0f), EASING_LINEAR, -1.0f); }},
    {"scale by", [](CBaseWidget* t, CEmmiterWidget*)
     { return new CScaleByAction(kSeconds, t, Vector(2.0f, 2.0f), EASING_LINEAR, -1.0f); }},
    {"move to", [](CBaseWidget* t, CEmmiterWidget*)
     { return new CMoveToAction(kSeconds, t, Vector(250.0f, -120.0f), EASING_LINEAR, -1.0f); }},
    {"move by", [](CBaseWidget* t, CEmmiterWidget*)
     { return new CMoveByAction(kSeconds, t, Vector(250.0f, -120.0f), EASING_LINEAR, -1.0f); }},
    {"bezier",
     [](CBaseWidget* t, CEmmiterWidget*)
     {
         return CreateMoveToBezierAction(Vector(0.0f, 100.0f), Vector(250.0f, 0.0f), -1.0f, t, EASING_QUAD_IN,
                                         kSeconds);
     }},
    {"particle", [](CBaseWidget*, CEmmiterWidget* e)
     { return new CMoveToParticleAction(kSeconds, e, Vector(250.0f, -120.0f), -1.0f); }},
    {"bezier particle",
     [](CBaseWidget*, CEmmiterWidget* e)
     {
         return CreateMoveToBezierParticleAction(Vector(0.0f, 100.0f), Vector(250.0f, 0.0f), -1.0f, e,
                                                 EASING_LINEAR, kSeconds);
     }},
};

// When the target goes, and what the queue does afterwards.
enum class EWhen
{
    BEFORE_START, // destroyed and deleted before the queue's first update
    MIDWAY,       // after two frames of the action
    MIDWAY_STOP,  // midway, then the queue is stopped, which finishes the action
    REPEATING,    // midway in a queue that repeats forever, so the action is reset and started again
};

// A scene with the target and its emitter on one side and the queue on the other.
class ActionTargetsTest : public ::testing::Test
{
protected:
    ActionTargetsTest()
        : scene(ui::CreateBaseWidget()), target(ui::CreateBaseWidget()),
          emitter(particles::CreateEmmiterWidget()), queue(CreateActionQueue())
    {
        scene->AddChild(target);
        scene->AddChild(emitter);
        scene->AddChild(queue);
    }
    ~ActionTargetsTest() override
    {
        scene->Destroy();
        ui::GetWidgetRegistry()->DeletePending();
    }

    // Frames as the game runs them: the update walk, then the post-draw deletions.
    void RunFrames(int count)
    {
        for (int frame = 0; frame < count; ++frame)
        {
            scene->Update(kFrame);
            scene->ProcessPending();
            ui::GetWidgetRegistry()->DeletePending();
        }
    }

    void DeleteTargets()
    {
        target->Destroy();
        emitter->Destroy();
        RunFrames(1);
    }

    test::CTestApp app;
    CBaseWidget* scene;
    CBaseWidget* target;
    CEmmiterWidget* emitter;
    CActionQueue* queue;
};

TEST_F(ActionTargetsTest, AnActionWhoseTargetWentDoesNothingAndTheQueueGoesOn)
{
    for (EWhen when : {EWhen::BEFORE_START, EWhen::MIDWAY, EWhen::MIDWAY_STOP, EWhen::REPEATING})
    {
        for (const STargetCase& action : kActions)
        {
            const std::string what =
                std::string(action.name) + " / " + std::to_string(static_cast<int>(when));
            SCOPED_TRACE(what);
            if (target == nullptr)
            {
                target = ui::CreateBaseWidget();
                emitter = particles::CreateEmmiterWidget();
                scene->AddChild(target);
                scene->AddChild(emitter);
                queue = CreateActionQueue();
                scene->AddChild(queue);
            }
            int calls = 0;
            queue->AddAction(action.make(target, emitter));
            queue->AddAction(CreateCallbackAction([&calls] { ++calls; }));
            if (when == EWhen::REPEATING)
            {
                queue->SetRepeatType(REPEAT_UNLIMITED, 0);
            }

            if (when == EWhen::BEFORE_START)
            {
                DeleteTargets();
            }
            else
            {
                RunFrames(2);
                DeleteTargets();
            }
            if (when == EWhen::MIDWAY_STOP)
            {
                queue->Stop();
                EXPECT_EQ(calls, 1) << "the callback is finished by the stop";
            }
            RunFrames(12);

            if (when == EWhen::REPEATING)
            {
                EXPECT_GE(calls, 2) << "every pass reaches the callback";
                EXPECT_FALSE(queue->IsDisabled());
            }
            else
            {
                EXPECT_EQ(calls, 1);
                EXPECT_TRUE(queue->IsDisabled()) << "the queue ran out";
            }
            queue->Destroy();
            RunFrames(1);
            target = nullptr;
        }
    }
}

} // namespace
} // namespace ZEL::fulcrum::helpers
