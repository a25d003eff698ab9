// A video's sound as the player hears it: played through the sound manager's device (OpenAL Soft's wave
// writer in this folder's tests) while the video widget runs.
#include "Application.h"
#include "OpenAL_AudioInterface.h"
#include "SoundManager.h"
#include "TestApp.h"
#include "TestLimit.h"
#include "TheoraFixture.h"
#include "WaveFile.h"
#include "platform/TheoraVideo.h"
#include "ui/VideoWidget.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace ZEL::test
{
namespace
{

// The WAV file the wave driver writes, as this folder's configuration names it.
std::filesystem::path WaveFileOfTheDriver()
{
    const char* conf = std::getenv("ALSOFT_CONF");
    if (conf == nullptr)
    {
        return {};
    }
    std::ifstream in(conf);
    std::string line;
    while (std::getline(in, line))
    {
        if (line.rfind("file=", 0) == 0)
        {
            return line.substr(5);
        }
    }
    return {};
}

// The first channel of a 16-bit stereo WAV.
std::vector<int16_t> LeftChannel(const std::filesystem::path& path)
{
    const std::vector<int16_t> samples = ReadWaveSamples(path);
    std::vector<int16_t> left;
    for (size_t i = 0; i < samples.size(); i += 2)
    {
        left.push_back(samples[i]);
    }
    return left;
}

} // namespace

TEST(VideoSound, TheVideosToneReachesTheSoundDevice)
{
    CTestApp app;
    std::filesystem::create_directories(WaveFileOfTheDriver().parent_path());
    STheoraClipOptions options;
    options.colours = std::vector<uint32_t>(8, 0x808080);
    options.audioRate = 22050;
    options.toneHz = 440.0f;
    const std::vector<uint8_t> clip = EncodeTheoraClip(options);
    app.WriteResource("video/tone.ogv", std::string(clip.begin(), clip.end()));

    CSoundManager& sounds = app.App().GetSoundManager();
    sounds.SetForegroundTest([]() { return true; });
    sounds.Init();
    ASSERT_TRUE(sounds.HasDevice());
    app.App().StartVideo();
    const size_t freeSources = sounds.GetFreeSourceCount();

    fulcrum::ui::CVideoWidget* video =
        fulcrum::ui::ScriptCreateVideoWidget("video/tone.ogv", true, false, false, true);
    ASSERT_NE(video->GetClip(), nullptr);
    ASSERT_NE(video->GetClip()->GetAudioInterface(), nullptr);
    EXPECT_EQ(sounds.GetFreeSourceCount(), freeSources - 1) << "the clip's sound has a source of the pool";

    // The device plays in real time: the clip's clock follows what it has played.
    while (!video->GetClip()->IsDone() && !test::TestDeadlinePassed())
    {
        video->Update(0.01f);
        // Taking the pictures (no device here to show them on) is what lets the clip end.
        video->Draw(app.App().GetRenderState());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(video->GetClip()->IsDone());
    // Between the buffers it sees played the clock goes on with the steps, so a device that a loaded
    // machine holds up can be behind it when the clip ends: what is queued plays out before the clip goes.
    const auto* audio = dynamic_cast<const OpenAL_AudioInterface*>(video->GetClip()->GetAudioInterface());
    ASSERT_NE(audio, nullptr);
    while (platform::SourceGetState(audio->GetSource()) == platform::ESourceState::PLAYING &&
           !test::TestDeadlinePassed())
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    video->Destroy();
    fulcrum::ui::GetWidgetRegistry()->DeletePending();
    EXPECT_EQ(sounds.GetFreeSourceCount(), freeSources) << "and gives it back with the clip";
    sounds.Shutdown();

    // A 440 Hz tone rises through zero once a period. A stall that ran the source dry leaves silence (with
    // the mixer's dither) between pieces of it, so the pitch is the usual period between rises, and the
    // tone's length its rises times that period. Rises count from below -2000 to above 2000: not the dither.
    const std::vector<int16_t> left = LeftChannel(WaveFileOfTheDriver());
    std::vector<size_t> rises;
    bool low = false;
    for (size_t i = 0; i < left.size(); ++i)
    {
        if (left[i] < -2000)
        {
            low = true;
        }
        else if (low && left[i] > 2000)
        {
            low = false;
            rises.push_back(i);
        }
    }
    ASSERT_GT(rises.size(), 10u) << "the mix holds a tone";
    std::vector<size_t> periods;
    for (size_t i = 1; i < rises.size(); ++i)
    {
        periods.push_back(rises[i] - rises[i - 1]);
    }
    std::nth_element(periods.begin(), periods.begin() + static_cast<long>(periods.size() / 2), periods.end());
    const double hz = 44100.0 / static_cast<double>(periods[periods.size() / 2]);
    EXPECT_NEAR(hz, 440.0, 25.0);
    EXPECT_GT(static_cast<double>(rises.size()) / hz, 0.7) << "most of the clip's second of sound";
}

} // namespace ZEL::test
