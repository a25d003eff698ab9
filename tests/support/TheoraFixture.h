#pragma once

// Ogg Theora fixtures made in the test: flat-coloured or drawn frames, any picture size and chroma layout,
// with an optional Vorbis tone; and a data source over bytes in memory.
#include "platform/TheoraVideo.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ZEL::test
{

struct STheoraClipOptions
{
    int width = 32; // the picture; the coded frame is rounded up to 16
    int height = 16;
    int fps = 8;
    // One flat 0xRRGGBB colour per frame, in order; its length is the frame count.
    std::vector<uint32_t> colours;
    // When set, overrides colours: the RGB of pixel (x, y) of frame f as 0xRRGGBB.
    std::function<uint32_t(int frame, int x, int y)> pixel;
    int chroma = 420;      // 420, 422 or 444
    int audioChannels = 1; // 0: no sound stream
    int audioRate = 22050;
    float toneHz = 440.0f;      // a sine at half amplitude over the clip's duration
    float soundSeconds = -1.0f; // the tone's length when not the pictures' duration
    // Where the picture sits in the coded frame, which grows to hold it; the rest is magenta.
    int pictureX = 0;
    int pictureY = 0;
    // The logical streams' serial numbers, which muxers draw at random over all 32 bits.
    uint32_t videoSerial = 0x7E01;
    uint32_t soundSerial = 0x7E02;
};

// The file's bytes; empty when the encoder refuses the options.
std::vector<uint8_t> EncodeTheoraClip(const STheoraClipOptions& options);
// A side-by-side clip: the left half of every frame is the picture colour, the right half grey = alpha.
std::vector<uint8_t> EncodeSplitAlphaClip(int pictureWidth, int height, uint32_t colour, uint8_t alpha,
                                          int frames, int fps);

// The bytes as a clip's data source; reads past the end give 0.
class CBytesSource : public platform::TheoraDataSource
{
public:
    explicit CBytesSource(std::vector<uint8_t> bytes, std::string name = "clip.ogv")
        : m_Bytes(std::move(bytes)), m_Name(std::move(name))
    {
    }

    int Read(void* destination, int bytes) override;
    std::string GetName() override { return m_Name; }
    void Seek(uint64_t position) override
    {
        m_Position = position < m_Bytes.size() ? position : m_Bytes.size();
    }
    uint64_t GetSize() override { return m_Bytes.size(); }
    uint64_t Tell() override { return m_Position; }

private:
    std::vector<uint8_t> m_Bytes;
    std::string m_Name;
    uint64_t m_Position = 0;
};

} // namespace ZEL::test
