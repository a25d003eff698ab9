/*
 * Paints the level editor's pictures: a felt board background with faint grid lines at tile
 * spacing, a tile picker and a mark picker. The tile picker holds every face on a silver bone
 * followed by three numbered type tiles, the last of them gold, and the mark picker holds six
 * marks on the normal bone. Faces are drawn onto a copy of the bone, then scaled by 0.63 and
 * centred in fixed cells laid out row-major from the upper-left. The canvas sizes, bone styles and
 * face offsets come from declarations outside this file.
 */
#include "EditorArt.h"

#include <cmath>
#include <string>

namespace
{

constexpr int kTileCellWidth = 51;
constexpr int kMarkCellWidth = 50;
constexpr int kCellHeight = 70;
constexpr int kTileColumns = 9;
// The 42 faces and 3 types fill 45 cells, which at 9 columns makes 5 full rows.
constexpr int kFaces = 42;
constexpr int kTypes = 3;
constexpr int kMarkColumns = 3;
// Tiles fill most of their cell and leave a gap to the next.
constexpr float kTileScale = 0.63f;
// The board's tiles are 50 x 70 units: two cells of 25 x 35.
constexpr int kTileWidth = 50;
constexpr int kTileHeight = 70;

// The fill is inset half a pixel so its antialiased edge stays inside the canvas. The gradient
// runs from top to bottom, and the gold border is inset 2 pixels.
void PickerBackdrop(CCanvas& canvas)
{
    const float w = static_cast<float>(canvas.Width());
    const float h = static_cast<float>(canvas.Height());
    canvas.Fill([&](float x, float y)
                { return sdf::RoundRect(x, y, w / 2, h / 2, w / 2 - 0.5f, h / 2 - 0.5f, 8); },
                [&](float, float y) { return Mix(Hex("#3A2F27"), Hex("#241C17"), y / h); }, 0, 0, w, h);
    canvas.Stroke([&](float x, float y)
                  { return sdf::RoundRect(x, y, w / 2, h / 2, w / 2 - 2, h / 2 - 2, 7); },
                  Hex("#C9A66B"), 2.0f);
}

// The bone with the face on its top, drawn centred in the cell whose upper-left corner is (x, y).
void DrawTile(CCanvas& canvas, const CCanvas& bone, const CCanvas* face, float x, float y, int cellWidth)
{
    // A copy, so the bone passed in is not drawn over and can be reused for every cell.
    CCanvas tile = bone;
    if (face != nullptr)
    {
        tile.Draw(*face, static_cast<float>(kFaceX), static_cast<float>(kFaceY));
    }
    // Centring: for example, a tile 60 pixels wide shrinks to 37.8 at 0.63, leaving (51 - 37.8) /
    // 2 = 6.6 pixels on each side of a 51-pixel cell.
    const float left =
        x + (static_cast<float>(cellWidth) - static_cast<float>(tile.Width()) * kTileScale) / 2;
    const float top =
        y + (static_cast<float>(kCellHeight) - static_cast<float>(tile.Height()) * kTileScale) / 2;
    canvas.Draw(tile, left, top, kTileScale);
}

} // namespace

CCanvas EditorBoardBackground()
{
    CCanvas canvas(kEditorBoardWidth, kEditorBoardHeight);
    const float w = static_cast<float>(kEditorBoardWidth);
    const float h = static_cast<float>(kEditorBoardHeight);
    canvas.Fill([&](float x, float y)
                { return sdf::RoundRect(x, y, w / 2, h / 2, w / 2 - 0.5f, h / 2 - 0.5f, 14); },
                [&](float x, float y)
                {
                    // A soft light in the middle of the felt.
                    const float dx = (x - w / 2) / w;
                    const float dy = (y - h / 2) / h;
                    // The mix weight is the squared distance times 2.2; at a corner dx = dy = 0.5,
                    // so it is 1.1, slightly past the darker colour because Mix does not clamp.
                    // Alpha 0.86 keeps the felt slightly see-through.
                    return WithAlpha(Mix(Hex("#1F4A3C"), Hex("#0E2820"), (dx * dx + dy * dy) * 2.2f), 0.86f);
                },
                0, 0, w, h);
    const SColour line = WithAlpha(Hex("#9FD3B8"), 0.13f);
    // line is captured by reference, and it outlives every Fill call below.
    const CPaint linePaint = [&line](float, float) { return line; };
    for (int x = kTileWidth; x < kEditorBoardWidth; x += kTileWidth)
    {
        // |px - x| - 0.5 makes a line one pixel wide. The scan box stops 6 pixels short of the top
        // and bottom edges so the lines stay off the border.
        canvas.Fill([&](float px, float) { return std::abs(px - static_cast<float>(x)) - 0.5f; }, linePaint,
                    0, 6, w, h - 6);
    }
    for (int y = kTileHeight; y < kEditorBoardHeight; y += kTileHeight)
    {
        // Horizontal lines every 70 pixels; their scan box stops 6 pixels short of the left and
        // right edges.
        canvas.Fill([&](float, float py) { return std::abs(py - static_cast<float>(y)) - 0.5f; }, linePaint,
                    6, 0, w - 6, h);
    }
    canvas.Stroke([&](float x, float y)
                  { return sdf::RoundRect(x, y, w / 2, h / 2, w / 2 - 2, h / 2 - 2, 13); },
                  WithAlpha(Hex("#C9A66B"), 0.8f), 2.0f);
    return canvas;
}

CCanvas TilePickerPicture(const CTileSetPainter& painter, const STileStyle& style, const CGlyphFont& digits)
{
    CCanvas canvas(kTilePickerWidth, kTilePickerHeight);
    PickerBackdrop(canvas);
    const CCanvas silver = painter.Bone(style.silver);
    for (int suit = 1; suit <= kFaces; ++suit)
    {
        const int cell = suit - 1;
        const CCanvas face = painter.Face(suit);
        DrawTile(canvas, silver, &face, static_cast<float>(cell % kTileColumns * kTileCellWidth),
                 static_cast<float>(cell / kTileColumns * kCellHeight), kTileCellWidth);
    }
    for (int type = 1; type <= kTypes; ++type)
    {
        // The last type uses the gold bone and gold ink; the others use silver with the normal
        // ink.
        CCanvas bone = painter.Bone(type == kTypes ? style.gold : style.silver);
        // The number is fitted into half the top face's width and height, centred on the top.
        digits.DrawFitted(bone, std::to_string(type), kTopX + kTopWidth / 2.0f, kTopY + kTopHeight / 2.0f,
                          kTopWidth * 0.5f, kTopHeight * 0.5f, type == kTypes ? style.gold_ink : style.ink);
        // The types follow the faces in cells 42 to 44, which is row 4, columns 6 to 8.
        const int cell = kFaces + type - 1;
        DrawTile(canvas, bone, nullptr, static_cast<float>(cell % kTileColumns * kTileCellWidth),
                 static_cast<float>(cell / kTileColumns * kCellHeight), kTileCellWidth);
    }
    return canvas;
}

CCanvas MarkPickerPicture(const CTileSetPainter& painter, const STileStyle& style)
{
    CCanvas canvas(kMarkPickerWidth, kMarkPickerHeight);
    PickerBackdrop(canvas);
    const CCanvas bone = painter.Bone(style.normal);
    // Six marks in 3 columns make two rows of 50 x 70 cells.
    for (int mark = 1; mark <= 6; ++mark)
    {
        const int cell = mark - 1;
        const CCanvas face = painter.Mark(mark);
        DrawTile(canvas, bone, &face, static_cast<float>(cell % kMarkColumns * kMarkCellWidth),
                 static_cast<float>(cell / kMarkColumns * kCellHeight), kMarkCellWidth);
    }
    return canvas;
}
