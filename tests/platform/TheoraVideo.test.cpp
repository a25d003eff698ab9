/*
 * Tests a Theora clip player end to end, using Ogg clips encoded in memory by test helpers. The
 * manager makes clips from a byte source and a cache size. Frames are decoded into that cache on a
 * decoding thread, and the main thread moves the clock with Update and takes due frames with
 * GetNextFrame and PopFrame. Sound reaches an interface made by a factory set on the manager, and
 * an interface that is also a TheoraTimer drives the clip's clock. Bad input makes CreateVideoClip
 * return null and write exactly one log line. The tests also cover looping, seeking, chroma
 * layouts, picture cropping, split alpha and clip lifetimes.
 */
#include "platform/TheoraVideo.h"

#include "Colours.h"
#include "OggTone.h"
#include "TestLimit.h"
#include "TheoraFixture.h"

#include <gtest/gtest.h>

#include <ogg/ogg.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

namespace platform = ZEL::platform;
namespace test = ZEL::test;

// Flat colours survive the encoder's rounding and the 4:2:0 chroma to within this, per channel.
constexpr int COLOUR_TOLERANCE = 14;
// One colour per frame of the flat clip; at 8 frames per second these eight give the one-second
// duration the tests expect.
const std::vector<uint32_t> EIGHT_COLOURS = {0xC02020, 0x20C020, 0x2020C0, 0xC0C020,
                                             0x20C0C0, 0xC020C0, 0xE0E0E0, 0x606060};

uint32_t PixelAt(const platform::TheoraVideoFrame& frame, int x, int y)
{
    // The frame buffer is packed three bytes per pixel, row by row; for example, (16, 8) in a
    // 32-wide frame starts at byte (8 * 32 + 16) * 3 = 816.
    const uint8_t* p = frame.GetBuffer() + (static_cast<size_t>(y) * frame.GetWidth() + x) * 3;
    // The first byte becomes the top byte, the same layout as the expected colour constants.
    return uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
}

bool IsNear(uint32_t actual, uint32_t expected)
{
    return ZEL::test::RgbNear(actual, expected, COLOUR_TOLERANCE);
}

std::string Hex(uint32_t rgb)
{
    // Sixteen bytes hold eight hex digits and the terminator, so any 32-bit value fits.
    char text[16];
    std::snprintf(text, sizeof(text), "%06X", rgb);
    return text;
}

// No sound by default, so the plain flat clip has only a picture stream; FlatClip(1) adds a
// one-channel sound stream.
std::vector<uint8_t> FlatClip(int audioChannels = 0)
{
    test::STheoraClipOptions options;
    options.colours = EIGHT_COLOURS;
    options.audioChannels = audioChannels;
    return test::EncodeTheoraClip(options);
}

// What Play saw of each frame it took: its number, its time and the pixel at the centre.
struct SShown
{
    uint64_t number = 0;
    float time = 0.0f;
    uint32_t centre = 0;
};

class TheoraVideoTest : public ::testing::Test
{
protected:
    TheoraVideoTest()
    {
        // Every log line is kept, so tests can check that the log stayed empty or that it holds
        // the one reason for a refusal.
        m_Manager.SetLogFunction([this](const std::string& line) { m_Log.push_back(line); });
    }

    // The manager keeps the clip, which is null when the data is refused; precached is the cache
    // size, which GetNumPrecachedFrames reports back.
    platform::TheoraVideoClip* Open(std::vector<uint8_t> bytes, int precached = 4)
    {
        return m_Manager.CreateVideoClip(std::make_unique<test::CBytesSource>(std::move(bytes)), precached);
    }

    // Takes the due frame (after the cache has caught up), then steps the clock, until done or steps run out.
    static std::vector<SShown> Play(platform::TheoraVideoClip& clip, float step, int steps)
    {
        std::vector<SShown> shown;
        for (int i = 0; i < steps && !clip.IsDone(); ++i)
        {
            // WaitForCache(0.5f) with four precached frames gives at least two ready frames, so
            // the first argument is the share of the cache to wait for; the second is the time
            // left in the test's budget.
            clip.WaitForCache(1.0f, test::TestSecondsLeft());
            if (platform::TheoraVideoFrame* frame = clip.GetNextFrame())
            {
                shown.push_back({frame->GetFrameNumber(), frame->GetTime(),
                                 PixelAt(*frame, frame->GetWidth() / 2, frame->GetHeight() / 2)});
                // Until PopFrame releases it, GetNextFrame keeps returning the same frame.
                clip.PopFrame();
            }
            // The frame due at the current time is taken before the clock moves, so with a step of
            // 1/8 s iteration i takes frame i.
            clip.Update(step);
        }
        return shown;
    }

    platform::TheoraVideoManager m_Manager;
    std::vector<std::string> m_Log;
};

// ---- Pictures and timing ----

TEST_F(TheoraVideoTest, FlatClip_FramesInOrderWithTheirColours)
{
    platform::TheoraVideoClip* clip = Open(FlatClip());
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetWidth(), 32);
    EXPECT_EQ(clip->GetHeight(), 16);
    EXPECT_FALSE(clip->HasAlpha());
    EXPECT_FLOAT_EQ(clip->GetFps(), 8.0f);
    EXPECT_FLOAT_EQ(clip->GetDuration(), 1.0f);
    EXPECT_EQ(clip->GetNumPrecachedFrames(), 4);

    // Forty steps leave plenty of spare; the loop stops at IsDone, so exactly eight frames come
    // out.
    const std::vector<SShown> shown = Play(*clip, 1.0f / 8.0f, 40);
    ASSERT_EQ(shown.size(), EIGHT_COLOURS.size());
    for (size_t i = 0; i < shown.size(); ++i)
    {
        EXPECT_EQ(shown[i].number, i);
        EXPECT_FLOAT_EQ(shown[i].time, static_cast<float>(i) / 8.0f);
        EXPECT_TRUE(IsNear(shown[i].centre, EIGHT_COLOURS[i]))
            << "frame " << i << ": " << Hex(shown[i].centre) << " for " << Hex(EIGHT_COLOURS[i]);
    }
    EXPECT_TRUE(m_Log.empty());
}

TEST_F(TheoraVideoTest, FirstFrameIsDueAtTimeZero)
{
    platform::TheoraVideoClip* clip = Open(FlatClip());
    ASSERT_NE(clip, nullptr);
    clip->WaitForCache(0.5f, test::TestSecondsLeft());
    EXPECT_GE(clip->GetNumReadyFrames(), 2);
    platform::TheoraVideoFrame* frame = clip->GetNextFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetFrameNumber(), 0u);
    EXPECT_EQ(frame->GetBpp(), 3);
    // Until it is released the same frame is the answer, and frame 1 is not due before 1/8 s.
    EXPECT_EQ(clip->GetNextFrame(), frame);
    clip->PopFrame();
    // The clock is still at 0, and frame 1 is not due until 1/8 s.
    EXPECT_EQ(clip->GetNextFrame(), nullptr);
}

TEST_F(TheoraVideoTest, LargeStep_DropsLateFramesForTheDueOne)
{
    platform::TheoraVideoClip* clip = Open(FlatClip());
    ASSERT_NE(clip, nullptr);
    clip->WaitForCache(1.0f, test::TestSecondsLeft());
    // The clock jumps to 3/8 s without any frame being taken, so frames 0 to 2 are late and
    // dropped and frame 3 is the due one.
    clip->Update(3.0f / 8.0f);
    platform::TheoraVideoFrame* frame = clip->GetNextFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetFrameNumber(), 3u);
    EXPECT_TRUE(IsNear(PixelAt(*frame, 16, 8), EIGHT_COLOURS[3]));
}

TEST_F(TheoraVideoTest, DoneOnlyAfterTheLastFrameAndTheDuration)
{
    platform::TheoraVideoClip* clip = Open(FlatClip());
    ASSERT_NE(clip, nullptr);
    EXPECT_FALSE(clip->IsDone());
    // Seven steps take frames 0 to 6 and leave the clock at 7/8 s, which is short of the
    // one-second duration.
    const std::vector<SShown> shown = Play(*clip, 1.0f / 8.0f, 7);
    EXPECT_EQ(shown.size(), 7u);
    EXPECT_FALSE(clip->IsDone());

    // This pass takes frame 7 and moves the clock to 1 s or beyond.
    Play(*clip, 1.0f / 8.0f, 40);
    EXPECT_TRUE(clip->IsDone());
    EXPECT_TRUE(clip->IsEndOfFile());
    EXPECT_GE(clip->GetTimePosition(), clip->GetDuration());
    // Only the end-of-file flag is cleared.
    clip->ClearEndOfFile();
    EXPECT_FALSE(clip->IsEndOfFile());
}

TEST_F(TheoraVideoTest, AutoRestart_StartsAgainFromTheFirstFrameAndIsNeverDone)
{
    platform::TheoraVideoClip* clip = Open(FlatClip());
    ASSERT_NE(clip, nullptr);
    clip->SetAutoRestart(true);
    EXPECT_TRUE(clip->GetAutoRestart());
    // Twenty steps over eight frames go through 0 to 7 twice and then 0 to 3, which is why step i
    // expects frame i % 8.
    const std::vector<SShown> shown = Play(*clip, 1.0f / 8.0f, 20);
    ASSERT_EQ(shown.size(), 20u);
    for (size_t i = 0; i < shown.size(); ++i)
    {
        EXPECT_EQ(shown[i].number, i % 8) << "step " << i;
        EXPECT_TRUE(IsNear(shown[i].centre, EIGHT_COLOURS[i % 8])) << "step " << i;
    }
    EXPECT_FALSE(clip->IsDone());
    // On restart the position wraps back below the duration instead of growing past it.
    EXPECT_LT(clip->GetTimePosition(), clip->GetDuration());
    // The end-of-file flag stays set even though playback restarted.
    EXPECT_TRUE(clip->IsEndOfFile());
}

TEST_F(TheoraVideoTest, PausedClock_HoldsThePicture)
{
    platform::TheoraVideoClip* clip = Open(FlatClip());
    ASSERT_NE(clip, nullptr);
    // Two steps take frames 0 and 1 and leave the clock at 2/8 s, so frame 2 is due when the timer
    // pauses.
    Play(*clip, 1.0f / 8.0f, 2);
    clip->GetTimer()->Pause();
    EXPECT_TRUE(clip->GetTimer()->IsPaused());
    const float held = clip->GetTimePosition();
    // The frame due when the clock stopped is still shown; none after it.
    platform::TheoraVideoFrame* due = clip->GetNextFrame();
    ASSERT_NE(due, nullptr);
    EXPECT_EQ(due->GetFrameNumber(), 2u);
    clip->PopFrame();
    for (int i = 0; i < 10; ++i)
    {
        clip->WaitForCache(1.0f, test::TestSecondsLeft());
        EXPECT_EQ(clip->GetNextFrame(), nullptr);
        // Updates on a paused timer leave the position where it was, so no later frame becomes
        // due.
        clip->Update(0.25f);
    }
    EXPECT_FLOAT_EQ(clip->GetTimePosition(), held);

    clip->GetTimer()->Play();
    // Once resumed, this update brings the clock to 3/8 s, so the first frame Play takes is frame
    // 3.
    clip->Update(1.0f / 8.0f);
    const std::vector<SShown> shown = Play(*clip, 1.0f / 8.0f, 1);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].number, 3u);
}

TEST_F(TheoraVideoTest, SeekToZero_ShowsTheFirstFrameAgain)
{
    platform::TheoraVideoClip* clip = Open(FlatClip());
    ASSERT_NE(clip, nullptr);
    Play(*clip, 1.0f / 8.0f, 40);
    ASSERT_TRUE(clip->IsDone());

    // Seeking back to the start after the end makes the clip no longer done.
    clip->Seek(0.0f);
    EXPECT_FLOAT_EQ(clip->GetTimePosition(), 0.0f);
    EXPECT_FALSE(clip->IsDone());
    const std::vector<SShown> shown = Play(*clip, 1.0f / 8.0f, 40);
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_EQ(shown.front().number, 0u);
    EXPECT_EQ(shown.back().number, 7u);
}

TEST_F(TheoraVideoTest, SeekAhead_DropsTheFramesBefore)
{
    platform::TheoraVideoClip* clip = Open(FlatClip());
    ASSERT_NE(clip, nullptr);
    // 0.5 s at 8 frames per second is frame 4, so frames 4 to 7 remain: four frames.
    clip->Seek(0.5f);
    EXPECT_FLOAT_EQ(clip->GetTimePosition(), 0.5f);
    const std::vector<SShown> shown = Play(*clip, 1.0f / 8.0f, 40);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown.front().number, 4u);
}

TEST_F(TheoraVideoTest, ClearFrameQueue_TheDecoderFillsTheCacheAgain)
{
    platform::TheoraVideoClip* clip = Open(FlatClip());
    ASSERT_NE(clip, nullptr);
    clip->WaitForCache(1.0f, test::TestSecondsLeft());
    // Clearing the queue drops the ready frames; the second wait shows the decoder filled all four
    // slots again.
    clip->ClearFrameQueue();
    clip->WaitForCache(1.0f, test::TestSecondsLeft());
    EXPECT_EQ(clip->GetNumReadyFrames(), 4);
}

// ---- Conversion and picture region ----

struct SChromaCase
{
    // The chroma layout number that the encoder is given.
    int chroma;
};

class TheoraChromaTest : public TheoraVideoTest, public ::testing::WithParamInterface<SChromaCase>
{
};

// Four quadrants on block boundaries, so that the chroma of every layout keeps them apart.
TEST_P(TheoraChromaTest, QuadrantsKeepTheirColours)
{
    const uint32_t quadrants[4] = {0xD03030, 0x30D030, 0x3030D0, 0xD0D0D0};
    test::STheoraClipOptions options;
    // Two entries give a two-frame clip; the pixel callback supplies the picture, and its first
    // argument (the frame) is ignored here.
    options.colours.assign(2, 0);
    options.chroma = GetParam().chroma;
    options.audioChannels = 0;
    options.pixel = [&quadrants](int, int x, int y)
    { return quadrants[(y >= 8 ? 2 : 0) + (x >= 16 ? 1 : 0)]; };
    platform::TheoraVideoClip* clip = Open(test::EncodeTheoraClip(options));
    ASSERT_NE(clip, nullptr);
    clip->WaitForCache(1.0f, test::TestSecondsLeft());
    platform::TheoraVideoFrame* frame = clip->GetNextFrame();
    ASSERT_NE(frame, nullptr);
    // Each probe lies a few pixels inside its quadrant, away from the borders at x = 16 and y = 8,
    // where subsampled chroma would blend neighbours.
    const int probes[4][2] = {{4, 3}, {27, 3}, {4, 12}, {27, 12}};
    for (int q = 0; q < 4; ++q)
    {
        const uint32_t actual = PixelAt(*frame, probes[q][0], probes[q][1]);
        EXPECT_TRUE(IsNear(actual, quadrants[q])) << "quadrant " << q << ": " << Hex(actual);
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, TheoraChromaTest,
                         ::testing::Values(SChromaCase{420}, SChromaCase{422}, SChromaCase{444}));

TEST_F(TheoraVideoTest, PictureRegion_CroppedFromTheCodedFrameTopDown)
{
    // 40x20 at (4, 6) in a 48x32 coded frame whose border is magenta.
    test::STheoraClipOptions options;
    options.width = 40;
    options.height = 20;
    options.pictureX = 4;
    options.pictureY = 6;
    options.colours.assign(2, 0);
    options.audioChannels = 0;
    // y counts within the picture region: its top 10 rows get one colour and its bottom 10 the
    // other.
    options.pixel = [](int, int, int y) { return y < 10 ? 0xD02020u : 0x2020D0u; };
    platform::TheoraVideoClip* clip = Open(test::EncodeTheoraClip(options));
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->GetWidth(), 40);
    EXPECT_EQ(clip->GetHeight(), 20);
    clip->WaitForCache(1.0f, test::TestSecondsLeft());
    platform::TheoraVideoFrame* frame = clip->GetNextFrame();
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->GetWidth(), 40);
    ASSERT_EQ(frame->GetHeight(), 20);
    // Edges and corners: the border's magenta would show if the crop were off by a row or a column.
    const int probes[][3] = {{0, 1, 0xD02020},  {39, 1, 0xD02020},  {20, 0, 0xD02020},
                             {0, 18, 0x2020D0}, {39, 18, 0x2020D0}, {20, 19, 0x2020D0}};
    for (const auto& probe : probes)
    {
        const uint32_t actual = PixelAt(*frame, probe[0], probe[1]);
        EXPECT_TRUE(IsNear(actual, static_cast<uint32_t>(probe[2])))
            << "(" << probe[0] << ", " << probe[1] << "): " << Hex(actual);
    }
}

TEST_F(TheoraVideoTest, SplitAlphaClip_HalvesCarryColourAndGrey)
{
    platform::TheoraVideoClip* clip = Open(test::EncodeSplitAlphaClip(32, 16, 0x30A0D0, 0x80, 2, 8));
    ASSERT_NE(clip, nullptr);
    // The reported width is twice the 32 passed in: the colour half and the grey half sit side by
    // side.
    EXPECT_EQ(clip->GetWidth(), 64);
    clip->WaitForCache(1.0f, test::TestSecondsLeft());
    platform::TheoraVideoFrame* frame = clip->GetNextFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(IsNear(PixelAt(*frame, 8, 8), 0x30A0D0)) << Hex(PixelAt(*frame, 8, 8));
    // x = 56 falls in the right half, where the single grey level comes out as an equal RGB grey.
    EXPECT_TRUE(IsNear(PixelAt(*frame, 56, 8), 0x808080)) << Hex(PixelAt(*frame, 56, 8));
}

// ---- Sound ----

struct SRecord
{
    // One call to InsertSamples: the thread it came on and how many samples it carried.
    std::thread::id thread;
    int count = 0;
};

class CRecordingAudio : public platform::TheoraAudioInterface
{
public:
    // The records belong to the factory, which has to outlive every interface it makes.
    CRecordingAudio(platform::TheoraVideoClip* clip, int channels, int rate, std::vector<SRecord>& records)
        : TheoraAudioInterface(clip, channels, rate), m_Records(records)
    {
    }
    void InsertSamples(const float* samples, int count) override
    {
        m_Records.push_back({std::this_thread::get_id(), count});
        for (int i = 0; i < count; ++i)
        {
            // The peak absolute sample value lets a test check the tone's loudness.
            m_Peak = std::max(m_Peak, std::abs(samples[i]));
        }
    }
    float m_Peak = 0.0f;

private:
    std::vector<SRecord>& m_Records;
};

// A sound clock without a device: it never moves.
class CStuckAudioClock : public CRecordingAudio, public platform::TheoraTimer
{
public:
    using CRecordingAudio::CRecordingAudio;
    // Update does nothing, so this clock never moves on its own.
    void Update(float) override {}
};

// A factory that counts the interfaces it makes and gives each one its shared record list.
template <typename TAudio> class CRecordingFactory : public platform::TheoraAudioInterfaceFactory
{
public:
    platform::TheoraAudioInterface* CreateInstance(platform::TheoraVideoClip* clip, int channels,
                                                   int rate) override
    {
        ++m_Made;
        return new TAudio(clip, channels, rate, m_Records);
    }
    int m_Made = 0;
    std::vector<SRecord> m_Records;
};

TEST_F(TheoraVideoTest, Sound_ReachesTheInterfaceOnTheMainThreadOnly)
{
    CRecordingFactory<CRecordingAudio> factory;
    m_Manager.SetAudioInterfaceFactory(&factory);
    EXPECT_EQ(m_Manager.GetAudioInterfaceFactory(), &factory);
    test::STheoraClipOptions options;
    options.colours = EIGHT_COLOURS;
    options.audioChannels = 2;
    options.audioRate = 22050;
    platform::TheoraVideoClip* clip = Open(test::EncodeTheoraClip(options));
    ASSERT_NE(clip, nullptr);
    // Opening a clip with sound makes exactly one interface.
    ASSERT_EQ(factory.m_Made, 1);
    auto* audio = dynamic_cast<CRecordingAudio*>(clip->GetAudioInterface());
    ASSERT_NE(audio, nullptr);
    EXPECT_EQ(audio->GetClip(), clip);
    EXPECT_EQ(audio->GetChannels(), 2);
    EXPECT_EQ(audio->GetRate(), 22050);
    // Not a timer itself, so the clip keeps its plain clock.
    EXPECT_NE(clip->GetTimer(), nullptr);
    EXPECT_NE(dynamic_cast<platform::TheoraAudioInterface*>(clip->GetTimer()), audio);

    const std::vector<SShown> shown = Play(*clip, 1.0f / 8.0f, 40);
    EXPECT_EQ(shown.size(), 8u);
    // The decoder may still be on the last of the sound: polling until about all of it is in.
    const auto received = [&factory]
    {
        int total = 0;
        for (const SRecord& record : factory.m_Records)
        {
            total += record.count;
        }
        return total;
    };
    // 2 channels * 22050 * 9 / 10 = 39690 interleaved samples, or 90% of one second; Update(0.0f)
    // lets sound through without moving the clock.
    while (received() < 2 * 22050 * 9 / 10 && !test::TestDeadlinePassed())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        clip->Update(0.0f);
    }
    for (const SRecord& record : factory.m_Records)
    {
        EXPECT_EQ(record.thread, std::this_thread::get_id());
        // An even count means whole stereo sample pairs only.
        EXPECT_EQ(record.count % 2, 0);
    }
    const int total = received();
    // One second of tone, give or take the encoder's last block.
    EXPECT_NEAR(total / 2, 22050, 22050 / 10);
    EXPECT_NEAR(audio->m_Peak, 0.5f, 0.1f);
}

TEST_F(TheoraVideoTest, Sound_DecodedOnlyABoundedWayAheadOfTheClock)
{
    CRecordingFactory<CRecordingAudio> factory;
    m_Manager.SetAudioInterfaceFactory(&factory);
    test::STheoraClipOptions options;
    // Forty-eight frames at 8 frames per second make six seconds of pictures.
    options.colours.assign(48, 0x808080);
    platform::TheoraVideoClip* clip = Open(test::EncodeTheoraClip(options));
    ASSERT_NE(clip, nullptr);
    // Six seconds of tone and a clock at 0: what comes in must stop near a second ahead.
    const auto received = [&factory]
    {
        int total = 0;
        for (const SRecord& record : factory.m_Records)
        {
            total += record.count;
        }
        return total;
    };
    // The first of it comes whenever the decoding thread gets to it, later on a loaded machine.
    for (int i = 0; i < 30 || (received() == 0 && !test::TestDeadlinePassed()); ++i)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        clip->Update(0.0f);
    }
    const int total = received();
    EXPECT_GT(total, 0);
    // With the clock held at 0 the total must stay under 44100 samples, far less than six seconds
    // of tone.
    EXPECT_LT(total, 22050 * 2);
}

TEST_F(TheoraVideoTest, SoundClockThatStops_ThePicturesGoOnOnPlainTime)
{
    CRecordingFactory<CStuckAudioClock> factory;
    m_Manager.SetAudioInterfaceFactory(&factory);
    platform::TheoraVideoClip* clip = Open(FlatClip(1));
    ASSERT_NE(clip, nullptr);
    auto* clock = dynamic_cast<CStuckAudioClock*>(clip->GetAudioInterface());
    ASSERT_NE(clock, nullptr);
    // An interface that is also a timer becomes the clip's clock.
    EXPECT_EQ(clip->GetTimer(), static_cast<platform::TheoraTimer*>(clock));

    // Although that clock never moves, all eight frames are shown and the clip ends, because the
    // pictures go on in plain time.
    const std::vector<SShown> shown = Play(*clip, 1.0f / 8.0f, 80);
    EXPECT_EQ(shown.size(), 8u);
    EXPECT_TRUE(clip->IsDone());
    EXPECT_GE(clip->GetTimePosition(), clip->GetDuration());
}

// Where the clip said its next pass begins, in samples per channel given before.
class CPassAudio : public CRecordingAudio
{
public:
    using CRecordingAudio::CRecordingAudio;
    // Counts samples per channel; count is interleaved, so it is divided by the channel count.
    void InsertSamples(const float* samples, int count) override
    {
        CRecordingAudio::InsertSamples(samples, count);
        m_Samples += count / GetChannels();
    }
    // Records where each new pass began, counted in samples per channel given so far.
    void BeginNextPass() override { m_PassStarts.push_back(m_Samples); }
    int64_t m_Samples = 0;
    std::vector<int64_t> m_PassStarts;
};

TEST_F(TheoraVideoTest, Looping_EachPassOfSoundAsLongAsThePicturesAndTheNextGivenBeforeTheRound)
{
    struct SCase
    {
        float soundSeconds;
        const char* what;
    };
    // Sound of 1.0, 0.6 and 1.3 s against one second of pictures.
    const SCase cases[] = {{1.0f, "as long"}, {0.6f, "made up with silence"}, {1.3f, "cut at the end"}};
    constexpr int RATE = 22050;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        CRecordingFactory<CPassAudio> factory;
        m_Manager.SetAudioInterfaceFactory(&factory);
        test::STheoraClipOptions options;
        options.colours = EIGHT_COLOURS;
        options.audioChannels = 2;
        options.audioRate = RATE;
        options.soundSeconds = c.soundSeconds;
        platform::TheoraVideoClip* clip = Open(test::EncodeTheoraClip(options));
        ASSERT_NE(clip, nullptr);
        clip->SetAutoRestart(true);
        auto* audio = dynamic_cast<CPassAudio*>(clip->GetAudioInterface());
        ASSERT_NE(audio, nullptr);

        // Just before the end of each pass the next one's sound is there already.
        size_t rounds = 0;
        // rounds counts wraps of the clock; aheadOfTheRound counts pass ends at which the next
        // pass's sound had already begun.
        size_t aheadOfTheRound = 0;
        float before = 0.0f;
        for (int step = 0; step < 64; ++step)
        {
            clip->WaitForCache(1.0f, test::TestSecondsLeft());
            // Past 0.8 s into a pass, this waits until BeginNextPass has been called for the
            // coming pass.
            while (clip->GetTimePosition() > 0.8f && audio->m_PassStarts.size() <= rounds &&
                   !test::TestDeadlinePassed())
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                clip->Update(0.0f);
            }
            // Sixteen steps of 1/16 s make one pass, so step 15 of every 16 is the last step
            // before the wrap.
            if (step % 16 == 15)
            {
                aheadOfTheRound += audio->m_PassStarts.size() > rounds ? 1 : 0;
            }
            if (platform::TheoraVideoFrame* frame = clip->GetNextFrame())
            {
                (void)frame;
                clip->PopFrame();
            }
            clip->Update(1.0f / 16.0f);
            // A position that went backwards means the clip wrapped to its start.
            rounds += clip->GetTimePosition() < before ? 1 : 0;
            before = clip->GetTimePosition();
        }
        // 64 steps / 16 per pass = 4 wraps.
        EXPECT_EQ(rounds, 4u);
        EXPECT_EQ(aheadOfTheRound, 4u);
        ASSERT_GE(audio->m_PassStarts.size(), 2u);
        // Every pass gives exactly RATE samples per channel whatever the sound's length, so passes
        // begin at 22050 and at 44100.
        EXPECT_EQ(audio->m_PassStarts[0], RATE);
        EXPECT_EQ(audio->m_PassStarts[1], 2 * RATE);
        // The clip and the factory are dropped in each case, so the manager never keeps the
        // factory of a case that has ended.
        m_Manager.DestroyVideoClip(clip);
        m_Manager.SetAudioInterfaceFactory(nullptr);
    }
}

TEST_F(TheoraVideoTest, StreamSerials_AnyThirtyTwoBitValuePlaysPicturesAndSound)
{
    struct SCase
    {
        uint32_t video;
        uint32_t sound;
    };
    // Muxers draw serials at random over all 32 bits: half of them have the top bit set.
    const SCase cases[] = {
        {0x00000000u, 0x00000001u}, {0x7FFFFFFFu, 0x80000000u}, {0x80000000u, 0x7E02u},
        {0xFFFFFFFFu, 0x9E3779B9u}, {0xC0FFEE00u, 0xFFFFFFFFu},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(Hex(c.video) + " / " + Hex(c.sound));
        CRecordingFactory<CRecordingAudio> factory;
        m_Manager.SetAudioInterfaceFactory(&factory);
        test::STheoraClipOptions options;
        options.colours = EIGHT_COLOURS;
        options.videoSerial = c.video;
        options.soundSerial = c.sound;
        platform::TheoraVideoClip* clip = Open(test::EncodeTheoraClip(options));
        // On a refusal the last log line shows why.
        ASSERT_NE(clip, nullptr) << (m_Log.empty() ? "" : m_Log.back());
        // The duration has to come from the picture stream, whatever the serial of the sound
        // stream.
        EXPECT_FLOAT_EQ(clip->GetDuration(), 1.0f) << "from the last page of the picture stream";
        const std::vector<SShown> shown = Play(*clip, 1.0f / 8.0f, 40);
        ASSERT_EQ(shown.size(), EIGHT_COLOURS.size());
        EXPECT_TRUE(IsNear(shown.back().centre, EIGHT_COLOURS.back())) << Hex(shown.back().centre);
        EXPECT_FALSE(factory.m_Records.empty()) << "the sound stream was found too";
        EXPECT_TRUE(m_Log.empty());
        m_Manager.DestroyVideoClip(clip);
        m_Manager.SetAudioInterfaceFactory(nullptr);
    }
}

TEST_F(TheoraVideoTest, NoSoundStreamOrNoFactory_PlainClockAndNoInterface)
{
    CRecordingFactory<CRecordingAudio> factory;
    m_Manager.SetAudioInterfaceFactory(&factory);
    platform::TheoraVideoClip* silent = Open(FlatClip(0));
    ASSERT_NE(silent, nullptr);
    EXPECT_EQ(factory.m_Made, 0);
    EXPECT_EQ(silent->GetAudioInterface(), nullptr);
    ASSERT_NE(silent->GetTimer(), nullptr);
    silent->Update(0.25f);
    EXPECT_FLOAT_EQ(silent->GetTimePosition(), 0.25f);

    m_Manager.SetAudioInterfaceFactory(nullptr);
    platform::TheoraVideoClip* unheard = Open(FlatClip(1));
    ASSERT_NE(unheard, nullptr);
    EXPECT_EQ(unheard->GetAudioInterface(), nullptr);
    EXPECT_EQ(Play(*unheard, 1.0f / 8.0f, 40).size(), 8u);
}

TEST_F(TheoraVideoTest, SetTimer_NullGivesThePlainTimerBack)
{
    platform::TheoraVideoClip* clip = Open(FlatClip());
    ASSERT_NE(clip, nullptr);
    platform::TheoraTimer* plain = clip->GetTimer();
    platform::TheoraTimer own;
    own.Seek(0.5f);
    clip->SetTimer(&own);
    EXPECT_EQ(clip->GetTimer(), &own);
    EXPECT_FLOAT_EQ(clip->GetTimePosition(), 0.5f);
    clip->SetTimer(nullptr);
    EXPECT_EQ(clip->GetTimer(), plain);
}

// ---- Refused data ----

// Rewrites the CRC of the page at the offset after its bytes were patched.
void FixPageChecksum(std::vector<uint8_t>& bytes, size_t at)
{
    ogg_page page;
    page.header = bytes.data() + at;
    // An Ogg page header is 27 fixed bytes plus a segment table whose length sits in byte 26; the
    // body length is the sum of the segment table's entries.
    page.header_len = 27 + bytes[at + 26];
    long body = 0;
    for (int i = 0; i < bytes[at + 26]; ++i)
    {
        body += bytes[at + 27 + i];
    }
    page.body = bytes.data() + at + page.header_len;
    page.body_len = body;
    // Writes a new CRC so the patched page still passes Ogg's check and only the patched field
    // gets refused.
    ogg_page_checksum_set(&page);
}

// The clip's identification header with one field patched: offset from the packet start and big-endian bytes.
std::vector<uint8_t> PatchedHeader(size_t field, std::vector<uint8_t> value)
{
    std::vector<uint8_t> bytes = FlatClip();
    const std::string magic = "\x80theora";
    size_t at = 0;
    // Scans byte by byte for the seven-byte signature that opens the identification header.
    while (at + magic.size() < bytes.size() &&
           std::string(bytes.begin() + at, bytes.begin() + at + 7) != magic)
    {
        ++at;
    }
    for (size_t i = 0; i < value.size(); ++i)
    {
        bytes[at + field + i] = value[i];
    }
    // Only the checksum of the page at offset 0 is rewritten, so the patched field must lie in the
    // first page.
    FixPageChecksum(bytes, 0);
    return bytes;
}

struct SBadCase
{
    const char* name;
    // Builds the bytes for this case.
    std::vector<uint8_t> (*make)();
    // Part of the log line; empty when any reason will do.
    const char* reason;
};

class TheoraRefusedTest : public TheoraVideoTest, public ::testing::WithParamInterface<SBadCase>
{
};

TEST_P(TheoraRefusedTest, NullWithALogLine)
{
    EXPECT_EQ(Open(GetParam().make()), nullptr);
    ASSERT_EQ(m_Log.size(), 1u);
    // find("") returns 0, so an empty reason matches any line.
    EXPECT_NE(m_Log[0].find(GetParam().reason), std::string::npos) << m_Log[0];
    // A refused clip is not counted by the manager.
    EXPECT_EQ(m_Manager.GetClipCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Data, TheoraRefusedTest,
    ::testing::Values(SBadCase{"Empty", [] { return std::vector<uint8_t>(); }, "no Theora"},
                      SBadCase{"Garbage",
                               []
                               {
                                   std::vector<uint8_t> bytes(5000);
                                   for (size_t i = 0; i < bytes.size(); ++i)
                                   {
                                       // A fixed pattern, the same on each run, that is no Ogg
                                       // stream.
                                       bytes[i] = static_cast<uint8_t>(i * 7919 + (i >> 3));
                                   }
                                   return bytes;
                               },
                               "no Theora"},
                      SBadCase{"TruncatedHeaders",
                               []
                               {
                                   std::vector<uint8_t> bytes = FlatClip();
                                   // Only the first 200 bytes are kept, which cuts the clip off
                                   // inside its headers.
                                   bytes.resize(200);
                                   return bytes;
                               },
                               "truncated"},
                      SBadCase{"VorbisOnly",
                               []
                               {
                                   // A valid Ogg file with Vorbis sound and no picture stream.
                                   const std::string tone = test::EncodeOggTone(1, 22050, 0.5);
                                   return std::vector<uint8_t>(tone.begin(), tone.end());
                               },
                               "no Theora"},
                      SBadCase{"AbsurdFrameSize",
                               [] {
                                   // Offsets count from the start of the identification packet,
                                   // and the values are written big-endian.
                                   return PatchedHeader(10, {0xFF, 0xFF, 0xFF, 0xFF});
                               },
                               "beyond 4096"},
                      SBadCase{"EmptyPicture",
                               [] {
                                   return PatchedHeader(14, {0, 0, 0});
                               },
                               ""},
                      SBadCase{"ZeroFrameRate",
                               [] {
                                   return PatchedHeader(22, {0, 0, 0, 0});
                               },
                               ""}),
    [](const ::testing::TestParamInfo<SBadCase>& info) { return std::string(info.param.name); });

TEST_F(TheoraVideoTest, TruncatedData_PlaysTheFramesThereAre)
{
    test::STheoraClipOptions options;
    // Busy pictures, so that the frames and not the headers make most of the file.
    options.width = 128;
    options.height = 96;
    options.colours.assign(16, 0);
    options.audioChannels = 0;
    options.pixel = [](int f, int x, int y)
    { return (static_cast<uint32_t>(x * 31 + y * 17 + f * 7) * 2654435761u) >> 8; };
    std::vector<uint8_t> bytes = test::EncodeTheoraClip(options);
    // Keeps the first three quarters of the bytes.
    bytes.resize(bytes.size() * 3 / 4);
    platform::TheoraVideoClip* clip = Open(bytes);
    ASSERT_NE(clip, nullptr);
    const std::vector<SShown> shown = Play(*clip, 1.0f / 8.0f, 40);
    EXPECT_GE(shown.size(), 1u);
    // At least one frame plays, fewer than all 16, and the clip still ends.
    EXPECT_LT(shown.size(), 16u);
    EXPECT_TRUE(clip->IsDone());
}

// ---- Lifetime ----

TEST_F(TheoraVideoTest, DestroyWhileDecoding_AndForeignPointersIgnored)
{
    test::STheoraClipOptions options;
    options.width = 320;
    options.height = 240;
    // Forty-eight frames of a moving 320x240 pattern keep the decoder busy while clips are
    // destroyed.
    options.colours.assign(48, 0x406080);
    options.pixel = [](int f, int x, int y)
    { return static_cast<uint32_t>(((x + f) & 0xFF) << 16 | (y & 0xFF)); };
    const std::vector<uint8_t> bytes = test::EncodeTheoraClip(options);
    for (int i = 0; i < 4; ++i)
    {
        platform::TheoraVideoClip* clip = Open(bytes);
        ASSERT_NE(clip, nullptr);
        clip->SetAutoRestart(true);
        // Odd rounds wait and advance the clock before destroying; even rounds destroy the clip
        // right after opening it.
        if (i % 2 == 1)
        {
            clip->WaitForCache(0.5f, test::TestSecondsLeft());
            clip->Update(0.5f);
        }
        m_Manager.DestroyVideoClip(clip);
    }
    EXPECT_EQ(m_Manager.GetClipCount(), 0);
    // A null pointer is ignored.
    m_Manager.DestroyVideoClip(nullptr);
    platform::TheoraVideoManager other;
    m_Manager.DestroyVideoClip(Open(bytes));
    EXPECT_EQ(m_Manager.GetClipCount(), 0);
    // This manager does not own the clip, so nothing happens and the fixture's manager still
    // counts it.
    other.DestroyVideoClip(Open(bytes));
    EXPECT_EQ(m_Manager.GetClipCount(), 1);
}

TEST(TheoraVideoManagerTest, ClipsLeftAtTheEnd_DestroyedWithTheManager)
{
    CRecordingFactory<CRecordingAudio> factory;
    auto manager = std::make_unique<platform::TheoraVideoManager>();
    manager->SetAudioInterfaceFactory(&factory);
    for (int i = 0; i < 3; ++i)
    {
        platform::TheoraVideoClip* clip =
            manager->CreateVideoClip(std::make_unique<test::CBytesSource>(FlatClip(1)), 4);
        ASSERT_NE(clip, nullptr);
        clip->SetAutoRestart(true);
    }
    EXPECT_EQ(manager->GetClipCount(), 3);
    // Destroying the manager takes its three clips with it; the factory is declared first, so it
    // outlives them.
    manager.reset();
    EXPECT_EQ(factory.m_Made, 3);
}

TEST(TheoraVideoManagerTest, ClipMadeOnAnotherThread_PlaysOnTheMainThread)
{
    platform::TheoraVideoManager manager;
    platform::TheoraVideoClip* clip = nullptr;
    std::thread loader(
        [&] { clip = manager.CreateVideoClip(std::make_unique<test::CBytesSource>(FlatClip()), 4); });
    loader.join();
    ASSERT_NE(clip, nullptr);
    clip->WaitForCache(1.0f, test::TestSecondsLeft());
    EXPECT_NE(clip->GetNextFrame(), nullptr);
}

} // namespace
