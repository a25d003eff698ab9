/*
 * Builds the widget side of the level editor on top of CEditorLayout, which holds the rules and
 * the tile records. CEditorGrid registers itself as the layout's view and answers each layout
 * event by creating, moving, tinting or destroying a CEditorTile. It keeps m_Tiles indexed exactly
 * like the layout's records and puts each tile into the container of its floor. Pointer movement
 * keeps a brush tile on the cell and landing floor under the mouse. A left press places a tile and
 * a left drag keeps placing on the same floor, while a right press removes the tile below the
 * brush and a right drag erases on that floor. Shift previews a line from the last placed tile,
 * the arrows shift the layout, and Page Up and Page Down change the current floor. Saving and
 * loading go through the level file, and m_OwnFile records which file the board belongs to.
 */
#include "mahjong/editor/EditorGrid.h"

#include "Application.h"
#include "InputState.h"
#include "ResourceManager.h"
#include "mahjong/LevelFile.h"
#include "mahjong/editor/EditorPanel.h"
#include "ui/ImageWidget.h"
#include "ui/WidgetRegistry.h"

using ZEL::Vector;
using ZEL::fulcrum::ui::CBaseWidget;
using ZEL::fulcrum::ui::ReturnCodes;
namespace ui = ZEL::fulcrum::ui;

namespace
{

constexpr const char* BACKGROUND_IMAGE = "images/mahjong/editor/tile_back.png";
constexpr float BOARD_TILE_SCALE = 0.75f;
constexpr int TILE_SET_FULL_SCALE = 1;
constexpr int BUTTON_LEFT = 0;
constexpr int BUTTON_RIGHT = 2;
constexpr int FLOOR_UP = 0;
constexpr int FLOOR_DOWN = 1;

// A floor draws its tiles in the level file's order, along the diagonals from the upper-right corner, so a
// bone's sides overlap its neighbours as they will in the game.
int DrawOrder(int x, int y)
{
    // Sorts by diagonal first and then by row. Because y stays below BOARD_ROWS, the + y term
    // never reaches the next diagonal. For example, cell (0, 1) gets BOARD_ROWS + 1 and cell (1,
    // 1) gets 1, so a tile sorts after its right-hand neighbour.
    return (y - x) * BOARD_ROWS + y;
}

Vector FloorShift(int floor)
{
    // Moves each floor right and up by EDITOR_FLOOR_SHIFT per floor. For example, floor 2 is
    // offset by (2 * shift, -2 * shift).
    return {EDITOR_FLOOR_SHIFT * static_cast<float>(floor), -EDITOR_FLOOR_SHIFT * static_cast<float>(floor),
            0.0f};
}

} // namespace

// CEditorTile --------------------------------------------------------------------------------------------

CEditorTile::~CEditorTile() = default;

void CEditorTile::Init(int tileSet)
{
    CBaseTile::Init(tileSet);
    // Resets the cell and both flags so that every tile starts untinted and off the grid.
    m_Cell = SEditorCell();
    m_Preview = false;
    m_Red = false;
    if (tileSet != TILE_SET_FULL_SCALE)
    {
        SetScaleF(BOARD_TILE_SCALE, BOARD_TILE_SCALE, BOARD_TILE_SCALE);
    }
}

// All three pointers must be non-null; they are written without checks.
void CEditorTile::GetGridPosition(int* x, int* y, int* floor) const
{
    *x = m_Cell.x;
    *y = m_Cell.y;
    *floor = m_Cell.floor;
}

void CEditorTile::SetRed(bool on)
{
    m_Red = on;
    if (on)
    {
        // Red wins over the preview colour while it is on.
        TintBone(m_BlockedColour);
        return;
    }
    // SetPreview does not retint by itself. Callers change the preview flag and then call
    // SetRed(false) so the new colour shows.
    TintBone(m_Preview ? m_PreviewColour : m_NormalColour);
}

void CEditorTile::TintBone(const ZEL::Color& colour)
{
    // A tile without a bone takes no tint. GetBoneColour then gives a default Color.
    if (m_Bone != nullptr)
    {
        m_Bone->SetColor(colour, true);
    }
}

ZEL::Color CEditorTile::GetBoneColour() const
{
    return m_Bone != nullptr ? m_Bone->GetOwnColor() : ZEL::Color();
}

CEditorTile* CreateEditorTile()
{
    return ui::CreateWidget<CEditorTile>();
}

// CEditorGrid --------------------------------------------------------------------------------------------

CEditorGrid::~CEditorGrid()
{
    // The tiles go with their containers; the layout must not tell widgets that are already gone.
    m_Layout.SetView(nullptr);
}

void CEditorGrid::Init()
{
    // Adds the background first and the floor containers next. The brush is added last, so it
    // comes after all of them among the board's children.
    SetSizeF(EDITOR_BOARD_WIDTH, EDITOR_BOARD_HEIGHT, 0.0f);
    m_Background = ui::CreateImageWidget();
    m_Background->SetTexture(BACKGROUND_IMAGE);
    AddChild(m_Background);

    m_ShiftHeld = false;
    m_LeftDrag = false;
    m_RightDrag = false;
    m_TileSet = TILE_SET;
    m_DragFloor = -1;
    // From this point on, every change to the layout calls back into the OnTile and On handlers
    // below. The destructor undoes this before the widgets go.
    m_Layout.SetView(this);

    // Creates one container per floor, offset by FloorShift, so placed tiles take their floor
    // offset from the container. Each container orders its tiles by the DrawOrder layer, and the
    // container's own layer is its floor number.
    for (int floor = 0; floor < BOARD_FLOORS; ++floor)
    {
        CBaseWidget* container = ui::CreateBaseWidget();
        container->SetSizeF(EDITOR_BOARD_WIDTH, EDITOR_BOARD_HEIGHT, 0.0f);
        container->SetPosition(FloorShift(floor));
        container->SetUpdatable(true);
        container->SetChildOrder(ui::CO_BY_LAYER);
        AddChild(container);
        container->SetLayer(floor);
        m_Floors[static_cast<size_t>(floor)] = container;
    }

    m_Brush = CreateEditorTile();
    // Calls the base Init directly, so the brush's cell and flags keep their defaults. Its scale
    // is then set to 0.75 unconditionally.
    m_Brush->CBaseTile::Init(m_TileSet);
    m_Brush->SetScaleF(BOARD_TILE_SCALE, BOARD_TILE_SCALE, BOARD_TILE_SCALE);
    // Sets the preview flag and then SetRed(false), which gives the brush the preview colour. It
    // stays hidden until the pointer is over the board.
    m_Brush->SetPreview(true);
    m_Brush->SetRed(false);
    m_Brush->SetVisible(false);
    AddChild(m_Brush);

    UpdateCursor();
    SetUpdatable(true);
    SetInputHandler([this](CBaseWidget* widget, ui::CBaseWidget_EventType type,
                           const ui::CBaseWidget_EventData& data) { return OnInput(widget, type, data); });
}

void CEditorGrid::SetPanel(CEditorPanel* panel)
{
    m_Panel = panel;
    // Pushes the current counters and floor visibility to the new panel straight away.
    OnCountersChanged();
}

Vector CEditorGrid::CellToPosition(int x, int y, int /*floor*/)
{
    // The floor argument is ignored. Placed tiles get their floor offset from their container, and
    // the brush adds FloorShift itself.
    return CEditorLayout::CellToPosition(x, y);
}

bool CEditorGrid::IsPointerOver()
{
    const ZEL::CInputState& input = ZEL::g_Application->GetInputState();
    // Reads the pointer from the application's input state rather than from an event, so it also
    // works during key events.
    return HitTest(Vector(input.GetMouseX(), input.GetMouseY(), 0.0f));
}

SEditorCell CEditorGrid::CursorCell()
{
    const ZEL::CInputState& input = ZEL::g_Application->GetInputState();
    // From the board's upper-left corner, in board units, whatever the screen's scale.
    const Vector local =
        WorldToLocal(Vector(input.GetMouseX(), input.GetMouseY(), 0.0f)) + GetHotSpotOffset(GetHotSpot());
    SEditorCell cell;
    // The landing floor is one above the highest tile found in the 3x3 area below the current
    // floor, or 0 when there is none.
    CEditorLayout::CursorCell(local.x, local.y, &cell.x, &cell.y);
    cell.floor = m_Layout.LandingFloor(cell.x, cell.y);
    return cell;
}

void CEditorGrid::TintBrush(bool red)
{
    m_Brush->SetRed(red);
}

void CEditorGrid::SetBrushCell(int x, int y, int floor)
{
    // The brush turns red on any floor the layout refuses. Otherwise the red is cleared, except
    // during a right drag, where the right press has made it red on purpose.
    if (!m_Layout.TakesTile(floor))
    {
        TintBrush(true);
    }
    else if (m_Brush->IsRed() && !m_RightDrag)
    {
        TintBrush(false);
    }
    m_Brush->SetGridCell({x, y, floor});
    // The brush sits directly on the board rather than in a floor container, so it adds the floor
    // offset here.
    m_Brush->SetPosition(CellToPosition(x, y, floor) + FloorShift(floor));
    // Sorts the board's children itself when they are kept by layer.
    m_Brush->SetLayer(floor);
}

void CEditorGrid::UpdateCursor()
{
    // Returns early when called before Init has made the brush.
    if (m_Brush == nullptr)
    {
        return;
    }
    if (IsPointerOver())
    {
        const SEditorCell cell = CursorCell();
        // Staying on the same cell does nothing, so the Shift preview is rebuilt only when the
        // cell changes.
        if (cell == m_Brush->GetGridCell())
        {
            return;
        }
        SetBrushCell(cell.x, cell.y, cell.floor);
        m_Brush->SetVisible(true);
        if (m_ShiftHeld)
        {
            // Removes the old preview line before laying the one for the new cell, so two lines
            // are never shown together.
            ClearPreview();
            PreviewLine();
        }
        return;
    }
    // Uses a brush floor of -1 to mean off the board, so this cleanup runs only once per exit. A
    // Shift preview is cleared here because the key-up handler clears one only while the pointer
    // is over the board.
    if (m_Brush->GetGridCell().floor != -1)
    {
        if (m_ShiftHeld)
        {
            ClearPreview();
        }
        m_Brush->SetGridCell(SEditorCell());
        m_Brush->SetVisible(false);
    }
}

void CEditorGrid::PlaceTile()
{
    const SEditorCell cell = m_Brush->GetGridCell();
    // Records the floor so that OnMouseMove can keep placing or erasing on it during a drag.
    m_DragFloor = cell.floor;
    CreateTileAt(cell.x, cell.y, cell.floor, m_Brush->GetType(), m_Brush->GetSuit(), false);
    // Recomputes shading because the new tile can cover tiles on the floor below.
    UpdateShading();
}

void CEditorGrid::CreateTileAt(int x, int y, int floor, int type, int suit, bool preview)
{
    m_Layout.CreateTileAt(x, y, floor, type, suit, preview);
}

void CEditorGrid::RemoveTile(int x, int y, int floor)
{
    m_Layout.RemoveTile(x, y, floor);
}

void CEditorGrid::Clear()
{
    // The layout reports each removed tile, and OnTileRemoved destroys its widget through m_Tiles.
    // Emptying m_Tiles first would leave those widgets alive.
    m_Layout.Clear();
    m_Tiles.clear();
    // An empty board is no level any more: the next key that saves over a file asks first.
    m_OwnFile.clear();
    // Refreshes the brush, since an empty board changes the landing floor to 0.
    UpdateCursor();
}

void CEditorGrid::PreviewLine()
{
    m_Layout.PreviewLine(m_Brush->GetGridCell(), m_Brush->GetType(), m_Brush->GetSuit());
}

void CEditorGrid::ChangeFloor(int direction)
{
    // Page Up passes 0 to raise the current floor and Page Down passes 1 to lower it. The cursor
    // is then refreshed because the landing floor depends on the current floor.
    m_Layout.ChangeFloor(direction);
    UpdateCursor();
}

CEditorTile* CEditorGrid::GetTileAt(int x, int y, int floor) const
{
    // Any index outside m_Tiles, such as the one returned for an empty cell, gives null.
    const int index = m_Layout.TileAt(x, y, floor);
    if (index < 0 || static_cast<size_t>(index) >= m_Tiles.size())
    {
        return nullptr;
    }
    return m_Tiles[static_cast<size_t>(index)];
}

CBaseWidget* CEditorGrid::GetFloorContainer(int floor) const
{
    if (floor < 0 || floor >= BOARD_FLOORS)
    {
        return nullptr;
    }
    return m_Floors[static_cast<size_t>(floor)];
}

ReturnCodes CEditorGrid::OnInput(CBaseWidget* /*widget*/, ui::CBaseWidget_EventType type,
                                 const ui::CBaseWidget_EventData& data)
{
    switch (type)
    {
    case ui::WE_CLICK:
        // A click ends any drag. The brush loses its red unless it sits at EDITOR_FLOOR_ABOVE_ALL,
        // where the layout never takes a tile.
        m_LeftDrag = false;
        m_RightDrag = false;
        m_DragFloor = -1;
        if (m_Brush->IsRed() && m_Brush->GetGridCell().floor != EDITOR_FLOOR_ABOVE_ALL)
        {
            TintBrush(false);
        }
        return ui::RC_STOP;
    case ui::WE_MOUSE_DOWN:
    {
        const SEditorCell cell = m_Brush->GetGridCell();
        // Passes on a press outside the board, or one made while the brush is off the board.
        if (!HitTest(data.position) || cell.floor == -1)
        {
            return ui::RC_CONTINUE;
        }
        // The board takes this press and its release, which the toolbar's fields never see: a field
        // would keep the caret and the keys meant for the board.
        if (m_Panel != nullptr)
        {
            m_Panel->UnfocusFields();
        }
        if (data.button == BUTTON_LEFT)
        {
            // The drag starts even on a refused floor. The press then continues to other widgets.
            m_LeftDrag = true;
            if (!m_Layout.TakesTile(cell.floor))
            {
                return ui::RC_CONTINUE;
            }
            if (m_ShiftHeld)
            {
                // Turns the previewed line into real tiles before placing the tile under the
                // brush, which then becomes the last placed tile.
                CommitPreview();
            }
            PlaceTile();
            // The new tile fills its area, so the landing floor under the pointer rises. For
            // example, a tile placed on floor 0 with the current floor at 1 moves the brush to
            // floor 1.
            UpdateCursor();
            return ui::RC_STOP;
        }
        if (data.button == BUTTON_RIGHT)
        {
            m_RightDrag = true;
            TintBrush(true);
            // Removes only the tile whose own cell is the brush cell, one floor below the landing
            // floor. The drag then erases on that floor.
            if (cell.floor > 0 && m_Layout.TileAt(cell.x, cell.y, cell.floor - 1) != BOARD_EMPTY_CELL)
            {
                m_DragFloor = cell.floor - 1;
                RemoveTile(cell.x, cell.y, cell.floor - 1);
                UpdateCursor();
            }
        }
        return ui::RC_STOP;
    }
    case ui::WE_KEY_DOWN:
        if (data.key != KEY_SHIFT)
        {
            return ui::RC_CONTINUE;
        }
        // Held keys repeat; the line is laid once per press.
        if (!m_ShiftHeld)
        {
            m_ShiftHeld = true;
            if (IsPointerOver())
            {
                PreviewLine();
            }
        }
        return ui::RC_STOP;
    case ui::WE_KEY_UP:
        if (data.key == KEY_SHIFT)
        {
            m_ShiftHeld = false;
            if (IsPointerOver())
            {
                ClearPreview();
            }
            return ui::RC_STOP;
        }
        // Handles only key codes 37 to 40. KeyToDirection maps 40, and any other code, to down.
        if (data.key >= KEY_ARROW_FIRST && data.key <= KEY_ARROW_LAST)
        {
            // The arrows also move the caret of a toolbar field; then they leave the layout alone.
            if (m_Panel == nullptr || !m_Panel->HasFocusedField())
            {
                ShiftLayout(KeyToDirection(data.key));
            }
            return ui::RC_STOP;
        }
        if (data.key == KEY_PAGE_UP || data.key == KEY_PAGE_DOWN)
        {
            ChangeFloor(data.key == KEY_PAGE_UP ? FLOOR_UP : FLOOR_DOWN);
            return ui::RC_STOP;
        }
        return ui::RC_CONTINUE;
    default:
        return ui::RC_CONTINUE;
    }
}

ReturnCodes CEditorGrid::OnMouseMove(const Vector& point)
{
    CBaseWidget::OnMouseMove(point);
    UpdateCursor();
    const SEditorCell cell = m_Brush->GetGridCell();
    // Leaving the board ends both drags, but m_DragFloor keeps its value until the next click.
    if (cell.floor == -1)
    {
        m_LeftDrag = false;
        m_RightDrag = false;
        return ui::RC_CONTINUE;
    }
    if (m_LeftDrag && m_DragFloor != -1)
    {
        // Places only on the floor of the last placed tile and only where the whole 3x3 area is
        // free, so a drag lays a flat row with no overlaps.
        if (cell.floor == m_Layout.GetLastPlacedCell().floor && IsAreaFree(cell.x, cell.y, cell.floor))
        {
            PlaceTile();
            UpdateCursor();
        }
    }
    else if (m_RightDrag && m_DragFloor != -1)
    {
        const int index = m_Layout.TileAt(cell.x, cell.y, m_DragFloor);
        const STileRecord* tile = m_Layout.GetTile(index);
        // Erases only where the layout gives a record whose blocked flag is clear. UpdateShading
        // sets that flag for a tile covered from the floor above.
        if (tile != nullptr && !tile->blocked)
        {
            RemoveTile(cell.x, cell.y, m_DragFloor);
        }
    }
    return ui::RC_CONTINUE;
}

bool CEditorGrid::SaveLevel(int pack, int level, int distance, int minSteps, int maxSteps)
{
    // The layout supplies only the tiles. The level numbers and step task come from the arguments.
    SLevelData data = m_Layout.ToLevelData();
    data.pack = pack;
    data.level = level;
    data.distance = distance;
    data.minStepTask = minSteps;
    data.maxStepTask = maxSteps;
    // On failure, m_OwnFile and the cache are left as they were.
    if (!WriteLevelFile(data))
    {
        return false;
    }
    // A document cached before the save would be what the next load, play or test reads.
    m_OwnFile = LevelFilePath(pack, level);
    ZEL::g_Application->GetResourceManager().Forget(m_OwnFile);
    return true;
}

void CEditorGrid::LoadLevel(int pack, int level)
{
    // Clear also empties m_OwnFile. A failed read therefore leaves it empty, with a default-built
    // data filling the panel.
    Clear();
    SLevelData data;
    m_OwnFile = ReadLevelFile(pack, level, &data, -1) ? LevelFilePath(pack, level) : std::string();
    // Shows the level fields only when both pack and level are not -1. Anything else counts as the
    // scratch level.
    if (pack != -1 && level != -1 && m_Panel != nullptr)
    {
        m_Panel->ShowLevelFields(pack, level, data.distance, data.minStepTask, data.maxStepTask);
    }
    else if (m_Panel != nullptr)
    {
        // The scratch level has no numbers of its own, but the values typed for it come back with it.
        m_Panel->ShowLevelValues(data.distance, data.minStepTask, data.maxStepTask);
    }
    for (const SLevelObject& object : data.objects)
    {
        CreateTileAt(object.x, object.y, object.floor, object.type, object.suit, false);
    }
    // Creating a tile does not shade by itself, so shading is done once after all the tiles are
    // in.
    UpdateShading();
    UpdateCursor();
}

// What the layout tells ------------------------------------------------------------------------------------

void CEditorGrid::OnTileAdded(int index)
{
    const STileRecord* record = m_Layout.GetTile(index);
    CEditorTile* tile = CreateEditorTile();
    // Uses the tile's own Init, which scales the widget to 0.75 when the tile set is not 1.
    tile->Init(m_TileSet);
    tile->SetIndex(index);
    tile->SetBoard(&m_Layout.GetBoard());
    tile->SetSuit(record->suit);
    tile->SetType(record->type, false);
    // Sets the preview flag before SetRed(false), so the tile comes up in the preview or the
    // normal colour as its record says.
    tile->SetPreview(m_Layout.IsPreview(index));
    tile->SetRed(false);
    // Leaves out the floor offset here; the container added below applies it.
    tile->SetPosition(CellToPosition(record->x, record->y, record->floor));
    tile->SetGridCell({record->x, record->y, record->floor});
    // Grows m_Tiles with null slots so that the widget sits at the same index as its layout
    // record.
    if (static_cast<size_t>(index) >= m_Tiles.size())
    {
        m_Tiles.resize(static_cast<size_t>(index) + 1, nullptr);
    }
    m_Tiles[static_cast<size_t>(index)] = tile;
    tile->SetLayer(DrawOrder(record->x, record->y));
    // The record's floor selects the container, so it must lie between 0 and BOARD_FLOORS - 1.
    m_Floors[static_cast<size_t>(record->floor)]->AddChild(tile);
}

void CEditorGrid::OnTileRemoved(int index)
{
    // Ignores indices that have no widget.
    if (index < 0 || static_cast<size_t>(index) >= m_Tiles.size())
    {
        return;
    }
    CEditorTile*& tile = m_Tiles[static_cast<size_t>(index)];
    if (tile != nullptr)
    {
        // The record is about to be dropped or reused; the dying widget keeps a copy.
        tile->SetBoard(nullptr);
        tile->Destroy();
        // Clears the slot so that a later drop moves a null and nothing is destroyed twice.
        tile = nullptr;
    }
}

void CEditorGrid::OnTileDropped(int index, int moved)
{
    // The widget at moved follows its record into the freed slot and learns its new index. Then
    // m_Tiles shrinks to the board's count. For example, with 5 records, removing 1 moves 4 into
    // slot 1 and the list shrinks to 4.
    if (moved >= 0 && static_cast<size_t>(moved) < m_Tiles.size())
    {
        CEditorTile* tile = m_Tiles[static_cast<size_t>(moved)];
        m_Tiles[static_cast<size_t>(index)] = tile;
        if (tile != nullptr)
        {
            tile->SetIndex(index);
        }
    }
    m_Tiles.resize(static_cast<size_t>(m_Layout.GetBoard().GetTileCount()));
}

void CEditorGrid::OnTileMoved(int index)
{
    CEditorTile* tile = m_Tiles[static_cast<size_t>(index)];
    const STileRecord* record = m_Layout.GetTile(index);
    tile->SetGridCell({record->x, record->y, record->floor});
    // Keeps the layer as it is: a shift moves every tile by the same step, which changes y - x and
    // y equally for all tiles, so their draw order holds.
    tile->SetPosition(CellToPosition(record->x, record->y, record->floor));
    // Applies the new position at once rather than waiting for the next update.
    tile->UpdateTransform();
}

void CEditorGrid::OnPreviewChanged(int index)
{
    CEditorTile* tile = m_Tiles[static_cast<size_t>(index)];
    // After a commit, the tile loses the preview flag and SetRed(false) turns it back to the
    // normal colour.
    tile->SetPreview(m_Layout.IsPreview(index));
    tile->SetRed(false);
}

void CEditorGrid::OnShadingChanged()
{
    // Copies the layout's dark flags onto every widget that exists.
    for (size_t i = 0; i < m_Tiles.size(); ++i)
    {
        if (m_Tiles[i] != nullptr)
        {
            m_Tiles[i]->SetDark(m_Layout.IsDark(static_cast<int>(i)));
        }
    }
}

void CEditorGrid::OnCountersChanged()
{
    const int current = m_Layout.GetCurrentFloor();
    for (int floor = BOARD_FLOORS - 1; floor >= 0; --floor)
    {
        if (m_Floors[static_cast<size_t>(floor)] != nullptr)
        {
            // Shows only the floors below the current one. For example, with the current floor at
            // 2, floors 0 and 1 are visible.
            m_Floors[static_cast<size_t>(floor)]->SetVisible(floor < current);
        }
    }
    if (m_Panel != nullptr)
    {
        m_Panel->ShowCounters(current, m_Layout.GetFloorCount(), m_Layout.GetTileCount(),
                              m_Layout.GetGoldCount());
    }
}

CEditorGrid* CreateEditorGrid()
{
    return ui::CreateWidget<CEditorGrid>();
}
