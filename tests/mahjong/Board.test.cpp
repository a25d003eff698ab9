/*
 * Tests tile suit matching and the tile image paths, then the board grid: placing tiles, the
 * covered and side-blocked rules, queries outside the board, removal, world positions, the bounds
 * of free tiles, and that refreshing blocked flags around one cell gives the same flags as
 * refreshing the whole board. MakeBoard builds each board from a list of cells, so a tile's index
 * is its position in that list. Tiles are two columns wide and two rows high, so neighbours sit
 * two cells apart and a half offset is one cell.
 */
#include "mahjong/Board.h"
#include "Log.h"
#include "TestApp.h"
#include "mahjong/TileSuits.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace
{

// A board cell as column, row and floor.
struct SCell
{
    int x = 0;
    int y = 0;
    int floor = 0;
};

// Adds the tiles in list order so tile i is cells[i]; AddTile's result is ignored, so a refused
// cell simply leaves no tile.
CBoard MakeBoard(const std::vector<SCell>& cells)
{
    CBoard board;
    for (const SCell& cell : cells)
    {
        STileRecord tile;
        tile.x = cell.x;
        tile.y = cell.y;
        tile.floor = cell.floor;
        board.AddTile(tile);
    }
    return board;
}

} // namespace

// Matching is not plain equality: 12 with 12 and 43 with 43 match, while 44 with 44 and 0 with 0
// do not; several pairs are listed in both orders.
TEST(TileSuits, SuitsMatch_Table)
{
    struct SCase
    {
        int a = 0;
        int b = 0;
        bool match = false;
    };
    const std::array<SCase, 18> cases = {{{44, 47, true},
                                          {47, 44, true},
                                          {45, 48, true},
                                          {46, 49, true},
                                          {49, 46, true},
                                          {44, 45, false},
                                          {44, 44, false},
                                          {47, 50, false},
                                          {0, 0, false},
                                          {0, 12, false},
                                          {12, 12, true},
                                          {12, 13, false},
                                          {35, 38, true},
                                          {39, 42, true},
                                          {38, 39, false},
                                          {43, 43, true},
                                          {43, 46, false},
                                          {46, 43, false}}};
    for (const SCase& c : cases)
    {
        EXPECT_EQ(SuitsMatch(c.a, c.b), c.match) << c.a << " with " << c.b;
    }
}

// A plain suit uses its number as the file name, 44 and 49 map to mark_1 and mark_6, and 0 or 50
// gives an empty path. For bones, the gold type gives bone_gold, or bone_silver when the last flag
// is set, suit 47 gives bone_normal even on gold, and type 2 with suit 43 gives bone_silver.
TEST(TileSuits, ImagePaths_MarksAndBones)
{
    EXPECT_EQ(FaceImagePath(2, 12), "images/game/tiles/2/12.png");
    EXPECT_EQ(FaceImagePath(2, 44), "images/game/tiles/2/mark_1.png");
    EXPECT_EQ(FaceImagePath(2, 49), "images/game/tiles/2/mark_6.png");
    EXPECT_EQ(FaceImagePath(2, 0), "");
    EXPECT_EQ(FaceImagePath(2, 50), "");
    EXPECT_EQ(BoneImagePath(1, TILE_TYPE_GOLD, 5, false), "images/game/tiles/1/bone_gold.png");
    EXPECT_EQ(BoneImagePath(1, TILE_TYPE_GOLD, 5, true), "images/game/tiles/1/bone_silver.png");
    EXPECT_EQ(BoneImagePath(1, TILE_TYPE_GOLD, 47, false), "images/game/tiles/1/bone_normal.png");
    EXPECT_EQ(BoneImagePath(1, 2, 43, false), "images/game/tiles/1/bone_silver.png");
}

TEST(Board, FreeRule_Table)
{
    struct SCase
    {
        const char* name = "";
        std::vector<SCell> others;
        SCell tile;
        bool covered = false;
        bool sideBlocked = false;
    };
    // A tile is side-blocked only by neighbours two columns away on both sides, on its floor, at
    // most one row up or down: rows 5 and 7 around row 6 block, row 9 does not. It is covered only
    // by a tile on the next floor at most one column and one row away: (11, 7, 1) and (9, 5, 1)
    // cover (10, 6, 0), (13, 6, 1) and (10, 6, 2) do not.
    const std::vector<SCase> cases = {
        {"both sides, half offset", {{8, 5, 0}, {12, 7, 0}}, {10, 6, 0}, false, true},
        {"one side only", {{8, 5, 0}}, {10, 6, 0}, false, false},
        {"two rows lower does not count", {{8, 5, 0}, {12, 9, 0}}, {10, 6, 0}, false, false},
        {"neighbours only above and below", {{10, 4, 0}, {10, 8, 0}}, {10, 6, 0}, false, false},
        {"sides on another floor", {{8, 6, 1}, {12, 6, 1}}, {10, 6, 0}, false, false},
        {"covered half offset", {{11, 7, 1}}, {10, 6, 0}, true, false},
        {"covered across four", {{9, 5, 1}}, {10, 6, 0}, true, false},
        {"not covered two columns over", {{13, 6, 1}}, {10, 6, 0}, false, false},
        {"not covered two floors up", {{10, 6, 2}}, {10, 6, 0}, false, false},
        {"left edge x 0", {{2, 6, 0}}, {0, 6, 0}, false, false},
        {"x 1", {{3, 6, 0}}, {1, 6, 0}, false, false},
        {"x 29", {{27, 6, 0}}, {29, 6, 0}, false, false},
        {"right edge x 30", {{28, 6, 0}}, {30, 6, 0}, false, false},
        {"x 2 both sides", {{0, 6, 0}, {4, 6, 0}}, {2, 6, 0}, false, true},
        {"corner cover skips off-board cells", {{0, 0, 1}}, {0, 0, 0}, true, false},
        {"top floor never covered", {}, {10, 6, 19}, false, false},
    };
    // The tile under test is added last, after its neighbours, and each case gets a fresh board.
    for (const SCase& c : cases)
    {
        std::vector<SCell> cells = c.others;
        cells.push_back(c.tile);
        const CBoard board = MakeBoard(cells);
        EXPECT_EQ(board.IsCovered(c.tile.x, c.tile.y, c.tile.floor), c.covered) << c.name;
        EXPECT_EQ(board.IsSideBlocked(c.tile.x, c.tile.y, c.tile.floor), c.sideBlocked) << c.name;
    }
}

TEST(Board, OffBoardQueries_StayInsideTheArray)
{
    // Tiles sit in the two opposite corners, so a query that read either corner instead of
    // returning empty would show a tile index.
    const CBoard board = MakeBoard({{0, 0, 0}, {30, 18, 19}});
    const std::array<SCell, 6> cells = {
        {{-1, 0, 0}, {31, 0, 0}, {0, -1, 0}, {0, 19, 0}, {0, 0, -1}, {0, 0, 20}}};
    for (const SCell& cell : cells)
    {
        EXPECT_EQ(board.GetCell(cell.x, cell.y, cell.floor), BOARD_EMPTY_CELL);
        EXPECT_FALSE(board.IsCovered(cell.x, cell.y, cell.floor));
        EXPECT_FALSE(board.IsSideBlocked(cell.x, cell.y, cell.floor));
    }
}

// AddTile returns the new tile's index or -1, and each refusal writes its own error line.
TEST(Board, AddTile_RefusesOffBoardAndOccupiedWithErrorLine)
{
    ZEL::test::CConsoleCapture console;
    CBoard board;
    STileRecord tile;
    tile.x = 4;
    tile.y = 4;
    tile.floor = 0;
    EXPECT_EQ(board.AddTile(tile), 0);
    EXPECT_EQ(board.AddTile(tile), -1);
    EXPECT_TRUE(console.Contains("occupied"));
    tile.floor = 20;
    EXPECT_EQ(board.AddTile(tile), -1);
    EXPECT_TRUE(console.Contains("off the board"));
    EXPECT_EQ(board.GetTileCount(), 1);
    EXPECT_EQ(board.GetCell(4, 4, 0), 0);
    // Only the tile's own cell is written, not the rest of its footprint.
    EXPECT_EQ(board.GetCell(5, 5, 0), BOARD_EMPTY_CELL);
}

// The record is flagged removed before RemoveTile, as play does. Once the right neighbour's cell
// is cleared and flags are refreshed, the middle tile is free, while FindTileAt still returns 2 at
// the removed tile's cell and -1 where no tile ever stood.
TEST(Board, RemoveTile_FreesTheSideAndKeepsTheRecord)
{
    CBoard board = MakeBoard({{8, 6, 0}, {10, 6, 0}, {12, 6, 0}});
    board.RefreshBlocked();
    EXPECT_TRUE(board.GetTile(1)->blocked);
    board.GetTile(2)->removed = true;
    board.RemoveTile(2);
    board.RefreshBlocked();
    EXPECT_FALSE(board.GetTile(1)->blocked);
    EXPECT_EQ(board.FindTileAt(12, 6, 0), 2);
    EXPECT_EQ(board.FindTileAt(14, 6, 0), -1);
}

// The step per cell is half the cell size as an int: 51 / 2 = 25 and 65 / 2 = 32. Cell (0, 0) sits
// half a cell in at (25, 32). Cell (2, 3) on floor 2 is at 25 + 2 * 25 = 75 and 32 + 3 * 32 = 128,
// shifted by twice the floor offset: -8 and -11.
TEST(Board, TileWorldPosition_HalvesStepAsInt)
{
    SBoardGeometry geometry;
    geometry.cellWidth = 51;
    geometry.cellHeight = 65;
    geometry.floorOffsetX = -4.0f;
    geometry.floorOffsetY = -5.5f;
    EXPECT_EQ(TileWorldPosition(geometry, 0, 0, 0), ZEL::Vector(25.0f, 32.0f, 0.0f));
    EXPECT_EQ(TileWorldPosition(geometry, 1, 0, 0).x - TileWorldPosition(geometry, 0, 0, 0).x, 25.0f);
    EXPECT_EQ(TileWorldPosition(geometry, 2, 3, 2), ZEL::Vector(75.0f - 8.0f, 128.0f - 11.0f, 0.0f));
}

TEST(Board, UpdateFreeTiles_BoundsAndSkippedTiles)
{
    SBoardGeometry geometry;
    geometry.cellWidth = 50;
    geometry.cellHeight = 60;
    // Tile 3 is flagged gone, so only the three tiles of column 4 count: width 0, and rows 0 to 10
    // at 60 / 2 = 30 per row give a height of 300.
    CBoard board = MakeBoard({{4, 0, 0}, {4, 6, 0}, {4, 10, 0}, {20, 2, 0}});
    board.GetTile(3)->gone = true;
    board.PlaceTiles(geometry);
    const SPanBounds column = board.UpdateFreeTiles();
    EXPECT_EQ(column.width, 0.0f);
    EXPECT_EQ(column.height, 300.0f);

    // With every tile removed nothing counts and both bounds are zero.
    for (int i = 0; i < board.GetTileCount(); ++i)
    {
        board.GetTile(i)->removed = true;
    }
    const SPanBounds empty = board.UpdateFreeTiles();
    EXPECT_EQ(empty.width, 0.0f);
    EXPECT_EQ(empty.height, 0.0f);
}

TEST(Board, UpdateFreeTiles_LeavesFlagsOfGoneTiles)
{
    CBoard board = MakeBoard({{8, 6, 0}, {10, 6, 0}, {12, 6, 0}});
    board.GetTile(1)->gone = true;
    board.GetTile(1)->blocked = false;
    // A gone tile's blocked flag is left as it was set, not recomputed.
    board.UpdateFreeTiles();
    EXPECT_FALSE(board.GetTile(1)->blocked);
    EXPECT_FALSE(board.GetTile(0)->blocked);
}

// Tiles taken off one by one in a scrambled order, free or not, from a board of three half-offset floors
// that reaches both edges: after each the flags around the emptied cell are those of a whole refresh.
TEST(Board, RefreshBlockedAround_MatchesAWholeRefresh)
{
    // Floor f takes every second column from f to the last column minus f, and rows f apart by 2 +
    // f, so floor 0 reaches both side edges. Each higher floor is shifted one cell (half a tile)
    // and spaced wider.
    std::vector<SCell> cells;
    for (int floor = 0; floor < 3; ++floor)
    {
        for (int x = floor; x <= BOARD_COLUMNS - 1 - floor; x += 2)
        {
            for (int y = floor; y <= BOARD_ROWS - 3 - floor; y += 2 + floor)
            {
                cells.push_back({x, y, floor});
            }
        }
    }
    CBoard board = MakeBoard(cells);
    // Every AddTile must have succeeded, or tile indices would no longer match the list.
    ASSERT_EQ(board.GetTileCount(), static_cast<int>(cells.size()));
    // A tile in flight keeps its flag under both refreshes.
    board.GetTile(7)->removed = true;
    // One whole refresh first, so flags start consistent before the local refreshes are compared.
    board.RefreshBlocked();

    std::vector<int> order;
    for (int i = 0; i < board.GetTileCount(); ++i)
    {
        order.push_back(i);
    }
    // A fixed-seed linear congruential generator drives a Fisher–Yates shuffle, so the removal
    // order is scrambled yet the same on every run.
    uint32_t state = 12345u;
    for (size_t i = order.size() - 1; i > 0; --i)
    {
        state = state * 1664525u + 1013904223u;
        std::swap(order[i], order[state % (i + 1)]);
    }
    for (const int index : order)
    {
        SCOPED_TRACE(index);
        // The reference is taken before RemoveTile, so the removed tile's position can still be
        // read for the local refresh.
        STileRecord& tile = *board.GetTile(index);
        board.RemoveTile(index);
        tile.gone = true;
        board.RefreshBlockedAround(tile.x, tile.y, tile.floor);
        // The whole refresh runs on a copy, so the board under test keeps only what the local
        // refresh set.
        CBoard whole = board;
        whole.RefreshBlocked();
        for (int i = 0; i < board.GetTileCount(); ++i)
        {
            // ASSERT stops at the first mismatch, and the scoped trace names the tile whose
            // removal caused it.
            ASSERT_EQ(board.GetTile(i)->blocked, whole.GetTile(i)->blocked) << "tile " << i;
        }
    }
}
