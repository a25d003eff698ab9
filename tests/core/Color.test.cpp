/*
 * Checks Color, a 4-byte colour packed as alpha, red, green and blue from the high byte to the low
 * byte, and FloatColor, which holds the same four channels as floats. Both read text as
 * "#AARRGGBB" hex or as four decimal numbers; any other count prints one white error line and
 * keeps the default. Packing a FloatColor truncates each channel and adds it in at its byte
 * position, so values outside 0 to 255 spill into the neighbouring bytes.
 */
#include "Color.h"

#include "TestApp.h"

#include <gtest/gtest.h>

#include <string>

namespace ZEL
{
namespace
{

const std::string kColorError = "Error: color must contain 4 elements! - ";

// packed is the expected result, and error says whether the message must appear.
struct ColorTextCase
{
    const char* text;
    uint32_t packed;
    bool error;
};

TEST(Color, DefaultIsOpaqueWhite)
{
    const Color color;
    EXPECT_EQ(color.GetPackedColor(), 0xFFFFFFFFu);
}

TEST(Color, BytesInMemoryAreBlueGreenRedAlpha)
{
    // The arguments go in alpha, red, green, blue order.
    const Color color(0x80, 0x11, 0x22, 0x33);
    const auto* bytes = reinterpret_cast<const uint8_t*>(&color);
    static_assert(sizeof(Color) == 4);
    // In memory the bytes run blue, green, red, alpha, so the packed value's low byte comes first.
    EXPECT_EQ(bytes[0], 0x33);
    EXPECT_EQ(bytes[1], 0x22);
    EXPECT_EQ(bytes[2], 0x11);
    EXPECT_EQ(bytes[3], 0x80);
    EXPECT_EQ(color.GetPackedColor(), 0x80112233u);
    EXPECT_EQ(Color::FromPacked(0x80112233u), color);
}

TEST(Color, FromText)
{
    // In "256 -1 0 511" the low bytes are 0x00, 0xFF, 0x00 and 0xFF. "#80FF0000FF" shows that hex
    // digits after the eighth are ignored without error, while three or five numbers, or an empty
    // text, report an error and stay white.
    const ColorTextCase cases[] = {
        {"#80FF0000", 0x80FF0000u, false},
        {"128 255 0 0", 0x80FF0000u, false},
        {"#80ff00aB", 0x80FF00ABu, false},
        {"  128   255 0  0 ", 0x80FF0000u, false},
        // Only the low byte of each number is kept.
        {"256 -1 0 511", 0x00FF00FFu, false},
        {"#80FF0000FF", 0x80FF0000u, false},
        {"255 255 255", 0xFFFFFFFFu, true},
        {"1 2 3 4 5", 0xFFFFFFFFu, true},
        {"", 0xFFFFFFFFu, true},
        // Short or broken hexadecimal texts are not read past their end.
        {"#", 0xFFFFFFFFu, true},
        {"#80FF00", 0xFFFFFFFFu, true},
        {"#80FF00G0", 0xFFFFFFFFu, true},
    };
    for (const ColorTextCase& c : cases)
    {
        test::CConsoleCapture capture;
        const Color color{std::string(c.text)};
        EXPECT_EQ(color.GetPackedColor(), c.packed) << '"' << c.text << '"';
        // Comparing the result with c.error also proves that good texts print no message.
        EXPECT_EQ(capture.Contains(kColorError + c.text), c.error) << '"' << c.text << '"';
    }
}

TEST(Color, FromText_HalfRedChannels)
{
    const Color color(std::string("#80FF0000"));
    EXPECT_EQ(color.GetA(), 128);
    EXPECT_EQ(color.GetR(), 255);
    EXPECT_EQ(color.GetG(), 0);
    EXPECT_EQ(color.GetB(), 0);
}

TEST(Color, FromText_ErrorIsOneWhiteLine)
{
    test::CConsoleCapture capture;
    const Color color(std::string("255 255 255"));
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(capture.lines[0].first, CONSOLE_WHITE);
    EXPECT_EQ(capture.lines[0].second, kColorError + "255 255 255");
}

TEST(FloatColor, FromText)
{
    test::CConsoleCapture capture;
    // The values are kept unclamped, -3 included, in alpha, red, green, blue order.
    const FloatColor color(std::string("128 255 64 -3"));
    EXPECT_EQ(color.a, 128.0f);
    EXPECT_EQ(color.r, 255.0f);
    EXPECT_EQ(color.g, 64.0f);
    EXPECT_EQ(color.b, -3.0f);
    EXPECT_TRUE(capture.lines.empty());
}

TEST(FloatColor, FromText_WrongCountKeepsDefaultAndReports)
{
    test::CConsoleCapture capture;
    const FloatColor color(std::string("1 2 3"));
    EXPECT_EQ(color, FloatColor());
    EXPECT_TRUE(capture.Contains(kColorError + "1 2 3"));
}

struct PackCase
{
    float a, r, g, b;
    uint32_t packed;
};

TEST(FloatColor, GetPackedColor)
{
    // A blue of 256 and a green of 1 both give 256 = 0x100. The values 127.9, 1.99, 2.5 and 3.999
    // truncate to 0x7F, 1, 2 and 3, and a blue of -1 gives 0xFFFFFFFF.
    const PackCase cases[] = {
        {0.0f, 0.0f, 0.0f, 256.0f, 256u},
        {0.0f, 0.0f, 1.0f, 0.0f, 256u},
        {255.0f, 255.0f, 255.0f, 255.0f, 0xFFFFFFFFu},
        {128.0f, 255.0f, 0.0f, 0.0f, 0x80FF0000u},
        {127.9f, 1.99f, 2.5f, 3.999f, 0x7F010203u},
        // An alpha past 255 spills out of the top and wraps like the 32-bit sum.
        {256.0f, 0.0f, 0.0f, 1.0f, 1u},
        {0.0f, 0.0f, 0.0f, -1.0f, 0xFFFFFFFFu},
    };
    for (const PackCase& c : cases)
    {
        FloatColor color;
        color.SetColor(c.a, c.r, c.g, c.b);
        EXPECT_EQ(color.GetPackedColor(), c.packed) << c.a << ' ' << c.r << ' ' << c.g << ' ' << c.b;
    }
}

} // namespace
} // namespace ZEL
