#include "Scenery.h"
#include "GlyphFont.h"
#include "Noise.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace
{

constexpr float kPi = 3.14159265f;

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

// A soft cloudy variation and a fine grain around 0, the texture under every background.
float Cloud(float x, float y, float size, int seed)
{
    return Fbm(x / size, y / size, seed) - 0.5f;
}

float Grain(float x, float y, int seed)
{
    return Hash(static_cast<int>(x), static_cast<int>(y), seed) - 0.5f;
}

// 1 at the centre, falling towards the corners.
float Vignette(float x, float y)
{
    const float dx = (x / kScreenWidth - 0.5f) * 1.6f;
    const float dy = (y / kScreenHeight - 0.5f) * 1.6f;
    return 1.0f - std::clamp(dx * dx + dy * dy, 0.0f, 1.0f);
}

// A line with a soft profile, width pixels out to about a third of its peak. Lines this faint need no sharper
// edge, and a soft one costs the JPEG less.
float SoftLine(float distance, float width)
{
    return std::exp(-(distance * distance) / (width * width));
}

// A soft round light: full strength at the core, a glow fading out to radius.
void Glow(CCanvas& canvas, float cx, float cy, float core, float radius, const SColour& tint, float alpha)
{
    canvas.Fill([=](float x, float y) { return std::hypot(x - cx, y - cy) - radius; },
                [=](float x, float y)
                {
                    const float d = std::hypot(x - cx, y - cy);
                    const float halo = 1.0f - Smoothstep(0.0f, radius, d);
                    const float heart = 1.0f - Smoothstep(core * 0.5f, core + 0.5f, d);
                    return WithAlpha(tint, alpha * std::max(heart, halo * halo * 0.35f));
                },
                cx - radius, cy - radius, cx + radius, cy + radius);
}

void JadeFelt(CCanvas& canvas)
{
    const SColour centre = Hex("#3A6B58");
    const SColour edge = Hex("#1D3E33");
    canvas.FillAll(
        [&](float x, float y)
        {
            SColour c = Mix(edge, centre, Vignette(x, y));
            // Felt: a soft cloudy variation and a fine grain.
            const float cloud = Cloud(x, y, 260.0f, 11);
            const float grain = Grain(x, y, 5);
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

void DuskIndigo(CCanvas& canvas)
{
    const SColour top = Hex("#2E3766");
    const SColour bottom = Hex("#46366A");
    canvas.FillAll(
        [&](float x, float y)
        {
            SColour c = Mix(top, bottom, y / kScreenHeight);
            c = Shade(c, 0.72f + 0.28f * Vignette(x, y));
            const float cloud = Cloud(x, y, 320.0f, 23);
            const float grain = Grain(x, y, 9);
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

// Warm sand: a dusty sky over stepped temples on the horizon, then rows of soft dunes.
void DesertTemples(CCanvas& canvas)
{
    const float horizon = kScreenHeight * 0.33f;
    canvas.FillAll(
        [&](float x, float y)
        {
            // The sky warms towards the horizon; the plain beneath it is a shade deeper.
            SColour c = Mix(Hex("#5E3A28"), Hex("#A06C48"), Smoothstep(0.0f, horizon, y));
            c = Mix(c, Hex("#935F3E"), Smoothstep(horizon - 1.0f, horizon + 24.0f, y));
            c = Shade(c, 0.7f + 0.3f * Vignette(x, y));
            const float cloud = Fbm(x / 340.0f, y / 200.0f, 31) - 0.5f;
            return Shade(c, 1.0f + cloud * 0.1f);
        });
    // So far off that the haze leaves only a silhouette a shade darker than the sky.
    struct STemple
    {
        float cx;
        float width;
        int steps;
    };
    for (const STemple& temple :
         {STemple{240.0f, 200.0f, 4}, STemple{1020.0f, 290.0f, 5}, STemple{1240.0f, 120.0f, 3}})
    {
        const float rise = temple.width * 0.07f;
        const auto half = [&](int step)
        { return temple.width * 0.5f * (1.0f - static_cast<float>(step) / (temple.steps + 1)); };
        const float top = horizon - temple.steps * rise;
        const float shrine = half(temple.steps) * 0.7f;
        std::vector<SPoint> outline;
        for (int step = 0; step < temple.steps; ++step)
        {
            outline.push_back({temple.cx - half(step), horizon - step * rise});
            outline.push_back({temple.cx - half(step), horizon - (step + 1) * rise});
        }
        outline.push_back({temple.cx - shrine, top});
        outline.push_back({temple.cx - shrine, top - rise * 1.4f});
        outline.push_back({temple.cx + shrine, top - rise * 1.4f});
        outline.push_back({temple.cx + shrine, top});
        for (int step = temple.steps - 1; step >= 0; --step)
        {
            outline.push_back({temple.cx + half(step), horizon - (step + 1) * rise});
            outline.push_back({temple.cx + half(step), horizon - step * rise});
        }
        canvas.Fill([outline](float x, float y) { return sdf::Polygon(x, y, outline); },
                    [](float x, float y)
                    { return WithAlpha(Shade(Hex("#5A3322"), 0.7f + 0.3f * Vignette(x, y)), 0.35f); },
                    temple.cx - temple.width * 0.5f, top - rise * 1.5f, temple.cx + temple.width * 0.5f,
                    horizon + 1.0f);
    }
    // Far dunes are paler in the haze; each crest catches the light and its lee side falls into shade.
    struct SDune
    {
        float level;
        float amplitude;
        float wavelength;
        float phase;
        const char* colour;
    };
    const SDune dunes[] = {{0.40f, 16.0f, 520.0f, 0.3f, "#8E5B3C"},
                           {0.52f, 30.0f, 640.0f, 2.1f, "#845337"},
                           {0.67f, 38.0f, 780.0f, 4.0f, "#784B32"},
                           {0.84f, 44.0f, 920.0f, 5.2f, "#6B422C"}};
    canvas.FillAll(
        [&](float x, float y)
        {
            SColour c = canvas.Get(static_cast<int>(x), static_cast<int>(y));
            for (int i = 0; i < 4; ++i)
            {
                const SDune& dune = dunes[i];
                const float u = x / dune.wavelength * 2.0f * kPi + dune.phase;
                const float crest = kScreenHeight * dune.level - dune.amplitude * std::sin(u) -
                                    dune.amplitude * 0.35f * std::sin(u * 2.3f + 1.7f) +
                                    (Fbm(x / 180.0f, static_cast<float>(i), 41 + i) - 0.5f) * 12.0f;
                const float inside = Smoothstep(crest - 1.2f, crest + 1.2f, y);
                if (inside <= 0.0f)
                {
                    continue;
                }
                // The slope of the crest line: the sun is on the left, so faces rising to the right are lit.
                const float slope = std::clamp(std::cos(u) + 0.8f * std::cos(u * 2.3f + 1.7f), -1.0f, 1.0f);
                const float below = y - crest;
                const float light = 0.06f * std::exp(-below / 50.0f) * (0.5f + 0.5f * slope);
                const float lee = -0.05f * std::exp(-below / 110.0f) * std::max(-slope, 0.0f);
                // Wind ripples running along the face.
                const float ripple = std::sin(below / 8.0f + Fbm(x / 90.0f, y / 90.0f, 53 + i) * 6.0f);
                const SColour sand = Shade(Hex(dune.colour), (0.7f + 0.3f * Vignette(x, y)) *
                                                                 (1.0f + light + lee + ripple * 0.012f));
                c = Mix(c, sand, inside);
            }
            const float cloud = Cloud(x, y, 260.0f, 37);
            const float grain = Grain(x, y, 13);
            return Shade(c, 1.0f + cloud * 0.08f + grain * 0.03f);
        });
}

// Deep moss: trunks fading into the dark, sprigs of leaves reaching in from the edges and a few fireflies.
void NightForest(CCanvas& canvas)
{
    const SColour centre = Hex("#2A5048");
    const SColour edge = Hex("#0F2420");
    canvas.FillAll(
        [&](float x, float y)
        {
            SColour c = Mix(edge, centre, Vignette(x, y));
            // A low mist that lifts the floor of the forest a little.
            const float mist = Smoothstep(kScreenHeight * 0.45f, kScreenHeight * 0.9f, y) *
                               (0.6f + 0.8f * (Fbm(x / 300.0f, y / 120.0f, 61) - 0.5f));
            const float cloud = Cloud(x, y, 280.0f, 67);
            const float grain = Grain(x, y, 17);
            return Shade(c, 1.0f + mist * 0.08f + cloud * 0.14f + grain * 0.03f);
        });
    // Distant trunks, a soft darkening that the mist swallows towards the ground.
    for (int i = 0; i < 13; ++i)
    {
        const float cx = (i + 0.2f + Hash(i, 1, 71) * 0.6f) * kScreenWidth / 13.0f;
        const float width = 16.0f + Hash(i, 2, 71) * 34.0f;
        const float lean = (Hash(i, 3, 71) - 0.5f) * 0.06f;
        const float depth = 0.05f + Hash(i, 4, 71) * 0.06f;
        canvas.FillAll(
            [&](float x, float y)
            {
                const SColour c = canvas.Get(static_cast<int>(x), static_cast<int>(y));
                const float axis = cx + (y - kScreenHeight * 0.5f) * lean;
                const float across = std::fabs(x - axis) / (width * 0.5f);
                const float body = 1.0f - Smoothstep(0.8f, 1.0f, across);
                if (body <= 0.0f)
                {
                    return c;
                }
                const float fade = 1.0f - 0.7f * Smoothstep(kScreenHeight * 0.4f, kScreenHeight, y);
                return Shade(c, 1.0f - depth * body * fade);
            });
    }
    // Sprigs: a curved stem from an edge inwards, with leaves in pairs that shrink towards its tip.
    struct SSprig
    {
        SPoint root;
        float angle;
        float length;
    };
    const SSprig sprigs[] = {
        {{-10.0f, 60.0f}, 0.25f, 330.0f},   {{120.0f, -10.0f}, 1.25f, 230.0f},
        {{-10.0f, 300.0f}, -0.15f, 210.0f}, {{1376.0f, 90.0f}, 2.85f, 310.0f},
        {{1250.0f, -10.0f}, 1.95f, 220.0f}, {{1376.0f, 420.0f}, 3.35f, 230.0f},
        {{-10.0f, 700.0f}, -0.55f, 300.0f}, {{240.0f, 778.0f}, -1.2f, 190.0f},
        {{1376.0f, 720.0f}, 3.65f, 320.0f}, {{1110.0f, 778.0f}, -1.95f, 200.0f},
        {{680.0f, -10.0f}, 1.62f, 120.0f},
    };
    // Drawn whole on a layer of their own and laid on at one opacity, so that overlaps do not darken. Their
    // distances are halved for a two-pixel edge, as if out of focus.
    const SColour shadow = Hex("#06110F");
    CCanvas leaves(kScreenWidth, kScreenHeight);
    int seed = 0;
    for (const SSprig& sprig : sprigs)
    {
        ++seed;
        const float bend = (Hash(seed, 1, 73) - 0.5f) * 0.9f;
        const int segments = 12;
        std::vector<SPoint> stem;
        float angle = sprig.angle;
        SPoint p = sprig.root;
        stem.push_back(p);
        for (int s = 0; s < segments; ++s)
        {
            angle += bend / segments;
            p = {p.x + std::cos(angle) * sprig.length / segments,
                 p.y + std::sin(angle) * sprig.length / segments};
            stem.push_back(p);
        }
        for (int s = 0; s < segments; ++s)
        {
            const SPoint a = stem[s];
            const SPoint b = stem[s + 1];
            const float thickness = 4.0f - 2.5f * s / segments;
            leaves.Fill([=](float x, float y) { return sdf::Capsule(x, y, a, b, thickness) / 2.0f; },
                        [=](float, float) { return shadow; }, std::min(a.x, b.x) - 4.0f,
                        std::min(a.y, b.y) - 4.0f, std::max(a.x, b.x) + 4.0f, std::max(a.y, b.y) + 4.0f);
        }
        for (int s = 1; s <= segments; s += 2)
        {
            const SPoint base = stem[s];
            const float along = std::atan2(stem[s].y - stem[s - 1].y, stem[s].x - stem[s - 1].x);
            const float size = (1.0f - 0.55f * s / segments) * (44.0f + Hash(seed, s, 79) * 22.0f);
            for (const float side : {-1.0f, 1.0f})
            {
                const float a = along + side * (0.75f + Hash(seed, s * 2 + (side > 0 ? 1 : 0), 83) * 0.35f);
                const SPoint tip = {base.x + std::cos(a) * size, base.y + std::sin(a) * size};
                leaves.Fill([=](float x, float y) { return sdf::Leaf(x, y, base, tip, size * 0.38f) / 2.0f; },
                            [=](float, float) { return shadow; }, std::min(base.x, tip.x) - size,
                            std::min(base.y, tip.y) - size, std::max(base.x, tip.x) + size,
                            std::max(base.y, tip.y) + size);
            }
        }
        const SPoint end = stem[segments];
        const SPoint tip = {end.x + std::cos(angle) * 30.0f, end.y + std::sin(angle) * 30.0f};
        leaves.Fill([=](float x, float y) { return sdf::Leaf(x, y, end, tip, 12.0f) / 2.0f; },
                    [=](float, float) { return shadow; }, std::min(end.x, tip.x) - 30.0f,
                    std::min(end.y, tip.y) - 30.0f, std::max(end.x, tip.x) + 30.0f,
                    std::max(end.y, tip.y) + 30.0f);
    }
    canvas.Draw(leaves, 0.0f, 0.0f, 1.0f, 0.3f);
    // Fireflies, a warm yellow-green; few and small, so that they do not pull the eye off the board.
    for (int i = 0; i < 16; ++i)
    {
        const float cx = 40.0f + Hash(i, 1, 89) * (kScreenWidth - 80.0f);
        const float cy = 40.0f + Hash(i, 2, 89) * (kScreenHeight - 80.0f);
        const float core = 1.5f + Hash(i, 3, 89) * 1.2f;
        const float radius = 14.0f + Hash(i, 4, 89) * 10.0f;
        Glow(canvas, cx, cy, core, radius, Hex("#DDF29A"), 0.5f + Hash(i, 5, 89) * 0.3f);
    }
}

// Deep cobalt into violet, a soft nebula across it and a dust of faint stars that gathers along the nebula.
void StarSky(CCanvas& canvas)
{
    const SColour cobalt = Hex("#1E2D6C");
    const SColour violet = Hex("#3B2870");
    // The nebula runs from the lower left to the upper right; its distance from that line, warped.
    const auto band = [](float x, float y)
    {
        const float warp = Cloud(x, y, 420.0f, 101) * 240.0f;
        const float d =
            ((x - kScreenWidth * 0.5f) * 0.42f + (y - kScreenHeight * 0.5f) * 0.91f + warp) / 150.0f;
        return std::exp(-d * d);
    };
    canvas.FillAll(
        [&](float x, float y)
        {
            SColour c = Mix(cobalt, violet,
                            std::clamp(x / kScreenWidth * 0.4f + y / kScreenHeight * 0.6f, 0.0f, 1.0f));
            c = Shade(c, 0.68f + 0.32f * Vignette(x, y));
            const float glow = band(x, y) * Fbm(x / 260.0f, y / 260.0f, 103);
            const SColour tint = Mix(Hex("#7FA0E8"), Hex("#C27AD6"), Fbm(x / 500.0f, y / 500.0f, 107));
            c = Mix(c, Shade(tint, 0.7f + 0.3f * Vignette(x, y)), glow * 0.36f);
            const float cloud = Cloud(x, y, 320.0f, 109);
            const float grain = Grain(x, y, 19);
            return Shade(c, 1.0f + cloud * 0.1f + grain * 0.025f);
        });
    // Star dust: faint soft points, gathering in the nebula. A few hundred only: each costs the JPEG more
    // than anything else in the picture.
    for (int i = 0; i < 1000; ++i)
    {
        const float cx = Hash(i, 1, 113) * kScreenWidth;
        const float cy = Hash(i, 2, 113) * kScreenHeight;
        if (Hash(i, 3, 113) > 0.25f + 0.75f * band(cx, cy))
        {
            continue;
        }
        const float alpha = 0.35f * (0.5f + Hash(i, 4, 113));
        canvas.Fill([=](float x, float y) { return std::hypot(x - cx, y - cy) - 2.0f; },
                    [=](float x, float y)
                    {
                        const float d = std::hypot(x - cx, y - cy);
                        return WithAlpha(Hex("#E4E8FF"), alpha * std::exp(-d * d / 1.2f));
                    },
                    cx - 2.0f, cy - 2.0f, cx + 2.0f, cy + 2.0f);
    }
    // A few brighter stars with a soft halo.
    for (int i = 0; i < 28; ++i)
    {
        const float cx = Hash(i, 1, 127) * kScreenWidth;
        const float cy = Hash(i, 2, 127) * kScreenHeight;
        const SColour tint = Mix(Hex("#E8ECFF"), Hex("#FFE6F4"), Hash(i, 3, 127));
        Glow(canvas, cx, cy, 0.8f + Hash(i, 4, 127) * 0.9f, 5.0f + Hash(i, 5, 127) * 6.0f, tint,
             0.35f + Hash(i, 6, 127) * 0.3f);
    }
}

// Dark crimson lacquer with a soft sheen, a faint gold lattice over it and a gold frame.
void ImperialPalace(CCanvas& canvas)
{
    const SColour centre = Hex("#6C1B20");
    const SColour edge = Hex("#2E0A0D");
    const SColour gold = Hex("#C9A04E");
    canvas.FillAll(
        [&](float x, float y)
        {
            SColour c = Mix(edge, centre, Vignette(x, y));
            // A broad diagonal sheen across the lacquer.
            const float sheen = (x / kScreenWidth) * 0.8f + (y / kScreenHeight) * 0.6f - 0.55f;
            const float cloud = Cloud(x, y, 360.0f, 131);
            return Shade(c, 1.0f + 0.07f * std::exp(-sheen * sheen * 30.0f) + cloud * 0.04f);
        });
    // The lattice of a palace window: diagonal lines with a roundel at every crossing.
    const float step = 96.0f;
    const float radius = 15.0f;
    canvas.FillAll(
        [&](float x, float y)
        {
            const SColour c = canvas.Get(static_cast<int>(x), static_cast<int>(y));
            const float u = (x - kScreenWidth * 0.5f + y - kScreenHeight * 0.5f) / std::sqrt(2.0f);
            const float v = (x - kScreenWidth * 0.5f - y + kScreenHeight * 0.5f) / std::sqrt(2.0f);
            const float du = u - std::round(u / step) * step;
            const float dv = v - std::round(v / step) * step;
            const float r = std::hypot(du, dv);
            const float lines =
                std::max(SoftLine(du, 0.8f), SoftLine(dv, 0.8f)) * Smoothstep(radius, radius + 3.0f, r);
            const float ring = SoftLine(r - radius, 1.0f);
            const float heart = SoftLine(r, 2.5f);
            const float amount = std::max({lines * 0.03f, ring * 0.06f, heart * 0.08f});
            return Mix(c, Shade(gold, 0.55f + 0.45f * Vignette(x, y)), amount);
        });
    // The frame: two rails round the edge, and in each corner the nested squares of the meander. The rails
    // sit inside the JPEG's 8 x 8 blocks rather than across their seams, which nearly halves what they cost.
    const float inset = 20.0f;
    const float band = 24.0f;
    canvas.FillAll(
        [&](float x, float y)
        {
            const SColour c = canvas.Get(static_cast<int>(x), static_cast<int>(y));
            const float across = std::min(x, kScreenWidth - x) - inset;
            const float down = std::min(y, kScreenHeight - y) - inset;
            const float inner = std::min(across, down);
            if (inner < -3.0f || inner > band + 3.0f)
            {
                return c;
            }
            float d = std::min(std::fabs(inner), std::fabs(inner - band));
            if (across < band && down < band)
            {
                const float square = std::max(std::fabs(across - band * 0.5f), std::fabs(down - band * 0.5f));
                d = std::min({d, std::fabs(square - band * 0.3f), std::fabs(square - band * 0.12f)});
            }
            return Mix(c, Shade(gold, 0.55f + 0.45f * Vignette(x, y)), SoftLine(d, 1.0f) * 0.18f);
        });
}

// An ellipse's distance, close enough near its edge for the soft shapes drawn with it.
float Ellipse(float x, float y, float cx, float cy, float rx, float ry)
{
    return (std::hypot((x - cx) / rx, (y - cy) / ry) - 1.0f) * std::min(rx, ry);
}

CPaint Solid(const SColour& colour)
{
    return [colour](float, float) { return colour; };
}

// Softness above 1 widens the antialiased edge to that many pixels.
void FillPolygon(CCanvas& canvas, const std::vector<SPoint>& outline, const SColour& colour, float softness)
{
    float x0 = 1e9f;
    float y0 = 1e9f;
    float x1 = -1e9f;
    float y1 = -1e9f;
    for (const SPoint& p : outline)
    {
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    canvas.Fill([&outline, softness](float x, float y) { return sdf::Polygon(x, y, outline) / softness; },
                Solid(colour), x0 - softness, y0 - softness, x1 + softness, y1 + softness);
}

// How much of the menu's column a point is in. The panel, the heading and the player plate sit there, so the
// scene leaves that column plain.
float MenuColumn(float x)
{
    return 1.0f - Smoothstep(120.0f, 250.0f, std::fabs(x - kScreenWidth * 0.5f));
}

struct SPeak
{
    float x;
    float height;
    float width;
};

// A range of hills standing on the shore line, flattened where it would reach into the menu's column. Its
// edge is soft, as if seen through the evening haze.
CDistance Hills(std::vector<SPeak> peaks, float shore, int seed)
{
    return [peaks = std::move(peaks), shore, seed](float x, float y)
    {
        float height = 0.0f;
        for (const SPeak& peak : peaks)
        {
            const float d = (x - peak.x) / peak.width;
            height = std::max(height, peak.height / (1.0f + d * d));
        }
        height *= 1.0f - MenuColumn(x);
        height += (Fbm(x / 90.0f, 0.5f, seed) - 0.5f) * 14.0f * std::min(height / 30.0f, 1.0f);
        return std::max(shore - height - y, y - shore) / 4.0f;
    };
}

// One tier of an eaved roof standing on the eave line: the slopes sag from the ridge and flick up at the
// tips.
std::vector<SPoint> RoofTier(float cx, float eave, float halfWidth, float height)
{
    const float flick = height * 0.35f;
    const float ridge = halfWidth * 0.22f;
    std::vector<SPoint> outline = {{cx - halfWidth, eave - flick},
                                   {cx - halfWidth * 0.82f, eave},
                                   {cx + halfWidth * 0.82f, eave},
                                   {cx + halfWidth, eave - flick}};
    const int steps = 14;
    for (const float side : {1.0f, -1.0f})
    {
        for (int i = 0; i <= steps; ++i)
        {
            const float t =
                side > 0.0f ? 1.0f - static_cast<float>(i) / steps : static_cast<float>(i) / steps;
            const float drop = 1.0f - (1.0f - t) * (1.0f - t);
            outline.push_back({cx + side * (ridge + (halfWidth - ridge) * t),
                               eave - height + height * 0.9f * drop - flick * std::pow(t, 8.0f)});
        }
    }
    return outline;
}

// A five-storey pagoda standing at base, narrowing upwards.
void Pagoda(CCanvas& canvas, float cx, float base, const SColour& colour)
{
    canvas.Fill([=](float x, float y) { return sdf::RoundRect(x, y, cx, base + 8.0f, 16.0f, 10.0f, 0.0f); },
                Solid(colour), cx - 20.0f, base, cx + 20.0f, base + 20.0f);
    float eave = base;
    for (int tier = 0; tier < 5; ++tier)
    {
        const float half = 32.0f - tier * 4.0f;
        FillPolygon(canvas, RoofTier(cx, eave, half, 9.0f), colour, 1.2f);
        canvas.Fill([=](float x, float y)
                    { return sdf::RoundRect(x, y, cx, eave - 11.0f, half * 0.32f, 5.0f, 0.0f); },
                    Solid(colour), cx - half, eave - 24.0f, cx + half, eave);
        eave -= 16.0f;
    }
    canvas.Fill(
        [=](float x, float y) {
            return sdf::Capsule(x, y, {cx, eave + 8.0f}, {cx, eave - 8.0f}, 3.0f);
        },
        Solid(colour), cx - 4.0f, eave - 10.0f, cx + 4.0f, eave + 10.0f);
}

// A two-roofed pavilion on a plinth whose floor is at floor, lit from within, with a lantern at either eave.
void Pavilion(CCanvas& canvas, float cx, float floor, const SColour& colour)
{
    // The glow goes down first, so that the pillars stand dark against it.
    Glow(canvas, cx, floor - 34.0f, 0.0f, 80.0f, Hex("#FFB45E"), 0.8f);
    canvas.Fill([=](float x, float y) { return sdf::RoundRect(x, y, cx, floor + 4.0f, 82.0f, 7.0f, 2.0f); },
                Solid(colour), cx - 90.0f, floor - 5.0f, cx + 90.0f, floor + 14.0f);
    for (const float px : {-64.0f, -22.0f, 22.0f, 64.0f})
    {
        canvas.Fill([=](float x, float y)
                    { return sdf::RoundRect(x, y, cx + px, floor - 34.0f, 3.5f, 34.0f, 1.0f); },
                    Solid(colour), cx + px - 5.0f, floor - 70.0f, cx + px + 5.0f, floor);
    }
    canvas.Fill([=](float x, float y) { return sdf::RoundRect(x, y, cx, floor - 16.0f, 66.0f, 2.0f, 1.0f); },
                Solid(colour), cx - 70.0f, floor - 20.0f, cx + 70.0f, floor - 12.0f);
    FillPolygon(canvas, RoofTier(cx, floor - 64.0f, 112.0f, 42.0f), colour, 1.2f);
    canvas.Fill([=](float x, float y)
                { return sdf::RoundRect(x, y, cx, floor - 110.0f, 42.0f, 14.0f, 0.0f); },
                Solid(colour), cx - 45.0f, floor - 126.0f, cx + 45.0f, floor - 94.0f);
    FillPolygon(canvas, RoofTier(cx, floor - 116.0f, 74.0f, 36.0f), colour, 1.2f);
    canvas.Fill(
        [=](float x, float y) {
            return sdf::Capsule(x, y, {cx, floor - 150.0f}, {cx, floor - 172.0f}, 4.0f);
        },
        Solid(colour), cx - 5.0f, floor - 176.0f, cx + 5.0f, floor - 146.0f);
    for (const float side : {-1.0f, 1.0f})
    {
        const SPoint hook = {cx + side * 96.0f, floor - 72.0f};
        const SPoint lamp = {hook.x, hook.y + 18.0f};
        canvas.Fill([=](float x, float y) { return sdf::Capsule(x, y, hook, lamp, 1.5f); }, Solid(colour),
                    hook.x - 3.0f, hook.y, hook.x + 3.0f, lamp.y);
        Glow(canvas, lamp.x, lamp.y + 4.0f, 4.0f, 22.0f, Hex("#FFC27A"), 0.9f);
    }
}

// A pine rooted at root: a bent trunk and flat pads of needles on short branches.
void Pine(CCanvas& canvas, SPoint root, const SColour& colour)
{
    const float rx = root.x;
    const float ry = root.y;
    const SPoint trunk[] = {
        {rx, ry - 20.0f}, {rx - 12.0f, ry - 90.0f}, {rx + 4.0f, ry - 160.0f}, {rx - 14.0f, ry - 230.0f}};
    for (int i = 0; i < 3; ++i)
    {
        const SPoint a = trunk[i];
        const SPoint b = trunk[i + 1];
        const float thickness = 14.0f - 3.0f * i;
        canvas.Fill([=](float x, float y) { return sdf::Capsule(x, y, a, b, thickness); }, Solid(colour),
                    std::min(a.x, b.x) - 10.0f, b.y - 10.0f, std::max(a.x, b.x) + 10.0f, a.y + 10.0f);
    }
    struct SPad
    {
        SPoint centre;
        float radius;
    };
    for (const SPad& pad : {SPad{{rx + 58.0f, ry - 170.0f}, 58.0f}, SPad{{rx - 8.0f, ry - 236.0f}, 62.0f},
                            SPad{{rx - 66.0f, ry - 188.0f}, 46.0f}, SPad{{rx + 36.0f, ry - 112.0f}, 40.0f},
                            SPad{{rx + 104.0f, ry - 214.0f}, 36.0f}})
    {
        const SPoint c = pad.centre;
        const float r = pad.radius;
        // Domed above and flat below; the noise frays the edge into tufts of needles.
        canvas.Fill(
            [=](float x, float y)
            {
                const float body = Ellipse(x, y, c.x, c.y, r, r * (y < c.y ? 0.36f : 0.14f));
                return (body + (Fbm(x / 14.0f, y / 9.0f, 231) - 0.5f) * 8.0f) / 1.5f;
            },
            Solid(colour), c.x - r - 8.0f, c.y - r * 0.36f - 8.0f, c.x + r + 8.0f, c.y + r * 0.14f + 8.0f);
        const SPoint branch = {c.x - r * 0.3f, c.y + r * 0.2f};
        const SPoint joint = c.x > rx - 2.0f ? SPoint{rx, c.y + 20.0f} : SPoint{rx - 8.0f, c.y + 14.0f};
        canvas.Fill([=](float x, float y) { return sdf::Capsule(x, y, joint, branch, 5.0f); }, Solid(colour),
                    std::min(joint.x, branch.x) - 6.0f, std::min(joint.y, branch.y) - 6.0f,
                    std::max(joint.x, branch.x) + 6.0f, std::max(joint.y, branch.y) + 6.0f);
    }
}

// The land's mirror image below the shore, swayed and smeared sideways by the ripples and fading into the
// deep water. The smear also spares the JPEG the sharp edges of the pillars.
void Mirror(CCanvas& canvas, const CCanvas& land, float shore)
{
    for (int y = static_cast<int>(shore); y < kScreenHeight; ++y)
    {
        const float depth = y + 0.5f - shore;
        const float sway =
            std::sin(depth / 3.2f + std::sin(depth / 17.0f) * 2.0f) * std::min(depth / 40.0f, 2.5f);
        const float smear = 0.5f + depth / 60.0f;
        const int mirror = static_cast<int>(2.0f * shore - y - 0.5f);
        for (int x = 0; x < kScreenWidth; ++x)
        {
            // Averaged with premultiplied alpha, so that the clear sky round the land adds no black.
            SColour sum{0.0f, 0.0f, 0.0f, 0.0f};
            for (int k = -2; k <= 2; ++k)
            {
                const SColour s = land.Get(static_cast<int>(x + sway + k * smear), mirror);
                sum = {sum.r + s.r * s.a, sum.g + s.g * s.a, sum.b + s.b * s.a, sum.a + s.a};
            }
            if (sum.a > 0.0f)
            {
                const SColour s = {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / 5.0f};
                canvas.Blend(x, y, s, 0.5f * std::exp(-depth / 220.0f));
            }
        }
    }
}

// A paper lantern floating on the water, over its own long reflection.
void FloatingLantern(CCanvas& canvas, SPoint at, float size)
{
    const float rx = 4.0f * size;
    const float ry = 16.0f * size;
    const SPoint streak = {at.x, at.y + 14.0f * size};
    canvas.Fill([=](float x, float y) { return Ellipse(x, y, streak.x, streak.y, rx, ry); },
                [=](float x, float y)
                {
                    const float d = std::hypot((x - streak.x) / rx, (y - streak.y) / ry);
                    return WithAlpha(Hex("#E8A860"), 0.3f * (1.0f - d));
                },
                streak.x - rx - 1.0f, streak.y - ry - 1.0f, streak.x + rx + 1.0f, streak.y + ry + 1.0f);
    Glow(canvas, at.x, at.y, 0.0f, 34.0f * size, Hex("#FFB45E"), 0.8f);
    canvas.Fill([=](float x, float y)
                { return sdf::RoundRect(x, y, at.x, at.y, 4.0f * size, 3.5f * size, 1.5f * size); },
                Solid(Hex("#FFD9A0")), at.x - 6.0f * size, at.y - 6.0f * size, at.x + 6.0f * size,
                at.y + 6.0f * size);
}

// A lotus leaf lying on the water, seen low so that it is a flat ellipse, with the notch towards the viewer
// and its far rim catching the sky.
void LotusLeaf(CCanvas& canvas, SPoint centre, float radius, float notch)
{
    const float ry = radius * 0.34f;
    canvas.Fill(
        [=](float x, float y)
        {
            const float leaf = Ellipse(x, y, centre.x, centre.y, radius, ry);
            const float angle = std::atan2((y - centre.y) / ry, (x - centre.x) / radius) - notch;
            const float cut = (std::fabs(std::remainder(angle, 2.0f * kPi)) - 0.3f) * ry;
            return std::max(leaf, -cut) / 1.5f;
        },
        [=](float x, float y)
        {
            const float rim = Smoothstep(-0.2f, -1.0f, (y - centre.y) / ry) *
                              (1.0f - Smoothstep(0.6f, 1.0f, std::fabs(x - centre.x) / radius));
            return Mix(Hex("#16322C"), Hex("#3A6A56"), rim * 0.6f);
        },
        centre.x - radius, centre.y - ry, centre.x + radius, centre.y + ry);
}

// A lotus in bloom: rings of pointed petals opening upwards, the outer ones in the shade of the inner.
void LotusFlower(CCanvas& canvas, SPoint base, float size)
{
    struct SRing
    {
        int petals;
        float spread;
        float length;
        float shade;
    };
    for (const SRing& ring :
         {SRing{4, 1.25f, 1.0f, 0.8f}, SRing{5, 0.95f, 0.95f, 0.92f}, SRing{3, 0.45f, 0.8f, 1.0f}})
    {
        for (int i = 0; i < ring.petals; ++i)
        {
            const float t = static_cast<float>(i) / (ring.petals - 1);
            const float angle = -kPi * 0.5f + (t - 0.5f) * 2.0f * ring.spread;
            const float length = size * ring.length * (1.0f - 0.25f * std::fabs(t - 0.5f));
            const SPoint tip = {base.x + std::cos(angle) * length, base.y + std::sin(angle) * length};
            const float shade = ring.shade;
            canvas.Fill(
                [=](float x, float y) { return sdf::Leaf(x, y, base, tip, length * 0.42f) / 1.2f; },
                [=](float x, float y)
                {
                    // Paler towards the tip.
                    const float along =
                        std::clamp(((x - base.x) * (tip.x - base.x) + (y - base.y) * (tip.y - base.y)) /
                                       (length * length),
                                   0.0f, 1.0f);
                    return Shade(Mix(Hex("#9C5E5A"), Hex("#E6B9A0"), along), shade);
                },
                base.x - size * 1.2f, base.y - size * 1.2f, base.x + size * 1.2f, base.y + size * 0.2f);
        }
    }
}

// A jade lake at dusk: a pavilion and a pine on the left shore, a far pagoda under the moon on the right and
// lotus in both lower corners, all kept out of the menu's column. Dark at the top and the bottom of that
// column, where light text sits.
void JadeLake(CCanvas& canvas)
{
    const float shore = kScreenHeight * 0.61f;
    const SPoint moon = {1120.0f, 150.0f};
    // Sky and water both warm towards the horizon.
    canvas.FillAll(
        [&](float, float y)
        {
            if (y < shore)
            {
                const SColour c =
                    Mix(Hex("#2C5552"), Hex("#0C2226"), Smoothstep(0.0f, 1.0f, 1.0f - y / shore));
                return Mix(c, Hex("#8A6A48"), 0.35f * std::exp(-(shore - y) / 160.0f));
            }
            const float down = (y - shore) / (kScreenHeight - shore);
            const SColour c = Mix(Hex("#224A46"), Hex("#0A1C1E"), Smoothstep(0.0f, 1.0f, down));
            return Mix(c, Hex("#6A5A40"), 0.2f * std::exp(-(y - shore) / 80.0f));
        });
    Glow(canvas, moon.x, moon.y, 0.0f, 240.0f, Hex("#E8CF98"), 0.55f);
    canvas.Fill([&](float x, float y) { return sdf::Circle(x, y, moon.x, moon.y, 34.0f) / 1.5f; },
                [](float x, float y)
                { return Shade(Hex("#F2E4C0"), 1.0f - 0.08f * Fbm(x / 16.0f, y / 16.0f, 207)); },
                moon.x - 40.0f, moon.y - 40.0f, moon.x + 40.0f, moon.y + 40.0f);
    // Long thin clouds, lit where they pass the moon.
    canvas.FillAll(
        [&](float x, float y)
        {
            const SColour c = canvas.Get(static_cast<int>(x), static_cast<int>(y));
            if (y >= shore)
            {
                return c;
            }
            const float wisp = Smoothstep(0.52f, 0.78f, Fbm(x / 520.0f, y / 60.0f, 211));
            const float lit = std::exp(-std::hypot(x - moon.x, (y - moon.y) * 1.6f) / 180.0f);
            const SColour tint = Mix(Hex("#1A3A3A"), Hex("#C9B07E"), lit);
            return Mix(c, tint, wisp * (0.15f + 0.35f * lit) * (1.0f - MenuColumn(x)));
        });

    // Whatever stands on the shore is drawn on a layer of its own for the lake to mirror. Far things are
    // paler in the haze.
    CCanvas land(kScreenWidth, kScreenHeight);
    land.Fill(Hills({{130.0f, 120.0f, 150.0f},
                     {400.0f, 70.0f, 120.0f},
                     {1010.0f, 150.0f, 130.0f},
                     {1250.0f, 90.0f, 130.0f},
                     {1420.0f, 120.0f, 160.0f}},
                    shore, 221),
              Solid(Hex("#1C3B3A")), 0.0f, shore - 200.0f, kScreenWidth, shore);
    Pagoda(land, 1010.0f, shore - 140.0f, Hex("#17302F"));
    land.Fill(Hills({{1130.0f, 50.0f, 110.0f}, {1310.0f, 70.0f, 130.0f}}, shore, 223), Solid(Hex("#132C2B")),
              700.0f, shore - 100.0f, kScreenWidth, shore);
    const SColour near = Hex("#0A1A1A");
    land.Fill(Hills({{320.0f, 30.0f, 240.0f}, {40.0f, 40.0f, 120.0f}}, shore, 227), Solid(near), 0.0f,
              shore - 60.0f, 600.0f, shore);
    Pavilion(land, 375.0f, shore - 34.0f, near);
    Pine(land, {162.0f, shore}, near);
    canvas.Draw(land, 0.0f, 0.0f);
    Mirror(canvas, land, shore);

    // Slow ripples, further apart as they come nearer, and the moon's broken path across them.
    canvas.FillAll(
        [&](float x, float y)
        {
            const SColour c = canvas.Get(static_cast<int>(x), static_cast<int>(y));
            if (y < shore)
            {
                return c;
            }
            const float depth = y - shore;
            const float phase = std::sqrt(depth) * 1.8f + (Fbm(x / 240.0f, y / 50.0f, 229) - 0.5f) * 3.0f;
            const float ripple = std::pow(0.5f + 0.5f * std::sin(phase * 2.0f * kPi), 6.0f);
            const float calm = Smoothstep(0.0f, 60.0f, depth) * (1.0f - MenuColumn(x));
            const SColour water = Shade(c, 1.0f + ripple * calm * 0.035f);
            const float width = 14.0f + depth * 0.35f;
            const float path = std::exp(-std::pow((x - moon.x) / width, 2.0f)) * std::exp(-depth / 150.0f);
            const float glint = Smoothstep(0.4f, 0.9f, Fbm(x / 22.0f, phase * 1.5f, 233)) * ripple;
            return Mix(water, Hex("#E8CF98"), std::min(path * (0.12f + glint * 0.5f), 1.0f));
        });
    // Smaller with distance.
    for (const SPoint& lantern : {SPoint{462.0f, 530.0f}, SPoint{232.0f, 598.0f}, SPoint{902.0f, 532.0f},
                                  SPoint{968.0f, 574.0f}, SPoint{1030.0f, 616.0f}})
    {
        FloatingLantern(canvas, lantern, 0.5f + (lantern.y - shore) / 200.0f);
    }
    for (const SPoint& leaf :
         {SPoint{60.0f, 742.0f}, SPoint{196.0f, 716.0f}, SPoint{330.0f, 690.0f}, SPoint{430.0f, 748.0f},
          SPoint{1176.0f, 716.0f}, SPoint{1090.0f, 658.0f}, SPoint{1320.0f, 740.0f}})
    {
        const int seed = static_cast<int>(leaf.x);
        LotusLeaf(canvas, leaf, 48.0f + Hash(seed, 1, 239) * 36.0f,
                  kPi * 0.5f + (Hash(seed, 2, 239) - 0.5f) * 1.4f);
    }
    LotusFlower(canvas, {262.0f, 704.0f}, 46.0f);
    LotusFlower(canvas, {1100.0f, 706.0f}, 54.0f);
    // The edges fall into dusk, and so does the menu's column above and below the panel.
    canvas.FillAll(
        [&](float x, float y)
        {
            const SColour c = canvas.Get(static_cast<int>(x), static_cast<int>(y));
            const float text = 1.0f - Smoothstep(150.0f, 240.0f, y) + Smoothstep(560.0f, 640.0f, y);
            const float cloud = Cloud(x, y, 300.0f, 241);
            const float grain = Grain(x, y, 251);
            return Shade(c, (0.75f + 0.25f * Vignette(x, y)) * (1.0f - 0.15f * text * MenuColumn(x)) *
                                (1.0f + cloud * 0.08f + grain * 0.02f));
        });
}

} // namespace

CCanvas PackBackground(int pack)
{
    CCanvas canvas(kScreenWidth, kScreenHeight);
    switch (pack)
    {
    case 1:
        JadeFelt(canvas);
        break;
    case 3:
        DesertTemples(canvas);
        break;
    case 4:
        NightForest(canvas);
        break;
    case 5:
        StarSky(canvas);
        break;
    case 6:
        ImperialPalace(canvas);
        break;
    default:
        DuskIndigo(canvas);
        break;
    }
    return canvas;
}

CCanvas TitleBackground()
{
    CCanvas canvas(kScreenWidth, kScreenHeight);
    JadeLake(canvas);
    return canvas;
}

CCanvas Cover()
{
    CCanvas canvas(kScreenWidth, kScreenHeight);
    canvas.Clear(SColour{0, 0, 0, 1});
    return canvas;
}

CCanvas StudioSplash(const CGlyphFont& font)
{
    constexpr int width = 1024;
    constexpr int height = 768;
    constexpr float cx = width * 0.5f;
    constexpr float cy = 300.0f;
    constexpr float radius = 120.0f;
    CCanvas canvas(width, height);
    const SColour top = Hex("#081726");
    const SColour bottom = Hex("#12324A");
    canvas.FillAll([&](float, float y) { return Mix(top, bottom, y / height); });

    const auto disc = [=](float x, float y) { return sdf::Circle(x, y, cx, cy, radius); };
    canvas.Fill(disc, Hex("#0F2C44"));
    // Three swells rising from the emblem's floor, each lighter and calmer than the one behind it.
    const SColour waves[] = {Hex("#1C5E7A"), Hex("#2E8FA6"), Hex("#7CD3D9")};
    for (int i = 0; i < 3; ++i)
    {
        const float level = cy - 10.0f + i * 34.0f;
        const float amplitude = 16.0f - i * 3.0f;
        const float phase = i * 1.7f;
        const auto swell = [=](float x, float y)
        { return std::max(disc(x, y), level + amplitude * std::sin(x / 38.0f + phase) - y); };
        const SColour colour = waves[i];
        canvas.Fill(
            swell, [=](float, float) { return colour; }, cx - radius, cy - radius, cx + radius, cy + radius);
    }
    canvas.Stroke(disc, Hex("#CFEFF2"), 6.0f);

    font.DrawCentred(canvas, "Tidewater Games", cx, 500.0f, 64, Hex("#EAF6F8"));
    return canvas;
}
