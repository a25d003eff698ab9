#pragma once

// The manager's clip: the stream headers read at creation, the decoders run by the manager's decoding
// thread, and the frame cache and sound queue shared with the main thread under the clip's lock.
#include "TheoraStreams.h"
#include "platform/TheoraVideo.h"

#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ZEL::platform
{

class CTheoraVideoFrame final : public TheoraVideoFrame
{
public:
    const uint8_t* GetBuffer() const override { return m_Pixels.data(); }
    int GetBpp() const override { return 3; }
    int GetWidth() const override { return m_Width; }
    int GetHeight() const override { return m_Height; }
    float GetTime() const override { return m_Time; }
    uint64_t GetFrameNumber() const override { return m_Number; }

    std::vector<uint8_t> m_Pixels;
    int m_Width = 0;
    int m_Height = 0;
    float m_Time = 0.0f;
    uint64_t m_Number = 0;
    // The pass through the stream it belongs to: a looping clip decodes the next pass ahead.
    int64_t m_Iteration = 0;
    uint64_t m_Generation = 0;
};

class CTheoraVideoClip final : public TheoraVideoClip
{
public:
    using LogFunction = std::function<void(const std::string&)>;

    // Null, with the reason logged, when the headers are missing, broken or absurd.
    static std::unique_ptr<CTheoraVideoClip> Create(std::unique_ptr<TheoraDataSource> source,
                                                    int precachedFrames, TheoraAudioInterfaceFactory* factory,
                                                    const LogFunction& log);
    ~CTheoraVideoClip() override;

    // The decoding thread's share: one frame and some sound when they are wanted. False when there was
    // nothing to do.
    bool DecodeStep();
    // Tells the decoding thread that there is room or a request.
    void SetWakeFunction(std::function<void()> wake) { m_Wake = std::move(wake); }

    std::string GetName() const override { return m_Name; }
    int GetWidth() const override { return m_Width; }
    int GetHeight() const override { return m_Height; }
    bool HasAlpha() const override { return false; }
    float GetDuration() const override { return m_Duration; }
    float GetFps() const override { return m_Fps; }
    int GetNumPrecachedFrames() const override { return m_Precached; }
    int GetNumReadyFrames() const override;
    void WaitForCache(float ratio, float maxSeconds) override;

    void SetAutoRestart(bool on) override;
    bool GetAutoRestart() const override;
    bool IsEndOfFile() const override;
    void ClearEndOfFile() override;

    TheoraVideoFrame* GetNextFrame() override;
    void PopFrame() override;
    void ClearFrameQueue() override;

    void Update(float timeStep) override;
    bool IsDone() const override;
    void Seek(float time) override;
    float GetTimePosition() const override;

    TheoraTimer* GetTimer() override { return m_Timer; }
    void SetTimer(TheoraTimer* timer) override { m_Timer = timer != nullptr ? timer : &m_PlainTimer; }
    TheoraAudioInterface* GetAudioInterface() override { return m_Audio.get(); }

private:
    struct SSoundChunk
    {
        int64_t iteration = 0;
        std::vector<float> samples;
    };

    explicit CTheoraVideoClip(std::unique_ptr<TheoraDataSource> source);
    bool ReadHeaders(const LogFunction& log);
    void FindDuration();
    void CreateAudio(TheoraAudioInterfaceFactory* factory, const LogFunction& log);

    // Decoding thread only.
    // Back to the start of the stream; what comes before skipBefore seconds is decoded and dropped.
    void RestartVideo(float skipBefore);
    void RestartSound(float skipBefore);
    void DecodeFrame();
    void DecodeSound();
    void EndSound();
    float GetSoundAhead(float clock, int64_t shownIteration) const;
    std::unique_ptr<CTheoraVideoFrame> TakeFreeFrame();

    // Main thread only; the lock is held.
    void RecycleLocked(std::unique_ptr<CTheoraVideoFrame> frame);
    void DropStaleLocked();
    bool IsIterationShownLocked() const;
    void HandOverSound();
    void AdvanceClock(float timeStep);
    void RestartLoop();
    void Wake();

    std::unique_ptr<TheoraDataSource> m_Source;
    std::string m_Name;
    int m_Width = 0;
    int m_Height = 0;
    int m_PictureX = 0;
    int m_PictureY = 0;
    float m_Fps = 0.0f;
    float m_Duration = 0.0f;
    int m_Precached = TheoraVideoManager::DEFAULT_PRECACHED_FRAMES;
    std::function<void()> m_Wake;

    // Headers and decoders: filled at creation, then the decoding thread's alone.
    th_info m_TheoraInfo;
    th_comment m_TheoraComment;
    th_setup_info* m_Setup = nullptr;
    th_dec_ctx* m_Decoder = nullptr;
    // Serials use all 32 bits; whether a stream was found is kept apart from them.
    bool m_HasTheora = false;
    uint32_t m_TheoraSerial = 0;
    bool m_HasVorbis = false;
    uint32_t m_VorbisSerial = 0;
    vorbis_info m_VorbisInfo;
    vorbis_comment m_VorbisComment;
    vorbis_dsp_state m_VorbisDsp;
    vorbis_block m_VorbisBlock;
    bool m_VorbisReady = false;
    std::unique_ptr<COggPacketReader> m_VideoReader;
    std::unique_ptr<COggPacketReader> m_SoundReader;
    bool m_VideoEnded = false;
    bool m_SoundEnded = false;
    uint64_t m_NextFrameNumber = 0;
    int64_t m_SoundSamples = 0;
    // Samples per channel of one pass of sound: the duration's worth, or 0 when that is not known.
    int64_t m_PassSamples = 0;
    float m_VideoSkipBefore = 0.0f;
    float m_SoundSkipBefore = 0.0f;
    // The passes the picture and the sound decoders are on: the sound runs a pass ahead sooner.
    int64_t m_DecodeIteration = 0;
    int64_t m_SoundIteration = 0;
    uint64_t m_DecodeGeneration = 0;

    // Shared between the threads, under m_Lock.
    mutable std::mutex m_Lock;
    std::condition_variable m_CacheChanged;
    std::deque<std::unique_ptr<CTheoraVideoFrame>> m_Ready;
    std::vector<std::unique_ptr<CTheoraVideoFrame>> m_Free;
    std::unique_ptr<CTheoraVideoFrame> m_Current;
    std::deque<SSoundChunk> m_Sound;
    bool m_AutoRestart = false;
    bool m_EndOfFile = false;
    int64_t m_VideoEndIteration = -1;
    int64_t m_SoundEndIteration = -1;
    int64_t m_ShownIteration = 0;
    uint64_t m_Generation = 0;
    bool m_SeekPending = false;
    float m_SeekTime = 0.0f;
    float m_ClockTime = 0.0f;

    // Main thread only.
    TheoraTimer m_PlainTimer;
    TheoraTimer* m_Timer = &m_PlainTimer;
    TheoraTimer* m_SoundTimer = nullptr;
    std::unique_ptr<TheoraAudioInterface> m_Audio;
    // The pass whose sound the interface is being given: the next one's follows as soon as this one's is
    // all there, so that the sound runs on round the loop.
    int64_t m_HandedIteration = 0;
    // The sound clock stopped while the pictures go on: the plain timer carries on from its time.
    bool m_OnPlainTime = false;
    float m_StalledFor = 0.0f;
};

} // namespace ZEL::platform
