// The level editor scene: the keys of the scene, its checks before a save, and playing and dealing what it
// saved.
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

// ---- Keys of the scene

TEST_F(EditorSceneTest, BrushKeys_ChangeOnlyTheBrushAndThePreview)
{
    ClickCell(4, 6);
    struct SCase
    {
        int key;
        int type;
    };
    for (const SCase c : {SCase{CSceneMahjongEditor::KEY_G, 3}, SCase{CSceneMahjongEditor::KEY_B, 2},
                          SCase{CSceneMahjongEditor::KEY_N, 1}})
    {
        KeyUp(c.key);
        EXPECT_EQ(Board()->GetBrush()->GetType(), c.type) << c.key;
        EXPECT_EQ(Panel()->GetTilePreview()->GetType(), c.type) << c.key;
    }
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
    const SCase cases[] = {
        {{}, 0, L"No tiles on grid."},
        {{0, 0}, 0, L"No gold tiles on grid."},
        {{0, 0, 0, 0, 0, 0, 0}, 2, L"Tiles count must be multiply 2!"},
        {{0, 0, 0, 0, 0, 0, 0, 0}, 3, L"Gold tiles count must be multiply 2!"},
        {{0, 0, 5, 7, 0, 0, 0, 0}, 2, L"Some tiles haven't pair!\ntile with suit 5 haven't pair"},
        {{0, 0, 44, 44, 47, 0, 0, 0}, 2, L"Some tiles haven't pair!\ntile with suit 44 haven't pair"},
        {{0, 0, 35, 0, 0, 0, 0, 0}, 2, L"Some tiles haven't pair!\none of season haven't pair"},
    };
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
            EXPECT_FALSE(std::filesystem::exists(LevelOnDisk(-1, -1))) << c.suits.size();
            // The dialog names the suit the console names.
            const std::wstring text = c.text;
            if (const size_t line = text.find(L'\n'); line != std::wstring::npos)
            {
                EXPECT_TRUE(capture.Contains("ERROR: " + std::string(text.begin() + line + 1, text.end())));
            }
            Answer(CConfirmWindow::BUTTON_OK);
            EXPECT_FALSE(DialogOpen());
        }
    }
}

TEST_F(EditorSceneTest, F3WithEmptyFields_SavesTheScratchFileAndEscPlaysItInNormalMode)
{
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

TEST_F(EditorSceneTest, F3WithPackAndLevel_ReplacesTheFileSilentlyAndYesPlaysRelaxed)
{
    WriteLevel(2, 5, {Obj(0, 0, 0, 3, 0), Obj(4, 0, 0, 3, 0)});
    LayRow(GOOD_ROW, 2);
    SetField(CEditorPanel::TAG_PACK, L"2");
    SetField(CEditorPanel::TAG_LEVEL, L"5");
    SetField(CEditorPanel::TAG_DISTANCE, L"40");
    KeyUp(CSceneMahjongEditor::KEY_F3);
    const SLevelData saved = ReadBack(2, 5);
    EXPECT_EQ(saved.objects.size(), 8u);
    EXPECT_EQ(saved.distance, 40);
    EXPECT_EQ(saved.minStepTask, -1);
    EXPECT_EQ(saved.maxStepTask, -1);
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
    Lay(ReadBack(2, 4).objects);
    SetField(CEditorPanel::TAG_DISTANCE, L"500");
    for (const unsigned seed : {1u, 2u, 3u})
    {
        test::CConsoleCapture dryRun;
        std::srand(seed);
        EXPECT_EQ(KeyUp(CSceneMahjongEditor::KEY_F5), ui::RC_STOP);
        const std::vector<std::pair<int, int>> dealt = GetPathBuilder().GetTakenPairs();
        EXPECT_FALSE(DialogOpen());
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
        game->Destroy();
        Run(FRAME * 2);
        EXPECT_EQ(Current(), m_Editor);
    }
}
