/*
 * Tests the sprite animation widget at two levels. First, the free stepping rules StepFrameIndex,
 * TakeFrameSteps and ParseFramesMap are called directly. Then whole widgets are built from screen
 * XML or the script factory and driven through Play, Update, Stop, RandomFrame and frame-list
 * changes. The fixture writes fourteen PNG frames whose width encodes the frame number, so a
 * widget's size or texture path tells which frame it shows. Counting callbacks and captured
 * console output show when a frame callback starts and when a bad value was logged.
 */
#include "ui/SpriteAnimationWidget.h"

#include "Random.h"
#include "ResourceManager.h"
#include "WidgetFixture.h"
#include "script/CallbackLuaAction.h"
#include "ui/ImageWidget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZEL;
using namespace ZEL::fulcrum::ui;

namespace
{

using test::CCountingCallback;

// Each test gets a fresh fixture, so frames 0 to 13 under fx/spark are written before every test.
class SpriteAnimationTest : public test::CWidgetFixture
{
protected:
    // Fourteen frames cover the XML test that starts at frame 10 and plays four frames (10 to 13).
    SpriteAnimationTest() { WriteFrames("fx/spark", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}); }

    // Frame n of the folder is (10 + n) x 8 pixels, so the widget's size tells the frame shown.
    void WriteFrames(const std::string& folder, const std::vector<int>& numbers)
    {
        for (const int n : numbers)
        {
            // Frame 3, for example, is written as fx/spark/3.png at 13 x 8.
            m_App.WriteResource(folder + "/" + std::to_string(n) + ".png", test::SolidPng(10 + n, 8));
        }
    }

    // Returns null after recording a failure when the loaded screen's last child is not a sprite
    // animation, so callers ASSERT on the result before using it.
    CSpriteAnimationWidget* FromXml(const std::string& attributes)
    {
        // A file of its own each time: the resource cache keeps a screen by its path.
        const std::string path = "xml/screens/sprite" + std::to_string(++m_Screens) + ".xml";
        m_App.WriteResource(path,
                            R"(<screen width="1024" height="768"><object type="sprite_animation" tag="7" )" +
                                attributes + "/></screen>");
        m_Root->LoadFromFile(path);
        const auto& children = m_Root->GetChildren();
        // The newest object is taken from the end of the root's children, since earlier screens of
        // the same test stay loaded there; dynamic_cast yields null for any other widget type.
        auto* sprite = children.empty() ? nullptr : dynamic_cast<CSpriteAnimationWidget*>(children.back());
        EXPECT_NE(sprite, nullptr);
        return sprite;
    }

    // The texture fx/spark.png splits into folder fx/spark and extension .png, so the widget's
    // frames are the files WriteFrames made.
    CSpriteAnimationWidget* Made(int count, float interval, EAnimationType type, int start = 0)
    {
        return Add(ScriptCreateSpriteAnimationWidget("fx/spark.png", count, interval, type, start));
    }

    static std::string Shown(const CSpriteAnimationWidget* sprite)
    {
        // For example "fx/spark/3.png" while frame 3 is shown.
        return sprite->GetImage()->GetTexturePath();
    }

    // Numbers the screen files FromXml writes, starting at 1.
    int m_Screens = 0;
};

} // namespace

// --- Pure rules -----------------------------------------------------------------------------------------

TEST(SpriteAnimationRules, StepFrameIndex_EndsWrapsAndTurns)
{
    struct SCase
    {
        EAnimationType type;
        int index;
        bool forward;
        int expected;
        bool expectedForward;
        bool expectedEnded;
    };
    // With four frames the last index is 3. The once types stop at an end and report ended. The
    // loops wrap 3 to 0 and 0 to 3. Ping-pong turns without moving on the step that meets an end:
    // from 3 forward it stays at 3 going backward, and from 0 backward it stays at 0 going
    // forward.
    const SCase cases[] = {
        {ANIMATION_FORWARD_ONCE, 1, true, 2, true, false},
        {ANIMATION_FORWARD_ONCE, 3, true, 3, true, true},
        {ANIMATION_BACKWARD_ONCE, 1, true, 0, true, false},
        {ANIMATION_BACKWARD_ONCE, 0, true, 0, true, true},
        {ANIMATION_FORWARD_LOOP, 3, true, 0, true, false},
        {ANIMATION_BACKWARD_LOOP, 0, true, 3, true, false},
        {ANIMATION_PING_PONG, 3, true, 3, false, false},
        {ANIMATION_PING_PONG, 2, false, 1, false, false},
        {ANIMATION_PING_PONG, 0, false, 0, true, false},
    };
    for (const SCase& c : cases)
    {
        // The direction is an in-out argument, so it is copied out of the const case.
        bool forward = c.forward;
        bool ended = false;
        EXPECT_EQ(StepFrameIndex(c.type, c.index, 4, forward, ended), c.expected)
            << c.type << " from " << c.index;
        EXPECT_EQ(forward, c.expectedForward) << c.type << " from " << c.index;
        EXPECT_EQ(ended, c.expectedEnded) << c.type << " from " << c.index;
    }
    bool forward = true;
    bool ended = false;
    // A frame count of zero leaves the index where it is and does not wrap it.
    EXPECT_EQ(StepFrameIndex(ANIMATION_BACKWARD_LOOP, 0, 0, forward, ended), 0)
        << "an empty list stays put";
}

TEST(SpriteAnimationRules, TakeFrameSteps_StrictlyOverTheInterval)
{
    float timer = 0.35f;
    // 0.35 / 0.1 gives three whole steps, and the 0.05 left over stays in the timer.
    EXPECT_EQ(TakeFrameSteps(timer, 0.1f), 3);
    EXPECT_NEAR(timer, 0.05f, 1e-6f);

    timer = 0.1f;
    EXPECT_EQ(TakeFrameSteps(timer, 0.1f), 0) << "equal to the interval is not over it";

    // A non-positive interval takes exactly one step and empties the timer, whatever time was
    // banked.
    for (const float interval : {0.0f, -1.0f})
    {
        timer = 5.0f;
        EXPECT_EQ(TakeFrameSteps(timer, interval), 1) << interval;
        EXPECT_EQ(timer, 0.0f);
        EXPECT_EQ(TakeFrameSteps(timer, interval), 0) << "no time, no step";
    }

    timer = 1e9f;
    // 1e9 / 1e-6 would be 1e15 steps. The count is capped, and the timer is left below about one
    // interval instead of holding the unspent time.
    EXPECT_LE(TakeFrameSteps(timer, 1e-6f), 1000) << "a long stall is bounded";
    EXPECT_LT(timer, 1e-6f * 1.01f);
}

TEST(SpriteAnimationRules, ParseFramesMap_SkipsEmptyAndMalformedPieces)
{
    struct SCase
    {
        const char* text;
        std::vector<int> frames;
        bool malformed;
    };
    // Empty pieces and spaces around numbers are not errors. "x" and "9z" are dropped and flag the
    // text, and so is 99999999999, which does not fit an int.
    const SCase cases[] = {
        {"3,1,,2", {3, 1, 2}, false}, {" 4 , 5", {4, 5}, false},
        {"7,x,8,9z", {7, 8}, true},   {"", {}, false},
        {",,,", {}, false},           {"99999999999,1", {1}, true},
    };
    for (const SCase& c : cases)
    {
        bool malformed = false;
        EXPECT_EQ(ParseFramesMap(c.text, malformed), c.frames) << c.text;
        EXPECT_EQ(malformed, c.malformed) << c.text;
    }
}

// --- Files and frame lists ------------------------------------------------------------------------------

TEST_F(SpriteAnimationTest, TexturePath_SplitsAtTheLastDot)
{
    struct SCase
    {
        const char* texture;
        const char* folder;
        const char* extension;
        const char* first;
    };
    // The folder is the text before the last dot and the extension is the rest, including the dot.
    // The frame path is folder + "/" + index + extension. A texture without a dot keeps its whole
    // name as the folder and gets ".anim".
    const SCase cases[] = {
        {"a/b.c.png", "a/b.c", ".png", "a/b.c/0.png"},
        {"anim", "anim", ".anim", "anim/0.anim"},
        {"", "", ".", "/0."},
    };
    for (const SCase& c : cases)
    {
        // Holds the console output of each case while its widget is made.
        test::CConsoleCapture quiet;
        // The animation type is value-initialized here; only the path split is checked.
        CSpriteAnimationWidget* sprite = Add(ScriptCreateSpriteAnimationWidget(c.texture, 2, 0.1f, {}, 0));
        EXPECT_EQ(sprite->GetFolder(), c.folder) << c.texture;
        EXPECT_EQ(sprite->GetExtension(), c.extension) << c.texture;
        EXPECT_EQ(sprite->GetFramePath(0), c.first) << c.texture;
    }
}

TEST_F(SpriteAnimationTest, Xml_FramesCountFromStartFramePlaysThoseImages)
{
    // Frames 10 to 13 are played. The widget starts at frame 10, which is 20 x 8.
    CSpriteAnimationWidget* sprite = FromXml(R"(texture="fx/spark.png" frames_count="4" start_frame="10"
        interval="0.1" animation_type="forward_loop" play_from_start="1")");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetFrames(), (std::vector<int>{10, 11, 12, 13}));
    // The XML tag 7 is given to the inner image as well as to the widget.
    EXPECT_EQ(sprite->GetImage()->GetTag(), 7) << "a search by tag finds either";
    EXPECT_EQ(sprite->GetSize(), Vector(20, 8));
    std::vector<float> widths;
    for (int i = 0; i < 4; ++i)
    {
        // Each 0.11 s update is one step: the 0.01 s remainders add up to only 0.04 s in four
        // updates. The fourth step wraps back to frame 10, so the widths run 21, 22, 23, 20.
        sprite->Update(0.11f);
        widths.push_back(sprite->GetSize().x);
    }
    EXPECT_EQ(widths, (std::vector<float>{21, 22, 23, 20}));
}

TEST_F(SpriteAnimationTest, Xml_FramesMapWithAnEmptyPiecePlaysTheOthers)
{
    CSpriteAnimationWidget* sprite = FromXml(
        R"(texture="fx/spark.png" frames_map="3,1,,2" frames_count="9" start_frame="5" interval="0.1")");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetFrames(), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(sprite->GetFramesCount(), 3);
    EXPECT_EQ(sprite->GetStartFrame(), 0);
    EXPECT_TRUE(sprite->IsStopped()) << "no play_from_start";
    EXPECT_EQ(Shown(sprite), "fx/spark/3.png");
    sprite->Play();
    // 0.15 s is one step with 0.05 s left, and the next 0.1 s makes 0.15 s, which is one more
    // step.
    sprite->Update(0.15f);
    EXPECT_EQ(Shown(sprite), "fx/spark/1.png");
    sprite->Update(0.1f);
    EXPECT_EQ(Shown(sprite), "fx/spark/2.png");
}

TEST_F(SpriteAnimationTest, Xml_BadValuesAreLoggedAndDefaulted)
{
    test::CConsoleCapture log;
    // An unknown animation_type falls back to forward-once, and a uv with three numbers is
    // rejected. Both raw values appear in the log.
    CSpriteAnimationWidget* sprite = FromXml(
        R"(texture="fx/spark.png" frames_count="3" interval="0.1" animation_type="sideways" uv="0 0.5 1")");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetAnimationType(), ANIMATION_FORWARD_ONCE);
    EXPECT_TRUE(log.Contains("sideways"));
    EXPECT_FALSE(sprite->HasUVRect()) << "three numbers are not a rectangle";
    EXPECT_TRUE(log.Contains("0 0.5 1"));

    // The bad "x" piece of uv is dropped, leaving the four numbers 0, 0.5, 1 and 0.75 as left,
    // top, right and bottom. "two" is dropped from frames_map in the same way.
    sprite = FromXml(R"(texture="fx/spark.png" frames_count="3" uv="0 0.5 x 1 0.75" frames_map="1,two,3")");
    ASSERT_NE(sprite, nullptr);
    ASSERT_TRUE(sprite->HasUVRect()) << "the bad piece is skipped";
    EXPECT_FLOAT_EQ(sprite->GetUVRect().top, 0.5f);
    EXPECT_FLOAT_EQ(sprite->GetUVRect().right, 1.0f);
    EXPECT_FLOAT_EQ(sprite->GetUVRect().bottom, 0.75f);
    EXPECT_FLOAT_EQ(sprite->GetImage()->GetUVRect().bottom, 0.75f);
    EXPECT_EQ(sprite->GetFrames(), (std::vector<int>{1, 3}));
}

// A screen or a script asking for an enormous run of frames would make the game allocate gigabytes, and a
// run starting near the largest frame number would count past it.
TEST_F(SpriteAnimationTest, HugeFrameRuns_AreCutWithAnErrorLine)
{
    constexpr int MAX = CSpriteAnimationWidget::MAX_FRAMES;
    struct SCase
    {
        const char* name;
        bool fromXml;
        int count;
        int start;
        size_t expectedCount;
        int expectedLast;
    };
    // A huge count is cut to MAX frames counted up from the start, so a script start of 5 ends at
    // MAX + 4. From 2147483646, only 2147483646 and 2147483647 fit in an int, so four frames
    // become two.
    const SCase cases[] = {
        {"screen, huge count", true, 100000000, 0, MAX, MAX - 1},
        {"script, huge count", false, 100000000, 5, MAX, MAX + 4},
        {"screen, past the largest number", true, 4, 2147483646, 2, 2147483647},
        {"script, past the largest number", false, 4, 2147483646, 2, 2147483647},
    };
    for (const SCase& c : cases)
    {
        test::CConsoleCapture log;
        CSpriteAnimationWidget* sprite =
            c.fromXml ? FromXml(R"(texture="fx/spark.png" frames_count=")" + std::to_string(c.count) +
                                R"(" start_frame=")" + std::to_string(c.start) + R"(" interval="0.1")")
                      : Made(c.count, 0.1f, ANIMATION_FORWARD_LOOP, c.start);
        ASSERT_NE(sprite, nullptr) << c.name;
        EXPECT_EQ(sprite->GetFrames().size(), c.expectedCount) << c.name;
        EXPECT_EQ(sprite->GetFramesCount(), static_cast<int>(c.expectedCount)) << c.name;
        EXPECT_EQ(sprite->GetFrames().front(), c.start) << c.name;
        EXPECT_EQ(sprite->GetFrames().back(), c.expectedLast) << c.name;
        // The error line names the count that was asked for, not the count that was kept.
        EXPECT_TRUE(log.Contains(std::to_string(c.count))) << c.name << ": an error line names the count";
        sprite->Destroy();
    }
}

TEST_F(SpriteAnimationTest, UvRectangle_GivenAgainAtEveryFrame)
{
    CSpriteAnimationWidget* sprite = FromXml(
        R"(texture="fx/spark.png" frames_count="2" interval="0.1" animation_type="forward_loop" uv="0.25 0 0.75 1")");
    ASSERT_NE(sprite, nullptr);
    sprite->Play();
    sprite->Update(0.15f);
    EXPECT_EQ(Shown(sprite), "fx/spark/1.png");
    EXPECT_FLOAT_EQ(sprite->GetImage()->GetUVRect().left, 0.25f);
    EXPECT_FLOAT_EQ(sprite->GetImage()->GetUVRect().right, 0.75f);
}

// --- Stepping -------------------------------------------------------------------------------------------

TEST_F(SpriteAnimationTest, ForwardOnce_EndCallbackStartedTwice)
{
    CCountingCallback callback;
    CSpriteAnimationWidget* sprite = Made(4, 0.1f, ANIMATION_FORWARD_ONCE);
    // The callback starts each time the step shows frame index 3.
    sprite->SetCallback(3, &callback);
    sprite->Play();
    // Each update leaves 0.05 s over, so the next 0.1 s is one step.
    sprite->Update(0.15f);
    sprite->Update(0.1f);
    sprite->Update(0.1f);
    EXPECT_EQ(sprite->GetFrameIndex(), 3);
    EXPECT_EQ(callback.starts, 1) << "frame 3 reached";
    EXPECT_FALSE(sprite->IsEnded());
    // Forward-once at the last frame stays at 3 and ends. That step still counts as showing frame
    // 3, which is why the callback starts a second time.
    sprite->Update(0.1f);
    EXPECT_TRUE(sprite->IsEnded());
    EXPECT_EQ(callback.starts, 2) << "the step that ends shows frame 3 again";
    sprite->Update(1.0f);
    EXPECT_EQ(callback.starts, 2) << "an ended animation does not step";
}

TEST_F(SpriteAnimationTest, OneLongUpdate_TakesSeveralSteps)
{
    CSpriteAnimationWidget* sprite = Made(8, 0.1f, ANIMATION_FORWARD_LOOP);
    sprite->Play();
    // Three steps from a single update reach index 3, and the timer keeps the 0.05 s left over.
    sprite->Update(0.35f);
    EXPECT_EQ(sprite->GetFrameIndex(), 3);
    EXPECT_NEAR(sprite->GetTimer(), 0.05f, 1e-6f);
    EXPECT_EQ(Shown(sprite), "fx/spark/3.png");
}

TEST_F(SpriteAnimationTest, PlayAfterTheEnd_HitsTheEndAgainAtOnce)
{
    CCountingCallback callback;
    CSpriteAnimationWidget* sprite = Made(4, 0.1f, ANIMATION_FORWARD_ONCE);
    sprite->SetCallback(3, &callback);
    sprite->Play();
    // 0.45 s is four steps: 0 to 1, 1 to 2, 2 to 3, and then the ending step, so the callback at 3
    // starts twice.
    sprite->Update(0.45f);
    ASSERT_TRUE(sprite->IsEnded());
    ASSERT_EQ(callback.starts, 2);

    // Play clears the ended state but keeps index 3. The next step therefore ends again at once
    // and starts the callback a third time.
    sprite->Play();
    EXPECT_EQ(sprite->GetFrameIndex(), 3) << "Play does not rewind";
    sprite->Update(0.1f);
    EXPECT_TRUE(sprite->IsEnded());
    EXPECT_EQ(sprite->GetFrameIndex(), 3);
    EXPECT_EQ(Shown(sprite), "fx/spark/3.png");
    EXPECT_EQ(callback.starts, 3);
}

TEST_F(SpriteAnimationTest, StopThenPlay_RestartsFromTheTypesFirstFrame)
{
    struct SCase
    {
        EAnimationType type;
        int first;
        int afterOneStep;
    };
    // With four frames, the forward types start at 0 and the backward types at the last index, 3.
    // One step moves each toward its direction.
    const SCase cases[] = {
        {ANIMATION_FORWARD_ONCE, 0, 1},
        {ANIMATION_BACKWARD_ONCE, 3, 2},
        {ANIMATION_BACKWARD_LOOP, 3, 2},
        {ANIMATION_PING_PONG, 0, 1},
    };
    for (const SCase& c : cases)
    {
        CCountingCallback callback;
        CSpriteAnimationWidget* sprite = Made(4, 0.1f, c.type);
        EXPECT_EQ(sprite->GetFrameIndex(), c.first) << c.type;
        sprite->Play();
        sprite->Update(0.25f);
        // The callback is set only after two steps. Stop's jump back to the first frame would
        // therefore count if Stop started callbacks.
        sprite->SetCallback(c.first, &callback);
        sprite->Stop();
        EXPECT_TRUE(sprite->IsStopped());
        EXPECT_EQ(sprite->GetFrameIndex(), c.first) << c.type;
        EXPECT_EQ(Shown(sprite), "fx/spark/" + std::to_string(c.first) + ".png") << c.type;
        EXPECT_EQ(callback.starts, 0) << "Stop starts no callback";
        sprite->Update(1.0f);
        EXPECT_EQ(sprite->GetFrameIndex(), c.first) << "stopped";
        sprite->Play();
        sprite->Update(0.1f);
        EXPECT_EQ(sprite->GetFrameIndex(), c.afterOneStep) << c.type;
    }
}

TEST_F(SpriteAnimationTest, NonPositiveInterval_OneFramePerUpdate)
{
    for (const float interval : {0.0f, -0.5f})
    {
        CSpriteAnimationWidget* sprite = Made(3, interval, ANIMATION_FORWARD_LOOP);
        sprite->Play();
        sprite->Update(0.016f);
        // With a non-positive interval each Update is exactly one step, whether it passes 0.016 s
        // or 10 s.
        EXPECT_EQ(sprite->GetFrameIndex(), 1) << interval;
        sprite->Update(10.0f);
        EXPECT_EQ(sprite->GetFrameIndex(), 2) << interval;
        sprite->Update(0.016f);
        EXPECT_EQ(sprite->GetFrameIndex(), 0) << interval;
    }
    // The attribute left out reads 0.
    CSpriteAnimationWidget* sprite =
        FromXml(R"(texture="fx/spark.png" frames_count="2" play_from_start="y")");
    ASSERT_NE(sprite, nullptr);
    // play_from_start="y" starts the sprite playing. The omitted type behaves as forward-once
    // here: the first update shows index 1 of the two frames and the second ends the animation.
    sprite->Update(0.016f);
    EXPECT_EQ(sprite->GetFrameIndex(), 1);
    sprite->Update(0.016f);
    EXPECT_TRUE(sprite->IsEnded());
}

TEST_F(SpriteAnimationTest, DisabledOrSlowedDown_DoesNotAdvance)
{
    CSpriteAnimationWidget* sprite = Made(4, 0.1f, ANIMATION_FORWARD_LOOP);
    sprite->Play();
    sprite->SetDisabled(true);
    // A disabled sprite banks no time either. Otherwise the 0.12 s scaled update below would land
    // past index 1.
    sprite->Update(1.0f);
    EXPECT_EQ(sprite->GetFrameIndex(), 0);
    sprite->SetDisabled(false);
    sprite->SetSpeed(0.0f);
    sprite->Update(1.0f);
    EXPECT_EQ(sprite->GetFrameIndex(), 0);
    sprite->SetSpeed(2.0f);
    // Speed scales the elapsed time: 0.06 × 2 = 0.12 s, which is one step past the 0.1 s interval.
    sprite->Update(0.06f);
    EXPECT_EQ(sprite->GetFrameIndex(), 1);
}

TEST_F(SpriteAnimationTest, RandomFrame_StepsOnFromARandomIndex)
{
    CCountingCallback callbacks[4];
    CSpriteAnimationWidget* sprite = Made(4, 0.1f, ANIMATION_FORWARD_LOOP);
    for (int i = 0; i < 4; ++i)
    {
        sprite->SetCallback(i, &callbacks[i]);
    }
    // Seeding twice makes the widget draw the same first value as drawn. RandomFrame lands on that
    // index and then takes one step, and only the callback at the stepped-to frame starts.
    SeedRandom(5);
    const int drawn = Random() % 4;
    SeedRandom(5);
    sprite->RandomFrame();
    EXPECT_EQ(sprite->GetFrameIndex(), (drawn + 1) % 4);
    EXPECT_EQ(callbacks[(drawn + 1) % 4].starts, 1);
}

// --- An empty or shrunk frame list ----------------------------------------------------------------------

TEST_F(SpriteAnimationTest, NoFrames_ShowsNothingAndNeverSteps)
{
    test::CConsoleCapture quiet;
    // Without texture frames the list is empty, so the play, random, repeat and backward-loop
    // flags find nothing to show. The image stays hidden, and each call below leaves the index at
    // 0.
    CSpriteAnimationWidget* sprite = FromXml(R"(texture="fx/spark.png" interval="0.1"
        animation_type="backward_loop" play_from_start="1" random_start_frame="1" repeated="1")");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->GetFrames().empty());
    EXPECT_EQ(sprite->GetFrameIndex(), 0);
    EXPECT_FALSE(sprite->GetImage()->IsVisible());
    sprite->Update(1.0f);
    sprite->RandomFrame();
    sprite->NextFrame();
    sprite->Stop();
    EXPECT_EQ(sprite->GetFrameIndex(), 0);
    EXPECT_FALSE(sprite->GetImage()->IsVisible());

    sprite->SetFramesMap("4,5");
    EXPECT_EQ(sprite->GetFrames(), (std::vector<int>{4, 5}));
    sprite->Play();
    // After SetFramesMap, one step reaches index 1, which is frame 5, and the image becomes
    // visible again.
    sprite->Update(0.15f);
    EXPECT_EQ(Shown(sprite), "fx/spark/5.png");
    EXPECT_TRUE(sprite->GetImage()->IsVisible());
}

TEST_F(SpriteAnimationTest, ShrunkFrameList_KeepsTheIndexInside)
{
    CSpriteAnimationWidget* sprite = Made(6, 0.1f, ANIMATION_FORWARD_LOOP);
    sprite->Play();
    // Five steps of 0.1 s reach the last of six indices.
    sprite->Update(0.55f);
    ASSERT_EQ(sprite->GetFrameIndex(), 5);

    // Shrinking to two frames pulls the index down to the last one (1), and the next loop step
    // wraps to index 0, which is frame 7.
    sprite->SetFramesMap("7,8");
    EXPECT_EQ(sprite->GetFramesCount(), 2);
    EXPECT_EQ(sprite->GetFrameIndex(), 1);
    sprite->Update(0.1f);
    EXPECT_EQ(Shown(sprite), "fx/spark/7.png");

    // The count is limited to the two listed frames, so two steps go 0 to 1 and back to 0.
    sprite->SetFramesCount(10);
    sprite->Update(0.1f);
    sprite->Update(0.1f);
    EXPECT_EQ(Shown(sprite), "fx/spark/7.png") << "a count beyond the list plays only the list";

    sprite->SetFramesCount(1);
    EXPECT_EQ(sprite->GetFrameIndex(), 0);
    // A zero count leaves Update and RandomFrame nothing to move.
    sprite->SetFramesCount(0);
    sprite->Update(1.0f);
    sprite->RandomFrame();
    EXPECT_EQ(sprite->GetFrameIndex(), 0);
}

TEST_F(SpriteAnimationTest, Repeated_KeepsEveryFrameLoaded)
{
    // An empty repeated value still turns wrapping on. All three frame textures are then loaded
    // into the cache at once, not only the frame shown.
    CSpriteAnimationWidget* sprite =
        FromXml(R"(texture="fx/spark.png" frames_count="3" interval="0.1" repeated="")");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite->GetImage()->m_Wrap);
    for (const char* path : {"fx/spark/0.png", "fx/spark/1.png", "fx/spark/2.png"})
    {
        EXPECT_TRUE(App().GetResourceManager().IsCached(path)) << path;
    }
}
