// The level editor scene: the keys of the scene, its checks before a save, and playing and dealing what it
// saved.
#include "EditorSceneFixture.h"

#include "mahjong/editor/SceneMahjongEditor.h"

#include "Application.h"
#include "Config.h"
#include "InputState.h"
#include "Localization.h"
#include "PngWrite.h"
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

// ---- Keys of the scene

TEST_F(EditorSceneTest, BrushKeys_ChangeOnlyTheBrushAndThePreview)
{
    // A tile laid before any brush key shows that the keys leave tiles already on the board alone.
    ClickCell(4, 6);
    struct SCase
    {
        int key;
        int type;
    };
    // Each key sets the brush type, and the panel's tile preview follows it.
    for (const SCase c : {SCase{CSceneMahjongEditor::KEY_G, 3}, SCase{CSceneMahjongEditor::KEY_B, 2},
                          SCase{CSceneMahjongEditor::KEY_N, 1}})
    {
        KeyUp(c.key);
        EXPECT_EQ(Board()->GetBrush()->GetType(), c.type) << c.key;
        EXPECT_EQ(Panel()->GetTilePreview()->GetType(), c.type) << c.key;
    }
    // Only the tile laid after this takes suit 12. KEY_C then resets the brush and the preview to
    // SUIT_NONE, but the placed tiles keep their suit and type.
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
    // A child that answers RC_STOP to every key-up takes KEY_G and F3 before the scene's own
    // handling. The brush type stays 1, no dialog opens and nothing is written.
    CBaseWidget* taker = ui::CreateBaseWidget();
    taker->SetKeyInput(true);
    taker->SetInputHandler([](CBaseWidget*, ui::CBaseWidget_EventType type, const ui::CBaseWidget_EventData&)
                           { return type == ui::WE_KEY_UP ? ui::RC_STOP : ui::RC_CONTINUE; });
    m_Editor->AddChild(taker);
    Run(FRAME);
    EXPECT_EQ(KeyUp(CSceneMahjongEditor::KEY_G), ui::RC_STOP);
    EXPECT_EQ(Board()->GetBrush()->GetType(), 1);
    LayRow(GOOD_ROW, 2);
    KeyUp(CSceneMahjongEditor::KEY_F3);
    EXPECT_FALSE(DialogOpen());
    // (-1, -1) is the scratch level that F3 writes when the pack and level fields are empty.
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
    // Each case is a row for LayRow, its number of gold tiles, and the text the check must show:
    // an empty board, no gold, an odd tile count, an odd gold count, and unpaired suits.
    const SCase cases[] = {
        {{}, 0, L"No tiles on grid."},
        {{0, 0}, 0, L"No gold tiles on grid."},
        {{0, 0, 0, 0, 0, 0, 0}, 2, L"Tiles count must be multiply 2!"},
        {{0, 0, 0, 0, 0, 0, 0, 0}, 3, L"Gold tiles count must be multiply 2!"},
        {{0, 0, 5, 7, 0, 0, 0, 0}, 2, L"Some tiles haven't pair!\ntile with suit 5 haven't pair"},
        {{0, 0, 44, 44, 47, 0, 0, 0}, 2, L"Some tiles haven't pair!\ntile with suit 44 haven't pair"},
        {{0, 0, 35, 0, 0, 0, 0, 0}, 2, L"Some tiles haven't pair!\none of season haven't pair"},
    };
    // Every case runs for each of the three save keys, on a cleared board with a fresh console
    // capture.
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
            EXPECT_EQ(g_ConfirmWindow->GetMode(), CConfirmWindow::MODE_OK);
            // A failed check only shows the OK dialog; the scratch file never appears.
            EXPECT_FALSE(std::filesystem::exists(LevelOnDisk(-1, -1))) << c.suits.size();
            // The dialog names the suit the console names.
            const std::wstring text = c.text;
            if (const size_t line = text.find(L'\n'); line != std::wstring::npos)
            {
                EXPECT_TRUE(capture.Contains("ERROR: " + std::string(text.begin() + line + 1, text.end())));
            }
            // The dialog is closed before the next case, so each case opens its own.
            Answer(CConfirmWindow::BUTTON_OK);
            EXPECT_FALSE(DialogOpen());
        }
    }
}

TEST_F(EditorSceneTest, F3WithEmptyFields_SavesTheScratchFileAndEscPlaysItInNormalMode)
{
    // Eight row tiles plus two clicks make 10. Shift with the brush at x 28 previews x 24 and 26
    // after the tile at x 22, giving 12, but the saved file holds only the 10 real tiles.
    LayRow(GOOD_ROW, 2);
    // A Shift line still shown is neither checked nor saved.
    ClickCell(20, 12);
    ClickCell(22, 12);
    MoveTo(CellPoint(28, 12));
    Current()->OnKeyDown(KEY_SHIFT);
    EXPECT_EQ(Board()->GetTileCount(), 12);
    EXPECT_EQ(KeyUp(CSceneMahjongEditor::KEY_F3), ui::RC_STOP);
    ASSERT_TRUE(DialogOpen());
    EXPECT_EQ(DialogTitle(), L"Choose!");
    EXPECT_EQ(DialogText(), L"Do you want play with relax mode?");
    EXPECT_EQ(ReadBack(-1, -1).objects.size(), 10u);
    // The answer plays at the next update, and the editor goes.
    Escape();
    Run(FRAME * 2);
    auto* game = dynamic_cast<CSceneMahjong*>(Current());
    ASSERT_NE(game, nullptr);
    EXPECT_FALSE(game->IsRelaxed());
    EXPECT_EQ(game->GetBoard().GetTileCount(), 10);
    EXPECT_EQ(g_SceneMahjongEditor, nullptr);
}

TEST_F(EditorSceneTest, SaveKeys_AskBeforeWritingOverALevelTheEditorNeitherLoadedNorSaved)
{
    std::vector<SLevelObject> row;
    for (size_t i = 0; i < GOOD_ROW.size(); ++i)
    {
        // Level 1/1 holds the good row with its first two tiles gold. Level 6/20 holds another
        // layout whose bytes are kept for comparison.
        row.push_back(Obj(static_cast<int>(i) * 3, 0, 0, i < 2 ? TILE_TYPE_GOLD : 1, GOOD_ROW[i]));
    }
    WriteLevel(1, 1, row);
    WriteLevel(6, 20, {Obj(0, 4, 0, 3, 0), Obj(4, 4, 0, 3, 0), Obj(8, 4, 0, 1, 0), Obj(12, 4, 0, 1, 0)});
    const std::string other = test::ReadBytes(LevelOnDisk(6, 20));
    SetField(CEditorPanel::TAG_PACK, L"1");
    SetField(CEditorPanel::TAG_LEVEL, L"1");
    // Loading 1/1 through the toolbar makes it the editor's own level; this opens no dialog and
    // gives the board 8 tiles.
    ClickButton(CEditorPanel::TAG_LOAD);
    ASSERT_FALSE(DialogOpen());
    ASSERT_EQ(Board()->GetTileCount(), 8);

    // Another level that exists: the toolbar's question, and No writes nothing and does nothing else.
    for (const int key :
         {CSceneMahjongEditor::KEY_F3, CSceneMahjongEditor::KEY_F5, CSceneMahjongEditor::KEY_F6})
    {
        // 6/20 exists but this editor neither loaded nor saved it. Each key asks yes or no, and No
        // leaves the file's bytes, the scene, the play request and the test window untouched, with
        // no "Pair to win" line in the console.
        SetField(CEditorPanel::TAG_PACK, L"6");
        SetField(CEditorPanel::TAG_LEVEL, L"20");
        test::CConsoleCapture capture;
        EXPECT_EQ(KeyUp(key), ui::RC_STOP);
        ASSERT_TRUE(DialogOpen()) << key;
        EXPECT_EQ(DialogTitle(), L"Error!");
        EXPECT_EQ(DialogText(), L"Level 20 in pack 6 already exist. Rewrite it ?");
        EXPECT_EQ(g_ConfirmWindow->GetMode(), CConfirmWindow::MODE_YES_NO);
        Answer(CConfirmWindow::BUTTON_NO);
        EXPECT_EQ(test::ReadBytes(LevelOnDisk(6, 20)), other) << key;
        ASSERT_EQ(Current(), m_Editor) << key;
        EXPECT_FALSE(DialogOpen()) << key;
        EXPECT_FALSE(m_Editor->IsPlayRequested()) << key;
        EXPECT_TRUE(g_TestLevelWindow == nullptr || !g_TestLevelWindow->IsOpen()) << key;
        EXPECT_FALSE(capture.Contains("Pair to win")) << key;
    }

    // The level it loaded is written at once.
    SetField(CEditorPanel::TAG_PACK, L"1");
    SetField(CEditorPanel::TAG_LEVEL, L"1");
    {
        test::CConsoleCapture capture;
        // For the level it loaded, F5 writes without asking and prints its "Pair to win" line.
        KeyUp(CSceneMahjongEditor::KEY_F5);
        EXPECT_FALSE(DialogOpen());
        EXPECT_TRUE(capture.Contains("Pair to win"));
    }

    // Yes writes and goes on as the key does; the level is then the one it saved last, written at once.
    SetField(CEditorPanel::TAG_PACK, L"6");
    SetField(CEditorPanel::TAG_LEVEL, L"20");
    SetField(CEditorPanel::TAG_DISTANCE, L"40");
    // Yes writes 6/20 with the 8 board tiles and distance 40, then does what F6 does: it opens the
    // test window on 6/20.
    KeyUp(CSceneMahjongEditor::KEY_F6);
    ASSERT_TRUE(DialogOpen());
    Answer(CConfirmWindow::BUTTON_YES);
    SLevelData saved = ReadBack(6, 20);
    EXPECT_EQ(saved.objects.size(), 8u);
    EXPECT_EQ(saved.distance, 40);
    ASSERT_NE(g_TestLevelWindow, nullptr);
    EXPECT_TRUE(g_TestLevelWindow->IsOpen());
    EXPECT_EQ(g_TestLevelWindow->GetPack(), 6);
    EXPECT_EQ(g_TestLevelWindow->GetLevel(), 20);
    Escape();
    ASSERT_FALSE(g_TestLevelWindow->IsOpen());
    {
        test::CConsoleCapture capture;
        // Once saved, 6/20 counts as the editor's level, so F5 no longer asks first.
        KeyUp(CSceneMahjongEditor::KEY_F5);
        EXPECT_FALSE(DialogOpen());
        EXPECT_TRUE(capture.Contains("Pair to win"));
    }
    KeyUp(CSceneMahjongEditor::KEY_F3);
    ASSERT_TRUE(DialogOpen());
    EXPECT_EQ(DialogText(), L"Do you want play with relax mode?");
    // F3 still asks about relax mode; Yes plays 6/20 relaxed, with its 8 tiles.
    Answer(CConfirmWindow::BUTTON_YES);
    Run(FRAME * 2);
    auto* game = dynamic_cast<CSceneMahjong*>(Current());
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->IsRelaxed());
    EXPECT_EQ(game->GetPack(), 6);
    EXPECT_EQ(game->GetLevel(), 20);
    EXPECT_EQ(game->GetBoard().GetTileCount(), 8);
}

TEST_F(EditorSceneTest, ALevelWithoutABackgroundOfItsOwn_PlaysOnAShippedOne)
{
    // Only backgrounds 1 and 2 are shipped; pack 3's file is written below as half of a PNG.
    test::CopyShipped(m_App, {"images/game/backgrounds/1.jpg", "images/game/backgrounds/2.jpg"});
    // Pack 3's picture is there but cut short: no picture.
    std::vector<uint8_t> rgba(64 * 64 * 4, 200);
    const std::string png = test::EncodePng(64, 64, 4, rgba.data());
    m_App.WriteResource("images/game/backgrounds/3.jpg", png.substr(0, png.size() / 2));
    LayRow(GOOD_ROW, 2);
    // The scratch level, played from the editor.
    KeyUp(CSceneMahjongEditor::KEY_F3);
    Escape();
    Run(FRAME * 2);
    auto* game = dynamic_cast<CSceneMahjong*>(Current());
    ASSERT_NE(game, nullptr);
    struct SCase
    {
        int pack;
        const char* background;
    };
    // Pack 7 is one the game plays, without art of its own.
    for (const SCase c :
         {SCase{-1, "images/game/backgrounds/1.jpg"}, SCase{7, "images/game/backgrounds/1.jpg"},
          SCase{2, "images/game/backgrounds/2.jpg"}, SCase{3, "images/game/backgrounds/1.jpg"}})
    {
        // The scratch game from F3 is checked as it stands; each other pack first gets a two-tile
        // level 1 and loads it.
        if (c.pack != -1)
        {
            WriteLevel(c.pack, 1, {Obj(0, 0, 0, 3, 0), Obj(4, 0, 0, 3, 0)});
            game->LoadLevel(c.pack, 1, false);
        }
        auto* background = dynamic_cast<ui::CImageWidget*>(game->GetChildByTag(200, true));
        ASSERT_NE(background, nullptr);
        // Packs -1, 7 and 3 end on backgrounds/1.jpg and pack 2 on its own 2.jpg; the image is
        // visible and wider than 32.
        EXPECT_EQ(background->GetTexturePath(), c.background) << c.pack;
        EXPECT_TRUE(background->IsVisible()) << c.pack;
        // Not the 32 x 32 placeholder.
        EXPECT_GT(background->GetSize().x, 32.0f) << c.pack;
    }
}

TEST_F(EditorSceneTest, F5_DealsTheSavedLevelAsTheGameDealsItAndLeavesTheGameAndItsWindowsAlone)
{
    // A shipped layout whose deal at distance 500 strands its last tiles when the rest is taken in list
    // order, and clears when it is taken from the top floor down.
    test::CopyShipped(m_App, {"xml/levels/2/4.xml"}, {});
    Lay(ReadBack(2, 4).objects);
    SetField(CEditorPanel::TAG_DISTANCE, L"500");
    // Each seed is set both before F5 and before the game's load, so the editor's dry-run deal and
    // the game's deal draw the same random sequence.
    for (const unsigned seed : {1u, 2u, 3u})
    {
        test::CConsoleCapture dryRun;
        std::srand(seed);
        EXPECT_EQ(KeyUp(CSceneMahjongEditor::KEY_F5), ui::RC_STOP);
        // The pairs are copied now, because the game's load below runs the same path builder
        // again.
        const std::vector<std::pair<int, int>> dealt = GetPathBuilder().GetTakenPairs();
        EXPECT_FALSE(DialogOpen());
        // F5 saves the scratch level at distance 500 without a dialog and makes no game scene.
        EXPECT_EQ(ReadBack(-1, -1).distance, 500);
        EXPECT_EQ(g_SceneMahjong, nullptr);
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
        EXPECT_EQ(dealt, GetPathBuilder().GetTakenPairs()) << seed;
        // The second pass, top floor first, deals it at that distance: no fallback, and the report says so.
        for (const test::CConsoleCapture* console : {&dryRun, &inGame})
        {
            EXPECT_FALSE(console->Contains("Can't build")) << seed;
            EXPECT_FALSE(console->Contains("Build with random!")) << seed;
            EXPECT_TRUE(console->Contains("Remaining tiles builded top floor first")) << seed;
            EXPECT_TRUE(console->Contains("Level builded with distance : 500")) << seed;
        }
        // Destroying the game and stepping two frames leaves the editor as the current scene for
        // the next seed.
        game->Destroy();
        Run(FRAME * 2);
        EXPECT_EQ(Current(), m_Editor);
    }
}
