// Scripts that reach engine objects which are gone, or of another class than the call expects. Under the
// address sanitizer a write into a freed widget shows at once.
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

struct SCall
{
    const char* code;
    const char* result;
};

// "image" is an image widget, "clip" a clip widget, "b" the image handed out as a base widget, "gone" a
// deleted image, "move" a move action.
const char* const CALL_SETUP =
    "image = SLB.CImageWidget() g_Root:AddChild(image) image:SetTag(31) "
    "clip = SLB.CClipWidget() g_Root:AddChild(clip) "
    "b = g_Root:GetChildByTag(31, false) "
    "gone = SLB.CImageWidget() g_Root:AddChild(gone) gone:Destroy() "
    "move = SLB.CMoveToAction(nil, 1, SLB.Vector(0, 0)) "
    "video = SLB.CVideoObject('video/none.ogv', false, false, false, true) g_Root:AddChild(video)";

TEST_F(ScriptLifetimesTest, AMethodTakesOnlyObjectsOfItsClass)
{
    {
        test::CConsoleCapture quiet;
        ASSERT_EQ(Run(CALL_SETUP), "");
    }
    RunFrames(1);
    const SCall calls[] = {
        // The method's own class, a derived class, and a base-class value of an object of the class.
        {"SLB.CClipWidget.Stop(clip) return 'ran'", "ran"},
        {"SLB.CBaseWidget.SetTag(image, 4) return image:GetTag()", "4"},
        {"SLB.CImageWidget.SetTexture(b, '') return 'ran'", "ran"},
        // An object of another class, one that is gone, and nil.
        {"SLB.CClipWidget.Stop(image)", "error: snippet:1: Invalid object for this method"},
        {"SLB.CVideoObject.Play(clip)", "error: snippet:1: Invalid object for this method"},
        {"SLB.CSpriteAnimationWidget.Play(b)", "error: snippet:1: Invalid object for this method"},
        {"SLB.CWindowWidget.Show(image)", "error: snippet:1: Invalid object for this method"},
        {"SLB.CEmmiterWidget.Stop(clip)", "error: snippet:1: Invalid object for this method"},
        {"SLB.CActionQueue.Stop(image)", "error: snippet:1: Invalid object for this method"},
        {"SLB.CImageWidget.SetTexture(gone, '')", "error: snippet:1: Invalid object for this method"},
        {"SLB.CClipWidget.Stop(nil)", "error: snippet:1: Invalid object for this method"},
        // As an argument, an object of another class is no object at all.
        {"video:SetCallback(move) return 'ignored'", "ignored"},
    };
    for (const SCall& call : calls)
    {
        test::CConsoleCapture quiet;
        EXPECT_EQ(Run(call.code), call.result) << call.code;
    }
    RunFrames(2);
}

} // namespace
