#pragma once

#include <cstdint>
#include <string>

namespace ZEL
{

// A colour as the vertex buffer takes it: bytes blue, green, red, alpha in memory, so the 32-bit value read
// from it is A<<24 | R<<16 | G<<8 | B. The default is opaque white.
struct Color
{
    uint8_t b = 255;
    uint8_t g = 255;
    uint8_t r = 255;
    uint8_t a = 255;

    Color() = default;
    Color(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue) : b(blue), g(green), r(red), a(alpha) {}
    // "#AARRGGBB", or four decimal numbers "A R G B" separated by blanks. Text of any other form prints a
    // console error and leaves opaque white.
    explicit Color(const std::string& text);

    static Color FromPacked(uint32_t argb);

    void SetColor(uint8_t alpha, uint8_t red, uint8_t green, uint8_t blue);
    void SetA(uint8_t value) { a = value; }
    void SetR(uint8_t value) { r = value; }
    void SetG(uint8_t value) { g = value; }
    void SetB(uint8_t value) { b = value; }
    uint8_t GetA() const { return a; }
    uint8_t GetR() const { return r; }
    uint8_t GetG() const { return g; }
    uint8_t GetB() const { return b; }
    uint32_t GetPackedColor() const;
    // Scripts have always been able to call it; channels are kept as they are.
    void Normalize() {}

    bool operator==(const Color&) const = default;
};

// Colour channels as floats on a 0 to 255 scale, for colours that are interpolated (particles).
struct FloatColor
{
    float r = 255.0f;
    float g = 255.0f;
    float b = 255.0f;
    float a = 255.0f;

    FloatColor() = default;
    // Four decimal numbers "A R G B" separated by blanks; any other form prints a console error and
    // leaves the default.
    explicit FloatColor(const std::string& text);

    void SetColor(float alpha, float red, float green, float blue);
    // Components are truncated to integers and not clamped, so one out of range spills into its neighbour.
    uint32_t GetPackedColor() const;
    // Scripts have always been able to call it; channels are kept as they are.
    void Normalize() {}

    bool operator==(const FloatColor&) const = default;
};

} // namespace ZEL
