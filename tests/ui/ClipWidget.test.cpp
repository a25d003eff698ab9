/*
 * Tests the clip widget's key-frame animation in three layers: ComputeClipPose, which interpolates
 * a pose between key frames; StepClipPosition, which moves the clock one step by animation type;
 * and CClipWidget, which builds a tree of part widgets from a clip XML file and drives them with a
 * fixed-step clock. The fixture writes a 20 x 10 image and a clip file with two animations, and
 * Run updates a clip one frame step at a time, recording its clip position after each. The later
 * tests cover loop modes, speed, colour over the parts, creation from a screen file and the empty
 * clip left by bad input.
 */
#include "ui/ClipWidget.h"

#include "TestApp.h"
#include "WidgetFixture.h"
#include "script/CallbackLuaAction.h"
#include "ui/AnimationType.h"
#include "ui/ClipKeyFrame.h"
#include "ui/ImageWidget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZEL;
using namespace ZEL::fulcrum::ui;
using ZEL::fulcrum::helpers::CCallbackLUAAction;
using ZEL::fulcrum::helpers::EaseLinear;
using ZEL::fulcrum::helpers::EaseSineInOut;

namespace
{

// Every update below passes this one frame step, so expected positions are whole multiples of it.
constexpr float STEP = CClipWidget::FRAME_STEP;

using test::CCountingCallback;

// Only time, x and alpha are set; every other field keeps its default.
SClipKeyFrame Frame(float time, float x, float alpha = 255.0f)
{
    SClipKeyFrame frame;
    frame.time = time;
    frame.position = Vector(x, 0.0f, 0.0f);
    frame.alpha = alpha;
    return frame;
}

// Two animations: "move", a part of 20 x 10 sliding linearly from x 0 to 300 with a nested part on it, and
// "turn", whose key frames leave out "alpha", "scaleX" and "scaleY" and turn by radians.
std::string ClipFile(float duration)
{
    // std::to_string writes six decimals, so a duration of 0.1 appears in the file as "0.100000".
    const std::string time = std::to_string(duration);
    return R"(<clips>
  <move time=")" +
           time + R"(" modifier="ignored">
    <body centerX="10" centerY="5" texture="images\part.png" moving_type="line" order="2">
      <k time="0" x="0" y="0" alpha="1"/>
      <k time="1" x="300" y="0" alpha="1"/>
      <movingPart centerX="0" centerY="0" texture="images/part.png" moving_type="line">
        <k time="0" x="5" y="4" alpha="0.5"/>
      </movingPart>
    </body>
  </move>
  <turn time=")" +
           time + R"(">
    <wheel texture="images/part.png" moving_type="line">
      <k time="0" x="1" angle="3.1415927" scaleY="2"/>
      <k time="0.5" x="2" angle="0" alpha="1"/>
      <k time="1" x="3" angle="-1.0471976" alpha="1"/>
    </wheel>
  </turn>
</clips>)";
}

class ClipWidgetTest : public test::CWidgetFixture
{
protected:
    ClipWidgetTest()
    {
        m_App.WriteResource("images/part.png", test::SolidPng(20, 10));
        m_App.WriteResource("clips/test.xml", ClipFile(1.0f));
    }

    // The clip is attached to the root before loading, and is returned even when loading fails,
    // which the bad-input test relies on.
    CClipWidget* Load(const std::string& animation, const std::string& path = "clips/test.xml")
    {
        CClipWidget* clip = Add(CreateClipWidget());
        clip->LoadFromXML(path, animation);
        return clip;
    }

    // Updates at 30 frames per second and gives the clip position after each one.
    static std::vector<float> Run(CClipWidget* clip, int frames)
    {
        std::vector<float> positions;
        for (int i = 0; i < frames; ++i)
        {
            clip->Update(STEP);
            positions.push_back(clip->GetClipPosition());
        }
        return positions;
    }
};

} // namespace

// ---- The pose between key frames.

TEST(ClipPose, KeyFramesAroundTheFraction)
{
    // x is 0, 100 and 300 at times 0, 0.5 and 1, so t 0.25 sits halfway between the first two and
    // gives 50.
    const std::vector<SClipKeyFrame> three = {Frame(0.0f, 0.0f), Frame(0.5f, 100.0f), Frame(1.0f, 300.0f)};
    struct Case
    {
        const char* name;
        std::vector<SClipKeyFrame> frames;
        float t;
        float x;
    };
    // A single key frame holds its value at every time; before the first or after the last key
    // frame the nearest one holds.
    const std::vector<Case> cases = {
        {"one key frame holds before", {Frame(0.4f, 7.0f)}, 0.0f, 7.0f},
        {"one key frame holds at", {Frame(0.4f, 7.0f)}, 0.4f, 7.0f},
        {"one key frame holds after", {Frame(0.4f, 7.0f)}, 1.0f, 7.0f},
        {"start", three, 0.0f, 0.0f},
        {"between", three, 0.25f, 50.0f},
        {"on a later key frame, as the end of the interval", three, 0.5f, 100.0f},
        {"end", three, 1.0f, 300.0f},
        {"before the first", {Frame(0.2f, 10.0f), Frame(0.8f, 20.0f)}, 0.1f, 10.0f},
        {"after the last", {Frame(0.2f, 10.0f), Frame(0.8f, 20.0f)}, 0.9f, 20.0f},
    };
    for (const Case& c : cases)
    {
        SClipPose pose;
        ASSERT_TRUE(ComputeClipPose(c.frames, c.t, EaseLinear, pose)) << c.name;
        EXPECT_FLOAT_EQ(pose.position.x, c.x) << c.name;
    }

    SClipPose pose;
    // With no key frames there is nothing to interpolate, and the call reports failure instead of
    // a pose.
    EXPECT_FALSE(ComputeClipPose({}, 0.5f, EaseLinear, pose));
    // No curve eases linearly rather than calling an empty function.
    ASSERT_TRUE(ComputeClipPose(three, 0.25f, {}, pose));
    EXPECT_FLOAT_EQ(pose.position.x, 50.0f);
    // The sine curve reaches a key frame exactly too.
    ASSERT_TRUE(ComputeClipPose(three, 0.5f, EaseSineInOut, pose));
    EXPECT_FLOAT_EQ(pose.position.x, 100.0f);
}

// ---- The clock's step by animation type.

TEST(ClipStep, BoundsByType)
{
    struct Case
    {
        const char* name;
        EAnimationType type;
        float position;
        bool forward;
        EClipStep result;
        float after;
        bool forwardAfter;
    };
    // Every case steps by 0.25 over a duration of 1.
    const std::vector<Case> cases = {
        {"forward_loop moves", ANIMATION_FORWARD_LOOP, 0.5f, true, CLIP_STEP_MOVED, 0.75f, true},
        {"forward_loop jumps to 0 at the end", ANIMATION_FORWARD_LOOP, 0.75f, true, CLIP_STEP_MOVED, 0.0f,
         true},
        {"forward_once ends at the end", ANIMATION_FORWARD_ONCE, 0.9f, true, CLIP_STEP_ENDED, 1.15f, true},
        {"backward_once moves down", ANIMATION_BACKWARD_ONCE, 1.0f, true, CLIP_STEP_MOVED, 0.75f, true},
        {"backward_once ends at 0", ANIMATION_BACKWARD_ONCE, 0.25f, true, CLIP_STEP_ENDED, 0.0f, true},
        {"backward_loop moves down", ANIMATION_BACKWARD_LOOP, 0.5f, true, CLIP_STEP_MOVED, 0.25f, true},
        {"backward_loop wraps to the duration", ANIMATION_BACKWARD_LOOP, 0.1f, true, CLIP_STEP_MOVED, 1.0f,
         true},
        {"ping_pong turns at the end", ANIMATION_PING_PONG, 0.9f, true, CLIP_STEP_MOVED, 1.0f, false},
        {"ping_pong goes down", ANIMATION_PING_PONG, 0.5f, false, CLIP_STEP_MOVED, 0.25f, false},
        {"ping_pong turns at 0", ANIMATION_PING_PONG, 0.1f, false, CLIP_STEP_MOVED, 0.0f, true},
    };
    for (const Case& c : cases)
    {
        float position = c.position;
        bool forward = c.forward;
        EXPECT_EQ(StepClipPosition(c.type, 0.25f, 1.0f, position, forward), c.result) << c.name;
        EXPECT_FLOAT_EQ(position, c.after) << c.name;
        EXPECT_EQ(forward, c.forwardAfter) << c.name;
    }
}

// ---- Reading the clip file.

TEST_F(ClipWidgetTest, LoadFromXML_BuildsThePartTree)
{
    CClipWidget* clip = Load("move");
    // A freshly loaded clip is stopped, and the time attribute of the move element becomes its
    // duration of 1.
    EXPECT_TRUE(clip->IsLoaded());
    EXPECT_TRUE(clip->IsStopped());
    EXPECT_FLOAT_EQ(clip->GetDuration(), 1.0f);
    ASSERT_EQ(clip->GetParts().size(), 1u);

    CClipWidget* body = clip->GetParts()[0];
    EXPECT_EQ(body->GetParent(), clip);
    EXPECT_EQ(body->GetDepth(), 1);
    // The body's centre (10, 5) is the middle of its 20 x 10 image and gives HS_MID; the nested
    // part's (0, 0) gives HS_UL.
    EXPECT_EQ(body->GetAnchor(), HS_MID);
    // The order attribute becomes the layer.
    EXPECT_EQ(body->GetLayer(), 2);
    ASSERT_NE(body->GetImage(), nullptr);
    // The back-slashed path finds the same image.
    EXPECT_EQ(body->GetImage()->GetTexturePath(), "images/part.png");
    EXPECT_EQ(body->GetImage()->GetTag(), CClipWidget::PART_IMAGE_TAG);
    EXPECT_FLOAT_EQ(body->GetSize().x, 20.0f);
    EXPECT_FLOAT_EQ(body->GetSize().y, 10.0f);
    ASSERT_EQ(body->GetKeyFrames().size(), 2u);
    EXPECT_FLOAT_EQ(body->GetKeyFrames()[0].pivot.x, 10.0f);
    // The file's alpha runs from 0 to 1 and is stored as 0 to 255, so 1 becomes 255.
    EXPECT_FLOAT_EQ(body->GetKeyFrames()[0].alpha, 255.0f);

    ASSERT_EQ(body->GetParts().size(), 1u);
    CClipWidget* nested = body->GetParts()[0];
    EXPECT_EQ(nested->GetParent(), body);
    EXPECT_EQ(nested->GetDepth(), 2);
    EXPECT_EQ(nested->GetAnchor(), HS_UL);
    // 0.5 of 255 is 127.5, which comes out as 127.
    EXPECT_EQ(nested->GetColor().a, 127);
}

TEST_F(ClipWidgetTest, KeyFrameAttributes_AbsentValuesAndAngles)
{
    CClipWidget* clip = Load("turn");
    CClipWidget* wheel = clip->GetParts().at(0);
    // No "alpha": invisible; no "scaleX": 1; pi radians: 180 degrees.
    clip->ApplyTime(0.0f);
    EXPECT_EQ(wheel->GetColor().a, 0);
    EXPECT_FLOAT_EQ(wheel->GetScale().x, 1.0f);
    EXPECT_FLOAT_EQ(wheel->GetScale().y, 2.0f);
    EXPECT_NEAR(wheel->GetRotation(), 180.0f, 1e-3f);
    // Halfway from 0 to -60 degrees turns -30 into 330.
    clip->ApplyTime(0.75f);
    EXPECT_NEAR(wheel->GetRotation(), 330.0f, 1e-3f);
    EXPECT_EQ(wheel->GetColor().a, 255);
    // x is likewise halfway from 2 to 3, and the later key frames' alpha of 1 gives 255.
    EXPECT_FLOAT_EQ(wheel->GetPosition().x, 2.5f);
}

TEST_F(ClipWidgetTest, NestedPart_FollowsItsParentFromTheImageCorner)
{
    CClipWidget* clip = Load("move");
    CClipWidget* body = clip->GetParts().at(0);
    CClipWidget* nested = body->GetParts().at(0);
    clip->UpdateTransform();
    const Vector bodyAt = body->GetTransform().GetWorld().position;
    const Vector nestedAt = nested->GetTransform().GetWorld().position;
    // The nested part's (5, 4) is measured from the body image's upper-left corner, 10 x 5 before the pivot.
    EXPECT_NEAR(nestedAt.x - bodyAt.x, 5.0f - 10.0f, 1e-3f);
    EXPECT_NEAR(nestedAt.y - bodyAt.y, 4.0f - 5.0f, 1e-3f);

    // Halfway through, the body's linear slide from 0 to 300 is at 150, and the nested part
    // follows it by the same 150.
    clip->ApplyTime(0.5f);
    clip->UpdateTransform();
    const Vector bodyMoved = body->GetTransform().GetWorld().position;
    const Vector nestedMoved = nested->GetTransform().GetWorld().position;
    EXPECT_NEAR(bodyMoved.x - bodyAt.x, 150.0f, 1e-3f);
    EXPECT_NEAR(nestedMoved.x - nestedAt.x, 150.0f, 1e-3f);
}

TEST_F(ClipWidgetTest, LoadFromXML_ResetsTheTypeAndKeepsTheCallback)
{
    CCountingCallback callback;
    CClipWidget* clip = Add(CreateClipWidget());
    // The type and callback are set before loading on purpose: loading resets the type to forward
    // loop but keeps the callback.
    clip->SetAnimationType(ANIMATION_PING_PONG, &callback);
    clip->LoadFromXML("clips/test.xml", "move");
    EXPECT_EQ(clip->GetAnimationType(), ANIMATION_FORWARD_LOOP);
    clip->Stop();
    // Stopping starts the kept callback once.
    EXPECT_EQ(callback.starts, 1);
}

// ---- The clock.

TEST_F(ClipWidgetTest, Clock_NoStepOnTheFirstFrameThenOneEach)
{
    // A ten-second clip stays far from its end over the few frames stepped here, so positions grow
    // without wrapping.
    m_App.WriteResource("clips/long.xml", ClipFile(10.0f));
    CClipWidget* clip = Load("move", "clips/long.xml");
    // A stopped clip does not move, even when updated.
    clip->Update(STEP);
    EXPECT_FLOAT_EQ(clip->GetClipPosition(), 0.0f) << "stopped after loading";

    clip->Play(false);
    const std::vector<float> positions = Run(clip, 4);
    // After Play the first update holds its step back, then each update adds one STEP.
    EXPECT_FLOAT_EQ(positions[0], 0.0f);
    EXPECT_NEAR(positions[1], STEP, 1e-6f);
    EXPECT_NEAR(positions[2], 2 * STEP, 1e-6f);
    EXPECT_NEAR(positions[3], 3 * STEP, 1e-6f);
}

TEST_F(ClipWidgetTest, Clock_Speed)
{
    m_App.WriteResource("clips/long.xml", ClipFile(10.0f));
    // Ten frames: the first holds its step back, so speed 1 makes nine; at speed 2 rounding may free the held
    // step as well.
    struct Case
    {
        float speed;
        float fewestSteps;
        float mostSteps;
    };
    // Speed 0 never moves; speed 1 makes nine steps in ten frames; speed 2 makes 19, or 20 when
    // rounding frees the held step.
    for (const Case& c : {Case{0.0f, 0.0f, 0.0f}, Case{1.0f, 9.0f, 9.0f}, Case{2.0f, 19.0f, 20.0f}})
    {
        CClipWidget* clip = Load("move", "clips/long.xml");
        clip->SetSpeed(c.speed);
        clip->Play(true);
        const std::vector<float> positions = Run(clip, 10);
        EXPECT_GE(positions.back(), c.fewestSteps * STEP - 1e-5f) << "speed " << c.speed;
        EXPECT_LE(positions.back(), c.mostSteps * STEP + 1e-5f) << "speed " << c.speed;
    }
}

TEST_F(ClipWidgetTest, ForwardLoop_NeverShowsTheEnd)
{
    // At 0.1 seconds the clip lasts about three steps, so twenty frames must wrap.
    m_App.WriteResource("clips/short.xml", ClipFile(0.1f));
    CClipWidget* clip = Load("move", "clips/short.xml");
    CClipWidget* body = clip->GetParts().at(0);
    clip->Play(true);
    bool wrapped = false;
    float previous = 0.0f;
    for (int i = 0; i < 20; ++i)
    {
        clip->Update(STEP);
        EXPECT_LT(clip->GetClipPosition(), clip->GetDuration());
        // Since the position never reaches the duration, the body never reaches its final x of
        // 300.
        EXPECT_LT(body->GetPosition().x, 300.0f);
        wrapped = wrapped || clip->GetClipPosition() < previous;
        previous = clip->GetClipPosition();
    }
    EXPECT_TRUE(wrapped);
    EXPECT_FALSE(clip->IsStopped());
}

TEST_F(ClipWidgetTest, PingPong_ShowsBothEndsExactlyAtItsTurns)
{
    m_App.WriteResource("clips/short.xml", ClipFile(0.1f));
    CClipWidget* clip = Load("move", "clips/short.xml");
    CClipWidget* body = clip->GetParts().at(0);
    clip->SetAnimationType(ANIMATION_PING_PONG, nullptr);
    clip->Play(true);
    int atEnd = 0;
    int atStart = 0;
    for (int i = 0; i < 20; ++i)
    {
        clip->Update(STEP);
        // Exact compares work because a turn clamps the position onto the end or the start.
        atEnd += body->GetPosition().x == 300.0f ? 1 : 0;
        // Frame 0 is skipped, since the body starts at x 0 before any turn.
        atStart += i > 0 && body->GetPosition().x == 0.0f ? 1 : 0;
    }
    // Each turn is shown for one step only.
    EXPECT_GE(atEnd, 2);
    EXPECT_GE(atStart, 2);
    EXPECT_LE(atEnd, 4);
    EXPECT_LE(atStart, 4);
}

TEST_F(ClipWidgetTest, ForwardOnce_StopsAtTheEndAndStartsTheCallbackOnce)
{
    m_App.WriteResource("clips/short.xml", ClipFile(0.1f));
    CCountingCallback callback;
    CClipWidget* clip = Load("move", "clips/short.xml");
    CClipWidget* body = clip->GetParts().at(0);
    clip->SetAnimationType(ANIMATION_FORWARD_ONCE, &callback);
    clip->Play(true);
    // Thirty frames are far longer than the clip, so it must have ended, with the position left at
    // the duration and the body at 300.
    Run(clip, 30);
    EXPECT_TRUE(clip->IsStopped());
    EXPECT_EQ(callback.starts, 1);
    EXPECT_FLOAT_EQ(clip->GetClipPosition(), clip->GetDuration());
    EXPECT_FLOAT_EQ(body->GetPosition().x, 300.0f);
}

TEST_F(ClipWidgetTest, BackwardTypes_RunFromTheEndDown)
{
    m_App.WriteResource("clips/short.xml", ClipFile(0.1f));
    {
        CCountingCallback callback;
        CClipWidget* clip = Load("move", "clips/short.xml");
        CClipWidget* body = clip->GetParts().at(0);
        clip->SetAnimationType(ANIMATION_BACKWARD_ONCE, &callback);
        clip->Play(true);
        // Play puts a backward clip at its end, so the body starts at 300.
        EXPECT_FLOAT_EQ(clip->GetClipPosition(), 0.1f);
        EXPECT_FLOAT_EQ(body->GetPosition().x, 300.0f);
        const std::vector<float> positions = Run(clip, 3);
        EXPECT_LT(positions[2], positions[1]) << "moves down";
        Run(clip, 10);
        EXPECT_TRUE(clip->IsStopped());
        EXPECT_EQ(callback.starts, 1);
        EXPECT_FLOAT_EQ(clip->GetClipPosition(), 0.0f);
        EXPECT_FLOAT_EQ(body->GetPosition().x, 0.0f);
    }
    {
        CClipWidget* clip = Load("move", "clips/short.xml");
        clip->SetAnimationType(ANIMATION_BACKWARD_LOOP, nullptr);
        clip->Play(true);
        bool wrapped = false;
        float previous = clip->GetClipPosition();
        for (int i = 0; i < 20; ++i)
        {
            clip->Update(STEP);
            // The backward loop never rests on 0: it wraps to the duration instead, seen as a rise
            // in position.
            EXPECT_GT(clip->GetClipPosition(), 0.0f);
            wrapped = wrapped || clip->GetClipPosition() > previous;
            previous = clip->GetClipPosition();
        }
        EXPECT_TRUE(wrapped);
        EXPECT_FALSE(clip->IsStopped());
        // Its rest pose is the end.
        clip->Stop();
        EXPECT_FLOAT_EQ(clip->GetClipPosition(), 0.1f);
    }
}

TEST_F(ClipWidgetTest, Step_CascadesTheClipColourOverThePartsAlpha)
{
    CClipWidget* clip = Load("move");
    CClipWidget* body = clip->GetParts().at(0);
    CClipWidget* nested = body->GetParts().at(0);
    // As the assertions read it, this colour has alpha 128, red 255 and green 0.
    clip->SetColor(Color(128, 255, 0, 0), true);
    clip->Play(true);
    Run(clip, 2);
    // The body set its own alpha 255 in the step; the clip's colour is laid over it again.
    EXPECT_EQ(body->GetColor().a, 128);
    EXPECT_EQ(body->GetColor().g, 0);
    // The nested part's own alpha 127 scaled by 128/255 is about 63.75, which comes out as 63.
    EXPECT_EQ(nested->GetColor().a, 63);
    EXPECT_EQ(nested->GetColor().g, 0);
    EXPECT_EQ(nested->GetColor().r, 255);
}

TEST_F(ClipWidgetTest, Clock_NegativeSpeedHoldsWithoutDebt)
{
    m_App.WriteResource("clips/long.xml", ClipFile(10.0f));
    CClipWidget* clip = Load("move", "clips/long.xml");
    clip->Play(true);
    clip->SetSpeed(-1.0f);
    // A negative speed holds the clip at 0 for all hundred frames.
    Run(clip, 100);
    EXPECT_FLOAT_EQ(clip->GetClipPosition(), 0.0f);
    clip->SetSpeed(1.0f);
    const std::vector<float> positions = Run(clip, 3);
    // Three frames at speed 1 then end at 2 STEP, just as three frames from a fresh start do, so
    // nothing from the negative frames is paid back.
    EXPECT_NEAR(positions.back(), 2 * STEP, 1e-6f);
}

TEST_F(ClipWidgetTest, Clock_AHugeFrameIsBounded)
{
    CClipWidget* clip = Load("move");
    clip->SetSpeed(1e30f);
    clip->Play(true);
    // A speed and a frame this large could send the position far past any bound, yet a forward
    // loop stays below its duration.
    clip->Update(1e30f);
    EXPECT_LT(clip->GetClipPosition(), clip->GetDuration());
}

// ---- Screen files and bad input.

TEST_F(ClipWidgetTest, ScreenFile_ClipTypeReadsItsAttributes)
{
    // play_from_start="yes" leaves the clip playing; anim_type picks ping-pong; the turn animation
    // gives one part with three key frames.
    LoadScreen(R"(<screen><object type="clip" name="c" path="clips/test.xml" animation="turn"
                   anim_type="ping_pong" play_from_start="yes"/></screen>)");
    auto* clip = dynamic_cast<CClipWidget*>(m_Root->GetChildByName("c", true));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetAnimationType(), ANIMATION_PING_PONG);
    EXPECT_FALSE(clip->IsStopped());
    ASSERT_EQ(clip->GetParts().size(), 1u);
    EXPECT_EQ(clip->GetParts()[0]->GetKeyFrames().size(), 3u);
}

TEST_F(ClipWidgetTest, BadInput_LeavesAnEmptyClip)
{
    m_App.WriteResource("clips/broken.xml", "<clips><move time=\"1\"><body");
    m_App.WriteResource("clips/textonly.xml", "<clips>no animation here</clips>");
    m_App.WriteResource("clips/negative.xml",
                        "<clips><move time=\"-3\"><p><k alpha=\"1\"/></p></move></clips>");
    struct Case
    {
        const char* name;
        const char* path;
        const char* animation;
        const char* logged;
    };
    // Each case must log its message and leave a clip with duration 0 that stays at position 0
    // even while playing.
    const std::vector<Case> cases = {
        {"no extension", "clips/test", "", "Resouce type don't registered"},
        {"no path", "", "", "Resouce type don't registered"},
        {"missing file", "clips/missing.xml", "", "No such file"},
        {"broken XML", "clips/broken.xml", "", "Clip animation not found"},
        {"unknown animation", "clips/test.xml", "walk", "Clip animation not found"},
        {"text but no animation", "clips/textonly.xml", "", "Clip animation not found"},
        {"negative duration", "clips/negative.xml", "", "Clip duration out of range"},
    };
    for (const Case& c : cases)
    {
        test::CConsoleCapture console;
        CClipWidget* clip = Load(c.animation, c.path);
        EXPECT_TRUE(console.Contains(c.logged)) << c.name;
        EXPECT_FLOAT_EQ(clip->GetDuration(), 0.0f) << c.name;
        clip->Play(true);
        Run(clip, 5);
        EXPECT_FLOAT_EQ(clip->GetClipPosition(), 0.0f) << c.name;
    }
}

TEST_F(ClipWidgetTest, BadInput_DeepNestingIsCut)
{
    std::string parts;
    // Two hundred parts each nested in the one before, far deeper than the loader keeps.
    for (int i = 0; i < 200; ++i)
    {
        parts += "<movingPart texture=\"images/part.png\"><k alpha=\"1\"/>";
    }
    for (int i = 0; i < 200; ++i)
    {
        parts += "</movingPart>";
    }
    m_App.WriteResource("clips/deep.xml", "<clips><a time=\"1\">" + parts + "</a></clips>");
    test::CConsoleCapture console;
    CClipWidget* clip = Load("", "clips/deep.xml");
    EXPECT_TRUE(console.Contains("Clip parts nested too deep"));
    int depth = 0;
    // Follows the first part at each level down to a part with no parts; 32 levels survive the
    // cut.
    for (const CClipWidget* part = clip; !part->GetParts().empty(); part = part->GetParts()[0])
    {
        ++depth;
    }
    EXPECT_EQ(depth, 32);
}

TEST_F(ClipWidgetTest, LoadFromXML_NoNameTakesTheFirstAnimationPastText)
{
    m_App.WriteResource("clips/text.xml", "<clips>intro<first time=\"2\"/><second time=\"3\"/></clips>");
    // The text node "intro" is skipped, so with no name the first element, first, is taken with
    // its 2 seconds; naming second picks its 3 seconds.
    EXPECT_FLOAT_EQ(Load("", "clips/text.xml")->GetDuration(), 2.0f);
    EXPECT_FLOAT_EQ(Load("second", "clips/text.xml")->GetDuration(), 3.0f);
}
