/*
 * Encodes PNGs into strings through stb_image_write's callback writer.
 */
#include "PngWrite.h"

#include <stb/stb_image_write.h>

#include <cstddef>
#include <vector>

namespace ZEL::test
{

std::string EncodePng(int width, int height, int channels, const uint8_t* pixels)
{
    std::string bytes;
    // The callback appends each piece to bytes; the stride is width * channels, so rows have no
    // padding.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<size_t>(size));
        },
        &bytes, width, height, channels, pixels, width * channels);
    return bytes;
}

std::string FlatColourPng(int width, int height, uint32_t rgb)
{
    // Every byte starts at 255, so alpha stays opaque and only the RGB bytes are written below.
    std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
    for (size_t i = 0; i < rgba.size(); i += 4)
    {
        rgba[i] = static_cast<uint8_t>(rgb >> 16);
        rgba[i + 1] = static_cast<uint8_t>(rgb >> 8);
        rgba[i + 2] = static_cast<uint8_t>(rgb);
    }
    return EncodePng(width, height, 4, rgba.data());
}

} // namespace ZEL::test
