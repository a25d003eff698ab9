/*
 * Draws a nonogram sheet and a coloured pencil onto a canvas. DrawSheet reads the picture's rows
 * of keys and turns each row's and each column's runs of same-ink cells into clues. It sizes the
 * paper from the longest clue lists and the grid, then paints in three passes: a drop shadow, the
 * paper with its cells, crosses and lines, and last the clue numbers as seven-segment figures.
 * Every page pixel goes through an SFrame into the sheet's turned axes, so paper, grid and figures
 * all turn together about the corner. DrawPencil builds outline, body, wood and lead polygons
 * along the back-to-tip axis and fills them in that order.
 */
#include "Stationery.h"
#include "Noise.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace
{

// One run of a clue: so many cells of one ink.
struct SRun
{
    int length = 0;
    // Never '.', since Runs skips empty cells and only ever starts a run on an inked one.
    char key = '.';
};

using CClues = std::vector<std::vector<SRun>>;

// Rows may differ in length: a column past a row's end reads as empty, as if the row were padded
// with '.'. The row must be in range.
char CellAt(const SPicture& picture, int column, int row)
{
    const std::string& line = picture.rows[static_cast<size_t>(row)];
    return column < static_cast<int>(line.size()) ? line[static_cast<size_t>(column)] : '.';
}

// The grid is as wide as the longest row.
int Columns(const SPicture& picture)
{
    size_t columns = 0;
    for (const std::string& row : picture.rows)
    {
        columns = std::max(columns, row.size());
    }
    return static_cast<int>(columns);
}

// The runs along one line, read by cell(i) for i in [0, count).
template <typename TCell> std::vector<SRun> Runs(int count, TCell cell)
{
    std::vector<SRun> runs;
    for (int i = 0; i < count; ++i)
    {
        const char key = cell(i);
        if (key == '.')
        {
            continue;
        }
        // A cell extends the current run only when the cell before it has the same key, so a
        // change of ink with no gap starts a new run: "AAB.B" gives 2 A, 1 B, 1 B.
        if (i > 0 && cell(i - 1) == key)
        {
            ++runs.back().length;
        }
        else
        {
            runs.push_back({1, key});
        }
    }
    return runs;
}

size_t MostRuns(const CClues& clues)
{
    // Starting at 1 keeps one clue slot even when every line is empty, so the clue margin never
    // shrinks to nothing.
    size_t most = 1;
    for (const std::vector<SRun>& line : clues)
    {
        most = std::max(most, line.size());
    }
    return most;
}

// The first ink with a matching key wins, and a key with no ink is drawn black.
SColour InkOf(const SPicture& picture, char key)
{
    for (const SInk& ink : picture.inks)
    {
        if (ink.key == key)
        {
            return ink.colour;
        }
    }
    return Hex("#000000");
}

// The sheet's own axes: u along its top edge, v down its side, both in pixels from the corner.
struct SFrame
{
    SPoint corner;
    float cosine = 1.0f;
    float sine = 0.0f;

    // Turns the offset from the corner by minus the angle, the inverse of ToPage. At 90 degrees
    // (cosine 0, sine 1), the page point corner + (0, 10) gives u = 10, v = 0, and ToPage(10, 0)
    // returns corner + (0, 10).
    SPoint ToSheet(float x, float y) const
    {
        const float dx = x - corner.x;
        const float dy = y - corner.y;
        return {cosine * dx + sine * dy, -sine * dx + cosine * dy};
    }
    SPoint ToPage(float u, float v) const
    {
        return {corner.x + cosine * u - sine * v, corner.y + sine * u + cosine * v};
    }
};

// Segments a to g of a seven-segment figure, top, upper right, lower right, bottom, lower left, upper left,
// middle: a hand-written clue reads like this at this size.
constexpr unsigned char kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// The six corners outline a figure of eight centred on (cu, cv) in sheet axes. Each set bit of the
// digit's mask draws one capsule between two of them, mapped to the page. digit must be 0 to 9,
// since it indexes kSegments.
void Figure(CCanvas& canvas, const SFrame& frame, int digit, float cu, float cv, float width, float height,
            const SColour& colour)
{
    const float hw = width * 0.5f;
    const float hh = height * 0.5f;
    const SPoint corners[6] = {{cu - hw, cv - hh}, {cu + hw, cv - hh}, {cu + hw, cv},
                               {cu + hw, cv + hh}, {cu - hw, cv + hh}, {cu - hw, cv}};
    // Each segment as a pair of corners above.
    const int ends[7][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 0}, {5, 2}};
    // At least 0.9 pixels, so small figures stay visible.
    const float pen = std::max(0.9f, height * 0.17f);
    for (int segment = 0; segment < 7; ++segment)
    {
        // Bit 0 of the mask is segment a, bit 6 the middle.
        if ((kSegments[digit] & (1u << segment)) == 0)
        {
            continue;
        }
        const SPoint a = frame.ToPage(corners[ends[segment][0]].x, corners[ends[segment][0]].y);
        const SPoint b = frame.ToPage(corners[ends[segment][1]].x, corners[ends[segment][1]].y);
        canvas.Fill([=](float x, float y) { return sdf::Capsule(x, y, a, b, pen); },
                    [=](float, float) { return colour; }, std::min(a.x, b.x) - pen, std::min(a.y, b.y) - pen,
                    std::max(a.x, b.x) + pen, std::max(a.y, b.y) + pen);
    }
}

// A figure is 62% of the smaller cell side tall and 55% of that wide. For a 10 by 10 cell that is
// 6.2 by 3.41. In a two-figure value the tens and units sit 2.47 pixels either side of the centre,
// each at 85% width.
void Number(CCanvas& canvas, const SFrame& frame, int value, float cu, float cv, float cellWidth,
            float cellHeight, const SColour& colour)
{
    const float height = std::min(cellWidth, cellHeight) * 0.62f;
    const float width = height * 0.55f;
    if (value < 10)
    {
        Figure(canvas, frame, value, cu, cv, width, height, colour);
        return;
    }
    const float gap = width * 0.45f;
    Figure(canvas, frame, (value / 10) % 10, cu - (width + gap) * 0.5f, cv, width * 0.85f, height, colour);
    Figure(canvas, frame, value % 10, cu + (width + gap) * 0.5f, cv, width * 0.85f, height, colour);
}

// How much of a line width wide at distance d covers a pixel.
float LineCover(float d, float width)
{
    // Full cover within half the width of the line, falling to none over one more pixel. With
    // width 0.8: d = 0 gives 0.9, d = 0.5 gives 0.4, and d at or beyond 0.9 gives 0.
    return std::clamp(width * 0.5f + 0.5f - std::fabs(d), 0.0f, 1.0f);
}

// Distance to the nearest of the lines every step from origin.
float ToLines(float value, float origin, float step)
{
    // A signed offset to the nearest line. With origin 20, step 10 and value 37: t = 1.7 rounds to
    // 2, giving -3.
    const float t = (value - origin) / step;
    return (t - std::round(t)) * step;
}

std::pair<SPoint, SPoint> Bounds(const SFrame& frame, float width, float height, float grow)
{
    // The page-aligned box around the turned rectangle's four corners, grown by a margin, used as
    // the limits of a Fill.
    const SPoint corners[4] = {frame.ToPage(0.0f, 0.0f), frame.ToPage(width, 0.0f),
                               frame.ToPage(0.0f, height), frame.ToPage(width, height)};
    SPoint low = corners[0];
    SPoint high = corners[0];
    for (const SPoint& c : corners)
    {
        low = {std::min(low.x, c.x), std::min(low.y, c.y)};
        high = {std::max(high.x, c.x), std::max(high.y, c.y)};
    }
    return {{low.x - grow, low.y - grow}, {high.x + grow, high.y + grow}};
}

} // namespace

void DrawSheet(CCanvas& canvas, const SSheet& sheet)
{
    // With no picture, or a picture with no rows, nothing is drawn at all, not even the paper.
    if (sheet.picture == nullptr || sheet.picture->rows.empty())
    {
        return;
    }
    const SPicture& picture = *sheet.picture;
    const int rows = static_cast<int>(picture.rows.size());
    const int columns = Columns(picture);
    CClues rowClues;
    for (int r = 0; r < rows; ++r)
    {
        rowClues.push_back(Runs(columns, [&](int c) { return CellAt(picture, c, r); }));
    }
    CClues columnClues;
    for (int c = 0; c < columns; ++c)
    {
        // Column clues read down through CellAt, so a short row counts as empty in the columns
        // past its end.
        columnClues.push_back(Runs(rows, [&](int r) { return CellAt(picture, c, r); }));
    }

    const float cw = sheet.cellWidth;
    const float ch = sheet.cellHeight;
    const float padU = cw * 0.6f;
    const float padV = ch * 0.6f;
    // One cell per slot of the longest clue list. With rows of up to 3 runs and cw 10: leftClues
    // is 30 and grid.x is 6 + 30 = 36.
    const float leftClues = static_cast<float>(MostRuns(rowClues)) * cw;
    const float topClues = static_cast<float>(MostRuns(columnClues)) * ch;
    // The grid's upper-left corner and the paper's size, in the sheet's axes.
    const SPoint grid = {padU + leftClues, padV + topClues};
    const float paperW = grid.x + static_cast<float>(columns) * cw + padU;
    const float paperH = grid.y + static_cast<float>(rows) * ch + padV;

    const SFrame frame = {sheet.corner, std::cos(sheet.angle), std::sin(sheet.angle)};
    const auto [low, high] = Bounds(frame, paperW, paperH, 6.0f);
    auto paper = [=](float x, float y)
    {
        const SPoint s = frame.ToSheet(x, y);
        // Measured in sheet axes, so the rounded paper turns with the frame.
        return sdf::RoundRect(s.x, s.y, paperW * 0.5f, paperH * 0.5f, paperW * 0.5f, paperH * 0.5f, 1.5f);
    };
    // The shadow is the paper shape offset 2.5 right and 4 down in page pixels, so it falls the
    // same way at any angle. Its box is grown by that offset, and it is filled before the paper.
    canvas.Fill([=](float x, float y) { return paper(x - 2.5f, y - 4.0f); },
                [](float, float) { return WithAlpha(Hex("#000000"), 0.28f); }, low.x, low.y, high.x + 4.0f,
                high.y + 5.0f);

    const float light = sheet.light;
    const SColour paperColour = Hex("#F7F2E6");
    const SColour clueColour = Hex("#EAEDEF");
    const SColour thin = Hex("#A9B9C9");
    const SColour thick = Hex("#56687A");
    const SColour pencilGrey = Hex("#5C5F66");
    canvas.Fill(
        paper,
        [&](float x, float y)
        {
            const SPoint s = frame.ToSheet(x, y);
            const float gridRight = grid.x + static_cast<float>(columns) * cw;
            const float gridBottom = grid.y + static_cast<float>(rows) * ch;
            const bool acrossGrid = s.x >= grid.x && s.x < gridRight;
            const bool downGrid = s.y >= grid.y && s.y < gridBottom;
            // The clue bands lie above the grid's columns and left of its rows; the corner above
            // and left of the grid stays plain paper.
            const bool inClues =
                (acrossGrid && s.y >= padV && s.y < grid.y) || (downGrid && s.x >= padU && s.x < grid.x);
            // A per-pixel hash in page coordinates, varying the brightness by up to 3%.
            const float grain = Hash(static_cast<int>(x), static_cast<int>(y), 61) - 0.5f;
            SColour c = Shade(inClues ? clueColour : paperColour, 1.0f + grain * 0.03f);
            if (acrossGrid && downGrid)
            {
                const int column = static_cast<int>((s.x - grid.x) / cw);
                const int row = static_cast<int>((s.y - grid.y) / ch);
                // An empty settled function shows every cell solved; otherwise an unsettled cell
                // stays blank paper.
                if (!sheet.settled || sheet.settled(column, row))
                {
                    const char key = CellAt(picture, column, row);
                    const float inCellU = s.x - grid.x - static_cast<float>(column) * cw;
                    const float inCellV = s.y - grid.y - static_cast<float>(row) * ch;
                    if (key != '.')
                    {
                        // Pencil strokes leave a faint diagonal streak.
                        const float streak = std::sin((s.x + s.y) * 1.7f) * 0.05f;
                        c = Shade(InkOf(picture, key), 1.0f + streak + grain * 0.05f);
                    }
                    else if (sheet.crossEmpty)
                    {
                        const float du = inCellU - cw * 0.5f;
                        // dv is scaled by cw / ch so the cross comes out square even when cells
                        // are wider than tall. It reaches 28% of the cell width from the centre.
                        const float dv = (inCellV - ch * 0.5f) * (cw / ch);
                        const float reach = cw * 0.28f;
                        if (std::fabs(du) < reach && std::fabs(dv) < reach)
                        {
                            // |du - dv| / sqrt(2) is the distance to one diagonal and |du + dv| /
                            // sqrt(2) to the other; the nearer one sets the pencil stroke.
                            const float d = std::min(std::fabs(du - dv), std::fabs(du + dv)) * 0.7071f;
                            c = Mix(c, pencilGrey, LineCover(d, 1.0f) * 0.85f);
                        }
                    }
                }
            }
            if (inClues || (acrossGrid && downGrid))
            {
                // Every fifth line is heavier, as on printed puzzle paper, and so is the grid's outline.
                const float du = ToLines(s.x, grid.x, cw);
                const float dv = ToLines(s.y, grid.y, ch);
                const float fiveU = ToLines(s.x, grid.x, cw * 5.0f);
                const float fiveV = ToLines(s.y, grid.y, ch * 5.0f);
                // Thin lines run over both the clue bands and the grid; the heavier fifth lines
                // follow only inside the grid.
                c = Mix(c, thin, std::max(LineCover(du, 0.8f), LineCover(dv, 0.8f)) * 0.9f);
                if (acrossGrid && downGrid)
                {
                    c = Mix(c, thick, std::max(LineCover(fiveU, 1.2f), LineCover(fiveV, 1.2f)));
                }
            }
            // Each min is how far a point lies inside one rectangle: the grid with the top clue
            // band, or the grid with the left clue band. Their max is near zero along the outer
            // edge of the two together, so the heavy outline traces that L shape.
            const float outline =
                std::max(std::min({s.x - grid.x, gridRight - s.x, s.y - padV, gridBottom - s.y}),
                         std::min({s.x - padU, gridRight - s.x, s.y - grid.y, gridBottom - s.y}));
            c = Mix(c, thick, LineCover(outline, 1.4f));
            // The page's light is applied last, over paper, inks and lines alike.
            return Shade(c, light);
        },
        low.x, low.y, high.x, high.y);

    // The clues, right-aligned before each row and bottom-aligned above each column, each in its own ink.
    auto clueInk = [&](char key) { return Shade(Mix(InkOf(picture, key), Hex("#000000"), 0.25f), light); };
    const size_t rowSlots = MostRuns(rowClues);
    for (int r = 0; r < rows; ++r)
    {
        const std::vector<SRun>& runs = rowClues[static_cast<size_t>(r)];
        for (size_t i = 0; i < runs.size(); ++i)
        {
            // Right-aligned: when rowSlots is 4, a row with 2 runs uses slots 2 and 3, the two
            // nearest the grid.
            const float slot = static_cast<float>(rowSlots - runs.size() + i);
            Number(canvas, frame, runs[i].length, padU + (slot + 0.5f) * cw, grid.y + (r + 0.5f) * ch, cw, ch,
                   clueInk(runs[i].key));
        }
    }
    const size_t columnSlots = MostRuns(columnClues);
    for (int c = 0; c < columns; ++c)
    {
        const std::vector<SRun>& runs = columnClues[static_cast<size_t>(c)];
        for (size_t i = 0; i < runs.size(); ++i)
        {
            // Bottom-aligned in the same way, counting slots down from padV.
            const float slot = static_cast<float>(columnSlots - runs.size() + i);
            Number(canvas, frame, runs[i].length, grid.x + (c + 0.5f) * cw, padV + (slot + 0.5f) * ch, cw, ch,
                   clueInk(runs[i].key));
        }
    }
}

void DrawPencil(CCanvas& canvas, SPoint back, SPoint tip, float width, const SColour& colour, float light)
{
    const float length = std::hypot(tip.x - back.x, tip.y - back.y);
    // A pencil no longer than three widths is not drawn, which leaves room for the cone.
    if (length <= width * 3.0f)
    {
        return;
    }
    const SPoint along = {(tip.x - back.x) / length, (tip.y - back.y) / length};
    const SPoint across = {-along.y, along.x};
    const float half = width * 0.5f;
    // a runs along the pencil from the back end and b across it.
    auto at = [&](float a, float b) -> SPoint {
        return {back.x + along.x * a + across.x * b, back.y + along.y * a + across.y * b};
    };
    const float cone = length - width * 1.9f;
    const float lead = length - width * 0.65f;
    const std::vector<SPoint> outline = {at(0.0f, -half), at(cone, -half), at(length, 0.0f), at(cone, half),
                                         at(0.0f, half)};
    const std::vector<SPoint> body = {at(0.0f, -half), at(cone, -half), at(cone, half), at(0.0f, half)};
    const std::vector<SPoint> wood = {at(cone, -half), at(length, 0.0f), at(cone, half)};
    // The lead's half width at its start, taken from the cone's straight sides so the lead sits on
    // the wood. With width 10: the cone starts 19 before the tip, the lead 6.5 before, and
    // leadHalf is 5 × 6.5 / 19, about 1.71.
    const float leadHalf = half * (length - lead) / (length - cone);
    const std::vector<SPoint> point = {at(lead, -leadHalf), at(length, 0.0f), at(lead, leadHalf)};
    const float x0 = std::min(back.x, tip.x) - width;
    const float y0 = std::min(back.y, tip.y) - width;
    const float x1 = std::max(back.x, tip.x) + width;
    const float y1 = std::max(back.y, tip.y) + width;

    // The shadow is offset 2 right and 3.5 down, drawn first under the pencil.
    canvas.Fill([=](float x, float y) { return sdf::Polygon(x - 2.0f, y - 3.5f, outline); },
                [](float, float) { return WithAlpha(Hex("#000000"), 0.3f); }, x0, y0, x1 + 3.0f, y1 + 4.0f);
    // Three facets of the hexagonal body face the viewer: a shadowed one, a lit one and one in between.
    auto facet = [=](float x, float y)
    {
        // side runs from -1 to 1 across the body: the third below -0.33 is brightened, the middle
        // third is left as is, and the third above 0.33 is darkened.
        const float side = ((x - back.x) * across.x + (y - back.y) * across.y) / half;
        return side < -0.33f ? 1.18f : (side < 0.33f ? 1.0f : 0.78f);
    };
    canvas.Fill([=](float x, float y) { return sdf::Polygon(x, y, body); },
                [=](float x, float y)
                {
                    // The distance from the back end along the pencil; the first 0.35 widths are
                    // darkened as the cap.
                    const float end = (x - back.x) * along.x + (y - back.y) * along.y;
                    // The painted end cap at the back.
                    const float cap = end < width * 0.35f ? 0.7f : 1.0f;
                    return Shade(colour, facet(x, y) * cap * light);
                },
                x0, y0, x1, y1);
    // The bare wood of the cone is filled over the body, and the lead over the wood.
    canvas.Fill([=](float x, float y) { return sdf::Polygon(x, y, wood); },
                [=](float x, float y) { return Shade(Hex("#E6C595"), (0.9f + 0.1f * facet(x, y)) * light); },
                x0, y0, x1, y1);
    canvas.Fill([=](float x, float y) { return sdf::Polygon(x, y, point); },
                [=](float, float) { return Shade(colour, 0.8f * light); }, x0, y0, x1, y1);
}
