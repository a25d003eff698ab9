/*
 * Tests the video widget against Theora clips that a test helper encodes in memory and writes as
 * resources. The fixture starts video and writes a clip of eight flat-coloured frames. FromXml
 * loads a one-object screen and returns its widget. Step runs one loop turn: update, wait for
 * decoding, draw, flush to the fake device. Shown and FrameShown read the first uploaded texel
 * back and map it to a frame index, so each test can tell which frame is on screen. A standalone
 * test covers the in-memory data source, and a fixture that never starts video covers a widget
 * with no manager.
 */
#include "ui/VideoWidget.h"
#include "TestLimit.h"

#include "Colours.h"
#include "TheoraFixture.h"
#include "WidgetFixture.h"
#include "platform/TheoraVideo.h"
#include "script/CallbackLuaAction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

using namespace ZEL;
using namespace ZEL::fulcrum::ui;

namespace
{

using test::CCountingCallback;

// Eight frames a second, each its own flat colour: the colour on the texture tells the frame shown.
const std::vector<uint32_t> COLOURS = {0xE02020, 0x20E020, 0x2020E0, 0xE0E020,
                                       0x20E0E0, 0xE020E0, 0xF0F0F0, 0x303030};
// One frame's length at eight frames a second, so a Step of FRAME moves playback on by exactly one
// colour.
constexpr float FRAME = 1.0f / 8.0f;

// WriteResource takes the file's contents as a std::string, so each encoded byte is copied into
// one.
std::string Bytes(const std::vector<uint8_t>& data)
{
    return std::string(data.begin(), data.end());
}

class VideoWidgetTest : public test::CWidgetFixture
{
protected:
    // StartVideo must come first: the last test shows that without it the widget never gets a
    // clip.
    VideoWidgetTest()
    {
        App().StartVideo();
        test::STheoraClipOptions options;
        options.colours = COLOURS;
        m_App.WriteResource("video/flags.ogv", Bytes(test::EncodeTheoraClip(options)));
    }

    // Loads a screen holding one video object with the given attributes and returns it, or null
    // after a recorded failure.
    CVideoWidget* FromXml(const std::string& attributes)
    {
        // A file of its own each time: the resource cache keeps a screen by its path.
        const std::string path = "xml/screens/video" + std::to_string(++m_Screens) + ".xml";
        m_App.WriteResource(path, R"(<screen width="1024" height="768"><object type="video" )" + attributes +
                                      "/></screen>");
        m_Root->LoadFromFile(path);
        const auto& children = m_Root->GetChildren();
        // The video is taken as the root's last child; a child of another type casts to null and
        // fails the expectation below.
        auto* video = children.empty() ? nullptr : dynamic_cast<CVideoWidget*>(children.back());
        EXPECT_NE(video, nullptr);
        return video;
    }

    // One frame of the loop: the clock moves, the decoder catches up, the widget draws.
    void Step(CVideoWidget* video, float seconds)
    {
        // Order matters: the update advances the clip's timer, the wait lets the decoder reach
        // that time, and only then is the frame drawn.
        m_Root->Update(seconds);
        // Clips that failed to load leave GetClip null, so the wait is skipped and the widget is
        // still drawn to prove it draws nothing.
        if (video->GetClip() != nullptr)
        {
            // The wait is bounded by the test's remaining time, so a stalled decoder fails the
            // test instead of hanging it.
            video->GetClip()->WaitForCache(0.5f, test::TestSecondsLeft());
        }
        video->Draw(App().GetRenderState());
        // Flushing hands the batch to the fake device, whose textures and draws then reflect this
        // frame.
        App().GetRender().Flush(true);
    }

    // The colour of the video texture's first texel as 0xRRGGBB; 0 without a texture.
    uint32_t Shown(const CVideoWidget* video) const
    {
        // A widget whose clip is gone has handle 0, which the lookup misses, so Shown gives 0.
        const auto it = m_Device->textures.find(video->GetVideoTexture().handle);
        if (it == m_Device->textures.end() || it->second.bgra.size() < 4)
        {
            return 0;
        }
        const std::vector<uint8_t>& bgra = it->second.bgra;
        // The texels are stored blue, green, red, alpha, so byte 2 is red: 0xE02020 is stored E0's
        // last, as 20 20 E0, and comes back as 0xE02020.
        return (uint32_t{bgra[2]} << 16) | (uint32_t{bgra[1]} << 8) | bgra[0];
    }

    // A tolerance is needed because Theora's lossy coding and its YUV conversion shift the flat
    // colours slightly.
    static bool Near(uint32_t a, uint32_t b, int tolerance = 16) { return test::RgbNear(a, b, tolerance); }

    // Counts loaded screens so FromXml can give each one a fresh path.
    int m_Screens = 0;

    // Which of the clip's colours the texture shows; -1 for none.
    int FrameShown(const CVideoWidget* video) const
    {
        const uint32_t shown = Shown(video);
        for (size_t i = 0; i < COLOURS.size(); ++i)
        {
            if (Near(shown, COLOURS[i]))
            {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
};

} // namespace

// Reads stop at the data's end, seeks past the end stop at the size, and a zero or negative count
// reads nothing.
TEST(TheoraMemoryDataSource, ReadsWithinTheDataAndSeeksInsideIt)
{
    TheoraMemoryDataSource source({1, 2, 3, 4, 5});
    EXPECT_EQ(source.GetSize(), 5u);
    EXPECT_EQ(source.GetName(), "");

    uint8_t buffer[8] = {};
    EXPECT_EQ(source.Read(buffer, 3), 3);
    EXPECT_EQ(buffer[2], 3);
    // After three bytes only 4 and 5 remain, landing in buffer[0] and buffer[1].
    EXPECT_EQ(source.Read(buffer, 8), 2) << "only what is left";
    EXPECT_EQ(buffer[1], 5);
    EXPECT_EQ(source.Tell(), 5u);
    EXPECT_EQ(source.Read(buffer, 8), 0) << "at the end";

    source.Seek(1000);
    EXPECT_EQ(source.Tell(), 5u) << "a seek past the end stops at it";
    EXPECT_EQ(source.Read(buffer, 1), 0);
    source.Seek(4);
    EXPECT_EQ(source.Read(buffer, 0), 0);
    EXPECT_EQ(source.Read(buffer, -1), 0);
    // Seeking to 4 leaves one byte, the 5.
    EXPECT_EQ(source.Read(buffer, 4), 1);
    EXPECT_EQ(buffer[0], 5);
}

TEST_F(VideoWidgetTest, PlayingClip_ShowsItsFramesInOrderAtTheirTimes)
{
    CVideoWidget* video = FromXml(R"(video="video/flags.ogv" play_from_start="1" opaque="1")");
    ASSERT_NE(video->GetClip(), nullptr);
    // Eight frames at eight a second give one second.
    EXPECT_FLOAT_EQ(video->GetDuration(), 1.0f);
    EXPECT_EQ(video->GetSize().x, 32.0f);
    EXPECT_EQ(video->GetSize().y, 16.0f);
    EXPECT_EQ(video->GetScale().x, 1.0f) << "an opaque clip keeps its scale";
    EXPECT_EQ(FrameShown(video), 0) << "the first picture is there after Init";

    std::vector<int> shown;
    for (int step = 0; step < 8; ++step)
    {
        // The first step moves no time, so frame 0 is checked at time 0; each later step adds one
        // frame, giving 0 to 7.
        Step(video, step == 0 ? 0.0f : FRAME);
        shown.push_back(FrameShown(video));
    }
    EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(VideoWidgetTest, Draw_IsABatchOfItsOwnInNormalBlending)
{
    CVideoWidget* video = FromXml(R"(video="video/flags.ogv" play_from_start="1" opaque="1" blend="add")");
    // Setting additive blending beforehand shows that the widget's draw, and not the renderer's
    // prior state, leaves blending normal, despite blend="add".
    App().GetRender().SetBlendMode(BLEND_ADD);
    m_Device->draws.clear();
    Step(video, 0.0f);
    ASSERT_EQ(m_Device->draws.size(), 1u);
    EXPECT_EQ(m_Device->draws[0].texture, video->GetVideoTexture().handle);
    EXPECT_EQ(App().GetRender().GetBlendMode(), BLEND_NORMAL);
}

TEST_F(VideoWidgetTest, PausedStart_ShowsTheFirstFrameAndStandsStillUntilPlay)
{
    // Without play_from_start the clip starts stopped.
    CVideoWidget* video = FromXml(R"(video="video/flags.ogv" opaque="1")");
    ASSERT_NE(video->GetClip(), nullptr);
    EXPECT_TRUE(video->IsStopped());
    for (int step = 0; step < 4; ++step)
    {
        // Four half-second steps add up to two seconds, twice the clip, yet the time stays at 0.
        Step(video, 0.5f);
        EXPECT_EQ(FrameShown(video), 0) << "step " << step;
    }
    EXPECT_FLOAT_EQ(video->GetClip()->GetTimePosition(), 0.0f);

    video->Play();
    EXPECT_FALSE(video->IsStopped());
    // 2.5 frames is 0.3125 s, which falls within frame 2 (0.25 to 0.375 s).
    Step(video, 2.5f * FRAME);
    EXPECT_EQ(FrameShown(video), 2);
}

TEST_F(VideoWidgetTest, Focus_PausesAPlayingClipAndLeavesAStoppedOneStopped)
{
    CVideoWidget* video = FromXml(R"(video="video/flags.ogv" play_from_start="1" opaque="1")");
    ASSERT_NE(video->GetClip(), nullptr);
    platform::TheoraTimer* timer = video->GetClip()->GetTimer();

    // Losing focus pauses the timer, so the half-second step below moves nothing.
    video->OnFocusChange(FCT_LOST);
    EXPECT_TRUE(timer->IsPaused());
    Step(video, 0.5f);
    EXPECT_EQ(FrameShown(video), 0) << "a video in the background stands still";
    video->OnFocusChange(FCT_GAINED);
    EXPECT_FALSE(timer->IsPaused());
    // Regaining focus resumes from 0, so 1.5 frames (0.1875 s) shows frame 1.
    Step(video, 1.5f * FRAME);
    EXPECT_EQ(FrameShown(video), 1);

    // Stop rewinds and pauses; focus events after it must not restart playback.
    video->Stop();
    EXPECT_TRUE(video->IsStopped());
    video->OnFocusChange(FCT_LOST);
    video->OnFocusChange(FCT_GAINED);
    EXPECT_TRUE(timer->IsPaused()) << "the foreground does not play a stopped video";
    EXPECT_TRUE(video->IsStopped());
    Step(video, 0.5f);
    EXPECT_EQ(FrameShown(video), 0) << "Stop went back to the start";
}

TEST_F(VideoWidgetTest, DestroyAtEnd_StartsTheCallbackOnceThenHidesWithoutItsClip)
{
    CVideoWidget* video =
        FromXml(R"(video="video/flags.ogv" play_from_start="1" opaque="1" destroy_at_end="1")");
    ASSERT_NE(video->GetClip(), nullptr);
    CCountingCallback callback;
    video->SetCallback(&callback);
    const int clips = App().GetVideoManager()->GetClipCount();

    // Forty frames is five seconds, well past the one-second clip; the loop stops as soon as the
    // widget hides itself.
    for (int step = 0; step < 40 && video->IsVisible(); ++step)
    {
        Step(video, FRAME);
    }
    EXPECT_EQ(callback.starts, 1);
    EXPECT_FALSE(video->IsVisible());
    EXPECT_EQ(video->GetClip(), nullptr);
    EXPECT_EQ(video->GetVideoTexture().handle, 0u);
    // Reaching the end releases the clip from the manager, lowering its count by one, and clears
    // the texture.
    EXPECT_EQ(App().GetVideoManager()->GetClipCount(), clips - 1);

    // Showing the widget again and calling Play must neither draw nor fire the callback a second
    // time, since there is no clip left.
    video->SetVisible(true);
    m_Device->draws.clear();
    for (int step = 0; step < 3; ++step)
    {
        Step(video, FRAME);
    }
    video->Play();
    EXPECT_EQ(callback.starts, 1) << "never again";
    EXPECT_TRUE(m_Device->draws.empty()) << "nothing left to draw";
}

TEST_F(VideoWidgetTest, End_WithoutDestroyKeepsTheLastPictureAndLoopingStartsAgain)
{
    CVideoWidget* once = FromXml(R"(video="video/flags.ogv" play_from_start="1" opaque="1")");
    // Twenty-four frames is three seconds, three times the clip, so it has surely ended.
    for (int step = 0; step < 24; ++step)
    {
        Step(once, FRAME);
    }
    ASSERT_NE(once->GetClip(), nullptr);
    EXPECT_TRUE(once->GetClip()->IsDone());
    EXPECT_TRUE(once->IsVisible());
    EXPECT_EQ(FrameShown(once), 7);
    m_Device->draws.clear();
    Step(once, FRAME);
    EXPECT_EQ(m_Device->draws.size(), 1u) << "the last picture is still drawn";

    CVideoWidget* looped = FromXml(R"(video="video/flags.ogv" play_from_start="1" opaque="1" loop="1")");
    std::vector<int> shown;
    // Twenty frames is 2.5 seconds. The first step already moves one frame, so shown begins 1, 2,
    // ... and the first 0 after index 0 marks the loop's restart.
    for (int step = 0; step < 20; ++step)
    {
        Step(looped, FRAME);
        shown.push_back(FrameShown(looped));
        EXPECT_FALSE(looped->GetClip()->IsDone());
    }
    // The second round begins with the first frame again.
    const auto again = std::find(shown.begin() + 1, shown.end(), 0);
    ASSERT_NE(again, shown.end());
    EXPECT_EQ(*(again + 1), 1);
}

TEST_F(VideoWidgetTest, SplitAlphaClip_ShowsHalfWideWithTheAlphaOfItsRightHalf)
{
    // 256 x 256 of picture beside 256 x 256 of alpha.
    m_App.WriteResource("video/ghost.ogv", Bytes(test::EncodeSplitAlphaClip(256, 256, 0x40A0E0, 128, 4, 8)));
    // The encoded file is 512 wide with its alpha on the right, and scale 0.5 shows it 256 wide.
    CVideoWidget* video = FromXml(R"(video="video/ghost.ogv" play_from_start="1" scale="1")");
    ASSERT_NE(video->GetClip(), nullptr);
    EXPECT_FALSE(video->IsOpaque());
    EXPECT_EQ(video->GetSize().x, 512.0f);
    EXPECT_FLOAT_EQ(video->GetScale().x, 0.5f) << "shown 256 wide";

    const auto& texture = m_Device->textures.at(video->GetVideoTexture().handle);
    EXPECT_EQ(texture.width, 256);
    EXPECT_EQ(texture.height, 256);
    // Texel (128, 128) of a 256-wide texture starts at byte (128 * 256 + 128) * 4 = 131584. Its
    // bytes 2, 1 and 0 hold red, green and blue, and byte 3 holds alpha.
    const size_t middle = (128 * 256 + 128) * 4;
    EXPECT_NEAR(texture.bgra[middle + 2], 0x40, 16);
    EXPECT_NEAR(texture.bgra[middle + 1], 0xA0, 16);
    EXPECT_NEAR(texture.bgra[middle + 0], 0xE0, 16);
    EXPECT_NEAR(texture.bgra[middle + 3], 128, 16) << "alpha from the right half";

    // A second Init replaces the clip and halves the scale only once.
    const int clips = App().GetVideoManager()->GetClipCount();
    // The last Init argument is the opaque flag, as the test's final expectation shows. Reloading
    // the same split clip keeps the scale at 0.5 rather than 0.25, and the old clip is released as
    // the new one is made.
    video->Init("video/ghost.ogv", true, false, false, false);
    EXPECT_FLOAT_EQ(video->GetScale().x, 0.5f);
    EXPECT_EQ(App().GetVideoManager()->GetClipCount(), clips);
    video->Init("video/flags.ogv", true, false, false, true);
    EXPECT_FLOAT_EQ(video->GetScale().x, 1.0f) << "an opaque clip gets the whole scale back";
}

TEST_F(VideoWidgetTest, NotOpaque_EveryFrameDrawnSideBySideAndAClipThatCannotBeLogsOnce)
{
    // The flags have no alpha beside them: shown without "opaque", the left half is the picture and the
    // right half's red its alpha, at every frame alike.
    {
        test::CConsoleCapture console;
        CVideoWidget* video = FromXml(R"(video="video/flags.ogv" play_from_start="1")");
        ASSERT_NE(video->GetClip(), nullptr);
        EXPECT_EQ(video->GetSize().x, 32.0f);
        // Treated as split, the 32-wide clip is shown 16 wide, half the scale.
        EXPECT_FLOAT_EQ(video->GetScale().x, 0.5f);
        std::vector<int> shown = {FrameShown(video)};
        for (int step = 0; step < 12; ++step)
        {
            Step(video, FRAME);
            const auto it = m_Device->textures.find(video->GetVideoTexture().handle);
            ASSERT_NE(it, m_Device->textures.end()) << "step " << step;
            EXPECT_EQ(it->second.width, 16) << "step " << step;
            EXPECT_EQ(it->second.height, 16) << "step " << step;
            const int frame = FrameShown(video);
            ASSERT_GE(frame, 0) << "step " << step;
            // Each frame is flat, so the right half's red equals the frame colour's red; frame 0's
            // 0xE02020 gives an alpha near 0xE0.
            EXPECT_NEAR(it->second.bgra[3], (COLOURS[static_cast<size_t>(frame)] >> 16) & 0xFF, 16)
                << "alpha from the right half's red, step " << step;
            // Twelve steps run past the eight frames and the last repeats, so only changes of
            // frame are kept.
            if (shown.empty() || shown.back() != frame)
            {
                shown.push_back(frame);
            }
        }
        EXPECT_EQ(shown, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
        EXPECT_TRUE(console.lines.empty()) << console.lines.front().second;
    }

    // One pixel wide has no half to take the picture from: said once, nothing drawn, the clip plays on.
    test::STheoraClipOptions options;
    // A clip one pixel wide has no half to split off.
    options.width = 1;
    options.colours = COLOURS;
    m_App.WriteResource("video/thread.ogv", Bytes(test::EncodeTheoraClip(options)));
    test::CConsoleCapture console;
    CVideoWidget* video = FromXml(R"(video="video/thread.ogv" play_from_start="1")");
    ASSERT_NE(video->GetClip(), nullptr);
    m_Device->draws.clear();
    for (int step = 0; step < 12; ++step)
    {
        Step(video, FRAME);
    }
    EXPECT_TRUE(video->GetClip()->IsDone()) << "its frames were taken all the same";
    EXPECT_TRUE(m_Device->draws.empty());
    // Twelve failed fills must log only once.
    ASSERT_EQ(console.lines.size(), 1u);
    EXPECT_NE(console.lines[0].second.find("Cannot fill a split-alpha texture"), std::string::npos)
        << console.lines[0].second;
}

TEST_F(VideoWidgetTest, VideoTexture_HitsWhereTheFrameNowShownIsNotTransparent)
{
    // The right half's checkers of 8 x 8, the coder's own blocks, stay exactly black where they are black,
    // and turn over at every frame.
    test::STheoraClipOptions options;
    options.width = 64;
    options.colours.assign(4, 0);
    options.pixel = [](int frame, int x, int y) -> uint32_t
    {
        if (x < 32)
        {
            return 0x40A0E0;
        }
        // At frame 0, x = 32, y = 0 gives (0 + 0 + 0) & 1 = 0, so black; x = 40 gives 1, so white.
        // Each new frame swaps them.
        return (((x - 32) / 8 + y / 8 + frame) & 1) != 0 ? 0xFFFFFF : 0x000000;
    };
    m_App.WriteResource("video/checkers.ogv", Bytes(test::EncodeTheoraClip(options)));
    CVideoWidget* video = FromXml(R"(video="video/checkers.ogv" play_from_start="1")");
    ASSERT_NE(video->GetClip(), nullptr);

    // What the image widget's alpha hit test reads of a texture, against the texels the device was given.
    auto expectHitsAsShown =
        [this](const STexture& texture, int width, int height, std::vector<uint8_t>& hits)
    {
        // Checks the renderer's alpha mask against the uploaded texels: a texel counts as a hit
        // exactly when its alpha is nonzero.
        const auto& uploaded = m_Device->textures.at(texture.handle);
        ASSERT_EQ(uploaded.width, width);
        ASSERT_EQ(uploaded.height, height);
        const auto mask = App().GetRender().CreateAlphaMask(&texture, 0.0f, 0.0f, static_cast<float>(width),
                                                            static_cast<float>(height));
        // The mask is indexed [x][y] and holds width + 1 columns.
        ASSERT_EQ(mask.size(), static_cast<size_t>(width + 1));
        hits.clear();
        for (int y = 0; y < height; ++y)
        {
            for (int x = 0; x < width; ++x)
            {
                const uint8_t hit = uploaded.bgra[(static_cast<size_t>(y) * width + x) * 4 + 3] != 0 ? 1 : 0;
                EXPECT_EQ(mask[x][y], hit) << x << ", " << y;
                hits.push_back(hit);
            }
        }
    };
    std::vector<uint8_t> before;
    for (int step = 0; step < 4; ++step)
    {
        Step(video, step == 0 ? 0.0f : FRAME);
        std::vector<uint8_t> hits;
        expectHitsAsShown(video->GetVideoTexture(), 32, 16, hits);
        const auto misses = std::count(hits.begin(), hits.end(), 0);
        // Every frame must have both misses and hits, or the test would not tell transparent from
        // opaque.
        EXPECT_GT(misses, 0) << "step " << step;
        EXPECT_LT(misses, 32 * 16) << "step " << step;
        // The checkers flip each frame, so the hit pattern must change with it.
        EXPECT_NE(hits, before) << "a frame that hits where the last one did proves nothing, step " << step;
        before = hits;
    }

    // The same widget on a clip without alpha: every texel hits.
    video->Init("video/flags.ogv", true, false, false, true);
    for (int step = 0; step < 2; ++step)
    {
        Step(video, FRAME);
        std::vector<uint8_t> hits;
        expectHitsAsShown(video->GetVideoTexture(), 32, 16, hits);
        EXPECT_EQ(hits, std::vector<uint8_t>(32 * 16, 1)) << "step " << step;
    }
}

TEST_F(VideoWidgetTest, UnplayableFiles_SayCannotLoadVideoAndDrawNothing)
{
    // Three files that cannot be loaded: a missing one, 4096 bytes of noise, and the clip's first
    // 200 bytes.
    m_App.WriteResource("video/garbage.ogv", std::string(4096, 'x'));
    test::STheoraClipOptions options;
    options.colours = COLOURS;
    const std::vector<uint8_t> whole = test::EncodeTheoraClip(options);
    // Cut inside its headers: refused like the others.
    m_App.WriteResource("video/cut.ogv", Bytes(std::vector<uint8_t>(whole.begin(), whole.begin() + 200)));
    for (const char* path : {"video/missing.ogv", "video/garbage.ogv", "video/cut.ogv"})
    {
        test::CConsoleCapture console;
        // Each must log its own path, leave no clip, and draw nothing through Step, Play or Stop.
        CVideoWidget* video = FromXml(std::string(R"(opaque="1" play_from_start="1" video=")") + path + "\"");
        EXPECT_TRUE(console.Contains(std::string("Cannot load video: ") + path)) << path;
        EXPECT_EQ(video->GetClip(), nullptr);
        m_Device->draws.clear();
        Step(video, FRAME);
        video->Play();
        video->Stop();
        EXPECT_TRUE(m_Device->draws.empty()) << path;
    }

    // Cut among its pictures: it plays what it holds and comes to an end.
    m_App.WriteResource("video/tail.ogv",
                        Bytes(std::vector<uint8_t>(whole.begin(), whole.end() - whole.size() / 5)));
    // The last fifth of the clip is cut off, so it still loads but holds fewer than eight
    // pictures.
    CVideoWidget* video = FromXml(R"(video="video/tail.ogv" opaque="1" play_from_start="1")");
    ASSERT_NE(video->GetClip(), nullptr);
    EXPECT_LT(video->GetDuration(), 1.0f) << "its duration from the last picture it holds";
    // Forty frames is five seconds, ample for a clip under a second to finish.
    for (int step = 0; step < 40 && !video->GetClip()->IsDone(); ++step)
    {
        Step(video, FRAME);
    }
    EXPECT_TRUE(video->GetClip()->IsDone());
}

using VideoWidgetWithoutManager = test::CWidgetFixture;

// The video manager is never started here. The widget keeps its path but makes no clip, logs
// nothing and draws nothing.
TEST_F(VideoWidgetWithoutManager, TheWidgetStaysEmptyAndQuiet)
{
    test::STheoraClipOptions options;
    options.colours = COLOURS;
    m_App.WriteResource("video/flags.ogv", Bytes(test::EncodeTheoraClip(options)));
    test::CConsoleCapture console;
    CVideoWidget* video = Add(ScriptCreateVideoWidget("video/flags.ogv", true, false, false, true));
    EXPECT_EQ(video->GetClip(), nullptr);
    EXPECT_EQ(video->GetPath(), "video/flags.ogv");
    EXPECT_TRUE(console.lines.empty());
    m_Device->draws.clear();
    m_Root->Update(FRAME);
    video->Draw(App().GetRenderState());
    App().GetRender().Flush(true);
    EXPECT_TRUE(m_Device->draws.empty());
}
