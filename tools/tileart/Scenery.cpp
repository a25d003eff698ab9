#include "Scenery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{

// A fixed integer hash, so every run draws the same grain.
float Hash(int x, int y, int seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u +
                 static_cast<uint32_t>(seed) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

float ValueNoise(float x, float y, int seed)
{
    const int ix = static_cast<int>(std::floor(x));
    const int iy = static_cast<int>(std::floor(y));
    const float fx = x - ix;
    const float fy = y - iy;
    const float sx = fx * fx * (3.0f - 2.0f * fx);
    const float sy = fy * fy * (3.0f - 2.0f * fy);
    const float a = Hash(ix, iy, seed);
    const float b = Hash(ix + 1, iy, seed);
    const float c = Hash(ix, iy + 1, seed);
    const float d = Hash(ix + 1, iy + 1, seed);
    return (a + (b - a) * sx) + ((c + (d - c) * sx) - (a + (b - a) * sx)) * sy;
}

float Fbm(float x, float y, int seed)
{
    float sum = 0.0f;
    float amplitude = 0.5f;
    for (int octave = 0; octave < 5; ++octave)
    {
        sum += ValueNoise(x, y, seed + octave * 17) * amplitude;
        x *= 2.03f;
        y *= 2.03f;
        amplitude *= 0.5f;
    }
    return sum;
}

// 1 at the centre, falling towards the corners.
float Vignette(float x, float y)
{
    const float dx = (x / kScreenWidth - 0.5f) * 1.6f;
    const float dy = (y / kScreenHeight - 0.5f) * 1.6f;
    return 1.0f - std::clamp(dx * dx + dy * dy, 0.0f, 1.0f);
}

} // namespace

CCanvas PackBackground(int pack)
{
    CCanvas canvas(kScreenWidth, kScreenHeight);
    if (pack == 1)
    {
        const SColour centre = Hex("#3A6B58");
        const SColour edge = Hex("#1D3E33");
        canvas.FillAll(
            [&](float x, float y)
            {
                SColour c = Mix(edge, centre, Vignette(x, y));
                // Felt: a soft cloudy variation and a fine grain.
                const float cloud = Fbm(x / 260.0f, y / 260.0f, 11) - 0.5f;
                const float grain = Hash(static_cast<int>(x), static_cast<int>(y), 5) - 0.5f;
                return Shade(c, 1.0f + cloud * 0.16f + grain * 0.035f);
            });
        // A faint lattice of waves, the old cloud pattern, barely above the felt.
        canvas.FillAll(
            [&](float x, float y)
            {
                SColour c = canvas.Get(static_cast<int>(x), static_cast<int>(y));
                const float wave = std::sin(x / 38.0f + std::sin(y / 52.0f) * 2.2f);
                const float line = 1.0f - std::clamp(std::fabs(wave) * 6.0f, 0.0f, 1.0f);
                return Shade(c, 1.0f + line * 0.035f);
            });
    }
    else
    {
        const SColour top = Hex("#2E3766");
        const SColour bottom = Hex("#46366A");
        canvas.FillAll(
            [&](float x, float y)
            {
                SColour c = Mix(top, bottom, y / kScreenHeight);
                c = Shade(c, 0.72f + 0.28f * Vignette(x, y));
                const float cloud = Fbm(x / 320.0f, y / 320.0f, 23) - 0.5f;
                const float grain = Hash(static_cast<int>(x), static_cast<int>(y), 9) - 0.5f;
                return Shade(c, 1.0f + cloud * 0.14f + grain * 0.03f);
            });
        // Soft out-of-focus lights.
        for (int i = 0; i < 26; ++i)
        {
            const float cx = Hash(i, 1, 77) * kScreenWidth;
            const float cy = Hash(i, 2, 77) * kScreenHeight;
            const float radius = 30.0f + Hash(i, 3, 77) * 90.0f;
            const float alpha = 0.025f + Hash(i, 4, 77) * 0.04f;
            const SColour tint = Mix(Hex("#9FB4FF"), Hex("#E6A8FF"), Hash(i, 5, 77));
            canvas.Fill([=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; },
                        [=](float x, float y)
                        {
                            const float d = std::hypot(x - cx, y - cy) / radius;
                            return WithAlpha(tint, alpha * (0.6f + 0.4f * d));
                        },
                        cx - radius, cy - radius, cx + radius, cy + radius);
        }
    }
    return canvas;
}

CCanvas Cover()
{
    CCanvas canvas(kScreenWidth, kScreenHeight);
    canvas.Clear(SColour{0, 0, 0, 1});
    return canvas;
}
