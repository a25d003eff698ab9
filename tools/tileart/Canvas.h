#pragma once

// A small RGBA raster with straight (not premultiplied) alpha, and the signed-distance shapes the tile art is
// drawn from. Distances are in pixels, negative inside; a pixel's coverage is 0.5 - distance, clamped, which
// gives one pixel of antialiasing without supersampling.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct SColour
{
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;
};

// "#RRGGBB" or "#RRGGBBAA"; opaque black for anything else.
SColour Hex(const char* text);
SColour WithAlpha(SColour colour, float alpha);
SColour Mix(const SColour& a, const SColour& b, float t);
SColour Shade(const SColour& colour, float factor);

struct SPoint
{
    float x = 0.0f;
    float y = 0.0f;
};

using CDistance = std::function<float(float x, float y)>;
using CPaint = std::function<SColour(float x, float y)>;

namespace sdf
{
float Circle(float x, float y, float cx, float cy, float radius);
// A box of half sizes hw x hh centred at (cx, cy) with corners rounded by radius.
float RoundRect(float x, float y, float cx, float cy, float hw, float hh, float radius);
// A segment with round ends, half as thick as thickness on each side.
float Capsule(float x, float y, SPoint a, SPoint b, float thickness);
// Any simple polygon, by winding.
float Polygon(float x, float y, const std::vector<SPoint>& points);
// A pointed leaf between a and b, as wide as width at the middle.
float Leaf(float x, float y, SPoint a, SPoint b, float width);
} // namespace sdf

class CCanvas
{
public:
    CCanvas() = default;
    CCanvas(int width, int height);

    int Width() const { return m_Width; }
    int Height() const { return m_Height; }
    bool Empty() const { return m_Width == 0 || m_Height == 0; }

    SColour Get(int x, int y) const;
    void Set(int x, int y, const SColour& colour);
    // Source-over of one pixel, the colour's alpha scaled by coverage.
    void Blend(int x, int y, const SColour& colour, float coverage);
    void Clear(const SColour& colour);

    // Paints every pixel inside the shape; the bounding box only limits the scan.
    void Fill(const CDistance& shape, const CPaint& paint, float x0, float y0, float x1, float y1);
    void Fill(const CDistance& shape, const SColour& colour);
    void FillAll(const CPaint& paint);
    // An outline of the shape, width pixels wide, centred on its edge.
    void Stroke(const CDistance& shape, const SColour& colour, float width);

    // Draws another canvas over this one with its upper-left corner at (x, y), scaled and faded.
    void Draw(const CCanvas& source, float x, float y, float scale = 1.0f, float alpha = 1.0f);
    // Multiplies every alpha by the mask's coverage (0..1) at the same pixel.
    void Mask(const CDistance& shape);

    bool SavePng(const std::string& path) const;
    bool SaveJpeg(const std::string& path, int quality) const;

private:
    std::vector<uint8_t> Bytes(bool withAlpha) const;

    int m_Width = 0;
    int m_Height = 0;
    std::vector<SColour> m_Pixels;
};
