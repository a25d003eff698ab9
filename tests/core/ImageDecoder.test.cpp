/*
 * Tests the image decoders against files built in memory: PNGs written with libpng from
 * SPngFixture, JPEGs and BMPs written with stb_image_write, and DDS files assembled field by field
 * by BuildDds. DecodePngFromMemory returns 8-bit BGR or BGRA pixels with the colour type it chose,
 * while DecodeImageFromMemory returns BGRA mip levels for every format; DecodeDdsFromMemory and
 * IsImageSizeAllowed are also called directly. Colours must match exactly for lossless data, and
 * within a tolerance where JPEG or block interpolation rounds. Truncated, oversized, inconsistent
 * and randomly mutated files must fail with empty output, or else decode to buffers whose sizes
 * agree with the reported dimensions.
 */
#include "ImageDecoder.h"

#include "DdsReader.h"

#include <gtest/gtest.h>
#include <png.h>

#include <stb/stb_image_write.h>

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace ZEL::test
{
namespace
{

using Bytes = std::vector<uint8_t>;

// ---------------------------------------------------------------------------------------------------------
// PNG files written with libpng.

struct SPngFixture
{
    uint32_t width = 0;
    uint32_t height = 0;
    // The defaults of RGBA at 8 bits match the four bytes per texel that RgbaFixture stores.
    int colorType = PNG_COLOR_TYPE_RGBA;
    int bitDepth = 8;
    bool interlaced = false;
    // Rows as the file stores them: packed, 16-bit samples big-endian.
    Bytes rows;
    std::vector<png_color> palette;
    // The transparency chunk of a palette file.
    Bytes paletteAlpha;
    // The transparency chunk of a grey or RGB file.
    bool colourKey = false;
    png_color_16 key{};
};

// libpng write callback: it appends each piece of output to the Bytes passed as the io pointer in
// png_set_write_fn.
void AppendBytes(png_structp png, png_bytep data, png_size_t length)
{
    Bytes* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// The output is already in memory, so a flush has nothing to do.
void FlushNothing(png_structp /*png*/) {}

// libpng leaves by longjmp on an error: nothing in this frame needs a destructor.
bool WritePngInto(png_structp png, png_infop info, const SPngFixture* fixture, Bytes* out,
                  std::vector<png_bytep>* rowPointers)
{
    // setjmp returns non-zero when libpng jumps back after an error; the function then reports
    // false, and WritePng still destroys the structs.
    if (setjmp(png_jmpbuf(png)) != 0)
    {
        return false;
    }
    png_set_write_fn(png, out, AppendBytes, FlushNothing);
    png_set_IHDR(png, info, fixture->width, fixture->height, fixture->bitDepth, fixture->colorType,
                 fixture->interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!fixture->palette.empty())
    {
        png_set_PLTE(png, info, fixture->palette.data(), static_cast<int>(fixture->palette.size()));
    }
    if (!fixture->paletteAlpha.empty())
    {
        // PNG gives one alpha per palette index counting from index 0, and indices past the list
        // stay opaque; this is why index 2 decodes with alpha 255 in the palette case.
        png_set_tRNS(png, info, fixture->paletteAlpha.data(), static_cast<int>(fixture->paletteAlpha.size()),
                     nullptr);
    }
    if (fixture->colourKey)
    {
        // Texels whose colour equals the key become fully transparent.
        png_set_tRNS(png, info, nullptr, 0, &fixture->key);
    }
    png_write_info(png, info);
    png_write_image(png, rowPointers->data());
    png_write_end(png, nullptr);
    return true;
}

Bytes WritePng(const SPngFixture& fixture)
{
    // The row size comes from the packed rows. RgbaFixture, for example, gives 24 bytes over 2
    // rows, so 12 bytes per row, or 3 texels of 4 bytes.
    const size_t rowBytes = fixture.rows.size() / fixture.height;
    // The rows are copied because libpng takes non-const row pointers.
    Bytes rows = fixture.rows;
    std::vector<png_bytep> rowPointers(fixture.height);
    for (size_t y = 0; y < fixture.height; ++y)
    {
        rowPointers[y] = rows.data() + y * rowBytes;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    Bytes out;
    const bool written = WritePngInto(png, info, &fixture, &out, &rowPointers);
    png_destroy_write_struct(&png, &info);
    EXPECT_TRUE(written);
    return out;
}

// The reflected CRC-32 used by PNG chunk checksums.
uint32_t Crc32(const uint8_t* data, size_t size)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i)
    {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
        {
            // (0u - (crc & 1u)) is all ones when the low bit is set, so the polynomial is XORed in
            // only on those steps.
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return ~crc;
}

// PNG stores integers big-endian, so the most significant byte goes first.
void PutBigEndian(Bytes& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes[offset + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}

// Rewrites the size in the header chunk (which follows the signature) and its checksum.
Bytes WithHeaderSize(Bytes png, uint32_t width, uint32_t height)
{
    // The 8-byte signature, the 4-byte length and the 4-byte "IHDR" type put the width at 16 and
    // the height at 20. The checksum covers the type plus 13 data bytes (17 bytes from offset 12),
    // and it sits at 8 + 4 + 4 + 13 = 29.
    PutBigEndian(png, 16, width);
    PutBigEndian(png, 20, height);
    PutBigEndian(png, 29, Crc32(png.data() + 12, 17));
    return png;
}

// The second row holds partial alpha (128), transparent white and alpha 4. The expected BGRA shows
// that colours are returned as stored, not scaled by alpha.
SPngFixture RgbaFixture()
{
    SPngFixture fixture;
    fixture.width = 3;
    fixture.height = 2;
    fixture.rows = {255, 0,  0,  255, 0,   255, 0,   255, 0, 0, 255, 255, // red, green, blue
                    10,  20, 30, 128, 255, 255, 255, 0,   1, 2, 3,   4};
    return fixture;
}

// The same texels in the decoder's order.
const Bytes kRgbaFixtureBgra = {0,  0,  255, 255, 0,   255, 0,   255, 255, 0, 0, 255,
                                30, 20, 10,  128, 255, 255, 255, 0,   3,   2, 1, 4};

// ---------------------------------------------------------------------------------------------------------
// JPEG and BMP files written with stb_image_write.

void AppendToBytes(void* context, void* data, int size)
{
    // stb_image_write callback: the context is the Bytes that collects the file.
    Bytes* out = static_cast<Bytes*>(context);
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// 16 x 8: a red block left of a blue one, aligned to the JPEG blocks so that the colours stay flat.
Bytes RedBlueRgb()
{
    Bytes rgb;
    for (int y = 0; y < 8; ++y)
    {
        for (int x = 0; x < 16; ++x)
        {
            const bool red = x < 8;
            rgb.insert(rgb.end(),
                       {static_cast<uint8_t>(red ? 250 : 0), 0, static_cast<uint8_t>(red ? 0 : 250)});
        }
    }
    return rgb;
}

Bytes WriteJpeg(int width, int height, int channels, const Bytes& pixels)
{
    Bytes out;
    // Quality 100 keeps the JPEG error small enough for the tolerances used by Near.
    EXPECT_NE(stbi_write_jpg_to_func(AppendToBytes, &out, width, height, channels, pixels.data(), 100), 0);
    return out;
}

Bytes WriteBmp(int width, int height, int channels, const Bytes& pixels)
{
    Bytes out;
    EXPECT_NE(stbi_write_bmp_to_func(AppendToBytes, &out, width, height, channels, pixels.data()), 0);
    return out;
}

// ---------------------------------------------------------------------------------------------------------
// DDS files assembled by hand.

constexpr uint32_t kDdsFlags = 0x1 | 0x2 | 0x4 | 0x1000;
constexpr uint32_t kPfAlphaPixels = 0x1;
constexpr uint32_t kPfFourCC = 0x4;
constexpr uint32_t kPfRgb = 0x40;

// The four characters are packed little-endian with the first one in the lowest byte, matching
// their order in the file. The cast through uint8_t avoids sign extension of chars above 127.
constexpr uint32_t FourCC(const char (&text)[5])
{
    return static_cast<uint32_t>(static_cast<uint8_t>(text[0])) |
           (static_cast<uint32_t>(static_cast<uint8_t>(text[1])) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(text[2])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(text[3])) << 24);
}

// The defaults describe a 4 x 4 DXT1 image with no mip count, so the payload is a single 8-byte
// block.
struct SDdsFixture
{
    uint32_t magic = FourCC("DDS ");
    uint32_t headerSize = 124;
    uint32_t flags = kDdsFlags;
    uint32_t width = 4;
    uint32_t height = 4;
    uint32_t depth = 0;
    uint32_t mipCount = 0;
    uint32_t pfSize = 32;
    uint32_t pfFlags = kPfFourCC;
    uint32_t fourCC = FourCC("DXT1");
    uint32_t bitCount = 0;
    uint32_t masks[4] = {0, 0, 0, 0};
    uint32_t caps2 = 0;
};

void PutLittleEndian(Bytes& bytes, size_t offset, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
    {
        bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
    }
}

// The file is the 4-byte magic plus a 124-byte header, 128 bytes in all, followed by the payload.
// Fields not written stay zero.
Bytes BuildDds(const SDdsFixture& fixture, const Bytes& payload)
{
    // Sized once: appending the payload to the header makes GCC 12 at -O3 see a copy past the header.
    Bytes file(128 + payload.size(), 0);
    PutLittleEndian(file, 0, fixture.magic);
    PutLittleEndian(file, 4, fixture.headerSize);
    // The 0x20000 bit is set only when a mip count is given; MipLevels_EveryLevelDecoded shows
    // that without it the count is ignored.
    PutLittleEndian(file, 8, fixture.flags | (fixture.mipCount > 0 ? 0x20000u : 0u));
    // The header stores height before width.
    PutLittleEndian(file, 12, fixture.height);
    PutLittleEndian(file, 16, fixture.width);
    PutLittleEndian(file, 24, fixture.depth);
    PutLittleEndian(file, 28, fixture.mipCount);
    PutLittleEndian(file, 76, fixture.pfSize);
    PutLittleEndian(file, 80, fixture.pfFlags);
    PutLittleEndian(file, 84, fixture.fourCC);
    PutLittleEndian(file, 88, fixture.bitCount);
    for (int i = 0; i < 4; ++i)
    {
        PutLittleEndian(file, 92 + 4 * static_cast<size_t>(i), fixture.masks[i]);
    }
    PutLittleEndian(file, 108, 0x1000);
    PutLittleEndian(file, 112, fixture.caps2);
    std::copy(payload.begin(), payload.end(), file.begin() + 128);
    return file;
}

// Describes an uncompressed format: each mask selects one channel's bits from a texel of bits / 8
// bytes. Without alphaFlag the alpha mask is ignored, which X8R8G8B8 shows by decoding to alpha
// 255.
SDdsFixture RgbFixture(uint32_t bits, uint32_t r, uint32_t g, uint32_t b, uint32_t a, bool alphaFlag)
{
    SDdsFixture fixture;
    fixture.pfFlags = kPfRgb | (alphaFlag ? kPfAlphaPixels : 0u);
    fixture.fourCC = 0;
    fixture.bitCount = bits;
    fixture.masks[0] = r;
    fixture.masks[1] = g;
    fixture.masks[2] = b;
    fixture.masks[3] = a;
    return fixture;
}

// Read little-endian, a 32-bit texel with these masks stores its bytes as B, G, R, A, which is
// already the decoder's order, so the case of the same name decodes unchanged.
SDdsFixture A8R8G8B8(uint32_t width, uint32_t height)
{
    SDdsFixture fixture = RgbFixture(32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, true);
    fixture.width = width;
    fixture.height = height;
    return fixture;
}

// A colour block: two RGB565 end points and sixteen 2-bit indices, texel 0 in the lowest bits.
Bytes ColourBlock(uint16_t c0, uint16_t c1, uint32_t indices)
{
    // Both end points and the index word are stored little-endian.
    return {static_cast<uint8_t>(c0),
            static_cast<uint8_t>(c0 >> 8),
            static_cast<uint8_t>(c1),
            static_cast<uint8_t>(c1 >> 8),
            static_cast<uint8_t>(indices),
            static_cast<uint8_t>(indices >> 8),
            static_cast<uint8_t>(indices >> 16),
            static_cast<uint8_t>(indices >> 24)};
}

// Texel i takes index i modulo the count of indices a block knows.
uint32_t CyclingIndices2()
{
    uint32_t indices = 0;
    for (uint32_t i = 0; i < 16; ++i)
    {
        // Texel 1 gets index 1, texel 4 gets index 0 again, and so on. Every row therefore repeats
        // row 0, which is why texel (3, 3) equals texel (3, 0).
        indices |= (i % 4) << (2 * i);
    }
    return indices;
}

Bytes CyclingAlphaIndices3()
{
    uint64_t indices = 0;
    for (uint64_t i = 0; i < 16; ++i)
    {
        // 16 texels of 3 bits make 48 bits, stored as six little-endian bytes; texels 8 to 15
        // repeat the indices of texels 0 to 7.
        indices |= (i % 8) << (3 * i);
    }
    Bytes bytes;
    for (int i = 0; i < 6; ++i)
    {
        bytes.push_back(static_cast<uint8_t>(indices >> (8 * i)));
    }
    return bytes;
}

// In RGB565 red fills the top 5 bits and blue the bottom 5, so these are pure red and pure blue.
constexpr uint16_t kRed565 = 0xF800;
constexpr uint16_t kBlue565 = 0x001F;

// Joins the parts in order into a single buffer.
Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
    {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

Bytes Texel(const SDecodedImage& image, size_t level, uint32_t x, uint32_t y)
{
    // The row width of the level comes from MipExtent, and texels are 4 bytes in row-major order;
    // at() throws on a missing level rather than reading past the vector.
    const uint32_t width = MipExtent(image.width, static_cast<unsigned int>(level));
    const uint8_t* texel = image.levels.at(level).data() + (static_cast<size_t>(y) * width + x) * 4;
    return Bytes(texel, texel + 4);
}

// Each channel within the tolerance.
::testing::AssertionResult Near(const Bytes& actual, const Bytes& expected, int tolerance)
{
    if (actual.size() != expected.size())
    {
        return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size();
    }
    for (size_t i = 0; i < actual.size(); ++i)
    {
        // Each byte is compared by absolute difference, and the first one out of tolerance is
        // reported.
        if (std::abs(int{actual[i]} - int{expected[i]}) > tolerance)
        {
            return ::testing::AssertionFailure()
                   << "byte " << i << " is " << int{actual[i]} << ", expected " << int{expected[i]};
        }
    }
    return ::testing::AssertionSuccess();
}

Bytes Decode(const Bytes& file, bool* decoded, SDecodedImage* image)
{
    *decoded = DecodeImageFromMemory(file.data(), file.size(), *image);
    // Returns level 0, or an empty buffer when decoding fails or gives no levels, so callers can
    // compare the result without checking it first.
    return *decoded && !image->levels.empty() ? image->levels[0] : Bytes{};
}

// ---------------------------------------------------------------------------------------------------------

TEST(ImageSize, CapsBothSidesAndTheTexelCount)
{
    // Each side may be up to 16384, and a 0 side is refused.
    EXPECT_TRUE(IsImageSizeAllowed(1, 1));
    EXPECT_TRUE(IsImageSizeAllowed(16384, 4096));
    EXPECT_FALSE(IsImageSizeAllowed(0, 1));
    EXPECT_FALSE(IsImageSizeAllowed(1, 0));
    EXPECT_FALSE(IsImageSizeAllowed(16385, 1));
    // 16384 x 4096 (2^26 texels) is allowed but 16384 x 16384 (2^28) is not, so a total texel cap
    // lies between them even though both sides are within bounds.
    EXPECT_FALSE(IsImageSizeAllowed(16384, 16384));
    // Sides of 2^32 would overflow a 64-bit product if multiplied carelessly; they must still be
    // refused.
    EXPECT_FALSE(IsImageSizeAllowed(uint64_t{1} << 32, uint64_t{1} << 32));
}

TEST(DecodePng, AlphaFile_ExactBgraColours)
{
    const Bytes file = WritePng(RgbaFixture());
    SPngImage image;
    ASSERT_TRUE(DecodePngFromMemory(file.data(), file.size(), image));
    EXPECT_EQ(image.width, 3u);
    EXPECT_EQ(image.height, 2u);
    EXPECT_EQ(image.bitDepth, 8);
    EXPECT_EQ(image.colorType, kPngColorRgba);
    EXPECT_EQ(image.pixels, kRgbaFixtureBgra);
}

// Each case takes a different source format and names the 8-bit BGR or BGRA output and the colour
// type it must have.
TEST(DecodePng, Conversions_ToEightBitBgrOrBgra)
{
    struct SCase
    {
        const char* name;
        SPngFixture fixture;
        int colorType;
        Bytes pixels;
    };
    auto make = [](uint32_t width, uint32_t height, int colorType, int bitDepth, Bytes rows)
    {
        SPngFixture fixture;
        fixture.width = width;
        fixture.height = height;
        fixture.colorType = colorType;
        fixture.bitDepth = bitDepth;
        fixture.rows = std::move(rows);
        return fixture;
    };
    // Indices 0, 1 and 2 pick red, green and blue; in BGR order red becomes 0, 0, 255.
    SPngFixture palette = make(3, 1, PNG_COLOR_TYPE_PALETTE, 8, {0, 1, 2});
    palette.palette = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
    SPngFixture paletteAlpha = palette;
    paletteAlpha.paletteAlpha = {0, 100};
    // The second texel 4, 5, 6 matches the key, so it decodes with alpha 0, and the transparency
    // chunk turns the output into RGBA.
    SPngFixture colourKey = make(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6});
    colourKey.colourKey = true;
    colourKey.key.red = 4;
    colourKey.key.green = 5;
    colourKey.key.blue = 6;
    SPngFixture interlaced = RgbaFixture();
    interlaced.interlaced = true;

    // The 1-bit grey byte 0xA0 is bits 1, 0, 1, 0 for the four texels, which expand to 255, 0,
    // 255, 0. The 16-bit cases keep the high byte of each sample: RGBA 0x12, 0x56, 0x9A, 0xDE
    // becomes BGRA 0x9A, 0x56, 0x12, 0xDE, and grey 0xABCD becomes 0xAB.
    const SCase cases[] = {
        {"rgb", make(2, 1, PNG_COLOR_TYPE_RGB, 8, {1, 2, 3, 4, 5, 6}), kPngColorRgb, {3, 2, 1, 6, 5, 4}},
        {"grey", make(2, 1, PNG_COLOR_TYPE_GRAY, 8, {7, 200}), kPngColorRgb, {7, 7, 7, 200, 200, 200}},
        {"grey 1 bit",
         make(4, 1, PNG_COLOR_TYPE_GRAY, 1, {0xA0}),
         kPngColorRgb,
         {255, 255, 255, 0, 0, 0, 255, 255, 255, 0, 0, 0}},
        {"grey alpha",
         make(2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, {7, 0, 9, 255}),
         kPngColorRgba,
         {7, 7, 7, 0, 9, 9, 9, 255}},
        {"palette", palette, kPngColorRgb, {0, 0, 255, 0, 255, 0, 255, 0, 0}},
        {"palette with transparency",
         paletteAlpha,
         kPngColorRgba,
         {0, 0, 255, 0, 0, 255, 0, 100, 255, 0, 0, 255}},
        {"rgb colour key", colourKey, kPngColorRgba, {3, 2, 1, 255, 6, 5, 4, 0}},
        {"rgba 16 bit",
         make(1, 1, PNG_COLOR_TYPE_RGBA, 16, {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}),
         kPngColorRgba,
         {0x9A, 0x56, 0x12, 0xDE}},
        {"grey 16 bit", make(1, 1, PNG_COLOR_TYPE_GRAY, 16, {0xAB, 0xCD}), kPngColorRgb, {0xAB, 0xAB, 0xAB}},
        {"interlaced", interlaced, kPngColorRgba, kRgbaFixtureBgra},
    };
    for (const SCase& c : cases)
    {
        const Bytes file = WritePng(c.fixture);
        SPngImage image;
        ASSERT_TRUE(DecodePngFromMemory(file.data(), file.size(), image)) << c.name;
        EXPECT_EQ(image.bitDepth, 8) << c.name;
        EXPECT_EQ(image.colorType, c.colorType) << c.name;
        EXPECT_EQ(image.width, c.fixture.width) << c.name;
        EXPECT_EQ(image.pixels, c.pixels) << c.name;
    }
}

// The width 5 makes RGB rows 15 bytes, which is not a multiple of four.
TEST(DecodePng, OpaqueFiles_GenericPathKeepsExactSizeAndColours)
{
    SPngFixture rgb;
    rgb.width = 5;
    rgb.height = 3;
    rgb.colorType = PNG_COLOR_TYPE_RGB;
    SPngFixture grey = rgb;
    grey.colorType = PNG_COLOR_TYPE_GRAY;
    // Each texel gets distinct values, so a swapped or shifted texel shows up.
    for (uint8_t i = 0; i < 15; ++i)
    {
        rgb.rows.insert(rgb.rows.end(), {static_cast<uint8_t>(i * 10), static_cast<uint8_t>(i + 1), 200});
        grey.rows.push_back(static_cast<uint8_t>(i * 17));
    }
    bool decoded = false;
    SDecodedImage image;
    const Bytes rgbTexels = Decode(WritePng(rgb), &decoded, &image);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(image.width, 5u);
    EXPECT_EQ(image.height, 3u);
    ASSERT_EQ(image.levels.size(), 1u);
    // The second Decode overwrites image, so Texel reads the grey level, while the RGB texels were
    // kept in rgbTexels beforehand.
    const Bytes greyTexels = Decode(WritePng(grey), &decoded, &image);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(image.width, 5u);
    for (size_t i = 0; i < 15; ++i)
    {
        // Grey expands to equal B, G and R, and opaque files get alpha 255.
        EXPECT_EQ(Texel(image, 0, static_cast<uint32_t>(i % 5), static_cast<uint32_t>(i / 5)),
                  (Bytes{grey.rows[i], grey.rows[i], grey.rows[i], 255}));
        const Bytes expected = {rgb.rows[i * 3 + 2], rgb.rows[i * 3 + 1], rgb.rows[i * 3], 255};
        EXPECT_EQ(Bytes(rgbTexels.begin() + static_cast<long>(i * 4),
                        rgbTexels.begin() + static_cast<long>(i * 4 + 4)),
                  expected);
    }
}

TEST(DecodePng, BrokenFiles_Fail)
{
    const Bytes file = WritePng(RgbaFixture());
    SPngImage image;
    // Every cut that loses image data; only the closing chunk may go missing unnoticed.
    for (size_t length = 0; length + 12 < file.size(); ++length)
    {
        // 12 bytes is the size of a chunk with no data (length, type and checksum), which is the
        // size of the closing chunk; every shorter cut therefore loses real data.
        EXPECT_FALSE(DecodePngFromMemory(file.data(), length, image)) << length;
        // A failed decode leaves no pixels behind.
        EXPECT_TRUE(image.pixels.empty());
    }
    Bytes badHeaderCrc = file;
    // Byte 20 lies in the header's height, so the stored checksum no longer matches.
    badHeaderCrc[20] ^= 1;
    EXPECT_FALSE(DecodePngFromMemory(badHeaderCrc.data(), badHeaderCrc.size(), image));
    // A null pointer with length 0 must fail rather than be read.
    EXPECT_FALSE(DecodePngFromMemory(nullptr, 0, image));
    const Bytes jpeg = WriteJpeg(16, 8, 3, RedBlueRgb());
    EXPECT_FALSE(DecodePngFromMemory(jpeg.data(), jpeg.size(), image));
}

TEST(DecodePng, OversizedHeader_RefusedBeforeDecoding)
{
    const Bytes file = WritePng(RgbaFixture());
    SPngImage image;
    for (const auto& [width, height] : {std::pair{16385u, 1u}, std::pair{1u, 16385u},
                                        std::pair{16384u, 16384u}, std::pair{0x7FFFFFFFu, 0x7FFFFFFFu}})
    {
        // WithHeaderSize recomputes the checksum, so only the size check can refuse these files.
        const Bytes huge = WithHeaderSize(file, width, height);
        EXPECT_FALSE(DecodePngFromMemory(huge.data(), huge.size(), image)) << width << " x " << height;
    }
}

TEST(DecodeImage, Jpeg_ColoursWithinTolerance)
{
    bool decoded = false;
    SDecodedImage image;
    Decode(WriteJpeg(16, 8, 3, RedBlueRgb()), &decoded, &image);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(image.width, 16u);
    EXPECT_EQ(image.height, 8u);
    // Texel (3, 4) lies in the red half, which is 0, 0, 250 in BGRA, and (12, 4) lies in the blue
    // half.
    EXPECT_TRUE(Near(Texel(image, 0, 3, 4), {0, 0, 250, 255}, 8));
    EXPECT_TRUE(Near(Texel(image, 0, 12, 4), {250, 0, 0, 255}, 8));

    const Bytes grey(7 * 5, 90);
    // The one-channel JPEG expands to three equal channels, and the odd 7 x 5 size is not a whole
    // number of blocks.
    Decode(WriteJpeg(7, 5, 1, grey), &decoded, &image);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(image.width, 7u);
    EXPECT_EQ(image.height, 5u);
    EXPECT_TRUE(Near(Texel(image, 0, 3, 2), {90, 90, 90, 255}, 3));
}

// The library would write past its tables for a Huffman table of more than 256 codes.
TEST(DecodeImage, JpegHuffmanTableOfTooManyCodes_Refused)
{
    // A DHT segment of length 19 (the length bytes, the class and id byte, and 16 counts) with
    // every count 0xFF claims 16 x 255 = 4080 codes.
    Bytes table = {0xFF, 0xC4, 0x00, 0x13, 0x00};
    table.insert(table.end(), 16, 0xFF);
    // The table on its own after the start marker, padded so that the parser has bytes to read.
    const Bytes alone = Concat({{0xFF, 0xD8}, table, Bytes(64, 0)});
    const Bytes valid = WriteJpeg(16, 8, 3, RedBlueRgb());
    Bytes inside = valid;
    // The table goes in front of the first 0xFF 0xDA marker, so a valid file reaches it before its
    // scan data.
    for (size_t i = 0; i + 1 < inside.size(); ++i)
    {
        if (inside[i] == 0xFF && inside[i + 1] == 0xDA)
        {
            inside.insert(inside.begin() + static_cast<long>(i), table.begin(), table.end());
            break;
        }
    }
    ASSERT_GT(inside.size(), valid.size());
    SDecodedImage image;
    EXPECT_TRUE(DecodeImageFromMemory(valid.data(), valid.size(), image));
    EXPECT_FALSE(DecodeImageFromMemory(alone.data(), alone.size(), image));
    EXPECT_FALSE(DecodeImageFromMemory(inside.data(), inside.size(), image));
    // The earlier successful decode into the same image is cleared by the failure.
    EXPECT_TRUE(image.levels.empty());
}

TEST(DecodeImage, Bmp_ExactColoursAlwaysOpaque)
{
    const Bytes rgb = {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30, 40, 50, 60, 70, 80, 90};
    const Bytes rgba = {255, 0,  0,  64,  0,  255, 0,  0, 0,  0,  255, 128,
                        10,  20, 30, 255, 40, 50,  60, 1, 70, 80, 90,  2};
    // The 4-channel file carries varying alpha, yet the decoder returns 255 for every texel, with
    // colours in BGRA order.
    for (const int channels : {3, 4})
    {
        bool decoded = false;
        SDecodedImage image;
        const Bytes texels = Decode(WriteBmp(3, 2, channels, channels == 3 ? rgb : rgba), &decoded, &image);
        ASSERT_TRUE(decoded) << channels;
        EXPECT_EQ(image.width, 3u);
        EXPECT_EQ(image.height, 2u);
        EXPECT_EQ(texels, (Bytes{0,  0,  255, 255, 0,  255, 0,  255, 255, 0,  0,  255,
                                 30, 20, 10,  255, 60, 50,  40, 255, 90,  80, 70, 255}))
            << channels;
    }
}

TEST(DecodeImage, BmpShorterThanItsRows_Fails)
{
    const Bytes file = WriteBmp(3, 2, 3, Bytes(18, 77));
    SDecodedImage image;
    // Every strict prefix fails, and the whole file decodes.
    for (size_t length = 0; length < file.size(); ++length)
    {
        EXPECT_FALSE(DecodeImageFromMemory(file.data(), length, image)) << length;
    }
    EXPECT_TRUE(DecodeImageFromMemory(file.data(), file.size(), image));

    // An unknown compression number is read as plain rows, here 7424 x 8455 of them from a file of
    // 78 bytes.
    Bytes lying = file;
    // These offsets hold the little-endian width, height and compression fields.
    PutLittleEndian(lying, 18, 7424);
    PutLittleEndian(lying, 22, 8455);
    PutLittleEndian(lying, 30, 0xFFFFFFFFu);
    EXPECT_FALSE(DecodeImageFromMemory(lying.data(), lying.size(), image));
}

// The end points are red and blue, and 0xF800 > 0x001F selects four-colour mode. Index 0 is red
// (BGRA 0, 0, 255), index 1 is blue, index 2 is two thirds red and one third blue (BGRA 85, 0,
// 170), and index 3 is the reverse.
TEST(DecodeDds, Dxt1_FourColoursAndPunchThrough)
{
    SDecodedImage image;
    const Bytes opaque = BuildDds({}, ColourBlock(kRed565, kBlue565, CyclingIndices2()));
    ASSERT_TRUE(DecodeImageFromMemory(opaque.data(), opaque.size(), image));
    EXPECT_EQ(image.width, 4u);
    EXPECT_EQ(image.height, 4u);
    ASSERT_EQ(image.levels.size(), 1u);
    EXPECT_EQ(Texel(image, 0, 0, 0), (Bytes{0, 0, 255, 255}));
    EXPECT_EQ(Texel(image, 0, 1, 0), (Bytes{255, 0, 0, 255}));
    EXPECT_TRUE(Near(Texel(image, 0, 2, 0), {85, 0, 170, 255}, 1));
    EXPECT_TRUE(Near(Texel(image, 0, 3, 0), {170, 0, 85, 255}, 1));
    EXPECT_EQ(Texel(image, 0, 3, 3), Texel(image, 0, 3, 0));

    // The smaller end point first switches to three colours and transparent black.
    for (const uint16_t first : {kBlue565, kRed565})
    {
        // The comparison is numeric, so equal end points (red, red) also select three-colour mode.
        const Bytes punched = BuildDds({}, ColourBlock(first, kRed565, CyclingIndices2()));
        ASSERT_TRUE(DecodeImageFromMemory(punched.data(), punched.size(), image));
        // Index 2 is the midpoint: blue and red give 128, 0, 128, while red and red stay red.
        EXPECT_TRUE(Near(Texel(image, 0, 2, 0),
                         first == kBlue565 ? Bytes{128, 0, 128, 255} : Bytes{0, 0, 255, 255}, 1));
        // Index 3 is transparent black in three-colour mode.
        EXPECT_EQ(Texel(image, 0, 3, 0), (Bytes{0, 0, 0, 0}));
    }
}

TEST(DecodeDds, Dxt3AndDxt5_AlphaAndFourColourMode)
{
    // The smaller end point first would be three colours in DXT1; here index 3 stays an opaque colour, one
    // third blue and two thirds red.
    const Bytes colour = ColourBlock(kBlue565, kRed565, 0xFFFFFFFFu);
    // DXT3 alpha is 4 bits per texel, two texels per byte with the low nibble first. Byte i holds
    // texels 2i and 2i + 1 with values 2i and 2i + 1, so texel i has alpha i, and multiplying by
    // 17 maps the 4-bit range onto 0 to 255.
    Bytes explicitAlpha;
    for (int i = 0; i < 8; ++i)
    {
        explicitAlpha.push_back(static_cast<uint8_t>((2 * i) | ((2 * i + 1) << 4)));
    }
    SDdsFixture dxt3;
    dxt3.fourCC = FourCC("DXT3");
    SDecodedImage image;
    const Bytes file3 = BuildDds(dxt3, Concat({explicitAlpha, colour}));
    ASSERT_TRUE(DecodeImageFromMemory(file3.data(), file3.size(), image));
    for (uint32_t i = 0; i < 16; ++i)
    {
        EXPECT_TRUE(Near(Texel(image, 0, i % 4, i / 4), {85, 0, 170, static_cast<uint8_t>(i * 17)}, 1)) << i;
    }

    SDdsFixture dxt5;
    dxt5.fourCC = FourCC("DXT5");
    // Alpha end points 255 > 0 select eight-value mode: index 0 is 255, index 1 is 0, and indices
    // 2 to 7 step in sevenths, for example (6 x 255) / 7 ≈ 219.
    const Bytes eight = Concat({{255, 0}, CyclingAlphaIndices3(), colour});
    const Bytes file5 = BuildDds(dxt5, eight);
    ASSERT_TRUE(DecodeImageFromMemory(file5.data(), file5.size(), image));
    const int eightAlphas[] = {255, 0, 219, 182, 146, 109, 73, 36};
    for (uint32_t i = 0; i < 16; ++i)
    {
        EXPECT_TRUE(
            Near(Texel(image, 0, i % 4, i / 4), {85, 0, 170, static_cast<uint8_t>(eightAlphas[i % 8])}, 1))
            << i;
    }
    // End points 0 <= 255 select six-value mode: four values in fifths (51 to 204), then index 6
    // is 0 and index 7 is 255.
    const Bytes six = Concat({{0, 255}, CyclingAlphaIndices3(), colour});
    const Bytes file6 = BuildDds(dxt5, six);
    ASSERT_TRUE(DecodeImageFromMemory(file6.data(), file6.size(), image));
    const int sixAlphas[] = {0, 255, 51, 102, 153, 204, 0, 255};
    for (uint32_t i = 0; i < 8; ++i)
    {
        EXPECT_TRUE(Near(Texel(image, 0, i % 4, i / 4), {85, 0, 170, static_cast<uint8_t>(sixAlphas[i])}, 1))
            << i;
    }
}

// Six by five texels need 2 x 2 blocks. Block texels outside the image are dropped, so the level
// holds exactly 6 x 5 texels.
TEST(DecodeDds, PartialBlocks_OnlyTexelsInsideTheImage)
{
    SDdsFixture fixture;
    fixture.width = 6;
    fixture.height = 5;
    // Blocks in rows: upper left, upper right, lower left, lower right.
    const Bytes file = BuildDds(fixture, Concat({ColourBlock(kRed565, 0, 0), ColourBlock(kBlue565, 0, 0),
                                                 ColourBlock(0x07E0, 0, 0), ColourBlock(0xFFFF, 0, 0)}));
    SDecodedImage image;
    ASSERT_TRUE(DecodeImageFromMemory(file.data(), file.size(), image));
    EXPECT_EQ(image.width, 6u);
    EXPECT_EQ(image.height, 5u);
    EXPECT_EQ(image.levels[0].size(), 6u * 5u * 4u);
    EXPECT_EQ(Texel(image, 0, 3, 3), (Bytes{0, 0, 255, 255}));
    EXPECT_EQ(Texel(image, 0, 5, 0), (Bytes{255, 0, 0, 255}));
    EXPECT_EQ(Texel(image, 0, 0, 4), (Bytes{0, 255, 0, 255}));
    EXPECT_EQ(Texel(image, 0, 5, 4), (Bytes{255, 255, 255, 255}));
}

TEST(DecodeDds, Uncompressed_ChannelsByMask)
{
    struct SCase
    {
        const char* name;
        SDdsFixture fixture;
        Bytes payload;
        Bytes texels;
    };
    SDdsFixture argb = A8R8G8B8(2, 1);
    SDdsFixture xrgb = RgbFixture(32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000, false);
    SDdsFixture rgb24 = RgbFixture(24, 0x00FF0000, 0x0000FF00, 0x000000FF, 0, false);
    SDdsFixture abgr = RgbFixture(32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000, true);
    for (SDdsFixture* fixture : {&xrgb, &rgb24, &abgr})
    {
        fixture->width = 2;
        fixture->height = 1;
    }
    // For A8B8G8R8 the red mask selects the first file byte, so texel 1, 2, 3, 4 becomes BGRA 3,
    // 2, 1, 4. R8G8B8 reads 3 bytes per texel and adds alpha 255.
    const SCase cases[] = {
        {"A8R8G8B8", argb, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"X8R8G8B8", xrgb, {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 255, 5, 6, 7, 255}},
        {"R8G8B8", rgb24, {1, 2, 3, 4, 5, 6}, {1, 2, 3, 255, 4, 5, 6, 255}},
        {"A8B8G8R8", abgr, {1, 2, 3, 4, 5, 6, 7, 8}, {3, 2, 1, 4, 7, 6, 5, 8}},
    };
    for (const SCase& c : cases)
    {
        const Bytes file = BuildDds(c.fixture, c.payload);
        SDecodedImage image;
        ASSERT_TRUE(DecodeImageFromMemory(file.data(), file.size(), image)) << c.name;
        EXPECT_EQ(image.levels.at(0), c.texels) << c.name;
    }
}

// 4 x 2 halves to 2 x 1 and then 1 x 1, so the levels hold 8, 2 and 1 texels.
TEST(DecodeDds, MipLevels_EveryLevelDecoded)
{
    SDdsFixture rgb = A8R8G8B8(4, 2);
    rgb.mipCount = 3;
    Bytes payload;
    for (const auto& [texels, value] :
         {std::pair{8, uint8_t{10}}, std::pair{2, uint8_t{20}}, std::pair{1, uint8_t{30}}})
    {
        for (int i = 0; i < texels; ++i)
        {
            payload.insert(payload.end(), {value, value, value, 255});
        }
    }
    Bytes file = BuildDds(rgb, payload);
    SDecodedImage image;
    ASSERT_TRUE(DecodeImageFromMemory(file.data(), file.size(), image));
    ASSERT_EQ(image.levels.size(), 3u);
    EXPECT_EQ(image.levels[0].size(), 4u * 2u * 4u);
    EXPECT_EQ(image.levels[1], (Bytes{20, 20, 20, 255, 20, 20, 20, 255}));
    EXPECT_EQ(image.levels[2], (Bytes{30, 30, 30, 255}));

    // Without its flag the count is not read.
    PutLittleEndian(file, 8, kDdsFlags);
    ASSERT_TRUE(DecodeImageFromMemory(file.data(), file.size(), image));
    // Only the first level is decoded, and the rest of the payload is ignored.
    EXPECT_EQ(image.levels.size(), 1u);

    // 8 x 8 needs four blocks, and 4 x 4, 2 x 2 and 1 x 1 need one each, seven blocks in all; the
    // smaller levels are decoded from their own blocks, not from the top level.
    SDdsFixture dxt = {};
    dxt.width = 8;
    dxt.height = 8;
    dxt.mipCount = 4;
    const Bytes red = ColourBlock(kRed565, 0, 0);
    file = BuildDds(dxt, Concat({red, red, red, red, ColourBlock(kBlue565, 0, 0), ColourBlock(0x07E0, 0, 0),
                                 ColourBlock(0xFFFF, 0, 0)}));
    ASSERT_TRUE(DecodeImageFromMemory(file.data(), file.size(), image));
    ASSERT_EQ(image.levels.size(), 4u);
    EXPECT_EQ(image.levels[1].size(), 4u * 4u * 4u);
    EXPECT_EQ(Texel(image, 0, 7, 7), (Bytes{0, 0, 255, 255}));
    EXPECT_EQ(Texel(image, 1, 3, 3), (Bytes{255, 0, 0, 255}));
    EXPECT_EQ(image.levels[2], (Bytes{0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255, 0, 255}));
    EXPECT_EQ(image.levels[3], (Bytes{255, 255, 255, 255}));
}

// Each case changes one thing in a valid fixture, and the payload is sized so that only the
// changed field can cause the refusal.
TEST(DecodeDds, MalformedOrUnsupportedHeaders_Refused)
{
    const Bytes block = ColourBlock(kRed565, kBlue565, 0);
    struct SCase
    {
        const char* name;
        SDdsFixture fixture;
        Bytes payload;
    };
    // Applies one change to a default fixture.
    auto with = [](auto change)
    {
        SDdsFixture fixture;
        change(fixture);
        return fixture;
    };
    // "too wide" carries 4097 blocks, one row for 16385 texels, so only the side limit refuses it.
    // "more mips than halvings" gives 4 x 4 a fourth level where only 4, 2 and 1 exist. "rgb rows
    // past the data" supplies 63 of the 64 bytes needed.
    const SCase cases[] = {
        {"header size", with([](SDdsFixture& f) { f.headerSize = 123; }), block},
        {"pixel format size", with([](SDdsFixture& f) { f.pfSize = 0; }), block},
        {"cube map", with([](SDdsFixture& f) { f.caps2 = 0x200 | 0xFC00; }),
         Concat({block, block, block, block, block, block})},
        {"volume caps", with([](SDdsFixture& f) { f.caps2 = 0x200000; }), block},
        {"volume depth",
         with(
             [](SDdsFixture& f)
             {
                 f.flags |= 0x800000;
                 f.depth = 2;
             }),
         Concat({block, block})},
        {"DXT2", with([](SDdsFixture& f) { f.fourCC = FourCC("DXT2"); }), Concat({block, block})},
        {"DX10", with([](SDdsFixture& f) { f.fourCC = FourCC("DX10"); }), Bytes(64, 0)},
        {"ATI2", with([](SDdsFixture& f) { f.fourCC = FourCC("ATI2"); }), Concat({block, block})},
        {"no format flag", with([](SDdsFixture& f) { f.pfFlags = 0; }), Bytes(64, 0)},
        {"zero width", with([](SDdsFixture& f) { f.width = 0; }), block},
        {"zero height", with([](SDdsFixture& f) { f.height = 0; }), block},
        {"too wide", with([](SDdsFixture& f) { f.width = 16385; }), Bytes(4097 * 8, 0)},
        {"16-bit", RgbFixture(16, 0xF800, 0x07E0, 0x001F, 0, false), Bytes(32, 0)},
        {"shared mask byte", RgbFixture(32, 0x00FF0000, 0x00FF0000, 0x000000FF, 0, false), Bytes(64, 0)},
        {"mask across bytes", RgbFixture(32, 0x0FF00000, 0x0000FF00, 0x000000FF, 0, false), Bytes(64, 0)},
        {"alpha mask across bytes", RgbFixture(32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xF0000000, true),
         Bytes(64, 0)},
        // Lying sizes: the header promises more than the file holds.
        {"width past the data", with([](SDdsFixture& f) { f.width = 64; }), block},
        {"mips past the data", with([](SDdsFixture& f) { f.mipCount = 3; }), block},
        {"more mips than halvings", with([](SDdsFixture& f) { f.mipCount = 4; }),
         Concat({block, block, block, block})},
        {"rgb rows past the data", A8R8G8B8(4, 4), Bytes(63, 0)},
    };
    for (const SCase& c : cases)
    {
        const Bytes file = BuildDds(c.fixture, c.payload);
        SDecodedImage image;
        EXPECT_FALSE(DecodeImageFromMemory(file.data(), file.size(), image)) << c.name;
        // A refused file leaves no levels behind.
        EXPECT_TRUE(image.levels.empty()) << c.name;
    }
    // A wrong magic is checked through the DDS entry point directly.
    SDdsFixture badMagic;
    badMagic.magic = FourCC("DDS!");
    const Bytes file = BuildDds(badMagic, block);
    SDecodedImage image;
    EXPECT_FALSE(DecodeDdsFromMemory(file.data(), file.size(), image));
}

TEST(DecodeDds, EveryTruncation_Fails)
{
    SDdsFixture dxt5;
    dxt5.fourCC = FourCC("DXT5");
    dxt5.width = 8;
    dxt5.height = 4;
    dxt5.mipCount = 4;
    SDdsFixture rgb = A8R8G8B8(4, 2);
    rgb.mipCount = 3;
    // The DXT5 image needs 2 + 1 + 1 + 1 = 5 blocks of 16 bytes, and the RGB image needs 8 + 2 + 1
    // = 11 texels of 4 bytes, 44 bytes in all.
    for (const Bytes& file : {BuildDds(dxt5, Bytes(16 * 5, 0x5A)), BuildDds(rgb, Bytes(44, 0x5A))})
    {
        SDecodedImage image;
        ASSERT_TRUE(DecodeDdsFromMemory(file.data(), file.size(), image));
        // No trailing byte is optional: every shorter length must fail.
        for (size_t length = 0; length < file.size(); ++length)
        {
            EXPECT_FALSE(DecodeDdsFromMemory(file.data(), length, image)) << length;
        }
    }
}

// Random bit flips, overwritten bytes and cuts of a fixture of every kind: each decode either fails with an
// empty result or gives a consistent image; the sanitizers watch every access.
TEST(DecodeImage, MutatedFiles_FailCleanlyOrStayConsistent)
{
    // Every row uses index 1 and the transparency list covers only index 0, which exercises a
    // short alpha list.
    SPngFixture palette;
    palette.width = 5;
    palette.height = 4;
    palette.colorType = PNG_COLOR_TYPE_PALETTE;
    palette.rows = Bytes(20, 1);
    palette.palette = {{1, 2, 3}, {4, 5, 6}};
    palette.paletteAlpha = {7};
    SPngFixture interlaced = RgbaFixture();
    interlaced.interlaced = true;
    SDdsFixture dxt3;
    dxt3.fourCC = FourCC("DXT3");
    dxt3.width = 8;
    dxt3.height = 8;
    dxt3.mipCount = 4;
    SDdsFixture dxt1 = dxt3;
    dxt1.fourCC = FourCC("DXT1");
    SDdsFixture rgb = A8R8G8B8(4, 4);
    rgb.mipCount = 3;
    Bytes gradient;
    for (int i = 0; i < 24 * 16 * 3; ++i)
    {
        // The uint8_t cast wraps i * 7 modulo 256.
        gradient.push_back(static_cast<uint8_t>(i * 7));
    }

    struct SFixture
    {
        const char* name;
        Bytes file;
        // Decoded by libpng rather than the generic path.
        bool png;
        // A cut anywhere before this many bytes from the end must fail; a cut JPEG shows grey instead.
        bool cutsFail;
        size_t tolerated;
    };
    // The PNG fixtures tolerate 12 bytes for the closing chunk, as in BrokenFiles_Fail. The DDS
    // payloads match their levels: DXT1 and DXT3 use seven blocks of 8 and 16 bytes, and RGB uses
    // 16 + 4 + 1 = 21 texels.
    const SFixture fixtures[] = {
        {"png rgba", WritePng(RgbaFixture()), true, true, 12},
        {"png interlaced", WritePng(interlaced), true, true, 12},
        {"png palette", WritePng(palette), true, true, 12},
        {"jpeg", WriteJpeg(24, 16, 3, gradient), false, false, 0},
        {"bmp", WriteBmp(24, 16, 3, gradient), false, true, 0},
        {"dds dxt1", BuildDds(dxt1, Bytes(8 * 7, 0xA5)), false, true, 0},
        {"dds dxt3", BuildDds(dxt3, Bytes(16 * 7, 0x3C)), false, true, 0},
        {"dds rgb", BuildDds(rgb, Bytes(4 * 21, 0x77)), false, true, 0},
    };
    // A fixed seed mutates the same bytes on every run, so any failure repeats.
    std::mt19937 random(20240611u);
    for (const SFixture& fixture : fixtures)
    {
        for (int round = 0; round < 300; ++round)
        {
            Bytes file = fixture.file;
            // Kind 0 flips one to three bits, kind 1 sets one byte to 0xFF or 0x00, and kind 2
            // cuts the file at a random length shorter than the whole.
            const int kind = static_cast<int>(random() % 3);
            size_t cut = file.size();
            if (kind == 0)
            {
                for (unsigned int flips = 1 + random() % 3; flips > 0; --flips)
                {
                    file[random() % file.size()] ^= static_cast<uint8_t>(1u << (random() % 8));
                }
            }
            else if (kind == 1)
            {
                file[random() % file.size()] = (random() % 2) != 0 ? 0xFF : 0x00;
            }
            else
            {
                cut = random() % file.size();
                file.resize(cut);
            }

            SPngImage png;
            // Every mutated file goes through both decoders whatever its format; the PNG decoder
            // must either fill exactly width x height x channels bytes or leave nothing.
            if (DecodePngFromMemory(file.data(), file.size(), png))
            {
                const size_t channels = png.colorType == kPngColorRgba ? 4 : 3;
                EXPECT_EQ(png.pixels.size(), size_t{png.width} * png.height * channels) << fixture.name;
            }
            else
            {
                EXPECT_TRUE(png.pixels.empty()) << fixture.name;
            }
            SDecodedImage image;
            const bool decoded = DecodeImageFromMemory(file.data(), file.size(), image);
            if (decoded)
            {
                // Any success must pass the size cap and give each level MipExtent x MipExtent
                // texels of 4 bytes.
                ASSERT_TRUE(IsImageSizeAllowed(image.width, image.height)) << fixture.name;
                ASSERT_FALSE(image.levels.empty()) << fixture.name;
                for (size_t level = 0; level < image.levels.size(); ++level)
                {
                    const unsigned int l = static_cast<unsigned int>(level);
                    EXPECT_EQ(image.levels[level].size(),
                              size_t{MipExtent(image.width, l)} * MipExtent(image.height, l) * 4)
                        << fixture.name;
                }
            }
            else
            {
                EXPECT_TRUE(image.levels.empty()) << fixture.name;
            }
            // Only cuts are required to fail. PNG fixtures are judged by the PNG decoder and the
            // rest by the generic one, and a cut inside the tolerated tail may still decode.
            if (kind == 2 && fixture.cutsFail && cut + fixture.tolerated < fixture.file.size())
            {
                EXPECT_FALSE(fixture.png ? !png.pixels.empty() : decoded)
                    << fixture.name << " cut at " << cut;
            }
        }
    }
}

} // namespace
} // namespace ZEL::test
