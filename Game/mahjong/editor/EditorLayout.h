#pragma once

#include "Vector.h"
#include "mahjong/Board.h"
#include "mahjong/LevelFile.h"

#include <string>
#include <vector>

// The level editor's cells: the board's half-tile cells drawn 25 x 35 units apart, each floor shifted up
// and right by 3 units.
constexpr float EDITOR_CELL_WIDTH = 25.0f;
constexpr float EDITOR_CELL_HEIGHT = 35.0f;
constexpr float EDITOR_FLOOR_SHIFT = 3.0f;
constexpr float EDITOR_BOARD_WIDTH = 800.0f;
constexpr float EDITOR_BOARD_HEIGHT = 700.0f;
// One above the last floor: it never holds a tile, so a brush resting there places nothing.
constexpr int EDITOR_FLOOR_ABOVE_ALL = BOARD_FLOORS;

// Directions of a layout shift, as the arrow keys give them.
constexpr int SHIFT_UP = 0;
constexpr int SHIFT_DOWN = 1;
constexpr int SHIFT_LEFT = 2;
constexpr int SHIFT_RIGHT = 3;

struct SEditorCell
{
    int x = -1;
    int y = -1;
    int floor = -1;

    bool operator==(const SEditorCell&) const = default;
};

// What the board widget mirrors of its layout.
class IEditorLayoutView
{
public:
    virtual ~IEditorLayoutView() = default;
    virtual void OnTileAdded(int index) = 0;
    // Called before the record lets go of the cell.
    virtual void OnTileRemoved(int index) = 0;
    // The removed tile's record left the list; the record at moved (-1 for none) took its index.
    virtual void OnTileDropped(int index, int moved) = 0;
    virtual void OnTileMoved(int index) = 0;
    virtual void OnPreviewChanged(int index) = 0;
    // The blocked flags and the dark looks were worked out anew.
    virtual void OnShadingChanged() = 0;
    virtual void OnCountersChanged() = 0;
};

// The editor's layout without any widget: tiles on floors, the counters, the working floor, shading, the
// Shift line, shifting and the pair check. Tile records live in a board model whose cells name them by
// index; a removed tile's record leaves the list at once, so a long session costs no more than its board.
class CEditorLayout
{
public:
    CEditorLayout();

    void SetView(IEditorLayoutView* view) { m_View = view; }

    // The cell under a point measured from the board's upper-left corner; points beyond the board snap to
    // the nearest edge cell. The floor is not decided here.
    static void CursorCell(float localX, float localY, int* x, int* y);
    // The centre of a tile at the cell, from the upper-left corner of its floor.
    static ZEL::Vector CellToPosition(int x, int y);
    static int KeyToDirection(int key);

    const CBoard& GetBoard() const { return m_Board; }
    CBoard& GetBoard() { return m_Board; }
    // The tile whose own cell this is, -1 when none (always on floor 20 and off the board).
    int TileAt(int x, int y, int floor) const;
    const STileRecord* GetTile(int index) const { return m_Board.GetTile(index); }
    bool IsPreview(int index) const;
    bool IsDark(int index) const;

    int GetTileCount() const { return m_TileCount; }
    int GetGoldCount() const { return m_GoldCount; }
    int GetCurrentFloor() const { return m_CurrentFloor; }
    int GetFloorCount() const { return m_FloorCount; }
    int GetLastPlaced() const { return m_LastPlaced; }
    SEditorCell GetLastPlacedCell() const;

    bool IsAreaFree(int x, int y, int floor) const;
    bool IsSideBlocked(int x, int y, int floor) const;
    int LandingFloor(int x, int y) const;
    // Floor 20 and, while upper floors are paged away, the working floor itself take no tile.
    bool TakesTile(int floor) const;

    // Creates a tile with the counters and the working floor following; -1 when the cell is off the board
    // or taken. A suit no tile can show is logged and becomes 0.
    int CreateTileAt(int x, int y, int floor, int type, int suit, bool preview);
    // Removes the tile of that cell (nothing when none), shrinking the floors when the top one empties.
    void RemoveTile(int x, int y, int floor);
    void Clear();

    // Preview tiles every two cells between the last placed tile and the brush, on the last tile's floor.
    void PreviewLine(const SEditorCell& brush, int type, int suit);
    void CommitPreview();
    void ClearPreview();
    // The cells a Shift line would try, before the free-area and support tests.
    static std::vector<SEditorCell> LineCandidates(const SEditorCell& from, const SEditorCell& to);

    bool IsEdgeEmpty(int direction) const;
    // Moves every tile one cell; false when the board is empty or that edge is taken.
    bool ShiftLayout(int direction);

    void ChangeFloor(int direction);
    void SetCurrentFloor(int floor);
    void SetFloorCount(int count);

    // Covered tiles (seen from the working floor) get the blocked flag; covered or side-blocked ones are
    // dark.
    void UpdateShading();

    // True when some fixed suit has no partner; the first failure is logged and put into message.
    bool CheckPairs(std::string* message) const;

    // The layout as the level file holds it; preview tiles are tiles like the others.
    SLevelData ToLevelData() const;

private:
    void SetTileCount(int count);
    void SetGoldCount(int count);
    void Notify();
    // Takes the removed tile's record out of the list and the flags kept beside it.
    void DropRecord(int index);
    template <class Visit> void ForEachTile(int lastFloor, Visit visit) const;

    CBoard m_Board;
    std::vector<bool> m_Preview;
    std::vector<bool> m_Dark;
    IEditorLayoutView* m_View = nullptr;
    int m_LastPlaced = -1;
    int m_TileCount = 0;
    int m_GoldCount = 0;
    int m_CurrentFloor = 0;
    int m_FloorCount = 0;
};
