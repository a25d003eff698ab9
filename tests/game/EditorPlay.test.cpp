// The level editor in the shipped game, in a real offscreen window, driven only through the application's
// pointer, key and typed-character callbacks: a layout of three floors built by clicks, a Shift line and
// both pickers, pack and level typed into the toolbar, saved over a shipped level, dealt dry, tested a
// hundred times in the tester's window, then played from the editor to its result window.
#include "Application.h"
#include "Config.h"
#include "GamePlay.h"
#include "InputState.h"
#include "PlayersManager.h"
#include "ResourceManager.h"
#include "SceneFixture.h"
#include "mahjong/GameTile.h"
#include "mahjong/LevelFile.h"
#include "mahjong/MahjongWindows.h"
#include "mahjong/PathBuilder.h"
#include "mahjong/SceneMahjong.h"
#include "mahjong/TileSuits.h"
#include "mahjong/editor/ChooseMarkWindow.h"
#include "mahjong/editor/EditorGrid.h"
#include "mahjong/editor/SceneMahjongEditor.h"
#include "mahjong/editor/TestLevelWindow.h"
#include "managers/ScenesManager.h"
#include "shell/ConfirmWindow.h"
#include "ui/BaseWidget.h"
#include "ui/ImageWidget.h"
#include "ui/InputTextWidget.h"
#include "ui/TextWidget.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

using namespace ZEL;
using namespace ZEL::fulcrum;
using ZEL::test::CentreOf;

namespace
{

// Key codes as the application's key callbacks take them. TypeDigits presses KEY_DIGIT_0 plus the
// digit's value, so L'7' presses 55 and L'0' presses 48.
constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_SHIFT = 16;
constexpr int KEY_RIGHT = 39;
constexpr int KEY_DIGIT_0 = 48;
// A shipped level, so the toolbar's save asks before it writes over it.
constexpr int PACK = 2;
// Together with PACK, this names the level that the first test saves over. Its overwrite question
// reads "Level 5 in pack 2", and the tester and the relaxed game are checked against these two
// numbers.
constexpr int LEVEL = 5;

// Replaces only the first occurrence of from. When from is absent, the text comes back unchanged,
// so a config whose attribute text differs is written as it was, and the checks after OpenGame
// fail.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const size_t at = text.find(from);
    if (at != std::string::npos)
    {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::wstring Text(ui::CBaseWidget* root, int tag)
{
    auto* text = dynamic_cast<ui::CTextWidget*>(root != nullptr ? root->GetChildByTag(tag, true) : nullptr);
    return text != nullptr ? text->GetShownText() : L"<none>";
}

// The top-left corner of a widget's quad on the design screen.
Vector TopLeftOf(ui::CBaseWidget* widget)
{
    widget->UpdateBounds();
    const auto& quad = widget->GetWorldQuad();
    // Seeds the corner with the first point, then takes the smallest x and the smallest y over
    // every point, whatever order the quad lists them in.
    Vector corner = quad[0];
    for (const Vector& point : quad)
    {
        corner.x = std::min(corner.x, point.x);
        corner.y = std::min(corner.y, point.y);
    }
    return Vector(corner.x, corner.y, 0.0f);
}

// The left and right edges of a widget's quad on the design screen.
std::pair<float, float> SpanOf(ui::CBaseWidget* widget)
{
    widget->UpdateBounds();
    const auto& quad = widget->GetWorldQuad();
    // Both edges start at the first point and widen over every point, so the pair is (smallest x,
    // largest x) whatever the quad's order.
    float left = quad[0].x;
    float right = quad[0].x;
    for (const Vector& point : quad)
    {
        left = std::min(left, point.x);
        right = std::max(right, point.x);
    }
    return {left, right};
}

// Runs the game from a private resource directory whose config starts the editor scene with cheats
// on. Its helpers act only through the application's pointer, key and typed-character calls, and
// read results back from the editor's board, toolbar and the shared dialog.
class EditorPlay : public test::CGamePlayTest
{
protected:
    // Everything shipped is linked in but the xml folder, which is copied: the editor writes level files
    // there, and the config is the test's own.
    void SetUp() override
    {
        // The shipped tree is the source; the app's ResourceDir is where this test's own tree is
        // assembled before the game opens it.
        const std::filesystem::path shipped = test::ShippedResources();
        const std::filesystem::path target = m_App.ResourceDir();
        std::error_code error;
        // A failed ASSERT in SetUp returns from it with a fatal failure, so gtest does not run the
        // test body on a half-built tree.
        std::filesystem::create_directories(target, error);
        ASSERT_FALSE(error) << error.message();
        // The error-code forms throw nothing, the iterator's increment included.
        for (std::filesystem::directory_iterator entry(shipped, error);
             !error && entry != std::filesystem::end(entry); entry.increment(error))
        {
            // An iterator error ends the loop through its condition and is reported by the ASSERT
            // after it. A symlink error fails at once, naming the entry.
            if (entry->path().filename() != "xml")
            {
                std::filesystem::create_symlink(entry->path(), target / entry->path().filename(), error);
                ASSERT_FALSE(error) << entry->path() << ": " << error.message();
            }
        }
        ASSERT_FALSE(error) << error.message();
        // The recursive copy gives each test its own level files, which the tests overwrite and
        // compare with the bytes they read before.
        std::filesystem::copy(shipped / "xml", target / "xml", std::filesystem::copy_options::recursive,
                              error);
        ASSERT_FALSE(error) << error.message();
        // Read from the shipped tree, edited, then written over the copied config.xml, so the
        // shipped config never changes.
        std::string config = test::ReadBytes(shipped / "xml/config.xml");
        // Only these exact attribute strings are changed. The ASSERTs after OpenGame check that
        // both edits took, so a config whose text differs fails here rather than deep in a test.
        config = Replaced(config, R"(id="cheats" type="bool" value="false")",
                          R"(id="cheats" type="bool" value="true")");
        config = Replaced(config, R"(id="start_scene" type="string" value="splash")",
                          R"(id="start_scene" type="string" value="editor")");
        m_App.WriteResource("xml/config.xml", config);
        // The game opens only after the edited config is in place, so it starts with cheats on and
        // the editor as its first scene.
        OpenGame(target);
        ASSERT_TRUE(App().GetConfig().ReadBool("cheats", false));
        ASSERT_EQ(App().GetConfig().ReadString("start_scene", ""), "editor");
    }

    // Each accessor asks the scenes manager afresh. Editor() or Game() is null while the other
    // scene is current, and the tests poll them through FramesUntil across a scene change.
    managers::CScenesManager& Manager() { return *managers::GetScenesManager(); }
    CSceneMahjongEditor* Editor() { return dynamic_cast<CSceneMahjongEditor*>(Manager().GetCurrentScene()); }
    CSceneMahjong* Game() { return dynamic_cast<CSceneMahjong*>(Manager().GetCurrentScene()); }
    // Board and Panel dereference Editor() unchecked, so they are only called while the editor
    // scene is current.
    CEditorGrid* Board() { return Editor()->GetBoard(); }
    CEditorPanel* Panel() { return Editor()->GetPanel(); }

    // The design point over the tile at the cell, as the lowest floor draws it.
    Vector CellPoint(int x, int y) { return TopLeftOf(Board()) + CEditorLayout::CellToPosition(x, y); }
    void ClickCell(int x, int y) { ClickAt(CellPoint(x, y)); }
    void KeyDown(int key) { App().OnKeyDown(key); }
    void KeyUp(int key) { App().OnKeyUp(key); }

    // For each digit, the typed character is set before its key is pressed, so the focused field
    // gets the character. Only '0' to '9' map to a key: L"250" presses 50, 53 and 48.
    void TypeDigits(const std::wstring& digits)
    {
        for (const wchar_t c : digits)
        {
            App().GetInputState().SetTypedChar(c);
            PressKey(KEY_DIGIT_0 + (c - L'0'));
        }
    }
    // Focuses the field with a click at its centre and appends the digits. It does not clear what
    // is there, so ReplaceField is used where a field may already hold text.
    void TypeInto(ui::CBaseWidget* field, const std::wstring& digits)
    {
        ASSERT_NE(field, nullptr);
        ClickAt(CentreOf(field));
        TypeDigits(digits);
    }

    // Caret to the end, then every character out.
    void ClearField(ui::CBaseWidget* field)
    {
        ASSERT_NE(field, nullptr);
        ClickAt(CentreOf(field));
        // DEFAULT_MAX_SYMBOLS presses of each key reach the end and empty a field no longer than
        // that, wherever the click put the caret.
        for (int i = 0; i < ui::CInputTextWidget::DEFAULT_MAX_SYMBOLS; ++i)
        {
            PressKey(KEY_RIGHT);
        }
        for (int i = 0; i < ui::CInputTextWidget::DEFAULT_MAX_SYMBOLS; ++i)
        {
            PressKey(KEY_BACKSPACE);
        }
    }
    // The field keeps its focus after ClearField, so the digits go into it.
    void ReplaceField(int tag, const std::wstring& digits)
    {
        ClearField(Panel()->GetField(tag));
        TypeDigits(digits);
    }
    // A letter key with its typed character, as the window sends both.
    void TypeLetter(int key, wchar_t c)
    {
        App().GetInputState().SetTypedChar(c);
        PressKey(key);
    }

    // LoadEngine opens the start scene, which the config makes the editor. Up to 100 frames are
    // allowed for it to become current, then ten more pass before the first click.
    void StartEditor()
    {
        App().LoadEngine();
        ASSERT_TRUE(FramesUntil([&]() { return Editor() != nullptr; }, 100)) << "the editor never came";
        Frames(10);
    }
    // A gold pair and six tiles to be dealt, in a row on floor 0.
    void LayDealableRow()
    {
        PressKey(CSceneMahjongEditor::KEY_G);
        ClickCell(4, 8);
        ClickCell(6, 8);
        PressKey(CSceneMahjongEditor::KEY_N);
        for (int x = 8; x <= 18; x += 2)
        {
            ClickCell(x, 8);
        }
        ASSERT_EQ(Board()->GetTileCount(), 8);
    }
    // LevelFilePath is relative to the resource directory, so this is the file in the test's own
    // copied xml folder.
    std::filesystem::path LevelOnDisk(int pack, int level)
    {
        return m_App.ResourceDir() / LevelFilePath(pack, level);
    }
    std::wstring DialogText() const { return Text(g_ConfirmWindow, CConfirmWindow::TEXT_MESSAGE); }

    // The dialog is one global object that can exist while closed, so both existence and IsOpen
    // are checked.
    bool DialogOpen() const { return g_ConfirmWindow != nullptr && g_ConfirmWindow->IsOpen(); }
    // Waits for the shared dialog, presses the button, and lets it close: the answer comes once it has
    // faded out and let go of its parent.
    void Answer(int button)
    {
        // Up to 60 frames for it to open and 15 more before the click. Then up to 60 frames until
        // it has no parent, and two more before the caller looks at the result.
        ASSERT_TRUE(FramesUntil([&]() { return DialogOpen(); }, 60));
        Frames(15);
        ClickButton(g_ConfirmWindow, button);
        ASSERT_TRUE(FramesUntil([&]() { return g_ConfirmWindow->GetParent() == nullptr; }, 60));
        Frames(2);
    }

    // Opens a picker from its toolbar widget and clicks the cell of its picture.
    void Pick(ui::CBaseWidget* opener, CChooseTileWindow* picker, float cellWidth, int column, int row)
    {
        // The click lands at the centre of cell (column, row): x = left + cellWidth * (column +
        // 0.5) and y = top + 70 * (row + 0.5). With cellWidth 51, column 4 and row 0, that is left
        // + 229.5 and top + 35.
        ClickAt(CentreOf(opener));
        ASSERT_TRUE(FramesUntil([&]() { return picker->IsOpen(); }, 30));
        Frames(10);
        const Vector corner = TopLeftOf(picker->GetPicture());
        ClickAt(Vector(corner.x + cellWidth * (static_cast<float>(column) + 0.5f),
                       corner.y + 70.0f * (static_cast<float>(row) + 0.5f), 0.0f));
        // The click on the picture both picks and closes the picker, so it is checked before any
        // frame passes.
        EXPECT_FALSE(picker->IsOpen());
        Frames(10);
    }

    // Clicks the pairs the hint would show until the result window is open.
    bool PlayToResult()
    {
        // Gives at most 100 passes of the loop, each handling one state: the shuffle dialog, a
        // board busy shuffling or ending, no hint yet, or a hint pair to click. Passes that only
        // wait use up moves too. It returns false if the game scene goes away.
        ui::CWindowWidget* result = GetRelaxedWinWindow();
        for (int move = 0; move < 100 && !result->IsOpen(); ++move)
        {
            CSceneMahjong* game = Game();
            if (game == nullptr)
            {
                return false;
            }
            if (DialogOpen())
            {
                // No pair left: take the offered shuffle and play on.
                Frames(20);
                ClickButton(g_ConfirmWindow, CConfirmWindow::BUTTON_OK);
                Frames(80);
                continue;
            }
            // Nothing is clicked while the board is shuffling or the level is over. One frame
            // passes and the loop looks again.
            if (game->IsLevelOver() || game->IsShuffling())
            {
                Frame();
                continue;
            }
            // FindHintPair gives two indices into the game's tile list, with a negative first
            // index when there is no pair. The two tiles are then clicked in order.
            const std::pair<int, int> pair = GetPathBuilder().FindHintPair(game->GetBoard());
            if (pair.first < 0)
            {
                Frame();
                continue;
            }
            ClickAt(CentreOf(game->GetTiles()[static_cast<size_t>(pair.first)]));
            ClickAt(CentreOf(game->GetTiles()[static_cast<size_t>(pair.second)]));
            // After both clicks, the first tile of the pair must be removed, which catches a click
            // that missed its tile.
            EXPECT_TRUE(game->GetTiles()[static_cast<size_t>(pair.first)]->IsRemoved()) << "move " << move;
            Frames(2);
        }
        // The last pair can open the result window some frames later, so up to 200 more frames are
        // allowed after the loop.
        return FramesUntil([&]() { return result->IsOpen(); }, 200);
    }
};

} // namespace

// One long path in which each step starts from the state the last left: the build, the picker
// checks, the save over 2-5 and its read-back, the dry run, the hundred-play tester, and a relaxed
// game played to its result.
TEST_F(EditorPlay, ALevelBuiltSavedTestedAndPlayedThroughTheWindowsCallbacks)
{
    App().LoadEngine();
    ASSERT_TRUE(FramesUntil([&]() { return Editor() != nullptr; }, 100)) << "the editor never came";
    Frames(10);
    // The global editor pointer and the manager's current scene are the same object.
    ASSERT_EQ(g_SceneMahjongEditor, Editor());

    // Floor 0: one tile, then a Shift line from it, seen as a preview before the click lays it.
    ClickCell(8, 6);
    // The pointer moves to x=16 without a click, and Shift held from there previews the line from
    // the tile at x=8.
    MoveTo(CellPoint(16, 6));
    KeyDown(KEY_SHIFT);
    Frames(2);
    // The line's last place is the brush's own, not yet a tile.
    EXPECT_EQ(Board()->GetTileCount(), 4);
    // x=12 lies inside the line, so it holds a preview tile. The count of 4 is the laid tile at 8
    // plus previews at 10, 12 and 14; the brush's place at 16 is not counted.
    ASSERT_NE(Board()->GetTileAt(12, 6, 0), nullptr);
    EXPECT_TRUE(Board()->GetTileAt(12, 6, 0)->IsPreview());
    Screenshot("editor_shift_line.png");
    // The press and release go to the pointer's place, x=16, with Shift still held. The previews
    // become tiles and the count is five.
    App().OnMouseDown(0);
    App().OnMouseUp(0);
    KeyUp(KEY_SHIFT);
    ASSERT_EQ(Board()->GetTileCount(), 5);
    for (const int x : {8, 10, 12, 14, 16})
    {
        ASSERT_NE(Board()->GetTileAt(x, 6, 0), nullptr) << x;
        EXPECT_FALSE(Board()->GetTileAt(x, 6, 0)->IsPreview()) << x;
    }

    // Floors 1 and 2 on top of the row: each click lands on the highest floor under it.
    for (const int x : {9, 11, 13, 15})
    {
        ClickCell(x, 6);
        EXPECT_NE(Board()->GetTileAt(x, 6, 1), nullptr) << x;
    }
    ClickCell(12, 6);
    EXPECT_NE(Board()->GetTileAt(12, 6, 2), nullptr);

    // A gold pair, a suit pair from the tile picker and a mark pair from the mark picker, on floor 0.
    PressKey(CSceneMahjongEditor::KEY_G);
    ClickCell(8, 12);
    ClickCell(10, 12);
    PressKey(CSceneMahjongEditor::KEY_N);
    // Picker cell (0, 0) gives suit 1, and the brush stays plain from the N key, so the suit is
    // laid as the plain pair at 14 and 16.
    Pick(Panel()->GetTilePreview(), Editor()->GetTilePicker(), 51.0f, 0, 0);
    EXPECT_EQ(Board()->GetBrush()->GetSuit(), 1);
    EXPECT_EQ(Board()->GetBrush()->GetType(), TILE_TYPE_PLAIN);
    MoveTo(CellPoint(14, 12));
    Frames(2);
    ClickCell(14, 12);
    ClickCell(16, 12);
    // The same suit is picked again before the mark picker. Mark column 0, row 0 gives the first
    // mark, laid at (20, 6); row 1 gives its partner, laid at (20, 12).
    Pick(Panel()->GetTilePreview(), Editor()->GetTilePicker(), 51.0f, 0, 0);
    Pick(Panel()->GetMarkOpener(), Editor()->GetMarkPicker(), 50.0f, 0, 0);
    EXPECT_EQ(Board()->GetBrush()->GetSuit(), SUIT_FIRST_MARK);
    ClickCell(20, 6);
    Pick(Panel()->GetMarkOpener(), Editor()->GetMarkPicker(), 50.0f, 0, 1);
    EXPECT_EQ(Board()->GetBrush()->GetSuit(), MarkPartner(SUIT_FIRST_MARK));
    ClickCell(20, 12);
    PressKey(CSceneMahjongEditor::KEY_C);
    EXPECT_EQ(Board()->GetBrush()->GetSuit(), SUIT_NONE);
    // The total is five in the row, four on floor 1, one on floor 2, two gold, two of suit 1 and
    // two marks: 5 + 4 + 1 + 2 + 2 + 2 = 16.
    ASSERT_EQ(Board()->GetTileCount(), 16);
    EXPECT_EQ(Board()->GetGoldCount(), 2);
    EXPECT_EQ(Board()->GetFloorCount(), 3);
    EXPECT_FALSE(Board()->CheckPairs());
    // The toolbar shows the same counts as the board, as text.
    EXPECT_EQ(Text(Panel(), CEditorPanel::TAG_TILE_COUNT), L"16");
    EXPECT_EQ(Text(Panel(), CEditorPanel::TAG_FLOOR_COUNT), L"3");
    // The pointer is parked on a cell where no tile was laid, for the screenshot.
    MoveTo(CellPoint(24, 14));
    Screenshot("editor_floors.png");

    // PageDown hides the top floor, PageUp brings it back.
    PressKey(CEditorGrid::KEY_PAGE_DOWN);
    EXPECT_FALSE(Board()->GetFloorContainer(2)->IsVisible());
    // The current-floor text counts from 1: with floor index 2 hidden it reads 2, and with it
    // shown it reads 3.
    EXPECT_EQ(Text(Panel(), CEditorPanel::TAG_CURRENT_FLOOR), L"2");
    PressKey(CEditorGrid::KEY_PAGE_UP);
    EXPECT_TRUE(Board()->GetFloorContainer(2)->IsVisible());
    EXPECT_EQ(Text(Panel(), CEditorPanel::TAG_CURRENT_FLOOR), L"3");

    // The tile picker as the player sees it.
    ClickAt(CentreOf(Panel()->GetTilePreview()));
    ASSERT_TRUE(FramesUntil([&]() { return Editor()->GetTilePicker()->IsOpen(); }, 30));
    Frames(15);
    Screenshot("editor_tile_picker.png");
    // A release outside its picture closes it with the brush as it was.
    ClickAt(Vector(DESIGN_W / 2.0f - 10.0f, -DESIGN_H / 2.0f + 10.0f, 0.0f));
    EXPECT_FALSE(Editor()->GetTilePicker()->IsOpen());
    // The suit is still SUIT_NONE from the C key, and the closing click laid no tile.
    EXPECT_EQ(Board()->GetBrush()->GetSuit(), SUIT_NONE);
    Frames(10);
    EXPECT_EQ(Board()->GetTileCount(), 16);

    // Pack and level typed into the toolbar, saved over the shipped level once the dialog says yes.
    TypeInto(Panel()->GetField(CEditorPanel::TAG_PACK), std::to_wstring(PACK));
    TypeInto(Panel()->GetField(CEditorPanel::TAG_LEVEL), std::to_wstring(LEVEL));
    EXPECT_EQ(Panel()->GetPack(), PACK);
    EXPECT_EQ(Panel()->GetLevel(), LEVEL);
    // The level already exists on disk, so the save waits for the answer before writing.
    ClickButton(Panel(), CEditorPanel::TAG_SAVE);
    ASSERT_TRUE(FramesUntil([&]() { return DialogOpen(); }, 30)) << "no question before the overwrite";
    EXPECT_EQ(Text(g_ConfirmWindow, CConfirmWindow::TEXT_MESSAGE),
              L"Level 5 in pack 2 already exist. Rewrite it ?");
    Answer(CConfirmWindow::BUTTON_YES);

    // The resource manager forgets the path so that ReadLevelFile reads the bytes just written,
    // not what it held before.
    App().GetResourceManager().Forget(LevelFilePath(PACK, LEVEL));
    SLevelData saved;
    ReadLevelFile(PACK, LEVEL, &saved, 0);
    EXPECT_EQ(saved.pack, PACK);
    EXPECT_EQ(saved.level, LEVEL);
    ASSERT_EQ(static_cast<int>(saved.objects.size()), Board()->GetTileCount());
    // Together with the size check, each saved object is matched to a board tile at the same x, y
    // and floor, with the same type and suit.
    for (const SLevelObject& object : saved.objects)
    {
        const CEditorTile* tile = Board()->GetTileAt(object.x, object.y, object.floor);
        ASSERT_NE(tile, nullptr) << object.x << ", " << object.y << ", " << object.floor;
        EXPECT_EQ(tile->GetType(), object.type) << object.x << ", " << object.y << ", " << object.floor;
        EXPECT_EQ(tile->GetSuit(), object.suit) << object.x << ", " << object.y << ", " << object.floor;
    }

    // F5 deals the saved level dry; the editor stays, with no dialog.
    {
        // The capture holds only console output written while it lives, so only the lines of the
        // F5 dry run are searched.
        test::CConsoleCapture capture;
        // 16 tiles, less the suit-1 pair and the two marks, leaves the 12 random tiles checked
        // below.
        PressKey(CSceneMahjongEditor::KEY_F5);
        EXPECT_TRUE(capture.Contains("Pair to win : ")) << "the dry run reported no deal";
        // Every tile but the fixed suit pair and the marks is dealt.
        EXPECT_TRUE(capture.Contains("Random tiles count : 12"));
    }
    Frames(5);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_FALSE(DialogOpen());
    EXPECT_EQ(g_SceneMahjong, nullptr);

    // F6 opens the tester over the editor; a hundred plays.
    PressKey(CSceneMahjongEditor::KEY_F6);
    ASSERT_TRUE(
        FramesUntil([&]() { return g_TestLevelWindow != nullptr && g_TestLevelWindow->IsOpen(); }, 30));
    Frames(15);
    // The tester opens on the level just saved, 2-5.
    EXPECT_EQ(g_TestLevelWindow->GetPack(), PACK);
    EXPECT_EQ(g_TestLevelWindow->GetLevel(), LEVEL);
    // FIELD_PLAYS is found under the tester window, and TypeInto's click gives it the caret for
    // the 100.
    TypeInto(g_TestLevelWindow->GetChildByTag(CTestLevelWindow::FIELD_PLAYS, true), L"100");
    ClickButton(g_TestLevelWindow, CTestLevelWindow::BUTTON_RUN);
    // The report is read after five frames, so the hundred plays must be finished by then.
    Frames(5);
    const STestReport& report = g_TestLevelWindow->GetReport();
    EXPECT_EQ(report.plays, 100);
    EXPECT_GT(report.wins, 0);
    // The played text is wins over the play count: 63 wins shows L"63/100".
    EXPECT_EQ(Text(g_TestLevelWindow, CTestLevelWindow::TEXT_PLAYED), std::to_wstring(report.wins) + L"/100");
    EXPECT_EQ(Text(g_TestLevelWindow, CTestLevelWindow::TEXT_FEWEST), std::to_wstring(report.fewest));
    EXPECT_EQ(Text(g_TestLevelWindow, CTestLevelWindow::TEXT_MOST), std::to_wstring(report.most));
    EXPECT_EQ(Text(g_TestLevelWindow, CTestLevelWindow::TEXT_FREQUENT), report.frequentMoves);
    EXPECT_EQ(Text(g_TestLevelWindow, CTestLevelWindow::TEXT_FEWEST_SHARE), report.fewestShare);
    EXPECT_FALSE(report.frequentMoves.empty());
    EXPECT_LE(report.fewest, report.most);
    // The results group is checked visible only once a run has filled the report.
    EXPECT_TRUE(g_TestLevelWindow->GetChildByTag(CTestLevelWindow::GROUP_RESULTS, true)->IsVisible());
    Screenshot("editor_tester_results.png");
    ClickButton(g_TestLevelWindow, CTestLevelWindow::BUTTON_CLOSE);
    ASSERT_TRUE(FramesUntil([&]() { return !g_TestLevelWindow->IsOpen(); }, 60));
    Frames(5);
    ASSERT_NE(Editor(), nullptr);

    // F3 saves again and asks for the mode; relaxed, the level plays to its result.
    PressKey(CSceneMahjongEditor::KEY_F3);
    ASSERT_TRUE(FramesUntil([&]() { return DialogOpen(); }, 30)) << "no question for the mode";
    EXPECT_EQ(Text(g_ConfirmWindow, CConfirmWindow::TEXT_MESSAGE), L"Do you want play with relax mode?");
    Answer(CConfirmWindow::BUTTON_YES);
    // Answering Yes leaves the editor for the game, and the editor's global pointer is null once
    // it has gone.
    ASSERT_TRUE(FramesUntil([&]() { return Game() != nullptr; }, 30)) << "the level never came";
    EXPECT_EQ(g_SceneMahjongEditor, nullptr);
    EXPECT_TRUE(Game()->IsRelaxed());
    EXPECT_EQ(Game()->GetPack(), PACK);
    EXPECT_EQ(Game()->GetLevel(), LEVEL);
    // The game's board holds all 16 laid tiles.
    EXPECT_EQ(Game()->GetBoard().GetTileCount(), 16);
    ui::CWindowWidget* goals = GetRelaxedGoalsWindow();
    // Up to 600 frames for the relaxed goals window to open. It is closed with its button 100
    // before play starts.
    ASSERT_TRUE(FramesUntil([&]() { return goals->IsOpen(); }, 600));
    Frames(15);
    ClickButton(goals, 100);
    ASSERT_TRUE(FramesUntil([&]() { return !goals->IsOpen(); }, 100));
    EXPECT_TRUE(PlayToResult()) << "the result window never came";
    Frames(20);
    Screenshot("editor_level_result.png");
}

// For each of the five fields, the label and the box are the panel's children whose centre y lies
// within 1 unit of the field's, the field itself left out. If a row has more than one of a kind,
// the last text and the last image found are kept.
TEST_F(EditorPlay, Toolbar_EveryFieldsLabelEndsBeforeItsBox)
{
    App().LoadEngine();
    ASSERT_TRUE(FramesUntil([&]() { return Editor() != nullptr; }, 100)) << "the editor never came";
    Frames(2);
    for (const int tag : {CEditorPanel::TAG_PACK, CEditorPanel::TAG_LEVEL, CEditorPanel::TAG_DISTANCE,
                          CEditorPanel::TAG_MIN_STEPS, CEditorPanel::TAG_MAX_STEPS})
    {
        const float row = CentreOf(Panel()->GetField(tag)).y;
        ui::CBaseWidget* label = nullptr;
        ui::CBaseWidget* box = nullptr;
        for (ui::CBaseWidget* child : Panel()->GetChildren())
        {
            if (child == Panel()->GetField(tag) || std::abs(CentreOf(child).y - row) > 1.0f)
            {
                continue;
            }
            if (dynamic_cast<ui::CTextWidget*>(child) != nullptr)
            {
                label = child;
            }
            else if (dynamic_cast<ui::CImageWidget*>(child) != nullptr)
            {
                box = child;
            }
        }
        ASSERT_NE(label, nullptr) << tag;
        ASSERT_NE(box, nullptr) << tag;
        // The label's right edge lies left of the box's left edge, so the two never overlap.
        EXPECT_LT(SpanOf(label).second, SpanOf(box).first) << Text(Panel(), tag) << " field " << tag;
        // Clear of the toolbar frame's border.
        EXPECT_GT(SpanOf(label).first, SpanOf(Panel()).first + 4.0f) << tag;
        EXPECT_LT(SpanOf(box).second, SpanOf(Panel()).second - 4.0f) << tag;
        // The field itself lies inside its box on both sides.
        EXPECT_GE(SpanOf(Panel()->GetField(tag)).first, SpanOf(box).first) << tag;
        EXPECT_LE(SpanOf(Panel()->GetField(tag)).second, SpanOf(box).second) << tag;
    }
}

TEST_F(EditorPlay, ALevelSavedUnderNumbersTheGameNeverPlays_IsRefusedWithTheDialogAndNoFile)
{
    // Level 1-1 is loaded first, so the board has tiles to save and a count to compare after the
    // refusal.
    StartEditor();
    TypeInto(Panel()->GetField(CEditorPanel::TAG_PACK), L"1");
    TypeInto(Panel()->GetField(CEditorPanel::TAG_LEVEL), L"1");
    ClickButton(Panel(), CEditorPanel::TAG_LOAD);
    Frames(2);
    EXPECT_FALSE(DialogOpen());
    const int tiles = Board()->GetTileCount();
    ASSERT_GT(tiles, 0) << "level 1-1 did not load";

    // ReplaceField clears first, since the fields still hold the 1 typed for the load.
    ReplaceField(CEditorPanel::TAG_PACK, L"9");
    ReplaceField(CEditorPanel::TAG_LEVEL, L"0");
    // 9 and 0 both parse as numbers, so the refusal below comes from their range, as the message
    // says, not from empty fields.
    ASSERT_EQ(Panel()->GetPack(), 9);
    ASSERT_EQ(Panel()->GetLevel(), 0);
    ClickButton(Panel(), CEditorPanel::TAG_SAVE);
    ASSERT_TRUE(FramesUntil([&]() { return DialogOpen(); }, 30)) << "saved without a word";
    EXPECT_EQ(Text(g_ConfirmWindow, CConfirmWindow::TEXT_TITLE), L"Error!");
    // Six packs of twenty in the shipped configuration.
    EXPECT_EQ(DialogText(), L"Pack must be from 1 to 6 and level from 1 to 20.");
    Frames(15);
    Screenshot("editor_level_numbers_refused.png");
    Answer(CConfirmWindow::BUTTON_OK);
    // The refused save creates neither the file nor a folder for pack 9.
    EXPECT_FALSE(std::filesystem::exists(LevelOnDisk(9, 0)));
    EXPECT_FALSE(std::filesystem::exists(m_App.ResourceDir() / "xml/levels/9"));

    // Nor do the keys save and play it.
    PressKey(CSceneMahjongEditor::KEY_F3);
    ASSERT_TRUE(FramesUntil([&]() { return DialogOpen(); }, 30));
    EXPECT_EQ(DialogText(), L"Pack must be from 1 to 6 and level from 1 to 20.");
    Answer(CConfirmWindow::BUTTON_OK);
    Frames(5);
    EXPECT_FALSE(std::filesystem::exists(LevelOnDisk(9, 0)));
    ASSERT_NE(Editor(), nullptr);
    // The board is unchanged: the refused key neither cleared nor reloaded it.
    EXPECT_EQ(Board()->GetTileCount(), tiles);
}

TEST_F(EditorPlay, TheKeysAskBeforeWritingOverAnotherLevelAndRefuseAHalfTypedOne)
{
    StartEditor();
    TypeInto(Panel()->GetField(CEditorPanel::TAG_PACK), L"1");
    TypeInto(Panel()->GetField(CEditorPanel::TAG_LEVEL), L"1");
    ClickButton(Panel(), CEditorPanel::TAG_LOAD);
    Frames(2);
    const int tiles = Board()->GetTileCount();
    ASSERT_GT(tiles, 0) << "level 1-1 did not load";
    // The copy's 6-20 bytes before anything happens, compared after each No.
    const std::string shipped = test::ReadBytes(LevelOnDisk(6, 20));
    ASSERT_FALSE(shipped.empty());

    // F5 over the shipped 6-20: the question first, and No leaves the file as it was.
    ReplaceField(CEditorPanel::TAG_PACK, L"6");
    ReplaceField(CEditorPanel::TAG_LEVEL, L"20");
    PressKey(CSceneMahjongEditor::KEY_F5);
    ASSERT_TRUE(FramesUntil([&]() { return DialogOpen(); }, 30)) << "6-20 written over without a word";
    EXPECT_EQ(DialogText(), L"Level 20 in pack 6 already exist. Rewrite it ?");
    Frames(15);
    Screenshot("editor_f5_overwrite_question.png");
    Answer(CConfirmWindow::BUTTON_NO);
    // No writes nothing: the bytes are those read before.
    EXPECT_EQ(test::ReadBytes(LevelOnDisk(6, 20)), shipped);
    Frames(5);
    EXPECT_FALSE(DialogOpen());
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Board()->GetTileCount(), tiles);

    // Pack 9 with the level field empty is no level, not the scratch one.
    ReplaceField(CEditorPanel::TAG_PACK, L"9");
    ClearField(Panel()->GetField(CEditorPanel::TAG_LEVEL));
    // An empty level field reads as -1.
    ASSERT_EQ(Panel()->GetLevel(), -1);
    PressKey(CSceneMahjongEditor::KEY_F3);
    ASSERT_TRUE(FramesUntil([&]() { return DialogOpen(); }, 30)) << "pack 9 played as the scratch level";
    EXPECT_EQ(DialogText(), L"Pack must be from 1 to 6 and level from 1 to 20.");
    Answer(CConfirmWindow::BUTTON_OK);
    Frames(5);
    // (-1, -1) is the scratch level's file, which later tests save and read. The refused key wrote
    // nothing there either.
    EXPECT_FALSE(std::filesystem::exists(LevelOnDisk(-1, -1)));
    ASSERT_NE(Editor(), nullptr);

    // A press on Save takes the caret from Max steps: after the question, G is the brush's key again.
    ReplaceField(CEditorPanel::TAG_PACK, L"6");
    TypeInto(Panel()->GetField(CEditorPanel::TAG_LEVEL), L"20");
    ui::CInputTextWidget* maxSteps = Panel()->GetField(CEditorPanel::TAG_MAX_STEPS);
    // The Max steps text is kept to show that the field took none of the letters sent later.
    const std::wstring typed = maxSteps->GetText();
    // The click gives Max steps the caret, so the press on Save must take it away.
    ClickAt(CentreOf(maxSteps));
    ASSERT_TRUE(maxSteps->IsFocused());
    ClickButton(Panel(), CEditorPanel::TAG_SAVE);
    Answer(CConfirmWindow::BUTTON_NO);
    EXPECT_EQ(test::ReadBytes(LevelOnDisk(6, 20)), shipped);
    EXPECT_FALSE(Panel()->HasFocusedField());
    ASSERT_EQ(Board()->GetBrush()->GetType(), TILE_TYPE_PLAIN);
    TypeLetter(CSceneMahjongEditor::KEY_G, L'g');
    EXPECT_EQ(Board()->GetBrush()->GetType(), TILE_TYPE_GOLD);
    EXPECT_EQ(Panel()->GetTilePreview()->GetType(), TILE_TYPE_GOLD);
    EXPECT_EQ(maxSteps->GetText(), typed);

    // The scratch level plays on a shipped background.
    ClearField(Panel()->GetField(CEditorPanel::TAG_PACK));
    ClearField(Panel()->GetField(CEditorPanel::TAG_LEVEL));
    PressKey(CSceneMahjongEditor::KEY_F3);
    Answer(CConfirmWindow::BUTTON_NO);
    ASSERT_TRUE(FramesUntil([&]() { return Game() != nullptr; }, 30)) << "the level never came";
    auto* background = dynamic_cast<ui::CImageWidget*>(Game()->GetChildByTag(200, true));
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->GetTexturePath(), "images/game/backgrounds/1.jpg");
    EXPECT_GT(background->GetSize().x, 32.0f);
    Frames(60);
    Screenshot("editor_scratch_level_background.png");
}

TEST_F(EditorPlay, LettersTypedIntoAToolbarField_LeaveTheBrushAsItWas)
{
    StartEditor();
    // A plain suit-1 brush is the state that each letter below must leave as it was.
    Pick(Panel()->GetTilePreview(), Editor()->GetTilePicker(), 51.0f, 0, 0);
    ASSERT_EQ(Board()->GetBrush()->GetSuit(), 1);
    ASSERT_EQ(Board()->GetBrush()->GetType(), TILE_TYPE_PLAIN);

    // The pack field takes the caret, so the letters that follow go to it first.
    ClickAt(CentreOf(Panel()->GetField(CEditorPanel::TAG_PACK)));
    ASSERT_TRUE(Panel()->GetField(CEditorPanel::TAG_PACK)->IsFocused());
    // G, C and B are each sent with their character. The message on each check names the letter
    // that changed the brush or its preview.
    for (const auto& [key, c] :
         {std::pair{CSceneMahjongEditor::KEY_G, L'g'}, std::pair{CSceneMahjongEditor::KEY_C, L'c'},
          std::pair{CSceneMahjongEditor::KEY_B, L'b'}})
    {
        TypeLetter(key, c);
        EXPECT_EQ(Board()->GetBrush()->GetType(), TILE_TYPE_PLAIN) << static_cast<char>(c);
        EXPECT_EQ(Board()->GetBrush()->GetSuit(), 1) << static_cast<char>(c);
        EXPECT_EQ(Panel()->GetTilePreview()->GetType(), TILE_TYPE_PLAIN) << static_cast<char>(c);
        EXPECT_EQ(Panel()->GetTilePreview()->GetSuit(), 1) << static_cast<char>(c);
    }
    // The field refuses the letters too.
    EXPECT_EQ(Panel()->GetField(CEditorPanel::TAG_PACK)->GetText(), L"");
    MoveTo(CellPoint(12, 8));
    Frames(2);
    Screenshot("editor_letters_in_field.png");

    // A press on the board ends the typing: the letters are the brush's keys again.
    ClickCell(12, 8);
    EXPECT_FALSE(Panel()->HasFocusedField());
    TypeLetter(CSceneMahjongEditor::KEY_G, L'g');
    EXPECT_EQ(Board()->GetBrush()->GetType(), TILE_TYPE_GOLD);
    TypeLetter(CSceneMahjongEditor::KEY_C, L'c');
    EXPECT_EQ(Board()->GetBrush()->GetSuit(), SUIT_NONE);
}

TEST_F(EditorPlay, TheScratchLevelsValues_ComeBackToTheEditorAfterPlayingIt)
{
    StartEditor();
    // Eight tiles are laid, then the three values are typed; the pack stays -1, so F3 plays the
    // scratch level.
    LayDealableRow();
    TypeInto(Panel()->GetField(CEditorPanel::TAG_DISTANCE), L"250");
    TypeInto(Panel()->GetField(CEditorPanel::TAG_MIN_STEPS), L"3");
    TypeInto(Panel()->GetField(CEditorPanel::TAG_MAX_STEPS), L"4");
    ASSERT_EQ(Panel()->GetPack(), -1);
    // F3 asks the mode; No answers it and the game follows.
    PressKey(CSceneMahjongEditor::KEY_F3);
    Answer(CConfirmWindow::BUTTON_NO);
    ASSERT_TRUE(FramesUntil([&]() { return Game() != nullptr; }, 30)) << "the level never came";
    Frames(10);
    // The same key in the game scene returns to the editor.
    PressKey(CSceneMahjongEditor::KEY_F3);
    ASSERT_TRUE(FramesUntil([&]() { return Editor() != nullptr; }, 30)) << "no way back to the editor";
    Frames(5);
    // The editor comes back with its eight tiles and the values typed before playing, with pack
    // and level still empty.
    EXPECT_EQ(Board()->GetTileCount(), 8);
    EXPECT_EQ(Panel()->GetField(CEditorPanel::TAG_PACK)->GetText(), L"");
    EXPECT_EQ(Panel()->GetField(CEditorPanel::TAG_LEVEL)->GetText(), L"");
    EXPECT_EQ(Panel()->GetField(CEditorPanel::TAG_DISTANCE)->GetText(), L"250");
    EXPECT_EQ(Panel()->GetField(CEditorPanel::TAG_MIN_STEPS)->GetText(), L"3");
    EXPECT_EQ(Panel()->GetField(CEditorPanel::TAG_MAX_STEPS)->GetText(), L"4");

    // The next save keeps them.
    PressKey(CSceneMahjongEditor::KEY_F5);
    // The path is forgotten before the read, so the file that F5 just wrote is read.
    App().GetResourceManager().Forget(LevelFilePath(-1, -1));
    SLevelData saved;
    ASSERT_TRUE(ReadLevelFile(-1, -1, &saved, 0));
    EXPECT_EQ(saved.distance, 250);
    EXPECT_EQ(saved.minStepTask, 3);
    EXPECT_EQ(saved.maxStepTask, 4);
}

TEST_F(EditorPlay, AnUnpairedSuit_IsNamedInTheDialog)
{
    StartEditor();
    PressKey(CSceneMahjongEditor::KEY_G);
    ClickCell(4, 8);
    ClickCell(6, 8);
    PressKey(CSceneMahjongEditor::KEY_N);
    // Suits 5 and 7 of the picker's first row, one tile each.
    Pick(Panel()->GetTilePreview(), Editor()->GetTilePicker(), 51.0f, 4, 0);
    MoveTo(CellPoint(10, 8));
    Frames(2);
    ClickCell(10, 8);
    Pick(Panel()->GetTilePreview(), Editor()->GetTilePicker(), 51.0f, 6, 0);
    MoveTo(CellPoint(14, 8));
    Frames(2);
    ClickCell(14, 8);
    ASSERT_EQ(Board()->GetTileCount(), 4);
    // The same layout goes through F5 on the scratch level, then through the toolbar's Save over
    // 2-5. Both must give the same message, which names suit 5 and not 7.
    for (const bool toolbar : {false, true})
    {
        if (toolbar)
        {
            // 2-5 exists on disk, yet the unpaired message comes rather than the overwrite
            // question, so the pair check runs first.
            TypeInto(Panel()->GetField(CEditorPanel::TAG_PACK), L"2");
            TypeInto(Panel()->GetField(CEditorPanel::TAG_LEVEL), L"5");
            ClickButton(Panel(), CEditorPanel::TAG_SAVE);
        }
        else
        {
            PressKey(CSceneMahjongEditor::KEY_F5);
        }
        ASSERT_TRUE(FramesUntil([&]() { return DialogOpen(); }, 30)) << toolbar;
        EXPECT_EQ(DialogText(), L"Some tiles haven't pair!\ntile with suit 5 haven't pair") << toolbar;
        Frames(15);
        if (!toolbar)
        {
            Screenshot("editor_unpaired_suit.png");
        }
        Answer(CConfirmWindow::BUTTON_OK);
    }
}

TEST_F(EditorPlay, TheTestersCountField_TakesTheCaretFromTheToolbar)
{
    StartEditor();
    LayDealableRow();
    // The scratch level: a level number alone would be refused.
    TypeInto(Panel()->GetField(CEditorPanel::TAG_DISTANCE), L"3");
    // The distance field holds the caret at the moment F6 opens the tester.
    ASSERT_TRUE(Panel()->GetField(CEditorPanel::TAG_DISTANCE)->IsFocused());
    PressKey(CSceneMahjongEditor::KEY_F6);
    ASSERT_TRUE(
        FramesUntil([&]() { return g_TestLevelWindow != nullptr && g_TestLevelWindow->IsOpen(); }, 30));
    Frames(15);
    auto* plays = dynamic_cast<ui::CInputTextWidget*>(
        g_TestLevelWindow->GetChildByTag(CTestLevelWindow::FIELD_PLAYS, true));
    ASSERT_NE(plays, nullptr);
    // The plays field is clicked and typed into while the toolbar field held the caret just
    // before.
    TypeInto(plays, L"5");
    // Long enough for the caret to blink both ways.
    Frames(60);
    EXPECT_TRUE(plays->IsFocused());
    EXPECT_EQ(plays->GetText(), L"5");
    ui::CInputTextWidget* distance = Panel()->GetField(CEditorPanel::TAG_DISTANCE);
    EXPECT_FALSE(distance->IsFocused());
    // Sixty frames later the toolbar caret must still be hidden and its text still 3, so no digit
    // went to both fields.
    EXPECT_FALSE(distance->GetCaret()->IsVisible());
    EXPECT_EQ(distance->GetText(), L"3");
    Screenshot("editor_tester_caret.png");
}

TEST_F(EditorPlay, F5_ReportsWhatTheGamesDealDoes)
{
    StartEditor();
    // At distance 500 this layout's deal strands its last tiles when taken in list order.
    TypeInto(Panel()->GetField(CEditorPanel::TAG_PACK), L"2");
    TypeInto(Panel()->GetField(CEditorPanel::TAG_LEVEL), L"4");
    ClickButton(Panel(), CEditorPanel::TAG_LOAD);
    Frames(2);
    ASSERT_GT(Board()->GetTileCount(), 0) << "level 2-4 did not load";
    ReplaceField(CEditorPanel::TAG_DISTANCE, L"500");
    ASSERT_EQ(Panel()->GetDistance(), 500);

    // Only the F5 dry run's output is captured. The seed is set just before the key so that the
    // deal can be repeated.
    test::CConsoleCapture dryRun;
    std::srand(7);
    PressKey(CSceneMahjongEditor::KEY_F5);
    // The pairs the path builder took in the dry run, copied before anything else deals.
    const std::vector<std::pair<int, int>> dealt = GetPathBuilder().GetTakenPairs();
    // The top floor first deals it at that distance: nothing fell back.
    EXPECT_FALSE(dryRun.Contains("Can't build"));
    EXPECT_FALSE(dryRun.Contains("Build with random!"));
    EXPECT_TRUE(dryRun.Contains("Remaining tiles builded top floor first"));
    EXPECT_TRUE(dryRun.Contains("Level builded with distance : 500"));
    Frames(5);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_FALSE(DialogOpen());
    Screenshot("editor_f5_game_deal.png");

    // The level as the game deals it from the same random sequence.
    CSceneMahjong* game = CreateSceneMahjong();
    std::srand(7);
    game->LoadLevel(2, 4, false);
    EXPECT_EQ(dealt, GetPathBuilder().GetTakenPairs());
    // The made scene is destroyed, and two frames run so it does not stay beside the editor.
    game->Destroy();
    Frames(2);
}

// The editor's own file and the caret after a key's dialog -----------------------------------------------

TEST_F(EditorPlay, AfterClear_TheKeysAskBeforeWritingOverTheLevelThatWasLoaded)
{
    StartEditor();
    // Waits for the tester to open, closes it by its button and waits for it to shut. It runs
    // after each F6 that opens the tester.
    const auto closeTester = [this]()
    {
        ASSERT_TRUE(
            FramesUntil([&]() { return g_TestLevelWindow != nullptr && g_TestLevelWindow->IsOpen(); }, 30));
        Frames(15);
        ClickButton(g_TestLevelWindow, CTestLevelWindow::BUTTON_CLOSE);
        ASSERT_TRUE(FramesUntil([&]() { return !g_TestLevelWindow->IsOpen(); }, 60));
        Frames(5);
    };
    // The key under test, the shipped level it writes over, and that level's tile count as loaded.
    struct SCase
    {
        int key;
        int pack;
        int level;
        int shippedTiles;
    };
    // F5 over 2-1 with 48 tiles, then F6 over 3-6 with 76. The second case starts with the first
    // case's two tiles still on the board.
    for (const SCase& c :
         {SCase{CSceneMahjongEditor::KEY_F5, 2, 1, 48}, SCase{CSceneMahjongEditor::KEY_F6, 3, 6, 76}})
    {
        // The copy's bytes before anything, compared after each No.
        const std::string shipped = test::ReadBytes(LevelOnDisk(c.pack, c.level));
        ReplaceField(CEditorPanel::TAG_PACK, std::to_wstring(c.pack));
        ReplaceField(CEditorPanel::TAG_LEVEL, std::to_wstring(c.level));
        // The board holds the last case's tiles: the load asks to drop them.
        const bool asks = Board()->GetTileCount() != 0;
        ClickButton(Panel(), CEditorPanel::TAG_LOAD);
        if (asks)
        {
            Answer(CConfirmWindow::BUTTON_YES);
        }
        Frames(2);
        ASSERT_EQ(Board()->GetTileCount(), c.shippedTiles) << c.pack << "-" << c.level << " did not load";
        // Clear asks, and Yes empties the board.
        ClickButton(Panel(), CEditorPanel::TAG_CLEAR);
        Answer(CConfirmWindow::BUTTON_YES);
        ASSERT_EQ(Board()->GetTileCount(), 0);
        // The same gold pair that LayDealableRow begins with, at x = 4 and 6 on row 8.
        PressKey(CSceneMahjongEditor::KEY_G);
        ClickCell(4, 8);
        ClickCell(6, 8);
        ASSERT_EQ(Board()->GetTileCount(), 2);

        // The toolbar's save asks as it always does, and so does the key: the board holds no level now.
        const std::wstring question = L"Level " + std::to_wstring(c.level) + L" in pack " +
                                      std::to_wstring(c.pack) + L" already exist. Rewrite it ?";
        ClickButton(Panel(), CEditorPanel::TAG_SAVE);
        ASSERT_TRUE(FramesUntil([&]() { return DialogOpen(); }, 30)) << c.key;
        EXPECT_EQ(DialogText(), question);
        Answer(CConfirmWindow::BUTTON_NO);
        EXPECT_EQ(test::ReadBytes(LevelOnDisk(c.pack, c.level)), shipped) << c.key;
        {
            test::CConsoleCapture capture;
            PressKey(c.key);
            ASSERT_TRUE(FramesUntil([&]() { return DialogOpen(); }, 30))
                << c.pack << "-" << c.level << " written over without a word by " << c.key;
            EXPECT_EQ(DialogText(), question);
            Frames(15);
            Screenshot("editor_clear_then_key_question_" + std::to_string(c.key) + ".png");
            Answer(CConfirmWindow::BUTTON_NO);
            EXPECT_FALSE(capture.Contains("Pair to win : ")) << c.key;
        }
        EXPECT_EQ(test::ReadBytes(LevelOnDisk(c.pack, c.level)), shipped) << c.key;
        // F6 answered with No leaves the tester shut.
        EXPECT_TRUE(g_TestLevelWindow == nullptr || !g_TestLevelWindow->IsOpen()) << c.key;

        // Yes writes the two tiles; the level is the board's own again, so the next key asks nothing.
        PressKey(c.key);
        Answer(CConfirmWindow::BUTTON_YES);
        App().GetResourceManager().Forget(LevelFilePath(c.pack, c.level));
        SLevelData saved;
        ASSERT_TRUE(ReadLevelFile(c.pack, c.level, &saved, 0));
        EXPECT_EQ(saved.objects.size(), 2u) << c.key;
        // F6 opens the tester after its save, so it is closed before the next key.
        if (c.key == CSceneMahjongEditor::KEY_F6)
        {
            closeTester();
        }
        // The same key again brings no dialog, since the file now holds the board's own level.
        PressKey(c.key);
        Frames(5);
        EXPECT_FALSE(DialogOpen()) << c.key;
        if (c.key == CSceneMahjongEditor::KEY_F6)
        {
            closeTester();
        }
    }
}

TEST_F(EditorPlay, AfterADialogAKeyOpened_TheLettersAreTheBrushsKeysAgain)
{
    StartEditor();
    // Eight tiles, so each case has a board whose count can be checked after the dialog.
    LayDealableRow();
    struct SCase
    {
        int key;
        const wchar_t* pack;
        const wchar_t* level;
        int answer;
    };
    // A level the game never plays, and the question before writing over a shipped one.
    const SCase cases[] = {{CSceneMahjongEditor::KEY_F5, L"9", L"1", CConfirmWindow::BUTTON_OK},
                           {CSceneMahjongEditor::KEY_F3, L"9", L"1", CConfirmWindow::BUTTON_OK},
                           {CSceneMahjongEditor::KEY_F5, L"6", L"20", CConfirmWindow::BUTTON_NO},
                           {CSceneMahjongEditor::KEY_F6, L"6", L"20", CConfirmWindow::BUTTON_NO}};
    const std::string shipped = test::ReadBytes(LevelOnDisk(6, 20));
    for (const SCase& c : cases)
    {
        // Each case starts from a plain suit-1 brush, so G, B, N and C each show a change.
        Pick(Panel()->GetTilePreview(), Editor()->GetTilePicker(), 51.0f, 0, 0);
        ASSERT_EQ(Board()->GetBrush()->GetSuit(), 1);
        ASSERT_EQ(Board()->GetBrush()->GetType(), TILE_TYPE_PLAIN);
        // Level is filled before pack, so the pack field holds the caret when the key is pressed,
        // as the ASSERT checks.
        ReplaceField(CEditorPanel::TAG_LEVEL, c.level);
        ReplaceField(CEditorPanel::TAG_PACK, c.pack);
        ASSERT_TRUE(Panel()->GetField(CEditorPanel::TAG_PACK)->IsFocused());
        PressKey(c.key);
        Answer(c.answer);
        Frames(5);
        // No case touches 6-20: pack 9 is refused, and 6-20 is answered No.
        EXPECT_EQ(test::ReadBytes(LevelOnDisk(6, 20)), shipped) << c.key;
        EXPECT_FALSE(Panel()->HasFocusedField()) << c.key << " " << c.pack;
        TypeLetter(CSceneMahjongEditor::KEY_G, L'g');
        EXPECT_EQ(Board()->GetBrush()->GetType(), TILE_TYPE_GOLD) << c.key << " " << c.pack;
        TypeLetter(CSceneMahjongEditor::KEY_B, L'b');
        // Each letter is checked by its effect: G gold, B type 2, N plain, and C no suit on both
        // brush and preview.
        EXPECT_EQ(Board()->GetBrush()->GetType(), 2) << c.key << " " << c.pack;
        TypeLetter(CSceneMahjongEditor::KEY_N, L'n');
        EXPECT_EQ(Board()->GetBrush()->GetType(), TILE_TYPE_PLAIN) << c.key << " " << c.pack;
        TypeLetter(CSceneMahjongEditor::KEY_C, L'c');
        EXPECT_EQ(Board()->GetBrush()->GetSuit(), SUIT_NONE) << c.key << " " << c.pack;
        EXPECT_EQ(Panel()->GetTilePreview()->GetSuit(), SUIT_NONE) << c.key << " " << c.pack;
        // The pack field keeps its text, though it has lost the caret.
        EXPECT_EQ(Panel()->GetField(CEditorPanel::TAG_PACK)->GetText(), c.pack);
        ASSERT_NE(Editor(), nullptr);
        EXPECT_EQ(Board()->GetTileCount(), 8);
    }
}

// ---- Clicks in a toolbar field

TEST_F(EditorPlay, AClickAtTheEndOfALoadedField_EditsItsEnd)
{
    StartEditor();
    TypeInto(Panel()->GetField(CEditorPanel::TAG_PACK), L"2");
    TypeInto(Panel()->GetField(CEditorPanel::TAG_LEVEL), L"1");
    ClickButton(Panel(), CEditorPanel::TAG_LOAD);
    Frames(2);
    ASSERT_GT(Board()->GetTileCount(), 0) << "level 2-1 did not load";
    ui::CInputTextWidget* distance = Panel()->GetField(CEditorPanel::TAG_DISTANCE);
    // Level 2-1 loads with distance 100.
    ASSERT_EQ(distance->GetText(), L"100");

    // Inside the field's box, right of its text.
    const Vector end(SpanOf(distance).second - 2.0f, CentreOf(distance).y, 0.0f);
    // Checks the setup: the point lies past the label's right edge, so the click falls after the
    // text rather than inside it.
    ASSERT_GT(end.x, SpanOf(distance->GetLabel()).second);
    ClickAt(end);
    ASSERT_TRUE(distance->IsFocused());
    // With the caret at the end, Backspace removes the final 0 and the 5 is appended: 100, then
    // 10, then 105.
    PressKey(KEY_BACKSPACE);
    TypeDigits(L"5");
    EXPECT_EQ(distance->GetText(), L"105");
    Frames(2);
    Screenshot("editor_distance_end_edited.png");

    // The level the editor loaded is written without a question.
    PressKey(CSceneMahjongEditor::KEY_F5);
    App().GetResourceManager().Forget(LevelFilePath(2, 1));
    SLevelData saved;
    ASSERT_TRUE(ReadLevelFile(2, 1, &saved, 0));
    EXPECT_EQ(saved.distance, 105);
    // The value is checked both through the reader and as the raw attribute text in the file.
    EXPECT_NE(test::ReadBytes(LevelOnDisk(2, 1)).find(R"(distance="105")"), std::string::npos);
}
