/*
 * Keeps the editor's rules apart from any widgets. A board of tile records holds cells on stacked
 * floors, and m_Preview and m_Dark are parallel flag vectors indexed like the records. Counters
 * track the tiles, the gold tiles, the floors in use and the current floor. Each change is
 * reported to an optional view: additions, removals, the drop that reuses an index, moves, preview
 * changes, shading and counters. A tile needs its 3x3 area free on its floor, and the current
 * floor limits where tiles land and how they are shaded. On top of these rules the layout builds
 * Shift lines, shifts the whole layout, checks the pairs and exports the tiles as SLevelData.
 */
#include "mahjong/editor/EditorLayout.h"

#include "AppLog.h"
#include "mahjong/TileSuits.h"

#include <array>
#include <cmath>
#include <cstdlib>

using ZEL::LogError;

namespace
{

constexpr int LAST_COLUMN = BOARD_COLUMNS - 1;
constexpr int LAST_ROW = BOARD_ROWS - 1;
constexpr int KEY_LEFT = 37;
constexpr int KEY_UP = 38;
constexpr int KEY_RIGHT = 39;
constexpr int SUIT_COUNT = 50;
constexpr int LAST_ORDINARY_SUIT = 34;
// Marks pair with the mark three above them.
constexpr int MARK_PARTNER_STEP = 3;

// q - 1 for the cells 1..last + 1 of the truncated quotient, the edge cells beyond.
int SnapCell(float local, float step, int last)
{
    // Adding half a step before dividing makes each cell cover step / 2 on either side of its
    // CellToPosition centre at (cell + 1) * step. With a step of 40 and a local of 100, (100 + 20)
    // / 40 = 3, giving cell 2. Any local below 20 gives cell 0.
    const float q = std::trunc((local + step / 2.0f) / step);
    if (q < 1.0f)
    {
        return 0;
    }
    if (q < static_cast<float>(last + 2))
    {
        return static_cast<int>(q) - 1;
    }
    // Points past the last cell clamp to the last column or row.
    return last;
}

} // namespace

CEditorLayout::CEditorLayout() = default;

void CEditorLayout::CursorCell(float localX, float localY, int* x, int* y)
{
    *x = SnapCell(localX, EDITOR_CELL_WIDTH, LAST_COLUMN);
    *y = SnapCell(localY, EDITOR_CELL_HEIGHT, LAST_ROW);
}

ZEL::Vector CEditorLayout::CellToPosition(int x, int y)
{
    // Adds one cell, so cell 0's centre lies one cell in from the board's corner; SnapCell assumes
    // this.
    return {EDITOR_CELL_WIDTH * static_cast<float>(x) + EDITOR_CELL_WIDTH,
            EDITOR_CELL_HEIGHT * static_cast<float>(y) + EDITOR_CELL_HEIGHT, 0.0f};
}

int CEditorLayout::KeyToDirection(int key)
{
    switch (key)
    {
    case KEY_LEFT:
        return SHIFT_LEFT;
    case KEY_UP:
        return SHIFT_UP;
    case KEY_RIGHT:
        return SHIFT_RIGHT;
    default:
        return SHIFT_DOWN;
    }
}

int CEditorLayout::TileAt(int x, int y, int floor) const
{
    return m_Board.GetCell(x, y, floor);
}

bool CEditorLayout::IsPreview(int index) const
{
    // Reads false for any index outside the vector, so a TileAt result, even an empty one, can be
    // passed straight in.
    return index >= 0 && static_cast<size_t>(index) < m_Preview.size() &&
           m_Preview[static_cast<size_t>(index)];
}

bool CEditorLayout::IsDark(int index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_Dark.size() && m_Dark[static_cast<size_t>(index)];
}

SEditorCell CEditorLayout::GetLastPlacedCell() const
{
    // Falls back to the default cell when the board gives no record for m_LastPlaced, which
    // removals and Clear set to -1.
    const STileRecord* tile = m_Board.GetTile(m_LastPlaced);
    if (tile == nullptr)
    {
        return {};
    }
    return {tile->x, tile->y, tile->floor};
}

template <class Visit> void CEditorLayout::ForEachTile(int lastFloor, Visit visit) const
{
    for (int i = 0; i < m_Board.GetTileCount(); ++i)
    {
        const STileRecord* tile = m_Board.GetTile(i);
        // Skips records flagged gone and those above lastFloor. Passing BOARD_FLOORS takes every
        // floor.
        if (!tile->gone && tile->floor <= lastFloor)
        {
            visit(i, *tile);
        }
    }
}

bool CEditorLayout::IsAreaFree(int x, int y, int floor) const
{
    if (floor < 0)
    {
        return false;
    }
    // Treats any floor past the last one as free.
    if (floor >= BOARD_FLOORS)
    {
        return true;
    }
    // A tile blocks the 3x3 area around its cell. For example, a tile at (4, 4) makes (5, 5) not
    // free on the same floor.
    for (int cx = x - 1; cx <= x + 1; ++cx)
    {
        for (int cy = y - 1; cy <= y + 1; ++cy)
        {
            if (TileAt(cx, cy, floor) != BOARD_EMPTY_CELL)
            {
                return false;
            }
        }
    }
    return true;
}

bool CEditorLayout::IsSideBlocked(int x, int y, int floor) const
{
    return m_Board.IsSideBlocked(x, y, floor);
}

int CEditorLayout::LandingFloor(int x, int y) const
{
    // Searches down from just below the current floor. For example, with the current floor at 3
    // and the only nearby tile on floor 1, it returns 2. With nothing in the area, it returns 0.
    for (int floor = m_CurrentFloor - 1; floor >= 0; --floor)
    {
        if (!IsAreaFree(x, y, floor))
        {
            return floor + 1;
        }
    }
    return 0;
}

bool CEditorLayout::TakesTile(int floor) const
{
    if (floor < 0 || floor >= EDITOR_FLOOR_ABOVE_ALL)
    {
        return false;
    }
    // Refuses the current floor itself unless it equals the floor count. For example, with 3
    // floors and the current floor at 2, floor 2 is refused because its tiles are hidden.
    return m_CurrentFloor == m_FloorCount || floor != m_CurrentFloor;
}

int CEditorLayout::CreateTileAt(int x, int y, int floor, int type, int suit, bool preview)
{
    STileRecord record;
    record.x = x;
    record.y = y;
    record.floor = floor;
    record.type = type;
    record.suit = suit;
    // Logs a bad suit but still places the tile, with SUIT_NONE.
    if (!IsValidSuit(suit))
    {
        LogError("WRONG SUIT !");
        record.suit = SUIT_NONE;
    }
    const int index = m_Board.AddTile(record);
    // When the board refuses the record, no flags, view or counters are touched.
    if (index < 0)
    {
        return -1;
    }
    m_Preview.resize(static_cast<size_t>(index) + 1, false);
    m_Dark.resize(static_cast<size_t>(index) + 1, false);
    m_Preview[static_cast<size_t>(index)] = preview;
    // Leaves preview tiles out of m_LastPlaced, so a Shift line always starts from a real tile.
    if (!preview)
    {
        m_LastPlaced = index;
    }
    if (m_View != nullptr)
    {
        m_View->OnTileAdded(index);
    }
    SetTileCount(m_TileCount + 1);
    if (type == TILE_TYPE_GOLD)
    {
        SetGoldCount(m_GoldCount + 1);
    }
    // Placing at or above the current floor raises the current floor to the one above the new
    // tile, and the floor count with it. For example, with current floor 1 and count 1, a tile on
    // floor 1 gives current floor 2 and count 2.
    if (floor >= m_CurrentFloor)
    {
        SetCurrentFloor(floor + 1);
        if (m_CurrentFloor > m_FloorCount)
        {
            SetFloorCount(m_CurrentFloor);
        }
    }
    Notify();
    return index;
}

void CEditorLayout::RemoveTile(int x, int y, int floor)
{
    const int index = TileAt(x, y, floor);
    if (index == BOARD_EMPTY_CELL)
    {
        return;
    }
    // Forgets the last placed tile so that no line starts from a tile that is gone.
    if (index == m_LastPlaced)
    {
        m_LastPlaced = -1;
    }
    // Reads the type before the record is dropped.
    if (m_Board.GetTile(index)->type == TILE_TYPE_GOLD)
    {
        SetGoldCount(m_GoldCount - 1);
    }
    if (m_View != nullptr)
    {
        // Tells the view while the index still names this record.
        m_View->OnTileRemoved(index);
    }
    DropRecord(index);
    UpdateShading();
    SetTileCount(m_TileCount - 1);

    // If this was the last tile on the topmost floor, the floor count and current floor fall to
    // one above the highest floor still holding tiles. For example, with 3 floors where floors 1
    // and 2 are now empty, both become 1; a fully empty board gives 0.
    if (floor == m_FloorCount - 1)
    {
        const auto holdsTile = [this](int f)
        {
            for (int cx = 0; cx < BOARD_COLUMNS; ++cx)
            {
                for (int cy = 0; cy < BOARD_ROWS; ++cy)
                {
                    if (TileAt(cx, cy, f) != BOARD_EMPTY_CELL)
                    {
                        return true;
                    }
                }
            }
            return false;
        };
        if (!holdsTile(floor))
        {
            int highest = floor - 1;
            while (highest >= 0 && !holdsTile(highest))
            {
                --highest;
            }
            SetFloorCount(highest + 1);
            SetCurrentFloor(highest + 1);
        }
    }
    Notify();
}

void CEditorLayout::DropRecord(int index)
{
    // The board moves a record into the freed slot and returns where it came from, or a negative
    // value when nothing moves. The flags and m_LastPlaced follow that record. The vectors then
    // shrink by one to match the board.
    const int moved = m_Board.DropTile(index);
    if (moved >= 0)
    {
        m_Preview[static_cast<size_t>(index)] = m_Preview[static_cast<size_t>(moved)];
        m_Dark[static_cast<size_t>(index)] = m_Dark[static_cast<size_t>(moved)];
        if (m_LastPlaced == moved)
        {
            m_LastPlaced = index;
        }
    }
    m_Preview.pop_back();
    m_Dark.pop_back();
    if (m_View != nullptr)
    {
        m_View->OnTileDropped(index, moved);
    }
}

void CEditorLayout::Clear()
{
    m_LastPlaced = -1;
    if (m_View != nullptr)
    {
        // Tells the view about every live record before the board is wiped, while the indices
        // still match the widgets.
        ForEachTile(BOARD_FLOORS, [this](int index, const STileRecord&) { m_View->OnTileRemoved(index); });
    }
    m_Board.Clear();
    m_Preview.clear();
    m_Dark.clear();
    SetGoldCount(0);
    SetTileCount(0);
    SetFloorCount(0);
    SetCurrentFloor(0);
    Notify();
}

std::vector<SEditorCell> CEditorLayout::LineCandidates(const SEditorCell& from, const SEditorCell& to)
{
    std::vector<SEditorCell> cells;
    const int dx = std::abs(to.x - from.x);
    const int dy = std::abs(to.y - from.y);
    const int sx = to.x < from.x ? -1 : 1;
    const int sy = to.y < from.y ? -1 : 1;
    // Straight lines take every second cell strictly between the two ends. From x 0 to x 8, d is 8
    // and n is 7, giving x 2, 4 and 6. An odd distance of 9 is first cut to 8, and a distance of 2
    // gives nothing.
    if (dx == 0 || dy == 0)
    {
        int d = dx != 0 ? dx : dy;
        if (d % 2 != 0)
        {
            --d;
        }
        const int n = d - 1;
        for (int i = 2; i < n; i += 2)
        {
            cells.push_back(dy == 0 ? SEditorCell{from.x + i * sx, from.y, from.floor}
                                    : SEditorCell{from.x, from.y + i * sy, from.floor});
        }
        return cells;
    }
    const float slope = static_cast<float>(dx) / static_cast<float>(dy);
    // Only diagonals with dx / dy equal to 1 or 2 get cells. Lines steeper than 45 degrees, or at
    // any other slope, stay empty.
    if (slope != 1.0f && slope != 2.0f)
    {
        return cells;
    }
    const int n = dx - 1;
    for (int i = 2; i < n; i += 2)
    {
        // Slope 2 moves one row per two columns. From (0, 0) to (8, 4), this gives (2, 1), (4, 2)
        // and (6, 3).
        const int stepY = slope == 1.0f ? i : i / 2;
        cells.push_back({from.x + i * sx, from.y + stepY * sy, from.floor});
    }
    return cells;
}

void CEditorLayout::PreviewLine(const SEditorCell& brush, int type, int suit)
{
    const SEditorCell last = GetLastPlacedCell();
    // Does nothing without a last placed tile, or when the brush is on it.
    if (m_LastPlaced < 0 || brush == last)
    {
        return;
    }
    for (const SEditorCell& cell : LineCandidates(last, brush))
    {
        // A candidate becomes a preview tile only if its own area is free and it rests on floor 0
        // or on a tile in the area below.
        const bool resting = cell.floor == 0 || !IsAreaFree(cell.x, cell.y, cell.floor - 1);
        if (IsAreaFree(cell.x, cell.y, cell.floor) && resting)
        {
            CreateTileAt(cell.x, cell.y, cell.floor, type, suit, true);
        }
    }
}

void CEditorLayout::CommitPreview()
{
    if (m_LastPlaced < 0)
    {
        return;
    }
    // Scans only the last placed tile's floor, fixed before the loop. The last preview found, in
    // column-then-row order, ends up as the last placed tile.
    const int floor = GetLastPlacedCell().floor;
    for (int x = 0; x < BOARD_COLUMNS; ++x)
    {
        for (int y = 0; y < BOARD_ROWS; ++y)
        {
            const int index = TileAt(x, y, floor);
            if (IsPreview(index))
            {
                m_Preview[static_cast<size_t>(index)] = false;
                m_LastPlaced = index;
                if (m_View != nullptr)
                {
                    m_View->OnPreviewChanged(index);
                }
            }
        }
    }
}

void CEditorLayout::ClearPreview()
{
    if (m_LastPlaced < 0)
    {
        return;
    }
    const int floor = GetLastPlacedCell().floor;
    for (int x = 0; x < BOARD_COLUMNS; ++x)
    {
        for (int y = 0; y < BOARD_ROWS; ++y)
        {
            // Scans cells rather than indices, because each RemoveTile can move a record to
            // another index.
            if (IsPreview(TileAt(x, y, floor)))
            {
                RemoveTile(x, y, floor);
            }
        }
    }
}

bool CEditorLayout::IsEdgeEmpty(int direction) const
{
    // Checks the floors from 0 up to the floor count, limited to the board's floors.
    for (int floor = 0; floor <= m_FloorCount && floor < BOARD_FLOORS; ++floor)
    {
        if (direction == SHIFT_UP || direction == SHIFT_DOWN)
        {
            const int y = direction == SHIFT_UP ? 0 : LAST_ROW;
            for (int x = 0; x < BOARD_COLUMNS; ++x)
            {
                if (TileAt(x, y, floor) != BOARD_EMPTY_CELL)
                {
                    return false;
                }
            }
            continue;
        }
        const int x = direction == SHIFT_LEFT ? 0 : LAST_COLUMN;
        for (int y = 0; y < BOARD_ROWS; ++y)
        {
            if (TileAt(x, y, floor) != BOARD_EMPTY_CELL)
            {
                return false;
            }
        }
    }
    return true;
}

bool CEditorLayout::ShiftLayout(int direction)
{
    // Refuses to shift an empty board, or when a tile stands on that edge, so no tile leaves the
    // board. True means the tiles moved.
    if (m_TileCount == 0 || !IsEdgeEmpty(direction))
    {
        return false;
    }
    const int dx = direction == SHIFT_LEFT ? -1 : (direction == SHIFT_RIGHT ? 1 : 0);
    const int dy = direction == SHIFT_UP ? -1 : (direction == SHIFT_DOWN ? 1 : 0);
    // Every old cell is let go before any new one is taken, so no tile lands on one that has not moved.
    std::vector<int> moved;
    // Visits all tiles on the floors that are in use.
    ForEachTile(m_FloorCount - 1,
                [&](int index, const STileRecord& tile)
                {
                    m_Board.SetCell(tile.x, tile.y, tile.floor, BOARD_EMPTY_CELL);
                    moved.push_back(index);
                });
    for (const int index : moved)
    {
        STileRecord* tile = m_Board.GetTile(index);
        tile->x += dx;
        tile->y += dy;
        m_Board.SetCell(tile->x, tile->y, tile->floor, index);
        if (m_View != nullptr)
        {
            m_View->OnTileMoved(index);
        }
    }
    return true;
}

void CEditorLayout::ChangeFloor(int direction)
{
    // Direction 0 raises the current floor up to the floor count. Direction 1 lowers it, but not
    // below 1. Any other direction changes nothing, but still reshades and notifies.
    if (direction == 0 && m_CurrentFloor < m_FloorCount)
    {
        SetCurrentFloor(m_CurrentFloor + 1);
    }
    else if (direction == 1 && m_CurrentFloor > 1)
    {
        SetCurrentFloor(m_CurrentFloor - 1);
    }
    // Shading and the view's floor visibility depend on the current floor.
    UpdateShading();
    Notify();
}

void CEditorLayout::SetCurrentFloor(int floor)
{
    m_CurrentFloor = floor;
}

void CEditorLayout::SetFloorCount(int count)
{
    m_FloorCount = count;
}

void CEditorLayout::SetTileCount(int count)
{
    m_TileCount = count;
}

void CEditorLayout::SetGoldCount(int count)
{
    m_GoldCount = count;
}

void CEditorLayout::Notify()
{
    if (m_View != nullptr)
    {
        m_View->OnCountersChanged();
    }
}

void CEditorLayout::UpdateShading()
{
    // Visits tiles up to the current floor; tiles above it keep their old flags.
    ForEachTile(m_CurrentFloor,
                [this](int index, const STileRecord& tile)
                {
                    const int above = tile.floor + 1;
                    // A tile counts as covered only when the floor above it is below both the
                    // current floor and the floor count and has a tile in the tile's area. With
                    // the current floor at 1, the tiles on floor 0 are never covered, because
                    // floor 1 is hidden.
                    const bool covered = !(above == m_CurrentFloor || above >= m_FloorCount ||
                                           IsAreaFree(tile.x, tile.y, above));
                    m_Board.GetTile(index)->blocked = covered;
                    // A tile is dark when it is covered or when the board reports its side
                    // blocked. Only covered tiles get the blocked flag.
                    m_Dark[static_cast<size_t>(index)] = covered || IsSideBlocked(tile.x, tile.y, tile.floor);
                });
    if (m_View != nullptr)
    {
        m_View->OnShadingChanged();
    }
}

bool CEditorLayout::CheckPairs(std::string* message) const
{
    // Returns true when a pair is missing. Only the first failure is logged and reported.
    std::array<int, SUIT_COUNT> counts{};
    ForEachTile(BOARD_FLOORS,
                [&counts](int, const STileRecord& tile)
                {
                    // Counts only suits above SUIT_NONE and below 50.
                    if (tile.suit > SUIT_NONE && tile.suit < SUIT_COUNT)
                    {
                        ++counts[static_cast<size_t>(tile.suit)];
                    }
                });
    const auto total = [&counts](int first, int last)
    {
        int sum = 0;
        for (int suit = first; suit <= last; ++suit)
        {
            sum += counts[static_cast<size_t>(suit)];
        }
        return sum;
    };
    std::string failure;
    // Each of suits 1 to 34 must appear an even number of times.
    for (int suit = 1; suit <= LAST_ORDINARY_SUIT && failure.empty(); ++suit)
    {
        if (counts[static_cast<size_t>(suit)] % 2 != 0)
        {
            failure = "tile with suit " + std::to_string(suit) + " haven't pair";
        }
    }
    // Flowers pair with any other flower, and seasons with any other season, so only the group
    // totals must be even.
    if (failure.empty() && total(SUIT_FIRST_FLOWER, SUIT_LAST_FLOWER) % 2 != 0)
    {
        failure = "one of flower haven't pair";
    }
    if (failure.empty() && total(SUIT_FIRST_SEASON, SUIT_LAST_SEASON) % 2 != 0)
    {
        failure = "one of season haven't pair";
    }
    // Each of the three marks from SUIT_FIRST_MARK must appear exactly as often as the mark three
    // above it.
    for (int mark = SUIT_FIRST_MARK; mark < SUIT_FIRST_MARK + MARK_PARTNER_STEP && failure.empty(); ++mark)
    {
        if (counts[static_cast<size_t>(mark)] != counts[static_cast<size_t>(mark + MARK_PARTNER_STEP)])
        {
            failure = "tile with suit " + std::to_string(mark) + " haven't pair";
        }
    }
    if (failure.empty())
    {
        return false;
    }
    LogError(failure);
    if (message != nullptr)
    {
        *message = failure;
    }
    return true;
}

SLevelData CEditorLayout::ToLevelData() const
{
    SLevelData data;
    // Collects every live tile on every floor, in record order. The level numbers and step task
    // stay at their defaults for the caller to fill.
    ForEachTile(BOARD_FLOORS,
                [&data](int, const STileRecord& tile)
                {
                    SLevelObject object;
                    object.x = tile.x;
                    object.y = tile.y;
                    object.floor = tile.floor;
                    object.type = tile.type;
                    object.suit = tile.suit;
                    data.objects.push_back(object);
                });
    return data;
}
