#pragma once

#include "Vector.h"

#include <vector>

namespace ZEL
{
class CConfig;
}

// Cells are half a tile wide and high: a tile at (x, y) covers x..x+1, y..y+1.
constexpr int BOARD_COLUMNS = 31;
constexpr int BOARD_ROWS = 19;
constexpr int BOARD_FLOORS = 20;
constexpr int BOARD_CELL_COUNT = BOARD_COLUMNS * BOARD_ROWS * BOARD_FLOORS;
constexpr int BOARD_EMPTY_CELL = -1;

bool IsCellOnBoard(int x, int y, int floor);

// One tile as the rules see it; the scene's tile widgets mirror these by index.
struct STileRecord
{
    int x = -1;
    int y = -1;
    int floor = -1;
    int type = 1;
    int suit = 0;
    bool blocked = false;
    // Matched and flying off.
    bool removed = false;
    // Off the board for good; the deal builder also uses it as its working flag.
    bool gone = false;
    ZEL::Vector world;
};

// The configuration that turns cells into design units.
struct SBoardGeometry
{
    int cellWidth = 0;
    int cellHeight = 0;
    float floorOffsetX = 0.0f;
    float floorOffsetY = 0.0f;

    // Missing keys leave 0.
    static SBoardGeometry FromConfig(const ZEL::CConfig& config);
};

// The step is halved as an int first: with a width of 51, columns are 25 units apart.
ZEL::Vector TileWorldPosition(const SBoardGeometry& geometry, int x, int y, int floor);

// Panning is allowed over [-width, width] x [-height, height].
struct SPanBounds
{
    float width = 0.0f;
    float height = 0.0f;
};

// What the scene, the deal builder and the level tester share: the tile list and the cell array.
class IBoard
{
public:
    virtual ~IBoard() = default;

    virtual int GetTileCount() const = 0;
    // Null for an index outside the list.
    virtual STileRecord* GetTile(int index) = 0;
    virtual const STileRecord* GetTile(int index) const = 0;
    // The index of the tile whose own cell this is; -1 when empty or off the board.
    virtual int GetCell(int x, int y, int floor) const = 0;
    // Recomputes the blocked flag of every remaining tile, nothing else.
    virtual void RefreshBlocked() = 0;
};

class CBoard : public IBoard
{
public:
    CBoard();

    int GetTileCount() const override;
    STileRecord* GetTile(int index) override;
    const STileRecord* GetTile(int index) const override;
    int GetCell(int x, int y, int floor) const override;
    void RefreshBlocked() override;
    // Once the cell is emptied, the blocked flags of the remaining tiles it covered or stood beside, the only
    // ones it decides; the same flags a whole RefreshBlocked gives when they were current before.
    void RefreshBlockedAround(int x, int y, int floor);

    // Empties the tile list and every cell.
    void Clear();
    // Appends the tile and claims its cell. A cell off the board or already taken is refused with an
    // error line and -1, so the cell array stays the one index of the board.
    int AddTile(const STileRecord& tile);
    // Frees the tile's cell; the record stays in the list.
    void RemoveTile(int index);
    // Frees the tile's cell and takes its record out of the list: the last record moves into its place,
    // its cell following. Gives the index the moved record had, -1 when none moved.
    int DropTile(int index);
    // Writes the cell of an existing tile, for callers that move tiles themselves; off-board is ignored.
    void SetCell(int x, int y, int floor, int index);

    // World positions of every tile from the geometry (before the scene centres the board).
    void PlaceTiles(const SBoardGeometry& geometry);

    bool IsCovered(int x, int y, int floor) const;
    bool IsSideBlocked(int x, int y, int floor) const;
    bool IsFree(int x, int y, int floor) const;
    // The first tile of the list on that cell, gone and removed ones included; -1 when none.
    int FindTileAt(int x, int y, int floor) const;

    // Blocked flags of the remaining tiles and the panning bounds spanned by their world positions;
    // 0 x 0 when no tile remains. The looks and the tutorial's narrowing are the scene's.
    SPanBounds UpdateFreeTiles();

private:
    static int CellIndex(int x, int y, int floor);

    std::vector<STileRecord> m_Tiles;
    std::vector<int> m_Cells;
};
