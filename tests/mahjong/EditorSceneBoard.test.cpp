// The level editor scene: the board under the pointer, its floors, brush, lines and shifts.
#include "EditorSceneFixture.h"

#include "mahjong/editor/SceneMahjongEditor.h"

#include "Application.h"
#include "Config.h"
#include "InputState.h"
#include "Localization.h"
#include "ResourceManager.h"
#include "SceneFixture.h"
#include "SoundManager.h"
#include "TestApp.h"
#include "TextureAtlases.h"
#include "TextureManager.h"
#include "mahjong/LevelFile.h"
#include "mahjong/PathBuilder.h"
#include "mahjong/SceneMahjong.h"
#include "mahjong/TileSuits.h"
#include "mahjong/editor/ChooseMarkWindow.h"
#include "mahjong/editor/EditorGrid.h"
#include "mahjong/editor/TestLevelWindow.h"
#include "managers/ScenesManager.h"
#include "shell/ConfirmWindow.h"
#include "ui/ButtonWidget.h"
#include "ui/ImageWidget.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace ZEL;
using ZEL::fulcrum::ui::CBaseWidget;
namespace ui = ZEL::fulcrum::ui;
using namespace editor_scene_test;

// ---- The board under the pointer

TEST_F(EditorSceneTest, FirstClick_PlacesOnFloorZeroAndTheToolbarShowsTheCounters)
{
    // SetUp made this editor the current scene, so the global points to it. All four toolbar
    // counters read "0" on an empty board.
    EXPECT_EQ(g_SceneMahjongEditor, m_Editor);
    for (const int tag : {401, 402, 403, 404})
    {
        EXPECT_EQ(Text(Panel(), tag), L"0") << tag;
    }
    // Hovering alone shows the brush on the hovered cell at floor 0, in the preview colour.
    MoveTo(CellPoint(10, 6));
    EXPECT_TRUE(Board()->GetBrush()->IsVisible());
    EXPECT_EQ(Board()->GetBrush()->GetGridCell(), (SEditorCell{10, 6, 0}));
    EXPECT_EQ(Board()->GetBrush()->GetBoneColour().GetPackedColor(), CEditorTile::PREVIEW_COLOUR);
    // The click turns the preview into a tile with the normal colour; counters 401 to 403 become
    // "1" and 404 stays "0".
    ClickCell(10, 6);
    ASSERT_NE(Board()->GetTileAt(10, 6, 0), nullptr);
    EXPECT_EQ(Board()->GetTileAt(10, 6, 0)->GetBoneColour().GetPackedColor(), CEditorTile::NORMAL_COLOUR);
    EXPECT_EQ(Text(Panel(), 401), L"1");
    EXPECT_EQ(Text(Panel(), 402), L"1");
    EXPECT_EQ(Text(Panel(), 403), L"1");
    EXPECT_EQ(Text(Panel(), 404), L"0");

    // KEY_G changes the brush type, and counter 404 rises only with a tile laid after that.
    KeyUp(CSceneMahjongEditor::KEY_G);
    ClickCell(20, 6);
    EXPECT_EQ(Text(Panel(), 404), L"1");
    // The brush now rests on the first tile.
    MoveTo(CellPoint(11, 7));
    // The tile at (10, 6) covers (11, 7), so the brush rises to floor 1 on top of it.
    EXPECT_EQ(Board()->GetBrush()->GetGridCell(), (SEditorCell{11, 7, 1}));

    // Off the board the brush goes.
    MoveTo(Vector(2000.0f, 2000.0f, 0.0f));
    // Away from the board the brush is hidden and its floor is -1.
    EXPECT_FALSE(Board()->GetBrush()->IsVisible());
    EXPECT_EQ(Board()->GetBrush()->GetGridCell().floor, -1);
}

// Five tiles are clicked in an order unlike the file's; after one frame, floor 0's container must
// hold them in the file's order.
TEST_F(EditorSceneTest, AFloorDrawsItsTilesInTheLevelFilesOrderWhateverOrderTheyCameIn)
{
    for (const int x : {4, 8, 12})
    {
        ClickCell(x, 10);
    }
    ClickCell(12, 2);
    ClickCell(4, 2);
    // One frame lets the board reorder the floor's children before they are read.
    Run(FRAME);
    std::vector<CBaseWidget*> drawn;
    for (CBaseWidget* child : Board()->GetFloorContainer(0)->GetChildren())
    {
        drawn.push_back(child);
    }
    // By x - y from the upper-right corner, then by y on one diagonal: (4, 2) and (12, 10) share one.
    const std::vector<CBaseWidget*> fileOrder = {Board()->GetTileAt(12, 2, 0), Board()->GetTileAt(4, 2, 0),
                                                 Board()->GetTileAt(12, 10, 0), Board()->GetTileAt(8, 10, 0),
                                                 Board()->GetTileAt(4, 10, 0)};
    // Comparing the widget pointers checks both which tiles are drawn and the order they are drawn
    // in.
    EXPECT_EQ(drawn, fileOrder);
}

TEST_F(EditorSceneTest, TileOnFloorNineteen_TurnsTheBrushRedOverItAndClicksPlaceNothing)
{
    // Twenty clicks on one cell stack floors 0 to 19, each tile on the one below it.
    for (int floor = 0; floor < 20; ++floor)
    {
        ClickCell(10, 6);
    }
    EXPECT_EQ(Board()->GetTileCount(), 20);
    EXPECT_EQ(Text(Panel(), 401), L"20");
    EXPECT_EQ(Text(Panel(), 402), L"20");
    MoveTo(CellPoint(10, 7));
    // Over the stack the brush reports floor 20, one past the last allowed, so it turns red with
    // the blocked colour and the next click adds nothing.
    EXPECT_EQ(Board()->GetBrush()->GetGridCell().floor, 20);
    EXPECT_TRUE(Board()->GetBrush()->IsRed());
    EXPECT_EQ(Board()->GetBrush()->GetBoneColour().GetPackedColor(), CEditorTile::BLOCKED_COLOUR);
    ClickCell(10, 7);
    EXPECT_EQ(Board()->GetTileCount(), 20);
    // Away from the stack the brush is itself again.
    MoveTo(CellPoint(20, 6));
    EXPECT_FALSE(Board()->GetBrush()->IsRed());
}

TEST_F(EditorSceneTest, PageDown_HidesTheUpperFloorAndItsPlacesTakeNoTile)
{
    ClickCell(10, 6);
    ClickCell(10, 6);
    ClickCell(10, 6);
    // PageDown is consumed and hides floor 2. Counter 401 drops from 3 to 2 while 402 still counts
    // all 3 tiles.
    EXPECT_EQ(KeyUp(CEditorGrid::KEY_PAGE_DOWN), ui::RC_STOP);
    EXPECT_EQ(Text(Panel(), 401), L"2");
    EXPECT_EQ(Text(Panel(), 402), L"3");
    EXPECT_FALSE(Board()->GetFloorContainer(2)->IsVisible());
    EXPECT_TRUE(Board()->GetFloorContainer(1)->IsVisible());
    // The brush here would rest on the hidden floor 2, so it turns red and the click lays nothing
    // until PageUp shows that floor again.
    MoveTo(CellPoint(11, 6));
    EXPECT_TRUE(Board()->GetBrush()->IsRed());
    ClickCell(11, 6);
    EXPECT_EQ(Board()->GetTileCount(), 3);
    KeyUp(CEditorGrid::KEY_PAGE_UP);
    EXPECT_TRUE(Board()->GetFloorContainer(2)->IsVisible());
    ClickCell(11, 6);
    EXPECT_EQ(Board()->GetTileCount(), 4);
}

TEST_F(EditorSceneTest, Mouse_RightButtonRemovesTheTopTileAndDragsPaintAndErase)
{
    // A left drag paints on the first tile's floor wherever the tiles fit.
    MoveTo(CellPoint(2, 2));
    // Drag from x 2 to x 8. Only x 2, 4, 6 and 8 get tiles, because each odd cell overlaps the
    // tile laid just before it.
    Press();
    for (int x = 3; x <= 8; ++x)
    {
        MoveTo(CellPoint(x, 2));
    }
    Release();
    EXPECT_EQ(Board()->GetTileCount(), 4);
    for (const int x : {2, 4, 6, 8})
    {
        EXPECT_NE(Board()->GetTileAt(x, 2, 0), nullptr) << x;
    }
    // Moving after the release paints nothing.
    MoveTo(CellPoint(12, 2));
    EXPECT_EQ(Board()->GetTileCount(), 4);

    // A plain click on an existing tile stacks a fifth tile on floor 1.
    ClickCell(4, 2);
    EXPECT_EQ(Board()->GetTileCount(), 5);
    // The right button takes the tile of the brush's cell one floor below: the top one.
    ClickCell(4, 2, 2);
    // The floor-1 tile is gone, and the brush, now over a single tile, is not red.
    EXPECT_EQ(Board()->GetTileCount(), 4);
    EXPECT_EQ(Board()->GetTileAt(4, 2, 1), nullptr);
    EXPECT_FALSE(Board()->GetBrush()->IsRed());

    // A right drag erases along its floor.
    MoveTo(CellPoint(2, 2));
    // Pressing the right button turns the brush red before any move. The drag then removes every
    // tile along the row, and counter 402 follows down to "0".
    Press(2);
    EXPECT_TRUE(Board()->GetBrush()->IsRed());
    for (int x = 3; x <= 8; ++x)
    {
        MoveTo(CellPoint(x, 2));
    }
    Release(2);
    EXPECT_EQ(Board()->GetTileCount(), 0);
    EXPECT_EQ(Text(Panel(), 402), L"0");
}

TEST_F(EditorSceneTest, ShiftLine_PreviewsWhileHeldAndAClickLaysTheWholeRow)
{
    ClickCell(4, 6);
    MoveTo(CellPoint(12, 6));
    // Tile counts here include preview tiles. With one tile at x 4 and the brush at x 12, Shift
    // fills x 6, 8 and 10, giving 4; with the brush at x 8 only x 6 is filled, giving 2.
    EXPECT_EQ(Current()->OnKeyDown(KEY_SHIFT), ui::RC_STOP);
    EXPECT_EQ(Board()->GetTileCount(), 4);
    EXPECT_EQ(Board()->GetTileAt(8, 6, 0)->GetBoneColour().GetPackedColor(), CEditorTile::PREVIEW_COLOUR);
    // Moving the brush lays the line anew.
    MoveTo(CellPoint(8, 6));
    EXPECT_EQ(Board()->GetTileCount(), 2);
    MoveTo(CellPoint(12, 6));
    EXPECT_EQ(Board()->GetTileCount(), 4);
    KeyUp(KEY_SHIFT);
    // Releasing Shift without a click removes the previews, leaving only the first tile.
    EXPECT_EQ(Board()->GetTileCount(), 1);
    EXPECT_EQ(Text(Panel(), 403), L"1");

    Current()->OnKeyDown(KEY_SHIFT);
    Press();
    Release();
    KeyUp(KEY_SHIFT);
    // A click while Shift is held lays the previews and the brush's own cell at x 12 as real
    // tiles: 5, none of them a preview.
    EXPECT_EQ(Board()->GetTileCount(), 5);
    for (const int x : {4, 6, 8, 10, 12})
    {
        ASSERT_NE(Board()->GetTileAt(x, 6, 0), nullptr) << x;
        EXPECT_FALSE(Board()->GetTileAt(x, 6, 0)->IsPreview()) << x;
    }
}

TEST_F(EditorSceneTest, Arrows_ShiftTheLayoutUnlessAFieldHasTheCaret)
{
    ClickCell(4, 6);
    // With no field focused, key 39 is consumed and moves the tile from x 4 to x 5.
    EXPECT_EQ(KeyUp(39), ui::RC_STOP);
    EXPECT_NE(Board()->GetTileAt(5, 6, 0), nullptr);
    // The arrows move the caret of a focused field.
    ClickAt(test::CentreOf(Panel()->GetField(CEditorPanel::TAG_PACK)));
    ASSERT_TRUE(Panel()->HasFocusedField());
    KeyUp(39);
    EXPECT_NE(Board()->GetTileAt(5, 6, 0), nullptr);
}
