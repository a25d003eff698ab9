/*
 * Keeps a mahjong board as a list of tile records plus a cell array that maps each (x, y, floor)
 * cell to the index of the record standing there, or -1 when empty. AddTile, RemoveTile and
 * DropTile keep the two in step: adding claims a cell, removing frees it, and dropping moves the
 * last record into the hole and repoints its cell. The freedom rules read only the cell array: a
 * tile is blocked when anything on the floor above touches its 3x3 cell neighbourhood, or when
 * both sides are taken two columns away. RefreshBlocked, RefreshBlockedAround and UpdateFreeTiles
 * write the results into the records' blocked flags, and PlaceTiles gives every record its world
 * position from the geometry.
 */
#include "mahjong/Board.h"

#include "AppLog.h"
#include "Application.h"
#include "Config.h"
#include "Log.h"

#include <algorithm>
#include <string>

using ZEL::LogError;

namespace
{

// Floor 19; a tile there has no floor above that could cover it.
constexpr int TOP_FLOOR = BOARD_FLOORS - 1;
constexpr int LAST_COLUMN = BOARD_COLUMNS - 1;
// Side neighbours sit one tile (two cells) away.
constexpr int SIDE_STEP = 2;

// Text naming a cell, for the error lines.
std::string CellText(int x, int y, int floor)
{
    return "x=" + std::to_string(x) + " y=" + std::to_string(y) + " floor=" + std::to_string(floor);
}

} // namespace

bool IsCellOnBoard(int x, int y, int floor)
{
    // x runs 0..30, y 0..18 and floor 0..19.
    return x >= 0 && x < BOARD_COLUMNS && y >= 0 && y < BOARD_ROWS && floor >= 0 && floor < BOARD_FLOORS;
}

SBoardGeometry SBoardGeometry::FromConfig(const ZEL::CConfig& config)
{
    SBoardGeometry geometry;
    config.GetInt("cell_width", &geometry.cellWidth);
    config.GetInt("cell_height", &geometry.cellHeight);
    config.GetFloat("cell_floor_offset_x", &geometry.floorOffsetX);
    config.GetFloat("cell_floor_offset_y", &geometry.floorOffsetY);
    return geometry;
}

ZEL::Vector TileWorldPosition(const SBoardGeometry& geometry, int x, int y, int floor)
{
    const int halfWidth = geometry.cellWidth / 2;
    const int halfHeight = geometry.cellHeight / 2;
    // With a cell width of 60 and an x offset of 4, the tile at x=3 on floor 2 lands at 3*30 + 30
    // + 2*4 = 128.
    return {static_cast<float>(x * halfWidth + halfWidth) + static_cast<float>(floor) * geometry.floorOffsetX,
            static_cast<float>(y * halfHeight + halfHeight) +
                static_cast<float>(floor) * geometry.floorOffsetY,
            0.0f};
}

// Every one of the 31*19*20 = 11780 cells starts empty.
CBoard::CBoard() : m_Cells(BOARD_CELL_COUNT, BOARD_EMPTY_CELL) {}

int CBoard::CellIndex(int x, int y, int floor)
{
    // x changes slowest and floor fastest: (0,0,1) is slot 1, (0,1,0) is slot 20 and (1,0,0) is
    // slot 380.
    return x * BOARD_ROWS * BOARD_FLOORS + y * BOARD_FLOORS + floor;
}

int CBoard::GetTileCount() const
{
    return static_cast<int>(m_Tiles.size());
}

STileRecord* CBoard::GetTile(int index)
{
    // Callers pass GetCell results straight in, so the -1 of an empty cell gives null here rather
    // than a record.
    if (index < 0 || index >= GetTileCount())
    {
        return nullptr;
    }
    return &m_Tiles[static_cast<size_t>(index)];
}

const STileRecord* CBoard::GetTile(int index) const
{
    if (index < 0 || index >= GetTileCount())
    {
        return nullptr;
    }
    return &m_Tiles[static_cast<size_t>(index)];
}

int CBoard::GetCell(int x, int y, int floor) const
{
    // Off-board cells read as empty, so the neighbour scans below need no bounds checks of their
    // own.
    if (!IsCellOnBoard(x, y, floor))
    {
        return BOARD_EMPTY_CELL;
    }
    return m_Cells[static_cast<size_t>(CellIndex(x, y, floor))];
}

void CBoard::SetCell(int x, int y, int floor, int index)
{
    if (IsCellOnBoard(x, y, floor))
    {
        m_Cells[static_cast<size_t>(CellIndex(x, y, floor))] = index;
    }
}

void CBoard::Clear()
{
    m_Tiles.clear();
    std::fill(m_Cells.begin(), m_Cells.end(), BOARD_EMPTY_CELL);
}

int CBoard::AddTile(const STileRecord& tile)
{
    if (!IsCellOnBoard(tile.x, tile.y, tile.floor))
    {
        LogError("Mahjong tile off the board, skipped - " + CellText(tile.x, tile.y, tile.floor));
        return -1;
    }
    if (GetCell(tile.x, tile.y, tile.floor) != BOARD_EMPTY_CELL)
    {
        LogError("Mahjong tile on an occupied cell, skipped - " + CellText(tile.x, tile.y, tile.floor));
        return -1;
    }
    // The list size before the push is the index the new record gets.
    const int index = GetTileCount();
    m_Tiles.push_back(tile);
    SetCell(tile.x, tile.y, tile.floor, index);
    return index;
}

void CBoard::RemoveTile(int index)
{
    const STileRecord* tile = GetTile(index);
    // The cell is cleared only while it still names this record, so freeing a tile never wipes
    // another tile's claim.
    if (tile != nullptr && GetCell(tile->x, tile->y, tile->floor) == index)
    {
        SetCell(tile->x, tile->y, tile->floor, BOARD_EMPTY_CELL);
    }
}

int CBoard::DropTile(int index)
{
    if (GetTile(index) == nullptr)
    {
        return -1;
    }
    // The cell is freed before the record is overwritten, while the record still holds the dropped
    // tile's position.
    RemoveTile(index);
    const int last = GetTileCount() - 1;
    int moved = -1;
    if (index != last)
    {
        STileRecord& tile = m_Tiles[static_cast<size_t>(index)];
        // Example: with 5 records, dropping 1 copies record 4 into slot 1, repoints its cell from
        // 4 to 1, pops, and returns 4; dropping 4 moves nothing and gives -1.
        tile = m_Tiles.back();
        if (GetCell(tile.x, tile.y, tile.floor) == last)
        {
            SetCell(tile.x, tile.y, tile.floor, index);
        }
        moved = last;
    }
    m_Tiles.pop_back();
    return moved;
}

void CBoard::PlaceTiles(const SBoardGeometry& geometry)
{
    for (STileRecord& tile : m_Tiles)
    {
        tile.world = TileWorldPosition(geometry, tile.x, tile.y, tile.floor);
    }
}

bool CBoard::IsCovered(int x, int y, int floor) const
{
    // Negative floors and the top floor are never covered.
    if (floor < 0 || floor >= TOP_FLOOR)
    {
        return false;
    }
    // Tiles are two cells wide and high, so any tile on the floor above whose cell lies within one
    // step of (x, y) overlaps this one.
    for (int cx = x - 1; cx <= x + 1; ++cx)
    {
        for (int cy = y - 1; cy <= y + 1; ++cy)
        {
            if (GetCell(cx, cy, floor + 1) != BOARD_EMPTY_CELL)
            {
                return true;
            }
        }
    }
    return false;
}

bool CBoard::IsSideBlocked(int x, int y, int floor) const
{
    // This only short-cuts the loop: near an edge one side is off the board, reads as empty, and
    // cannot block.
    if (x - SIDE_STEP < 0 || x + SIDE_STEP > LAST_COLUMN)
    {
        return false;
    }
    bool left = false;
    bool right = false;
    // Rows y-1..y+1 count because a side neighbour may sit half a tile higher or lower.
    for (int cy = y - 1; cy <= y + 1; ++cy)
    {
        left = left || GetCell(x - SIDE_STEP, cy, floor) != BOARD_EMPTY_CELL;
        right = right || GetCell(x + SIDE_STEP, cy, floor) != BOARD_EMPTY_CELL;
    }
    // One open side is enough for the tile to slide out.
    return left && right;
}

bool CBoard::IsFree(int x, int y, int floor) const
{
    return !IsCovered(x, y, floor) && !IsSideBlocked(x, y, floor);
}

int CBoard::FindTileAt(int x, int y, int floor) const
{
    // A linear scan of the list, so unlike GetCell it also finds gone and removed records whose
    // cell was freed.
    for (int i = 0; i < GetTileCount(); ++i)
    {
        const STileRecord& tile = m_Tiles[static_cast<size_t>(i)];
        if (tile.x == x && tile.y == y && tile.floor == floor)
        {
            return i;
        }
    }
    return -1;
}

void CBoard::RefreshBlocked()
{
    for (STileRecord& tile : m_Tiles)
    {
        // Gone and removed tiles keep the blocked flag they last had.
        if (!tile.gone && !tile.removed)
        {
            tile.blocked = !IsFree(tile.x, tile.y, tile.floor);
        }
    }
}

void CBoard::RefreshBlockedAround(int x, int y, int floor)
{
    const auto refresh = [this](int cx, int cy, int cfloor)
    {
        STileRecord* tile = GetTile(GetCell(cx, cy, cfloor));
        if (tile != nullptr && !tile->gone && !tile->removed)
        {
            tile->blocked = !IsFree(tile->x, tile->y, tile->floor);
        }
    };
    // These are the only tiles the emptied cell can decide: those beneath it on floor-1 within one
    // step, and the side neighbours two columns away on its own floor. On floor 0 the lower floor
    // is -1, off the board, and reads empty.
    for (int cy = y - 1; cy <= y + 1; ++cy)
    {
        for (int cx = x - 1; cx <= x + 1; ++cx)
        {
            refresh(cx, cy, floor - 1);
        }
        refresh(x - SIDE_STEP, cy, floor);
        refresh(x + SIDE_STEP, cy, floor);
    }
}

SPanBounds CBoard::UpdateFreeTiles()
{
    // Sentinels that the first counted tile replaces.
    float minX = 9999.0f;
    float maxX = -9999.0f;
    float minY = 9999.0f;
    float maxY = -9999.0f;
    bool counted = false;
    for (STileRecord& tile : m_Tiles)
    {
        if (tile.gone || tile.removed)
        {
            continue;
        }
        counted = true;
        minX = std::min(minX, tile.world.x);
        maxX = std::max(maxX, tile.world.x);
        minY = std::min(minY, tile.world.y);
        maxY = std::max(maxY, tile.world.y);
        tile.blocked = !IsFree(tile.x, tile.y, tile.floor);
    }
    // An empty board would leave inverted bounds, which no clamp can take.
    if (!counted)
    {
        return {};
    }
    // Tiles spanning world x 100..400 and y 50..250 give a 300 x 200 bound.
    return {maxX - minX, maxY - minY};
}
