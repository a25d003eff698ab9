// The level editor scene on the shipped toolbar and dialog screens, driven by pointer and key walks: the
// board under the pointer, the keys, the checks and their dialogs, the toolbar, the pickers, saving and
// loading, playing and the dry run. Every file goes to the test's own resource folder.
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

namespace
{

// One update step at sixty per second; Run advances in whole steps of this length, so tests pass
// multiples of it to wait a set number of updates.
constexpr float FRAME = 1.0f / 60.0f;
// Key codes sent through OnKeyDown and OnKeyUp: Escape answers an open dialog, and holding Shift
// shows the line preview that a click then lays.
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_SHIFT = 16;

// The game scene's screen, enough to play a level.
const char* GAME_SCREEN = R"(<elements>
  <object type="image" tag="200" texture="images/none.png"/>
  <object type="container" tag="300"/>
  <object type="container" tag="303"/>
  <object type="container" tag="301" touch="1"/>
  <object type="container" tag="302" touch="1"/>
  <object type="image" tag="201" texture="images/none.png"/>
</elements>)";

// Builds one level object from its five fields, in the order the level file lists them: x, y,
// floor, type, suit.
SLevelObject Obj(int x, int y, int floor, int type, int suit)
{
    SLevelObject object;
    object.x = x;
    object.y = y;
    object.floor = floor;
    object.type = type;
    object.suit = suit;
    return object;
}

std::wstring Text(CBaseWidget* root, int tag)
{
    auto* text = dynamic_cast<ui::CTextWidget*>(root != nullptr ? root->GetChildByTag(tag, true) : nullptr);
    return text != nullptr ? text->GetShownText() : L"<none>";
}

// Each test gets a fresh app, a started player and a new editor set as the current scene. The
// helpers drive that scene through the same pointer and key calls the application would make.
class EditorSceneTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Set before anything starts, so paths derived from the variable during the test resolve
        // under the test's own root. TearDown removes it again.
        setenv("XDG_DATA_HOME", (m_App.Root() / "data").c_str(), 1);
        test::OpenFakeScreen(App(), 1024, 768);
        App().GetTextureManager().CreatePlaceholderTexture();
        // Config goes in with cheats off; a test that needs cheats calls SetConfig(true) again.
        SetConfig(false);
        test::CopyShipped(m_App,
                          {"xml/fonts.xml", "xml/screens/common/dialog.xml",
                           "xml/screens/mahjong/editor/panel_toolbar.xml"},
                          {"fonts", "atlases", "images/mahjong/editor"});
        // The minimal game screen above is enough for a play started from the editor to build its
        // scene.
        m_App.WriteResource("xml/screens/mahjong/mahjong.xml", GAME_SCREEN);
        App().LoadFonts("xml/fonts.xml");
        App().GetAtlases().LoadAll("atlases");
        // A fatal failure in SetUp stops gtest from running the test body.
        ASSERT_TRUE(test::StartFirstPlayer(App()));
        m_Editor = CreateSceneMahjongEditor();
        fulcrum::managers::GetScenesManager()->SetScene(m_Editor);
        // One update runs the new scene once before any test reads widget positions.
        Run(FRAME);
    }

    void TearDown() override
    {
        // Shared mahjong state is torn down and sound is shut down before the variable set in
        // SetUp is removed.
        test::DestroyMahjongShared();
        App().GetSoundManager().Shutdown();
        unsetenv("XDG_DATA_HOME");
    }

    // Rewrites the whole config file. With 20 levels to a pack and 150 levels in all, the editor
    // accepts pack 1 to 8 (150 / 20 = 7.5, rounded up) and level 1 to 20.
    void SetConfig(bool cheats)
    {
        m_App.WriteResource("xml/config.xml", std::string(R"(<elements>
  <element id="locale" type="string" value="en"/>
  <element id="cell_width" type="int" value="50"/>
  <element id="cell_height" type="int" value="70"/>
  <element id="cell_floor_offset_x" type="float" value="4.5"/>
  <element id="cell_floor_offset_y" type="float" value="-5.25"/>
  <element id="levels_in_pack" type="int" value="20"/>
  <element id="levels_count" type="int" value="150"/>
  <element id="cheats" type="bool" value=")") + (cheats ? "true" : "false") +
                                                  "\"/>\n</elements>");
        // The cached document is forgotten first; otherwise Load would read the text cached by an
        // earlier call instead of the file just written.
        App().GetResourceManager().Forget("xml/config.xml");
        App().GetConfig().Load("xml/config.xml");
    }

    CGameApplication& App() { return m_App.App(); }
    CEditorGrid* Board() const { return m_Editor->GetBoard(); }
    CEditorPanel* Panel() const { return m_Editor->GetPanel(); }
    // This is read anew each time, because playing a level or opening the editor from the game
    // replaces the scene.
    CBaseWidget* Current() const { return fulcrum::managers::GetScenesManager()->GetCurrentScene(); }

    // Steps whole frames until seconds is covered. The 1e-4 slack stops float error from adding a
    // frame, so Run(FRAME * 2) is exactly two updates and Run(0.5f) is thirty.
    void Run(float seconds)
    {
        for (float passed = 0.0f; passed < seconds - 1e-4f; passed += FRAME)
        {
            // The scene is fetched each frame because an update can switch scenes; with no scene
            // there is nothing to step.
            CBaseWidget* scene = Current();
            if (scene == nullptr)
            {
                return;
            }
            scene->Update(FRAME);
            // Pending work is processed and widgets marked for deletion are freed after every
            // update, so they are gone before the next frame.
            scene->ProcessPending();
            ui::GetWidgetRegistry()->DeletePending();
        }
    }

    // The design point over the centre of the tile at the cell, on the board's lowest floor.
    Vector CellPoint(int x, int y)
    {
        // Bounds are refreshed so that a layout change since the last frame is seen. The smallest
        // x and y over the four corners give the upper-left corner whatever order the corners come
        // in. CellToPosition adds the cell's offset from there.
        Board()->UpdateBounds();
        const auto& quad = Board()->GetWorldQuad();
        float left = quad[0].x;
        float top = quad[0].y;
        for (const Vector& corner : quad)
        {
            left = std::min(left, corner.x);
            top = std::min(top, corner.y);
        }
        return Vector(left, top, 0.0f) + CEditorLayout::CellToPosition(x, y);
    }

    void MoveTo(const Vector& point)
    {
        // The input state is updated as well, because Press and Release read the pointer position
        // from it.
        App().GetInputState().SetMousePosition(point.x, point.y, false);
        Current()->OnMouseMove(point);
    }
    // Button 0 places tiles; the tests pass 2 for the button that removes them.
    void Press(int button = 0)
    {
        const CInputState& input = App().GetInputState();
        Current()->OnMouseDown(Vector(input.GetMouseX(), input.GetMouseY(), 0.0f), button);
    }
    void Release(int button = 0)
    {
        const CInputState& input = App().GetInputState();
        Current()->OnMouseUp(Vector(input.GetMouseX(), input.GetMouseY(), 0.0f), button);
    }
    void ClickAt(const Vector& point, int button = 0)
    {
        MoveTo(point);
        Press(button);
        Release(button);
    }
    void ClickCell(int x, int y, int button = 0) { ClickAt(CellPoint(x, y), button); }
    ui::ReturnCodes KeyUp(int key) { return Current()->OnKeyUp(key); }
    void Type(int key, wchar_t c)
    {
        // The character is set before the key goes down, so a focused field can read it while
        // handling that key.
        App().GetInputState().SetTypedChar(c);
        Current()->OnKeyDown(key);
        Current()->OnKeyUp(key);
    }

    // Straight onto the board, bypassing the pointer.
    void Lay(const std::vector<SLevelObject>& objects)
    {
        for (const SLevelObject& o : objects)
        {
            Board()->CreateTileAt(o.x, o.y, o.floor, o.type, o.suit, false);
        }
        Board()->UpdateShading();
    }
    // A row of tiles on floor 0 with the given suits; the first gold ones are gold.
    void LayRow(const std::vector<int>& suits, int gold)
    {
        std::vector<SLevelObject> objects;
        for (size_t i = 0; i < suits.size(); ++i)
        {
            objects.push_back(Obj(static_cast<int>(i % 10) * 3, static_cast<int>(i / 10) * 3, 0,
                                  static_cast<int>(i) < gold ? TILE_TYPE_GOLD : 1, suits[i]));
        }
        Lay(objects);
    }

    // Sets the field's text directly, without focusing it or typing.
    void SetField(int tag, const std::wstring& text) { Panel()->GetField(tag)->SetText(text); }
    // Clicks the centre of the toolbar child with that tag, as a pointer would.
    void ClickButton(int tag) { ClickAt(test::CentreOf(Panel()->GetChildByTag(tag, true))); }

    // The pointer is checked first because no dialog window need exist yet.
    bool DialogOpen() const { return g_ConfirmWindow != nullptr && g_ConfirmWindow->IsOpen(); }
    std::wstring DialogTitle() const { return Text(g_ConfirmWindow, CConfirmWindow::TEXT_TITLE); }
    std::wstring DialogText() const { return Text(g_ConfirmWindow, CConfirmWindow::TEXT_MESSAGE); }
    // Presses a dialog button and lets the window close and answer.
    void Answer(int button)
    {
        // The wait before the click lets an opening window settle, so the click lands on its
        // button.
        Run(0.5f);
        ClickAt(test::CentreOf(g_ConfirmWindow->GetChildByTag(button, true)));
        Run(0.5f);
    }
    void Escape()
    {
        // The same waits as Answer, with the Escape key in place of a button click.
        Run(0.5f);
        KeyUp(KEY_ESCAPE);
        Run(0.5f);
    }

    // The resource folder joined with LevelFilePath. Pack -1, level -1 is the scratch file that F3
    // and F5 write when the fields are empty.
    std::filesystem::path LevelOnDisk(int pack, int level) const
    {
        return m_App.ResourceDir() / LevelFilePath(pack, level);
    }
    // Written at LevelFilePath with FormatLevelDocument, so ReadLevelFile and the editor's loader
    // find it where they look.
    void WriteLevel(int pack, int level, const std::vector<SLevelObject>& objects, int distance = 0)
    {
        SLevelData data;
        data.pack = pack;
        data.level = level;
        data.distance = distance;
        data.objects = objects;
        m_App.WriteResource(LevelFilePath(pack, level), FormatLevelDocument(data));
    }
    SLevelData ReadBack(int pack, int level)
    {
        // Forgetting the cached document makes a file rewritten during the test come from disk,
        // not from the resource cache.
        App().GetResourceManager().Forget(LevelFilePath(pack, level));
        SLevelData data;
        ReadLevelFile(pack, level, &data, 0);
        return data;
    }

    test::CTestApp m_App;
    CSceneMahjongEditor* m_Editor = nullptr;
};

// A pairable layout of 8 tiles, 2 of them gold.
const std::vector<int> GOOD_ROW = {0, 0, 5, 5, 0, 0, 0, 0};

} // namespace

// ---- The board under the pointer

TEST_F(EditorSceneTest, FirstClick_PlacesOnFloorZeroAndTheToolbarShowsTheCounters)
{
    // A new editor sets g_SceneMahjongEditor, and the four toolbar counters start at zero.
    EXPECT_EQ(g_SceneMahjongEditor, m_Editor);
    for (const int tag : {401, 402, 403, 404})
    {
        EXPECT_EQ(Text(Panel(), tag), L"0") << tag;
    }
    // Over an empty board the brush shows on floor 0 in the preview colour; the click turns that
    // place into a tile in the normal colour.
    MoveTo(CellPoint(10, 6));
    EXPECT_TRUE(Board()->GetBrush()->IsVisible());
    EXPECT_EQ(Board()->GetBrush()->GetGridCell(), (SEditorCell{10, 6, 0}));
    EXPECT_EQ(Board()->GetBrush()->GetBoneColour().GetPackedColor(), CEditorTile::PREVIEW_COLOUR);
    ClickCell(10, 6);
    ASSERT_NE(Board()->GetTileAt(10, 6, 0), nullptr);
    EXPECT_EQ(Board()->GetTileAt(10, 6, 0)->GetBoneColour().GetPackedColor(), CEditorTile::NORMAL_COLOUR);
    // One tile on floor 0 sets three counters to 1. Counter 404 stays at 0 until the G key makes
    // the next tile gold.
    EXPECT_EQ(Text(Panel(), 401), L"1");
    EXPECT_EQ(Text(Panel(), 402), L"1");
    EXPECT_EQ(Text(Panel(), 403), L"1");
    EXPECT_EQ(Text(Panel(), 404), L"0");

    KeyUp(CSceneMahjongEditor::KEY_G);
    ClickCell(20, 6);
    EXPECT_EQ(Text(Panel(), 404), L"1");
    // The brush now rests on the first tile.
    MoveTo(CellPoint(11, 7));
    // A tile covers two cells each way, so (11, 7) lies on the tile at (10, 6) and the brush rises
    // to floor 1.
    EXPECT_EQ(Board()->GetBrush()->GetGridCell(), (SEditorCell{11, 7, 1}));

    // Off the board the brush goes.
    MoveTo(Vector(2000.0f, 2000.0f, 0.0f));
    // A point far outside the 1024 by 768 screen hides the brush and gives its cell floor -1.
    EXPECT_FALSE(Board()->GetBrush()->IsVisible());
    EXPECT_EQ(Board()->GetBrush()->GetGridCell().floor, -1);
}

TEST_F(EditorSceneTest, AFloorDrawsItsTilesInTheLevelFilesOrderWhateverOrderTheyCameIn)
{
    // Tiles go down in an order unlike the file's, so only the floor's own sorting can produce the
    // expected draw order.
    for (const int x : {4, 8, 12})
    {
        ClickCell(x, 10);
    }
    ClickCell(12, 2);
    ClickCell(4, 2);
    // One update runs before the floor's children are read.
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
    // Worked through: x - y is 10 for (12, 2), 2 for both (4, 2) and (12, 10), -2 for (8, 10) and
    // -6 for (4, 10). Higher values draw first, and the tie goes to the smaller y, (4, 2).
    EXPECT_EQ(drawn, fileOrder);
}

TEST_F(EditorSceneTest, TileOnFloorNineteen_TurnsTheBrushRedOverItAndClicksPlaceNothing)
{
    // Twenty clicks on one cell stack tiles on floors 0 to 19.
    for (int floor = 0; floor < 20; ++floor)
    {
        ClickCell(10, 6);
    }
    EXPECT_EQ(Board()->GetTileCount(), 20);
    EXPECT_EQ(Text(Panel(), 401), L"20");
    EXPECT_EQ(Text(Panel(), 402), L"20");
    // (10, 7) is still over the stack, so the brush would sit on floor 20. It shows red in the
    // blocked colour, and a click there adds nothing.
    MoveTo(CellPoint(10, 7));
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
    // Three clicks stack floors 0, 1 and 2.
    ClickCell(10, 6);
    ClickCell(10, 6);
    ClickCell(10, 6);
    // The board consumes Page Down. With floor 2 hidden, counter 401 drops to 2 while counter 402
    // still counts all three tiles.
    EXPECT_EQ(KeyUp(CEditorGrid::KEY_PAGE_DOWN), ui::RC_STOP);
    EXPECT_EQ(Text(Panel(), 401), L"2");
    EXPECT_EQ(Text(Panel(), 402), L"3");
    EXPECT_FALSE(Board()->GetFloorContainer(2)->IsVisible());
    EXPECT_TRUE(Board()->GetFloorContainer(1)->IsVisible());
    // Over the stack the brush can only reach the hidden floor, so it turns red and the click lays
    // nothing. Once Page Up shows floor 2 again, the same click lays a fourth tile.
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
    // Dragging from (2, 2) through x = 3 to 8 lays tiles only at 2, 4, 6 and 8, because each odd
    // cell is covered by the tile just laid to its left.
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

    // A click on (4, 2) stacks a fifth tile on floor 1.
    ClickCell(4, 2);
    EXPECT_EQ(Board()->GetTileCount(), 5);
    // The right button takes the tile of the brush's cell one floor below: the top one.
    ClickCell(4, 2, 2);
    // A count of 4 and an empty (4, 2, 1) show that the floor 1 tile was the one removed; the
    // brush is not red once the button is up.
    EXPECT_EQ(Board()->GetTileCount(), 4);
    EXPECT_EQ(Board()->GetTileAt(4, 2, 1), nullptr);
    EXPECT_FALSE(Board()->GetBrush()->IsRed());

    // A right drag erases along its floor.
    MoveTo(CellPoint(2, 2));
    // Holding the right button keeps the brush red for the whole drag, and passing from 2 to 8
    // clears all four floor 0 tiles.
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
    // One real tile at (4, 6) and the brush at (12, 6). Holding Shift shows previews at 6, 8 and
    // 10, with the brush itself standing for the line's end, so the board reports 4.
    ClickCell(4, 6);
    MoveTo(CellPoint(12, 6));
    EXPECT_EQ(Current()->OnKeyDown(KEY_SHIFT), ui::RC_STOP);
    EXPECT_EQ(Board()->GetTileCount(), 4);
    EXPECT_EQ(Board()->GetTileAt(8, 6, 0)->GetBoneColour().GetPackedColor(), CEditorTile::PREVIEW_COLOUR);
    // Moving the brush lays the line anew.
    MoveTo(CellPoint(8, 6));
    // At (8, 6) the line holds only the preview at 6, so the count falls to 2; it returns to 4
    // when the brush goes back to 12.
    EXPECT_EQ(Board()->GetTileCount(), 2);
    MoveTo(CellPoint(12, 6));
    EXPECT_EQ(Board()->GetTileCount(), 4);
    // Releasing Shift without a click removes every preview and leaves the one real tile.
    KeyUp(KEY_SHIFT);
    EXPECT_EQ(Board()->GetTileCount(), 1);
    EXPECT_EQ(Text(Panel(), 403), L"1");

    // With Shift held, a press and release lay the whole line for real at 4, 6, 8, 10 and 12, with
    // no tile left as a preview.
    Current()->OnKeyDown(KEY_SHIFT);
    Press();
    Release();
    KeyUp(KEY_SHIFT);
    EXPECT_EQ(Board()->GetTileCount(), 5);
    for (const int x : {4, 6, 8, 10, 12})
    {
        ASSERT_NE(Board()->GetTileAt(x, 6, 0), nullptr) << x;
        EXPECT_FALSE(Board()->GetTileAt(x, 6, 0)->IsPreview()) << x;
    }
}

TEST_F(EditorSceneTest, Arrows_ShiftTheLayoutUnlessAFieldHasTheCaret)
{
    // Key 39 moves the single tile from (4, 6) to (5, 6), and the board reports the key as
    // consumed.
    ClickCell(4, 6);
    EXPECT_EQ(KeyUp(39), ui::RC_STOP);
    EXPECT_NE(Board()->GetTileAt(5, 6, 0), nullptr);
    // The arrows move the caret of a focused field.
    ClickAt(test::CentreOf(Panel()->GetField(CEditorPanel::TAG_PACK)));
    ASSERT_TRUE(Panel()->HasFocusedField());
    KeyUp(39);
    EXPECT_NE(Board()->GetTileAt(5, 6, 0), nullptr);
}

// ---- Keys of the scene

TEST_F(EditorSceneTest, BrushKeys_ChangeOnlyTheBrushAndThePreview)
{
    // A tile laid first, with the default type 1, shows that the brush keys leave placed tiles
    // alone.
    ClickCell(4, 6);
    struct SCase
    {
        int key;
        int type;
    };
    // G, B and N give brush types 3, 2 and 1, and the toolbar's tile preview follows each one.
    for (const SCase c : {SCase{CSceneMahjongEditor::KEY_G, 3}, SCase{CSceneMahjongEditor::KEY_B, 2},
                          SCase{CSceneMahjongEditor::KEY_N, 1}})
    {
        KeyUp(c.key);
        EXPECT_EQ(Board()->GetBrush()->GetType(), c.type) << c.key;
        EXPECT_EQ(Panel()->GetTilePreview()->GetType(), c.type) << c.key;
    }
    // A suit set on the brush goes onto the next placed tile. C then clears only the suit of the
    // brush and the preview.
    m_Editor->SetBrushSuit(12);
    ClickCell(8, 6);
    EXPECT_EQ(Board()->GetTileAt(8, 6, 0)->GetSuit(), 12);
    KeyUp(CSceneMahjongEditor::KEY_C);
    EXPECT_EQ(Board()->GetBrush()->GetSuit(), SUIT_NONE);
    EXPECT_EQ(Panel()->GetTilePreview()->GetSuit(), SUIT_NONE);
    EXPECT_EQ(Board()->GetTileAt(8, 6, 0)->GetSuit(), 12);
    EXPECT_EQ(Board()->GetTileAt(4, 6, 0)->GetType(), 1);
}

TEST_F(EditorSceneTest, AKeyAChildTakes_NeverReachesTheKeyTable)
{
    // A child with key input that stops every key-up sees the key before the scene's own table
    // does.
    CBaseWidget* taker = ui::CreateBaseWidget();
    taker->SetKeyInput(true);
    taker->SetInputHandler([](CBaseWidget*, ui::CBaseWidget_EventType type, const ui::CBaseWidget_EventData&)
                           { return type == ui::WE_KEY_UP ? ui::RC_STOP : ui::RC_CONTINUE; });
    m_Editor->AddChild(taker);
    Run(FRAME);
    // The child stops the key, so the brush keeps type 1. F3 on a layout that would pass the
    // checks then opens no dialog and writes no scratch file.
    EXPECT_EQ(KeyUp(CSceneMahjongEditor::KEY_G), ui::RC_STOP);
    EXPECT_EQ(Board()->GetBrush()->GetType(), 1);
    LayRow(GOOD_ROW, 2);
    KeyUp(CSceneMahjongEditor::KEY_F3);
    EXPECT_FALSE(DialogOpen());
    EXPECT_FALSE(std::filesystem::exists(LevelOnDisk(-1, -1)));
}

TEST_F(EditorSceneTest, SaveKeys_CheckTheLayoutFirstAndSaveNothingThatFails)
{
    struct SCase
    {
        std::vector<int> suits;
        int gold;
        const wchar_t* text;
    };
    // Each layout fails one check: no tiles, no gold, 7 tiles, 3 gold, a lone suit 5 beside a lone
    // 7, a lone 47 beside a pair of 44, and a lone 35 with its own wording.
    const SCase cases[] = {
        {{}, 0, L"No tiles on grid."},
        {{0, 0}, 0, L"No gold tiles on grid."},
        {{0, 0, 0, 0, 0, 0, 0}, 2, L"Tiles count must be multiply 2!"},
        {{0, 0, 0, 0, 0, 0, 0, 0}, 3, L"Gold tiles count must be multiply 2!"},
        {{0, 0, 5, 7, 0, 0, 0, 0}, 2, L"Some tiles haven't pair!\ntile with suit 5 haven't pair"},
        {{0, 0, 44, 44, 47, 0, 0, 0}, 2, L"Some tiles haven't pair!\ntile with suit 44 haven't pair"},
        {{0, 0, 35, 0, 0, 0, 0, 0}, 2, L"Some tiles haven't pair!\none of season haven't pair"},
    };
    // All three save keys run the same checks; each case starts from a cleared board with a fresh
    // console capture.
    for (const int key :
         {CSceneMahjongEditor::KEY_F3, CSceneMahjongEditor::KEY_F5, CSceneMahjongEditor::KEY_F6})
    {
        for (const SCase& c : cases)
        {
            test::CConsoleCapture capture;
            Board()->Clear();
            LayRow(c.suits, c.gold);
            EXPECT_EQ(KeyUp(key), ui::RC_STOP);
            ASSERT_TRUE(DialogOpen()) << c.suits.size();
            EXPECT_EQ(DialogTitle(), L"Error!");
            EXPECT_EQ(DialogText(), c.text);
            // An OK-only dialog and no scratch file show that the save stopped at the check.
            EXPECT_EQ(g_ConfirmWindow->GetMode(), CConfirmWindow::MODE_OK);
            EXPECT_FALSE(std::filesystem::exists(LevelOnDisk(-1, -1))) << c.suits.size();
            // The dialog names the suit the console names.
            const std::wstring text = c.text;
            // Only the pair messages have a second line, and that line must also reach the console
            // after "ERROR: ".
            if (const size_t line = text.find(L'\n'); line != std::wstring::npos)
            {
                EXPECT_TRUE(capture.Contains("ERROR: " + std::string(text.begin() + line + 1, text.end())));
            }
            // Each dialog is closed before the next case, so the next DialogOpen sees a new one.
            Answer(CConfirmWindow::BUTTON_OK);
            EXPECT_FALSE(DialogOpen());
        }
    }
}

TEST_F(EditorSceneTest, F3WithEmptyFields_SavesTheScratchFileAndEscPlaysItInNormalMode)
{
    // GOOD_ROW plus two clicked tiles make 10 real tiles. With Shift held at (28, 12), the line
    // from (22, 12) adds previews at 24 and 26, so the board reports 12.
    LayRow(GOOD_ROW, 2);
    // A Shift line still shown is neither checked nor saved.
    ClickCell(20, 12);
    ClickCell(22, 12);
    MoveTo(CellPoint(28, 12));
    Current()->OnKeyDown(KEY_SHIFT);
    EXPECT_EQ(Board()->GetTileCount(), 12);
    // With pack and level empty, F3 writes the scratch file and asks for the mode; the file holds
    // only the 10 real tiles.
    EXPECT_EQ(KeyUp(CSceneMahjongEditor::KEY_F3), ui::RC_STOP);
    ASSERT_TRUE(DialogOpen());
    EXPECT_EQ(DialogTitle(), L"Choose!");
    EXPECT_EQ(DialogText(), L"Do you want play with relax mode?");
    EXPECT_EQ(ReadBack(-1, -1).objects.size(), 10u);
    // The answer plays at the next update, and the editor goes.
    Escape();
    // Two updates let the requested play switch scenes. The game holds the same 10 tiles, and the
    // editor's global pointer is cleared.
    Run(FRAME * 2);
    auto* game = dynamic_cast<CSceneMahjong*>(Current());
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->IsRelaxed());
    EXPECT_EQ(game->GetBoard().GetTileCount(), 10);
    EXPECT_EQ(g_SceneMahjongEditor, nullptr);
}

TEST_F(EditorSceneTest, F3WithPackAndLevel_ReplacesTheFileSilentlyAndYesPlaysRelaxed)
{
    // An older two-tile level already sits at pack 2, level 5.
    WriteLevel(2, 5, {Obj(0, 0, 0, 3, 0), Obj(4, 0, 0, 3, 0)});
    LayRow(GOOD_ROW, 2);
    SetField(CEditorPanel::TAG_PACK, L"2");
    SetField(CEditorPanel::TAG_LEVEL, L"5");
    SetField(CEditorPanel::TAG_DISTANCE, L"40");
    // F3 overwrites that file without asking; the only dialog is the mode question. Distance comes
    // from its field, and the untouched step fields are saved as -1.
    KeyUp(CSceneMahjongEditor::KEY_F3);
    const SLevelData saved = ReadBack(2, 5);
    EXPECT_EQ(saved.objects.size(), 8u);
    EXPECT_EQ(saved.distance, 40);
    EXPECT_EQ(saved.minStepTask, -1);
    EXPECT_EQ(saved.maxStepTask, -1);
    // Yes plays the numbered level relaxed, with the eight tiles just saved.
    Answer(CConfirmWindow::BUTTON_YES);
    Run(FRAME * 2);
    auto* game = dynamic_cast<CSceneMahjong*>(Current());
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsRelaxed());
    EXPECT_EQ(game->GetPack(), 2);
    EXPECT_EQ(game->GetLevel(), 5);
    EXPECT_EQ(game->GetBoard().GetTileCount(), 8);
}

TEST_F(EditorSceneTest, F5_DealsTheSavedLevelAsTheGameDealsItAndLeavesTheGameAndItsWindowsAlone)
{
    // A shipped layout whose deal at distance 500 cannot finish in the game's geometry, though it can
    // with every tile on one spot.
    test::CopyShipped(m_App, {"xml/levels/2/4.xml"}, {});
    // The shipped layout reaches the board through the game's reader and Lay, so the dry run works
    // on exactly its objects.
    Lay(ReadBack(2, 4).objects);
    SetField(CEditorPanel::TAG_DISTANCE, L"500");
    // The seed is set just before F5 and again just before the game's LoadLevel. Both deals then
    // draw the same random numbers, and their taken pairs must match one for one.
    for (const unsigned seed : {1u, 2u, 3u})
    {
        test::CConsoleCapture dryRun;
        std::srand(seed);
        EXPECT_EQ(KeyUp(CSceneMahjongEditor::KEY_F5), ui::RC_STOP);
        // Copied right after F5, before the game's LoadLevel refills the same path builder.
        const std::vector<std::pair<int, int>> dealt = GetPathBuilder().GetTakenPairs();
        // The dry run asks nothing, saves the scratch file with the field's distance of 500, and
        // creates no game scene.
        EXPECT_FALSE(DialogOpen());
        EXPECT_EQ(ReadBack(-1, -1).distance, 500);
        EXPECT_EQ(g_SceneMahjong, nullptr);
        // Only the first pass checks the win window, since later passes come after a game was
        // created in this test.
        if (seed == 1u)
        {
            // No game scene made its windows.
            EXPECT_EQ(g_NormalWinWindow, nullptr);
        }

        // The game's own deal of the saved level, from the same random sequence.
        CSceneMahjong* game = CreateSceneMahjong();
        test::CConsoleCapture inGame;
        std::srand(seed);
        game->LoadLevel(-1, -1, false);
        // The game and the dry run log the same failure to finish the deal.
        EXPECT_EQ(dealt, GetPathBuilder().GetTakenPairs()) << seed;
        EXPECT_TRUE(inGame.Contains("ERROR: Can't build remaining tiles")) << seed;
        EXPECT_TRUE(dryRun.Contains("ERROR: Can't build remaining tiles")) << seed;
        // The game made here never became current; destroying it and running two updates leaves
        // the editor as the scene.
        game->Destroy();
        Run(FRAME * 2);
        EXPECT_EQ(Current(), m_Editor);
    }
}

TEST_F(EditorSceneTest, LevelNumbersTheGameNeverPlays_AreRefusedWithTheDialogAndNothingIsWritten)
{
    // GOOD_ROW stays on the board throughout, so every refused attempt must leave its eight tiles.
    LayRow(GOOD_ROW, 2);
    struct SCase
    {
        const wchar_t* pack;
        const wchar_t* level;
    };
    // 150 levels of 20: packs 1 to 8, the last one only part full.
    const SCase refused[] = {{L"9", L"0"}, {L"0", L"1"},  {L"9", L"1"},
                             {L"1", L"0"}, {L"1", L"21"}, {L"-3", L"2"}};
    for (const SCase& c : refused)
    {
        // The list mixes two toolbar button tags with three key codes, and the branch below either
        // clicks the button or sends the key.
        for (const int way : {CEditorPanel::TAG_SAVE, CEditorPanel::TAG_LOAD, CSceneMahjongEditor::KEY_F3,
                              CSceneMahjongEditor::KEY_F5, CSceneMahjongEditor::KEY_F6})
        {
            SetField(CEditorPanel::TAG_PACK, c.pack);
            SetField(CEditorPanel::TAG_LEVEL, c.level);
            if (way == CEditorPanel::TAG_SAVE || way == CEditorPanel::TAG_LOAD)
            {
                ClickButton(way);
            }
            else
            {
                KeyUp(way);
            }
            ASSERT_TRUE(DialogOpen()) << c.pack << " " << c.level << " " << way;
            EXPECT_EQ(DialogTitle(), L"Error!");
            EXPECT_EQ(DialogText(), L"Pack must be from 1 to 8 and level from 1 to 20.");
            EXPECT_EQ(g_ConfirmWindow->GetMode(), CConfirmWindow::MODE_OK);
            Answer(CConfirmWindow::BUTTON_OK);
            // The path uses the numbers the panel parsed, so for 9 and 1 it looks at pack 9, level
            // 1 and finds nothing written there.
            EXPECT_FALSE(std::filesystem::exists(LevelOnDisk(Panel()->GetPack(), Panel()->GetLevel())))
                << c.pack << " " << c.level << " " << way;
            EXPECT_FALSE(std::filesystem::exists(LevelOnDisk(-1, -1)));
            EXPECT_EQ(Board()->GetTileCount(), 8);
            // A refused F3 requests no play, and a refused F6 leaves no test-level window open.
            EXPECT_FALSE(m_Editor->IsPlayRequested());
            EXPECT_TRUE(g_TestLevelWindow == nullptr || !g_TestLevelWindow->IsOpen());
        }
    }
    // The edges themselves are levels of the game.
    for (const SCase& c : {SCase{L"8", L"20"}, SCase{L"1", L"1"}})
    {
        // Pack 8 level 20 and pack 1 level 1 both save from the toolbar with no dialog, and each
        // reads back all eight tiles.
        SetField(CEditorPanel::TAG_PACK, c.pack);
        SetField(CEditorPanel::TAG_LEVEL, c.level);
        ClickButton(CEditorPanel::TAG_SAVE);
        EXPECT_FALSE(DialogOpen()) << c.pack << " " << c.level;
        EXPECT_EQ(ReadBack(Panel()->GetPack(), Panel()->GetLevel()).objects.size(), 8u) << c.pack;
    }
}

TEST_F(EditorSceneTest, ALongSession_KeepsNoRecordOfRemovedTilesAndEveryTileStaysItself)
{
    // Three faces, so a tile shown through another tile's record would show the wrong one.
    for (const auto& [x, suit] : {std::pair{4, 3}, std::pair{8, 5}, std::pair{12, 7}})
    {
        // Suits 3, 5 and 7 go on tiles at x = 4, 8 and 12 of row 6.
        m_Editor->SetBrushSuit(suit);
        ClickCell(x, 6);
    }
    // A Shift line laid anew at every move of the brush.
    MoveTo(CellPoint(24, 6));
    Current()->OnKeyDown(KEY_SHIFT);
    // Fifty moves between x = 20 and 24 lay and remove the preview line again and again. After
    // Shift is released, both the grid and its layout hold only the three real tiles.
    for (int move = 0; move < 50; ++move)
    {
        MoveTo(CellPoint(move % 2 == 0 ? 20 : 24, 6));
    }
    KeyUp(KEY_SHIFT);
    EXPECT_EQ(Board()->GetTileCount(), 3);
    EXPECT_EQ(Board()->GetLayout().GetBoard().GetTileCount(), 3);

    // The first tile goes; the others keep their faces, cells and widgets.
    ClickCell(4, 6, 2);
    Run(FRAME);
    EXPECT_EQ(Board()->GetLayout().GetBoard().GetTileCount(), 2);
    EXPECT_EQ(Board()->GetTileAt(4, 6, 0), nullptr);
    ASSERT_NE(Board()->GetTileAt(8, 6, 0), nullptr);
    ASSERT_NE(Board()->GetTileAt(12, 6, 0), nullptr);
    EXPECT_EQ(Board()->GetTileAt(8, 6, 0)->GetSuit(), 5);
    EXPECT_EQ(Board()->GetTileAt(12, 6, 0)->GetSuit(), 7);
    // The floor container and the layout's board shrink with the grid, and the tiles left keep
    // suits 5 and 7.
    EXPECT_EQ(Board()->GetFloorContainer(0)->GetChildren().size(), 2u);
    ClickCell(12, 6, 2);
    Run(FRAME);
    EXPECT_EQ(Board()->GetTileAt(12, 6, 0), nullptr);
    ASSERT_NE(Board()->GetTileAt(8, 6, 0), nullptr);
    EXPECT_EQ(Board()->GetTileAt(8, 6, 0)->GetSuit(), 5);
    EXPECT_EQ(Board()->GetFloorContainer(0)->GetChildren().size(), 1u);

    // A Shift line from the tile that moved in the list still starts at that tile.
    m_Editor->SetBrushSuit(9);
    // A suit 9 tile goes in at (16, 6), and removing (8, 6) leaves it as the only tile.
    ClickCell(16, 6);
    m_Editor->SetBrushSuit(SUIT_NONE);
    ClickCell(8, 6, 2);
    Run(FRAME);
    MoveTo(CellPoint(24, 6));
    Current()->OnKeyDown(KEY_SHIFT);
    // With the brush at (24, 6), the Shift click lays 18, 20, 22 and 24 from that tile, five tiles
    // in all, and (16, 6) keeps suit 9.
    Press();
    Release();
    KeyUp(KEY_SHIFT);
    EXPECT_EQ(Board()->GetTileCount(), 5);
    EXPECT_EQ(Board()->GetLayout().GetBoard().GetTileCount(), 5);
    for (const int x : {18, 20, 22, 24})
    {
        ASSERT_NE(Board()->GetTileAt(x, 6, 0), nullptr) << x;
        EXPECT_FALSE(Board()->GetTileAt(x, 6, 0)->IsPreview()) << x;
    }
    EXPECT_EQ(Board()->GetTileAt(16, 6, 0)->GetSuit(), 9);
}

TEST_F(EditorSceneTest, FailedSave_ShowsTheDialogAndPlaysDealsOrTestsNothing)
{
    // A file where the pack folder should be.
    m_App.WriteResource("xml/levels/4", "not a folder");
    LayRow(GOOD_ROW, 2);
    SetField(CEditorPanel::TAG_PACK, L"4");
    SetField(CEditorPanel::TAG_LEVEL, L"1");
    // Each save key shows the same dialog and logs an error. After the answer, no play is
    // requested and the editor stays the scene.
    for (const int key :
         {CSceneMahjongEditor::KEY_F3, CSceneMahjongEditor::KEY_F5, CSceneMahjongEditor::KEY_F6})
    {
        test::CConsoleCapture capture;
        KeyUp(key);
        ASSERT_TRUE(DialogOpen()) << key;
        EXPECT_EQ(DialogText(), L"Can't save level.");
        EXPECT_TRUE(capture.Contains("ERROR: ")) << key;
        Answer(CConfirmWindow::BUTTON_OK);
        Run(FRAME * 2);
        EXPECT_FALSE(m_Editor->IsPlayRequested());
        EXPECT_EQ(Current(), m_Editor);
    }
    // The toolbar's save reports it the same way.
    ClickButton(CEditorPanel::TAG_SAVE);
    ASSERT_TRUE(DialogOpen());
    EXPECT_EQ(DialogText(), L"Can't save level.");
}

TEST_F(EditorSceneTest, Saving_RoundTripsThroughTheGamesReaderIntoANewPackFolder)
{
    // Six objects over two floors, with the far corners (30, 0) and (0, 18), types 1 to 3, and
    // suits 44, 47 and a pair of 12 on floor 1.
    Lay({Obj(30, 0, 0, 3, 0), Obj(0, 18, 0, 3, 0), Obj(10, 6, 0, 1, 44), Obj(14, 6, 0, 2, 47),
         Obj(11, 7, 1, 1, 12), Obj(13, 7, 1, 1, 12)});
    SetField(CEditorPanel::TAG_PACK, L"7");
    SetField(CEditorPanel::TAG_LEVEL, L"3");
    SetField(CEditorPanel::TAG_DISTANCE, L"120");
    SetField(CEditorPanel::TAG_MIN_STEPS, L"30");
    SetField(CEditorPanel::TAG_MAX_STEPS, L"45");
    // The pack 7 folder does not exist yet, so the toolbar save has to create it.
    ASSERT_FALSE(std::filesystem::exists(m_App.ResourceDir() / "xml/levels/7"));
    ClickButton(CEditorPanel::TAG_SAVE);
    EXPECT_FALSE(DialogOpen());
    const SLevelData data = ReadBack(7, 3);
    EXPECT_EQ(data.pack, 7);
    EXPECT_EQ(data.level, 3);
    EXPECT_EQ(data.distance, 120);
    EXPECT_EQ(data.minStepTask, 30);
    EXPECT_EQ(data.maxStepTask, 45);
    ASSERT_EQ(data.objects.size(), 6u);
    // Floors bottom up, each along the diagonals from the upper-right corner.
    const int expected[][5] = {{30, 0, 0, 3, 0}, {14, 6, 0, 2, 47}, {10, 6, 0, 1, 44},
                               {0, 18, 0, 3, 0}, {13, 7, 1, 1, 12}, {11, 7, 1, 1, 12}};
    // Worked through: floor 0 has x - y of 30, 8, 4 and -18 for (30, 0), (14, 6), (10, 6) and (0,
    // 18). Floor 1 has 6 for (13, 7) before 4 for (11, 7).
    for (size_t i = 0; i < data.objects.size(); ++i)
    {
        const SLevelObject& o = data.objects[i];
        EXPECT_EQ((std::vector<int>{o.x, o.y, o.floor, o.type, o.suit}),
                  (std::vector<int>(std::begin(expected[i]), std::end(expected[i]))))
            << i;
    }

    // The editor reads back what it wrote, even with the old document cached.
    Board()->LoadLevel(7, 3);
    Board()->RemoveTile(30, 0, 0);
    Board()->RemoveTile(0, 18, 0);
    ASSERT_TRUE(Board()->SaveLevel(7, 3, 0, -1, -1));
    Board()->LoadLevel(7, 3);
    EXPECT_EQ(Board()->GetTileCount(), 4);
}

TEST_F(EditorSceneTest, ToolbarSave_AsksBeforeOverwritingLevelFirstThenPack)
{
    WriteLevel(2, 5, {Obj(0, 0, 0, 3, 0), Obj(4, 0, 0, 3, 0)});
    // The existing bytes are kept to show that No writes nothing.
    const std::string before = test::ReadBytes(LevelOnDisk(2, 5));
    LayRow(GOOD_ROW, 2);
    SetField(CEditorPanel::TAG_PACK, L"2");
    SetField(CEditorPanel::TAG_LEVEL, L"5");
    ClickButton(CEditorPanel::TAG_SAVE);
    ASSERT_TRUE(DialogOpen());
    EXPECT_EQ(DialogTitle(), L"Error!");
    // The toolbar asks before overwriting, in a Yes/No dialog still titled Error!.
    EXPECT_EQ(DialogText(), L"Level 5 in pack 2 already exist. Rewrite it ?");
    EXPECT_EQ(g_ConfirmWindow->GetMode(), CConfirmWindow::MODE_YES_NO);
    Answer(CConfirmWindow::BUTTON_NO);
    EXPECT_EQ(test::ReadBytes(LevelOnDisk(2, 5)), before);

    // The distance is changed while the question is open, and Yes saves 9, so the fields are read
    // when the answer comes, not when the button was clicked.
    ClickButton(CEditorPanel::TAG_SAVE);
    // Yes takes the fields as they are by then.
    SetField(CEditorPanel::TAG_DISTANCE, L"9");
    Answer(CConfirmWindow::BUTTON_YES);
    const SLevelData saved = ReadBack(2, 5);
    EXPECT_EQ(saved.objects.size(), 8u);
    EXPECT_EQ(saved.distance, 9);
    EXPECT_EQ(saved.minStepTask, -1);
}

TEST_F(EditorSceneTest, ToolbarSave_NeedsPackAndLevelAndChecksPairsThenCounts)
{
    struct SCase
    {
        const wchar_t* pack;
        const wchar_t* level;
        std::vector<int> suits;
        int gold;
        const wchar_t* text;
    };
    // Missing or unreadable pack or level fails first. {0, 5, 0} reports the lone 5 although its
    // three tiles are also odd, so pairs are checked before counts. An odd total comes next, then
    // odd gold.
    const SCase cases[] = {
        {L"", L"5", {0, 0}, 2, L"No input in pack or level."},
        {L"2", L"", {0, 0}, 2, L"No input in pack or level."},
        {L"-", L"5", {0, 0}, 2, L"No input in pack or level."},
        {L"2", L"5", {0, 5, 0}, 2, L"Some tiles haven't pair!\ntile with suit 5 haven't pair"},
        {L"2", L"5", {0, 0, 0}, 2, L"Tiles count must be multiply 2!"},
        {L"2", L"5", {0, 0, 0, 0}, 1, L"Gold tiles count must be multiply 2!"},
    };
    for (const SCase& c : cases)
    {
        Board()->Clear();
        LayRow(c.suits, c.gold);
        SetField(CEditorPanel::TAG_PACK, c.pack);
        SetField(CEditorPanel::TAG_LEVEL, c.level);
        ClickButton(CEditorPanel::TAG_SAVE);
        ASSERT_TRUE(DialogOpen()) << c.text;
        EXPECT_EQ(DialogText(), c.text);
        Answer(CConfirmWindow::BUTTON_OK);
    }
    // Without tiles or gold the toolbar still saves; empty step fields become 0.
    Board()->Clear();
    ClickButton(CEditorPanel::TAG_SAVE);
    EXPECT_FALSE(DialogOpen());
    // Pack 2 and level 5 remain in the fields from the last case, and no file exists there yet, so
    // nothing is asked.
    const SLevelData saved = ReadBack(2, 5);
    EXPECT_TRUE(saved.objects.empty());
    EXPECT_EQ(saved.minStepTask, 0);
    EXPECT_EQ(saved.maxStepTask, 0);
}

TEST_F(EditorSceneTest, LoadAndClear_AskFirstWhenTheBoardHoldsTiles)
{
    // Written by hand: the writer itself never lists such objects.
    m_App.WriteResource(LevelFilePath(2, 5), R"(<tiles pack="2" level="5" distance="-5">
  <object x="0" y="0" floor="0" type="3" suit="0"/>
  <object x="4" y="0" floor="0" type="3" suit="0"/>
  <object x="40" y="0" floor="0" type="1" suit="0"/>
  <object x="0" y="0" floor="20" type="1" suit="0"/>
  <object x="0" y="0" floor="0" type="1" suit="0"/>
</tiles>)");
    SetField(CEditorPanel::TAG_PACK, L"2");
    SetField(CEditorPanel::TAG_LEVEL, L"5");
    {
        test::CConsoleCapture capture;
        // With an empty board the load asks nothing. Of the five objects, those at x = 40, on
        // floor 20 and on the already used (0, 0, 0) are dropped with console messages, leaving 2.
        ClickButton(CEditorPanel::TAG_LOAD);
        EXPECT_TRUE(capture.Contains("off the board"));
        EXPECT_TRUE(capture.Contains("occupied cell"));
    }
    EXPECT_FALSE(DialogOpen());
    EXPECT_EQ(Board()->GetTileCount(), 2);
    // The file's distance of -5 shows as 0, the bottom of the distance range, and the absent step
    // values show as -1.
    EXPECT_EQ(Panel()->GetField(CEditorPanel::TAG_DISTANCE)->GetText(), L"0");
    EXPECT_EQ(Panel()->GetField(CEditorPanel::TAG_MIN_STEPS)->GetText(), L"-1");

    // Once the board holds a tile, load asks first; Yes replaces the board with the file's two
    // tiles and drops the clicked one.
    ClickCell(20, 10);
    ClickButton(CEditorPanel::TAG_LOAD);
    ASSERT_TRUE(DialogOpen());
    EXPECT_EQ(DialogTitle(), L"Warning!");
    EXPECT_EQ(DialogText(), L"Current progress will be lost!");
    Answer(CConfirmWindow::BUTTON_YES);
    EXPECT_EQ(Board()->GetTileCount(), 2);

    // Clear asks as well: No keeps both tiles, while Yes empties the board and drops counter 403
    // to 0.
    ClickButton(CEditorPanel::TAG_CLEAR);
    ASSERT_TRUE(DialogOpen());
    EXPECT_EQ(DialogText(), L"Are you sure to want clear grid?");
    Answer(CConfirmWindow::BUTTON_NO);
    EXPECT_EQ(Board()->GetTileCount(), 2);
    ClickButton(CEditorPanel::TAG_CLEAR);
    Answer(CConfirmWindow::BUTTON_YES);
    EXPECT_EQ(Board()->GetTileCount(), 0);
    EXPECT_EQ(Text(Panel(), 403), L"0");
}

// ---- The toolbar's fields

TEST(EditorFields, ParseEditorNumber_TakesOnlyWholeDecimalIntegers)
{
    struct SCase
    {
        const wchar_t* text;
        bool number;
        int value;
    };
    // Accepted: an optional minus sign and decimal digits whose value fits an int, up to
    // 2147483647. Refused: empty text, a lone minus, a plus sign, letters, trailing letters, a
    // leading space, eleven digits that overflow, and a single non-ASCII character.
    const SCase cases[] = {
        {L"42", true, 42},
        {L"0", true, 0},
        {L"-1", true, -1},
        {L"", false, 0},
        {L"-", false, 0},
        {L"+5", false, 0},
        {L"abc", false, 0},
        {L"4a", false, 0},
        {L" 4", false, 0},
        {L"12345678901", false, 0},
        {L"2147483647", true, 2147483647},
        {L"\x0663", false, 0},
    };
    for (const SCase& c : cases)
    {
        int value = 0;
        EXPECT_EQ(ParseEditorNumber(c.text, &value), c.number) << std::wstring(c.text).size();
        if (c.number)
        {
            EXPECT_EQ(value, c.value);
        }
    }
}

TEST_F(EditorSceneTest, Fields_UnreadableTextCountsAsEmptyAndTheDistanceStaysInRange)
{
    struct SCase
    {
        const wchar_t* text;
        int pack;
        int distance;
        int steps;
    };
    // Each text goes into all five fields, tags 405 to 409. Unreadable text gives -1 for pack,
    // level and steps but 0 for distance, and "12" reads as 12 in every field.
    for (const SCase& c : {SCase{L"", -1, 0, -1}, SCase{L"abc", -1, 0, -1}, SCase{L"-", -1, 0, -1},
                           SCase{L"12345678901", -1, 0, -1}, SCase{L"12", 12, 12, 12}})
    {
        for (const int tag : {405, 406, 407, 408, 409})
        {
            SetField(tag, c.text);
        }
        EXPECT_EQ(Panel()->GetPack(), c.pack);
        EXPECT_EQ(Panel()->GetLevel(), c.pack);
        EXPECT_EQ(Panel()->GetDistance(), c.distance);
        EXPECT_EQ(Panel()->GetMinSteps(), c.steps);
        EXPECT_EQ(Panel()->GetMaxSteps(), c.steps);
    }
    // Above the range, the field's text itself becomes 500, and SetDistance(-5) reads back 0, so
    // the distance stays within 0 to 500.
    SetField(CEditorPanel::TAG_DISTANCE, L"750");
    EXPECT_EQ(Panel()->GetField(CEditorPanel::TAG_DISTANCE)->GetText(), L"500");
    Panel()->SetDistance(-5);
    EXPECT_EQ(Panel()->GetDistance(), 0);

    // The screen keeps letters out and the numbers short.
    ClickAt(test::CentreOf(Panel()->GetField(CEditorPanel::TAG_PACK)));
    SetField(CEditorPanel::TAG_PACK, L"");
    Type(65, L'a');
    Type(189, L'-');
    for (int i = 0; i < 11; ++i)
    {
        Type(49, L'1');
    }
    EXPECT_EQ(Panel()->GetField(CEditorPanel::TAG_PACK)->GetText(), L"111");
    EXPECT_EQ(Panel()->GetPack(), 111);
}

// ---- The pickers

TEST(EditorPickers, Cells_MapToSuitsTypesAndNothing)
{
    struct SCase
    {
        int column;
        int row;
        SPickerChoice tile;
        SPickerChoice mark;
    };
    // A default SPickerChoice stands for a cell that picks nothing.
    const SPickerChoice nothing;
    // The tile cases fit nine columns starting at suit 1: (5, 4) gives 4 * 9 + 5 + 1 = 42, and the
    // cells from (6, 4) give types 1 to 3. The mark cases fit three columns starting at suit 44:
    // (2, 1) gives 44 + 3 + 2 = 49, and column 3 is already outside.
    const SCase cases[] = {
        {0, 0, {SPickerChoice::SUIT, 1}, {SPickerChoice::SUIT, 44}},
        {2, 0, {SPickerChoice::SUIT, 3}, {SPickerChoice::SUIT, 46}},
        {1, 1, {SPickerChoice::SUIT, 11}, {SPickerChoice::SUIT, 48}},
        {2, 1, {SPickerChoice::SUIT, 12}, {SPickerChoice::SUIT, 49}},
        {5, 4, {SPickerChoice::SUIT, 42}, nothing},
        {6, 4, {SPickerChoice::TYPE, 1}, nothing},
        {8, 4, {SPickerChoice::TYPE, 3}, nothing},
        {0, 5, nothing, nothing},
        {3, 0, {SPickerChoice::SUIT, 4}, nothing},
        {9, 0, nothing, nothing},
        {-1, 0, nothing, nothing},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(TilePickerChoice(c.column, c.row), c.tile) << c.column << ", " << c.row;
        EXPECT_EQ(MarkPickerChoice(c.column, c.row), c.mark) << c.column << ", " << c.row;
    }
}

TEST_F(EditorSceneTest, Pickers_OpenFromTheToolbarAndEveryReleaseClosesThem)
{
    CChooseTileWindow* tiles = m_Editor->GetTilePicker();
    CChooseMarkWindow* marks = m_Editor->GetMarkPicker();
    EXPECT_FALSE(tiles->IsOpen());
    EXPECT_FALSE(marks->IsOpen());
    // Finds the picture's upper-left corner the way CellPoint does, then adds half-cell offsets.
    // Cells are 51 or 50 wide as passed, and 70 high.
    const auto cellPoint = [](ui::CImageWidget* picture, float cellWidth, int column, int row)
    {
        picture->UpdateBounds();
        const auto& quad = picture->GetWorldQuad();
        float left = quad[0].x;
        float top = quad[0].y;
        for (const Vector& corner : quad)
        {
            left = std::min(left, corner.x);
            top = std::min(top, corner.y);
        }
        return Vector(left + cellWidth * (static_cast<float>(column) + 0.5f),
                      top + 70.0f * (static_cast<float>(row) + 0.5f), 0.0f);
    };
    struct SCase
    {
        int column;
        int row;
        int type;
        int suit;
    };
    // In order: the 43rd cell, the 45th, a face, outside (suit 0).
    const SCase cases[] = {{6, 4, 1, 0}, {8, 4, 3, 0}, {3, 1, 3, 13}, {-3, 0, 3, 0}};
    // Each round opens the tile picker from the toolbar preview, and the release must close it.
    // The face at (3, 1), suit 13, keeps type 3 from the previous pick.
    for (const SCase& c : cases)
    {
        ClickAt(test::CentreOf(Panel()->GetTilePreview()));
        ASSERT_TRUE(tiles->IsOpen());
        ClickAt(c.column < 0 ? Vector(1000.0f, 20.0f, 0.0f)
                             : cellPoint(tiles->GetPicture(), 51.0f, c.column, c.row));
        EXPECT_FALSE(tiles->IsOpen());
        EXPECT_EQ(Board()->GetBrush()->GetType(), c.type) << c.column << ", " << c.row;
        EXPECT_EQ(Board()->GetBrush()->GetSuit(), c.suit) << c.column << ", " << c.row;
        EXPECT_EQ(Panel()->GetTilePreview()->GetSuit(), c.suit);
        EXPECT_EQ(Panel()->GetTilePreview()->GetType(), c.type);
    }

    // The mark picker opens from its own opener. Cell (1, 1) sets suit 48, and a release outside
    // closes the picker with 48 kept.
    ClickAt(test::CentreOf(Panel()->GetMarkOpener()));
    ASSERT_TRUE(marks->IsOpen());
    ClickAt(cellPoint(marks->GetPicture(), 50.0f, 1, 1));
    EXPECT_FALSE(marks->IsOpen());
    EXPECT_EQ(Board()->GetBrush()->GetSuit(), 48);
    ClickAt(test::CentreOf(Panel()->GetMarkOpener()));
    ClickAt(Vector(1000.0f, 20.0f, 0.0f));
    EXPECT_FALSE(marks->IsOpen());
    EXPECT_EQ(Board()->GetBrush()->GetSuit(), 48);
    // The board took none of those releases.
    EXPECT_EQ(Board()->GetTileCount(), 0);
}

// ---- Coming and going

TEST_F(EditorSceneTest, F3InTheGameWithCheats_OpensTheEditorOnThatLevel)
{
    // Cheats are turned on before the game scene is made. A three-object, two-floor level with
    // distance 77 is written for pack 3, level 2.
    SetConfig(true);
    WriteLevel(3, 2, {Obj(0, 0, 0, 3, 0), Obj(4, 0, 0, 3, 0), Obj(2, 0, 1, 1, 0)}, 77);
    CSceneMahjong* game = CreateSceneMahjong();
    game->LoadLevel(3, 2, false);
    fulcrum::managers::GetScenesManager()->SetScene(game);
    // Two updates make the game current; no editor exists before F3.
    Run(FRAME * 2);
    EXPECT_EQ(g_SceneMahjongEditor, nullptr);
    game->OnKeyUp(CSceneMahjongEditor::KEY_F3);
    // The switch happens on the updates after F3. The editor opens with the game's pack, level and
    // distance, and all three tiles on two floors.
    Run(FRAME * 2);
    auto* editor = dynamic_cast<CSceneMahjongEditor*>(Current());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(g_SceneMahjongEditor, editor);
    EXPECT_EQ(editor->GetBoard()->GetTileCount(), 3);
    EXPECT_EQ(editor->GetBoard()->GetFloorCount(), 2);
    EXPECT_EQ(editor->GetPanel()->GetPack(), 3);
    EXPECT_EQ(editor->GetPanel()->GetLevel(), 2);
    EXPECT_EQ(editor->GetPanel()->GetDistance(), 77);
    // The fixture's pointer follows the new editor, so Board and Panel refer to the scene now
    // current.
    m_Editor = editor;
}
