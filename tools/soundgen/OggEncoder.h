#pragma once

// Ogg Vorbis encoding of generated samples.
#include <cstdint>
#include <string>
#include <vector>

namespace ZEL::tools::soundgen
{

struct SEncoding
{
    int channels = 1;
    int rate = 44100;
    // Vorbis VBR quality, -0.1 (smallest) to 1.0.
    float quality = 0.2f;
    // Stream serial number: fixed, so the same samples give the same file.
    int serial = 1;
    std::string title;
};

// Interleaved float samples in -1..1 (clipped beyond) to the bytes of an Ogg Vorbis file. False with a
// message in error when the encoder refuses the settings.
bool EncodeOggVorbis(const std::vector<float>& interleaved, const SEncoding& encoding,
                     std::vector<uint8_t>& file, std::string& error);

} // namespace ZEL::tools::soundgen
