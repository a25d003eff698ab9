// The level editor's layout without a window: the cursor mapping, placing and the counters, landing floors,
// the floors that take no tile, paging, shrinking floors, the Shift line, shifting and the pair check.
#include "mahjong/editor/EditorLayout.h"

#include "TestApp.h"
#include "mahjong/TileSuits.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZEL;

namespace
{

// Counts what the layout tells its view, the board widget's part.
class CCountingView : public IEditorLayoutView
{
public:
    void OnTileAdded(int) override { ++added; }
    void OnTileRemoved(int) override { ++removed; }
    void OnTileDropped(int, int) override {}
    void OnTileMoved(int) override { ++moved; }
    void OnPreviewChanged(int) override {}
    void OnShadingChanged() override {}
    void OnCountersChanged() override { ++counters; }

    // Only these four notifications are counted; the tests check adds, removals, moves and that
    // the counters were announced.
    int added = 0;
    int removed = 0;
    int moved = 0;
    int counters = 0;
};

struct SCounters
{
    int current;
    int floors;
    int tiles;
    int gold;
};

void ExpectCounters(const CEditorLayout& layout, const SCounters& expected)
{
    EXPECT_EQ(layout.GetCurrentFloor(), expected.current);
    EXPECT_EQ(layout.GetFloorCount(), expected.floors);
    EXPECT_EQ(layout.GetTileCount(), expected.tiles);
    EXPECT_EQ(layout.GetGoldCount(), expected.gold);
}

std::vector<SEditorCell> PreviewCells(const CEditorLayout& layout)
{
    // Scans column, then row, then floor, so the cells come out in that order and can be compared
    // with the expected lists. TileAt gives -1 for an empty cell, and IsPreview reports false for
    // it.
    std::vector<SEditorCell> cells;
    for (int x = 0; x < BOARD_COLUMNS; ++x)
    {
        for (int y = 0; y < BOARD_ROWS; ++y)
        {
            for (int floor = 0; floor < BOARD_FLOORS; ++floor)
            {
                if (layout.IsPreview(layout.TileAt(x, y, floor)))
                {
                    cells.push_back({x, y, floor});
                }
            }
        }
    }
    return cells;
}

} // namespace

TEST(EditorLayout, CursorCell_SnapsHalfACellEitherSideOfTheTileCentre)
{
    struct SCase
    {
        float x;
        float y;
        int cellX;
        int cellY;
    };
    // Column boundaries lie 25 apart: 37.5 starts column 1 and 762.5 starts column 30, while 37.4
    // stays in column 0. Points far outside clamp to (0, 0) and (30, 18).
    const SCase cases[] = {
        {12.4f, 17.4f, 0, 0},  {37.5f, 52.5f, 1, 1},  {37.4f, 52.4f, 0, 0},       {-500.0f, -500.0f, 0, 0},
        {762.4f, 0.0f, 29, 0}, {762.5f, 0.0f, 30, 0}, {5000.0f, 5000.0f, 30, 18}, {0.0f, 682.5f, 0, 18},
    };
    for (const SCase& c : cases)
    {
        // Outputs start at -1 so a call that left them unset would fail.
        int x = -1;
        int y = -1;
        CEditorLayout::CursorCell(c.x, c.y, &x, &y);
        EXPECT_EQ(x, c.cellX) << c.x << ", " << c.y;
        EXPECT_EQ(y, c.cellY) << c.x << ", " << c.y;
        // The cell's tile centre maps back to the cell.
        const Vector centre = CEditorLayout::CellToPosition(x, y);
        int back = -1;
        int backY = -1;
        CEditorLayout::CursorCell(centre.x, centre.y, &back, &backY);
        EXPECT_EQ(back, x);
        EXPECT_EQ(backY, y);
    }
}

TEST(EditorLayout, FirstTile_OpensFloorOneAndCountsItsType)
{
    for (const int type : {1, 2, TILE_TYPE_GOLD})
    {
        CEditorLayout layout;
        CCountingView view;
        layout.SetView(&view);
        ExpectCounters(layout, {0, 0, 0, 0});
        EXPECT_EQ(layout.LandingFloor(10, 6), 0);
        // Arguments are column, row, floor, type, suit and a flag. The counters count floors from
        // one, so a tile on floor 0 makes the current floor 1 and the floor count 1; the gold
        // counter grows only for TILE_TYPE_GOLD.
        layout.CreateTileAt(10, 6, 0, type, 0, false);
        ExpectCounters(layout, {1, 1, 1, type == TILE_TYPE_GOLD ? 1 : 0});
        EXPECT_EQ(view.added, 1);
        EXPECT_GT(view.counters, 0);
        EXPECT_EQ(layout.GetLastPlacedCell(), (SEditorCell{10, 6, 0}));
    }
}

TEST(EditorLayout, LandingFloor_RestsOnTheHighestOverlappingTileBelowTheWorkingFloor)
{
    CEditorLayout layout;
    layout.CreateTileAt(10, 6, 0, 1, 0, false);
    struct SCase
    {
        int x;
        int y;
        int floor;
    };
    // Cells overlapping the tile at (10, 6), one step off in both directions, land on floor 1;
    // cells two columns or two rows away land on floor 0.
    for (const SCase& c : {SCase{11, 7, 1}, SCase{12, 6, 0}, SCase{9, 5, 1}, SCase{10, 8, 0}, SCase{8, 6, 0}})
    {
        EXPECT_EQ(layout.LandingFloor(c.x, c.y), c.floor) << c.x << ", " << c.y;
    }
    // With (11, 7, 1) added, (10, 6) and (12, 8) overlap it and land on 2, while (13, 9) overlaps
    // neither tile and lands on 0.
    layout.CreateTileAt(11, 7, 1, 1, 0, false);
    EXPECT_EQ(layout.LandingFloor(10, 6), 2);
    EXPECT_EQ(layout.LandingFloor(12, 8), 2);
    EXPECT_EQ(layout.LandingFloor(13, 9), 0);
    // A floor of -1 is never free; the floor above all is free.
    EXPECT_FALSE(layout.IsAreaFree(0, 0, -1));
    EXPECT_TRUE(layout.IsAreaFree(10, 6, EDITOR_FLOOR_ABOVE_ALL));
}

TEST(EditorLayout, TileOnFloorNineteen_OpensFloorTwentyWhichTakesNoTile)
{
    CEditorLayout layout;
    // Each tile lands one floor higher at the same cell, until floor 19 is filled and the
    // twentieth floor has no place left.
    for (int floor = 0; floor < BOARD_FLOORS; ++floor)
    {
        EXPECT_EQ(layout.LandingFloor(10, 6), floor);
        layout.CreateTileAt(10, 6, floor, 1, 0, false);
    }
    ExpectCounters(layout, {20, 20, 20, 0});
    EXPECT_EQ(layout.LandingFloor(10, 6), EDITOR_FLOOR_ABOVE_ALL);
    EXPECT_FALSE(layout.TakesTile(EDITOR_FLOOR_ABOVE_ALL));
    EXPECT_EQ(layout.CreateTileAt(10, 6, EDITOR_FLOOR_ABOVE_ALL, 1, 0, false), -1);
    EXPECT_EQ(layout.GetTileCount(), 20);
}

TEST(EditorLayout, PageDown_HidesTheUpperFloorWhosePlacesTakeNoTileButStillCountInThePairCheck)
{
    CEditorLayout layout;
    layout.CreateTileAt(10, 6, 0, 1, 5, false);
    layout.CreateTileAt(10, 6, 1, 1, 5, false);
    layout.CreateTileAt(10, 6, 2, 1, 7, false);
    ExpectCounters(layout, {3, 3, 3, 0});

    // ChangeFloor(1) pages down one floor and ChangeFloor(0) pages up. Paging stops at 1 below and
    // at the floor count above: from 1, three pages up reach only 3.
    layout.ChangeFloor(1);
    ExpectCounters(layout, {2, 3, 3, 0});
    // The brush over the tile of floor 1 would land on the hidden floor 2.
    EXPECT_EQ(layout.LandingFloor(10, 6), 2);
    EXPECT_FALSE(layout.TakesTile(2));
    EXPECT_TRUE(layout.TakesTile(0));
    std::string message;
    // CheckPairs returns true when it finds a failure. The tile on the hidden floor still counts,
    // so suits 5, 5, 7 leave 7 without a pair.
    EXPECT_TRUE(layout.CheckPairs(&message));
    EXPECT_EQ(message, "tile with suit 7 haven't pair");

    layout.ChangeFloor(1);
    layout.ChangeFloor(1);
    EXPECT_EQ(layout.GetCurrentFloor(), 1);
    layout.ChangeFloor(0);
    layout.ChangeFloor(0);
    layout.ChangeFloor(0);
    EXPECT_EQ(layout.GetCurrentFloor(), 3);
    // Back at the top floor, the floor above the highest tile takes tiles again.
    EXPECT_TRUE(layout.TakesTile(3));
}

TEST(EditorLayout, RemovingTheTopFloorsLastTile_ShrinksToTheHighestFloorInUse)
{
    CEditorLayout layout;
    CCountingView view;
    layout.SetView(&view);
    layout.CreateTileAt(10, 6, 0, TILE_TYPE_GOLD, 0, false);
    layout.CreateTileAt(20, 6, 0, 1, 0, false);
    layout.CreateTileAt(10, 6, 1, 1, 0, false);
    layout.CreateTileAt(10, 6, 2, 1, 0, false);
    // Floor 1 emptied, but floor 2 above it still has a tile, so the floor count stays 3.
    layout.RemoveTile(10, 6, 1);
    // Below the top floor: nothing shrinks.
    ExpectCounters(layout, {3, 3, 3, 1});
    layout.RemoveTile(10, 6, 2);
    // Removing floor 2's only tile shrinks to floor 0, the highest floor still in use, skipping
    // the empty floor 1. The last placed tile is forgotten.
    ExpectCounters(layout, {1, 1, 2, 1});
    EXPECT_EQ(layout.GetLastPlaced(), -1);
    layout.RemoveTile(10, 6, 0);
    ExpectCounters(layout, {1, 1, 1, 0});
    layout.RemoveTile(20, 6, 0);
    ExpectCounters(layout, {0, 0, 0, 0});
    EXPECT_EQ(view.removed, 4);
    // An empty cell removes nothing.
    layout.RemoveTile(20, 6, 0);
    EXPECT_EQ(view.removed, 4);
}

TEST(EditorLayout, ShiftLine_PreviewsEveryTwoCellsOnStraightAndOneOrTwoToOneSlopes)
{
    struct SCase
    {
        SEditorCell brush;
        std::vector<SEditorCell> previews;
    };
    // The line starts at the last placed tile (4, 6, 0) and fills every second column toward the
    // brush, leaving out both ends. Brush (12, 10) climbs one row per tile and (12, 14) two. (12,
    // 8) would climb half a row per tile, so nothing is previewed. A brush at 13 ends like one at
    // 12. A straight column fills every second row, and a brush on the start or right beside it
    // previews nothing.
    const SCase cases[] = {
        {{12, 6, 0}, {{6, 6, 0}, {8, 6, 0}, {10, 6, 0}}},
        {{13, 6, 0}, {{6, 6, 0}, {8, 6, 0}, {10, 6, 0}}},
        {{12, 10, 0}, {{6, 7, 0}, {8, 8, 0}, {10, 9, 0}}},
        {{12, 14, 0}, {{6, 8, 0}, {8, 10, 0}, {10, 12, 0}}},
        {{12, 8, 0}, {}},
        {{8, 6, 0}, {{6, 6, 0}}},
        {{6, 6, 0}, {}},
        {{4, 12, 0}, {{4, 8, 0}, {4, 10, 0}}},
        {{0, 6, 0}, {{2, 6, 0}}},
        {{4, 6, 0}, {}},
    };
    for (const SCase& c : cases)
    {
        CEditorLayout layout;
        layout.CreateTileAt(4, 6, 0, 1, 0, false);
        layout.PreviewLine(c.brush, 2, 9);
        EXPECT_EQ(PreviewCells(layout), c.previews) << c.brush.x << ", " << c.brush.y;
        // Preview tiles are real tiles with the brush's type and suit, counted in the tile count
        // until ClearPreview removes them.
        EXPECT_EQ(layout.GetTileCount(), 1 + static_cast<int>(c.previews.size()));
        for (const SEditorCell& cell : c.previews)
        {
            const STileRecord* tile = layout.GetTile(layout.TileAt(cell.x, cell.y, cell.floor));
            EXPECT_EQ(tile->type, 2);
            EXPECT_EQ(tile->suit, 9);
        }
        layout.ClearPreview();
        EXPECT_TRUE(PreviewCells(layout).empty());
        EXPECT_EQ(layout.GetTileCount(), 1);
    }
}

TEST(EditorLayout, ShiftLineOnAnUpperFloor_SkipsCellsWithNothingBeneath)
{
    CEditorLayout layout;
    layout.CreateTileAt(4, 6, 0, 1, 0, false);
    layout.CreateTileAt(8, 6, 0, 1, 0, false);
    layout.CreateTileAt(4, 6, 1, 1, 0, false);
    // (10, 6, 1) is skipped as well, being two columns from (8, 6, 0) with nothing under it.
    layout.PreviewLine({12, 6, 1}, 1, 0);
    // (6, 6) would bridge the gap between the two tiles below without overlapping either.
    EXPECT_EQ(PreviewCells(layout), (std::vector<SEditorCell>{{8, 6, 1}}));
}

TEST(EditorLayout, CommitPreview_MakesTheLineRealAndItsLastCellTheLastPlaced)
{
    CEditorLayout layout;
    layout.CreateTileAt(4, 6, 0, TILE_TYPE_GOLD, 0, false);
    layout.PreviewLine({12, 6, 0}, TILE_TYPE_GOLD, 0);
    // The three gold preview tiles are counted at once: 1 + 3 = 4.
    EXPECT_EQ(layout.GetGoldCount(), 4);
    layout.CommitPreview();
    EXPECT_TRUE(PreviewCells(layout).empty());
    // After commit, the line's far end is the last placed tile and ClearPreview no longer removes
    // anything.
    EXPECT_EQ(layout.GetLastPlacedCell(), (SEditorCell{10, 6, 0}));
    layout.ClearPreview();
    EXPECT_EQ(layout.GetTileCount(), 4);
}

TEST(EditorLayout, Arrows_MoveEveryFloorOnlyWhenTheEdgeIsFree)
{
    CEditorLayout layout;
    CCountingView view;
    // An empty layout does not shift.
    EXPECT_FALSE(layout.ShiftLayout(SHIFT_RIGHT));
    layout.CreateTileAt(28, 6, 0, 1, 0, false);
    layout.CreateTileAt(5, 7, 1, 1, 0, false);
    layout.CreateTileAt(4, 6, 0, 1, 0, false);
    // The view is attached after the tiles are placed, so it counts only moves.
    layout.SetView(&view);

    struct SCase
    {
        int key;
        bool moves;
        int x;
        int y;
    };
    // The second push right brings the tile of column 28 to column 30; the third is refused.
    const SCase cases[] = {{39, true, 5, 6}, {39, true, 6, 6}, {39, false, 6, 6},
                           {38, true, 6, 5}, {37, true, 5, 5}, {40, true, 5, 6}};
    for (const SCase& c : cases)
    {
        EXPECT_EQ(layout.ShiftLayout(CEditorLayout::KeyToDirection(c.key)), c.moves) << c.key;
        EXPECT_EQ(layout.GetLastPlacedCell(), (SEditorCell{c.x, c.y, 0})) << c.key;
    }
    // Five accepted shifts, each moving all three tiles, give 15 move notifications; the refused
    // push moves none.
    EXPECT_EQ(view.moved, 3 * 5);
    // The net shift is one column right with no change in row, so (28, 6, 0) is now at (29, 6, 0)
    // and (5, 7, 1) at (6, 7, 1).
    EXPECT_NE(layout.TileAt(29, 6, 0), -1);
    EXPECT_NE(layout.TileAt(6, 7, 1), -1);
    EXPECT_EQ(layout.TileAt(28, 6, 0), -1);
    ExpectCounters(layout, {2, 2, 3, 0});

    // A later Shift line starts from the last placed tile's new cell.
    layout.PreviewLine({13, 6, 0}, 1, 0);
    EXPECT_EQ(PreviewCells(layout), (std::vector<SEditorCell>{{7, 6, 0}, {9, 6, 0}, {11, 6, 0}}));
}

TEST(EditorLayout, EdgeEmpty_LooksAtEveryFloor)
{
    CEditorLayout layout;
    layout.CreateTileAt(10, 6, 0, 1, 0, false);
    layout.CreateTileAt(10, 18, 1, 1, 0, false);
    layout.CreateTileAt(0, 6, 2, 1, 0, false);
    // The tile in row 18 on floor 1 fills the down edge and the one in column 0 on floor 2 fills
    // the left edge, though floor 0 touches neither.
    EXPECT_TRUE(layout.IsEdgeEmpty(SHIFT_UP));
    EXPECT_FALSE(layout.IsEdgeEmpty(SHIFT_DOWN));
    EXPECT_FALSE(layout.IsEdgeEmpty(SHIFT_LEFT));
    EXPECT_TRUE(layout.IsEdgeEmpty(SHIFT_RIGHT));
}

TEST(EditorLayout, Shading_CoveredAndSideBlockedTilesAreDarkOnlyCoveringBlocks)
{
    CEditorLayout layout;
    const int left = layout.CreateTileAt(4, 6, 0, 1, 0, false);
    const int middle = layout.CreateTileAt(6, 6, 0, 1, 0, false);
    const int right = layout.CreateTileAt(8, 6, 0, 1, 0, false);
    const int top = layout.CreateTileAt(8, 6, 1, 1, 0, false);
    layout.CreateTileAt(20, 6, 1, 1, 0, false);
    layout.CreateTileAt(20, 6, 2, 1, 0, false);
    // The middle tile has neighbours on both sides, so it is dark but not blocked. The right tile
    // is covered by top, so it is dark and blocked. The left tile has one neighbour and stays
    // light. The pair at column 20 only raises the floor count to 3.
    layout.UpdateShading();
    EXPECT_FALSE(layout.IsDark(left));
    EXPECT_TRUE(layout.IsDark(middle));
    EXPECT_FALSE(layout.GetTile(middle)->blocked);
    EXPECT_TRUE(layout.IsDark(right));
    EXPECT_TRUE(layout.GetTile(right)->blocked);
    EXPECT_FALSE(layout.IsDark(top));

    // Seen from floor 1 the tiles under the hidden floors are never covered.
    layout.ChangeFloor(1);
    layout.ChangeFloor(1);
    EXPECT_FALSE(layout.GetTile(right)->blocked);
    EXPECT_TRUE(layout.IsDark(middle));
}

TEST(EditorLayout, CheckPairs_NamesTheFirstSuitThatFails)
{
    struct SCase
    {
        std::vector<int> suits;
        const char* failure;
    };
    // The message names the first suit that fails. Some suits are checked as a group and reported
    // by group name, so 39 and 40 pass together while 39, 40 and 41 fail. 43 alone and suit 0
    // pass.
    const SCase cases[] = {
        {{5, 5, 7}, "tile with suit 7 haven't pair"},
        {{39, 40}, nullptr},
        {{39, 40, 41}, "one of flower haven't pair"},
        {{35}, "one of season haven't pair"},
        {{44, 47}, nullptr},
        {{44, 44, 47}, "tile with suit 44 haven't pair"},
        {{45, 45, 48}, "tile with suit 45 haven't pair"},
        {{43}, nullptr},
        {{0, 0, 0}, nullptr},
        {{3, 39}, "tile with suit 3 haven't pair"},
    };
    for (const SCase& c : cases)
    {
        test::CConsoleCapture capture;
        CEditorLayout layout;
        int x = 0;
        for (const int suit : c.suits)
        {
            // Tiles sit two columns apart on row 0 so none overlaps another.
            layout.CreateTileAt(x, 0, 0, 1, suit, false);
            x += 2;
        }
        std::string message;
        EXPECT_EQ(layout.CheckPairs(&message), c.failure != nullptr) << c.suits.front();
        if (c.failure != nullptr)
        {
            EXPECT_EQ(message, c.failure);
            // A failure is also written to the console with an "ERROR: " prefix.
            EXPECT_TRUE(capture.Contains(std::string("ERROR: ") + c.failure));
        }
    }
}

TEST(EditorLayout, WrongSuit_IsLoggedAndPlacedAsATileToBeDealt)
{
    test::CConsoleCapture capture;
    CEditorLayout layout;
    // A negative suit is logged and the tile is still placed, with SUIT_NONE as its suit.
    const int index = layout.CreateTileAt(3, 3, 0, 1, -3, false);
    EXPECT_EQ(layout.GetTile(index)->suit, SUIT_NONE);
    EXPECT_TRUE(capture.Contains("WRONG SUIT !"));
}

TEST(EditorLayout, Clear_EmptiesEverything)
{
    CEditorLayout layout;
    CCountingView view;
    layout.SetView(&view);
    layout.CreateTileAt(3, 3, 0, TILE_TYPE_GOLD, 0, false);
    layout.CreateTileAt(3, 3, 1, 1, 0, false);
    // Clear sends a removal for each tile and resets the counters, the last placed tile and the
    // cells, so the exported level holds no objects.
    layout.Clear();
    ExpectCounters(layout, {0, 0, 0, 0});
    EXPECT_EQ(view.removed, 2);
    EXPECT_EQ(layout.GetLastPlaced(), -1);
    EXPECT_EQ(layout.TileAt(3, 3, 0), -1);
    EXPECT_TRUE(layout.ToLevelData().objects.empty());
}
