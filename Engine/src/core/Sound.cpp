#include "Sound.h"

#include "AppLog.h"
#include "Application.h"
#include "Log.h"
#include "Resource.h"
#include "ResourceManager.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

namespace ZEL
{

namespace
{

// The largest single read asked of the decoder; it delivers at most one packet per read anyway.
constexpr size_t MAX_READ_BYTES = 1 << 16;
// Two bytes per sample, at most two channels: block sizes stay whole frames of either layout.
constexpr size_t FRAME_ALIGN = 4;

// Every OpenAL call's outcome is read; a refusal is logged and the sound carries on as far as it can.
bool Audio(bool ok)
{
    if (!ok)
    {
        LogError("OpenAL - " + platform::LastAudioError());
    }
    return ok;
}

bool HasOggExtension(const std::string& path)
{
    const size_t dot = path.rfind('.');
    return dot != std::string::npos && path.compare(dot + 1, std::string::npos, "ogg") == 0;
}

} // namespace

// ---- Memory callbacks

size_t OggMemoryRead(void* destination, size_t size, size_t count, void* source)
{
    auto* memory = static_cast<SOggMemorySource*>(source);
    if (memory == nullptr || destination == nullptr || size == 0 || count == 0)
    {
        return 0;
    }
    const size_t left = memory->size - memory->current;
    // size x count may not fit in a size_t; then it is more than is left anyway.
    const size_t wanted = count > SIZE_MAX / size ? left : size * count;
    const size_t copied = std::min(wanted, left);
    if (copied > 0)
    {
        std::memcpy(destination, memory->start + memory->current, copied);
        memory->current += copied;
    }
    return copied;
}

int OggMemorySeek(void* source, int64_t offset, int whence)
{
    auto* memory = static_cast<SOggMemorySource*>(source);
    if (memory == nullptr)
    {
        return -1;
    }
    int64_t base = 0;
    switch (whence)
    {
    case SEEK_SET:
        base = 0;
        break;
    case SEEK_CUR:
        base = static_cast<int64_t>(memory->current);
        break;
    case SEEK_END:
        base = static_cast<int64_t>(memory->size);
        break;
    default:
        return -1;
    }
    const int64_t size = static_cast<int64_t>(memory->size);
    // Compared before adding, so that a hostile offset cannot overflow.
    if (offset < -base)
    {
        memory->current = 0;
        return -1;
    }
    if (offset > size - base)
    {
        memory->current = memory->size;
        return -1;
    }
    memory->current = static_cast<size_t>(base + offset);
    return 0;
}

int OggMemoryClose(void* /*source*/)
{
    return 0;
}

long OggMemoryTell(void* source)
{
    const auto* memory = static_cast<const SOggMemorySource*>(source);
    return memory != nullptr ? static_cast<long>(memory->current) : -1;
}

// ---- Source pool

size_t CSoundSourcePool::Fill(size_t limit)
{
    while (m_Entries.size() < limit)
    {
        platform::CAudioSource source;
        // Running out of sources is how the library says the pool is full: not an error.
        if (!source.Create())
        {
            break;
        }
        SSoundSource entry;
        entry.source = std::move(source);
        m_Entries.push_back(std::move(entry));
    }
    return m_Entries.size();
}

uint32_t CSoundSourcePool::Acquire()
{
    for (SSoundSource& entry : m_Entries)
    {
        if (!entry.free)
        {
            continue;
        }
        entry.free = false;
        const uint32_t id = entry.source.GetId();
        Audio(platform::SourceStop(id));
        Audio(platform::SourceSetBuffer(id, 0));
        Audio(platform::SourceSetPitch(id, 1.0f));
        Audio(platform::SourceSetGain(id, 1.0f));
        Audio(platform::SourceSetLooping(id, false));
        return id;
    }
    return 0;
}

void CSoundSourcePool::Release(uint32_t id)
{
    for (SSoundSource& entry : m_Entries)
    {
        if (entry.source.GetId() == id)
        {
            entry.free = true;
        }
    }
}

void CSoundSourcePool::Clear()
{
    m_Entries.clear();
}

size_t CSoundSourcePool::GetFreeCount() const
{
    return static_cast<size_t>(std::count_if(m_Entries.begin(), m_Entries.end(),
                                             [](const SSoundSource& entry) { return entry.free; }));
}

// ---- Sound

CSound::CSound(CSoundSourcePool& pool) : m_Pool(pool) {}

CSound::~CSound()
{
    Stop();
    // The decoder reads the resource's bytes: it goes first.
    m_Decoder.Close();
    ReleaseResource();
}

bool CSound::Load(const std::string& path, bool looped, bool streamed, float volume)
{
    m_Looped = looped;
    m_Streamed = streamed;
    m_Volume = volume;
    m_Source = 0;
    if (!HasOggExtension(path))
    {
        return false;
    }
    return LoadOgg(path, streamed);
}

bool CSound::LoadOgg(const std::string& path, bool streamed)
{
    if (g_Application == nullptr)
    {
        return false;
    }
    m_Resource = g_Application->GetResourceManager().GetResource(path);
    if (m_Resource == nullptr || m_Resource->GetData() == nullptr || m_Resource->GetSize() == 0)
    {
        ReleaseResource();
        return false;
    }

    m_Memory.start = m_Resource->GetData();
    m_Memory.size = m_Resource->GetSize();
    m_Memory.current = 0;
    platform::SOggCallbacks callbacks;
    callbacks.read = OggMemoryRead;
    callbacks.seek = OggMemorySeek;
    callbacks.close = OggMemoryClose;
    callbacks.tell = OggMemoryTell;
    if (!m_Decoder.Open(&m_Memory, callbacks))
    {
        ConsolePrint(CONSOLE_WHITE, "Error: this is not OGG file! " + path);
        ReleaseResource();
        return false;
    }

    m_Channels = m_Decoder.GetChannels();
    m_Rate = m_Decoder.GetRate();
    // Anything wider would be cut into stereo frames of the wrong channels: noise.
    if (m_Channels > 2)
    {
        LogError("more than two channels are not supported - " + path);
        m_Decoder.Close();
        ReleaseResource();
        return false;
    }
    if (m_Channels < 1 || m_Rate <= 0)
    {
        LogError("Sound has no channels or no rate - " + path);
        m_Decoder.Close();
        ReleaseResource();
        return false;
    }
    m_Format = m_Channels == 1 ? platform::EAudioFormat::MONO16 : platform::EAudioFormat::STEREO16;

    if (!streamed)
    {
        const int64_t total = m_Decoder.GetTotalSamples();
        const int64_t frameBytes = int64_t{2} * m_Channels;
        if (total < 0 || total > MAX_STATIC_BYTES / frameBytes)
        {
            LogError("Sound length cannot be decoded whole - " + path);
            m_Decoder.Close();
            ReleaseResource();
            return false;
        }
        if (!Audio(m_Buffer.Create()))
        {
            m_Decoder.Close();
            ReleaseResource();
            return false;
        }
        size_t bytes = 0;
        Decode(m_Buffer, static_cast<size_t>(total * frameBytes), bytes);
        // The whole sound is in the buffer now; nothing reads the stream again, and its decoder's
        // tables and buffers are a good part of the size of the sound.
        m_Block.reset();
        m_BlockSize = 0;
        m_Decoder.Close();
    }
    m_Loaded = true;
    return true;
}

bool CSound::Decode(platform::CAudioBuffer& buffer, size_t capacity, size_t& bytes)
{
    bytes = 0;
    if (capacity == 0)
    {
        return false;
    }
    if (m_BlockSize < capacity)
    {
        // A refused allocation decodes nothing (the length comes from the file).
        m_Block.reset(new (std::nothrow) char[capacity]);
        m_BlockSize = m_Block != nullptr ? capacity : 0;
        if (m_Block == nullptr)
        {
            LogError("Not enough memory to decode a sound");
            return false;
        }
    }

    size_t filled = 0;
    long last = 0;
    int holes = 0;
    while (filled < capacity)
    {
        const int request = static_cast<int>(std::min(capacity - filled, MAX_READ_BYTES));
        last = m_Decoder.Read(m_Block.get() + filled, request);
        if (last > 0)
        {
            filled += static_cast<size_t>(last);
            holes = 0;
            continue;
        }
        // A gap is skipped, but only so often in a row: a stream that keeps failing ends here.
        if (last == platform::OGG_READ_HOLE && ++holes <= MAX_DECODE_HOLES)
        {
            continue;
        }
        break;
    }

    if (filled > 0)
    {
        Audio(buffer.SetData(m_Format, m_Block.get(), filled, m_Rate));
    }
    bytes = filled;
    m_DecodedBytes += filled;
    return last > 0;
}

void CSound::ApplyGain()
{
    if (m_Source == 0)
    {
        return;
    }
    const float gain = m_Volume * m_GroupVolume;
    // Negative (or not a number) is refused by the library; silence is what such a volume means.
    Audio(platform::SourceSetGain(m_Source, gain >= 0.0f ? gain : 0.0f));
}

void CSound::Play()
{
    if (!m_Loaded)
    {
        return;
    }
    if (m_Streamed && m_Source != 0 && platform::SourceGetState(m_Source) != platform::ESourceState::PLAYING)
    {
        // What is still queued is where it stopped, the tail of the track once the stream has ended: a
        // replay decodes from the start into a new ring.
        Stop();
    }
    if (m_Source == 0)
    {
        m_Source = m_Pool.Acquire();
        if (m_Source == 0)
        {
            return;
        }
        Audio(platform::SourceSetPitch(m_Source, 1.0f));
        ApplyGain();
        if (m_Streamed)
        {
            Audio(platform::SourceSetLooping(m_Source, false));
            FillRing();
        }
        else
        {
            Audio(platform::SourceSetLooping(m_Source, m_Looped));
            Audio(platform::SourceSetBuffer(m_Source, m_Buffer.GetId()));
        }
    }
    ApplyGain();

    if (m_Streamed)
    {
        if (platform::SourceGetState(m_Source) == platform::ESourceState::PLAYING)
        {
            return;
        }
        Audio(platform::SourceStop(m_Source));
        Audio(platform::SourceRewind(m_Source));
    }
    m_Paused = false;
    Audio(platform::SourcePlay(m_Source));
    m_Playing = true;
}

void CSound::FillRing()
{
    for (platform::CAudioBuffer& buffer : m_StreamBuffers)
    {
        if (!Audio(buffer.Create()))
        {
            return;
        }
        size_t bytes = 0;
        const bool more = Decode(buffer, m_StreamBufferBytes, bytes);
        // A buffer without data has no format; a short file queues only what it filled.
        if (bytes > 0)
        {
            Audio(platform::SourceQueueBuffer(m_Source, buffer.GetId()));
        }
        if (!more)
        {
            return;
        }
    }
}

void CSound::Stop()
{
    if (m_Streamed && m_Source != 0)
    {
        Audio(platform::SourceStop(m_Source));
        // Detaching the buffer empties the queue as well.
        Audio(platform::SourceSetBuffer(m_Source, 0));
        for (platform::CAudioBuffer& buffer : m_StreamBuffers)
        {
            buffer.Destroy();
        }
        m_Decoder.Rewind();
        m_StreamEnded = false;
    }
    GiveSourceBack();
}

void CSound::GiveSourceBack()
{
    if (m_Source != 0)
    {
        Audio(platform::SourceStop(m_Source));
        Audio(platform::SourceSetBuffer(m_Source, 0));
        m_Pool.Release(m_Source);
        m_Source = 0;
    }
    m_Playing = false;
    m_Paused = false;
}

void CSound::UpdateStream()
{
    if (!m_Loaded || m_Source == 0)
    {
        return;
    }
    if (m_Streamed)
    {
        UpdateRing();
        return;
    }
    const platform::ESourceState state = platform::SourceGetState(m_Source);
    if (state != platform::ESourceState::PLAYING && state != platform::ESourceState::PAUSED)
    {
        GiveSourceBack();
    }
}

void CSound::UpdateRing()
{
    const int processed = platform::SourceGetProcessed(m_Source);
    for (int i = 0; i < processed; ++i)
    {
        platform::CAudioBuffer* buffer = FindStreamBuffer(platform::SourceUnqueueBuffer(m_Source));
        if (buffer == nullptr)
        {
            break;
        }
        // An ended stream lets its buffers play out and queues nothing more.
        if (!m_StreamEnded)
        {
            RefillStreamBuffer(*buffer);
        }
    }

    // Starved for longer than the queue lasts (a long stall of the main loop), the source stopped with
    // its buffers played out; once they are refilled it must play again, or the music ends for good.
    if (m_Playing && !m_Paused && platform::SourceGetState(m_Source) == platform::ESourceState::STOPPED)
    {
        if (platform::SourceGetQueued(m_Source) > 0)
        {
            Audio(platform::SourcePlay(m_Source));
        }
        else
        {
            Stop();
        }
    }
}

void CSound::RefillStreamBuffer(platform::CAudioBuffer& buffer)
{
    size_t bytes = 0;
    if (Decode(buffer, m_StreamBufferBytes, bytes))
    {
        Audio(platform::SourceQueueBuffer(m_Source, buffer.GetId()));
        ++m_Refills;
        return;
    }
    // The end of the stream, or a decoder that gave up.
    if (m_Looped)
    {
        m_Decoder.Rewind();
        if (bytes == 0)
        {
            Decode(buffer, m_StreamBufferBytes, bytes);
        }
    }
    // The last, partly filled piece still plays; a loop that yields nothing from its start has ended.
    if (bytes > 0)
    {
        Audio(platform::SourceQueueBuffer(m_Source, buffer.GetId()));
        ++m_Refills;
    }
    if (!m_Looped || bytes == 0)
    {
        m_StreamEnded = true;
    }
}

platform::CAudioBuffer* CSound::FindStreamBuffer(uint32_t id)
{
    if (id == 0)
    {
        return nullptr;
    }
    for (platform::CAudioBuffer& buffer : m_StreamBuffers)
    {
        if (buffer.GetId() == id)
        {
            return &buffer;
        }
    }
    return nullptr;
}

void CSound::Pause()
{
    if (m_Source != 0 && platform::SourceGetState(m_Source) == platform::ESourceState::PLAYING)
    {
        m_Paused = true;
        Audio(platform::SourcePause(m_Source));
    }
}

void CSound::Resume()
{
    if (!m_Paused)
    {
        return;
    }
    m_Paused = false;
    if (m_Source != 0)
    {
        Audio(platform::SourcePlay(m_Source));
    }
}

void CSound::SetGroupVolume(float volume)
{
    m_GroupVolume = volume;
    ApplyGain();
}

bool CSound::IsPlaying() const
{
    if (m_Source == 0)
    {
        return false;
    }
    const platform::ESourceState state = platform::SourceGetState(m_Source);
    return state == platform::ESourceState::PLAYING || state == platform::ESourceState::PAUSED;
}

SSoundInfo CSound::GetInfo() const
{
    SSoundInfo info;
    info.loaded = m_Loaded;
    info.streamed = m_Streamed;
    info.looped = m_Looped;
    info.playing = IsPlaying();
    info.paused = m_Paused;
    info.source = m_Source;
    info.channels = m_Channels;
    info.rate = m_Rate;
    info.volume = m_Volume;
    info.groupVolume = m_GroupVolume;
    info.refills = m_Refills;
    info.decodedBytes = m_DecodedBytes;
    info.decoderOpen = m_Decoder.IsOpen();
    if (m_Source != 0)
    {
        info.gain = platform::SourceGetGain(m_Source);
        info.queuedBuffers = platform::SourceGetQueued(m_Source);
        info.sampleOffset = platform::SourceGetSampleOffset(m_Source);
    }
    return info;
}

void CSound::SetStreamBufferBytes(size_t bytes)
{
    bytes -= bytes % FRAME_ALIGN;
    m_StreamBufferBytes = std::max(bytes, FRAME_ALIGN);
}

void CSound::ReleaseResource()
{
    if (m_Resource != nullptr)
    {
        m_Resource->Release();
        m_Resource = nullptr;
    }
    m_Memory = SOggMemorySource();
}

} // namespace ZEL
