/*
 * Turns UTF-8 text into FreeType glyph coverage and draws it onto canvases, placed by the pixels
 * the glyphs actually cover. Render is the core: it lays each code point along a pen on the
 * baseline, keeps each glyph's bitmap, grows one ink box over them, then composites them into a
 * white coverage canvas whose origin is that box's top-left corner. DrawCentred, DrawAt and
 * DrawFitted render, then tint that coverage and lay it on the target canvas. A face must be
 * opened first; without one, Covers is false and nothing is drawn. The destructor releases the
 * face.
 */
#include "GlyphFont.h"

#include FT_OUTLINE_H

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

// The lead byte sets how many continuation bytes follow. A bad lead byte yields U+FFFD and skips
// one byte. A sequence cut short by the end of the text yields one U+FFFD and ends decoding; for
// example "\xC3" alone gives just U+FFFD.
std::u32string DecodeUtf8(const std::string& text)
{
    std::u32string codes;
    size_t i = 0;
    while (i < text.size())
    {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        int extra = 0;
        char32_t code = 0;
        if (lead < 0x80)
        {
            code = lead;
        }
        else if ((lead & 0xE0) == 0xC0)
        {
            extra = 1;
            code = lead & 0x1F;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            extra = 2;
            code = lead & 0x0F;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            extra = 3;
            code = lead & 0x07;
        }
        else
        {
            codes.push_back(0xFFFD);
            ++i;
            continue;
        }
        if (i + extra >= text.size())
        {
            codes.push_back(0xFFFD);
            break;
        }
        bool broken = false;
        for (int k = 1; k <= extra; ++k)
        {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            // The bits are still folded in, but any byte that is not of the form 10xxxxxx turns
            // the whole sequence into U+FFFD.
            broken = broken || (next & 0xC0) != 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        codes.push_back(broken ? char32_t{0xFFFD} : code);
        i += 1 + extra;
    }
    return codes;
}

CGlyphFont::~CGlyphFont()
{
    if (m_Face != nullptr)
    {
        FT_Done_Face(m_Face);
    }
}

bool CGlyphFont::Open(FT_Library library, const std::string& path)
{
    if (FT_New_Face(library, path.c_str(), 0, &m_Face) != 0)
    {
        std::fprintf(stderr, "tileart: cannot read the font %s\n", path.c_str());
        // Cleared so that IsOpen, Render and the destructor all treat the font as unopened.
        m_Face = nullptr;
        return false;
    }
    return true;
}

bool CGlyphFont::Covers(const std::string& text) const
{
    if (m_Face == nullptr)
    {
        return false;
    }
    for (const char32_t code : DecodeUtf8(text))
    {
        // Glyph index 0 is FreeType's missing-glyph slot.
        if (FT_Get_Char_Index(m_Face, code) == 0)
        {
            return false;
        }
    }
    return true;
}

CCanvas CGlyphFont::Render(const std::string& text, int pixelSize, float bold, SInkBox& ink) const
{
    // Reset first, so every early return leaves a zero box that the callers read as no ink.
    ink = SInkBox();
    if (m_Face == nullptr || pixelSize <= 0 || FT_Set_Pixel_Sizes(m_Face, 0, static_cast<FT_UInt>(pixelSize)))
    {
        return CCanvas();
    }
    struct SPlaced
    {
        int left = 0;
        int top = 0;
        int width = 0;
        int height = 0;
        std::vector<unsigned char> coverage;
    };
    std::vector<SPlaced> glyphs;
    int pen = 0;
    int x0 = INT_MAX;
    int y0 = INT_MAX;
    int x1 = INT_MIN;
    int y1 = INT_MIN;
    for (const char32_t code : DecodeUtf8(text))
    {
        const FT_UInt index = FT_Get_Char_Index(m_Face, code);
        // A glyph that fails to load or render is skipped entirely and does not advance the pen.
        if (FT_Load_Glyph(m_Face, index, FT_LOAD_NO_BITMAP | FT_LOAD_NO_HINTING) != 0)
        {
            continue;
        }
        FT_GlyphSlot slot = m_Face->glyph;
        if (bold > 0.0f && slot->format == FT_GLYPH_FORMAT_OUTLINE)
        {
            // FreeType outline units are 26.6 fixed point, so pixels are scaled by 64.
            FT_Outline_Embolden(&slot->outline, static_cast<FT_Pos>(bold * 64.0f));
        }
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        {
            continue;
        }
        SPlaced placed;
        placed.left = pen + slot->bitmap_left;
        // Negated so that y grows downward, with rows above the baseline negative.
        placed.top = -slot->bitmap_top;
        placed.width = static_cast<int>(slot->bitmap.width);
        placed.height = static_cast<int>(slot->bitmap.rows);
        placed.coverage.resize(static_cast<size_t>(placed.width) * placed.height);
        for (int y = 0; y < placed.height; ++y)
        {
            for (int x = 0; x < placed.width; ++x)
            {
                placed.coverage[static_cast<size_t>(y) * placed.width + x] =
                    slot->bitmap.buffer[y * slot->bitmap.pitch + x];
            }
        }
        // Empty bitmaps, such as a space, still advance the pen but never widen the ink box.
        if (placed.width > 0 && placed.height > 0)
        {
            x0 = std::min(x0, placed.left);
            y0 = std::min(y0, placed.top);
            x1 = std::max(x1, placed.left + placed.width);
            y1 = std::max(y1, placed.top + placed.height);
        }
        // Advance is in 26.6 units; adding 32 before the shift rounds to the nearest pixel. For
        // example, 1000 becomes 1032 >> 6 = 16. Bold adds its rounded-up width.
        pen += static_cast<int>((slot->advance.x + 32) >> 6) + static_cast<int>(std::ceil(bold));
        glyphs.push_back(std::move(placed));
    }
    // Empty text, or text with no inked glyph, gives an empty canvas.
    if (x0 >= x1 || y0 >= y1)
    {
        return CCanvas();
    }
    ink = {x0, y0, x1, y1};
    CCanvas out(x1 - x0, y1 - y0);
    for (const SPlaced& g : glyphs)
    {
        for (int y = 0; y < g.height; ++y)
        {
            for (int x = 0; x < g.width; ++x)
            {
                const float c = g.coverage[static_cast<size_t>(y) * g.width + x] / 255.0f;
                // Offsets are taken from the ink box's corner; overlapping glyphs blend into each
                // other.
                out.Blend(g.left - x0 + x, g.top - y0 + y, SColour{1, 1, 1, 1}, c);
            }
        }
    }
    return out;
}

namespace
{

// Each pixel takes the colour, with its alpha scaled by the coverage.
void Tint(CCanvas& canvas, const CCanvas& coverage, float x, float y, const SColour& colour)
{
    CCanvas tinted(coverage.Width(), coverage.Height());
    for (int py = 0; py < coverage.Height(); ++py)
    {
        for (int px = 0; px < coverage.Width(); ++px)
        {
            tinted.Set(px, py, WithAlpha(colour, colour.a * coverage.Get(px, py).a));
        }
    }
    canvas.Draw(tinted, x, y);
}

} // namespace

void CGlyphFont::DrawCentred(CCanvas& canvas, const std::string& text, float cx, float cy, int pixelSize,
                             const SColour& colour, float bold) const
{
    SInkBox ink;
    const CCanvas coverage = Render(text, pixelSize, bold, ink);
    // Whole pixels keep the glyphs as crisp as FreeType drew them.
    Tint(canvas, coverage, std::round(cx - coverage.Width() * 0.5f),
         std::round(cy - coverage.Height() * 0.5f), colour);
}

void CGlyphFont::DrawFitted(CCanvas& canvas, const std::string& text, float cx, float cy, float width,
                            float height, const SColour& colour, float bold) const
{
    // Ink is measured at 64 px and then scaled, since ink grows roughly in step with size.
    int size = 64;
    SInkBox ink;
    Render(text, size, bold, ink);
    if (ink.Width() <= 0 || ink.Height() <= 0)
    {
        return;
    }
    const float fit = std::min(width / ink.Width(), height / ink.Height());
    // For example, ink 128 px wide in a 40 px width gives a fit of 0.3125 and a size of 20. The
    // size never drops below 4.
    size = std::max(4, static_cast<int>(std::floor(size * fit)));
    // Bold widens the ink by a fixed amount, so step down until the result fits.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        Render(text, size, bold, ink);
        // Half a pixel of slack absorbs rounding in the ink box.
        if (ink.Width() <= width + 0.5f && ink.Height() <= height + 0.5f)
        {
            break;
        }
        --size;
    }
    // The text is rendered again here at the chosen size.
    DrawCentred(canvas, text, cx, cy, size, colour, bold);
}

void CGlyphFont::DrawAt(CCanvas& canvas, const std::string& text, float x, float baseline, int pixelSize,
                        const SColour& colour, float bold) const
{
    SInkBox ink;
    const CCanvas coverage = Render(text, pixelSize, bold, ink);
    // ink.x0 and ink.y0 are offsets from the pen start on the baseline, so adding them puts the
    // pen at (x, baseline).
    Tint(canvas, coverage, std::round(x + ink.x0), std::round(baseline + ink.y0), colour);
}
