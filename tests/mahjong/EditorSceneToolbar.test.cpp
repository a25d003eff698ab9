// The level editor scene: the toolbar's fields, the pickers, and coming into the editor from the game.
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
#include "ui/InputTextWidget.h"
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

// ---- The toolbar's fields

TEST(EditorFields, ParseEditorNumber_TakesOnlyWholeDecimalIntegers)
{
    struct SCase
    {
        const wchar_t* text;
        bool number;
        int value;
    };
    // Only digits with an optional leading minus pass: a lone sign, a plus, a space, letters or a
    // non-ASCII character fail, and 12345678901 fails as too big for int, while 2147483647 passes.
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
        // The value is only checked when the parse succeeds.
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
    // Each text goes into all five numbered fields; unreadable text gives -1 for pack, level and
    // steps and 0 for distance, while 12 reads as 12 everywhere.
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
    // 750 is out of range and is rewritten to 500 in the field itself; -5 set from code becomes 0.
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
    // A default SPickerChoice stands for no choice.
    const SPickerChoice nothing;
    // In these cases the tile suit is row × 9 + column + 1 (row 4, column 5 gives 42), and the
    // mark suit is 44 + row × 3 + column (row 1, column 1 gives 48); row 4, columns 6 and 8 give
    // types instead.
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
    // Finds the picture's top-left from all four corners of its world quad, then returns the
    // centre of a cell of the given width and 70 high.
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
    // Each round opens the tile picker from the preview, then one release closes it, whether on a
    // cell or outside.
    for (const SCase& c : cases)
    {
        ClickAt(test::CentreOf(Panel()->GetTilePreview()));
        ASSERT_TRUE(tiles->IsOpen());
        ClickAt(c.column < 0 ? Vector(1000.0f, 20.0f, 0.0f)
                             : cellPoint(tiles->GetPicture(), 51.0f, c.column, c.row));
        EXPECT_FALSE(tiles->IsOpen());
        EXPECT_EQ(Board()->GetBrush()->GetType(), c.type) << c.column << ", " << c.row;
        EXPECT_EQ(Board()->GetBrush()->GetSuit(), c.suit) << c.column << ", " << c.row;
        // The toolbar preview follows the brush.
        EXPECT_EQ(Panel()->GetTilePreview()->GetSuit(), c.suit);
        EXPECT_EQ(Panel()->GetTilePreview()->GetType(), c.type);
    }

    ClickAt(test::CentreOf(Panel()->GetMarkOpener()));
    ASSERT_TRUE(marks->IsOpen());
    // Column 1, row 1 of 50-wide cells is mark 48.
    ClickAt(cellPoint(marks->GetPicture(), 50.0f, 1, 1));
    EXPECT_FALSE(marks->IsOpen());
    EXPECT_EQ(Board()->GetBrush()->GetSuit(), 48);
    ClickAt(test::CentreOf(Panel()->GetMarkOpener()));
    // A release outside closes the picker and keeps mark 48.
    ClickAt(Vector(1000.0f, 20.0f, 0.0f));
    EXPECT_FALSE(marks->IsOpen());
    EXPECT_EQ(Board()->GetBrush()->GetSuit(), 48);
    // The board took none of those releases.
    EXPECT_EQ(Board()->GetTileCount(), 0);
}

TEST_F(EditorSceneTest, AToolbarButtonPress_TakesTheCaretFromTheFieldsAndTheBrushKeysWorkAgain)
{
    // With an existing file, save asks before it writes; with a laid row, load and clear ask too.
    WriteLevel(2, 5, {Obj(0, 0, 0, 3, 0), Obj(4, 0, 0, 3, 0)});
    LayRow(GOOD_ROW, 2);
    SetField(CEditorPanel::TAG_PACK, L"2");
    SetField(CEditorPanel::TAG_LEVEL, L"5");
    // Each asks first (overwrite, discard, clear); the answer is no.
    for (const int button : {CEditorPanel::TAG_SAVE, CEditorPanel::TAG_LOAD, CEditorPanel::TAG_CLEAR})
    {
        ui::CInputTextWidget* field = Panel()->GetField(CEditorPanel::TAG_MAX_STEPS);
        ClickAt(test::CentreOf(field));
        ASSERT_TRUE(field->IsFocused()) << button;
        ClickButton(button);
        ASSERT_TRUE(DialogOpen()) << button;
        EXPECT_EQ(g_ConfirmWindow->GetMode(), CConfirmWindow::MODE_YES_NO) << button;
        Answer(CConfirmWindow::BUTTON_NO);
        // After No, no field holds focus and the caret is hidden, so G and N change the brush type
        // and aren't typed into the field.
        EXPECT_FALSE(Panel()->HasFocusedField()) << button;
        EXPECT_FALSE(field->GetCaret()->IsVisible()) << button;
        KeyUp(CSceneMahjongEditor::KEY_G);
        EXPECT_EQ(Board()->GetBrush()->GetType(), TILE_TYPE_GOLD) << button;
        KeyUp(CSceneMahjongEditor::KEY_N);
        EXPECT_EQ(Board()->GetBrush()->GetType(), TILE_TYPE_PLAIN) << button;
    }
    // All three No answers leave the eight tiles on the board.
    EXPECT_EQ(Board()->GetTileCount(), 8);
}

// ---- Coming and going

TEST_F(EditorSceneTest, F3InTheGameWithCheats_OpensTheEditorOnThatLevel)
{
    SetConfig(true);
    // The 77 shows up later as the editor panel's distance.
    WriteLevel(3, 2, {Obj(0, 0, 0, 3, 0), Obj(4, 0, 0, 3, 0), Obj(2, 0, 1, 1, 0)}, 77);
    CSceneMahjong* game = CreateSceneMahjong();
    game->LoadLevel(3, 2, false);
    fulcrum::managers::GetScenesManager()->SetScene(game);
    Run(FRAME * 2);
    // No editor exists before F3.
    EXPECT_EQ(g_SceneMahjongEditor, nullptr);
    game->OnKeyUp(CSceneMahjongEditor::KEY_F3);
    Run(FRAME * 2);
    auto* editor = dynamic_cast<CSceneMahjongEditor*>(Current());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(g_SceneMahjongEditor, editor);
    // The game's three tiles on two floors, with its pack, level and distance, come into the
    // editor.
    EXPECT_EQ(editor->GetBoard()->GetTileCount(), 3);
    EXPECT_EQ(editor->GetBoard()->GetFloorCount(), 2);
    EXPECT_EQ(editor->GetPanel()->GetPack(), 3);
    EXPECT_EQ(editor->GetPanel()->GetLevel(), 2);
    EXPECT_EQ(editor->GetPanel()->GetDistance(), 77);
    // Stored in m_Editor so the fixture holds the editor the game opened.
    m_Editor = editor;
}
