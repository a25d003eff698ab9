/*
 * Paints a full mahjong tile set as separate images from signed-distance shapes filled into
 * CCanvas, where a negative distance means inside. The body images (bones, shadow, glows) share
 * one outline, Silhouette, which is the rounded top face swept along the body's depth. Face art
 * goes onto its own face-sized canvas: Face turns a suit number into a call to one per-suit
 * painter, and Mark draws the six special marks. The STileStyle held by the painter sets every
 * colour, and its classic flag chooses between a carved, shaded look and a flat one. PaintAll
 * calls everything once and pairs each canvas with its output name; no other call order is needed.
 */
#include "TileSetPainter.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace
{

constexpr float kPi = 3.14159265f;
constexpr float kCx = kFaceWidth * 0.5f;
constexpr float kCy = kFaceHeight * 0.5f;

// Smoothstep: clamps x into [edge0, edge1], rescales it to 0..1 and eases both ends. For example,
// Smooth(-3, 3, 0) gives t = 0.5 and returns 0.5.
float Smooth(float edge0, float edge1, float x)
{
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// A shape drawn with a darker rim so that it holds its edge on any bone.
void FillRimmed(CCanvas& canvas, const CDistance& shape, const SColour& colour, float rim)
{
    // The whole shape first takes the darkened colour. The second fill uses a distance raised by
    // rim, so it covers only the part more than rim pixels inside, which leaves a dark band rim
    // wide. With rim 1.2, the outer 1.2 px of the shape stays at Shade 0.62.
    canvas.Fill(shape, Shade(colour, 0.62f));
    canvas.Fill([&shape, rim](float x, float y) { return shape(x, y) + rim; }, colour);
}

// Returns 2 * points vertices that alternate between the outer and inner radius, with a step of pi
// / points. With turn 0, the first vertex sits at -pi/2, straight up on a y-down canvas. For
// points = 5 that is 10 vertices, 36 degrees apart.
std::vector<SPoint> Star(float cx, float cy, float outer, float inner, int points, float turn)
{
    std::vector<SPoint> result;
    for (int i = 0; i < points * 2; ++i)
    {
        const float radius = (i % 2 == 0) ? outer : inner;
        const float angle = turn - kPi * 0.5f + static_cast<float>(i) * kPi / points;
        result.push_back({cx + radius * std::cos(angle), cy + radius * std::sin(angle)});
    }
    return result;
}

// Heart as the union (min) of two lobe circles and a downward triangle. r is half of size, and the
// triangle's tip sits 2.05 r below cy.
float Heart(float x, float y, float cx, float cy, float size)
{
    const float r = size * 0.5f;
    const float lobe = std::min(sdf::Circle(x, y, cx - r * 0.95f, cy - r * 0.55f, r),
                                sdf::Circle(x, y, cx + r * 0.95f, cy - r * 0.55f, r));
    const std::vector<SPoint> point = {
        {cx - r * 1.86f, cy - r * 0.2f}, {cx + r * 1.86f, cy - r * 0.2f}, {cx, cy + r * 2.05f}};
    return std::min(lobe, sdf::Polygon(x, y, point));
}

// Four-point diamond, size tall each way and 0.78 * size wide each way.
std::vector<SPoint> Gem(float cx, float cy, float size)
{
    return {{cx, cy - size}, {cx + size * 0.78f, cy}, {cx, cy + size}, {cx - size * 0.78f, cy}};
}

// Indexed by number - 1 in Characters, so only numbers 1..9 are valid.
const char* const kNumerals[9] = {"一", "二", "三", "四", "五", "六", "七", "八", "九"};
// Wind glyphs and their corner letters share an index, 0..3, in this order.
const char* const kWinds[4] = {"東", "南", "西", "北"};
const char* const kWindLetters[4] = {"E", "S", "W", "N"};
const char* const kSeasons[4] = {"春", "夏", "秋", "冬"};
const char* const kFlowers[4] = {"梅", "蘭", "菊", "竹"};

} // namespace

// The classic set is ivory bones with carved, shaded faces. set and classic are what the painting
// code branches on.
STileStyle ClassicStyle()
{
    STileStyle s;
    s.set = 1;
    s.classic = true;
    s.cornerRadius = 6.0f;
    // Each bone palette lists five colours. Bone reads them through the SBoneColours fields top,
    // topShade, rim, sideNear and sideFar.
    s.silver = {Hex("#FBF5E6"), Hex("#E8DCBF"), Hex("#C9B994"), Hex("#A7AFB8"), Hex("#5F6A76")};
    s.gold = {Hex("#FFEFB3"), Hex("#EDC45C"), Hex("#C99A2E"), Hex("#D9A640"), Hex("#7E5510")};
    s.normal = {Hex("#F3F5EF"), Hex("#DCE1D6"), Hex("#B7BEB0"), Hex("#4C9A78"), Hex("#22553F")};
    s.outline = Hex("#2E2416C0");
    s.shadow = Hex("#0A0A14");
    // Alpha is set after Hex, so the shadow's strength is tuned apart from its hue.
    s.shadow.a = 0.46f;
    s.light = Hex("#FFD23A");
    s.hint = Hex("#2CF07A");
    s.ink = Hex("#1C1A18");
    s.blue = Hex("#1F4A9A");
    s.red = Hex("#B81F2A");
    s.green = Hex("#1E7A3A");
    s.gold_ink = Hex("#B8860B");
    s.pink = Hex("#D94C8A");
    s.purple = Hex("#7A45B8");
    s.sky = Hex("#3C8FD0");
    s.orange = Hex("#D7631A");
    s.seasonFrame = Hex("#1F6E6A");
    // The season and flower fills repeat their frame colour. The eight-digit value differs from
    // the frame only in its last two digits.
    s.seasonFill = Hex("#1F6E6A00");
    s.flowerFrame = Hex("#8A2D6E");
    s.flowerFill = Hex("#8A2D6E00");
    // markFill is indexed by mark kind 0..2, which is the star, heart and gem in Mark.
    s.markFill[0] = Hex("#D99A00");
    s.markFill[1] = Hex("#D0213A");
    s.markFill[2] = Hex("#2466D0");
    return s;
}

// The flat set has the same fields as the classic one. It uses a larger corner radius and brighter
// colours, and its season and flower fills carry a nonzero last pair of digits.
STileStyle FlatStyle()
{
    STileStyle s;
    s.set = 2;
    s.classic = false;
    s.cornerRadius = 10.0f;
    s.silver = {Hex("#FFFFFF"), Hex("#EEF2F7"), Hex("#CBD5E2"), Hex("#9DAEC4"), Hex("#7186A3")};
    s.gold = {Hex("#FFE98F"), Hex("#FFD45C"), Hex("#E9B63A"), Hex("#F2A42A"), Hex("#C97A12")};
    s.normal = {Hex("#EAFBF5"), Hex("#D4F2E8"), Hex("#A9DCCB"), Hex("#4DB89C"), Hex("#2E8A72")};
    s.outline = Hex("#223050A8");
    s.shadow = Hex("#141B36");
    s.shadow.a = 0.48f;
    s.light = Hex("#30C6FF");
    s.hint = Hex("#FF3FC0");
    s.ink = Hex("#253358");
    s.blue = Hex("#1B8EC2");
    s.red = Hex("#EE5046");
    s.green = Hex("#22A866");
    s.gold_ink = Hex("#E89A10");
    s.pink = Hex("#F0609E");
    s.purple = Hex("#8A5CD8");
    s.sky = Hex("#3AA8E8");
    s.orange = Hex("#F07A22");
    s.seasonFrame = Hex("#2AA39A");
    s.seasonFill = Hex("#2AA39A2A");
    s.flowerFrame = Hex("#C4448E");
    s.flowerFill = Hex("#C4448E26");
    s.markFill[0] = Hex("#F2A900");
    s.markFill[1] = Hex("#EE3A57");
    s.markFill[2] = Hex("#2F7BEA");
    return s;
}

CTileSetPainter::CTileSetPainter(const STileStyle& style, const SFonts& fonts)
    : m_Style(style), m_Fonts(fonts)
{
}

// Signed distance to the top face's rounded rectangle, moved by (dx, dy). With no offset it is the
// visible top face. Bone and Silhouette pass offsets to place copies further down the body.
float CTileSetPainter::TopFace(float x, float y, float dx, float dy) const
{
    return sdf::RoundRect(x, y, kTopX + kTopWidth * 0.5f + dx, kTopY + kTopHeight * 0.5f + dy,
                          kTopWidth * 0.5f, kTopHeight * 0.5f, m_Style.cornerRadius);
}

// Because the 17 samples at t = 0, 1/16, ..., 1 are joined with min, the result is the union of
// all the shifted faces. That union is the tile's whole outline. More steps give smoother diagonal
// sides.
float CTileSetPainter::Silhouette(float x, float y) const
{
    // The top face swept down-left through the body's depth.
    float best = 1e9f;
    constexpr int steps = 16;
    for (int i = 0; i <= steps; ++i)
    {
        const float t = static_cast<float>(i) / steps;
        best = std::min(best, TopFace(x, y, -kDepthX * t, kDepthY * t));
    }
    return best;
}

CCanvas CTileSetPainter::Bone(const SBoneColours& colours) const
{
    CCanvas bone(kBoneWidth, kBoneHeight);
    const float w = static_cast<float>(kBoneWidth);
    const float h = static_cast<float>(kBoneHeight);
    // A dark line round the whole body separates neighbours on the board.
    bone.Fill([this](float x, float y) { return Silhouette(x, y) - 0.9f; }, m_Style.outline);

    // The body, far layer first; the left side catches more light than the bottom.
    constexpr int layers = 14;
    // Layers run from t = 1 (deepest) to t = 1/14. Each later, nearer layer paints over the
    // previous one, so the top face offset ends up in front.
    for (int i = layers; i >= 1; --i)
    {
        const float t = static_cast<float>(i) / layers;
        const float dx = -kDepthX * t;
        const float dy = kDepthY * t;
        SColour base = Mix(colours.sideNear, colours.sideFar, t);
        // With 14 layers this covers i = 1..5 (5/14 is about 0.36, while 6/14 is about 0.43). The
        // five layers nearest the face get the ivory band, shading slightly darker with depth.
        if (m_Style.classic && t <= 0.4f)
        {
            // The ivory layer under the top face.
            base = Mix(colours.topShade, Shade(colours.topShade, 0.86f), t / 0.4f);
        }
        const float left = kTopX + dx;
        const float bottom = kTopY + kTopHeight + dy;
        bone.Fill([this, dx, dy](float x, float y) { return TopFace(x, y, dx, dy); },
                  [base, left, bottom](float x, float y)
                  {
                      // The sign of (bottom - y) - (x - left) tells the left side from the bottom.
                      // At x - left = 10 and bottom - y = 2 the value is -8, so side is 0 and the
                      // shade is 0.84. On the left edge it tends to 1, giving a shade of 1.06. The
                      // switch happens within 3 px of the diagonal.
                      const float side = Smooth(-3.0f, 3.0f, (bottom - y) - (x - left));
                      return Shade(base, 0.84f + 0.22f * side);
                  },
                  0.0f, 0.0f, w, h);
    }

    // The top face: lit from the upper right, with a soft bevel on its lower-left edge.
    bone.Fill([this](float x, float y) { return TopFace(x, y); },
              [this, colours](float x, float y)
              {
                  const float u = (x - kTopX) / kTopWidth;
                  const float v = (y - kTopY) / kTopHeight;
                  // light is 0 at the upper-right corner (u = 1, v = 0) and 1 at the lower left.
                  // At the centre (u = v = 0.5) it is 0.5, so the classic top mixes 45% toward
                  // topShade.
                  const float light = std::clamp(0.5f * (1.0f - u) + 0.5f * v, 0.0f, 1.0f);
                  SColour c = Mix(colours.top, colours.topShade, light * (m_Style.classic ? 0.9f : 0.55f));
                  const float inside = -TopFace(x, y);
                  // inside is the distance into the face, so bevel is 1 on the edge and fades to 0
                  // by 3.2 px inward.
                  const float bevel = 1.0f - Smooth(0.0f, 3.2f, inside);
                  // lowerLeft reaches 1 near the lower-left corner and 0 near the upper right. The
                  // bevel therefore darkens toward rim on the lower-left edges and whitens on the
                  // upper-right edges.
                  const float lowerLeft = std::clamp(0.5f + (v - u) * 0.9f, 0.0f, 1.0f);
                  c = Mix(c, colours.rim, bevel * lowerLeft * 0.8f);
                  c = Mix(c, SColour{1, 1, 1, 1}, bevel * (1.0f - lowerLeft) * 0.55f);
                  return c;
              },
              0.0f, 0.0f, w, h);
    // A 1 px rim-coloured line at 70% alpha, set half a pixel outside the top face, to crisp its
    // edge against the body.
    bone.Stroke([this](float x, float y) { return TopFace(x, y) + 0.5f; }, WithAlpha(colours.rim, 0.7f),
                1.0f);
    return bone;
}

CCanvas CTileSetPainter::Shadow() const
{
    CCanvas shadow(kBoneWidth, kBoneHeight);
    // Same 0.9 px-grown silhouette as the bone outline, so the shadow covers the bone exactly,
    // outline included.
    shadow.Fill([this](float x, float y) { return Silhouette(x, y) - 0.9f; }, m_Style.shadow);
    return shadow;
}

CCanvas CTileSetPainter::Glow(const SColour& colour, bool frameOnly) const
{
    CCanvas glow(kBoneWidth, kBoneHeight);
    const float w = static_cast<float>(kBoneWidth);
    const float h = static_cast<float>(kBoneHeight);
    // frameOnly draws the hint style, a ring around the top face. Otherwise the whole body is
    // tinted and its edges are strongest.
    if (frameOnly)
    {
        // A bright frame on the top face with a halo fading inwards and over the body.
        glow.Fill([this](float x, float y) { return Silhouette(x, y) - 0.9f; },
                  [this, colour](float x, float y)
                  {
                      const float inside = -TopFace(x, y);
                      // On the body sides (outside the top face) the alpha is a flat 0.55. Inside
                      // the face it falls from 0.85 at the edge to about 0.31 at 4 px and 0.11 at
                      // 8 px.
                      const float halo = inside < 0.0f ? 0.55f : 0.85f * std::exp(-inside / 4.0f);
                      return WithAlpha(colour, std::max(halo, 0.0f));
                  },
                  0.0f, 0.0f, w, h);
        // The 3 px ring is centred 2.5 px outside the top face and lightened 35% toward white at
        // full alpha, so it stands out over the halo.
        glow.Stroke([this](float x, float y) { return TopFace(x, y) + 2.5f; },
                    WithAlpha(Mix(colour, {1, 1, 1, 1}, 0.35f), 1.0f), 3.0f);
        return glow;
    }
    glow.Fill([this](float x, float y) { return Silhouette(x, y) - 0.9f; },
              [this, colour](float x, float y)
              {
                  const float inside = -Silhouette(x, y);
                  // Measured from the whole silhouette: at 3.2 px inside the alpha is about 0.35.
                  // The 0.14 floor keeps the inside of the tile tinted.
                  const float edge = 0.95f * std::exp(-inside / 3.2f);
                  return WithAlpha(colour, std::max(0.14f, edge));
              },
              0.0f, 0.0f, w, h);
    return glow;
}

void CTileSetPainter::CornerLabel(CCanvas& face, const std::string& text, const SColour& colour) const
{
    // Every corner label uses the same anchor (9, 10.5) and size 16. Only the last argument
    // changes with the style: 0.2 for classic and 0 for flat.
    m_Fonts.digits->DrawCentred(face, text, 9.0f, 10.5f, 16, colour, m_Style.classic ? 0.2f : 0.0f);
}

void CTileSetPainter::Dots(CCanvas& face, int count) const
{
    struct SDot
    {
        float x;
        float y;
    };
    std::vector<SDot> dots;
    float r = 9.0f;
    const float left = 16.5f;
    const float right = kFaceWidth - 16.5f;
    // Positions and one radius per count. Any count other than 1..8 falls to the default 3x3 grid
    // used for nine.
    switch (count)
    {
    case 1:
        dots = {{kCx, kCy}};
        r = 23.0f;
        break;
    case 2:
        dots = {{kCx, 24.0f}, {kCx, 65.0f}};
        r = 15.0f;
        break;
    case 3:
        // The three dots run diagonally from the top-left to the bottom-right.
        dots = {{14.0f, 17.0f}, {kCx, kCy}, {kFaceWidth - 14.0f, kFaceHeight - 17.0f}};
        r = 12.0f;
        break;
    case 4:
        dots = {{left, 24.0f}, {right, 24.0f}, {left, 65.0f}, {right, 65.0f}};
        r = 12.5f;
        break;
    case 5:
        dots = {{15.0f, 18.0f},
                {kFaceWidth - 15.0f, 18.0f},
                {15.0f, 71.0f},
                {kFaceWidth - 15.0f, 71.0f},
                {kCx, kCy}};
        r = 11.0f;
        break;
    case 6:
        dots = {{left, 18.0f}, {right, 18.0f}, {left, kCy}, {right, kCy}, {left, 71.0f}, {right, 71.0f}};
        r = 11.0f;
        break;
    case 7:
        // Seven is a slanting line of three across the top, above two pairs.
        dots = {{12.0f, 12.0f}, {kCx, 23.0f},  {kFaceWidth - 12.0f, 34.0f}, {left, 55.0f}, {right, 55.0f},
                {left, 76.5f},  {right, 76.5f}};
        r = 9.3f;
        break;
    case 8:
        dots = {{left, 12.5f}, {right, 12.5f}, {left, 33.5f}, {right, 33.5f},
                {left, 55.0f}, {right, 55.0f}, {left, 76.5f}, {right, 76.5f}};
        r = 9.3f;
        break;
    default:
        dots = {{11.5f, 17.0f}, {kCx, 17.0f}, {kFaceWidth - 11.5f, 17.0f},
                {11.5f, kCy},   {kCx, kCy},   {kFaceWidth - 11.5f, kCy},
                {11.5f, 72.0f}, {kCx, 72.0f}, {kFaceWidth - 11.5f, 72.0f}};
        r = 9.3f;
        break;
    }
    const SColour& b = m_Style.blue;
    const SColour& g = m_Style.green;
    const SColour& red = m_Style.red;
    std::vector<SColour> colours;
    // The colours pair with the dots in order. For count 6, the top two are green and the lower
    // four red.
    switch (count)
    {
    case 1:
        colours = {red};
        break;
    case 2:
        colours = {g, b};
        break;
    case 3:
        colours = {b, red, g};
        break;
    case 4:
        colours = {b, g, g, b};
        break;
    case 5:
        colours = {b, g, g, b, red};
        break;
    case 6:
        colours = {g, g, red, red, red, red};
        break;
    case 7:
        colours = {g, g, g, red, red, red, red};
        break;
    case 8:
        colours = {b, b, b, b, b, b, b, b};
        break;
    default:
        colours = {b, b, b, red, red, red, g, g, g};
        break;
    }
    for (size_t i = 0; i < dots.size(); ++i)
    {
        const float x = dots[i].x;
        const float y = dots[i].y;
        // The modulo keeps the index in range even if a colour list is shorter than its dot list.
        const SColour c = colours[i % colours.size()];
        if (m_Style.classic)
        {
            // Ring, ivory gap, inner disc and a pale eye: the old cash coin.
            face.Fill([=](float px, float py) { return sdf::Circle(px, py, x, y, r); }, Shade(c, 0.8f));
            face.Fill([=](float px, float py) { return sdf::Circle(px, py, x, y, r * 0.74f); },
                      Hex("#F7EFDC"));
            face.Fill([=](float px, float py) { return sdf::Circle(px, py, x, y, r * 0.56f); }, c);
            face.Fill([=](float px, float py) { return sdf::Circle(px, py, x, y, r * 0.2f); },
                      Hex("#F7EFDC"));
            if (count == 1)
            {
                // The big single coin gets a ring of petals so it is never mistaken for a plain disc.
                for (int k = 0; k < 12; ++k)
                {
                    // Twelve dots spaced 30 degrees apart at 0.65 r sit inside the ivory band
                    // (0.56 r to 0.74 r). For r = 23 that is 14.95 px out, each about 1.27 px
                    // across.
                    const float a = k * kPi / 6.0f;
                    const float px0 = x + std::cos(a) * r * 0.65f;
                    const float py0 = y + std::sin(a) * r * 0.65f;
                    face.Fill([=](float px, float py) { return sdf::Circle(px, py, px0, py0, r * 0.055f); },
                              m_Style.green);
                }
            }
        }
        else
        {
            // Flat disc with a light centre.
            face.Fill([=](float px, float py) { return sdf::Circle(px, py, x, y, r); }, c);
            face.Fill([=](float px, float py) { return sdf::Circle(px, py, x, y, r * 0.42f); },
                      Hex("#FFFFFFE6"));
            if (count == 1)
            {
                // In the flat style the single dot's ring is drawn as a translucent white stroke
                // at 0.72 r instead.
                face.Stroke([=](float px, float py) { return sdf::Circle(px, py, x, y, r * 0.72f); },
                            Hex("#FFFFFFB0"), 2.0f);
            }
        }
    }
}

void CTileSetPainter::Bamboo(CCanvas& face, int count) const
{
    std::vector<int> rows;
    // Stalks per row, top to bottom. Any count other than 1..8 falls to the default of three rows
    // of three, used for nine.
    switch (count)
    {
    case 1:
        rows = {1};
        break;
    case 2:
        rows = {1, 1};
        break;
    case 3:
        rows = {1, 2};
        break;
    case 4:
        rows = {2, 2};
        break;
    case 5:
        rows = {2, 1, 2};
        break;
    case 6:
        rows = {3, 3};
        break;
    case 7:
        rows = {1, 3, 3};
        break;
    case 8:
        rows = {4, 4};
        break;
    default:
        rows = {3, 3, 3};
        break;
    }
    const float top = 5.0f;
    const float bottom = kFaceHeight - 5.0f;
    const float gap = 4.0f;
    // The height between the 5 px margins, minus the gaps, is split evenly. Three rows leave
    // (kFaceHeight - 10 - 8) / 3 for each.
    const float rowHeight = (bottom - top - gap * (rows.size() - 1)) / rows.size();
    int widest = 0;
    for (const int n : rows)
    {
        widest = std::max(widest, n);
    }
    // The pitch is capped at 17 px but narrows so the widest row fits within 4 px margins. For
    // four stalks it is min(17, (kFaceWidth - 8) / 4).
    const float pitch = std::min(17.0f, (kFaceWidth - 8.0f) / widest);
    // A single stalk is drawn 15 thick. Otherwise the thickness is two thirds of the pitch, capped
    // at 9.5.
    const float thick = count == 1 ? 15.0f : std::min(9.5f, pitch * 0.66f);
    int stick = 0;
    for (size_t row = 0; row < rows.size(); ++row)
    {
        const float y0 = top + row * (rowHeight + gap);
        const float y1 = y0 + rowHeight;
        for (int k = 0; k < rows[row]; ++k, ++stick)
        {
            // Centres a row about kCx. For three stalks the offsets are -1, 0 and +1 pitch.
            const float x = kCx + (k - (rows[row] - 1) * 0.5f) * pitch;
            bool red = false;
            // stick counts across all rows, so these choose: the lone middle stalk of five, the
            // lone top stalk of seven, the whole middle row of nine and the top stalk of three.
            red = red || (count == 5 && stick == 2);
            red = red || (count == 7 && stick == 0);
            red = red || (count == 9 && row == 1);
            red = red || (count == 3 && stick == 0);
            const SColour c = red ? m_Style.red : m_Style.green;
            const SPoint a{x, y0 + thick * 0.5f};
            // Stalk ends are inset by half the thickness from the row's top and bottom.
            const SPoint b{x, y1 - thick * 0.5f};
            // The leaves are filled before the stalk, so the stalk covers where they join it.
            if (count == 1)
            {
                // One stalk with two leaves, so the single reads as a plant, not a bar.
                face.Fill(
                    [=](float px, float py) {
                        return sdf::Leaf(px, py, {x, 40.0f}, {x - 22.0f, 20.0f}, 10.0f);
                    },
                    Shade(m_Style.green, 1.15f));
                face.Fill(
                    [=](float px, float py) {
                        return sdf::Leaf(px, py, {x, 52.0f}, {x + 22.0f, 34.0f}, 10.0f);
                    },
                    Shade(m_Style.green, 1.15f));
            }
            FillRimmed(
                face, [=](float px, float py) { return sdf::Capsule(px, py, a, b, thick); }, c, 1.2f);
            // Joints at the ends and the middle.
            const float nodes[3] = {a.y + thick * 0.15f, (a.y + b.y) * 0.5f, b.y - thick * 0.15f};
            for (const float ny : nodes)
            {
                face.Fill(
                    [=](float px, float py) {
                        return sdf::Capsule(px, py, {x - thick * 0.42f, ny}, {x + thick * 0.42f, ny}, 1.8f);
                    },
                    Shade(c, 0.55f));
            }
            // A highlight down the stalk.
            face.Fill(
                [=](float px, float py)
                {
                    return sdf::Capsule(px, py, {x + thick * 0.18f, a.y + 2.0f},
                                        {x + thick * 0.18f, b.y - 2.0f}, thick * 0.18f);
                },
                WithAlpha(SColour{1, 1, 1, 1}, m_Style.classic ? 0.35f : 0.5f));
            if (count == 1)
            {
                // A red bud just above the single stalk's top end.
                face.Fill([=](float px, float py) { return sdf::Circle(px, py, x, a.y - 1.0f, 3.0f); },
                          m_Style.red);
            }
        }
    }
}

void CTileSetPainter::Characters(CCanvas& face, int number) const
{
    const SColour numeral = m_Style.ink;
    m_Fonts.cjk->DrawCentred(face, kNumerals[number - 1], kCx + 3.0f, 26.0f, 31, numeral,
                             m_Style.classic ? 0.9f : 0.6f);
    // Falls back to 万 when the font lacks 萬, so the tile never shows a missing glyph.
    const std::string wan = m_Fonts.cjk->Covers("萬") ? "萬" : "万";
    m_Fonts.cjk->DrawCentred(face, wan, kCx, 64.0f, 38, m_Style.red, m_Style.classic ? 0.7f : 0.4f);
    CornerLabel(face, std::to_string(number), m_Style.red);
}

void CTileSetPainter::Wind(CCanvas& face, int index) const
{
    // index must be 0..3, matching both the glyph and the letter table.
    m_Fonts.cjk->DrawFitted(face, kWinds[index], kCx, kCy + 4.0f, 50.0f, 56.0f, m_Style.ink,
                            m_Style.classic ? 1.0f : 0.6f);
    CornerLabel(face, kWindLetters[index], m_Style.blue);
}

void CTileSetPainter::Dragon(CCanvas& face, int index) const
{
    // Index 0 is red 中 and 1 is green 發; any other index draws the white dragon.
    if (index == 0)
    {
        m_Fonts.cjk->DrawFitted(face, "中", kCx, kCy, 46.0f, 62.0f, m_Style.red,
                                m_Style.classic ? 1.2f : 0.8f);
        return;
    }
    if (index == 1)
    {
        m_Fonts.cjk->DrawFitted(face, "發", kCx, kCy, 50.0f, 62.0f, m_Style.green,
                                m_Style.classic ? 0.9f : 0.5f);
        return;
    }
    // The white dragon: an empty frame.
    const float hw = 21.0f;
    const float hh = 32.0f;
    const float radius = m_Style.classic ? 2.0f : 7.0f;
    // The outer 4 px frame and an inner 1.6 px frame inset 6 px. Classic uses near-square corners
    // and flat uses rounded ones.
    face.Stroke([=](float x, float y) { return sdf::RoundRect(x, y, kCx, kCy, hw, hh, radius); },
                m_Style.blue, 4.0f);
    face.Stroke([=](float x, float y)
                { return sdf::RoundRect(x, y, kCx, kCy, hw - 6.0f, hh - 6.0f, radius); },
                m_Style.blue, 1.6f);
}

void CTileSetPainter::Season(CCanvas& face, int index) const
{
    // Every season shares the square frame; its picture and colour tell the four apart.
    const float fx = kCx;
    const float fy = kCy;
    // Half-sizes 29 by 42 give the portrait frame. The picture is centred at y = 33 above the
    // glyph at y = 70.
    face.Fill([=](float x, float y) { return sdf::RoundRect(x, y, fx, fy, 29.0f, 42.0f, 6.0f); },
              m_Style.seasonFill);
    face.Stroke([=](float x, float y) { return sdf::RoundRect(x, y, fx, fy, 29.0f, 42.0f, 6.0f); },
                m_Style.seasonFrame, 2.4f);
    if (m_Style.classic)
    {
        face.Stroke([=](float x, float y) { return sdf::RoundRect(x, y, fx, fy, 25.5f, 38.5f, 4.0f); },
                    WithAlpha(m_Style.seasonFrame, 0.6f), 1.0f);
    }
    const float cx = kCx;
    const float cy = 33.0f;
    SColour colour;
    switch (index)
    {
    case 0:
    {
        // Spring: a sprout.
        colour = m_Style.green;
        FillRimmed(
            face,
            [=](float x, float y) {
                // The stem runs from below the leaves up to the bud at cy - 6. The leaves and bud
                // are drawn after it, so they sit on top.
                return sdf::Capsule(x, y, {cx, cy + 15.0f}, {cx, cy - 4.0f}, 3.5f);
            },
            colour, 0.8f);
        FillRimmed(
            face,
            [=](float x, float y) {
                return sdf::Leaf(x, y, {cx, cy + 2.0f}, {cx - 17.0f, cy - 9.0f}, 10.0f);
            },
            colour, 1.0f);
        FillRimmed(
            face,
            [=](float x, float y) {
                return sdf::Leaf(x, y, {cx, cy - 2.0f}, {cx + 16.0f, cy - 15.0f}, 10.0f);
            },
            colour, 1.0f);
        face.Fill([=](float x, float y) { return sdf::Circle(x, y, cx, cy - 6.0f, 3.5f); }, m_Style.pink);
        break;
    }
    case 1:
    {
        // Summer: the sun.
        colour = m_Style.orange;
        // Eight rays 45 degrees apart, from radius 11.5 to 17.5. The disc of radius 9 goes over
        // their inner ends.
        for (int k = 0; k < 8; ++k)
        {
            const float a = k * kPi / 4.0f;
            const SPoint p0{cx + std::cos(a) * 11.5f, cy + std::sin(a) * 11.5f};
            const SPoint p1{cx + std::cos(a) * 17.5f, cy + std::sin(a) * 17.5f};
            face.Fill([=](float x, float y) { return sdf::Capsule(x, y, p0, p1, 3.6f); }, m_Style.gold_ink);
        }
        FillRimmed(
            face, [=](float x, float y) { return sdf::Circle(x, y, cx, cy, 9.0f); },
            Mix(m_Style.red, m_Style.orange, 0.5f), 1.2f);
        break;
    }
    case 2:
    {
        // Autumn: a falling leaf with its vein.
        colour = Mix(m_Style.orange, m_Style.red, 0.35f);
        FillRimmed(
            face,
            [=](float x, float y) {
                return sdf::Leaf(x, y, {cx - 14.0f, cy + 13.0f}, {cx + 14.0f, cy - 15.0f}, 20.0f);
            },
            colour, 1.2f);
        face.Fill(
            [=](float x, float y) {
                // The vein runs along the leaf's diagonal and goes a few pixels past its base as a
                // stalk.
                return sdf::Capsule(x, y, {cx - 18.0f, cy + 17.0f}, {cx + 10.0f, cy - 11.0f}, 1.6f);
            },
            Shade(colour, 0.55f));
        break;
    }
    default:
    {
        // Winter: a snowflake.
        colour = m_Style.sky;
        for (int k = 0; k < 3; ++k)
        {
            // Three bars 60 degrees apart, starting vertical, make six arms.
            const float a = kPi * 0.5f + k * kPi / 3.0f;
            const float ca = std::cos(a);
            const float sa = std::sin(a);
            face.Fill(
                [=](float x, float y) {
                    return sdf::Capsule(x, y, {cx - ca * 17.0f, cy - sa * 17.0f},
                                        {cx + ca * 17.0f, cy + sa * 17.0f}, 3.4f);
                },
                colour);
            // sign picks each half of the bar. Because the branch direction is multiplied by sign
            // too, the branches at both ends point outward, 0.75 rad either side of the arm and 6
            // px long.
            for (const float sign : {-1.0f, 1.0f})
            {
                const SPoint tip{cx + sign * ca * 11.0f, cy + sign * sa * 11.0f};
                for (const float side : {-1.0f, 1.0f})
                {
                    const float b = a + side * 0.75f;
                    const SPoint end{tip.x + sign * std::cos(b) * 6.0f, tip.y + sign * std::sin(b) * 6.0f};
                    face.Fill([=](float x, float y) { return sdf::Capsule(x, y, tip, end, 2.4f); }, colour);
                }
            }
        }
        face.Fill([=](float x, float y) { return sdf::Circle(x, y, cx, cy, 3.5f); }, Shade(colour, 0.7f));
        break;
    }
    }
    // The glyph takes the picture's colour darkened by 0.8, and the corner number is index + 1 in
    // the frame colour.
    m_Fonts.cjk->DrawCentred(face, kSeasons[index], kCx, 70.0f, 23, Shade(colour, 0.8f),
                             m_Style.classic ? 0.6f : 0.3f);
    CornerLabel(face, std::to_string(index + 1), m_Style.seasonFrame);
}

void CTileSetPainter::Flower(CCanvas& face, int index) const
{
    // Every flower sits in the round medallion; the seasons never do.
    const float cx = kCx;
    const float cy = 33.0f;
    // A circle of radius 26, which the portrait season frame never matches, so the two groups stay
    // apart by shape as well as colour.
    face.Fill([=](float x, float y) { return sdf::Circle(x, y, cx, cy, 26.0f); }, m_Style.flowerFill);
    face.Stroke([=](float x, float y) { return sdf::Circle(x, y, cx, cy, 26.0f); }, m_Style.flowerFrame,
                2.4f);
    if (m_Style.classic)
    {
        face.Stroke([=](float x, float y) { return sdf::Circle(x, y, cx, cy, 22.5f); },
                    WithAlpha(m_Style.flowerFrame, 0.6f), 1.0f);
    }
    SColour colour;
    switch (index)
    {
    case 0:
    {
        // Plum: five round petals.
        colour = m_Style.pink;
        for (int k = 0; k < 5; ++k)
        {
            // Five petals 72 degrees apart, the first straight up, each centred 8.5 px from the
            // middle.
            const float a = -kPi * 0.5f + k * 2.0f * kPi / 5.0f;
            const float px0 = cx + std::cos(a) * 8.5f;
            const float py0 = cy + std::sin(a) * 8.5f;
            FillRimmed(
                face, [=](float x, float y) { return sdf::Circle(x, y, px0, py0, 7.0f); }, colour, 1.0f);
        }
        face.Fill([=](float x, float y) { return sdf::Circle(x, y, cx, cy, 4.0f); }, m_Style.gold_ink);
        break;
    }
    case 1:
    {
        // Orchid: three long petals over two leaves.
        colour = m_Style.purple;
        FillRimmed(
            face,
            [=](float x, float y) {
                return sdf::Leaf(x, y, {cx, cy + 8.0f}, {cx - 19.0f, cy + 14.0f}, 5.0f);
            },
            m_Style.green, 0.8f);
        FillRimmed(
            face,
            [=](float x, float y) {
                return sdf::Leaf(x, y, {cx, cy + 8.0f}, {cx + 19.0f, cy + 14.0f}, 5.0f);
            },
            m_Style.green, 0.8f);
        // Three petals fan out upward, at about -132, -90 and -48 degrees. They are drawn after
        // the two green leaves, so they lie on top.
        for (const float a : {-2.3f, -1.5708f, -0.84f})
        {
            const SPoint tip{cx + std::cos(a) * 18.0f, cy + 4.0f + std::sin(a) * 18.0f};
            FillRimmed(
                face,
                [=](float x, float y) {
                    return sdf::Leaf(x, y, {cx, cy + 4.0f}, tip, 9.0f);
                },
                colour, 1.0f);
        }
        face.Fill([=](float x, float y) { return sdf::Circle(x, y, cx, cy + 3.0f, 3.0f); }, m_Style.gold_ink);
        break;
    }
    case 2:
    {
        // Chrysanthemum: many thin petals.
        colour = m_Style.gold_ink;
        // Sixteen petals 22.5 degrees apart, from radius 4 to 17. The centre disc covers where
        // they meet.
        for (int k = 0; k < 16; ++k)
        {
            const float a = k * kPi / 8.0f;
            const SPoint p0{cx + std::cos(a) * 4.0f, cy + std::sin(a) * 4.0f};
            const SPoint p1{cx + std::cos(a) * 17.0f, cy + std::sin(a) * 17.0f};
            FillRimmed(
                face, [=](float x, float y) { return sdf::Capsule(x, y, p0, p1, 4.2f); }, colour, 0.8f);
        }
        face.Fill([=](float x, float y) { return sdf::Circle(x, y, cx, cy, 5.0f); },
                  Shade(m_Style.orange, 0.8f));
        break;
    }
    default:
    {
        // Bamboo: a jointed stem with leaves.
        colour = m_Style.green;
        FillRimmed(
            face,
            [=](float x, float y) {
                // The stem sits 4 px left of centre. The leaves grow right from its two joints at
                // cy - 8 and cy + 6.
                return sdf::Capsule(x, y, {cx - 4.0f, cy + 19.0f}, {cx - 4.0f, cy - 19.0f}, 5.0f);
            },
            colour, 1.0f);
        for (const float ny : {cy - 8.0f, cy + 6.0f})
        {
            face.Fill(
                [=](float x, float y) {
                    return sdf::Capsule(x, y, {cx - 7.0f, ny}, {cx - 1.0f, ny}, 1.6f);
                },
                Shade(colour, 0.5f));
        }
        FillRimmed(
            face,
            [=](float x, float y) {
                return sdf::Leaf(x, y, {cx - 3.0f, cy - 8.0f}, {cx + 17.0f, cy - 16.0f}, 7.0f);
            },
            colour, 0.9f);
        FillRimmed(
            face,
            [=](float x, float y) {
                return sdf::Leaf(x, y, {cx - 3.0f, cy - 8.0f}, {cx + 18.0f, cy - 3.0f}, 7.0f);
            },
            colour, 0.9f);
        FillRimmed(
            face,
            [=](float x, float y) {
                return sdf::Leaf(x, y, {cx - 4.0f, cy + 6.0f}, {cx + 15.0f, cy + 14.0f}, 7.0f);
            },
            colour, 0.9f);
        break;
    }
    }
    m_Fonts.cjk->DrawCentred(face, kFlowers[index], kCx, 73.0f, 22, Shade(colour, 0.8f),
                             m_Style.classic ? 0.6f : 0.3f);
    CornerLabel(face, std::to_string(index + 1), m_Style.flowerFrame);
}

void CTileSetPainter::Moon(CCanvas& face) const
{
    const float cx = kCx - 3.0f;
    const float cy = kCy - 4.0f;
    // The moon's colour is fixed here, not taken from the style palette.
    const SColour colour = m_Style.classic ? Hex("#C9A227") : Hex("#7B6FE0");
    FillRimmed(
        face,
        [=](float x, float y) {
            // max(A, -B) keeps circle A minus circle B. Cutting a radius 18 circle offset up and
            // right from a radius 21 circle leaves a crescent open to the upper right.
            return std::max(sdf::Circle(x, y, cx, cy, 21.0f),
                            -sdf::Circle(x, y, cx + 9.0f, cy - 6.0f, 18.0f));
        },
        colour, 1.2f);
    const std::vector<SPoint> star = Star(cx + 15.0f, cy + 14.0f, 7.5f, 3.2f, 5, 0.0f);
    FillRimmed(
        face, [star](float x, float y) { return sdf::Polygon(x, y, star); }, colour, 0.9f);
    const std::vector<SPoint> small = Star(cx + 17.0f, cy - 19.0f, 4.5f, 2.0f, 5, 0.3f);
    face.Fill([small](float x, float y) { return sdf::Polygon(x, y, small); }, colour);
}

CCanvas CTileSetPainter::Mark(int index) const
{
    // Marks 1-3 and their partners 4-6 share symbol and colour; the partner swaps figure and ground.
    CCanvas face(kFaceWidth, kFaceHeight);
    // Index 1..6 is expected: 1 and 4 give kind 0 (star), 2 and 5 give kind 1 (heart), 3 and 6
    // give kind 2 (gem).
    const int kind = (index - 1) % 3;
    const bool partner = index > 3;
    const SColour colour = m_Style.markFill[kind];
    const SColour white = Hex("#FFFFFF");
    const float cx = kCx;
    const float cy = kCy;
    // An octagon (classic) or a hexagon (flat): a shape no ordinary face uses.
    std::vector<SPoint> outline;
    const int corners = m_Style.classic ? 8 : 6;
    for (int k = 0; k < corners; ++k)
    {
        // The classic octagon is turned by pi/8 so an edge, not a corner, faces straight up. The
        // flat hexagon starts at -pi/2 and puts a corner at the top.
        const float a = (m_Style.classic ? kPi / 8.0f : 0.0f) - kPi * 0.5f + k * 2.0f * kPi / corners;
        // Stretched vertically, 29.5 wide against 33 (classic) or 38 (flat) tall, to fill the
        // portrait face.
        outline.push_back({cx + std::cos(a) * 29.5f, cy + std::sin(a) * (m_Style.classic ? 33.0f : 38.0f)});
    }
    auto panel = [outline](float x, float y) { return sdf::Polygon(x, y, outline); };
    if (partner)
    {
        // The partner is a solid panel with a 2 px darker border and a plain white symbol.
        face.Fill(panel, Shade(colour, 0.7f));
        face.Fill([&panel](float x, float y) { return panel(x, y) + 2.0f; }, colour);
    }
    else
    {
        // The base mark is a 16% tint with a 3 px outline, holding a rimmed symbol in full colour.
        face.Fill(panel, WithAlpha(colour, 0.16f));
        face.Stroke(panel, colour, 3.0f);
    }
    CDistance symbol;
    const std::vector<SPoint> star = Star(cx, cy + 1.5f, 21.0f, 8.8f, 5, 0.0f);
    const std::vector<SPoint> gem = Gem(cx, cy, 21.0f);
    switch (kind)
    {
    case 0:
        symbol = [star](float x, float y) { return sdf::Polygon(x, y, star); };
        break;
    case 1:
        symbol = [cx, cy](float x, float y) { return Heart(x, y, cx, cy - 2.0f, 19.0f); };
        break;
    default:
        symbol = [gem](float x, float y) { return sdf::Polygon(x, y, gem); };
        break;
    }
    if (partner)
    {
        face.Fill(symbol, white);
    }
    else
    {
        FillRimmed(face, symbol, colour, 1.4f);
        // A 35% white sheen fills the part more than 5 px inside the symbol, leaving the coloured
        // edge around it.
        face.Fill([&symbol](float x, float y) { return symbol(x, y) + 5.0f; }, WithAlpha(white, 0.35f));
    }
    return face;
}

CCanvas CTileSetPainter::Face(int suit) const
{
    CCanvas face(kFaceWidth, kFaceHeight);
    // Suits map to 1-9 dots, 10-18 bamboo, 19-27 characters, 28-31 winds, 32-34 dragons, 35-38
    // seasons, 39-42 flowers and 43 the moon. Suit 14, for example, draws five bamboo. Any other
    // number returns a blank face canvas.
    if (suit >= 1 && suit <= 9)
    {
        Dots(face, suit);
    }
    else if (suit >= 10 && suit <= 18)
    {
        Bamboo(face, suit - 9);
    }
    else if (suit >= 19 && suit <= 27)
    {
        Characters(face, suit - 18);
    }
    else if (suit >= 28 && suit <= 31)
    {
        Wind(face, suit - 28);
    }
    else if (suit >= 32 && suit <= 34)
    {
        Dragon(face, suit - 32);
    }
    else if (suit >= 35 && suit <= 38)
    {
        Season(face, suit - 35);
    }
    else if (suit >= 39 && suit <= 42)
    {
        Flower(face, suit - 39);
    }
    else if (suit == 43)
    {
        Moon(face);
    }
    return face;
}

std::vector<STileImage> CTileSetPainter::PaintAll() const
{
    std::vector<STileImage> images;
    // Face images are named by their bare suit number, 1 to 43.
    for (int suit = 1; suit <= 43; ++suit)
    {
        images.push_back({std::to_string(suit), Face(suit)});
    }
    for (int mark = 1; mark <= 6; ++mark)
    {
        images.push_back({"mark_" + std::to_string(mark), Mark(mark)});
    }
    // Together with the six marks and the three effect layers below, PaintAll returns 55 images in
    // all.
    images.push_back({"bone_silver", Bone(m_Style.silver)});
    images.push_back({"bone_gold", Bone(m_Style.gold)});
    images.push_back({"bone_normal", Bone(m_Style.normal)});
    images.push_back({"shadow", Shadow()});
    // The active light tints the whole body, while the hint uses the frame-only ring.
    images.push_back({"active_light", Glow(m_Style.light, false)});
    images.push_back({"hint", Glow(m_Style.hint, true)});
    return images;
}
