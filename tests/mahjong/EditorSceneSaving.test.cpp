// The level editor scene: the level numbers it refuses, a long session, failed and good saves, the toolbar's
// save and its questions, loading and clearing.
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

TEST_F(EditorSceneTest, LevelNumbersTheGameNeverPlays_AreRefusedWithTheDialogAndNothingIsWritten)
{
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
            // The path checked is whatever the panel parsed from the fields, so the pair 9/1 looks
            // for pack 9, level 1 on disk, and a field the panel can't read looks at -1.
            EXPECT_FALSE(std::filesystem::exists(LevelOnDisk(Panel()->GetPack(), Panel()->GetLevel())))
                << c.pack << " " << c.level << " " << way;
            // Pack -1, level -1 is where empty fields lead, so a refused save must not reach it
            // either.
            EXPECT_FALSE(std::filesystem::exists(LevelOnDisk(-1, -1)));
            // The eight tiles of the laid row stay on the board after every refused attempt.
            EXPECT_EQ(Board()->GetTileCount(), 8);
            // No play request and no open test window: a refused number stops before anything
            // after the save.
            EXPECT_FALSE(m_Editor->IsPlayRequested());
            EXPECT_TRUE(g_TestLevelWindow == nullptr || !g_TestLevelWindow->IsOpen());
        }
    }
    // Pack and level both empty make the scratch level; only one of them is no level at all.
    for (const SCase& c : {SCase{L"9", L""}, SCase{L"3", L""}, SCase{L"", L"4"}})
    {
        // Only the three keys are tried here, because the toolbar save gives a different message
        // when a field is empty, as checked in
        // ToolbarSave_NeedsPackAndLevelAndChecksPairsThenCounts.
        for (const int key :
             {CSceneMahjongEditor::KEY_F3, CSceneMahjongEditor::KEY_F5, CSceneMahjongEditor::KEY_F6})
        {
            SetField(CEditorPanel::TAG_PACK, c.pack);
            SetField(CEditorPanel::TAG_LEVEL, c.level);
            KeyUp(key);
            ASSERT_TRUE(DialogOpen()) << c.pack << " " << c.level << " " << key;
            EXPECT_EQ(DialogText(), L"Pack must be from 1 to 8 and level from 1 to 20.");
            Answer(CConfirmWindow::BUTTON_OK);
            EXPECT_FALSE(std::filesystem::exists(LevelOnDisk(-1, -1)))
                << c.pack << " " << c.level << " " << key;
            EXPECT_FALSE(m_Editor->IsPlayRequested());
            EXPECT_TRUE(g_TestLevelWindow == nullptr || !g_TestLevelWindow->IsOpen());
        }
    }
    // The edges themselves are levels of the game.
    for (const SCase& c : {SCase{L"8", L"20"}, SCase{L"1", L"1"}})
    {
        SetField(CEditorPanel::TAG_PACK, c.pack);
        SetField(CEditorPanel::TAG_LEVEL, c.level);
        // The edge pairs 8/20 and 1/1 save with no dialog, and the written file reads back with
        // all eight tiles.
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
        // Each tile gets its own suit before its click, so a tile drawn from another tile's record
        // would show in the suit checks.
        m_Editor->SetBrushSuit(suit);
        ClickCell(x, 6);
    }
    // A Shift line laid anew at every move of the brush.
    MoveTo(CellPoint(24, 6));
    // Fifty moves between columns 20 and 24 with Shift held rebuild the line each time; with no
    // press, releasing Shift must leave only the three laid tiles.
    Current()->OnKeyDown(KEY_SHIFT);
    for (int move = 0; move < 50; ++move)
    {
        MoveTo(CellPoint(move % 2 == 0 ? 20 : 24, 6));
    }
    KeyUp(KEY_SHIFT);
    // The editor's count and the layout's count are both checked, so a line tile left over in
    // either one shows up.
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
    // The floor's widgets shrink with the tiles, so no widget outlives its removed tile.
    EXPECT_EQ(Board()->GetFloorContainer(0)->GetChildren().size(), 2u);
    ClickCell(12, 6, 2);
    Run(FRAME);
    EXPECT_EQ(Board()->GetTileAt(12, 6, 0), nullptr);
    ASSERT_NE(Board()->GetTileAt(8, 6, 0), nullptr);
    EXPECT_EQ(Board()->GetTileAt(8, 6, 0)->GetSuit(), 5);
    EXPECT_EQ(Board()->GetFloorContainer(0)->GetChildren().size(), 1u);

    // A Shift line from the tile that moved in the list still starts at that tile.
    m_Editor->SetBrushSuit(9);
    ClickCell(16, 6);
    // After this, only the tile at 16 is left: 8 and 12 are removed, and 16 was just laid.
    m_Editor->SetBrushSuit(SUIT_NONE);
    ClickCell(8, 6, 2);
    Run(FRAME);
    MoveTo(CellPoint(24, 6));
    // Shift with one press and release lays a line from 16 to 24, adding 18, 20, 22 and 24, so 1 +
    // 4 = 5 tiles.
    Current()->OnKeyDown(KEY_SHIFT);
    Press();
    Release();
    KeyUp(KEY_SHIFT);
    EXPECT_EQ(Board()->GetTileCount(), 5);
    EXPECT_EQ(Board()->GetLayout().GetBoard().GetTileCount(), 5);
    // Every tile of the line must be a real tile, not a preview left over from it.
    for (const int x : {18, 20, 22, 24})
    {
        ASSERT_NE(Board()->GetTileAt(x, 6, 0), nullptr) << x;
        EXPECT_FALSE(Board()->GetTileAt(x, 6, 0)->IsPreview()) << x;
    }
    // The tile the line started from keeps its own suit 9.
    EXPECT_EQ(Board()->GetTileAt(16, 6, 0)->GetSuit(), 9);
}

TEST_F(EditorSceneTest, FailedSave_ShowsTheDialogAndPlaysDealsOrTestsNothing)
{
    // A file where the pack folder should be.
    m_App.WriteResource("xml/levels/4", "not a folder");
    LayRow(GOOD_ROW, 2);
    SetField(CEditorPanel::TAG_PACK, L"4");
    SetField(CEditorPanel::TAG_LEVEL, L"1");
    // Each of the three keys must stop at the failed save and show the error dialog.
    for (const int key :
         {CSceneMahjongEditor::KEY_F3, CSceneMahjongEditor::KEY_F5, CSceneMahjongEditor::KEY_F6})
    {
        // A fresh capture for each key, so each failure must log its own error line.
        test::CConsoleCapture capture;
        KeyUp(key);
        ASSERT_TRUE(DialogOpen()) << key;
        EXPECT_EQ(DialogText(), L"Can't save level.");
        EXPECT_TRUE(capture.Contains("ERROR: ")) << key;
        Answer(CConfirmWindow::BUTTON_OK);
        // Two frames give any scene change the time to happen; the editor must still be current.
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
    // Six objects over two floors, laid in an order different from the one the file must hold.
    Lay({Obj(30, 0, 0, 3, 0), Obj(0, 18, 0, 3, 0), Obj(10, 6, 0, 1, 44), Obj(14, 6, 0, 2, 47),
         Obj(11, 7, 1, 1, 12), Obj(13, 7, 1, 1, 12)});
    SetField(CEditorPanel::TAG_PACK, L"7");
    SetField(CEditorPanel::TAG_LEVEL, L"3");
    SetField(CEditorPanel::TAG_DISTANCE, L"120");
    SetField(CEditorPanel::TAG_MIN_STEPS, L"30");
    SetField(CEditorPanel::TAG_MAX_STEPS, L"45");
    // The pack 7 folder doesn't exist yet, so the save has to make it.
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
    // Compared as vectors, so a mismatch prints all five fields of the object at index i.
    for (size_t i = 0; i < data.objects.size(); ++i)
    {
        const SLevelObject& o = data.objects[i];
        EXPECT_EQ((std::vector<int>{o.x, o.y, o.floor, o.type, o.suit}),
                  (std::vector<int>(std::begin(expected[i]), std::end(expected[i]))))
            << i;
    }

    // The editor reads back what it wrote, even with the old document cached.
    Board()->LoadLevel(7, 3);
    // Two tiles are taken off the reloaded board, then the same file is written over.
    Board()->RemoveTile(30, 0, 0);
    Board()->RemoveTile(0, 18, 0);
    ASSERT_TRUE(Board()->SaveLevel(7, 3, 0, -1, -1));
    // Loading again must give 4 tiles, not the 6 of the earlier document.
    Board()->LoadLevel(7, 3);
    EXPECT_EQ(Board()->GetTileCount(), 4);
}

TEST_F(EditorSceneTest, ToolbarSave_AsksBeforeOverwritingLevelFirstThenPack)
{
    // Level 2/5 exists with two tiles; its bytes are kept to show that No leaves the file as it
    // was.
    WriteLevel(2, 5, {Obj(0, 0, 0, 3, 0), Obj(4, 0, 0, 3, 0)});
    const std::string before = test::ReadBytes(LevelOnDisk(2, 5));
    LayRow(GOOD_ROW, 2);
    SetField(CEditorPanel::TAG_PACK, L"2");
    SetField(CEditorPanel::TAG_LEVEL, L"5");
    ClickButton(CEditorPanel::TAG_SAVE);
    ASSERT_TRUE(DialogOpen());
    EXPECT_EQ(DialogTitle(), L"Error!");
    EXPECT_EQ(DialogText(), L"Level 5 in pack 2 already exist. Rewrite it ?");
    EXPECT_EQ(g_ConfirmWindow->GetMode(), CConfirmWindow::MODE_YES_NO);
    Answer(CConfirmWindow::BUTTON_NO);
    EXPECT_EQ(test::ReadBytes(LevelOnDisk(2, 5)), before);

    // The second save asks the same question, and the distance field changes while the question is
    // open.
    ClickButton(CEditorPanel::TAG_SAVE);
    // Yes takes the fields as they are by then.
    SetField(CEditorPanel::TAG_DISTANCE, L"9");
    Answer(CConfirmWindow::BUTTON_YES);
    const SLevelData saved = ReadBack(2, 5);
    // Yes writes the board's eight tiles and the distance 9 set after the click; min steps, never
    // set here, saves as -1.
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
    // Empty fields and a lone minus both count as no input; after them come the pair check, then
    // the odd tile count, then the odd gold count.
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
        // The board is cleared each round, so one case's tiles don't carry into the next.
        Board()->Clear();
        LayRow(c.suits, c.gold);
        SetField(CEditorPanel::TAG_PACK, c.pack);
        SetField(CEditorPanel::TAG_LEVEL, c.level);
        ClickButton(CEditorPanel::TAG_SAVE);
        ASSERT_TRUE(DialogOpen()) << c.text;
        EXPECT_EQ(DialogText(), c.text);
        // OK closes each error before the next case.
        Answer(CConfirmWindow::BUTTON_OK);
    }
    // Without tiles or gold the toolbar still saves; empty step fields become 0.
    Board()->Clear();
    // The fields still hold 2 and 5 from the last case.
    ClickButton(CEditorPanel::TAG_SAVE);
    EXPECT_FALSE(DialogOpen());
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
        // Three objects are skipped with log lines: x 40 is off the board, floor 20 too, and 0,0,0
        // is taken; the first two objects stay.
        test::CConsoleCapture capture;
        ClickButton(CEditorPanel::TAG_LOAD);
        EXPECT_TRUE(capture.Contains("off the board"));
        EXPECT_TRUE(capture.Contains("occupied cell"));
    }
    // A board with no tiles loads without asking first.
    EXPECT_FALSE(DialogOpen());
    EXPECT_EQ(Board()->GetTileCount(), 2);
    // The file's distance of -5 shows as 0, and the min steps it lacks show as -1.
    EXPECT_EQ(Panel()->GetField(CEditorPanel::TAG_DISTANCE)->GetText(), L"0");
    EXPECT_EQ(Panel()->GetField(CEditorPanel::TAG_MIN_STEPS)->GetText(), L"-1");

    // One tile is laid, so the board isn't empty and the load asks first.
    ClickCell(20, 10);
    ClickButton(CEditorPanel::TAG_LOAD);
    ASSERT_TRUE(DialogOpen());
    EXPECT_EQ(DialogTitle(), L"Warning!");
    EXPECT_EQ(DialogText(), L"Current progress will be lost!");
    Answer(CConfirmWindow::BUTTON_YES);
    // Yes loads the file again: back to its 2 tiles, and the tile laid at 20,10 is gone.
    EXPECT_EQ(Board()->GetTileCount(), 2);

    ClickButton(CEditorPanel::TAG_CLEAR);
    ASSERT_TRUE(DialogOpen());
    EXPECT_EQ(DialogText(), L"Are you sure to want clear grid?");
    Answer(CConfirmWindow::BUTTON_NO);
    EXPECT_EQ(Board()->GetTileCount(), 2);
    ClickButton(CEditorPanel::TAG_CLEAR);
    Answer(CConfirmWindow::BUTTON_YES);
    EXPECT_EQ(Board()->GetTileCount(), 0);
    // The panel's widget 403 shows 0 once the board is cleared.
    EXPECT_EQ(Text(Panel(), 403), L"0");
}
