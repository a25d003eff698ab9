// libFuzzer target: any bytes as an Ogg Theora clip, with sound going to an interface that only reads it.
// A clip that is made must hand out frames of its own picture size, through looping, seeking and destruction.
#include "platform/TheoraVideo.h"

#include <ogg/ogg.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

namespace platform = ZEL::platform;

// Serves the fuzz bytes from memory as the clip's data. Reads and seeks are clamped to the buffer,
// so a position at or past the end gives zero-byte reads instead of an error.
class CFuzzSource : public platform::TheoraDataSource
{
public:
    explicit CFuzzSource(std::vector<uint8_t> bytes) : m_Bytes(std::move(bytes)) {}
    int Read(void* destination, int bytes) override
    {
        if (bytes <= 0 || m_Position >= m_Bytes.size())
        {
            return 0;
        }
        // Copies at most what remains. With 100 bytes, the position at 90 and a request for 64, it
        // returns 10 and leaves the position at 100.
        const size_t count = std::min<size_t>(static_cast<size_t>(bytes), m_Bytes.size() - m_Position);
        std::memcpy(destination, m_Bytes.data() + m_Position, count);
        m_Position += count;
        return static_cast<int>(count);
    }
    std::string GetName() override { return "fuzz.ogv"; }
    // A seek beyond the end stops at the size, so Tell then equals GetSize and the next Read
    // returns 0.
    void Seek(uint64_t position) override { m_Position = std::min<uint64_t>(position, m_Bytes.size()); }
    uint64_t GetSize() override { return m_Bytes.size(); }
    uint64_t Tell() override { return m_Position; }

private:
    std::vector<uint8_t> m_Bytes;
    uint64_t m_Position = 0;
};

class CReadingAudio : public platform::TheoraAudioInterface
{
public:
    using TheoraAudioInterface::TheoraAudioInterface;
    // Sums every sample so that each value the decoder hands over is really read. A sanitizer can
    // then flag a short or uninitialised sample buffer.
    void InsertSamples(const float* samples, int count) override
    {
        for (int i = 0; i < count; ++i)
        {
            m_Sum += samples[i];
        }
    }
    float m_Sum = 0.0f;
};

class CReadingFactory : public platform::TheoraAudioInterfaceFactory
{
public:
    platform::TheoraAudioInterface* CreateInstance(platform::TheoraVideoClip* clip, int channels,
                                                   int rate) override
    {
        // A clip that asks for no channels or no rate is turned into a crash the fuzzer reports.
        if (channels <= 0 || rate <= 0)
        {
            std::abort();
        }
        return new CReadingAudio(clip, channels, rate);
    }
};

// A mutated page would fail its checksum and never reach the decoders: every page found gets a right one.
void FixChecksums(std::vector<uint8_t>& bytes)
{
    // Tries every byte offset. 27 is the fixed Ogg page header length, and its last byte, at
    // offset 26, holds the segment count.
    for (size_t at = 0; at + 27 <= bytes.size(); ++at)
    {
        if (std::memcmp(bytes.data() + at, "OggS", 4) != 0)
        {
            continue;
        }
        const size_t segments = bytes[at + 26];
        // A segment table that runs past the end stops the whole scan.
        if (at + 27 + segments > bytes.size())
        {
            break;
        }
        size_t body = 0;
        for (size_t i = 0; i < segments; ++i)
        {
            body += bytes[at + 27 + i];
        }
        // A body that runs past the end skips only this match, and the scan goes on at the next
        // byte.
        if (at + 27 + segments + body > bytes.size())
        {
            continue;
        }
        ogg_page page;
        page.header = bytes.data() + at;
        page.header_len = static_cast<long>(27 + segments);
        page.body = bytes.data() + at + 27 + segments;
        page.body_len = static_cast<long>(body);
        // libogg computes the CRC over header and body and writes it into the header, so the
        // vector is patched in place.
        ogg_page_checksum_set(&page);
    }
}

// Builds the manager and its audio factory once per process and reuses them for every input. The
// lambda runs only on the first call, to silence logging and install the factory.
platform::TheoraVideoManager& Manager()
{
    static CReadingFactory factory;
    static platform::TheoraVideoManager manager;
    static const bool ready = []
    {
        manager.SetLogFunction([](const std::string&) {});
        manager.SetAudioInterfaceFactory(&factory);
        return true;
    }();
    (void)ready;
    return manager;
}

void CheckFrame(const platform::TheoraVideoClip& clip, const platform::TheoraVideoFrame& frame)
{
    // Every frame must match the clip's picture size and carry 3 bytes per pixel; any mismatch
    // aborts.
    if (frame.GetWidth() != clip.GetWidth() || frame.GetHeight() != clip.GetHeight() || frame.GetBpp() != 3)
    {
        std::abort();
    }
    // Touches the first and the last byte, so that a short buffer shows.
    const size_t size = static_cast<size_t>(frame.GetWidth()) * static_cast<size_t>(frame.GetHeight()) * 3;
    // volatile keeps both reads from being optimised away. For a 16 by 16 clip the last index read
    // is 767.
    volatile uint8_t touched = frame.GetBuffer()[0];
    touched = frame.GetBuffer()[size - 1];
    (void)touched;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A copy is needed because the checksums are rewritten and the source takes ownership of the
    // bytes.
    std::vector<uint8_t> bytes(data, data + size);
    FixChecksums(bytes);
    platform::TheoraVideoManager& manager = Manager();
    platform::TheoraVideoClip* clip =
        manager.CreateVideoClip(std::make_unique<CFuzzSource>(std::move(bytes)), 2);
    // Bytes the manager cannot open give null, which ends the run quietly.
    if (clip == nullptr)
    {
        return 0;
    }
    // A clip that did open must have each side in 1..MAX_FRAME_SIDE and a positive frame rate. The
    // negated test also catches a NaN rate.
    if (clip->GetWidth() <= 0 || clip->GetHeight() <= 0 || clip->GetWidth() > manager.MAX_FRAME_SIDE ||
        clip->GetHeight() > manager.MAX_FRAME_SIDE || !(clip->GetFps() > 0.0f))
    {
        std::abort();
    }
    clip->WaitForCache(1.0f, 0.5f);
    // Eight steps of 0.2 s drive playback. From step 2 on the clip loops, and at step 5 it seeks
    // back to the start, so both paths run with frames in flight.
    for (int step = 0; step < 8; ++step)
    {
        if (platform::TheoraVideoFrame* frame = clip->GetNextFrame())
        {
            CheckFrame(*clip, *frame);
            clip->PopFrame();
        }
        clip->Update(0.2f);
        if (step == 2)
        {
            clip->SetAutoRestart(true);
        }
        if (step == 5)
        {
            clip->Seek(0.0f);
        }
        clip->WaitForCache(0.5f, 0.1f);
    }
    // Destruction goes through the manager, which covers teardown after looping and seeking.
    manager.DestroyVideoClip(clip);
    return 0;
}
