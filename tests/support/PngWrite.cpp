#include "PngWrite.h"

#include <stb/stb_image_write.h>

#include <cstddef>

namespace ZEL::test
{

std::string EncodePng(int width, int height, int channels, const uint8_t* pixels)
{
    std::string bytes;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                                       static_cast<size_t>(size));
        },
        &bytes, width, height, channels, pixels, width * channels);
    return bytes;
}

} // namespace ZEL::test
