#pragma once

#include "platform/AudioDevice.h"
#include "platform/OggDecoder.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ZEL
{

class IResource;

// An Ogg file held in memory, as the decoder reads it: the bytes of the sound's resource.
struct SOggMemorySource
{
    // From the start, never past size.
    size_t current = 0;
    const uint8_t* start = nullptr;
    size_t size = 0;
};

// The decoder's reading callbacks over an SOggMemorySource. Read answers the bytes copied; Seek answers 0,
// or -1 for an unknown whence and for a target outside the bytes (clamped to the start or the end).
size_t OggMemoryRead(void* destination, size_t size, size_t count, void* source);
int OggMemorySeek(void* source, int64_t offset, int whence);
int OggMemoryClose(void* source);
long OggMemoryTell(void* source);

// One entry of the source pool.
struct SSoundSource
{
    platform::CAudioSource source;
    bool free = true;
};

// The sources the sounds (and the video sound) borrow; the caller holds the sound manager's lock.
class CSoundSourcePool
{
public:
    static constexpr size_t MAX_SOURCES = 16;

    // Generates sources one at a time until the library refuses or the pool holds limit; the pool size.
    size_t Fill(size_t limit = MAX_SOURCES);
    // The first free source, marked busy and reset (stopped, no buffer, pitch and gain 1, no looping),
    // since it keeps whatever its last user left; 0 when all are busy.
    uint32_t Acquire();
    // Marks every entry with that id free.
    void Release(uint32_t id);
    // Stops and deletes every source.
    void Clear();

    size_t GetSize() const { return m_Entries.size(); }
    size_t GetFreeCount() const;

private:
    std::vector<SSoundSource> m_Entries;
};

// What a sound is doing, for tests and diagnostics.
struct SSoundInfo
{
    bool loaded = false;
    bool streamed = false;
    bool looped = false;
    // The source plays or is paused.
    bool playing = false;
    bool paused = false;
    uint32_t source = 0;
    int channels = 0;
    int rate = 0;
    float volume = 1.0f;
    float groupVolume = 1.0f;
    // As the source has it; -1 without a source.
    float gain = -1.0f;
    int queuedBuffers = 0;
    // Stream buffers refilled and queued again since the sound was loaded.
    int refills = 0;
    // PCM bytes the decoder has delivered since the sound was loaded.
    size_t decodedBytes = 0;
    // A stream keeps its decoder; a static sound lets it go once its buffer holds the whole sound.
    bool decoderOpen = false;
    // Sample frames played of the current buffer; -1 without a source.
    int sampleOffset = -1;
};

// One named sound: an Ogg Vorbis file decoded whole into one buffer (effects), or streamed through a
// ring of buffers refilled in the update step (music). Every operation runs under the manager's lock.
class CSound
{
public:
    static constexpr int STREAM_BUFFER_COUNT = 10;
    // About 0.7 s of 44.1 kHz stereo per stream buffer.
    static constexpr size_t STREAM_BUFFER_BYTES = 128000;
    // Gaps in a row the decoder may report while filling one block before the stream counts as broken.
    static constexpr int MAX_DECODE_HOLES = 32;
    // A sound decoded whole must fit in this (about 25 minutes of 44.1 kHz stereo); the length comes
    // from the file, which may lie.
    static constexpr int64_t MAX_STATIC_BYTES = int64_t{256} * 1024 * 1024;

    explicit CSound(CSoundSourcePool& pool);
    virtual ~CSound();
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    // False (the sound stays silent) unless the path ends in exactly "ogg" and the file decodes.
    bool Load(const std::string& path, bool looped, bool streamed, float volume);
    // Static: starts from the beginning, also when already playing. Streamed: a playing stream goes on.
    void Play();
    void Stop();
    // Once per update step: refills a stream, hands back the source of a sound that has finished.
    void UpdateStream();
    // When the source plays: marks the sound paused and pauses it.
    void Pause();
    // When marked paused: clears the mark and plays on where it stopped.
    void Resume();

    const std::string& GetGroup() const { return m_Group; }
    void SetGroup(const std::string& group) { m_Group = group; }
    // Also the gain of the live source: volume x group volume.
    void SetGroupVolume(float volume);

    // The source plays or is paused.
    bool IsPlaying() const;
    bool IsPaused() const { return m_Paused; }
    bool IsLoaded() const { return m_Loaded; }
    bool IsStreamed() const { return m_Streamed; }
    uint32_t GetSource() const { return m_Source; }
    SSoundInfo GetInfo() const;

    // Bytes decoded into one stream buffer (rounded down to whole stereo frames); before Play.
    void SetStreamBufferBytes(size_t bytes);

private:
    bool LoadOgg(const std::string& path, bool streamed);
    // Fills the block from the decoder and gives what it got to the buffer; bytes gets the count. True
    // when the last read still delivered data (the stream goes on).
    bool Decode(platform::CAudioBuffer& buffer, size_t capacity, size_t& bytes);
    void ApplyGain();
    void FillRing();
    void UpdateRing();
    // Refills one played-out stream buffer and queues it again when it got data.
    void RefillStreamBuffer(platform::CAudioBuffer& buffer);
    platform::CAudioBuffer* FindStreamBuffer(uint32_t id);
    void ReleaseResource();
    // Stops and detaches the source and returns it to the pool; the sound is then neither playing nor paused.
    void GiveSourceBack();

    bool m_Looped = false;
    std::array<platform::CAudioBuffer, STREAM_BUFFER_COUNT> m_StreamBuffers;
    uint32_t m_Source = 0;
    // The whole sound of a static sound.
    platform::CAudioBuffer m_Buffer;
    platform::EAudioFormat m_Format = platform::EAudioFormat::MONO16;
    int m_Rate = 0;
    bool m_Streamed = false;
    bool m_Loaded = false;
    bool m_Playing = false;
    bool m_Paused = false;
    std::string m_Group;
    float m_Volume = 1.0f;
    // A group whose volume was never set plays at full volume.
    float m_GroupVolume = 1.0f;
    platform::COggDecoder m_Decoder;

    CSoundSourcePool& m_Pool;
    IResource* m_Resource = nullptr;
    SOggMemorySource m_Memory;
    int m_Channels = 0;
    size_t m_StreamBufferBytes = STREAM_BUFFER_BYTES;
    // The decoder reached the end of a stream that does not (or can no longer) loop.
    bool m_StreamEnded = false;
    int m_Refills = 0;
    size_t m_DecodedBytes = 0;
    std::unique_ptr<char[]> m_Block;
    size_t m_BlockSize = 0;
};

} // namespace ZEL
