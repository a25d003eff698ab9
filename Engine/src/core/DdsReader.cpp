/*
 * Decodes a DDS texture held in memory into 32-bit BGRA mip levels. DecodeDdsFromMemory checks the
 * magic and header sizes and rejects cube maps and volumes. It picks DXT1, DXT3, DXT5 or an
 * uncompressed 24 or 32-bit layout from the pixel format. It also checks that the level count fits
 * the full mip chain and that the data holds every level, all before any output is sized. Levels
 * are then decoded in order from the bytes after the 128-byte header: block formats one 4x4 block
 * at a time, uncompressed ones texel by texel using the byte each channel mask picks. All
 * multi-byte fields are read little-endian, whatever the host's byte order.
 */
#include "DdsReader.h"

#include <algorithm>
#include <array>

namespace ZEL
{
namespace
{

constexpr size_t kMagicSize = 4;
constexpr uint32_t kHeaderSize = 124;
constexpr uint32_t kPixelFormatSize = 32;
// The texel data starts at 4 + 124 = 128 bytes.
constexpr size_t kDataOffset = kMagicSize + kHeaderSize;

// Byte offsets inside the file (the header follows the magic).
constexpr size_t kOffHeaderSize = 4;
constexpr size_t kOffFlags = 8;
constexpr size_t kOffHeight = 12;
constexpr size_t kOffWidth = 16;
constexpr size_t kOffDepth = 24;
constexpr size_t kOffMipCount = 28;
constexpr size_t kOffPfSize = 76;
constexpr size_t kOffPfFlags = 80;
constexpr size_t kOffFourCC = 84;
constexpr size_t kOffBitCount = 88;
constexpr size_t kOffRedMask = 92;
constexpr size_t kOffGreenMask = 96;
constexpr size_t kOffBlueMask = 100;
constexpr size_t kOffAlphaMask = 104;
constexpr size_t kOffCaps2 = 112;

constexpr uint32_t kFlagMipMapCount = 0x20000;
constexpr uint32_t kFlagDepth = 0x800000;
constexpr uint32_t kPfAlphaPixels = 0x1;
constexpr uint32_t kPfFourCC = 0x4;
constexpr uint32_t kPfRgb = 0x40;
constexpr uint32_t kCaps2CubeMap = 0x200;
constexpr uint32_t kCaps2Volume = 0x200000;

constexpr uint32_t FourCC(char a, char b, char c, char d)
{
    // The first character sits in the lowest byte, so the value equals ReadU32 of those four bytes
    // in the file.
    return static_cast<uint32_t>(static_cast<uint8_t>(a)) |
           (static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8) |
           (static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24);
}

uint32_t ReadU32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t ReadU16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

enum class EDdsFormat
{
    DXT1,
    DXT3,
    DXT5,
    RGB,
};

// Where each channel sits in an uncompressed texel; -1 for a channel the file does not store.
struct SRgbLayout
{
    unsigned int bytesPerTexel = 0;
    int red = -1;
    int green = -1;
    int blue = -1;
    int alpha = -1;
};

// The byte index a mask of one whole byte selects, -1 for 0, -2 for anything else.
int MaskByte(uint32_t mask, unsigned int bytesPerTexel)
{
    // A zero mask marks a channel the file does not store.
    if (mask == 0)
    {
        return -1;
    }
    for (unsigned int i = 0; i < bytesPerTexel; ++i)
    {
        // For example, with 4 bytes 0x00ff0000 gives byte 2. A 5-bit mask such as 0xf800 gives -2,
        // as does 0xff000000 with only 3 bytes per texel.
        if (mask == (uint32_t{0xff} << (8 * i)))
        {
            return static_cast<int>(i);
        }
    }
    return -2;
}

bool ReadRgbLayout(const uint8_t* data, SRgbLayout& layout)
{
    const uint32_t bits = ReadU32(data + kOffBitCount);
    // Only 24 and 32-bit texels are read; 16-bit layouts are refused.
    if (bits != 24 && bits != 32)
    {
        return false;
    }
    layout.bytesPerTexel = bits / 8;
    layout.red = MaskByte(ReadU32(data + kOffRedMask), layout.bytesPerTexel);
    layout.green = MaskByte(ReadU32(data + kOffGreenMask), layout.bytesPerTexel);
    layout.blue = MaskByte(ReadU32(data + kOffBlueMask), layout.bytesPerTexel);
    const bool hasAlpha = (ReadU32(data + kOffPfFlags) & kPfAlphaPixels) != 0;
    // X8R8G8B8 may carry a mask for its unused byte; without the alpha flag it is opaque.
    layout.alpha = hasAlpha ? MaskByte(ReadU32(data + kOffAlphaMask), layout.bytesPerTexel) : -1;
    // Colour channels must each own a byte. Alpha may be absent (-1) but not a partial mask (-2).
    if (layout.red < 0 || layout.green < 0 || layout.blue < 0 || layout.alpha == -2)
    {
        return false;
    }
    const int bytes[] = {layout.red, layout.green, layout.blue, layout.alpha};
    // Two channels claiming the same byte are refused; absent channels (-1) are skipped by the
    // bytes[i] >= 0 test.
    for (int i = 0; i < 4; ++i)
    {
        for (int j = i + 1; j < 4; ++j)
        {
            if (bytes[i] >= 0 && bytes[i] == bytes[j])
            {
                return false;
            }
        }
    }
    return true;
}

size_t LevelBytes(EDdsFormat format, const SRgbLayout& layout, uint32_t width, uint32_t height)
{
    // Sides round up to whole 4x4 blocks. For example, 5 x 3 is 2 x 1 blocks, which is 16 bytes in
    // DXT1.
    const size_t blocksWide = (static_cast<size_t>(width) + 3) / 4;
    const size_t blocksHigh = (static_cast<size_t>(height) + 3) / 4;
    switch (format)
    {
    case EDdsFormat::DXT1:
        return blocksWide * blocksHigh * 8;
    case EDdsFormat::DXT3:
    case EDdsFormat::DXT5:
        return blocksWide * blocksHigh * 16;
    case EDdsFormat::RGB:
        break;
    }
    // Uncompressed rows are taken as tightly packed, with no padding between them.
    return static_cast<size_t>(width) * height * layout.bytesPerTexel;
}

using Block = std::array<std::array<uint8_t, 4>, 16>;

void Expand565(uint16_t colour, uint8_t* bgra)
{
    const unsigned int r = (colour >> 11) & 31;
    const unsigned int g = (colour >> 5) & 63;
    const unsigned int b = colour & 31;
    // Top bits are repeated into the low bits so that 31 becomes 255 and 0 stays 0. For example,
    // red 16 gives 128 | 4 = 132.
    bgra[0] = static_cast<uint8_t>((b << 3) | (b >> 2));
    bgra[1] = static_cast<uint8_t>((g << 2) | (g >> 4));
    bgra[2] = static_cast<uint8_t>((r << 3) | (r >> 2));
    bgra[3] = 255;
}

// The colour half of a block. Only DXT1 knows the three-colour mode with its transparent black; DXT3 and
// DXT5 always interpolate four colours.
void DecodeColourBlock(const uint8_t* block, bool allowPunchThrough, Block& out)
{
    const uint16_t c0 = ReadU16(block);
    const uint16_t c1 = ReadU16(block + 2);
    // The palette is zeroed so that entry 3 is transparent black (0, 0, 0, 0) in the three-colour
    // mode.
    uint8_t palette[4][4] = {};
    Expand565(c0, palette[0]);
    Expand565(c1, palette[1]);
    // The endpoints compare as unsigned 16-bit numbers; c0 > c1 selects the four-colour mode.
    if (c0 > c1 || !allowPunchThrough)
    {
        for (int c = 0; c < 3; ++c)
        {
            // The + 1 rounds to nearest. For example, endpoints 255 and 0 give 170 and 85.
            palette[2][c] = static_cast<uint8_t>((2 * palette[0][c] + palette[1][c] + 1) / 3);
            palette[3][c] = static_cast<uint8_t>((palette[0][c] + 2 * palette[1][c] + 1) / 3);
        }
        palette[2][3] = 255;
        palette[3][3] = 255;
    }
    else
    {
        for (int c = 0; c < 3; ++c)
        {
            // The midpoint of 255 and 0 is 128.
            palette[2][c] = static_cast<uint8_t>((palette[0][c] + palette[1][c] + 1) / 2);
        }
        palette[2][3] = 255;
        // palette[3] stays transparent black.
    }
    const uint32_t indices = ReadU32(block + 4);
    for (int i = 0; i < 16; ++i)
    {
        // Each texel takes a 2-bit palette index, with texel 0 in the lowest bits and texels in
        // row order.
        const uint8_t* colour = palette[(indices >> (2 * i)) & 3];
        std::copy(colour, colour + 4, out[i].begin());
    }
}

void DecodeExplicitAlpha(const uint8_t* block, Block& out)
{
    for (int i = 0; i < 16; ++i)
    {
        // Two texels share a byte, the even one in the low nibble. Times 17 maps 15 to 255 and 8
        // to 136.
        const unsigned int nibble = (block[i / 2] >> (4 * (i % 2))) & 15;
        out[i][3] = static_cast<uint8_t>(nibble * 17);
    }
}

void DecodeInterpolatedAlpha(const uint8_t* block, Block& out)
{
    const unsigned int a0 = block[0];
    const unsigned int a1 = block[1];
    uint8_t palette[8] = {static_cast<uint8_t>(a0), static_cast<uint8_t>(a1)};
    if (a0 > a1)
    {
        for (unsigned int i = 1; i < 7; ++i)
        {
            // For example, a0 255 and a1 0 give palette[2] = (6 * 255 + 3) / 7 = 219.
            palette[i + 1] = static_cast<uint8_t>(((7 - i) * a0 + i * a1 + 3) / 7);
        }
    }
    else
    {
        // With a0 <= a1 there are four steps between the endpoints, plus fixed 0 and 255.
        for (unsigned int i = 1; i < 5; ++i)
        {
            palette[i + 1] = static_cast<uint8_t>(((5 - i) * a0 + i * a1 + 2) / 5);
        }
        palette[6] = 0;
        palette[7] = 255;
    }
    // Six bytes hold 16 alpha indices of 3 bits each.
    uint64_t indices = 0;
    for (int i = 0; i < 6; ++i)
    {
        indices |= static_cast<uint64_t>(block[2 + i]) << (8 * i);
    }
    for (int i = 0; i < 16; ++i)
    {
        out[i][3] = palette[(indices >> (3 * i)) & 7];
    }
}

void DecodeBlockLevel(EDdsFormat format, const uint8_t* source, uint32_t width, uint32_t height,
                      std::vector<uint8_t>& level)
{
    // A DXT3 or DXT5 block puts 8 alpha bytes before its 8 colour bytes, which is why colour
    // decoding starts at source + 8.
    const size_t blockBytes = format == EDdsFormat::DXT1 ? 8 : 16;
    // One block is reused for every 4x4 group. The colour decode writes all four channels, and for
    // DXT3 and DXT5 the alpha decode then overwrites the 255 it left.
    Block block = {};
    for (uint32_t by = 0; by < height; by += 4)
    {
        for (uint32_t bx = 0; bx < width; bx += 4)
        {
            switch (format)
            {
            case EDdsFormat::DXT1:
                DecodeColourBlock(source, true, block);
                break;
            case EDdsFormat::DXT3:
                DecodeColourBlock(source + 8, false, block);
                DecodeExplicitAlpha(source, block);
                break;
            case EDdsFormat::DXT5:
                DecodeColourBlock(source + 8, false, block);
                DecodeInterpolatedAlpha(source, block);
                break;
            case EDdsFormat::RGB:
                // The caller sends uncompressed levels to DecodeRgbLevel, so this case never
                // decodes anything here.
                break;
            }
            source += blockBytes;
            // Blocks reach past the edge of levels whose sides are not multiples of 4.
            for (uint32_t y = 0; y < 4 && by + y < height; ++y)
            {
                for (uint32_t x = 0; x < 4 && bx + x < width; ++x)
                {
                    // level must already hold width * height * 4 bytes; the caller sizes it before
                    // decoding.
                    uint8_t* texel = level.data() + (static_cast<size_t>(by + y) * width + bx + x) * 4;
                    std::copy(block[y * 4 + x].begin(), block[y * 4 + x].end(), texel);
                }
            }
        }
    }
}

void DecodeRgbLevel(const SRgbLayout& layout, const uint8_t* source, uint32_t width, uint32_t height,
                    std::vector<uint8_t>& level)
{
    const size_t texels = static_cast<size_t>(width) * height;
    for (size_t i = 0; i < texels; ++i)
    {
        const uint8_t* in = source + i * layout.bytesPerTexel;
        uint8_t* out = level.data() + i * 4;
        out[0] = in[layout.blue];
        out[1] = in[layout.green];
        out[2] = in[layout.red];
        // A layout without alpha gives opaque texels.
        out[3] = layout.alpha >= 0 ? in[layout.alpha] : 255;
    }
}

} // namespace

bool IsDdsFile(const uint8_t* data, size_t size)
{
    return data != nullptr && size >= kMagicSize && ReadU32(data) == FourCC('D', 'D', 'S', ' ');
}

bool DecodeDdsFromMemory(const uint8_t* data, size_t size, SDecodedImage& image)
{
    // The output is reset first, so every failure leaves an empty image.
    image = SDecodedImage{};
    if (!IsDdsFile(data, size) || size < kDataOffset)
    {
        return false;
    }
    if (ReadU32(data + kOffHeaderSize) != kHeaderSize || ReadU32(data + kOffPfSize) != kPixelFormatSize)
    {
        return false;
    }
    const uint32_t caps2 = ReadU32(data + kOffCaps2);
    // Depth counts only with its flag and a value above 1, so a depth of 0 or 1 is an ordinary 2D
    // texture.
    const bool deep = (ReadU32(data + kOffFlags) & kFlagDepth) != 0 && ReadU32(data + kOffDepth) > 1;
    if ((caps2 & (kCaps2CubeMap | kCaps2Volume)) != 0 || deep)
    {
        return false;
    }
    const uint32_t width = ReadU32(data + kOffWidth);
    const uint32_t height = ReadU32(data + kOffHeight);
    // Sizes that IsImageSizeAllowed refuses stop here, before any size arithmetic.
    if (!IsImageSizeAllowed(width, height))
    {
        return false;
    }

    EDdsFormat format = EDdsFormat::RGB;
    SRgbLayout layout;
    const uint32_t pfFlags = ReadU32(data + kOffPfFlags);
    if ((pfFlags & kPfFourCC) != 0)
    {
        const uint32_t fourCC = ReadU32(data + kOffFourCC);
        if (fourCC == FourCC('D', 'X', 'T', '1'))
        {
            format = EDdsFormat::DXT1;
        }
        else if (fourCC == FourCC('D', 'X', 'T', '3'))
        {
            format = EDdsFormat::DXT3;
        }
        else if (fourCC == FourCC('D', 'X', 'T', '5'))
        {
            format = EDdsFormat::DXT5;
        }
        else
        {
            return false;
        }
    }
    else if ((pfFlags & kPfRgb) == 0 || !ReadRgbLayout(data, layout))
    {
        return false;
    }

    // The count counts only with its flag, and writers leave it 0 for a single level; more levels than
    // halvings down to 1 x 1 is a lie.
    const bool mipmapped = (ReadU32(data + kOffFlags) & kFlagMipMapCount) != 0;
    // For example, a set flag with a count of 0 still gives one level.
    const unsigned int levelCount = mipmapped ? std::max<uint32_t>(ReadU32(data + kOffMipCount), 1) : 1;
    unsigned int fullChain = 1;
    // This counts the levels until both sides shift down to 0. For example, 256 x 64 gives 9 (256,
    // 128, ..., 1).
    while ((width >> fullChain) != 0 || (height >> fullChain) != 0)
    {
        ++fullChain;
    }
    if (levelCount > fullChain)
    {
        return false;
    }

    // Every level must be there before anything is allocated.
    size_t needed = 0;
    for (unsigned int level = 0; level < levelCount; ++level)
    {
        needed += LevelBytes(format, layout, MipExtent(width, level), MipExtent(height, level));
    }
    // size is at least kDataOffset after the first check, so this subtraction cannot wrap.
    if (needed > size - kDataOffset)
    {
        return false;
    }

    image.width = width;
    image.height = height;
    // The levels are sized only after the data is known to hold all of them.
    image.levels.resize(levelCount);
    const uint8_t* source = data + kDataOffset;
    for (unsigned int level = 0; level < levelCount; ++level)
    {
        const uint32_t w = MipExtent(width, level);
        const uint32_t h = MipExtent(height, level);
        std::vector<uint8_t>& texels = image.levels[level];
        texels.resize(static_cast<size_t>(w) * h * 4);
        if (format == EDdsFormat::RGB)
        {
            DecodeRgbLevel(layout, source, w, h, texels);
        }
        else
        {
            DecodeBlockLevel(format, source, w, h, texels);
        }
        // Each level is advanced past by the same encoded size that the check above summed.
        source += LevelBytes(format, layout, w, h);
    }
    return true;
}

} // namespace ZEL
