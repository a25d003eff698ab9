/*
 * Paints four full-page pictures of a lakeside pavilion, each at a different time of day with
 * different things on the table. Each public function fills an SScene with a palette, the sun's or
 * moon's centre and radius, whether the lanterns burn, the table height and painters for the post
 * and the table, then hands it to Page. Page paints back to front onto one canvas: sky, stars at
 * night, sun, two hill ranges, mist, lake, reeds, pavilion, the hung painter, lanterns, table, the
 * table painter, and last a vignette that darkens the finished pixels. Shapes are signed distance
 * functions with colours or colour functions and bounding boxes, and texture and placement come
 * from Hash keyed by position or index and a fixed seed.
 */
#include "ComicsPainter.h"
#include "Noise.h"
#include "Stationery.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{

// Float copies of the page size, so the painting maths stays in float.
constexpr float kW = static_cast<float>(kPageWidth);
constexpr float kH = static_cast<float>(kPageHeight);
// Where the far shore meets the water.
constexpr float kHorizon = 380.0f;
// The top of the pavilion's table, in the foreground; a sheet of puzzle paper needs a deeper one than tiles.
constexpr float kFloor = 560.0f;
// 28 px above kFloor.
constexpr float kPaperFloor = 532.0f;

// Smooth 1D noise in [0, 1], for ridge lines.
float Noise1(float x, int seed)
{
    // floor rather than truncation, so negative x still lies between the two integers around it: x
    // = -0.25 gives i = -1 and f = 0.75.
    const int i = static_cast<int>(std::floor(x));
    const float f = x - static_cast<float>(i);
    // The weight 3f² - 2f³ has zero slope at both ends, so neighbouring segments join without
    // kinks. For x = 2.5, f = 0.5 and s = 0.5, halfway between Hash at 2 and at 3.
    const float s = f * f * (3.0f - 2.0f * f);
    return Hash(i, 0, seed) + (Hash(i + 1, 0, seed) - Hash(i, 0, seed)) * s;
}

float Ridge(float x, float scale, int seed)
{
    // Three octaves weighted 0.6, 0.3 and 0.1, summing to 1 so the result stays in Noise1's range.
    // With scale 260 the periods are 260, about 96 and about 29 px, each with its own seed.
    return Noise1(x / scale, seed) * 0.6f + Noise1(x / (scale * 0.37f), seed + 5) * 0.3f +
           Noise1(x / (scale * 0.11f), seed + 9) * 0.1f;
}

// Dawn, Night, Morning and Evening fill these fields by position, so reordering them would
// scramble every palette.
struct SPalette
{
    SColour skyTop;
    SColour skyLow;
    SColour mist;
    SColour farHills;
    SColour nearHills;
    SColour water;
    SColour wood;
    SColour roof;
    SColour light;
    // At night the halo drops from 0.45 to 0.25, stars appear, the mist thins from 0.35 to 0.18,
    // the lake glint rises from 0.45 to 0.55 and tile tops dim to 0.9.
    bool night = false;
};

SPalette Dawn()
{
    return {Hex("#9DB8D6"), Hex("#F4D2B0"), Hex("#F7E6D6"), Hex("#A9A7BF"), Hex("#6F7F8F"),
            Hex("#8FA9BF"), Hex("#6B4631"), Hex("#3E4A52"), Hex("#FFF0C8"), false};
}

SPalette Night()
{
    return {Hex("#0E1633"), Hex("#2B3563"), Hex("#3A4775"), Hex("#27305A"), Hex("#182043"),
            Hex("#1B2750"), Hex("#3B2A22"), Hex("#2A3252"), Hex("#FFD27A"), true};
}

// Full morning: the sun well up, the mist thinning on the water.
SPalette Morning()
{
    return {Hex("#8DB4DA"), Hex("#F3E0C4"), Hex("#F4ECE2"), Hex("#A4AFC6"), Hex("#687F8E"),
            Hex("#86A7C0"), Hex("#6B4631"), Hex("#3E4A52"), Hex("#FFF4D6"), false};
}

// Evening: the sun down behind the hills, the sky still warm at the horizon.
SPalette Evening()
{
    return {Hex("#25395A"), Hex("#E59A62"), Hex("#C99A8A"), Hex("#7A6683"), Hex("#3C4260"),
            Hex("#3F5272"), Hex("#4C3427"), Hex("#2B3346"), Hex("#FFC47A"), false};
}

using CPainter = void (*)(CCanvas& canvas, const SPalette& p);

// What a page sets besides its colours: where the sun or the moon hangs, whether the lanterns burn, and what
// hangs in the pavilion and lies on the table.
struct SScene
{
    SPalette palette;
    // Centre of the sun or moon; its x also places the light's path on the lake.
    SPoint light;
    float lightRadius = 0.0f;
    bool lanternsLit = false;
    // The y of the table's front edge; the table fills from here to the page foot.
    float table = kFloor;
    // Page skips hung when it is null but calls onTable unconditionally, so each scene must set
    // onTable.
    CPainter hung = nullptr;
    CPainter onTable = nullptr;
};

void Sky(CCanvas& canvas, const SPalette& p)
{
    canvas.FillAll(
        [&](float x, float y)
        {
            // t runs from 0 at the top to 1 at the horizon and is squared, so the low colour
            // gathers near the horizon: at y = 190, t = 0.5 and the mix is only 0.25.
            const float t = std::clamp(y / kHorizon, 0.0f, 1.0f);
            SColour c = Mix(p.skyTop, p.skyLow, t * t);
            const float grain = Hash(static_cast<int>(x), static_cast<int>(y), 3) - 0.5f;
            // If Hash lies in [0, 1], the grain moves brightness by at most 1%.
            return Shade(c, 1.0f + grain * 0.02f);
        });
}

void Sun(CCanvas& canvas, const SPalette& p, float cx, float cy, float radius)
{
    // A wide soft halo, then the disc.
    const float halo = radius * 5.0f;
    // The halo is the disc of five radii that its bounding box encloses. Its alpha falls smoothly
    // from the centre value to 0 at its rim.
    canvas.Fill([=](float x, float y) { return std::hypot(x - cx, y - cy) - halo; },
                [=](float x, float y)
                {
                    const float d = std::hypot(x - cx, y - cy) / halo;
                    return WithAlpha(p.light, (1.0f - Smoothstep(0.0f, 1.0f, d)) * (p.night ? 0.25f : 0.45f));
                },
                cx - halo, cy - halo, cx + halo, cy + halo);
    canvas.Fill([=](float x, float y) { return sdf::Circle(x, y, cx, cy, radius); },
                WithAlpha(p.night ? Hex("#F4F1E4") : Hex("#FFF4DC"), 0.95f));
}

void Stars(CCanvas& canvas)
{
    // Ninety stars, all above y 320, painted before the hills so any behind a ridge are covered.
    // For Hash in [0, 1], radii run 0.6 to 1.8 and alpha 0.35 to 0.95.
    for (int i = 0; i < 90; ++i)
    {
        const float x = Hash(i, 1, 41) * kW;
        const float y = Hash(i, 2, 41) * (kHorizon - 60.0f);
        const float r = 0.6f + Hash(i, 3, 41) * 1.2f;
        const float a = 0.35f + Hash(i, 4, 41) * 0.6f;
        canvas.Fill([=](float px, float py) { return sdf::Circle(px, py, x, y, r); },
                    WithAlpha(Hex("#FFF8E6"), a));
    }
}

// A mountain range whose ridge sits between top and base, fading into mist towards its foot.
void Range(CCanvas& canvas, const SPalette& p, const SColour& colour, float top, float base, float scale,
           int seed)
{
    canvas.Fill(
        [=](float x, float y)
        {
            // A ridge value of 1 puts the line at top and 0 puts it at base. For the far range,
            // top 170 and base 330, a value of 0.5 gives y = 250.
            const float ridge = top + (base - top) * (1.0f - Ridge(x, scale, seed));
            // The region below the ridge and above the horizon, so each range ends at the
            // waterline.
            return std::max(ridge - y, y - kHorizon);
        },
        [=](float x, float y)
        {
            const float ridge = top + (base - top) * (1.0f - Ridge(x, scale, seed));
            // 0 at the ridge and 1 at the horizon, so the foot is up to 70% mist.
            const float foot = Smoothstep(ridge, kHorizon, y);
            return Mix(colour, p.mist, foot * 0.7f);
        },
        0.0f, top - 2.0f, kW, kHorizon);
}

void MistBands(CCanvas& canvas, const SPalette& p)
{
    for (int band = 0; band < 3; ++band)
    {
        // Band centres at 340, 366 and 392, each a 44 px strip inside a 48 px box.
        const float cy = kHorizon - 40.0f + 26.0f * static_cast<float>(band);
        canvas.Fill([=](float, float y) { return std::fabs(y - cy) - 22.0f; },
                    [=](float x, float y)
                    {
                        // A slow sine along x with wavelengths 2π·120, 2π·160 and 2π·200 px and
                        // shifted phases, so the bands thin and thicken at different places.
                        const float across =
                            0.5f + 0.5f * std::sin(x / (120.0f + 40.0f * band) + band * 1.7f);
                        const float edge = 1.0f - Smoothstep(0.0f, 22.0f, std::fabs(y - cy));
                        return WithAlpha(p.mist, edge * across * (p.night ? 0.18f : 0.35f));
                    },
                    0.0f, cy - 24.0f, kW, cy + 24.0f);
    }
}

// The lake from the far shore to the foreground, with slow ripples and the light's path on it.
void Lake(CCanvas& canvas, const SPalette& p, float lightX)
{
    // Negative below the horizon, so the lake covers everything from kHorizon down.
    canvas.Fill([](float, float y) { return kHorizon - y; },
                [&](float x, float y)
                {
                    const float depth = (y - kHorizon) / (kH - kHorizon);
                    SColour c = Mix(Mix(p.water, p.skyLow, 0.35f), Shade(p.water, 0.7f), depth);
                    // Dividing by 0.15 + depth packs ripples near the horizon and spreads them
                    // toward the viewer: the y factor is 6 at the horizon and about 0.78 at the
                    // foot. The inner sine bends the lines along x.
                    const float ripple = std::sin(y * 0.9f / (0.15f + depth) + std::sin(x / 60.0f) * 2.0f);
                    c = Shade(c, 1.0f + ripple * 0.04f);
                    // The sun's or the moon's path, broken by the ripples.
                    const float path = std::exp(-std::pow((x - lightX) / (30.0f + 120.0f * depth), 2.0f));
                    // Only ripple crests catch the light, which breaks the path into streaks.
                    const float glint = std::max(0.0f, ripple) * path;
                    return Mix(c, p.light, glint * (p.night ? 0.55f : 0.45f));
                },
                0.0f, kHorizon, kW, kH);
}

// A reed clump on the shore.
void Reeds(CCanvas& canvas, const SColour& colour, float baseX, float baseY, int seed)
{
    for (int i = 0; i < 9; ++i)
    {
        // For Hash in [0, 1], nine blades lie within 30 px of baseX, 50 to 120 px tall and leaning
        // up to 15 px.
        const float x = baseX + (Hash(i, 1, seed) - 0.5f) * 60.0f;
        const float height = 50.0f + Hash(i, 2, seed) * 70.0f;
        const float lean = (Hash(i, 3, seed) - 0.5f) * 30.0f;
        canvas.Fill(
            [=](float px, float py) {
                return sdf::Leaf(px, py, {x, baseY}, {x + lean, baseY - height}, 5.0f);
            },
            colour);
    }
}

// The pavilion on the right: posts, a railing and a roof whose eaves curve up at both ends.
void Pavilion(CCanvas& canvas, const SPalette& p)
{
    // These set only the roof. Posts, railing and balusters use their own fixed numbers.
    const float left = 640.0f;
    const float right = 1000.0f;
    const float eaves = 150.0f;
    // Posts.
    for (float x : {660.0f, 800.0f, 940.0f})
    {
        // RoundRect takes a centre, half-width, half-height and corner radius, as Tile's hw and hh
        // show, so each post runs from y 145 to 575.
        canvas.Fill([=](float px, float py) { return sdf::RoundRect(px, py, x, 360.0f, 9.0f, 215.0f, 3.0f); },
                    Shade(p.wood, 0.85f));
    }
    // The roof: a broad curved sweep and a ridge.
    canvas.Fill(
        [=](float x, float y)
        {
            const float u = (x - left) / (right - left);
            // u runs from 0 to 1 across the roof, peaking at u = 0.55 (x = 838). At u = 0 the lift
            // is 26·1.1³ ≈ 34.6, putting the bottom at about 123 against 158 at the peak, and the
            // top edge at about 92 against 62. The last two terms end the sweep 30 px beyond left
            // and right.
            const float lift = 26.0f * std::pow(std::fabs(u - 0.55f) * 2.0f, 3.0f);
            const float bottom = eaves + 8.0f - lift;
            const float topEdge = 62.0f + 70.0f * std::pow(std::fabs(u - 0.55f), 1.4f);
            return std::max({topEdge - y, y - bottom, left - 30.0f - x, x - right - 30.0f});
        },
        [&](float x, float y)
        {
            // Darker toward the top, from 0.85 at y 60 to 1.1 at the eaves, with tile stripes
            // about 44 px apart scaling it between 0.94 and 1.02.
            const float shade = 0.85f + 0.25f * Smoothstep(60.0f, eaves, y);
            const float tiles = 0.5f + 0.5f * std::sin(x / 7.0f);
            return Shade(p.roof, shade * (0.94f + 0.08f * tiles));
        },
        left - 40.0f, 50.0f, right + 40.0f, eaves + 12.0f);
    canvas.Fill(
        [=](float x, float y) {
            return sdf::Capsule(x, y, {690.0f, 70.0f}, {1000.0f, 66.0f}, 10.0f);
        },
        Shade(p.roof, 0.7f));
    // The railing along the water.
    canvas.Fill([=](float x, float y) { return sdf::RoundRect(x, y, 820.0f, 470.0f, 190.0f, 5.0f, 2.0f); },
                p.wood);
    for (int i = 0; i < 12; ++i)
    {
        // Twelve balusters 31 px apart, from x 645 to 986, each spanning y 470 to 540 below the
        // rail.
        const float x = 645.0f + 31.0f * static_cast<float>(i);
        canvas.Fill([=](float px, float py) { return sdf::RoundRect(px, py, x, 505.0f, 3.5f, 35.0f, 1.5f); },
                    Shade(p.wood, 0.9f));
    }
}

void Lantern(CCanvas& canvas, const SPalette& p, bool lit, float cx, float cy)
{
    canvas.Fill(
        [=](float x, float y) {
            return sdf::Capsule(x, y, {cx, cy - 40.0f}, {cx, cy - 18.0f}, 2.0f);
        },
        Shade(p.wood, 0.6f));
    if (lit)
    {
        // The glow is painted only when lit and before the body, so the paper sits on its own
        // halo.
        const float glow = 70.0f;
        canvas.Fill([=](float x, float y) { return std::hypot(x - cx, y - cy) - glow; },
                    [=](float x, float y)
                    {
                        const float d = std::hypot(x - cx, y - cy) / glow;
                        return WithAlpha(p.light, 0.45f * (1.0f - Smoothstep(0.0f, 1.0f, d)));
                    },
                    cx - glow, cy - glow, cx + glow, cy + glow);
    }
    const SColour paper = lit ? Hex("#FFB34D") : Hex("#C8503C");
    canvas.Fill([=](float x, float y) { return sdf::RoundRect(x, y, cx, cy, 15.0f, 20.0f, 11.0f); }, paper);
    // Caps on the body's top and bottom edges, 20 px from its centre.
    for (float dy : {-20.0f, 20.0f})
    {
        canvas.Fill([=](float x, float y) { return sdf::RoundRect(x, y, cx, cy + dy, 10.0f, 3.0f, 1.0f); },
                    Shade(p.wood, 0.5f));
    }
}

// The table top, seen from a little above, from top down to the page's foot.
void Table(CCanvas& canvas, const SPalette& p, float top)
{
    // The colour darkens to 0.7 at the page foot, while a wavy grain varies it by up to 8%.
    canvas.Fill([=](float x, float y) { return std::max(top - y, -x - 1.0f); },
                [&](float x, float y)
                {
                    const float grain = std::sin(y * 0.35f + std::sin(x / 90.0f) * 3.0f) * 0.5f + 0.5f;
                    const float dark = Smoothstep(top, kH, y);
                    return Shade(p.wood, (1.05f - 0.35f * dark) * (0.95f + 0.08f * grain));
                },
                0.0f, top, kW, kH);
    // The table's lit front edge.
    canvas.Fill([=](float x, float y) { return sdf::RoundRect(x, y, kW / 2.0f, top + 2.0f, kW, 3.0f, 1.0f); },
                Shade(p.wood, 1.35f));
}

// One tile lying on the table: its thickness, then its top, face up or down.
void Tile(CCanvas& canvas, const SPalette& p, float cx, float cy, bool faceUp, int motif)
{
    // Each tile is 52 by 68 px, and the layouts place them 56 to 58 px apart.
    const float hw = 26.0f;
    const float hh = 34.0f;
    // A translucent shadow offset 3 px left and 6 px down, then the tile's side offset 2 and 4,
    // then its top over both.
    canvas.Fill([=](float x, float y) { return sdf::RoundRect(x, y, cx - 3.0f, cy + 6.0f, hw, hh, 7.0f); },
                WithAlpha(Hex("#000000"), 0.3f));
    canvas.Fill([=](float x, float y) { return sdf::RoundRect(x, y, cx - 2.0f, cy + 4.0f, hw, hh, 7.0f); },
                faceUp ? Hex("#C9B48E") : Hex("#2F6B55"));
    const SColour top = faceUp ? Hex("#F5EEDC") : Hex("#3F8A6E");
    canvas.Fill([=](float x, float y) { return sdf::RoundRect(x, y, cx, cy, hw, hh, 7.0f); },
                [=](float x, float y)
                {
                    // The top runs from 1.04 at its upper edge to 0.94 at its lower edge.
                    const float lit = 1.04f - 0.1f * ((y - cy + hh) / (2.0f * hh));
                    return Shade(top, lit * (p.night ? 0.9f : 1.0f) + 0.0f * x);
                },
                cx - hw, cy - hh, cx + hw, cy + hh);
    if (!faceUp)
    {
        return;
    }
    // Simple painted motifs: a red dot, a green bamboo stalk, a blue ring.
    const SColour red = Hex("#B8412E");
    const SColour green = Hex("#3D7A4A");
    const SColour blue = Hex("#2E5C8A");
    // Motif 3 wraps to 0. A negative motif leaves a negative remainder and falls to default.
    switch (motif % 3)
    {
    case 0:
        canvas.Fill([=](float x, float y) { return sdf::Circle(x, y, cx, cy, 12.0f); }, red);
        // A smaller disc in the top colour turns the red dot into a ring.
        canvas.Fill([=](float x, float y) { return sdf::Circle(x, y, cx, cy, 5.0f); }, top);
        break;
    case 1:
        canvas.Fill(
            [=](float x, float y) {
                return sdf::Capsule(x, y, {cx, cy - 22.0f}, {cx, cy + 22.0f}, 7.0f);
            },
            green);
        canvas.Fill(
            [=](float x, float y) {
                return sdf::Capsule(x, y, {cx - 6.0f, cy}, {cx + 6.0f, cy}, 2.0f);
            },
            top);
        break;
    default:
        canvas.Stroke([=](float x, float y) { return sdf::Circle(x, y, cx, cy, 13.0f); }, blue, 5.0f);
        canvas.Fill([=](float x, float y) { return sdf::Circle(x, y, cx, cy, 3.5f); }, blue);
        break;
    }
}

// A neat stack, face down, waiting for the first game.
void StackedTiles(CCanvas& canvas, const SPalette& p)
{
    for (int row = 0; row < 2; ++row)
    {
        for (int column = 0; column < 7; ++column)
        {
            // Row 1 sits 64 px lower and 14 px left of row 0, and being painted later it overlaps
            // row 0's lower edge.
            Tile(canvas, p, 300.0f + 58.0f * static_cast<float>(column) - 14.0f * row,
                 600.0f + 70.0f * static_cast<float>(row) - 6.0f * row, false, 0);
        }
    }
    // Painted last, the three face-up tiles lie over the back row, showing motifs 0, 1 and 2.
    for (int column = 0; column < 3; ++column)
    {
        Tile(canvas, p, 360.0f + 58.0f * static_cast<float>(column), 585.0f, true, column);
    }
}

// Matched pairs side by side.
void MatchedPairs(CCanvas& canvas, const SPalette& p)
{
    for (int pair = 0; pair < 4; ++pair)
    {
        // Pairs 170 px apart, their two tiles 56 px apart, leaving a 4 px gap. Pair 3 repeats pair
        // 0's motif because Tile takes motif % 3.
        const float x = 190.0f + 170.0f * static_cast<float>(pair);
        for (int side = 0; side < 2; ++side)
        {
            Tile(canvas, p, x + 56.0f * static_cast<float>(side), 625.0f, true, pair);
        }
    }
}

const SColour kPink = Hex("#E07896");
const SColour kYellow = Hex("#F1C232");
const SColour kGreen = Hex("#4F9A55");
const SColour kBlue = Hex("#3F79B6");
const SColour kRed = Hex("#D0483A");
const SColour kBrown = Hex("#8A5A34");

// The picture puzzle of the nonograms pages: a lotus on the lake.
const SPicture& Lotus()
{
    // A function-local static, so the picture outlives every SSheet that points to it. It is ten
    // rows of ten cells, each letter keyed to a colour in the second list.
    static const SPicture lotus = {{"....pp....", "...pppp...", "p..pppp..p", "pp.pppp.pp", "ppppyypppp",
                                    ".pppyyppp.", "..pppppp..", "gggggggggg", "bggbbbbggb", "bbbbbbbbbb"},
                                   {{'p', kPink}, {'y', kYellow}, {'g', kGreen}, {'b', kBlue}}};
    return lotus;
}

// One solved before it, left on the stack.
const SPicture& Sailboat()
{
    // Built as Lotus is, with its own colour keys.
    static const SPicture boat = {{"........yy", "....r...yy", "....rr....", "....rrr...", "....rrrr..",
                                   "....rrrrr.", "....n.....", "nnnnnnnnnn", ".nnnnnnnn.", "bbbbbbbbbb"},
                                  {{'r', kRed}, {'y', kYellow}, {'n', kBrown}, {'b', kBlue}}};
    return boat;
}

// Morning: the lotus half solved, the bottom rows and the left columns settled, the pencils beside it.
void PuzzleInProgress(CCanvas& canvas, const SPalette&)
{
    SSheet sheet;
    sheet.picture = &Lotus();
    sheet.corner = {312.0f, 542.0f};
    // At 13 by 9.6 px per cell, the ten-by-ten picture covers 130 by 96 px before rotation.
    sheet.cellWidth = 13.0f;
    sheet.cellHeight = 9.6f;
    sheet.angle = -0.025f;
    // Row 0, rows 7 to 9 and columns 0 to 2 and 9 are settled: 40 cells from the full rows plus 6
    // × 4 = 24, so 64 of 100.
    sheet.settled = [](int column, int row) { return row == 0 || row >= 7 || column <= 2 || column == 9; };
    DrawSheet(canvas, sheet);
    DrawPencil(canvas, {572.0f, 574.0f}, {722.0f, 556.0f}, 11.0f, kYellow, 1.0f);
    DrawPencil(canvas, {566.0f, 606.0f}, {734.0f, 618.0f}, 11.0f, kGreen, 1.0f);
    DrawPencil(canvas, {580.0f, 646.0f}, {738.0f, 660.0f}, 11.0f, kBlue, 1.0f);
    // The one in use lies across the sheet, its point at the next cell.
    DrawPencil(canvas, {586.0f, 694.0f}, {458.0f, 627.0f}, 11.0f, kPink, 1.0f);
}

// Evening: the finished lotus pinned to the middle post between the lanterns.
void FinishedPuzzle(CCanvas& canvas, const SPalette&)
{
    SSheet sheet;
    sheet.picture = &Lotus();
    // A 78 px square sheet; the pin lands about 63 px right of this corner and 6 px below it.
    sheet.corner = {727.0f, 254.0f};
    sheet.cellWidth = 7.8f;
    sheet.cellHeight = 7.8f;
    sheet.angle = 0.03f;
    sheet.crossEmpty = false;
    sheet.light = 0.9f;
    DrawSheet(canvas, sheet);
    const SPoint pin = {790.0f, 260.0f};
    // The pin's shadow, 1 px right and 2 px down, then the pin over it.
    canvas.Fill([=](float x, float y) { return sdf::Circle(x, y, pin.x + 1.0f, pin.y + 2.0f, 3.2f); },
                WithAlpha(Hex("#000000"), 0.35f));
    canvas.Fill([=](float x, float y) { return sdf::Circle(x, y, pin.x, pin.y, 3.2f); }, Hex("#B8412E"));
}

// Evening: the solved sheets stacked, the pencils worn down and laid side by side.
void PuzzlesPutAway(CCanvas& canvas, const SPalette&)
{
    const float light = 0.85f;
    // One SSheet is reused, and each DrawSheet paints it as its fields then stand, so later sheets
    // cover earlier ones and the sailboat ends on top. The pencils share the same light.
    SSheet sheet;
    sheet.cellWidth = 11.0f;
    sheet.cellHeight = 8.0f;
    sheet.crossEmpty = false;
    sheet.light = light;
    sheet.picture = &Lotus();
    sheet.corner = {272.0f, 560.0f};
    sheet.angle = 0.05f;
    DrawSheet(canvas, sheet);
    sheet.corner = {258.0f, 552.0f};
    sheet.angle = -0.04f;
    DrawSheet(canvas, sheet);
    sheet.picture = &Sailboat();
    sheet.corner = {265.0f, 548.0f};
    sheet.angle = 0.0f;
    DrawSheet(canvas, sheet);
    const SColour pencils[] = {kPink, kRed, kYellow, kGreen, kBlue};
    for (int i = 0; i < 5; ++i)
    {
        const float y = 590.0f + 20.0f * static_cast<float>(i);
        // For Hash in [0, 1], each pencil loses up to 36 px at its right end; rows step 20 px from
        // 590 to 670.
        const float worn = 36.0f * Hash(i, 1, 71);
        DrawPencil(canvas, {580.0f, y}, {730.0f - worn, y - 5.0f}, 11.0f, pencils[i], light);
    }
}

// A soft dark edge, the look of an ink wash page.
void Vignette(CCanvas& canvas)
{
    canvas.FillAll(
        [&](float x, float y)
        {
            // dx and dy reach ±0.85 at the edges, and fall is their squared length minus 0.35,
            // clamped. The centre is untouched, the middle of a side is scaled to about 0.83 and a
            // corner to 0.55.
            const float dx = (x / kW - 0.5f) * 1.7f;
            const float dy = (y / kH - 0.5f) * 1.7f;
            const float fall = std::clamp(dx * dx + dy * dy - 0.35f, 0.0f, 1.0f);
            // Reads what is already painted, so Vignette must be the last step.
            return Shade(canvas.Get(static_cast<int>(x), static_cast<int>(y)), 1.0f - 0.45f * fall);
        });
}

CCanvas Page(const SScene& scene)
{
    const SPalette& p = scene.palette;
    CCanvas canvas(kPageWidth, kPageHeight);
    // Each step covers those before it. Stars precede the sun so its halo lies over them, and the
    // hills follow it so a low sun can sit behind a ridge.
    Sky(canvas, p);
    if (p.night)
    {
        Stars(canvas);
    }
    Sun(canvas, p, scene.light.x, scene.light.y, scene.lightRadius);
    Range(canvas, p, p.farHills, 170.0f, 330.0f, 260.0f, 7);
    Range(canvas, p, p.nearHills, 250.0f, 370.0f, 170.0f, 13);
    MistBands(canvas, p);
    Lake(canvas, p, scene.light.x);
    Reeds(canvas, Shade(p.nearHills, 0.6f), 70.0f, 560.0f, 21);
    Reeds(canvas, Shade(p.nearHills, 0.55f), 560.0f, 560.0f, 22);
    Pavilion(canvas, p);
    if (scene.hung != nullptr)
    {
        // Before the lanterns, so their glow falls on it.
        scene.hung(canvas, p);
    }
    for (float x : {705.0f, 875.0f})
    {
        // Both lanterns hang at y 210, between the posts at 660, 800 and 940.
        Lantern(canvas, p, scene.lanternsLit, x, 210.0f);
    }
    // The table covers the lake and reeds below its top edge.
    Table(canvas, p, scene.table);
    scene.onTable(canvas, p);
    Vignette(canvas);
    return canvas;
}

} // namespace

CCanvas StartPage()
{
    // Dawn: a low sun, dark lanterns and the stacked tiles.
    return Page({Dawn(), {250.0f, 300.0f}, 40.0f, false, kFloor, nullptr, StackedTiles});
}

CCanvas FinalPage()
{
    // Night: a high moon and lit lanterns over matched pairs.
    return Page({Night(), {300.0f, 120.0f}, 34.0f, true, kFloor, nullptr, MatchedPairs});
}

CCanvas NonogramsStartPage()
{
    return Page({Morning(), {330.0f, 215.0f}, 38.0f, false, kPaperFloor, nullptr, PuzzleInProgress});
}

CCanvas NonogramsFinalPage()
{
    // The sun at y 335 sits among the near hills, whose ridge lies between 250 and 370. This is
    // the only scene that hangs something on the post.
    return Page({Evening(), {420.0f, 335.0f}, 36.0f, true, kPaperFloor, FinishedPuzzle, PuzzlesPutAway});
}
