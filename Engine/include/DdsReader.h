#pragma once

// DirectDraw surface files: DXT1 (with its one-bit alpha), DXT3, DXT5 and uncompressed 24- and 32-bit RGB
// with 8 bits a channel, each with its mip levels, decoded to BGRA. Cube maps, volumes and other formats are
// refused.
#include "ImageDecoder.h"

#include <cstddef>
#include <cstdint>

namespace ZEL
{

// The file starts with "DDS ".
bool IsDdsFile(const uint8_t* data, size_t size);

// False, with the image empty, when the header is malformed, the format unsupported or a level's bytes run
// past the end of the data.
bool DecodeDdsFromMemory(const uint8_t* data, size_t size, SDecodedImage& image);

} // namespace ZEL
