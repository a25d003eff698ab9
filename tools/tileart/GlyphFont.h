#pragma once

// Text drawn from a TrueType font through FreeType, placed by its ink (the pixels the glyphs actually cover),
// so that a character sits visually centred whatever its bearings.
#include "Canvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

struct SInkBox
{
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    int Width() const { return x1 - x0; }
    int Height() const { return y1 - y0; }
};

class CGlyphFont
{
public:
    CGlyphFont() = default;
    ~CGlyphFont();
    CGlyphFont(const CGlyphFont&) = delete;
    CGlyphFont& operator=(const CGlyphFont&) = delete;

    // False, with a line on stderr, when the file cannot be read as a font.
    bool Open(FT_Library library, const std::string& path);
    bool IsOpen() const { return m_Face != nullptr; }
    // Whether every character of the UTF-8 text has a glyph.
    bool Covers(const std::string& text) const;

    // The text at a pixel size rendered into its own canvas of coverage (white, alpha = coverage), with the
    // ink box relative to the pen's start on the baseline. Bold thickens the outlines by bold pixels.
    CCanvas Render(const std::string& text, int pixelSize, float bold, SInkBox& ink) const;
    // Draws the text centred on (cx, cy) at the largest size whose ink fits width x height.
    void DrawFitted(CCanvas& canvas, const std::string& text, float cx, float cy, float width, float height,
                    const SColour& colour, float bold = 0.0f) const;
    // Draws the text at a pixel size with its ink centred on (cx, cy).
    void DrawCentred(CCanvas& canvas, const std::string& text, float cx, float cy, int pixelSize,
                     const SColour& colour, float bold = 0.0f) const;
    // Draws the text at a pixel size with its pen starting at (x, baseline).
    void DrawAt(CCanvas& canvas, const std::string& text, float x, float baseline, int pixelSize,
                const SColour& colour, float bold = 0.0f) const;

private:
    FT_Face m_Face = nullptr;
};

// The code points of a UTF-8 text; a broken sequence becomes U+FFFD.
std::u32string DecodeUtf8(const std::string& text);
