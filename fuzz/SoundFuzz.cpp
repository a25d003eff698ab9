// libFuzzer target: any bytes as an Ogg Vorbis file, listed twice in a sound list as the game lists its
// sounds: as an effect, decoded whole when the list is read, and as looping music, streamed through a ring
// of small buffers so that the stream reaches its end, seeks back to its start and is replayed within a few
// steps. A sound manager on a loopback device plays both while the steps mix what the sources queued. Every
// source must be back in the pool once the sounds are stopped.
#include "Application.h"
#include "FuzzSupport.h"
#include "ResourceManager.h"
#include "SoundManager.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace
{

// The Ogg file lies beside the list in the one folder the target writes to.
constexpr const char* SOUND_PATH = "xml/fuzz/sound.ogg";
constexpr const char* LIST_PATH = "xml/fuzz/sounds.xml";
constexpr const char* LIST =
    "<sounds>"
    "<sound name=\"effect\" path=\"xml/fuzz/sound.ogg\" volume=\"0.8\" streamed=\"0\" looped=\"0\" "
    "group=\"sounds\"/>"
    "<sound name=\"music\" path=\"xml/fuzz/sound.ogg\" streamed=\"1\" looped=\"1\" group=\"music\"/>"
    "<sound name=\"track\" path=\"xml/fuzz/sound.ogg\" streamed=\"1\" looped=\"0\" group=\"music\"/>"
    "</sounds>";
constexpr int RATE = 44100;
// A twentieth of a second a step; stream buffers of about a fortieth of a second of 44.1 kHz stereo.
constexpr int STEP_FRAMES = RATE / 20;
constexpr size_t STREAM_BUFFER_BYTES = 4096;
const char* const NAMES[] = {"effect", "music", "track"};

std::filesystem::path g_SoundFile;

void Steps(ZEL::CSoundManager& sounds, int count)
{
    std::vector<int16_t> mixed(static_cast<size_t>(STEP_FRAMES) * 2);
    for (int i = 0; i < count; ++i)
    {
        sounds.RenderLoopback(mixed.data(), STEP_FRAMES);
        sounds.Update();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/)
{
    ZEL::fuzz::SilenceConsole();
    const std::filesystem::path resources = ZEL::fuzz::ProcessFolder("sound-fuzz");
    ZEL::fuzz::LinkShippedResources(resources);
    g_SoundFile = resources / SOUND_PATH;
    ZEL::fuzz::WriteBytes(resources / LIST_PATH, std::string(LIST));
    ZEL::fuzz::StartApplication(resources);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZEL::CGameApplication& app = *ZEL::g_Application;
    ZEL::fuzz::WriteBytes(g_SoundFile, data, size);
    app.GetResourceManager().Forget(SOUND_PATH);
    {
        ZEL::CSoundManager sounds;
        sounds.SetStreamBufferBytes(STREAM_BUFFER_BYTES);
        sounds.InitLoopback(RATE);
        if (!sounds.HasDevice())
        {
            std::abort();
        }
        sounds.LoadSounds(LIST_PATH);
        sounds.SetGroupVolume(0.5f, "music");
        sounds.SetGroupVolume(1.0f, "sounds");
        for (const char* name : NAMES)
        {
            sounds.Play(name);
        }
        Steps(sounds, 12);
        // A replay of the effect starts it over; of the music it goes on. Stopping the music rewinds it.
        sounds.Play("effect");
        sounds.Play("music");
        sounds.PauseAll();
        Steps(sounds, 2);
        sounds.ResumeAll();
        Steps(sounds, 6);
        sounds.Stop("music");
        sounds.Play("music");
        sounds.Play("track");
        Steps(sounds, 12);

        for (const char* name : NAMES)
        {
            sounds.Stop(name);
        }
        sounds.Update();
        if (sounds.GetFreeSourceCount() != sounds.GetSourceCount())
        {
            std::abort();
        }
        for (const char* name : NAMES)
        {
            if (sounds.IsPlaying(name))
            {
                std::abort();
            }
        }
    }
    app.GetResourceManager().ReleaseUnused();
    return 0;
}
