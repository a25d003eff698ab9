/*
 * Checks the script-made callback action from Lua: how its constructor checks arguments, what
 * Start does, and how an action queue, a sprite animation, a clip and a video each start it. Each
 * test builds its objects by running Lua through the fixture and finds the newest widget under
 * g_Root. It then drives that widget with Update calls and reads back the script-side counter
 * through Hits. A callback handed to a widget also goes to g_Keeper, so the fixture deletes it
 * after the widgets are gone.
 */
#include "script/CallbackLuaAction.h"

#include "ScriptFixture.h"
#include "TestLimit.h"
#include "TheoraFixture.h"
#include "helpers/ActionQueue.h"
#include "ui/ClipWidget.h"
#include "ui/SpriteAnimationWidget.h"
#include "ui/VideoWidget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZEL;
using namespace ZEL::fulcrum::ui;

namespace
{

// Each callback counts into the script global "hits" under its own name.
const char* const COUNTER = "hits = {} local function Counter(name) return SLB.CCallbackAction(function() "
                            "hits[name] = (hits[name] or 0) + 1 end) end ";

class ScriptCallbackTest : public test::CScriptFixture
{
protected:
    // Reads the counter the named callback increments; a name not yet hit gives "0" through the
    // Lua `or 0`, because the table has no entry until the first call.
    std::string Hits(const std::string& name) { return Run("return hits['" + name + "'] or 0"); }
};

TEST_F(ScriptCallbackTest, TheConstructorTakesExactlyOneFunction)
{
    // Each row pairs a Lua snippet with the exact text Run returns; a script error comes back as a
    // string starting with "error:" instead of stopping the test.
    const struct
    {
        const char* code;
        const char* result;
    } snippets[] = {
        {"return SLB.CCallbackAction()",
         "error: snippet:1: Error number of arguments (given 0 -> expected 1)"},
        {"return SLB.CCallbackAction(print, print)",
         "error: snippet:1: Error number of arguments (given 2 -> expected 1)"},
        {"return SLB.CCallbackAction(3)",
         "error: snippet:1: Can not get a reference of class ZEL::slb::CScriptFunction"},
    };
    for (const auto& snippet : snippets)
    {
        EXPECT_EQ(Run(snippet.code), snippet.result) << snippet.code;
    }
}

TEST_F(ScriptCallbackTest, StartRunsTheFunctionAndAnErrorInItIsPrintedOnly)
{
    // Two Starts run the function twice, and the action reports itself ended afterwards.
    EXPECT_EQ(Run(std::string(COUNTER) + "local a = Counter('a') a:Start() a:Start() "
                                         "return a:IsEnded()"),
              "true");
    EXPECT_EQ(Hits("a"), "2");

    // Made before the failing Run so that it records what the callback prints.
    test::CConsoleCapture console;
    // The error inside the callback does not end the snippet: the script still reaches its return.
    EXPECT_EQ(Run("local a = SLB.CCallbackAction(function() error('boom') end) a:Start() "
                  "return 'went on'"),
              "went on");
    EXPECT_TRUE(console.Contains("boom")) << "the error is printed";
}

TEST_F(ScriptCallbackTest, AQueueStartsItAndGivesTheFunctionBackWhenDone)
{
    EXPECT_EQ(Run(std::string(COUNTER) + "local q = SLB.CActionQueue() g_Root:AddChild(q) "
                                         "q:AddAction(SLB.CSleepAction(0.1)) q:AddAction(Counter('q'))"),
              "");
    auto* queue = Newest<fulcrum::helpers::CActionQueue>();
    ASSERT_NE(queue, nullptr);
    EXPECT_EQ(Hits("q"), "0");
    // 0.05 s is half of the 0.1 s sleep, so the callback queued behind it has not started yet.
    queue->Update(0.05f);
    EXPECT_EQ(Hits("q"), "0") << "behind the sleep";
    // Four more 0.1 s steps carry the queue well past the end of the sleep; the count of 1 shows
    // the callback ran once however many updates followed.
    for (int step = 0; step < 4; ++step)
    {
        queue->Update(0.1f);
    }
    EXPECT_EQ(Hits("q"), "1");
}

TEST_F(ScriptCallbackTest, ASpriteAnimationStartsItAtItsFrame)
{
    // Four frame files, one for each of the 4 frames the script asks for; each has a different
    // width.
    for (int n = 0; n < 4; ++n)
    {
        m_App.WriteResource("fx/spark/" + std::to_string(n) + ".png", test::SolidPng(10 + n, 8));
    }
    // SetCallback(3, c) ties the counter to frame index 3, and the callback goes to g_Keeper
    // because the widget does not own it.
    EXPECT_EQ(
        Run(std::string(COUNTER) +
            "local s = SLB.CSpriteAnimationWidget('fx/spark.png', 4, 0.1, AnimationType_ForwardOnce, 0) "
            "g_Root:AddChild(s) local c = Counter('sprite') g_Keeper:Keep(c) s:SetCallback(3, c) s:Play()"),
        "");
    auto* sprite = Newest<CSpriteAnimationWidget>();
    ASSERT_NE(sprite, nullptr);
    // Each update leaves 0.05 s over, so the next 0.1 s is one step; the function stays while the
    // callback's script value is long collected.
    for (const float seconds : {0.15f, 0.1f, 0.1f})
    {
        sprite->Update(seconds);
        test::CollectGarbage(m_Host->GetState());
    }
    // 0.15 + 0.1 + 0.1 = 0.35 s at 0.1 s a frame lands on frame 3, and reaching it fired the
    // callback exactly once.
    EXPECT_EQ(sprite->GetFrameIndex(), 3);
    EXPECT_EQ(Hits("sprite"), "1");
}

TEST_F(ScriptCallbackTest, AClipStartsItWhenItStops)
{
    m_App.WriteResource("images/part.png", test::SolidPng(20, 10));
    // A single clip named "move" lasting 0.1 s, with two keys that move the part 30 units along x.
    m_App.WriteResource("clips/short.xml", R"(<clips><move time="0.1"><body texture="images/part.png"
      moving_type="line"><k time="0" x="0" y="0" alpha="1"/><k time="1" x="30" y="0" alpha="1"/></body>
      </move></clips>)");
    EXPECT_EQ(Run(std::string(COUNTER) + "local c = SLB.CClipWidget() g_Root:AddChild(c) "
                                         "c:LoadFromXML('clips/short.xml', 'move') local k = Counter('clip') "
                                         "g_Keeper:Keep(k) c:SetAnimationType(AnimationType_ForwardOnce, k) "
                                         "c:Play(true)"),
              "");
    auto* clip = Newest<CClipWidget>();
    ASSERT_NE(clip, nullptr);
    // At most 30 FRAME_STEP updates, so a clip that never stops fails the check below instead of
    // looping forever.
    for (int step = 0; step < 30 && !clip->IsStopped(); ++step)
    {
        clip->Update(CClipWidget::FRAME_STEP);
    }
    EXPECT_TRUE(clip->IsStopped());
    EXPECT_EQ(Hits("clip"), "1");
}

TEST_F(ScriptCallbackTest, AVideoStartsItAtItsEnd)
{
    // Video support is started before the script makes a video object.
    App().StartVideo();
    test::STheoraClipOptions options;
    options.colours = {0xE02020, 0x20E020, 0x2020E0};
    // Encodes a short Theora clip in memory and stores it as a resource for the script to open.
    const std::vector<uint8_t> bytes = test::EncodeTheoraClip(options);
    m_App.WriteResource("video/short.ogv", std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(Run(std::string(COUNTER) +
                  "local v = SLB.CVideoObject('video/short.ogv', true, false, true, true) "
                  "g_Root:AddChild(v) local k = Counter('video') g_Keeper:Keep(k) "
                  "v:SetCallback(k)"),
              "");
    // The script class CVideoObject shows up on the C++ side as a CVideoWidget.
    auto* video = Newest<CVideoWidget>();
    ASSERT_NE(video, nullptr);
    ASSERT_NE(video->GetClip(), nullptr);
    // Steps 1/8 s at a time until the widget hides at the clip's end, capped at 40 steps;
    // WaitForCache lets decoding catch up within the test's remaining time, and Draw plus Flush
    // render each frame.
    for (int step = 0; step < 40 && video->IsVisible(); ++step)
    {
        m_ScriptRoot->Update(1.0f / 8.0f);
        if (video->GetClip() != nullptr)
        {
            video->GetClip()->WaitForCache(0.5f, test::TestSecondsLeft());
        }
        video->Draw(App().GetRenderState());
        App().GetRender().Flush(true);
    }
    EXPECT_EQ(Hits("video"), "1");
    // At the end the video hid itself, and the callback ran exactly once.
    EXPECT_FALSE(video->IsVisible());
}

} // namespace
