#pragma once

// Sound output as the engine sees it: OpenAL stays behind this. Every call reads the library's error
// state; a call that failed answers false (or its "none" value) and leaves the reason in LastAudioError.
// Ids are never 0 for a live buffer or source; 0 stands for none.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace ZEL::platform
{

enum class EAudioFormat
{
    MONO16,
    STEREO16,
};

enum class ESourceState
{
    INITIAL,
    PLAYING,
    PAUSED,
    STOPPED,
    // The id names no source (or there is no current context).
    INVALID,
};

// "alSourcePlay: AL_INVALID_NAME" for the last call of this thread that failed.
std::string LastAudioError();

// The default output device with one current context; the listener sits at the origin, still, looking
// down -z with +y up.
class CAudioDevice
{
public:
    CAudioDevice();
    ~CAudioDevice();
    CAudioDevice(const CAudioDevice&) = delete;
    CAudioDevice& operator=(const CAudioDevice&) = delete;

    // False when there is no default device or it gives no context.
    bool Open();
    // A device that mixes only when RenderSamples asks, 16-bit at the rate: sources advance exactly as far
    // as a test renders. False when the library has no loopback or refuses the format.
    bool OpenLoopback(int rate, bool stereo);
    // Mixes frames sample frames into out (frames x channels values); only on a loopback device.
    bool RenderSamples(int16_t* out, int frames);
    // Releases the context, destroys it and closes the device. Buffers and sources must be gone by then.
    void Close();
    bool IsOpen() const;

private:
    struct SHandles;
    std::unique_ptr<SHandles> m_Handles;
};

// One OpenAL buffer, deleted with its holder.
class CAudioBuffer
{
public:
    CAudioBuffer() = default;
    ~CAudioBuffer();
    CAudioBuffer(CAudioBuffer&& other) noexcept;
    CAudioBuffer& operator=(CAudioBuffer&& other) noexcept;
    CAudioBuffer(const CAudioBuffer&) = delete;
    CAudioBuffer& operator=(const CAudioBuffer&) = delete;

    // Generates the buffer (an old one is deleted first).
    bool Create();
    // A buffer still attached to or queued on a source cannot be deleted; detach it first.
    void Destroy();
    // 16-bit signed samples in native byte order, interleaved for stereo.
    bool SetData(EAudioFormat format, const void* data, size_t bytes, int rate);

    uint32_t GetId() const { return m_Id; }
    bool IsValid() const { return m_Id != 0; }

private:
    uint32_t m_Id = 0;
};

// One OpenAL source, stopped, emptied and deleted with its holder.
class CAudioSource
{
public:
    CAudioSource() = default;
    ~CAudioSource();
    CAudioSource(CAudioSource&& other) noexcept;
    CAudioSource& operator=(CAudioSource&& other) noexcept;
    CAudioSource(const CAudioSource&) = delete;
    CAudioSource& operator=(const CAudioSource&) = delete;

    bool Create();
    void Destroy();

    uint32_t GetId() const { return m_Id; }
    bool IsValid() const { return m_Id != 0; }

private:
    uint32_t m_Id = 0;
};

// Operations on a source by id: the pool owns the holders, sounds borrow the ids.
bool SourceSetPitch(uint32_t source, float pitch);
bool SourceSetGain(uint32_t source, float gain);
// -1 when the gain cannot be read.
float SourceGetGain(uint32_t source);
bool SourceSetLooping(uint32_t source, bool looped);
// Attaches one whole buffer; 0 detaches everything, queued buffers too. Only on a stopped source.
bool SourceSetBuffer(uint32_t source, uint32_t buffer);
bool SourceQueueBuffer(uint32_t source, uint32_t buffer);
// Takes the oldest buffer that has played out off the queue; 0 when none has.
uint32_t SourceUnqueueBuffer(uint32_t source);
// Buffers that have played out, and buffers on the queue (played or not); -1 when they cannot be read.
int SourceGetProcessed(uint32_t source);
int SourceGetQueued(uint32_t source);
ESourceState SourceGetState(uint32_t source);
// Sample frames played of the current buffer; -1 when it cannot be read.
int SourceGetSampleOffset(uint32_t source);
// Playing restarts a playing source from its start and continues a paused one where it stopped.
bool SourcePlay(uint32_t source);
bool SourcePause(uint32_t source);
bool SourceStop(uint32_t source);
bool SourceRewind(uint32_t source);

} // namespace ZEL::platform
