#include "SoundManager.h"

#include "Config.h"
#include "MusicPlaylist.h"
#include "OggTone.h"
#include "Random.h"
#include "Sound.h"
#include "TestApp.h"
#include "TestLimit.h"
#include "WaveFile.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ZEL::test
{
namespace
{

// OpenAL Soft writes everything it mixes to a WAV file: its configuration is read once per process,
// before the first device opens, so the whole file shares one output path.
class CWaveDriver : public ::testing::Environment
{
public:
    void SetUp() override
    {
        s_Folder = std::filesystem::temp_directory_path() / ("zel-sound-" + std::to_string(::getpid()));
        std::filesystem::create_directories(OutputFolder());
        const std::filesystem::path conf = s_Folder / "alsoft.conf";
        std::ofstream out(conf);
        out << "[general]\ndrivers=wave\nchannels=stereo\nsample-type=int16\nfrequency=44100\n"
            << "[wave]\nfile=" << WaveFile().string() << "\n";
        out.close();
        setenv("ALSOFT_CONF", conf.c_str(), 1);
    }

    void TearDown() override
    {
        std::error_code ec;
        std::filesystem::remove_all(s_Folder, ec);
    }

    // Removing it makes the device fail to open: a machine without sound.
    static std::filesystem::path OutputFolder() { return s_Folder / "out"; }
    static std::filesystem::path WaveFile() { return OutputFolder() / "mix.wav"; }

private:
    static inline std::filesystem::path s_Folder;
};

[[maybe_unused]] ::testing::Environment* const g_WaveDriver =
    ::testing::AddGlobalTestEnvironment(new CWaveDriver);

// Polls until done, running the update step between looks when asked; false on the safety deadline.
template <class Predicate> bool WaitUntil(Predicate done, CSoundManager* update = nullptr)
{
    while (!done())
    {
        if (test::TestDeadlinePassed())
        {
            return false;
        }
        if (update != nullptr)
        {
            update->Update();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

std::string Entry(const std::string& name, const std::string& path, const std::string& extra = "")
{
    return "<sound name=\"" + name + "\" path=\"" + path + "\" " + extra + "/>";
}

// Appended rather than "s" + std::to_string(i), which GCC 12 at -O3 takes for an overlapping copy.
std::string Numbered(const char* prefix, int i)
{
    std::string name(prefix);
    name += std::to_string(i);
    return name;
}

SSoundInfo Info(const CSoundManager& sounds, const std::string& name)
{
    return sounds.GetSoundInfo(name).value_or(SSoundInfo());
}

// The samples of the wave driver's file, both channels in turn. Read once the device is closed: what it has
// mixed lasts, unlike a source's state, which a stalled look can miss.
std::vector<int16_t> MixedSamples()
{
    return ReadWaveSamples(CWaveDriver::WaveFile());
}

class SoundManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Sounds.SetForegroundTest([]() { return true; });
    }

    void WriteOgg(const std::string& path, const std::string& bytes) { m_App.WriteResource(path, bytes); }

    // Writes the list, opens the device and loads it.
    void Start(const std::string& entries, size_t streamBufferBytes = CSound::STREAM_BUFFER_BYTES)
    {
        m_App.WriteResource("xml/sounds.xml", "<sounds>" + entries + "</sounds>");
        m_Sounds.SetStreamBufferBytes(streamBufferBytes);
        m_Sounds.Init();
        ASSERT_TRUE(m_Sounds.HasDevice());
        m_Sounds.LoadSounds("xml/sounds.xml");
    }

    CTestApp m_App;
    CSoundManager m_Sounds;
};

// ---- Memory callbacks

TEST(OggMemory, ReadCopiesWhatIsLeftAndAnswersBytes)
{
    const uint8_t bytes[] = {'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
    struct SCase
    {
        size_t from;
        size_t size;
        size_t count;
        size_t copied;
    };
    const SCase cases[] = {
        {0, 1, 4, 4},
        {8, 3, 5, 2},
        {10, 1, 1, 0},
        {0, 0, 5, 0},
        {0, std::numeric_limits<size_t>::max(), 2, 10},
    };
    for (const SCase& c : cases)
    {
        SOggMemorySource memory{c.from, bytes, sizeof(bytes)};
        char out[16] = {};
        EXPECT_EQ(OggMemoryRead(out, c.size, c.count, &memory), c.copied) << c.from << " " << c.size;
        EXPECT_EQ(memory.current, c.from + c.copied);
        EXPECT_EQ(std::memcmp(out, bytes + c.from, c.copied), 0);
    }
}

TEST(OggMemory, SeekClampsToTheBytesAndAnswersMinusOneWhenClamped)
{
    const uint8_t bytes[10] = {};
    struct SCase
    {
        int64_t offset;
        int whence;
        int answer;
        size_t position;
    };
    const SCase cases[] = {
        {2, SEEK_SET, 0, 2},
        {2, SEEK_CUR, 0, 7},
        {-3, SEEK_END, 0, 7},
        {0, SEEK_END, 0, 10},
        {-6, SEEK_CUR, -1, 0},
        {6, SEEK_CUR, -1, 10},
        {-1, SEEK_SET, -1, 0},
        {std::numeric_limits<int64_t>::min(), SEEK_CUR, -1, 0},
        {std::numeric_limits<int64_t>::max(), SEEK_END, -1, 10},
        {1, 99, -1, 5},
    };
    for (const SCase& c : cases)
    {
        SOggMemorySource memory{5, bytes, sizeof(bytes)};
        EXPECT_EQ(OggMemorySeek(&memory, c.offset, c.whence), c.answer) << c.offset << " " << c.whence;
        EXPECT_EQ(memory.current, c.position) << c.offset << " " << c.whence;
        EXPECT_EQ(OggMemoryTell(&memory), static_cast<long>(c.position));
    }
    EXPECT_EQ(OggMemoryClose(nullptr), 0);
}

// ---- The sound list

TEST_F(SoundManagerTest, LoadSounds_FirstNameWinsFlagsAndExactExtension)
{
    const std::string tone = EncodeOggTone(1, 22050, 0.1);
    WriteOgg("sounds/short.ogg", tone);
    WriteOgg("sounds/other.ogg", tone);
    WriteOgg("sounds/short.OGG", tone);
    CConsoleCapture console;
    Start(Entry("a", "sounds/short.ogg", "volume=\"0.25\" group=\"sounds\"") +
          Entry("a", "sounds/other.ogg", "volume=\"0.75\"") + Entry("caps", "sounds/short.OGG") +
          Entry("flags", "sounds/short.ogg", "streamed=\"yes\" looped=\"T\"") +
          Entry("noflags", "sounds/short.ogg", "streamed=\"no\" looped=\"false\"") +
          "<other name=\"ignored\" path=\"sounds/short.ogg\"/>" + Entry("missing", "sounds/none.ogg"));

    EXPECT_TRUE(console.Contains("Sound Buffers count: 16"));
    EXPECT_TRUE(m_Sounds.IsLoaded());
    EXPECT_FLOAT_EQ(Info(m_Sounds, "a").volume, 0.25f);
    EXPECT_TRUE(Info(m_Sounds, "a").loaded);
    EXPECT_TRUE(Info(m_Sounds, "flags").streamed);
    EXPECT_TRUE(Info(m_Sounds, "flags").looped);
    EXPECT_FLOAT_EQ(Info(m_Sounds, "flags").volume, 1.0f);
    EXPECT_FALSE(Info(m_Sounds, "noflags").streamed);
    EXPECT_FALSE(Info(m_Sounds, "noflags").looped);
    EXPECT_FALSE(m_Sounds.HasSound("ignored"));

    // Known but silent, and capitals are refused without a word.
    EXPECT_TRUE(m_Sounds.HasSound("caps"));
    EXPECT_FALSE(Info(m_Sounds, "caps").loaded);
    EXPECT_FALSE(console.Contains("short.OGG"));
    EXPECT_TRUE(m_Sounds.HasSound("missing"));
    EXPECT_FALSE(Info(m_Sounds, "missing").loaded);
    EXPECT_TRUE(console.Contains("No such file - sounds/none.ogg"));
    m_Sounds.Play("caps");
    m_Sounds.Play("missing");
    m_Sounds.Play("unknown");
    EXPECT_FALSE(m_Sounds.IsPlaying("caps"));
    EXPECT_FALSE(m_Sounds.IsPlaying("unknown"));
    EXPECT_EQ(m_Sounds.GetFreeSourceCount(), 16u);
}

TEST_F(SoundManagerTest, BrokenFiles_AreRefusedWithTheirLineAndStaySilent)
{
    const std::string tone = EncodeOggTone(1, 22050, 0.2);
    const std::string wide = EncodeOggTone(3, 22050, 0.2);
    ASSERT_FALSE(wide.empty());
    WriteOgg("sounds/cut.ogg", tone.substr(0, 60));
    WriteOgg("sounds/wide.ogg", wide);
    WriteOgg("sounds/widestream.ogg", wide);
    WriteOgg("sounds/empty.ogg", "");
    WriteOgg("sounds/text.ogg", "this is plain text, long enough to be read as a page header or not at all");
    CConsoleCapture console;
    Start(Entry("cut", "sounds/cut.ogg") + Entry("wide", "sounds/wide.ogg") +
          Entry("widestream", "sounds/widestream.ogg", "streamed=\"1\"") +
          Entry("empty", "sounds/empty.ogg") + Entry("text", "sounds/text.ogg"));

    EXPECT_TRUE(console.Contains("Error: this is not OGG file! sounds/cut.ogg"));
    EXPECT_TRUE(console.Contains("Error: this is not OGG file! sounds/text.ogg"));
    EXPECT_TRUE(console.Contains("more than two channels are not supported - sounds/wide.ogg"));
    EXPECT_TRUE(console.Contains("more than two channels are not supported - sounds/widestream.ogg"));
    for (const char* name : {"cut", "wide", "widestream", "empty", "text"})
    {
        EXPECT_TRUE(m_Sounds.HasSound(name)) << name;
        EXPECT_FALSE(Info(m_Sounds, name).loaded) << name;
        m_Sounds.Play(name);
        EXPECT_FALSE(m_Sounds.IsPlaying(name)) << name;
    }
    EXPECT_EQ(m_Sounds.GetFreeSourceCount(), 16u);
}

// A chained file whose second link is broken: the first stream is what the sound holds, and opening it
// loses no memory (the decoder library does when it meets the broken link itself).
TEST_F(SoundManagerTest, ChainedFile_BrokenLaterLinkLeavesTheFirstStream)
{
    const std::string first = EncodeOggTone(1, 22050, 0.2);
    std::string damaged = EncodeOggTone(1, 22050, 0.2, 440.0, 0.5, 5678);
    ASSERT_GT(damaged.size(), 200u);
    const std::string cut = damaged.substr(0, 80);
    for (size_t i = 100; i < 108; ++i)
    {
        damaged[i] = static_cast<char>((i * 37) & 0xFF);
    }
    WriteOgg("sounds/first.ogg", first);
    WriteOgg("sounds/damaged.ogg", first + damaged);
    WriteOgg("sounds/cut.ogg", first + cut);
    CConsoleCapture console;
    Start(Entry("first", "sounds/first.ogg") + Entry("damaged", "sounds/damaged.ogg") +
          Entry("cut", "sounds/cut.ogg") + Entry("stream", "sounds/damaged.ogg", "streamed=\"1\""));

    const size_t once = Info(m_Sounds, "first").decodedBytes;
    ASSERT_GT(once, 0u);
    for (const char* name : {"damaged", "cut"})
    {
        EXPECT_TRUE(Info(m_Sounds, name).loaded) << name;
        EXPECT_EQ(Info(m_Sounds, name).decodedBytes, once) << name;
    }
    EXPECT_TRUE(Info(m_Sounds, "stream").loaded);
    EXPECT_FALSE(console.Contains("not OGG"));
}

TEST_F(SoundManagerTest, MissingPage_TheGapIsSkippedAndTheRestDecodes)
{
    std::string tone = EncodeOggTone(1, 22050, 20.0, 3000.0);
    std::vector<size_t> pages;
    for (size_t at = tone.find("OggS"); at != std::string::npos; at = tone.find("OggS", at + 1))
    {
        pages.push_back(at);
    }
    ASSERT_GE(pages.size(), 6u);
    // An audio page in the middle cut out: the decoder reports a gap there, then goes on.
    const size_t cut = pages.size() / 2;
    tone.erase(pages[cut], pages[cut + 1] - pages[cut]);
    WriteOgg("sounds/gap.ogg", tone);
    Start(Entry("whole", "sounds/gap.ogg"));

    const SSoundInfo info = Info(m_Sounds, "whole");
    EXPECT_TRUE(info.loaded);
    const size_t full = 20u * 22050u * 2u;
    EXPECT_GT(info.decodedBytes, full * 2 / 3);
    EXPECT_LT(info.decodedBytes, full);
}

TEST_F(SoundManagerTest, CorruptMiddle_AStreamPlaysWhatDecodesAndEnds)
{
    std::string tone = EncodeOggTone(2, 44100, 3.0, 3000.0);
    // Garbage inside an audio page: the stream stops short of its end, and must still come to one.
    for (size_t i = tone.size() * 4 / 5; i < tone.size() * 4 / 5 + 20; ++i)
    {
        tone[i] = static_cast<char>((i * 37) & 0xFF);
    }
    WriteOgg("sounds/bad.ogg", tone);
    Start(Entry("stream", "sounds/bad.ogg", "streamed=\"1\""), 17640);

    m_Sounds.Play("stream");
    EXPECT_TRUE(m_Sounds.IsPlaying("stream"));
    // Not "no longer playing": a stall longer than the ring stops it until the next update step refills it.
    EXPECT_TRUE(WaitUntil([&]() { return Info(m_Sounds, "stream").source == 0; }, &m_Sounds));
    EXPECT_GT(Info(m_Sounds, "stream").decodedBytes, 0u);
}

// ---- Playing

TEST_F(SoundManagerTest, Static_PlaysOnceThenGivesItsSourceBack)
{
    WriteOgg("sounds/blip.ogg", EncodeOggTone(1, 22050, 0.1));
    Start(Entry("blip", "sounds/blip.ogg"));

    m_Sounds.Play("blip");
    EXPECT_TRUE(m_Sounds.IsPlaying("blip"));
    EXPECT_NE(Info(m_Sounds, "blip").source, 0u);
    EXPECT_EQ(m_Sounds.GetFreeSourceCount(), 15u);

    EXPECT_TRUE(WaitUntil([&]() { return !m_Sounds.IsPlaying("blip"); }));
    // Finished, but the source comes back only in the next update step.
    EXPECT_EQ(m_Sounds.GetFreeSourceCount(), 15u);
    m_Sounds.Update();
    EXPECT_EQ(Info(m_Sounds, "blip").source, 0u);
    EXPECT_EQ(m_Sounds.GetFreeSourceCount(), 16u);
}

TEST_F(SoundManagerTest, Static_LetsItsDecoderGoAndStillPlaysEveryTime)
{
    WriteOgg("sounds/blip.ogg", EncodeOggTone(2, 22050, 0.1));
    Start(Entry("blip", "sounds/blip.ogg") + Entry("music", "sounds/blip.ogg", "streamed=\"1\""));

    EXPECT_FALSE(Info(m_Sounds, "blip").decoderOpen);
    EXPECT_TRUE(Info(m_Sounds, "music").decoderOpen);
    const size_t decoded = Info(m_Sounds, "blip").decodedBytes;
    EXPECT_GT(decoded, 0u);
    for (int round = 0; round < 2; ++round)
    {
        m_Sounds.Play("blip");
        ASSERT_TRUE(m_Sounds.IsPlaying("blip"));
        ASSERT_TRUE(WaitUntil([&]() { return !m_Sounds.IsPlaying("blip"); }, &m_Sounds));
    }
    // Played from its buffer: nothing was decoded again.
    EXPECT_EQ(Info(m_Sounds, "blip").decodedBytes, decoded);

    // Each play reached the device whole: a sine is above half its peak for two thirds of its samples, so
    // one play of the 0.1 s blip makes about 2 x 2940 such samples in the stereo mix, two plays twice that.
    m_Sounds.Shutdown();
    const std::vector<int16_t> mix = MixedSamples();
    const auto loud =
        std::count_if(mix.begin(), mix.end(), [](int16_t sample) { return std::abs(sample) > 8000; });
    EXPECT_GT(loud, 3 * 2940);
    EXPECT_LT(loud, 5 * 2940);
}

TEST_F(SoundManagerTest, Static_LoopedKeepsPlayingPastItsEnd)
{
    const std::string tone = EncodeOggTone(1, 22050, 0.1);
    WriteOgg("sounds/blip.ogg", tone);
    Start(Entry("once", "sounds/blip.ogg") + Entry("loop", "sounds/blip.ogg", "looped=\"1\""));

    m_Sounds.Play("loop");
    // The unlooped twin is the clock: twice its length has passed once it has played out twice.
    for (int round = 0; round < 2; ++round)
    {
        m_Sounds.Play("once");
        ASSERT_TRUE(WaitUntil([&]() { return !m_Sounds.IsPlaying("once"); }, &m_Sounds));
    }
    EXPECT_TRUE(m_Sounds.IsPlaying("loop"));
    m_Sounds.Stop("loop");
    EXPECT_FALSE(m_Sounds.IsPlaying("loop"));
    EXPECT_EQ(Info(m_Sounds, "loop").source, 0u);
    // A second stop has no source to touch.
    m_Sounds.Stop("loop");
    m_Sounds.Update();
    EXPECT_EQ(m_Sounds.GetFreeSourceCount(), 16u);
}

TEST_F(SoundManagerTest, Play_RestartsAStaticSoundButNotAPlayingStream)
{
    const std::string tone = EncodeOggTone(1, 22050, 2.0);
    WriteOgg("sounds/long.ogg", tone);
    Start(Entry("static", "sounds/long.ogg") + Entry("stream", "sounds/long.ogg", "streamed=\"1\""));

    m_Sounds.Play("static");
    m_Sounds.Play("stream");
    ASSERT_TRUE(WaitUntil([&]() { return Info(m_Sounds, "static").sampleOffset > 11025; }));
    ASSERT_TRUE(WaitUntil([&]() { return Info(m_Sounds, "stream").sampleOffset > 11025; }));
    const uint32_t staticSource = Info(m_Sounds, "static").source;

    m_Sounds.Play("static");
    m_Sounds.Play("stream");
    EXPECT_LT(Info(m_Sounds, "static").sampleOffset, 11025);
    EXPECT_GT(Info(m_Sounds, "stream").sampleOffset, 11025);
    EXPECT_EQ(Info(m_Sounds, "static").source, staticSource);
    EXPECT_EQ(m_Sounds.GetFreeSourceCount(), 14u);
}

TEST_F(SoundManagerTest, Stream_CrossesRefillsToItsEndAndTheWaveIsNotSilent)
{
    // 0.1 s per buffer: the ring holds 1 s of a 1.5 s file, so the update step must refill it.
    WriteOgg("sounds/music.ogg", EncodeOggTone(1, 22050, 1.5, 440.0, 0.5));
    Start(Entry("music", "sounds/music.ogg", "streamed=\"1\" group=\"music\""), 4410);

    m_Sounds.Play("music");
    EXPECT_EQ(Info(m_Sounds, "music").queuedBuffers, CSound::STREAM_BUFFER_COUNT);
    // Ended once it has given its source back: a stall longer than the ring only stops it until a refill.
    ASSERT_TRUE(WaitUntil([&]() { return Info(m_Sounds, "music").source == 0; }, &m_Sounds));
    EXPECT_GE(Info(m_Sounds, "music").refills, 5);
    EXPECT_EQ(m_Sounds.GetFreeSourceCount(), 16u);

    m_Sounds.Shutdown();
    const std::vector<int16_t> mix = MixedSamples();
    int peak = 0;
    for (const int16_t sample : mix)
    {
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    // Over a second of stereo at 44.1 kHz, with the tone at about half of full scale.
    EXPECT_GT(mix.size(), 44100u * 2u);
    EXPECT_GT(peak, 4000);
}

TEST_F(SoundManagerTest, Stream_PlayedAgainBeforeTheUpdateAfterItsEndStartsFromTheStart)
{
    // 20 ms per buffer: the ring holds 0.2 s of a 0.5 s file, so what is queued at its end is only the tail.
    WriteOgg("sounds/music.ogg", EncodeOggTone(1, 22050, 0.5));
    Start(Entry("music", "sounds/music.ogg", "streamed=\"1\"") + Entry("whole", "sounds/music.ogg"), 882);
    const size_t track = Info(m_Sounds, "whole").decodedBytes;
    ASSERT_GT(track, 882u * CSound::STREAM_BUFFER_COUNT);

    m_Sounds.Play("music");
    ASSERT_TRUE(WaitUntil([&]() { return Info(m_Sounds, "music").decodedBytes == track; }, &m_Sounds));
    ASSERT_TRUE(WaitUntil([&]() { return !m_Sounds.IsPlaying("music"); }));
    ASSERT_NE(Info(m_Sounds, "music").source, 0u) << "no update step has seen the end yet";

    m_Sounds.Play("music");
    EXPECT_TRUE(m_Sounds.IsPlaying("music"));
    EXPECT_EQ(Info(m_Sounds, "music").queuedBuffers, CSound::STREAM_BUFFER_COUNT);
    // Until it gives its source back at its end: a stall longer than the ring only stops it until a refill.
    ASSERT_TRUE(WaitUntil([&]() { return Info(m_Sounds, "music").source == 0; }, &m_Sounds));
    EXPECT_EQ(Info(m_Sounds, "music").decodedBytes, 2 * track) << "the whole track once more";
    EXPECT_EQ(m_Sounds.GetFreeSourceCount(), 16u);
}

TEST_F(SoundManagerTest, Stream_LoopedStartsAgainFromTheStart)
{
    // Shorter than one ring: the loop must rewind through the update step, not by the source's looping.
    WriteOgg("sounds/riff.ogg", EncodeOggTone(1, 22050, 0.2));
    Start(Entry("riff", "sounds/riff.ogg", "streamed=\"1\" looped=\"1\""), 4410);

    m_Sounds.Play("riff");
    // 0.2 s is two buffers, all the ring gets at the start: a third refill is the file's start once more
    // after its end twice. A loop that ends gives its source back instead.
    SSoundInfo riff;
    ASSERT_TRUE(WaitUntil(
        [&]()
        {
            riff = Info(m_Sounds, "riff");
            return riff.refills > 2 || riff.source == 0;
        },
        &m_Sounds));
    EXPECT_GT(riff.refills, 2);
    // A stall longer than the 0.2 s queued runs the source dry until the next update step plays it again.
    ASSERT_TRUE(WaitUntil(
        [&]()
        {
            riff = Info(m_Sounds, "riff");
            return riff.playing || riff.source == 0;
        },
        &m_Sounds));
    EXPECT_TRUE(riff.playing);
}

TEST_F(SoundManagerTest, Stream_StarvedUntilItStoppedPlaysAgainOnceRefilled)
{
    // 20 ms per buffer: the whole ring plays out in a fifth of a second without update steps.
    WriteOgg("sounds/music.ogg", EncodeOggTone(1, 22050, 3.0));
    Start(Entry("music", "sounds/music.ogg", "streamed=\"1\" looped=\"1\""), 882);

    m_Sounds.Play("music");
    ASSERT_TRUE(WaitUntil([&]() { return !m_Sounds.IsPlaying("music"); }));
    EXPECT_EQ(Info(m_Sounds, "music").refills, 0);

    m_Sounds.Update();
    EXPECT_TRUE(m_Sounds.IsPlaying("music"));
    EXPECT_EQ(Info(m_Sounds, "music").refills, CSound::STREAM_BUFFER_COUNT);
}

TEST_F(SoundManagerTest, PauseAll_HoldsPlayingSoundsAndResumeAllGoesOnWhereTheyStopped)
{
    WriteOgg("sounds/tone.ogg", EncodeOggTone(1, 22050, 1.0));
    Start(Entry("tone", "sounds/tone.ogg", "looped=\"1\"") + Entry("idle", "sounds/tone.ogg"));

    m_Sounds.Play("tone");
    ASSERT_TRUE(WaitUntil([&]() { return Info(m_Sounds, "tone").sampleOffset > 2000; }));
    m_Sounds.PauseAll();
    EXPECT_FALSE(m_Sounds.IsRunning());
    const SSoundInfo paused = Info(m_Sounds, "tone");
    EXPECT_TRUE(paused.paused);
    // A paused sound still counts as playing.
    EXPECT_TRUE(m_Sounds.IsPlaying("tone"));
    EXPECT_FALSE(Info(m_Sounds, "idle").paused);

    m_Sounds.ResumeAll();
    EXPECT_TRUE(m_Sounds.IsRunning());
    const SSoundInfo resumed = Info(m_Sounds, "tone");
    EXPECT_FALSE(resumed.paused);
    EXPECT_GE(resumed.sampleOffset, paused.sampleOffset);
    EXPECT_TRUE(m_Sounds.IsPlaying("tone"));
    EXPECT_FALSE(m_Sounds.IsPlaying("idle"));
}

TEST(SoundManagerFocus, FocusThread_PausesInTheBackgroundAndResumesInTheForeground)
{
    CTestApp app;
    app.WriteResource("sounds/tone.ogg", EncodeOggTone(1, 22050, 0.5));
    app.WriteResource("xml/sounds.xml",
                      "<sounds>" + Entry("tone", "sounds/tone.ogg", "looped=\"1\"") + "</sounds>");
    std::atomic<bool> foreground{true};
    CSoundManager sounds;
    sounds.SetForegroundTest([&]() { return foreground.load(); });
    sounds.Init();
    sounds.LoadSounds("xml/sounds.xml");
    sounds.Play("tone");

    foreground = false;
    EXPECT_TRUE(WaitUntil([&]() { return Info(sounds, "tone").paused && !sounds.IsRunning(); }));
    foreground = true;
    EXPECT_TRUE(WaitUntil([&]() { return !Info(sounds, "tone").paused && sounds.IsRunning(); }));
    // A pause from the window is undone while the window stays in front.
    sounds.PauseAll();
    EXPECT_TRUE(WaitUntil([&]() { return sounds.IsRunning(); }));
    EXPECT_TRUE(sounds.IsPlaying("tone"));
}

TEST(SoundManagerFocus, Shutdown_JoinsTheFocusThreadAndEmptiesTheMap)
{
    CTestApp app;
    app.WriteResource("sounds/tone.ogg", EncodeOggTone(1, 22050, 0.5));
    app.WriteResource("xml/sounds.xml",
                      "<sounds>" + Entry("tone", "sounds/tone.ogg", "looped=\"1\"") + "</sounds>");
    std::atomic<int> looks{0};
    CSoundManager sounds;
    sounds.SetForegroundTest(
        [&]()
        {
            ++looks;
            return false;
        });
    sounds.Init();
    sounds.LoadSounds("xml/sounds.xml");
    sounds.Play("tone");
    ASSERT_TRUE(WaitUntil([&]() { return looks.load() >= 2; }));

    sounds.Shutdown();
    const int after = looks.load();
    EXPECT_TRUE(sounds.IsStopping());
    EXPECT_FALSE(sounds.HasSound("tone"));
    EXPECT_FALSE(sounds.HasDevice());
    // Three intervals later a running thread would have looked again.
    std::this_thread::sleep_for(std::chrono::milliseconds(CSoundManager::FOCUS_INTERVAL_MS * 3));
    EXPECT_EQ(looks.load(), after);
    sounds.Play("tone");
    sounds.Update();
    sounds.Shutdown();
}

TEST(SoundManagerFocus, LoaderInsertsWhileTheFocusThreadWalksTheMap)
{
    constexpr int PER_LIST = 300;
    constexpr int MAX_LISTS = 20;
    CTestApp app;
    app.WriteResource("sounds/tone.ogg", EncodeOggTone(1, 22050, 0.05));
    const auto writeList = [&app](int list)
    {
        std::string entries;
        for (int i = list * PER_LIST; i < (list + 1) * PER_LIST; ++i)
        {
            entries += Entry(Numbered("s", i), "sounds/tone.ogg", i % 2 == 0 ? "streamed=\"1\"" : "");
        }
        const std::string path = Numbered("xml/sounds", list) + ".xml";
        app.WriteResource(path, "<sounds>" + entries + "</sounds>");
        return path;
    };
    // Foreground flips at every look: the thread pauses or resumes every sound each interval.
    std::atomic<int> looks{0};
    CSoundManager sounds;
    sounds.SetForegroundTest([&]() { return (++looks % 2) == 0; });
    sounds.Init();

    // Lists of new names go on loading until the thread has looked twice, so that a look falls among the
    // inserts however fast the build loads.
    std::atomic<bool> done{false};
    std::atomic<int> lists{0};
    std::thread loader(
        [&]()
        {
            do
            {
                sounds.LoadSounds(writeList(lists.load()));
                ++lists;
            } while (looks.load() < 2 && lists.load() < MAX_LISTS);
            done = true;
        });
    for (int i = 0; !done.load(); i = (i + 1) % 300)
    {
        sounds.Play(Numbered("s", i));
        sounds.IsPlaying(Numbered("s", (i + 7) % 300));
        sounds.Update();
    }
    loader.join();
    for (int i = 0; i < 300; ++i)
    {
        EXPECT_TRUE(sounds.HasSound(Numbered("s", i)));
    }
    for (int i = PER_LIST; i < lists.load() * PER_LIST; ++i)
    {
        EXPECT_TRUE(sounds.HasSound(Numbered("s", i))) << i;
    }
    EXPECT_GE(looks.load(), 1);
}

// ---- Volumes and the pool

TEST_F(SoundManagerTest, SetGroupVolume_ScalesExactlyItsGroupWhateverTheOwnVolume)
{
    WriteOgg("sounds/tone.ogg", EncodeOggTone(1, 22050, 0.5));
    // Before the list is loaded nothing is set.
    m_Sounds.SetGroupVolume(0.1f, "music");
    Start(Entry("a", "sounds/tone.ogg", "looped=\"1\" group=\"music\"") +
          Entry("b", "sounds/tone.ogg", "looped=\"1\" group=\"music\" volume=\"0.4\"") +
          Entry("c", "sounds/tone.ogg", "looped=\"1\" group=\"sounds\" volume=\"0.8\"") +
          Entry("d", "sounds/tone.ogg", "looped=\"1\" volume=\"0.6\"") +
          Entry("e", "sounds/tone.ogg", "looped=\"1\" group=\"Music\""));
    for (const char* name : {"a", "b", "c", "d", "e"})
    {
        m_Sounds.Play(name);
    }
    EXPECT_FLOAT_EQ(Info(m_Sounds, "a").gain, 1.0f);

    m_Sounds.SetGroupVolume(0.5f, "music");
    const std::map<std::string, float> expected = {
        {"a", 0.5f}, {"b", 0.2f}, {"c", 0.8f}, {"d", 0.6f}, {"e", 1.0f}};
    for (const auto& [name, gain] : expected)
    {
        EXPECT_NEAR(Info(m_Sounds, name).gain, gain, 1e-6f) << name;
    }
    // Playing again keeps volume x group volume.
    m_Sounds.Play("b");
    EXPECT_NEAR(Info(m_Sounds, "b").gain, 0.2f, 1e-6f);
}

TEST_F(SoundManagerTest, Pool_SeventeenthSoundPlaysNothingAndChangesNoOther)
{
    WriteOgg("sounds/tone.ogg", EncodeOggTone(1, 22050, 0.5));
    std::string entries;
    for (int i = 0; i < 17; ++i)
    {
        entries += Entry(Numbered("s", i), "sounds/tone.ogg", "looped=\"1\"");
    }
    Start(entries);
    ASSERT_EQ(m_Sounds.GetSourceCount(), 16u);

    std::vector<uint32_t> sources;
    for (int i = 0; i < 16; ++i)
    {
        m_Sounds.Play(Numbered("s", i));
        sources.push_back(Info(m_Sounds, Numbered("s", i)).source);
    }
    EXPECT_EQ(m_Sounds.GetFreeSourceCount(), 0u);
    m_Sounds.Play("s16");
    EXPECT_FALSE(m_Sounds.IsPlaying("s16"));
    EXPECT_EQ(Info(m_Sounds, "s16").source, 0u);
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_TRUE(m_Sounds.IsPlaying(Numbered("s", i))) << i;
        EXPECT_EQ(Info(m_Sounds, Numbered("s", i)).source, sources[static_cast<size_t>(i)]) << i;
    }

    // A source given back is clean for its next user.
    m_Sounds.Stop("s3");
    m_Sounds.Play("s16");
    EXPECT_TRUE(m_Sounds.IsPlaying("s16"));
    EXPECT_EQ(Info(m_Sounds, "s16").source, sources[3]);
    EXPECT_FALSE(m_Sounds.IsPlaying("s3"));
}

TEST(SoundManagerDevice, NoDevice_RunsSilentlyAndSaysSoOnce)
{
    CTestApp app;
    app.WriteResource("sounds/tone.ogg", EncodeOggTone(1, 22050, 0.2));
    app.WriteResource("xml/sounds.xml", "<sounds>" + Entry("tone", "sounds/tone.ogg") + "</sounds>");
    std::filesystem::remove_all(CWaveDriver::OutputFolder());
    CConsoleCapture console;
    {
        CSoundManager sounds;
        sounds.Init();
        sounds.Init();
        sounds.LoadSounds("xml/sounds.xml");
        EXPECT_FALSE(sounds.HasDevice());
        EXPECT_EQ(sounds.GetSourceCount(), 0u);
        EXPECT_TRUE(sounds.HasSound("tone"));
        sounds.Play("tone");
        sounds.Update();
        sounds.SetGroupVolume(0.5f, "sounds");
        sounds.PauseAll();
        sounds.ResumeAll();
        EXPECT_FALSE(sounds.IsPlaying("tone"));
        EXPECT_EQ(sounds.AcquireSource(), 0u);
    }
    std::filesystem::create_directories(CWaveDriver::OutputFolder());
    int told = 0;
    for (const auto& line : console.lines)
    {
        told += line.second == "Default sound device not present, the game runs silent" ? 1 : 0;
        EXPECT_EQ(line.second.find("Sound Buffers count"), std::string::npos);
    }
    EXPECT_EQ(told, 1);
}

// ---- The in-game playlist

class MusicPlaylistTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DestroyMusicPlaylist();
        m_App.App().GetSoundManager().SetForegroundTest([]() { return true; });
    }
    void TearDown() override { DestroyMusicPlaylist(); }

    // Tracks t0... of the given length, listed in "xml/music.xml" (or no list at all for an empty body).
    void Start(const std::string& listBody, double seconds = 2.0)
    {
        const std::string tone = EncodeOggTone(1, 22050, seconds);
        std::string entries;
        for (int i = 0; i < 3; ++i)
        {
            m_App.WriteResource(Numbered("sounds/t", i) + ".ogg", tone);
            entries +=
                Entry(Numbered("t", i), Numbered("sounds/t", i) + ".ogg", "streamed=\"1\" group=\"music\"");
        }
        m_App.WriteResource("xml/sounds.xml", "<sounds>" + entries + "</sounds>");
        if (!listBody.empty())
        {
            m_App.WriteResource("xml/music.xml", "<music>" + listBody + "</music>");
            pugi::xml_document config;
            config.load_string("<elements><element id=\"in_game_music_xml\" type=\"string\" "
                               "value=\"xml/music.xml\"/></elements>");
            m_App.App().GetConfig().Parse(config.child("elements"));
        }
        Sounds().Init();
        Sounds().LoadSounds("xml/sounds.xml");
    }

    CSoundManager& Sounds() { return m_App.App().GetSoundManager(); }

    CTestApp m_App;
};

TEST_F(MusicPlaylistTest, PlayNext_KeepsTheCurrentTrackOrMovesToAnother)
{
    Start("<object name=\"t0\"/><object name=\"t1\"/><object name=\"t2\"/>");
    CMusicPlaylist* playlist = GetMusicPlaylist();
    ASSERT_EQ(playlist, g_MusicPlaylist);
    ASSERT_EQ(playlist->GetCount(), 3);
    SeedRandom(7);

    playlist->PlayNext(-1);
    const int first = playlist->GetLast();
    ASSERT_GE(first, 0);
    EXPECT_TRUE(playlist->IsPlaying());
    EXPECT_TRUE(Sounds().IsPlaying(playlist->GetNames()[static_cast<size_t>(first)]));
    playlist->PlayNext(-1);
    EXPECT_EQ(playlist->GetLast(), first);

    for (int round = 0; round < 40; ++round)
    {
        const int previous = playlist->GetLast();
        playlist->PlayNext(previous);
        ASSERT_NE(playlist->GetLast(), previous);
        EXPECT_TRUE(Sounds().IsPlaying(playlist->GetNames()[static_cast<size_t>(playlist->GetLast())]));
    }

    playlist->Stop();
    EXPECT_EQ(playlist->GetLast(), -1);
    EXPECT_FALSE(playlist->IsPlaying());
    for (const char* name : {"t0", "t1", "t2"})
    {
        EXPECT_FALSE(Sounds().IsPlaying(name)) << name;
    }
}

TEST_F(MusicPlaylistTest, PlayNext_AfterATrackEndsTheNextOneFollows)
{
    Start("<object name=\"t0\"/><object name=\"t1\"/>", 0.3);
    CMusicPlaylist* playlist = GetMusicPlaylist();
    playlist->PlayNext(-1);
    const int first = playlist->GetLast();
    const std::string firstName = playlist->GetNames()[static_cast<size_t>(first)];
    ASSERT_TRUE(WaitUntil([&]() { return !Sounds().IsPlaying(firstName); }, &Sounds()));

    // As the game scenes do once the track no longer plays.
    playlist->PlayNext(first);
    EXPECT_EQ(playlist->GetLast(), 1 - first);
    EXPECT_TRUE(Sounds().IsPlaying(playlist->GetNames()[static_cast<size_t>(1 - first)]));
}

TEST_F(MusicPlaylistTest, PlayNext_WithoutADeviceKeepsTheTrackAndTheDealsGenerator)
{
    std::filesystem::remove_all(CWaveDriver::OutputFolder());
    Start("<object name=\"t0\"/><object name=\"t1\"/><object name=\"t2\"/>");
    std::filesystem::create_directories(CWaveDriver::OutputFolder());
    ASSERT_FALSE(Sounds().HasDevice());
    CMusicPlaylist* playlist = GetMusicPlaylist();
    ASSERT_EQ(playlist->GetCount(), 3);
    SeedRandom(11);
    const int untouched = Random();

    SeedRandom(11);
    // The game's start, then what a game scene asks on each frame while no track is heard.
    for (const int exclude : {-1, 0, 1, 2, 0})
    {
        playlist->PlayNext(exclude);
    }
    EXPECT_EQ(Random(), untouched);
    EXPECT_EQ(playlist->GetLast(), -1);
    EXPECT_FALSE(playlist->IsPlaying());
}

TEST_F(MusicPlaylistTest, Lists_EmptyPlaysNothingAndOneTrackPlaysItAgain)
{
    Start("");
    CMusicPlaylist* empty = GetMusicPlaylist();
    EXPECT_EQ(empty->GetCount(), 0);
    empty->PlayNext(-1);
    empty->PlayNext(0);
    EXPECT_EQ(empty->GetLast(), -1);
    DestroyMusicPlaylist();

    m_App.WriteResource("xml/music.xml", "<music><object name=\"t1\"/></music>");
    pugi::xml_document config;
    config.load_string(
        "<elements><element id=\"in_game_music_xml\" type=\"string\" value=\"xml/music.xml\"/></elements>");
    m_App.App().GetConfig().Parse(config.child("elements"));
    CMusicPlaylist* single = GetMusicPlaylist();
    ASSERT_EQ(single->GetCount(), 1);
    single->PlayNext(0);
    EXPECT_EQ(single->GetLast(), 0);
    EXPECT_TRUE(Sounds().IsPlaying("t1"));
}

TEST_F(MusicPlaylistTest, Load_TakesTheFirstChildThenOnlyObjects)
{
    Start("<track name=\"t0\"/><object name=\"t1\"/><other name=\"x\"/><object name=\"t2\"/>");
    const std::vector<std::string> expected = {"t0", "t1", "t2"};
    EXPECT_EQ(GetMusicPlaylist()->GetNames(), expected);
}

} // namespace
} // namespace ZEL::test
