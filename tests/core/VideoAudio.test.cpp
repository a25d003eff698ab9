/*
 * Exercises OpenAL_AudioInterface, which is both a video clip's sound output and the clip's timer.
 * Float samples go in and are converted to 16-bit values, gathered into buffers of a tenth of a
 * second, and queued on a source taken from the sound manager's pool. Between finished buffers the
 * clock runs on the Update steps; once a buffer finishes, the clock follows what the source has
 * played, held at the clip's duration. The tests render a loopback device themselves, so sound
 * plays only as far as each test pulls it. When there is no source, whether the pool is empty, the
 * format is unsupported or there is no application, the sound is dropped and the clock runs on the
 * steps alone.
 */
#include "OpenAL_AudioInterface.h"

#include "SoundManager.h"
#include "TestApp.h"
#include "TestLimit.h"
#include "TheoraFixture.h"
#include "platform/AudioDevice.h"
#include "platform/TheoraVideo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace ZEL::test
{
namespace
{

using platform::ESourceState;

constexpr int DEVICE_RATE = 44100;
// 4410 frames is one buffer's worth at the device rate, and most sample counts in these tests are
// multiples of it.
constexpr int TENTH = DEVICE_RATE / 10;
// Half a sample frame of slack where the time is read back as a float.
constexpr float TIME_TOLERANCE = 1.0f / DEVICE_RATE;

// Only the clock matters to the audio interface: the clip's duration and the timer it is given.
class CFakeClip : public platform::TheoraVideoClip
{
public:
    // The timer stays null until an audio interface installs itself through SetTimer.
    explicit CFakeClip(float duration) : m_Duration(duration) {}

    std::string GetName() const override { return "fake"; }
    int GetWidth() const override { return 0; }
    int GetHeight() const override { return 0; }
    bool HasAlpha() const override { return false; }
    float GetDuration() const override { return m_Duration; }
    float GetFps() const override { return 30.0f; }
    int GetNumPrecachedFrames() const override { return 0; }
    int GetNumReadyFrames() const override { return 0; }
    void WaitForCache(float /*ratio*/, float /*maxSeconds*/) override {}
    void SetAutoRestart(bool /*on*/) override {}
    bool GetAutoRestart() const override { return false; }
    bool IsEndOfFile() const override { return false; }
    void ClearEndOfFile() override {}
    platform::TheoraVideoFrame* GetNextFrame() override { return nullptr; }
    void PopFrame() override {}
    void ClearFrameQueue() override {}
    void Update(float /*timeStep*/) override {}
    bool IsDone() const override { return false; }
    void Seek(float /*time*/) override {}
    // Reading the time through the installed timer means the clip's position is the interface's
    // clock.
    float GetTimePosition() const override { return m_Timer != nullptr ? m_Timer->GetTime() : 0.0f; }
    platform::TheoraTimer* GetTimer() override { return m_Timer; }
    void SetTimer(platform::TheoraTimer* timer) override { m_Timer = timer; }
    platform::TheoraAudioInterface* GetAudioInterface() override { return nullptr; }

private:
    float m_Duration;
    platform::TheoraTimer* m_Timer = nullptr;
};

// A sound manager on a loopback device: the clip's source plays only as far as the test renders.
class VideoAudioTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every test begins from a full pool, so the checks on free sources can count down from
        // MAX_SOURCES.
        m_Sounds.InitLoopback(DEVICE_RATE);
        ASSERT_TRUE(m_Sounds.HasDevice()) << platform::LastAudioError();
        ASSERT_EQ(m_Sounds.GetFreeSourceCount(), CSoundSourcePool::MAX_SOURCES);
    }

    std::unique_ptr<OpenAL_AudioInterface> Make(int channels, int rate)
    {
        // Each interface made here takes one source from the pool while one is free and the format
        // is supported, and gives it back when destroyed.
        return std::make_unique<OpenAL_AudioInterface>(&m_Clip, channels, rate, m_Sounds);
    }

    // values interleaved samples of a quiet tone.
    static void Insert(OpenAL_AudioInterface& audio, int values)
    {
        std::vector<float> samples(static_cast<size_t>(values));
        for (size_t i = 0; i < samples.size(); ++i)
        {
            samples[i] = 0.25f * std::sin(static_cast<float>(i) * 0.05f);
        }
        audio.InsertSamples(samples.data(), values);
    }

    void Render(int frames)
    {
        // Pulling frames from the loopback device is the only thing that advances the sources'
        // playback here. The stereo output is sized frames * 2 and then discarded.
        std::vector<int16_t> out(static_cast<size_t>(frames) * 2);
        ASSERT_TRUE(m_Sounds.RenderLoopback(out.data(), frames)) << platform::LastAudioError();
    }

    static ESourceState State(const OpenAL_AudioInterface& audio)
    {
        return platform::SourceGetState(audio.GetSource());
    }

    CSoundManager m_Sounds;
    // Sixty seconds keeps the duration cap out of the way in every test that uses the shared clip.
    CFakeClip m_Clip{60.0f};
};

TEST(VideoAudioSamples, ConvertSample_ClampsScalesAndTruncates)
{
    struct SCase
    {
        float sample;
        int16_t stored;
    };
    // The cases show clamping to [-1, 1], scaling by 32767 and truncation toward zero: 0.5 * 32767
    // = 16383.5 gives 16383. The negative limit is -32767, never -32768, and NaN is stored as 0.
    const SCase cases[] = {
        {1.5f, 32767},  {-2.0f, -32767},  {1.0f, 32767}, {-1.0f, -32767},
        {0.5f, 16383},  {-0.5f, -16383},  {0.0f, 0},     {std::numeric_limits<float>::quiet_NaN(), 0},
        {1e30f, 32767}, {-1e30f, -32767},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(OpenAL_AudioInterface::ConvertSample(c.sample), c.stored) << c.sample;
    }
}

TEST_F(VideoAudioTest, InsertSamples_QueuesABufferEveryTenthOfASecond)
{
    struct SCase
    {
        int channels;
        int values;
    };
    // Both cases are one tenth at 44100 Hz: 4410 mono values, or 4410 stereo frames of two values
    // each.
    const SCase cases[] = {{1, 4410}, {2, 8820}};
    for (const SCase& c : cases)
    {
        auto audio = Make(c.channels, DEVICE_RATE);
        ASSERT_NE(audio->GetSource(), 0u);
        EXPECT_EQ(audio->GetCapacity(), DEVICE_RATE * c.channels * 2);
        // One value short of a buffer, nothing is queued, so the source has not started.
        Insert(*audio, c.values - 1);
        EXPECT_EQ(audio->GetBufferCount(), 0) << c.channels;
        EXPECT_EQ(audio->GetSampleCount(), c.values - 1);
        EXPECT_NE(State(*audio), ESourceState::PLAYING);

        // The last value completes the buffer. It is queued at once and starts the source.
        // GetQueuedSamples counts frames (4410 for both layouts), while GetSampleCount counts
        // leftover values.
        Insert(*audio, 1);
        EXPECT_EQ(audio->GetBufferCount(), 1) << c.channels;
        EXPECT_EQ(audio->GetSampleCount(), 0);
        EXPECT_EQ(audio->GetQueuedSamples(), TENTH);
        EXPECT_EQ(platform::SourceGetQueued(audio->GetSource()), 1);
        EXPECT_EQ(State(*audio), ESourceState::PLAYING);

        // Twice a buffer plus 3 values queues two more buffers and leaves 3 values pending, even
        // for stereo.
        Insert(*audio, c.values * 2 + 3);
        EXPECT_EQ(audio->GetBufferCount(), 3) << c.channels;
        EXPECT_EQ(audio->GetSampleCount(), 3);
        EXPECT_EQ(audio->GetQueuedSamples(), 3 * TENTH);
    }
}

TEST_F(VideoAudioTest, Construction_MakesTheInterfaceTheClipsClock)
{
    // The constructor installs the interface as the clip's timer and takes one source from the
    // pool.
    auto audio = Make(2, DEVICE_RATE);
    EXPECT_EQ(m_Clip.GetTimer(), audio.get());
    EXPECT_EQ(m_Sounds.GetFreeSourceCount(), CSoundSourcePool::MAX_SOURCES - 1);
    EXPECT_FLOAT_EQ(audio->GetSpeed(), 1.0f);
    EXPECT_FALSE(audio->IsPaused());
    EXPECT_FLOAT_EQ(platform::SourceGetGain(audio->GetSource()), 1.0f);

    // The factory builds interfaces the same way, each taking a source of its own, so two are now
    // gone from the pool.
    OpenAL_AudioInterfaceFactory factory(m_Sounds);
    CFakeClip other(1.0f);
    std::unique_ptr<platform::TheoraAudioInterface> made(factory.CreateInstance(&other, 1, 22050));
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(other.GetTimer(), dynamic_cast<OpenAL_AudioInterface*>(made.get()));
    EXPECT_EQ(made->GetChannels(), 1);
    EXPECT_EQ(made->GetRate(), 22050);
    EXPECT_EQ(m_Sounds.GetFreeSourceCount(), CSoundSourcePool::MAX_SOURCES - 2);
}

TEST_F(VideoAudioTest, Seek_SetsTimeAndSampleCountsAndEmptiesTheSource)
{
    // At 22050 Hz a tenth is 2205 values, so 4510 values make two buffers and leave 100 pending.
    auto audio = Make(1, 22050);
    Insert(*audio, 2205 * 2 + 100);
    ASSERT_EQ(audio->GetBufferCount(), 2);

    // Seek sets both the played and the queued counts to 2.0 * 22050 = 44100 frames. It drops the
    // pending values and the queued buffers, and stops the source.
    audio->Seek(2.0f);
    EXPECT_FLOAT_EQ(audio->GetTime(), 2.0f);
    EXPECT_EQ(audio->GetPlayedSamples(), 44100);
    EXPECT_EQ(audio->GetQueuedSamples(), 44100);
    EXPECT_EQ(audio->GetBufferCount(), 0);
    EXPECT_EQ(audio->GetSampleCount(), 0);
    EXPECT_EQ(platform::SourceGetQueued(audio->GetSource()), 0);
    EXPECT_EQ(State(*audio), ESourceState::STOPPED);

    // The clock goes on from there once sound comes again.
    audio->Update(0.0f);
    EXPECT_FLOAT_EQ(audio->GetTime(), 2.0f);
    Insert(*audio, 2205);
    EXPECT_EQ(State(*audio), ESourceState::PLAYING);
    // The new buffer counts on from the seek position, 44100 + 2205.
    EXPECT_EQ(audio->GetQueuedSamples(), 44100 + 2205);
}

TEST_F(VideoAudioTest, Update_TimeFollowsWhatTheSourceHasPlayed)
{
    auto audio = Make(1, DEVICE_RATE);
    Insert(*audio, TENTH * 3);
    ASSERT_EQ(State(*audio), ESourceState::PLAYING);

    // Between finished buffers the clock runs on the steps.
    audio->Update(0.03f);
    EXPECT_NEAR(audio->GetTime(), 0.03f, TIME_TOLERANCE);

    // A finished buffer sets the clock to what was played, whatever the steps said.
    Render(TENTH + TENTH / 10);
    audio->Update(0.03f);
    EXPECT_EQ(audio->GetPlayedSamples(), TENTH);
    EXPECT_EQ(audio->GetBufferCount(), 2);
    EXPECT_NEAR(audio->GetTime(), 0.11f, 2 * TIME_TOLERANCE);

    // The total rendered, 13671 frames, passes the 13230 queued, so all three buffers are counted
    // played and the clock reads 0.3 s.
    Render(TENTH * 2);
    audio->Update(0.5f);
    EXPECT_EQ(audio->GetPlayedSamples(), 3 * TENTH);
    EXPECT_EQ(audio->GetBufferCount(), 0);
    EXPECT_NEAR(audio->GetTime(), 0.3f, TIME_TOLERANCE);
    // GetElapsed keeps the plain sum of the steps, 0.03 + 0.03 + 0.5, whatever the sound did.
    EXPECT_NEAR(audio->GetElapsed(), 0.56f, 1e-5f);

    // Out of sound, the clock waits for more.
    audio->Update(0.5f);
    EXPECT_NEAR(audio->GetTime(), 0.3f, TIME_TOLERANCE);
}

TEST_F(VideoAudioTest, Update_SoundThatRanOutStartsAgainWithTheNewBuffer)
{
    auto audio = Make(1, DEVICE_RATE);
    Insert(*audio, TENTH);
    // Rendering two tenths of a one-tenth buffer runs the source dry, and OpenAL stops it.
    Render(TENTH * 2);
    ASSERT_EQ(State(*audio), ESourceState::STOPPED);

    // The buffer that played is counted once; the new one is not played before it is heard.
    Insert(*audio, TENTH);
    // Queueing onto a stopped source starts it again.
    EXPECT_EQ(State(*audio), ESourceState::PLAYING);
    audio->Update(0.0f);
    EXPECT_EQ(audio->GetPlayedSamples(), TENTH);
    EXPECT_EQ(audio->GetBufferCount(), 1);
    EXPECT_NEAR(audio->GetTime(), 0.1f, TIME_TOLERANCE);

    Render(TENTH);
    audio->Update(0.0f);
    EXPECT_EQ(audio->GetPlayedSamples(), 2 * TENTH);
    EXPECT_NEAR(audio->GetTime(), 0.2f, TIME_TOLERANCE);
}

TEST_F(VideoAudioTest, Update_TimeNeverPassesTheDuration)
{
    // 0.15 s is shorter than the two buffers queued, so the cap shows both on the steps and on the
    // played sound.
    CFakeClip shortClip(0.15f);
    OpenAL_AudioInterface audio(&shortClip, 1, DEVICE_RATE, m_Sounds);
    Insert(audio, TENTH * 2);
    audio.Update(0.12f);
    EXPECT_NEAR(audio.GetTime(), 0.12f, TIME_TOLERANCE);
    audio.Update(0.12f);
    // Two steps of 0.12 would make 0.24; the clock is held at the 0.15 s duration.
    EXPECT_FLOAT_EQ(audio.GetTime(), 0.15f);
    Render(TENTH * 2);
    audio.Update(0.0f);
    EXPECT_EQ(audio.GetPlayedSamples(), 2 * TENTH);
    EXPECT_FLOAT_EQ(audio.GetTime(), 0.15f);
}

TEST_F(VideoAudioTest, Pause_HoldsTheClockAndSoundQueuedMeanwhileWaitsForPlay)
{
    auto audio = Make(1, DEVICE_RATE);
    Insert(*audio, TENTH);
    audio->Update(0.05f);
    // Pausing pauses the source itself, not just the clock.
    audio->Pause();
    EXPECT_TRUE(audio->IsPaused());
    EXPECT_EQ(State(*audio), ESourceState::PAUSED);

    // A buffer queued while paused must not restart the source, and rendering plays nothing from
    // it.
    Insert(*audio, TENTH);
    EXPECT_EQ(State(*audio), ESourceState::PAUSED);
    Render(TENTH * 2);
    audio->Update(0.05f);
    // The 0.05 s step taken while paused does not move the clock.
    EXPECT_NEAR(audio->GetTime(), 0.05f, TIME_TOLERANCE);
    EXPECT_EQ(audio->GetPlayedSamples(), 0);

    // Play resumes the source, and both buffers then play out to 0.2 s.
    audio->Play();
    EXPECT_FALSE(audio->IsPaused());
    EXPECT_EQ(State(*audio), ESourceState::PLAYING);
    Render(TENTH * 2);
    audio->Update(0.0f);
    EXPECT_EQ(audio->GetPlayedSamples(), 2 * TENTH);
    EXPECT_NEAR(audio->GetTime(), 0.2f, TIME_TOLERANCE);
}

TEST_F(VideoAudioTest, Pause_BeforeAnySoundKeepsTheSourceStill)
{
    auto audio = Make(2, DEVICE_RATE);
    audio->Pause();
    // Two stereo buffers (17640 values) are queued on a source that has never played, so it stays
    // INITIAL until Play.
    Insert(*audio, TENTH * 2 * 2);
    EXPECT_EQ(audio->GetBufferCount(), 2);
    EXPECT_EQ(State(*audio), ESourceState::INITIAL);
    audio->Play();
    EXPECT_EQ(State(*audio), ESourceState::PLAYING);
    // Play on a playing clip does not start its sound over.
    Render(TENTH);
    audio->Play();
    audio->Update(0.0f);
    EXPECT_EQ(audio->GetPlayedSamples(), TENTH);
}

TEST_F(VideoAudioTest, Play_AfterTheSoundRanOutDoesNotPlayItAgain)
{
    auto audio = Make(1, DEVICE_RATE);
    Insert(*audio, TENTH);
    Render(TENTH * 2);
    // Pause then Play on a source that already ran dry leaves it stopped, so the finished buffer
    // is counted only once.
    audio->Pause();
    audio->Play();
    EXPECT_NE(State(*audio), ESourceState::PLAYING);
    audio->Update(0.0f);
    EXPECT_EQ(audio->GetPlayedSamples(), TENTH);
    EXPECT_NEAR(audio->GetTime(), 0.1f, TIME_TOLERANCE);
}

TEST_F(VideoAudioTest, NoFreeSource_ClockRunsOnTheStepsAndSoundIsDropped)
{
    std::vector<uint32_t> taken;
    // Every source in the pool is taken, so the interface built below finds none.
    for (size_t i = 0; i < CSoundSourcePool::MAX_SOURCES; ++i)
    {
        taken.push_back(m_Sounds.AcquireSource());
    }
    ASSERT_EQ(m_Sounds.GetFreeSourceCount(), 0u);

    CFakeClip clip(0.6f);
    {
        OpenAL_AudioInterface audio(&clip, 2, DEVICE_RATE, m_Sounds);
        EXPECT_EQ(audio.GetSource(), 0u);
        // Without a source the interface is still the clip's timer.
        EXPECT_EQ(clip.GetTimer(), &audio);
        Insert(audio, TENTH * 2 * 3);
        // Samples with no source to play them are dropped rather than buffered.
        EXPECT_EQ(audio.GetBufferCount(), 0);

        audio.Update(0.25f);
        audio.Update(0.25f);
        EXPECT_FLOAT_EQ(audio.GetTime(), 0.5f);
        audio.Pause();
        audio.Update(0.25f);
        EXPECT_FLOAT_EQ(audio.GetTime(), 0.5f);
        audio.Play();
        // 0.5 + 0.25 would pass the clip's 0.6 s, so the clock stops at 0.6.
        audio.Update(0.25f);
        EXPECT_FLOAT_EQ(audio.GetTime(), 0.6f);
        audio.Seek(0.1f);
        EXPECT_FLOAT_EQ(audio.GetTime(), 0.1f);
    }
    for (const uint32_t id : taken)
    {
        m_Sounds.ReleaseSource(id);
    }
    // Releasing only the held ids fills the pool again, which shows the sourceless interface took
    // none.
    EXPECT_EQ(m_Sounds.GetFreeSourceCount(), CSoundSourcePool::MAX_SOURCES);
}

TEST_F(VideoAudioTest, UnsupportedFormat_LogsAnErrorAndPlaysSilentOnTheSteps)
{
    CTestApp app;
    struct SCase
    {
        int channels;
        int rate;
        const char* line;
    };
    // Each case gives a rejected format: 3 channels, 0 channels and a rate of 0 Hz. The expected
    // text prints the values as passed.
    const SCase cases[] = {
        {3, DEVICE_RATE, "3 channels at 44100 Hz are not supported"},
        {0, DEVICE_RATE, "0 channels at 44100 Hz are not supported"},
        {1, 0, "1 channels at 0 Hz are not supported"},
    };
    for (const SCase& c : cases)
    {
        CConsoleCapture console;
        OpenAL_AudioInterface audio(&m_Clip, c.channels, c.rate, m_Sounds);
        EXPECT_TRUE(console.Contains(c.line)) << c.line;
        EXPECT_EQ(audio.GetSource(), 0u);
        // A rejected format takes no source from the pool.
        EXPECT_EQ(m_Sounds.GetFreeSourceCount(), CSoundSourcePool::MAX_SOURCES);
        Insert(audio, 9000);
        audio.Update(0.1f);
        // The 9000 inserted values are dropped, and the clock runs on the 0.1 s step.
        EXPECT_FLOAT_EQ(audio.GetTime(), 0.1f);
    }
}

TEST_F(VideoAudioTest, Destruction_GivesTheSourceBackStoppedAndEmpty)
{
    auto audio = Make(1, DEVICE_RATE);
    const uint32_t source = audio->GetSource();
    Insert(*audio, TENTH * 3);
    // Half a tenth is rendered so the source is mid-playback with buffers still queued when it is
    // destroyed.
    Render(TENTH / 2);
    ASSERT_EQ(platform::SourceGetState(source), ESourceState::PLAYING);
    ASSERT_EQ(m_Sounds.GetFreeSourceCount(), CSoundSourcePool::MAX_SOURCES - 1);

    audio.reset();
    EXPECT_EQ(m_Sounds.GetFreeSourceCount(), CSoundSourcePool::MAX_SOURCES);
    // Destruction stops the source and unqueues its buffers before handing it back.
    EXPECT_EQ(platform::SourceGetState(source), ESourceState::STOPPED);
    EXPECT_EQ(platform::SourceGetQueued(source), 0);
    // The next user gets the same source as good as new.
    EXPECT_EQ(m_Sounds.AcquireSource(), source);
}

TEST_F(VideoAudioTest, Restart_TheNextPassPlaysOnAndTheClockStartsWhereItBegins)
{
    CFakeClip clip(0.25f);
    // The clip is 0.25 s, that is 11025 frames or two and a half buffers, so the pass ends halfway
    // through the third buffer.
    OpenAL_AudioInterface audio(&clip, 1, DEVICE_RATE, m_Sounds);
    Insert(audio, TENTH * 5 / 2);
    // BeginNextPass marks where the next pass starts in the stream. The following 13230 values
    // fill the half buffer, and 5 buffers are queued with 2205 values left over.
    audio.BeginNextPass();
    Insert(audio, TENTH * 3);
    EXPECT_EQ(audio.GetBufferCount(), 5) << "the passes share buffers";

    // 0.02 s into the next pass.
    Render(TENTH * 5 / 2 + TENTH / 5);
    audio.Update(0.0f);
    EXPECT_FLOAT_EQ(audio.GetTime(), 0.25f) << "held at the duration until the clip goes round";
    audio.Restart();
    EXPECT_EQ(State(audio), ESourceState::PLAYING);
    EXPECT_EQ(audio.GetBufferCount(), 3) << "nothing queued is dropped";
    EXPECT_NEAR(audio.GetTime(), 0.02f, 2 * TIME_TOLERANCE);
    // 22050 frames are queued, less the 11025 of the finished pass, so 11025 remain.
    EXPECT_EQ(audio.GetQueuedSamples(), TENTH * 5 / 2)
        << "counted from the pass's start, less the half in the block";
    EXPECT_EQ(audio.GetSampleCount(), TENTH / 2);

    // Going round before the pass before has played out: the clock waits at 0 for the new one.
    audio.BeginNextPass();
    // With the 2205 pending, 8820 more values complete two buffers, for 5 in all.
    Insert(audio, TENTH * 2);
    audio.Restart();
    EXPECT_FLOAT_EQ(audio.GetTime(), 0.0f);
    EXPECT_EQ(audio.GetBufferCount(), 5);
    // The second pass began at frame 11025 and held 13230 frames, so the third begins at 24255.
    // The 25137 frames rendered by now put the clock 882 frames, or 0.02 s, into it.
    Render(TENTH * 3);
    audio.Update(0.0f);
    EXPECT_NEAR(audio.GetTime(), 0.02f, 2 * TIME_TOLERANCE);

    // A seek forgets where passes begin; without a pass to go on to, the clock starts again at 0.
    audio.BeginNextPass();
    audio.Seek(0.1f);
    audio.Restart();
    EXPECT_FLOAT_EQ(audio.GetTime(), 0.0f);
    EXPECT_EQ(audio.GetBufferCount(), 0);
}

// A looping clip played as the frame loop plays it, the device mixing each step as it goes.
TEST_F(VideoAudioTest, LoopingClip_SoundRunsOnRoundTheLoopInStepWithThePictures)
{
    struct SCase
    {
        int channels;
        int rate;
        int fps;
        int frames;
    };
    // Passes of whole buffers, and of ten and a half (its last half buffer never filled one alone).
    const SCase cases[] = {{1, 22050, 8, 8}, {2, 44100, 20, 21}};
    // Steps of 441 frames, 0.01 s each, as the device mixes them.
    constexpr int STEP_FRAMES = DEVICE_RATE / 100;
    constexpr float STEP = static_cast<float>(STEP_FRAMES) / DEVICE_RATE;
    // A 440 Hz tone at half scale: quieter than this for a millisecond is a gap.
    constexpr int QUIET = 600;
    // 44 frames, one millisecond at the device rate.
    constexpr size_t GAP_FRAMES = DEVICE_RATE / 1000;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.channels) + " channels at " + std::to_string(c.rate));
        STheoraClipOptions options;
        options.colours.assign(static_cast<size_t>(c.frames), 0x808080);
        options.fps = c.fps;
        options.audioChannels = c.channels;
        options.audioRate = c.rate;
        platform::TheoraVideoManager manager;
        OpenAL_AudioInterfaceFactory factory(m_Sounds);
        manager.SetAudioInterfaceFactory(&factory);
        platform::TheoraVideoClip* clip =
            manager.CreateVideoClip(std::make_unique<CBytesSource>(EncodeTheoraClip(options)));
        ASSERT_NE(clip, nullptr);
        auto* audio = dynamic_cast<OpenAL_AudioInterface*>(clip->GetAudioInterface());
        ASSERT_NE(audio, nullptr);
        clip->SetAutoRestart(true);
        const float duration = clip->GetDuration();
        ASSERT_NEAR(duration, static_cast<float>(c.frames) / c.fps, 1e-4f);

        std::vector<int16_t> left;
        std::vector<float> clock;
        // Three and a half loops of the clip, for example 350 steps for the 1 s clip.
        const int steps = static_cast<int>(3.5f * duration / STEP);
        for (int step = 0; step < steps; ++step)
        {
            // The decoding thread keeps up, as it does at the game's pace.
            clip->WaitForCache(1.0f, TestSecondsLeft());
            // Waits until a fifth of a second of sound is queued ahead of what has played, so the
            // device is never starved for lack of decoding. The test deadline bounds the wait.
            while (audio->GetQueuedSamples() - audio->GetPlayedSamples() < c.rate / 5 &&
                   !TestDeadlinePassed())
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                clip->Update(0.0f);
            }
            // Taking the ready frame lets the decoder go on to later ones.
            if (clip->GetNextFrame() != nullptr)
            {
                clip->PopFrame();
            }
            clip->Update(STEP);
            // The clock is read after the step and before the device mixes that step's sound.
            clock.push_back(clip->GetTimePosition());
            std::vector<int16_t> out(static_cast<size_t>(STEP_FRAMES) * 2);
            ASSERT_TRUE(m_Sounds.RenderLoopback(out.data(), STEP_FRAMES));
            for (size_t i = 0; i < out.size(); i += 2)
            {
                // Only the left value of each stereo frame is kept.
                left.push_back(out[i]);
            }
        }

        size_t first = left.size();
        size_t last = 0;
        // first and last are the first and last samples louder than QUIET. If none is loud, first
        // stays at the size and the check below fails.
        for (size_t i = 0; i < left.size(); ++i)
        {
            if (std::abs(left[i]) > QUIET)
            {
                first = std::min(first, i);
                last = i;
            }
        }
        ASSERT_LT(first, last);
        EXPECT_LT(first, static_cast<size_t>(DEVICE_RATE / 5)) << "the sound starts with the pictures";
        // The sound must last into the final two steps of the run.
        EXPECT_GT(last, left.size() - STEP_FRAMES * 2) << "and goes on to the end";
        size_t quiet = 0;
        size_t longest = 0;
        size_t longestAt = 0;
        // The longest run of quiet samples between first and last is the longest gap.
        for (size_t i = first; i <= last; ++i)
        {
            quiet = std::abs(left[i]) <= QUIET ? quiet + 1 : 0;
            if (quiet > longest)
            {
                longest = quiet;
                longestAt = i;
            }
        }
        EXPECT_LE(longest, GAP_FRAMES) << "a gap of " << longest * 1000.0 / DEVICE_RATE << " ms at "
                                       << static_cast<double>(longestAt) / DEVICE_RATE << " s";

        // The pictures' clock reads the pass of what is heard: the sound heard so far, round the loop.
        int rounds = 0;
        for (size_t step = 0; step < clock.size(); ++step)
        {
            // A clock lower than the step before means the clip went round.
            rounds += step > 0 && clock[step] < clock[step - 1] ? 1 : 0;
            // Frames heard by the end of this step, counted from the first loud sample.
            const double heard = static_cast<double>((step + 1) * STEP_FRAMES) - static_cast<double>(first);
            const double expected = std::fmod(std::max(0.0, heard) / DEVICE_RATE, double(duration));
            const double apart = std::abs(expected - clock[step]);
            // The distance is taken the short way round the loop, so a reading just after a wrap
            // still matches one just before it.
            EXPECT_LT(std::min(apart, duration - apart), 3 * STEP)
                << "step " << step << " at " << clock[step];
        }
        // 3.5 loops of the clip give three wraps.
        EXPECT_EQ(rounds, 3);
        manager.DestroyVideoClip(clip);
    }
}

TEST(VideoAudioDefaults, WithoutAnApplicationTheClipIsSilentOnTheSteps)
{
    ASSERT_EQ(g_Application, nullptr);
    CFakeClip clip(0.0f);
    // Built without a sound manager, the interface takes no source.
    OpenAL_AudioInterface audio(&clip, 2, DEVICE_RATE);
    EXPECT_EQ(audio.GetSource(), 0u);
    // A duration that cannot be told holds nothing back.
    audio.Update(5.0f);
    EXPECT_FLOAT_EQ(audio.GetTime(), 5.0f);

    // A null clip is accepted, and the clock still runs on the steps.
    OpenAL_AudioInterface noClip(nullptr, 1, 22050);
    noClip.Update(0.5f);
    EXPECT_FLOAT_EQ(noClip.GetTime(), 0.5f);
}

TEST(VideoAudioLoopback, RenderWithoutALoopbackDeviceFails)
{
    platform::CAudioDevice device;
    int16_t out[4] = {};
    // Rendering fails before a loopback device is opened.
    EXPECT_FALSE(device.RenderSamples(out, 2));
    ASSERT_TRUE(device.OpenLoopback(22050, false)) << platform::LastAudioError();
    EXPECT_TRUE(device.RenderSamples(out, 4));
    // Zero frames and a null buffer are both refused on an open device.
    EXPECT_FALSE(device.RenderSamples(out, 0));
    EXPECT_FALSE(device.RenderSamples(nullptr, 4));
    device.Close();
    EXPECT_FALSE(device.RenderSamples(out, 2));
    // A rate of 0 is refused when opening.
    EXPECT_FALSE(device.OpenLoopback(0, true));
}

} // namespace
} // namespace ZEL::test
