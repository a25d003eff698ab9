#include "ImageDecoder.h"

#include "DdsReader.h"

#include <png.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstring>
#include <vector>

// Only the formats the engine reads: every other decoder of the library would be attack surface for files
// a player can replace. Static, so that no other copy of the library in the process can meet ours.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 16384
namespace
{
// Broken files make the library copy zero bytes to or from a null pointer, which memcpy does not allow.
void* StbMemcpy(void* to, const void* from, size_t count)
{
    return count == 0 ? to : std::memcpy(to, from, count);
}
} // namespace
#define memcpy StbMemcpy
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#ifdef __clang__
// Once the entropy data of a broken JPEG has run out, the library's bit reader shifts zero bits by 32 or
// more: undefined in the language, harmless in effect. The sanitizer is told so that fuzzing goes on to real
// faults.
#pragma clang attribute push(__attribute__((no_sanitize("shift-exponent"))), apply_to = function)
#endif
#include <stb_image.h>
#ifdef __clang__
#pragma clang attribute pop
#endif
#pragma GCC diagnostic pop
#undef memcpy

namespace ZEL
{

static_assert(kMaxImageSide <= STBI_MAX_DIMENSIONS);

bool IsImageSizeAllowed(uint64_t width, uint64_t height)
{
    return width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImageTexels;
}

uint32_t MipExtent(uint32_t size, unsigned int level)
{
    const uint32_t extent = level < 32 ? size >> level : 0;
    return extent > 0 ? extent : 1;
}

namespace
{

// The bytes libpng reads from, and how far it has come.
struct SPngSource
{
    const uint8_t* bytes = nullptr;
    size_t size = 0;
    size_t offset = 0;
};

void PngMemoryRead(png_structp png, png_bytep out, png_size_t count)
{
    SPngSource* source = static_cast<SPngSource*>(png_get_io_ptr(png));
    if (source == nullptr || count > source->size - source->offset)
    {
        png_error(png, "read past the end of the data");
    }
    std::memcpy(out, source->bytes + source->offset, count);
    source->offset += count;
}

// Ends the decode without libpng's own report on stderr.
[[noreturn]] void PngError(png_structp png, png_const_charp /*message*/)
{
    png_longjmp(png, 1);
}

void PngWarning(png_structp /*png*/, png_const_charp /*message*/) {}

// libpng leaves this function by longjmp on any error, so nothing in its frame may need a destructor: the
// vectors it fills belong to the caller.
bool ReadPng(png_structp png, png_infop info, SPngSource* source, SPngImage* image,
             std::vector<png_bytep>* rows)
{
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        return false;
    }
    png_set_read_fn(png, source, PngMemoryRead);
    png_set_sig_bytes(png, 8);
    png_set_user_limits(png, kMaxImageSide, kMaxImageSide);
    png_read_info(png, info);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int bitDepth = 0;
    int colorType = 0;
    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    if (bitDepth == 16)
    {
        png_set_strip_16(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY && bitDepth < 8)
    {
        png_set_expand_gray_1_2_4_to_8(png);
    }
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
    {
        png_set_gray_to_rgb(png);
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE)
    {
        png_set_palette_to_rgb(png);
    }
    if (png_get_valid(png, info, PNG_INFO_tRNS) != 0)
    {
        png_set_tRNS_to_alpha(png);
    }
    png_set_interlace_handling(png);
    png_set_bgr(png);
    png_read_update_info(png, info);

    png_get_IHDR(png, info, &width, &height, &bitDepth, &colorType, nullptr, nullptr, nullptr);
    if (bitDepth != 8 || (colorType != PNG_COLOR_TYPE_RGB && colorType != PNG_COLOR_TYPE_RGB_ALPHA) ||
        !IsImageSizeAllowed(width, height))
    {
        return false;
    }
    const size_t channels = colorType == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 3;
    const size_t rowBytes = static_cast<size_t>(width) * channels;
    if (png_get_rowbytes(png, info) != rowBytes)
    {
        return false;
    }
    image->width = width;
    image->height = height;
    image->bitDepth = bitDepth;
    image->colorType = colorType;
    image->pixels.resize(rowBytes * height);
    rows->resize(height);
    for (size_t y = 0; y < height; ++y)
    {
        (*rows)[y] = image->pixels.data() + y * rowBytes;
    }
    png_read_image(png, rows->data());
    return true;
}

bool IsBmpFile(const uint8_t* data, size_t size)
{
    return size >= 2 && data[0] == 'B' && data[1] == 'M';
}

uint32_t ReadLe(const uint8_t* p, int bytes)
{
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
    {
        value = (value << 8) | p[i];
    }
    return value;
}

// The library fills a short uncompressed bitmap up with black; a file that ends early is broken.
bool BmpHoldsItsPixels(const uint8_t* data, size_t size)
{
    if (size < 26)
    {
        return false;
    }
    const uint64_t offset = ReadLe(data + 10, 4);
    const uint32_t infoSize = ReadLe(data + 14, 4);
    uint64_t width = 0;
    uint64_t height = 0;
    uint64_t bits = 0;
    uint32_t compression = 0;
    if (infoSize == 12)
    {
        width = ReadLe(data + 18, 2);
        height = ReadLe(data + 20, 2);
        bits = ReadLe(data + 24, 2);
    }
    else
    {
        if (size < 34)
        {
            return false;
        }
        const int32_t signedWidth = static_cast<int32_t>(ReadLe(data + 18, 4));
        const int32_t signedHeight = static_cast<int32_t>(ReadLe(data + 22, 4));
        width = signedWidth < 0 ? 0 : static_cast<uint64_t>(signedWidth);
        height = signedHeight < 0 ? 0 - static_cast<uint64_t>(static_cast<int64_t>(signedHeight))
                                  : static_cast<uint64_t>(signedHeight);
        bits = ReadLe(data + 28, 2);
        compression = ReadLe(data + 30, 4);
    }
    // Run-length files have no fixed size; the library refuses them anyway. It reads every other kind,
    // whatever the number says, as uncompressed rows.
    if (compression == 1 || compression == 2)
    {
        return true;
    }
    if (!IsImageSizeAllowed(width, height) || bits == 0 || bits > 32)
    {
        return false;
    }
    const uint64_t stride = (width * bits + 31) / 32 * 4;
    return offset + stride * height <= size;
}

// stb_image 2.27 writes past its Huffman tables when the code counts of one table add up to more than 256.
// It takes a table from wherever it meets 0xFF, any run of 0xFF and then 0xC4, so every such place is read
// the way it would read it (zeros past the end) and the file is refused when one table overflows.
bool JpegHuffmanTablesFit(const uint8_t* data, size_t size)
{
    const auto byteAt = [data, size](size_t i) -> unsigned int { return i < size ? data[i] : 0u; };
    for (size_t i = 0; i < size; ++i)
    {
        if (data[i] != 0xFF)
        {
            continue;
        }
        size_t marker = i + 1;
        while (marker < size && data[marker] == 0xFF)
        {
            ++marker;
        }
        // The scan goes on after the run: a file of nothing but 0xFF costs one pass.
        i = marker - 1;
        if (marker >= size || data[marker] != 0xC4)
        {
            continue;
        }
        size_t at = marker + 1;
        long remaining = static_cast<long>((byteAt(at) << 8) | byteAt(at + 1)) - 2;
        at += 2;
        while (remaining > 0 && at <= size)
        {
            const unsigned int tableClass = byteAt(at) >> 4;
            const unsigned int tableId = byteAt(at) & 15;
            ++at;
            if (tableClass > 1 || tableId > 3)
            {
                break; // the library refuses this one itself
            }
            unsigned int codes = 0;
            for (int length = 0; length < 16; ++length)
            {
                codes += byteAt(at++);
            }
            if (codes > 256)
            {
                return false;
            }
            at += codes;
            remaining -= 17 + static_cast<long>(codes);
        }
    }
    return true;
}

bool IsPngFile(const uint8_t* data, size_t size)
{
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    return size >= sizeof(kSignature) && std::memcmp(data, kSignature, sizeof(kSignature)) == 0;
}

// The library sets aside what a data chunk's length promises before it reads it: 2 GB for a lie of a few
// bytes. Every chunk up to the closing one must lie inside the file.
bool PngChunksFit(const uint8_t* data, size_t size)
{
    size_t at = 8;
    while (size - at >= 12)
    {
        const uint64_t length = (uint64_t{data[at]} << 24) | (uint64_t{data[at + 1]} << 16) |
                                (uint64_t{data[at + 2]} << 8) | data[at + 3];
        if (length > size - at - 12)
        {
            return false;
        }
        if (std::memcmp(data + at + 4, "IEND", 4) == 0)
        {
            return true;
        }
        at += 12 + static_cast<size_t>(length);
    }
    return false;
}

bool DecodeWithStb(const uint8_t* data, size_t size, SDecodedImage& image)
{
    if (size > static_cast<size_t>(INT_MAX))
    {
        return false;
    }
    // Both checks come before the library reads even the header.
    const bool bmp = IsBmpFile(data, size);
    if ((data[0] == 0xFF && !JpegHuffmanTablesFit(data, size)) || (bmp && !BmpHoldsItsPixels(data, size)) ||
        (IsPngFile(data, size) && !PngChunksFit(data, size)))
    {
        return false;
    }
    const int length = static_cast<int>(size);
    int width = 0;
    int height = 0;
    int channels = 0;
    if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0 ||
        !IsImageSizeAllowed(static_cast<uint64_t>(std::max(width, 0)),
                            static_cast<uint64_t>(std::max(height, 0))))
    {
        return false;
    }
    stbi_uc* rgba = stbi_load_from_memory(data, length, &width, &height, &channels, 4);
    if (rgba == nullptr)
    {
        return false;
    }
    if (!IsImageSizeAllowed(static_cast<uint64_t>(std::max(width, 0)),
                            static_cast<uint64_t>(std::max(height, 0))))
    {
        stbi_image_free(rgba);
        return false;
    }
    image.width = static_cast<uint32_t>(width);
    image.height = static_cast<uint32_t>(height);
    const size_t texels = static_cast<size_t>(image.width) * image.height;
    std::vector<uint8_t> level(texels * 4);
    for (size_t i = 0; i < texels; ++i)
    {
        const stbi_uc* in = rgba + i * 4;
        uint8_t* out = level.data() + i * 4;
        out[0] = in[2];
        out[1] = in[1];
        out[2] = in[0];
        // Bitmaps are opaque: 32-bit ones keep an unused byte there.
        out[3] = bmp ? 255 : in[3];
    }
    stbi_image_free(rgba);
    image.levels.push_back(std::move(level));
    return true;
}

} // namespace

bool DecodePngFromMemory(const uint8_t* data, size_t size, SPngImage& image)
{
    image = SPngImage{};
    // The signature is skipped, not examined.
    if (data == nullptr || size < 8)
    {
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (png == nullptr)
    {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return false;
    }
    SPngSource source{data, size, 8};
    std::vector<png_bytep> rows;
    const bool decoded = ReadPng(png, info, &source, &image, &rows);
    png_destroy_read_struct(&png, &info, nullptr);
    if (!decoded)
    {
        image = SPngImage{};
    }
    return decoded;
}

bool DecodeImageFromMemory(const uint8_t* data, size_t size, SDecodedImage& image)
{
    image = SDecodedImage{};
    if (data == nullptr || size == 0)
    {
        return false;
    }
    const bool decoded =
        IsDdsFile(data, size) ? DecodeDdsFromMemory(data, size, image) : DecodeWithStb(data, size, image);
    if (!decoded)
    {
        image = SDecodedImage{};
    }
    return decoded;
}

} // namespace ZEL
