#pragma once

#include "Sound.h"
#include "platform/AudioDevice.h"

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace ZEL
{

// Plays every named sound of the game on OpenAL; a sound's loudness is its own volume times its group's.
// A focus thread pauses everything while the game window is not in the foreground. The main thread, the
// focus thread and the loading thread all come in here, so every operation takes the manager's lock;
// the lock never calls out to other locks but the resource cache's and the log's.
class CSoundManager
{
public:
    using ForegroundTest = std::function<bool()>;

    // How often the focus thread looks at the window.
    static constexpr int FOCUS_INTERVAL_MS = 33;

    CSoundManager();
    ~CSoundManager();
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    // Opens the default device, fills the source pool and starts the focus thread. Without a device the
    // game runs silently.
    void Init();
    // Like Init on a 16-bit stereo loopback device at the rate, without the focus thread: the sources
    // advance only as far as RenderLoopback mixes, so tests can tell exactly what has played.
    void InitLoopback(int rate);
    // Mixes frames stereo frames into out (2 x frames values); false without a loopback device.
    bool RenderLoopback(int16_t* out, int frames);
    // Reads a sound list; every named sound is kept, also when its file did not load.
    void LoadSounds(const std::string& path);
    // Refills streamed sounds and hands back the sources of finished ones; once per update step.
    void Update();
    void PauseAll();
    void ResumeAll();
    // Sets the group volume of every sound of that group (exact name), live sources included. Nothing
    // before the sounds are loaded.
    void SetGroupVolume(float volume, const std::string& group);
    // The name is in the sound list (whether or not its file loaded).
    bool HasSound(const std::string& name) const;
    // A name that is not known does nothing.
    void Play(const std::string& name);
    void Stop(const std::string& name);
    // Playing or paused; false for a name that is not known.
    bool IsPlaying(const std::string& name) const;
    // A free pool source, marked busy; 0 when none is free.
    uint32_t AcquireSource();
    void ReleaseSource(uint32_t id);
    // Ends the focus thread (joined), resumes what was paused, frees sounds and sources, closes the device.
    void Shutdown();

    // Before Init: what the focus thread asks. By default the application window's IsForeground.
    void SetForegroundTest(ForegroundTest test);
    // Before LoadSounds: bytes per stream buffer of the sounds loaded after it.
    void SetStreamBufferBytes(size_t bytes);

    bool HasDevice() const;
    bool IsLoaded() const { return m_Loaded.load(); }
    // False while PauseAll holds the sounds paused.
    bool IsRunning() const;
    bool IsStopping() const;
    size_t GetSourceCount() const;
    size_t GetFreeSourceCount() const;
    // What a sound is doing; nothing for a name that is not known.
    std::optional<SSoundInfo> GetSoundInfo(const std::string& name) const;

private:
    void FocusThread();
    void PauseAllLocked();
    void ResumeAllLocked();
    CSound* Find(const std::string& name) const;

    platform::CAudioDevice m_Device;
    bool m_Running = true;
    std::atomic<bool> m_Loaded{false};
    std::map<std::string, std::unique_ptr<CSound>> m_Sounds;
    bool m_Stop = false;
    // Declared after the sounds: its sources go first, so the sounds' buffers are free to be deleted.
    CSoundSourcePool m_Pool;

    mutable std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::thread m_FocusThread;
    ForegroundTest m_IsForeground;
    size_t m_StreamBufferBytes = CSound::STREAM_BUFFER_BYTES;
    bool m_Initialised = false;
    bool m_ShutDown = false;
};

// The named sound of the running application, when its manager knows the name; nothing otherwise (no
// application, an empty or unknown name). What buttons, windows and actions play.
void PlayKnownSound(const std::string& name);

} // namespace ZEL
