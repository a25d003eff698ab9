#pragma once

#include "platform/AudioDevice.h"
#include "platform/TheoraVideo.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace ZEL
{

class CSoundManager;

// The sound of one video clip on a source of the sound manager's pool, and the clip's clock: the time is
// what the source has played, so the pictures follow the sound. Without a source (none free, a format it
// cannot play) the clip is silent and its clock runs on the time steps. Main thread only.
class OpenAL_AudioInterface : public platform::TheoraAudioInterface, public platform::TheoraTimer
{
public:
    // Sound goes out in buffers of a tenth of a second.
    static constexpr int BUFFERS_PER_SECOND = 10;

    // Takes its source from the running application's sound manager.
    OpenAL_AudioInterface(platform::TheoraVideoClip* clip, int channels, int rate);
    OpenAL_AudioInterface(platform::TheoraVideoClip* clip, int channels, int rate, CSoundManager& sounds);
    ~OpenAL_AudioInterface() override;

    void InsertSamples(const float* samples, int count) override;
    // Where the next pass begins among the samples; the source plays on into it.
    void BeginNextPass() override;
    void Update(float timeStep) override;
    void Pause() override;
    void Play() override;
    void Seek(float time) override;
    // The time goes on from the start of the next pass, and nothing queued is dropped. The sample counts
    // are counted from there, so a clip that loops for hours does not run them over.
    void Restart() override;

    // Clamped to [-1, 1], scaled by 32767 and truncated; an undefined sample is silence.
    static int16_t ConvertSample(float sample);

    uint32_t GetSource() const { return m_Source; }
    int GetCapacity() const { return m_Capacity; }
    int GetSampleCount() const { return m_SampleCount; }
    // Samples per channel queued since the last seek or the start of the pass, and of the buffers that have
    // played out; the played ones are below 0 while the end of the pass before is still heard.
    int GetQueuedSamples() const { return m_QueuedSamples; }
    int GetPlayedSamples() const { return m_PlayedSamples; }
    // Buffers queued on the source and not yet taken back.
    int GetBufferCount() const { return static_cast<int>(m_Buffers.size()); }
    float GetElapsed() const { return m_Elapsed; }

private:
    struct SQueuedBuffer
    {
        platform::CAudioBuffer buffer;
        int samples = 0;
    };

    void Acquire(CSoundManager* sounds);
    void QueueBlock();
    // Takes the buffers that have played out off the source, leaving the newest keepNewest queued, and
    // brings a stopped source back to initial; true when a buffer was taken.
    bool ReclaimPlayed(int keepNewest);
    // Plays the source from what is queued, unless it plays already.
    void StartSource();
    // Stops the source and deletes every buffer on it.
    void ClearSource();
    // The time from the samples played, at least 0 and at most the clip's duration.
    void SetTimeFromSource();
    void CapTime();

    CSoundManager* m_Sounds = nullptr;
    int m_Capacity = 0;
    int m_SampleCount = 0;
    std::vector<int16_t> m_Block;
    float m_SourceOffset = 0.0f;
    float m_Elapsed = 0.0f;
    std::deque<SQueuedBuffer> m_Buffers;
    uint32_t m_Source = 0;
    int m_QueuedSamples = 0;
    int m_PlayedSamples = 0;
    // Where the passes after the current one begin, in samples per channel like the two counts above.
    std::deque<int> m_PassStarts;
};

// Gives every clip with sound its audio interface on the sound manager's sources.
class OpenAL_AudioInterfaceFactory : public platform::TheoraAudioInterfaceFactory
{
public:
    explicit OpenAL_AudioInterfaceFactory(CSoundManager& sounds) : m_Sounds(sounds) {}

    platform::TheoraAudioInterface* CreateInstance(platform::TheoraVideoClip* clip, int channels,
                                                   int rate) override;

private:
    CSoundManager& m_Sounds;
};

} // namespace ZEL
