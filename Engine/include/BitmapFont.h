#pragma once

#include "Vector.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

namespace ZEL
{

// One glyph of a bitmap font, as the text widget places it.
struct SGlyph
{
    int xoffset = 0;
    int yoffset = 0;
    int xadvance = 0;
    // Left, top, right, bottom in the font texture.
    float u1 = 0.0f;
    float v1 = 0.0f;
    float u2 = 0.0f;
    float v2 = 0.0f;
    uint16_t code = 0;
    // Position in the font's table, which is sorted by code.
    int index = 0;
    // Width and height in pixels; z is 0.
    Vector size;
};

// A font read from a BMFont XML descriptor. The texture is not loaded here: the text widget takes it
// through the resource manager when it uses the font.
class CBitmapFont
{
public:
    // Exactly glyphCount entries, sorted by code.
    std::vector<SGlyph> glyphs;
    int glyphCount = 0;
    int kerningCount = 0;
    // First code to (second code, amount) pairs, in document order.
    std::map<int, std::vector<std::pair<int, int>>> kerning;
    float letterSpacing = 0.0f;
    float halfSize = 0.0f;
    int spaceSize = 8;
    float lineHeight = 0.0f;
    std::string texturePath;
};

// The most glyph records a "chars" count may ask for before the table is sized by the "char" elements
// instead: one per 16-bit code.
constexpr int kMaxFontGlyphs = 65536;

// Everything a BMFont XML descriptor gives except the texture path. An empty document (a missing or
// broken file) gives the empty font without a message; faults of a present descriptor are logged with
// the name given.
CBitmapFont ReadFontDescriptor(const pugi::xml_document& descriptor, const std::string& name);

} // namespace ZEL
