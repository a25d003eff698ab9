/*
 * Implements the raster and the distance shapes declared alongside it. A shape is a function
 * giving signed pixel distance at a point, and Fill scans a clamped box, turning 0.5 minus the
 * distance at each pixel centre into a coverage that Blend composites source-over in straight
 * alpha. Stroke and Mask reuse that same coverage rule, and Draw resamples another canvas with a
 * box filter in premultiplied form before blending it. Bytes quantises to 8 bits for
 * stb_image_write to save PNG or JPEG. Pixels are stored row-major, and every per-pixel accessor
 * checks bounds, so drawing past an edge is dropped.
 */
#include "Canvas.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace
{

float Clamp01(float value)
{
    return std::clamp(value, 0.0f, 1.0f);
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    return -1;
}

} // namespace

SColour Hex(const char* text)
{
    // A null pointer counts as length 0 and falls back to the default colour. The short-circuit
    // means text[0] is read only when the length is 7 or 9.
    const size_t length = text == nullptr ? 0 : std::strlen(text);
    if ((length != 7 && length != 9) || text[0] != '#')
    {
        return SColour();
    }
    float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    // (length - 1) / 2 gives 3 byte pairs for "#RRGGBB", where alpha stays 1, and 4 for
    // "#RRGGBBAA". For example, "#FF8000" gives 1, 128/255 ≈ 0.502 and 0.
    for (size_t i = 0; i < (length - 1) / 2; ++i)
    {
        const int high = HexDigit(text[1 + 2 * i]);
        const int low = HexDigit(text[2 + 2 * i]);
        if (high < 0 || low < 0)
        {
            return SColour();
        }
        channels[i] = static_cast<float>(high * 16 + low) / 255.0f;
    }
    return {channels[0], channels[1], channels[2], channels[3]};
}

SColour WithAlpha(SColour colour, float alpha)
{
    colour.a = alpha;
    return colour;
}

SColour Mix(const SColour& a, const SColour& b, float t)
{
    // t is not clamped, so values outside 0..1 extrapolate past either colour.
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

SColour Shade(const SColour& colour, float factor)
{
    // Only the colour channels are scaled and clamped to 0..1; alpha is kept as it is.
    return {Clamp01(colour.r * factor), Clamp01(colour.g * factor), Clamp01(colour.b * factor), colour.a};
}

namespace sdf
{

float Circle(float x, float y, float cx, float cy, float radius)
{
    return std::hypot(x - cx, y - cy) - radius;
}

float RoundRect(float x, float y, float cx, float cy, float hw, float hh, float radius)
{
    // The box is shrunk by radius and the distance is grown by radius again, which rounds the
    // corners. For example, at the centre with hw = hh = 10 and radius 2: qx = qy = -8, outside is
    // 0, and the result is -8 - 2 = -10.
    const float qx = std::fabs(x - cx) - hw + radius;
    const float qy = std::fabs(y - cy) - hh + radius;
    const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
    return outside + std::min(std::max(qx, qy), 0.0f) - radius;
}

float Capsule(float x, float y, SPoint a, SPoint b, float thickness)
{
    const float px = x - a.x;
    const float py = y - a.y;
    const float bx = b.x - a.x;
    const float by = b.y - a.y;
    const float length = bx * bx + by * by;
    // t is the projection onto the segment, clamped to its ends. A zero-length segment gives t =
    // 0, so the shape becomes a circle around a.
    const float t = length > 0.0f ? Clamp01((px * bx + py * by) / length) : 0.0f;
    return std::hypot(px - bx * t, py - by * t) - thickness * 0.5f;
}

float Polygon(float x, float y, const std::vector<SPoint>& points)
{
    if (points.size() < 3)
    {
        // With fewer than three points, a huge positive distance is returned, so nothing is
        // covered.
        return 1e9f;
    }
    float best = 1e9f;
    bool inside = false;
    // j trails i and starts at the last point, so each edge, including the closing one, is visited
    // once.
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++)
    {
        const SPoint& a = points[j];
        const SPoint& b = points[i];
        // A capsule of thickness 0 is the plain distance to the edge segment, and the smallest
        // such distance is kept as the magnitude.
        best = std::min(best, Capsule(x, y, a, b, 0.0f));
        // A crossing-parity test on a ray towards +x. The first clause requires a.y and b.y on
        // opposite sides of y, so the division's denominator is never zero.
        if ((b.y > y) != (a.y > y) && x < (a.x - b.x) * (y - b.y) / (a.y - b.y) + b.x)
        {
            inside = !inside;
        }
    }
    return inside ? -best : best;
}

float Leaf(float x, float y, SPoint a, SPoint b, float width)
{
    // Two large circles through both tips; their overlap is the leaf.
    const float half = std::hypot(b.x - a.x, b.y - a.y) * 0.5f;
    // The bulge is floored at 0.01 so the radius below never divides by zero.
    const float bulge = std::max(width * 0.5f, 0.01f);
    // This is the radius of a circle through both tips that rises bulge above their chord. For
    // example, with tips 20 apart (half 10) and width 8, bulge is 4, radius is (100 + 16) / 8 =
    // 14.5 and shift is 10.5.
    const float radius = (half * half + bulge * bulge) / (2.0f * bulge);
    const float mx = (a.x + b.x) * 0.5f;
    const float my = (a.y + b.y) * 0.5f;
    const float nx = -(b.y - a.y) / (2.0f * half);
    const float ny = (b.x - a.x) / (2.0f * half);
    const float shift = radius - bulge;
    const float d1 = Circle(x, y, mx + nx * shift, my + ny * shift, radius);
    const float d2 = Circle(x, y, mx - nx * shift, my - ny * shift, radius);
    // The larger of the two distances is the intersection of the circles, the lens between the
    // tips.
    return std::max(d1, d2);
}

} // namespace sdf

// Negative sizes become 0, giving an empty canvas; every pixel starts as transparent black.
CCanvas::CCanvas(int width, int height)
    : m_Width(std::max(width, 0)), m_Height(std::max(height, 0)),
      m_Pixels(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height), SColour{0, 0, 0, 0})
{
}

SColour CCanvas::Get(int x, int y) const
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
    {
        return SColour{0, 0, 0, 0};
    }
    return m_Pixels[static_cast<size_t>(y) * m_Width + x];
}

void CCanvas::Set(int x, int y, const SColour& colour)
{
    if (x >= 0 && y >= 0 && x < m_Width && y < m_Height)
    {
        m_Pixels[static_cast<size_t>(y) * m_Width + x] = colour;
    }
}

void CCanvas::Blend(int x, int y, const SColour& colour, float coverage)
{
    if (x < 0 || y < 0 || x >= m_Width || y >= m_Height)
    {
        return;
    }
    const float sa = Clamp01(colour.a * coverage);
    if (sa <= 0.0f)
    {
        return;
    }
    SColour& d = m_Pixels[static_cast<size_t>(y) * m_Width + x];
    // Source-over in straight alpha: each colour is weighted by its alpha share and divided by
    // outA. For example, red at 0.5 over opaque blue gives outA = 1, keep = 0.5 and the colour
    // (0.5, 0, 0.5).
    const float outA = sa + d.a * (1.0f - sa);
    if (outA <= 0.0f)
    {
        d = SColour{0, 0, 0, 0};
        return;
    }
    const float keep = d.a * (1.0f - sa);
    d.r = (colour.r * sa + d.r * keep) / outA;
    d.g = (colour.g * sa + d.g * keep) / outA;
    d.b = (colour.b * sa + d.b * keep) / outA;
    d.a = outA;
}

void CCanvas::Clear(const SColour& colour)
{
    std::fill(m_Pixels.begin(), m_Pixels.end(), colour);
}

void CCanvas::Fill(const CDistance& shape, const CPaint& paint, float x0, float y0, float x1, float y1)
{
    // The scan box is widened by one pixel on each side, because coverage reaches half a pixel
    // past the edge, and it is clamped to the canvas.
    const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 1);
    const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 1);
    const int ix1 = std::min(m_Width - 1, static_cast<int>(std::ceil(x1)) + 1);
    const int iy1 = std::min(m_Height - 1, static_cast<int>(std::ceil(y1)) + 1);
    for (int y = iy0; y <= iy1; ++y)
    {
        for (int x = ix0; x <= ix1; ++x)
        {
            const float px = static_cast<float>(x) + 0.5f;
            const float py = static_cast<float>(y) + 0.5f;
            // For example, a pixel centre 0.3 inside the shape (distance -0.3) gets coverage 0.8;
            // one 0.5 or more outside gets none.
            const float coverage = Clamp01(0.5f - shape(px, py));
            if (coverage > 0.0f)
            {
                Blend(x, y, paint(px, py), coverage);
            }
        }
    }
}

void CCanvas::Fill(const CDistance& shape, const SColour& colour)
{
    // The whole canvas is the scan box, so only the shape limits what is painted.
    Fill(
        shape, [colour](float, float) { return colour; }, 0.0f, 0.0f, static_cast<float>(m_Width),
        static_cast<float>(m_Height));
}

void CCanvas::FillAll(const CPaint& paint)
{
    for (int y = 0; y < m_Height; ++y)
    {
        for (int x = 0; x < m_Width; ++x)
        {
            // The pixels are overwritten rather than blended, so the paint's alpha replaces
            // whatever was there.
            m_Pixels[static_cast<size_t>(y) * m_Width + x] =
                paint(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        }
    }
}

void CCanvas::Stroke(const CDistance& shape, const SColour& colour, float width)
{
    const float half = width * 0.5f;
    // |d| - half is negative only within half the width of the edge on either side. The shape is
    // captured by reference and used only while Fill runs.
    Fill([&shape, half](float x, float y) { return std::fabs(shape(x, y)) - half; }, colour);
}

void CCanvas::Draw(const CCanvas& source, float x, float y, float scale, float alpha)
{
    if (source.Empty() || scale <= 0.0f)
    {
        return;
    }
    const int x0 = std::max(0, static_cast<int>(std::floor(x)));
    const int y0 = std::max(0, static_cast<int>(std::floor(y)));
    // The destination rectangle that the scaled source covers, clamped to this canvas.
    const int x1 = std::min(m_Width, static_cast<int>(std::ceil(x + source.m_Width * scale)));
    const int y1 = std::min(m_Height, static_cast<int>(std::ceil(y + source.m_Height * scale)));
    for (int ty = y0; ty < y1; ++ty)
    {
        for (int tx = x0; tx < x1; ++tx)
        {
            // The fast path applies only at scale 1 with whole-pixel placement, where each target
            // pixel maps to exactly one texel.
            if (scale == 1.0f && x == std::floor(x) && y == std::floor(y))
            {
                const SColour s = source.Get(tx - static_cast<int>(x), ty - static_cast<int>(y));
                Blend(tx, ty, s, alpha);
                continue;
            }
            // Box filter over the source texels this pixel covers, in premultiplied form.
            const float sx0 = (static_cast<float>(tx) - x) / scale;
            const float sy0 = (static_cast<float>(ty) - y) / scale;
            // A target pixel spans 1 / scale texels; at scale 0.75 that is about 1.33 texels in
            // each direction.
            const float sx1 = sx0 + 1.0f / scale;
            const float sy1 = sy0 + 1.0f / scale;
            float r = 0.0f;
            float g = 0.0f;
            float b = 0.0f;
            float a = 0.0f;
            float area = 0.0f;
            for (int sy = static_cast<int>(std::floor(sy0)); sy < static_cast<int>(std::ceil(sy1)); ++sy)
            {
                // wx and wy are the overlaps of each texel with the footprint, so the weights add
                // up to the footprint's area.
                const float wy = std::min(sy1, sy + 1.0f) - std::max(sy0, static_cast<float>(sy));
                for (int sx = static_cast<int>(std::floor(sx0)); sx < static_cast<int>(std::ceil(sx1)); ++sx)
                {
                    const float wx = std::min(sx1, sx + 1.0f) - std::max(sx0, static_cast<float>(sx));
                    const float w = wx * wy;
                    // Texels outside the source come back transparent, so they add area but no
                    // alpha, and the border fades instead of smearing.
                    const SColour s = source.Get(sx, sy);
                    r += s.r * s.a * w;
                    g += s.g * s.a * w;
                    b += s.b * s.a * w;
                    a += s.a * w;
                    area += w;
                }
            }
            if (a <= 0.0f || area <= 0.0f)
            {
                continue;
            }
            // Dividing by a unpremultiplies the colour, and a / area is the mean alpha. For
            // example, a footprint half over opaque texels and half off the source gives alpha
            // 0.5.
            Blend(tx, ty, SColour{r / a, g / a, b / a, a / area}, alpha);
        }
    }
}

void CCanvas::Mask(const CDistance& shape)
{
    for (int y = 0; y < m_Height; ++y)
    {
        for (int x = 0; x < m_Width; ++x)
        {
            SColour& p = m_Pixels[static_cast<size_t>(y) * m_Width + x];
            // Only alpha is scaled by the mask's coverage; the colour channels keep their values.
            p.a *= Clamp01(0.5f - shape(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f));
        }
    }
}

std::vector<uint8_t> CCanvas::Bytes(bool withAlpha) const
{
    // Without alpha, the stored colour is written as it is and alpha is dropped, not composited
    // over anything.
    const int channels = withAlpha ? 4 : 3;
    std::vector<uint8_t> bytes(m_Pixels.size() * channels, 0);
    // Values are clamped and rounded to the nearest step, so 0.5 becomes 128 (127.5 rounded).
    auto quantise = [](float value) { return static_cast<uint8_t>(std::lround(Clamp01(value) * 255.0f)); };
    for (size_t i = 0; i < m_Pixels.size(); ++i)
    {
        const SColour& p = m_Pixels[i];
        // Fully transparent texels keep no colour, so the files compress and filter the same way.
        const bool clear = withAlpha && quantise(p.a) == 0;
        bytes[i * channels + 0] = clear ? 0 : quantise(p.r);
        bytes[i * channels + 1] = clear ? 0 : quantise(p.g);
        bytes[i * channels + 2] = clear ? 0 : quantise(p.b);
        if (withAlpha)
        {
            bytes[i * channels + 3] = quantise(p.a);
        }
    }
    return bytes;
}

bool CCanvas::SavePng(const std::string& path) const
{
    if (Empty())
    {
        return false;
    }
    const std::vector<uint8_t> bytes = Bytes(true);
    // The row stride is width * 4 bytes, matching the tightly packed RGBA bytes.
    return stbi_write_png(path.c_str(), m_Width, m_Height, 4, bytes.data(), m_Width * 4) != 0;
}

bool CCanvas::SaveJpeg(const std::string& path, int quality) const
{
    if (Empty())
    {
        return false;
    }
    const std::vector<uint8_t> bytes = Bytes(false);
    return stbi_write_jpg(path.c_str(), m_Width, m_Height, 3, bytes.data(), quality) != 0;
}
