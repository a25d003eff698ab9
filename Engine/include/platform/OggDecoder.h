#pragma once

// Ogg Vorbis decoding as the engine sees it: vorbisfile stays behind this.
#include <cstddef>
#include <cstdint>
#include <memory>

namespace ZEL::platform
{

// How the decoder pulls the compressed bytes, in the shapes of fread, fseek, fclose and ftell (whence is
// SEEK_SET, SEEK_CUR or SEEK_END).
struct SOggCallbacks
{
    size_t (*read)(void* destination, size_t size, size_t count, void* source) = nullptr;
    int (*seek)(void* source, int64_t offset, int whence) = nullptr;
    int (*close)(void* source) = nullptr;
    long (*tell)(void* source) = nullptr;
};

// What COggDecoder::Read answers besides a byte count.
constexpr long OGG_READ_END = 0;
// A gap in the data: the next read may deliver again.
constexpr long OGG_READ_HOLE = -1;
// A broken stream or a bad call: reading on is pointless.
constexpr long OGG_READ_ERROR = -2;

// One Ogg Vorbis stream over caller-owned bytes.
class COggDecoder
{
public:
    COggDecoder();
    ~COggDecoder();
    COggDecoder(const COggDecoder&) = delete;
    COggDecoder& operator=(const COggDecoder&) = delete;

    // False when the bytes are not an Ogg Vorbis stream. The source must outlive the decoder.
    bool Open(void* source, const SOggCallbacks& callbacks);
    void Close();
    bool IsOpen() const;

    int GetChannels() const;
    int GetRate() const;
    // Sample frames of the whole stream; negative when the stream cannot tell.
    int64_t GetTotalSamples() const;

    // Up to bytes of 16-bit signed little-endian interleaved samples: the count read, OGG_READ_END,
    // OGG_READ_HOLE or OGG_READ_ERROR.
    long Read(char* destination, int bytes);
    // Back to the first sample.
    bool Rewind();

private:
    struct SState;
    std::unique_ptr<SState> m_State;
    bool m_Open = false;
};

} // namespace ZEL::platform
