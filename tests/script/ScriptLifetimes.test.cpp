// Scripts that reach engine objects which are gone. Under the address sanitizer a write into a freed widget
// shows at once.
#include "ScriptFixture.h"
#include "helpers/ActionQueue.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>

#include <string>

using namespace ZEL;
using namespace ZEL::fulcrum::ui;

namespace
{

class ScriptLifetimesTest : public test::CScriptFixture
{
protected:
    // Frames as the game runs them: the update walk, then the deletions of the post-draw step.
    void RunFrames(int count)
    {
        for (int frame = 0; frame < count; ++frame)
        {
            m_Root->Update(0.1f);
            m_Root->ProcessPending();
            GetWidgetRegistry()->DeletePending();
        }
    }
};

TEST_F(ScriptLifetimesTest, AMoveOfADestroyedWidgetDoesNothingAndFinishes)
{
    EXPECT_EQ(Run("local w = SLB.CImageWidget() g_Root:AddChild(w) "
                  "q = SLB.CActionQueue() g_Root:AddChild(q) "
                  "q:AddAction(SLB.CMoveToAction(w, 0.5, SLB.Vector(250, -120))) "
                  "w:Destroy()"),
              "");
    RunFrames(8);
    auto* queue = Newest<fulcrum::helpers::CActionQueue>();
    ASSERT_NE(queue, nullptr);
    EXPECT_TRUE(queue->IsDisabled()) << "the queue ran out";
}

TEST_F(ScriptLifetimesTest, TheQueueGoesOnPastAnActionWhoseTargetWentMidway)
{
    EXPECT_EQ(Run("w = SLB.CImageWidget() g_Root:AddChild(w) kept = SLB.CBaseWidget() g_Root:AddChild(kept) "
                  "local q = SLB.CActionQueue() g_Root:AddChild(q) "
                  "q:AddAction(SLB.CMoveToAction(w, 0.5, SLB.Vector(250, -120))) "
                  "q:AddAction(SLB.CMoveToAction(kept, 0.2, SLB.Vector(10, 20))) "
                  "q:AddAction(SLB.CCallbackAction(function() done = true end))"),
              "");
    RunFrames(2);
    EXPECT_EQ(Run("w:Destroy() return done"), "nil");
    RunFrames(10);
    EXPECT_EQ(Run("return done, kept:GetPosition().x, kept:GetPosition().y, pcall(w.GetTag, w)"),
              "true, 10, 20, false, Invalid object for this method");
}

} // namespace
