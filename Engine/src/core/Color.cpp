#include "Color.h"

#include "Log.h"
#include "StringUtils.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace ZEL
{

namespace
{

void PrintColorError(const std::string& text)
{
    // ConsolePrint ends the line itself.
    ConsolePrint(CONSOLE_WHITE, "Error: color must contain 4 elements! - " + text);
}

int HexDigit(char ch)
{
    if (ch >= '0' && ch <= '9')
    {
        return ch - '0';
    }
    if (ch >= 'a' && ch <= 'f')
    {
        return ch - 'a' + 10;
    }
    if (ch >= 'A' && ch <= 'F')
    {
        return ch - 'A' + 10;
    }
    return -1;
}

// "#AARRGGBB": exactly eight hexadecimal digits must follow, or nothing is read.
bool ParseHexColor(const std::string& text, uint8_t channels[4])
{
    if (text.size() < 9)
    {
        return false;
    }
    for (int i = 0; i < 4; ++i)
    {
        const int high = HexDigit(text[1 + i * 2]);
        const int low = HexDigit(text[2 + i * 2]);
        if (high < 0 || low < 0)
        {
            return false;
        }
        channels[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return true;
}

// Decimal like atoi (leading blanks, a sign, digits up to the first other character, 0 for none), but
// clamped instead of undefined on overflow.
int ParseDecimal(const std::string& piece)
{
    const long value = std::strtol(piece.c_str(), nullptr, 10);
    if (value > INT_MAX)
    {
        return INT_MAX;
    }
    if (value < INT_MIN)
    {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

// Truncation toward zero that stays defined for any float.
int64_t TruncateComponent(float value)
{
    if (std::isnan(value))
    {
        return 0;
    }
    if (value >= 9.0e18f)
    {
        return INT64_MAX;
    }
    if (value <= -9.0e18f)
    {
        return INT64_MIN;
    }
    return static_cast<int64_t>(value);
}

} // namespace

Color::Color(const std::string& text)
{
    if (!text.empty() && text[0] == '#')
    {
        uint8_t channels[4] = {255, 255, 255, 255};
        if (!ParseHexColor(text, channels))
        {
            PrintColorError(text);
            return;
        }
        SetColor(channels[0], channels[1], channels[2], channels[3]);
        return;
    }

    const std::vector<std::string> pieces = Split(text, ' ');
    if (pieces.size() != 4)
    {
        PrintColorError(text);
        return;
    }
    // Each number keeps only its low byte: 256 is 0 and -1 is 255.
    SetColor(static_cast<uint8_t>(ParseDecimal(pieces[0])), static_cast<uint8_t>(ParseDecimal(pieces[1])),
             static_cast<uint8_t>(ParseDecimal(pieces[2])), static_cast<uint8_t>(ParseDecimal(pieces[3])));
}

Color Color::FromPacked(uint32_t argb)
{
    return Color(static_cast<uint8_t>(argb >> 24), static_cast<uint8_t>(argb >> 16),
                 static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb));
}

void Color::SetColor(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue)
{
    a = alpha;
    r = red;
    g = green;
    b = blue;
}

uint32_t Color::GetPackedColor() const
{
    return (static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) |
           (static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b);
}

FloatColor::FloatColor(const std::string& text)
{
    const std::vector<std::string> pieces = Split(text, ' ');
    if (pieces.size() != 4)
    {
        PrintColorError(text);
        return;
    }
    SetColor(static_cast<float>(ParseDecimal(pieces[0])), static_cast<float>(ParseDecimal(pieces[1])),
             static_cast<float>(ParseDecimal(pieces[2])), static_cast<float>(ParseDecimal(pieces[3])));
}

void FloatColor::SetColor(float alpha, float red, float green, float blue)
{
    a = alpha;
    r = red;
    g = green;
    b = blue;
}

uint32_t FloatColor::GetPackedColor() const
{
    // Unsigned so that an alpha of 128 or more wraps instead of overflowing; the bits are the same.
    const uint32_t ia = static_cast<uint32_t>(TruncateComponent(a));
    const uint32_t ir = static_cast<uint32_t>(TruncateComponent(r));
    const uint32_t ig = static_cast<uint32_t>(TruncateComponent(g));
    const uint32_t ib = static_cast<uint32_t>(TruncateComponent(b));
    return ((ia * 256u + ir) * 256u + ig) * 256u + ib;
}

} // namespace ZEL
