/*
 * Reads a whole WAV file into memory and walks its RIFF chunks to collect 16-bit samples. Any fmt
 * chunk is checked for 16 bits per sample before the data chunk is read. Every sample from the
 * data chunk's start to the end of the file is taken, whatever size the chunk header states.
 */
#include "WaveFile.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace ZEL::test
{

std::vector<int16_t> ReadWaveSamples(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // The whole file is read at once; a file that cannot be opened gives an empty string and so no
    // samples.
    const std::string wave((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples;
    // A file of 44 bytes or fewer, or one without "RIFF" at offset 0 and "WAVE" at offset 8, gives
    // no samples.
    if (wave.size() <= 44u || wave.compare(0, 4, "RIFF") != 0 || wave.compare(8, 4, "WAVE") != 0)
    {
        return samples;
    }
    // Chunks begin at offset 12, after the RIFF header; each has a 4-byte id and a 4-byte size,
    // followed by its body.
    for (size_t at = 12; at + 8 <= wave.size();)
    {
        uint32_t size = 0;
        std::memcpy(&size, wave.data() + at + 4, 4);
        const size_t body = at + 8;
        if (wave.compare(at, 4, "fmt ") == 0)
        {
            uint16_t bits = 0;
            if (body + 16 > wave.size())
            {
                return samples;
            }
            // Bits per sample sits 14 bytes into the fmt body; any value other than 16 returns no
            // samples.
            std::memcpy(&bits, wave.data() + body + 14, 2);
            if (bits != 16)
            {
                return samples;
            }
        }
        if (wave.compare(at, 4, "data") == 0)
        {
            // The chunk's size is not used here, so samples run to the end of the file; a trailing
            // odd byte is dropped.
            for (size_t i = body; i + 2 <= wave.size(); i += 2)
            {
                int16_t sample = 0;
                std::memcpy(&sample, wave.data() + i, 2);
                samples.push_back(sample);
            }
            break;
        }
        // A body of odd size is followed by a pad byte, so a size of 5 moves the scan to body + 6.
        at = body + size + (size & 1u);
    }
    return samples;
}

} // namespace ZEL::test
