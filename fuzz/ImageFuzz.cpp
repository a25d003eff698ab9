// libFuzzer target: the same bytes go to the PNG decoder, the generic decoder and the DDS reader. A decode
// that succeeds must describe exactly the texels it returns.
#include "DdsReader.h"
#include "ImageDecoder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace
{

void CheckImage(const ZEL::SDecodedImage& image)
{
    if (image.levels.empty() || !ZEL::IsImageSizeAllowed(image.width, image.height))
    {
        std::abort();
    }
    for (size_t level = 0; level < image.levels.size(); ++level)
    {
        const unsigned int l = static_cast<unsigned int>(level);
        if (image.levels[level].size() !=
            size_t{ZEL::MipExtent(image.width, l)} * ZEL::MipExtent(image.height, l) * 4)
        {
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZEL::SPngImage png;
    if (ZEL::DecodePngFromMemory(data, size, png))
    {
        const size_t channels = png.colorType == ZEL::kPngColorRgba ? 4 : 3;
        if (png.bitDepth != 8 || png.pixels.size() != size_t{png.width} * png.height * channels)
        {
            std::abort();
        }
    }
    ZEL::SDecodedImage image;
    if (ZEL::DecodeImageFromMemory(data, size, image))
    {
        CheckImage(image);
    }
    if (ZEL::DecodeDdsFromMemory(data, size, image))
    {
        CheckImage(image);
    }
    return 0;
}
