#pragma once

// Image files to texels in memory: PNG through libpng, JPEG, BMP and PNG without alpha through stb_image,
// DDS through our own reader. Safe on any thread.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ZEL
{

// Larger images are refused before anything is allocated for them.
constexpr uint32_t kMaxImageSide = 16384;
constexpr uint64_t kMaxImageTexels = uint64_t{64} * 1024 * 1024;

// Both sides at least 1 and within the caps.
bool IsImageSizeAllowed(uint64_t width, uint64_t height);
// The side of a mip level: halved per level, never below 1.
uint32_t MipExtent(uint32_t size, unsigned int level);

// PNG colour types after the conversions.
constexpr int kPngColorRgb = 2;
constexpr int kPngColorRgba = 6;

// The result of DecodePngFromMemory: rows top to bottom, each width x channels bytes in the order blue,
// green, red and, for colour type 6, alpha.
struct SPngImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    int bitDepth = 0;
    int colorType = 0;
    std::vector<uint8_t> pixels;
};

// 16-bit channels become 8, grey and palettes become RGB, a transparency chunk becomes alpha. False for a
// corrupt or truncated file or one over the size caps; the image is then empty.
bool DecodePngFromMemory(const uint8_t* data, size_t size, SPngImage& image);

// A decoded image with its mip levels, level 0 first, each MipExtent(width) x MipExtent(height) texels of
// blue, green, red, alpha, rows top to bottom without padding.
struct SDecodedImage
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<std::vector<uint8_t>> levels;
};

// Every image the PNG path does not take: DDS (by its magic), JPEG, BMP (always opaque) and PNG. False, with
// the image empty, for anything it cannot read whole.
bool DecodeImageFromMemory(const uint8_t* data, size_t size, SDecodedImage& image);

} // namespace ZEL
