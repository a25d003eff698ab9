/*
 * Builds one review picture for all the given tile sets, stacked vertically. For each set, it
 * draws a title, then a grid where each named image is composited onto a bone and drawn twice
 * (scaled and full size) with its name below, then a small stacked sample board. Images are found
 * by name in the set's list, and a name that is not found just draws nothing. Every set block has
 * the same height, sized by the set with the most images.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <map>
#include <string>

namespace
{

// Eleven cells per row, each 150 x 128 pixels, with a 34-pixel title band and a 250-pixel band for
// the board under each set.
constexpr int kColumns = 11;
constexpr int kCellWidth = 150;
constexpr int kCellHeight = 128;
constexpr int kTitleHeight = 34;
constexpr int kBoardHeight = 250;
constexpr float kScale = 0.75f;
// Per floor, in pixels of the sheet at the tiles' scale (the floor offset of the configuration).
constexpr float kFloorX = kDepthX * kScale;
// Y is negated so that each higher floor is drawn further up the sheet.
constexpr float kFloorY = -kDepthY * kScale;

// A linear search where the first image with the name wins; it returns null when there is none,
// and the callers then skip that layer.
const CCanvas* Find(const std::vector<STileImage>& images, const std::string& name)
{
    for (const STileImage& image : images)
    {
        if (image.name == name)
        {
            return &image.canvas;
        }
    }
    return nullptr;
}

// A tile as the game stacks it: bone, face at the suit offset, then the overlay.
CCanvas Composite(const std::vector<STileImage>& images, const std::string& bone, const std::string& face,
                  const std::string& overlay)
{
    CCanvas tile(kBoneWidth, kBoneHeight);
    if (const CCanvas* b = Find(images, bone))
    {
        tile.Draw(*b, 0.0f, 0.0f);
    }
    if (const CCanvas* f = Find(images, face))
    {
        tile.Draw(*f, kFaceX, kFaceY);
    }
    if (const CCanvas* o = Find(images, overlay))
    {
        tile.Draw(*o, 0.0f, 0.0f);
    }
    return tile;
}

CCanvas ForName(const std::vector<STileImage>& images, const std::string& name)
{
    // Bone images are shown on their own, with no face or overlay.
    if (name.rfind("bone_", 0) == 0)
    {
        return Composite(images, name, "", "");
    }
    if (name == "shadow" || name == "active_light" || name == "hint")
    {
        // Overlays are shown over a silver bone with face "5" under them, so the effect is seen
        // over a real face.
        return Composite(images, "bone_silver", "5", name);
    }
    const bool mark = name.rfind("mark_", 0) == 0;
    // Mark faces go on the normal bone; every other face goes on the silver bone.
    return Composite(images, mark ? "bone_normal" : "bone_silver", name, "");
}

void Board(CCanvas& sheet, const std::vector<STileImage>& images, int x0, int y0)
{
    // col and row are in half-cell units; floor is the stack level; dark adds the "shadow"
    // overlay.
    struct SPlaced
    {
        int col;
        int row;
        int floor;
        std::string bone;
        std::string face;
        bool dark;
    };
    // Half-cell units as in the level files: a tile is 2 x 2.
    const std::vector<SPlaced> tiles = {
        {12, 0, 0, "bone_silver", "1", true},     {10, 0, 0, "bone_silver", "9", true},
        {8, 0, 0, "bone_gold", "22", true},       {6, 0, 0, "bone_silver", "14", true},
        {4, 0, 0, "bone_silver", "30", true},     {2, 0, 0, "bone_silver", "36", true},
        {0, 0, 0, "bone_silver", "40", false},    {12, 2, 0, "bone_silver", "33", false},
        {10, 2, 0, "bone_silver", "7", true},     {8, 2, 0, "bone_silver", "18", true},
        {6, 2, 0, "bone_gold", "43", true},       {4, 2, 0, "bone_silver", "27", true},
        {2, 2, 0, "bone_normal", "mark_2", true}, {0, 2, 0, "bone_silver", "32", false},
        {9, 1, 1, "bone_silver", "3", false},     {7, 1, 1, "bone_gold", "26", true},
        {5, 1, 1, "bone_silver", "12", true},     {3, 1, 1, "bone_normal", "mark_5", false},
        {6, 1, 2, "bone_silver", "38", false},
    };
    // Within a floor the upper-right tiles draw first; higher floors draw last.
    std::vector<SPlaced> order = tiles;
    // Sorted by floor ascending, then by larger col - row first, then by row ascending. For
    // example, (12, 0) with a difference of 12 draws before (0, 2) with -2. stable_sort keeps list
    // order for full ties.
    std::stable_sort(order.begin(), order.end(),
                     [](const SPlaced& a, const SPlaced& b)
                     {
                         if (a.floor != b.floor)
                         {
                             return a.floor < b.floor;
                         }
                         if (a.col - a.row != b.col - b.row)
                         {
                             return a.col - a.row > b.col - b.row;
                         }
                         return a.row < b.row;
                     });
    // One half-cell unit is half of a scaled top face, so a tile that is 2 units wide spans
    // exactly one top.
    const float stepX = kTopWidth * kScale * 0.5f;
    const float stepY = kTopHeight * kScale * 0.5f;
    for (const SPlaced& tile : order)
    {
        const CCanvas picture = Composite(images, tile.bone, tile.face, tile.dark ? "shadow" : "");
        sheet.Draw(picture, x0 + tile.col * stepX + tile.floor * kFloorX,
                   y0 + tile.row * stepY + tile.floor * kFloorY, kScale);
    }
}

} // namespace

CCanvas ContactSheet(const std::vector<SSheetSet>& sets, const CGlyphFont& labels)
{
    int rowsPerSet = 0;
    for (const SSheetSet& set : sets)
    {
        // Ceiling division: 23 images in 11 columns need 3 rows.
        rowsPerSet = std::max(rowsPerSet, static_cast<int>((set.images.size() + kColumns - 1) / kColumns));
    }
    // For example, 3 rows give 34 + 3 * 128 + 250 = 668 pixels per set.
    const int setHeight = kTitleHeight + rowsPerSet * kCellHeight + kBoardHeight;
    // The width is 11 * 150 plus a 20-pixel margin, 1670 in all; the height adds 10 pixels below
    // the last set.
    CCanvas sheet(kColumns * kCellWidth + 20, static_cast<int>(sets.size()) * setHeight + 10);
    sheet.Clear(Hex("#34463F"));
    int top = 10;
    for (const SSheetSet& set : sets)
    {
        labels.DrawAt(
            sheet,
            "Tile set " + std::to_string(set.set) +
                "   (each cell: as drawn at scale 0.75, then at 1.0; board below: blocked tiles dark)",
            12.0f, top + 22.0f, 18, Hex("#FFFFFF"));
        for (size_t i = 0; i < set.images.size(); ++i)
        {
            const int column = static_cast<int>(i) % kColumns;
            const int row = static_cast<int>(i) / kColumns;
            const float x = 10.0f + column * kCellWidth;
            const float y = top + kTitleHeight + row * kCellHeight;
            const CCanvas tile = ForName(set.images, set.images[i].name);
            sheet.Draw(tile, x + 2.0f, y + 22.0f, kScale);
            // The full-size copy sits to the right of the scaled one, 6 pixels past its scaled
            // width.
            sheet.Draw(tile, x + 2.0f + kBoneWidth * kScale + 6.0f, y + 2.0f);
            labels.DrawAt(sheet, set.images[i].name, x + 4.0f, y + 120.0f, 13, Hex("#F0F0E8"));
        }
        // The board starts 40 pixels below the grid and 40 from the left, inside the set's
        // 250-pixel board band.
        Board(sheet, set.images, 40, top + kTitleHeight + rowsPerSet * kCellHeight + 40);
        top += setHeight;
    }
    return sheet;
}
