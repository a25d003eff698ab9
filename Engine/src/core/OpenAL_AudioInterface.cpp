#include "OpenAL_AudioInterface.h"

#include "AppLog.h"
#include "Application.h"
#include "SoundManager.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

namespace ZEL
{
namespace
{

constexpr int MAX_CHANNELS = 2;
// Below this a tenth of a second holds no whole sample; far above any rate a clip carries.
constexpr int MIN_RATE = 10;
constexpr int MAX_RATE = 768000;

// Every OpenAL call's outcome is read; a refusal is logged and the clip plays on as far as it can.
bool Audio(bool ok)
{
    if (!ok)
    {
        LogError("Video sound: OpenAL - " + platform::LastAudioError());
    }
    return ok;
}

} // namespace

OpenAL_AudioInterface::OpenAL_AudioInterface(platform::TheoraVideoClip* clip, int channels, int rate)
    : TheoraAudioInterface(clip, channels, rate)
{
    Acquire(g_Application != nullptr ? &g_Application->GetSoundManager() : nullptr);
}

OpenAL_AudioInterface::OpenAL_AudioInterface(platform::TheoraVideoClip* clip, int channels, int rate,
                                             CSoundManager& sounds)
    : TheoraAudioInterface(clip, channels, rate)
{
    Acquire(&sounds);
}

void OpenAL_AudioInterface::Acquire(CSoundManager* sounds)
{
    // The clock is this object even when there is no sound: it then runs on the time steps.
    if (m_Clip != nullptr)
    {
        m_Clip->SetTimer(this);
    }
    if (m_Channels < 1 || m_Channels > MAX_CHANNELS || m_Rate < MIN_RATE || m_Rate > MAX_RATE)
    {
        LogError("Video sound: " + std::to_string(m_Channels) + " channels at " + std::to_string(m_Rate) +
                 " Hz are not supported, the clip plays silent");
        return;
    }
    m_Capacity = m_Rate * m_Channels * 2;
    m_Block.assign(static_cast<size_t>(m_Capacity), 0);
    if (sounds == nullptr)
    {
        return;
    }
    m_Sounds = sounds;
    m_Source = sounds->AcquireSource();
    if (m_Source == 0)
    {
        return;
    }
    Audio(platform::SourceSetPitch(m_Source, 1.0f));
    Audio(platform::SourceSetGain(m_Source, 1.0f));
    Audio(platform::SourceSetLooping(m_Source, false));
}

OpenAL_AudioInterface::~OpenAL_AudioInterface()
{
    if (m_Source == 0)
    {
        return;
    }
    // Buffers on a source cannot be deleted, and only a stopped source lets them go.
    ClearSource();
    m_Sounds->ReleaseSource(m_Source);
}

int16_t OpenAL_AudioInterface::ConvertSample(float sample)
{
    if (std::isnan(sample))
    {
        return 0;
    }
    return static_cast<int16_t>(std::clamp(sample, -1.0f, 1.0f) * 32767.0f);
}

void OpenAL_AudioInterface::InsertSamples(const float* samples, int count)
{
    // Without a source the sound has nowhere to go; the clock runs on the time steps.
    if (m_Source == 0 || samples == nullptr)
    {
        return;
    }
    const int blockSize = m_Channels * m_Rate / BUFFERS_PER_SECOND;
    for (int i = 0; i < count; ++i)
    {
        if (m_SampleCount < m_Capacity)
        {
            m_Block[static_cast<size_t>(m_SampleCount)] = ConvertSample(samples[i]);
            ++m_SampleCount;
        }
        if (m_SampleCount == blockSize)
        {
            QueueBlock();
        }
    }
}

void OpenAL_AudioInterface::BeginNextPass()
{
    if (m_Source != 0)
    {
        m_PassStarts.push_back(m_QueuedSamples + m_SampleCount / m_Channels);
    }
}

void OpenAL_AudioInterface::QueueBlock()
{
    const int samples = m_SampleCount / m_Channels;
    m_SampleCount = 0;
    // A stopped source counts every buffer on it as played, also one queued after it stopped.
    if (platform::SourceGetState(m_Source) == platform::ESourceState::STOPPED)
    {
        ReclaimPlayed(0);
    }

    SQueuedBuffer entry;
    entry.samples = samples;
    const platform::EAudioFormat format =
        m_Channels == 1 ? platform::EAudioFormat::MONO16 : platform::EAudioFormat::STEREO16;
    if (!Audio(entry.buffer.Create()) ||
        !Audio(entry.buffer.SetData(format, m_Block.data(), static_cast<size_t>(samples * m_Channels) * 2,
                                    m_Rate)) ||
        !Audio(platform::SourceQueueBuffer(m_Source, entry.buffer.GetId())))
    {
        return;
    }
    m_QueuedSamples += samples;
    m_Buffers.push_back(std::move(entry));
    if (platform::SourceGetState(m_Source) == platform::ESourceState::STOPPED)
    {
        // It ran out between the look above and the queueing: all but the new buffer have played.
        ReclaimPlayed(1);
    }
    if (!m_Paused)
    {
        StartSource();
    }
}

bool OpenAL_AudioInterface::ReclaimPlayed(int keepNewest)
{
    const int processed = platform::SourceGetProcessed(m_Source);
    bool reclaimed = false;
    for (int i = 0; i<processed&& static_cast<int>(m_Buffers.size())> keepNewest; ++i)
    {
        const uint32_t id = platform::SourceUnqueueBuffer(m_Source);
        if (id == 0)
        {
            Audio(false);
            break;
        }
        // The source hands them back oldest first, the order they were queued in.
        m_PlayedSamples += m_Buffers.front().samples;
        m_Buffers.pop_front();
        reclaimed = true;
    }
    if (platform::SourceGetState(m_Source) == platform::ESourceState::STOPPED)
    {
        // Back to initial: a stopped source would count buffers queued from now on as played.
        Audio(platform::SourceRewind(m_Source));
    }
    if (reclaimed)
    {
        // Read only now: the offset is into the oldest buffer still queued.
        const int offset = platform::SourceGetSampleOffset(m_Source);
        m_SourceOffset = offset > 0 ? static_cast<float>(offset) / static_cast<float>(m_Rate) : 0.0f;
    }
    return reclaimed;
}

void OpenAL_AudioInterface::StartSource()
{
    if (m_Source == 0)
    {
        return;
    }
    const platform::ESourceState state = platform::SourceGetState(m_Source);
    // Playing a playing source would start it again from the oldest buffer, and a stopped one would play
    // again what it has played.
    if (state == platform::ESourceState::PLAYING)
    {
        return;
    }
    if (state == platform::ESourceState::STOPPED)
    {
        ReclaimPlayed(0);
    }
    if (!m_Buffers.empty())
    {
        Audio(platform::SourcePlay(m_Source));
    }
}

void OpenAL_AudioInterface::ClearSource()
{
    Audio(platform::SourceStop(m_Source));
    // Detaching the buffer of a stopped source unqueues all of them.
    Audio(platform::SourceSetBuffer(m_Source, 0));
    m_Buffers.clear();
}

void OpenAL_AudioInterface::Update(float timeStep)
{
    m_Elapsed += timeStep;
    if (m_Source == 0)
    {
        TheoraTimer::Update(timeStep);
        CapTime();
        return;
    }
    // The offset just read is where the source is now; adding the step as well would run ahead of it.
    if (!ReclaimPlayed(0) && platform::SourceGetState(m_Source) == platform::ESourceState::PLAYING)
    {
        m_SourceOffset += timeStep;
    }
    SetTimeFromSource();
}

void OpenAL_AudioInterface::SetTimeFromSource()
{
    m_Time =
        std::max(0.0f, static_cast<float>(m_PlayedSamples) / static_cast<float>(m_Rate) + m_SourceOffset);
    CapTime();
}

void OpenAL_AudioInterface::CapTime()
{
    // A clip whose length cannot be told (0) is not held at its start.
    const float duration = m_Clip != nullptr ? m_Clip->GetDuration() : 0.0f;
    if (duration > 0.0f && m_Time > duration)
    {
        m_Time = duration;
    }
}

void OpenAL_AudioInterface::Pause()
{
    if (m_Source != 0)
    {
        Audio(platform::SourcePause(m_Source));
    }
    m_Paused = true;
}

void OpenAL_AudioInterface::Play()
{
    m_Paused = false;
    StartSource();
}

void OpenAL_AudioInterface::Seek(float time)
{
    const float target = std::isfinite(time) && time > 0.0f ? time : 0.0f;
    if (m_Source != 0)
    {
        ClearSource();
    }
    m_SampleCount = 0;
    m_SourceOffset = 0.0f;
    m_Elapsed = 0.0f;
    m_PassStarts.clear();
    m_Time = target;
    const double samples = static_cast<double>(m_Rate) * static_cast<double>(target);
    m_QueuedSamples = samples < static_cast<double>(INT_MAX) ? static_cast<int>(samples) : INT_MAX;
    m_PlayedSamples = m_QueuedSamples;
}

void OpenAL_AudioInterface::Restart()
{
    if (m_Source == 0 || m_PassStarts.empty())
    {
        Seek(0.0f);
        return;
    }
    const int start = m_PassStarts.front();
    m_PassStarts.pop_front();
    for (int& later : m_PassStarts)
    {
        later -= start;
    }
    m_QueuedSamples -= start;
    m_PlayedSamples -= start;
    m_Elapsed = 0.0f;
    SetTimeFromSource();
}

platform::TheoraAudioInterface* OpenAL_AudioInterfaceFactory::CreateInstance(platform::TheoraVideoClip* clip,
                                                                             int channels, int rate)
{
    return new OpenAL_AudioInterface(clip, channels, rate, m_Sounds);
}

} // namespace ZEL
