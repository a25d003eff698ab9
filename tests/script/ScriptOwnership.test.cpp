// Who deletes what scripts make. Every snippet ends in a full collection, so a value deleted too early or
// twice shows at once under the address sanitizer.
#include "ScriptFixture.h"
#include "helpers/ActionQueue.h"
#include "ui/ClipWidget.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>

#include <string>

using namespace ZEL;
using namespace ZEL::fulcrum::ui;

namespace
{

// "weak.f" lasts only as long as something strong holds the function: here, the callback action's
// registry reference, which it gives back when deleted.
const char* const WATCHED =
    "weak = setmetatable({}, {__mode = 'v'}) local f = function() hits = (hits or 0) + 1 end "
    "weak.f = f ";
// The function's last reference goes in the collection that deletes the action; the next one frees it.
const char* const FUNCTION_GONE = "collectgarbage() return weak.f == nil";

using ScriptOwnershipTest = test::CScriptFixture;

TEST_F(ScriptOwnershipTest, AnActionNoQueueOrWidgetTookIsDeletedWithItsValue)
{
    EXPECT_EQ(Run(std::string(WATCHED) + "local a = SLB.CCallbackAction(f) a:Start() return hits"), "1");
    EXPECT_EQ(Run(FUNCTION_GONE), "true");
    // Every kind of action is the script's until taken: the leak checker would report these otherwise.
    EXPECT_EQ(
        Run("for i = 1, 100 do SLB.CMoveToAction(nil, 0.1, SLB.Vector(i, i)) SLB.CSleepAction(0.1) end"), "");
}

TEST_F(ScriptOwnershipTest, AQueuedActionOutlivesItsValueAndGoesWithTheQueue)
{
    EXPECT_EQ(Run(std::string(WATCHED) +
                  "local q = SLB.CActionQueue() g_Root:AddChild(q) q:SetTag(9) "
                  "q:AddAction(SLB.CSleepAction(0.1)) q:AddAction(SLB.CCallbackAction(f))"),
              "");
    EXPECT_EQ(Run(FUNCTION_GONE), "false") << "the queue holds the action";
    auto* queue = Newest<fulcrum::helpers::CActionQueue>();
    ASSERT_NE(queue, nullptr);
    for (int step = 0; step < 4; ++step)
    {
        queue->Update(0.1f);
    }
    EXPECT_EQ(Run("return hits"), "1");
    queue->Destroy();
    GetWidgetRegistry()->DeletePending();
    EXPECT_EQ(Run(FUNCTION_GONE), "true") << "deleted with its queue";
}

TEST_F(ScriptOwnershipTest, AnActionItsQueueDeletedPullsAsNull)
{
    test::CConsoleCapture console;
    EXPECT_EQ(Run("q = SLB.CActionQueue() g_Root:AddChild(q) kept = SLB.CCallbackAction(function() end) "
                  "q:AddAction(kept) q:Stop() return 'stopped'"),
              "stopped");
    EXPECT_EQ(Run("return kept:IsEnded()"), "error: snippet:1: Invalid object for this method");
    EXPECT_EQ(Run("q:AddAction(kept) return 'refused'"), "refused");
    EXPECT_TRUE(console.Contains("ERROR: Action is nullptr!"));
}

TEST_F(ScriptOwnershipTest, AnActionHasOneTaker)
{
    const struct
    {
        const char* code;
        const char* console;
        const char* hits; // after the queues had their time
    } cases[] = {
        // Two queues would delete it twice.
        {"local a = SLB.CCallbackAction(function() hits = (hits or 0) + 1 end) "
         "local q = SLB.CActionQueue() g_Root:AddChild(q) q:AddAction(a) "
         "local r = SLB.CActionQueue() g_Root:AddChild(r) r:AddAction(a)",
         "ERROR: Action already belongs to another queue or widget!", "1"},
        // The queue deletes it when done; the clip would go on starting it.
        {"local a = SLB.CCallbackAction(function() hits = (hits or 0) + 1 end) "
         "local q = SLB.CActionQueue() g_Root:AddChild(q) q:AddAction(a) "
         "local c = SLB.CClipWidget() g_Root:AddChild(c) c:SetAnimationType(AnimationType_ForwardOnce, a)",
         "ERROR: Action belongs to a queue and cannot be a callback!", "1"},
        {"local a = SLB.CCallbackAction(function() hits = (hits or 0) + 1 end) "
         "local q = SLB.CActionQueue() g_Root:AddChild(q) q:AddAction(a) "
         "local s = SLB.CSpriteAnimationWidget('fx/none.png', 0, 0.1, AnimationType_ForwardLoop, 0) "
         "g_Root:AddChild(s) s:SetCallback(0, a)",
         "ERROR: Action belongs to a queue and cannot be a callback!", "1"},
        // A widget's callback stays with the engine: no queue may delete it.
        {"local a = SLB.CCallbackAction(function() hits = (hits or 0) + 1 end) g_Keeper:Keep(a) "
         "local c = SLB.CClipWidget() g_Root:AddChild(c) c:SetAnimationType(AnimationType_ForwardOnce, a) "
         "local q = SLB.CActionQueue() g_Root:AddChild(q) q:AddAction(a)",
         "ERROR: Action already belongs to another queue or widget!", "0"},
    };
    for (const auto& c : cases)
    {
        test::CConsoleCapture console;
        EXPECT_EQ(Run(std::string("hits = 0 ") + c.code), "") << c.code;
        EXPECT_TRUE(console.Contains(c.console)) << c.code;
        for (int step = 0; step < 3; ++step)
        {
            m_ScriptRoot->Update(0.1f);
        }
        EXPECT_EQ(Run("return hits"), c.hits) << c.code;
    }
}

TEST_F(ScriptOwnershipTest, AWidgetOutlivesItsValueUntilDestroyed)
{
    EXPECT_EQ(Run("local w = SLB.CBaseWidget() g_Root:AddChild(w) w:SetTag(77) w = nil"), "");
    EXPECT_EQ(Run("return g_Root:GetChildByTag(77, false):GetTag()"), "77");
    EXPECT_EQ(Run("g_Root:GetChildByTag(77, false):Destroy()"), "");
    GetWidgetRegistry()->DeletePending();
    EXPECT_EQ(Run("return g_Root:GetChildByTag(77, false)"), "nil");
}

} // namespace
