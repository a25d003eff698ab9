#pragma once

// Ogg Theora playback as the engine sees it: libogg, libtheora and libvorbis stay behind this. One
// manager decodes every clip on one thread of its own; the main thread takes the decoded pictures, hands
// the decoded sound to the clip's audio interface and advances the clip's clock.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ZEL::platform
{

class TheoraVideoClip;

// Where a clip reads its bytes; the clip owns its source and reads it on the decoding thread only.
class TheoraDataSource
{
public:
    virtual ~TheoraDataSource() = default;
    // Copies up to bytes from the position and moves past them; the count copied, 0 at the end.
    virtual int Read(void* destination, int bytes) = 0;
    virtual std::string GetName() = 0;
    virtual void Seek(uint64_t position) = 0;
    virtual uint64_t GetSize() = 0;
    virtual uint64_t Tell() = 0;
};

// A clip's clock in seconds. This one runs on the time steps it is given; a clip with sound takes its
// audio interface as its clock instead.
class TheoraTimer
{
public:
    virtual ~TheoraTimer() = default;

    virtual float GetTime() const { return m_Time; }
    // Adds the step times the speed unless paused.
    virtual void Update(float timeStep);
    virtual void Pause() { m_Paused = true; }
    virtual void Play() { m_Paused = false; }
    virtual bool IsPaused() const { return m_Paused; }
    virtual void Seek(float time) { m_Time = time; }
    // The clip went round its loop: the clock goes back to the start of the next pass. This one starts
    // again from 0; a sound clock goes on from where the next pass's sound begins in what it plays.
    virtual void Restart() { Seek(0.0f); }
    virtual float GetSpeed() const { return m_Speed; }
    virtual void SetSpeed(float speed) { m_Speed = speed; }

protected:
    float m_Time = 0.0f;
    float m_Speed = 1.0f;
    bool m_Paused = false;
};

// Takes a clip's decoded sound, on the main thread, during the clip's update.
class TheoraAudioInterface
{
public:
    TheoraAudioInterface(TheoraVideoClip* clip, int channels, int rate)
        : m_Clip(clip), m_Channels(channels), m_Rate(rate)
    {
    }
    virtual ~TheoraAudioInterface() = default;
    TheoraAudioInterface(const TheoraAudioInterface&) = delete;
    TheoraAudioInterface& operator=(const TheoraAudioInterface&) = delete;

    // count values, interleaved by channel; they may lie outside [-1, 1].
    virtual void InsertSamples(const float* samples, int count) = 0;
    // The samples inserted from now on are the clip's next pass round its loop, to be heard right after
    // the ones before; a clip's pass of sound is exactly as long as its pictures.
    virtual void BeginNextPass() {}

    TheoraVideoClip* GetClip() const { return m_Clip; }
    int GetChannels() const { return m_Channels; }
    int GetRate() const { return m_Rate; }

protected:
    TheoraVideoClip* m_Clip;
    int m_Channels;
    int m_Rate;
};

// Makes the audio interface of every clip that has sound, while the clip is being created.
class TheoraAudioInterfaceFactory
{
public:
    virtual ~TheoraAudioInterfaceFactory() = default;
    // The clip owns what this returns; null leaves the clip silent on its plain clock.
    virtual TheoraAudioInterface* CreateInstance(TheoraVideoClip* clip, int channels, int rate) = 0;
};

// One decoded picture: the clip's picture region as RGB, 3 bytes a pixel, rows top-down, no padding.
class TheoraVideoFrame
{
public:
    virtual ~TheoraVideoFrame() = default;
    virtual const uint8_t* GetBuffer() const = 0;
    virtual int GetBpp() const = 0;
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // When it is due on the clip's clock, in seconds from the clip's start.
    virtual float GetTime() const = 0;
    // Its number in the stream, counted from 0.
    virtual uint64_t GetFrameNumber() const = 0;
};

// A video made by the manager from a data source. Every operation here is for the main thread; the
// decoding thread fills the frame cache behind it.
class TheoraVideoClip
{
public:
    virtual ~TheoraVideoClip() = default;

    // The data source's name.
    virtual std::string GetName() const = 0;
    // The picture region, not the coded frame.
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    // Theora pictures carry no alpha: always false.
    virtual bool HasAlpha() const = 0;
    // From the stream's last frame; 0 when it cannot be told.
    virtual float GetDuration() const = 0;
    virtual float GetFps() const = 0;
    // Frames the cache holds when full.
    virtual int GetNumPrecachedFrames() const = 0;
    // Decoded frames waiting in the cache.
    virtual int GetNumReadyFrames() const = 0;
    // Blocks until the cache holds ratio of its frames, the stream has ended, or maxSeconds have passed.
    virtual void WaitForCache(float ratio, float maxSeconds) = 0;

    // On, the clip starts again from its first frame when it reaches its end, and is never done.
    virtual void SetAutoRestart(bool on) = 0;
    virtual bool GetAutoRestart() const = 0;
    // Raised when the decoder has read the last frame of the stream.
    virtual bool IsEndOfFile() const = 0;
    virtual void ClearEndOfFile() = 0;

    // The frame due at the clock's time, late ones dropped on the way; null when none is due yet. It
    // stays valid until PopFrame.
    virtual TheoraVideoFrame* GetNextFrame() = 0;
    // Releases the frame GetNextFrame gave.
    virtual void PopFrame() = 0;
    // Drops every decoded frame; the decoder fills the cache again.
    virtual void ClearFrameQueue() = 0;

    // Hands the decoded sound to the audio interface, advances the clock by the step, and starts a
    // looping clip again at its end.
    virtual void Update(float timeStep) = 0;
    // The last frame has been shown and the clock has reached the duration; never while looping.
    virtual bool IsDone() const = 0;
    // Back to the start, then on to the time: what comes before it is decoded and dropped; the clock
    // reads the time.
    virtual void Seek(float time) = 0;
    // The clock's time.
    virtual float GetTimePosition() const = 0;

    // The audio interface while there is one, else the clip's plain timer.
    virtual TheoraTimer* GetTimer() = 0;
    // Null gives the clip its plain timer back. The clip does not own what it is given.
    virtual void SetTimer(TheoraTimer* timer) = 0;
    // Null for a clip without sound, or when the factory made none.
    virtual TheoraAudioInterface* GetAudioInterface() = 0;
};

// Owns the clips and the decoding thread; the thread is stopped and joined with the manager.
class TheoraVideoManager
{
public:
    using LogFunction = std::function<void(const std::string&)>;

    // Longest side of a coded frame that is decoded; a larger header is refused before anything is
    // allocated for it.
    static constexpr int MAX_FRAME_SIDE = 4096;
    static constexpr int DEFAULT_PRECACHED_FRAMES = 4;

    TheoraVideoManager();
    ~TheoraVideoManager();
    TheoraVideoManager(const TheoraVideoManager&) = delete;
    TheoraVideoManager& operator=(const TheoraVideoManager&) = delete;

    // Where the reasons for refused clips go; by default standard error.
    void SetLogFunction(LogFunction log);
    // Not owned; null makes every clip silent.
    void SetAudioInterfaceFactory(TheoraAudioInterfaceFactory* factory);
    TheoraAudioInterfaceFactory* GetAudioInterfaceFactory() const;

    // Takes the source over. Null, with the reason logged, when the bytes hold no Theora stream, the
    // headers are broken or name absurd sizes. The clip's frames start decoding at once.
    TheoraVideoClip* CreateVideoClip(std::unique_ptr<TheoraDataSource> source,
                                     int precachedFrames = DEFAULT_PRECACHED_FRAMES);
    // Null and clips this manager did not make are ignored.
    void DestroyVideoClip(TheoraVideoClip* clip);
    int GetClipCount() const;

private:
    struct SState;
    std::unique_ptr<SState> m_State;
};

} // namespace ZEL::platform
