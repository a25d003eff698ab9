#pragma once

#include "Color.h"
#include "mahjong/GameTile.h"
#include "mahjong/editor/EditorLayout.h"

#include <array>
#include <string>
#include <vector>

namespace ZEL::fulcrum::ui
{
class CImageWidget;
}

class CEditorPanel;

// A tile of the level editor: a placed tile, a preview tile of a Shift line, the brush or the toolbar's
// preview. Only the bone takes the tint; the blocked flag of its record means covered.
class CEditorTile : public CBaseTile
{
public:
    static constexpr uint32_t NORMAL_COLOUR = 0xFFFFFFFF;
    static constexpr uint32_t PREVIEW_COLOUR = 0xC843BAF8;
    static constexpr uint32_t BLOCKED_COLOUR = 0x96ED0A0A;

    CEditorTile() = default;
    ~CEditorTile() override;

    using CBaseTile::Init;
    // Sets other than 1 draw at the board's scale of 0.75.
    void Init(int tileSet);

    void GetGridPosition(int* x, int* y, int* floor) const;
    SEditorCell GetGridCell() const { return m_Cell; }
    void SetGridCell(const SEditorCell& cell) { m_Cell = cell; }

    bool IsPreview() const { return m_Preview; }
    void SetPreview(bool on) { m_Preview = on; }
    bool IsRed() const { return m_Red; }
    // Red shows the blocked colour; otherwise the preview or the normal colour, as the preview flag says.
    void SetRed(bool on);
    void TintBone(const ZEL::Color& colour);
    // The bone's own colour, for tests and tools.
    ZEL::Color GetBoneColour() const;

private:
    ZEL::Color m_NormalColour = ZEL::Color::FromPacked(NORMAL_COLOUR);
    ZEL::Color m_PreviewColour = ZEL::Color::FromPacked(PREVIEW_COLOUR);
    ZEL::Color m_BlockedColour = ZEL::Color::FromPacked(BLOCKED_COLOUR);
    bool m_Preview = false;
    bool m_Red = false;
    SEditorCell m_Cell;
};

// The Create idiom with the widget's empty Init; the caller then runs CEditorTile::Init.
CEditorTile* CreateEditorTile();

// The editor's board: twenty floor containers over the background, the brush that follows the pointer, the
// mouse and key editing, and the level file. The rules live in the layout; the board shows them.
class CEditorGrid : public ZEL::fulcrum::ui::CBaseWidget, private IEditorLayoutView
{
public:
    static constexpr int TILE_SET = 2;
    static constexpr int KEY_SHIFT = 16;
    static constexpr int KEY_PAGE_UP = 33;
    static constexpr int KEY_PAGE_DOWN = 34;
    static constexpr int KEY_ARROW_FIRST = 37;
    static constexpr int KEY_ARROW_LAST = 40;

    CEditorGrid() = default;
    ~CEditorGrid() override;

    void Init() override;
    ZEL::fulcrum::ui::ReturnCodes OnMouseMove(const ZEL::Vector& point) override;
    ZEL::fulcrum::ui::ReturnCodes OnInput(ZEL::fulcrum::ui::CBaseWidget* widget,
                                          ZEL::fulcrum::ui::CBaseWidget_EventType type,
                                          const ZEL::fulcrum::ui::CBaseWidget_EventData& data);

    // The toolbar whose texts show the counters and whose fields a load fills; null for none.
    void SetPanel(CEditorPanel* panel);

    static ZEL::Vector CellToPosition(int x, int y, int floor);
    // The cell and landing floor under the pointer.
    SEditorCell CursorCell();
    int LandingFloor(int x, int y) const { return m_Layout.LandingFloor(x, y); }
    bool IsAreaFree(int x, int y, int floor) const { return m_Layout.IsAreaFree(x, y, floor); }
    bool IsSideBlocked(int x, int y, int floor) const { return m_Layout.IsSideBlocked(x, y, floor); }

    void SetBrushCell(int x, int y, int floor);
    void UpdateCursor();
    CEditorTile* GetBrush() const { return m_Brush; }

    void PlaceTile();
    void CreateTileAt(int x, int y, int floor, int type, int suit, bool preview);
    void RemoveTile(int x, int y, int floor);
    void Clear();
    void PreviewLine();
    void CommitPreview() { m_Layout.CommitPreview(); }
    void ClearPreview() { m_Layout.ClearPreview(); }
    void ShiftLayout(int direction) { m_Layout.ShiftLayout(direction); }
    bool IsEdgeEmpty(int direction) const { return m_Layout.IsEdgeEmpty(direction); }
    static int KeyToDirection(int key) { return CEditorLayout::KeyToDirection(key); }

    void ChangeFloor(int direction);
    void UpdateShading() { m_Layout.UpdateShading(); }
    // failure, when given, takes the logged message naming the suit.
    bool CheckPairs(std::string* failure = nullptr) const { return m_Layout.CheckPairs(failure); }

    // False, with an error line, when the file could not be written; the old file then stays.
    bool SaveLevel(int pack, int level, int distance, int minSteps, int maxSteps);
    void LoadLevel(int pack, int level);
    // The level file this board last read or wrote; empty before that, after a clear, or after a load that
    // read nothing.
    const std::string& GetOwnFile() const { return m_OwnFile; }

    const CEditorLayout& GetLayout() const { return m_Layout; }
    int GetTileCount() const { return m_Layout.GetTileCount(); }
    int GetGoldCount() const { return m_Layout.GetGoldCount(); }
    int GetCurrentFloor() const { return m_Layout.GetCurrentFloor(); }
    int GetFloorCount() const { return m_Layout.GetFloorCount(); }
    bool IsShiftHeld() const { return m_ShiftHeld; }
    // The tile widget of the cell; null when none.
    CEditorTile* GetTileAt(int x, int y, int floor) const;
    ZEL::fulcrum::ui::CBaseWidget* GetFloorContainer(int floor) const;

private:
    void OnTileAdded(int index) override;
    void OnTileRemoved(int index) override;
    void OnTileDropped(int index, int moved) override;
    void OnTileMoved(int index) override;
    void OnPreviewChanged(int index) override;
    void OnShadingChanged() override;
    void OnCountersChanged() override;

    bool IsPointerOver();
    void TintBrush(bool red);

    CEditorLayout m_Layout;
    ZEL::fulcrum::ui::CImageWidget* m_Background = nullptr;
    std::array<ZEL::fulcrum::ui::CBaseWidget*, BOARD_FLOORS> m_Floors{};
    std::vector<CEditorTile*> m_Tiles;
    CEditorTile* m_Brush = nullptr;
    CEditorPanel* m_Panel = nullptr;
    int m_TileSet = TILE_SET;
    bool m_ShiftHeld = false;
    bool m_LeftDrag = false;
    bool m_RightDrag = false;
    int m_DragFloor = -1;
    std::string m_OwnFile;
};

// The Create idiom.
CEditorGrid* CreateEditorGrid();
