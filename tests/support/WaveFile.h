#pragma once

// The WAV files OpenAL Soft's wave driver writes, read back by the sound tests.
#include <cstdint>
#include <filesystem>
#include <vector>

namespace ZEL::test
{

// The 16-bit samples of the file's data chunk, the channels in turn; empty unless it is a 16-bit WAV. The
// data size is written only when the device closes, so the samples run to the end of the file.
std::vector<int16_t> ReadWaveSamples(const std::filesystem::path& path);

} // namespace ZEL::test
