/*
 * Sets up the level editor scene for tests and drives it as a user would. SetUp points player data
 * into the test folder, opens a fake 1024 x 768 screen, writes a config and copies the shipped
 * fonts, atlases, toolbar and dialog layouts, then starts a player and makes a new editor the
 * current scene. The pointer helpers turn grid cells into screen points from the board's on-screen
 * quad and send moves, presses and releases through whatever scene is current. They store the
 * position in the input state first, because Press and Release read it from there. Lay and LayRow
 * put tiles straight onto the board, while WriteLevel and ReadBack go through the level file on
 * disk. The dialog helpers read the global confirm window, and Run steps whole frames so that
 * pending widget work and deletions take effect.
 */
#pragma once

// The level editor scene on the shipped toolbar and dialog screens, driven by pointer and key walks, with
// every file in the test's own resource folder; the game's screen to play a level on, and a pairable row of
// tiles.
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

namespace editor_scene_test
{

using namespace ZEL;
using ZEL::fulcrum::ui::CBaseWidget;
namespace ui = ZEL::fulcrum::ui;

// One 60 Hz frame: Run always advances by this step, so Run(FRAME * 2) updates the scene exactly
// twice.
inline constexpr float FRAME = 1.0f / 60.0f;
inline constexpr int KEY_ESCAPE = 27;
inline constexpr int KEY_SHIFT = 16;

// The game scene's screen, enough to play a level.
inline const char* GAME_SCREEN = R"(<elements>
  <object type="image" tag="200" texture="images/none.png"/>
  <object type="container" tag="300"/>
  <object type="container" tag="303"/>
  <object type="container" tag="301" touch="1"/>
  <object type="container" tag="302" touch="1"/>
  <object type="image" tag="201" texture="images/none.png"/>
</elements>)";

// Fills in the cell, floor, tile type and suit of one level object; every other field keeps its
// default.
inline SLevelObject Obj(int x, int y, int floor, int type, int suit)
{
    SLevelObject object;
    object.x = x;
    object.y = y;
    object.floor = floor;
    object.type = type;
    object.suit = suit;
    return object;
}

inline std::wstring Text(CBaseWidget* root, int tag)
{
    auto* text = dynamic_cast<ui::CTextWidget*>(root != nullptr ? root->GetChildByTag(tag, true) : nullptr);
    return text != nullptr ? text->GetShownText() : L"<none>";
}

class EditorSceneTest : public ::testing::Test
{
protected:
    // The order matters: the screen, placeholder texture and config come before fonts and atlases
    // load, and the editor is created only after a player starts. If the ASSERT on
    // StartFirstPlayer fails, the test body does not run.
    void SetUp() override
    {
        // Sends everything the player writes into the test's own root; the 1 replaces any value
        // already set.
        setenv("XDG_DATA_HOME", (m_App.Root() / "data").c_str(), 1);
        test::OpenFakeScreen(App(), 1024, 768);
        App().GetTextureManager().CreatePlaceholderTexture();
        SetConfig(false);
        test::CopyShipped(m_App,
                          {"xml/fonts.xml", "xml/screens/common/dialog.xml",
                           "xml/screens/mahjong/editor/panel_toolbar.xml"},
                          {"fonts", "atlases", "images/mahjong/editor"});
        m_App.WriteResource("xml/screens/mahjong/mahjong.xml", GAME_SCREEN);
        App().LoadFonts("xml/fonts.xml");
        App().GetAtlases().LoadAll("atlases");
        ASSERT_TRUE(test::StartFirstPlayer(App()));
        m_Editor = CreateSceneMahjongEditor();
        fulcrum::managers::GetScenesManager()->SetScene(m_Editor);
        // One frame lets the new scene take effect before a test acts on it.
        Run(FRAME);
    }

    // Clears the shared mahjong state, stops sound and drops the variable, so the next test starts
    // from nothing.
    void TearDown() override
    {
        test::DestroyMahjongShared();
        App().GetSoundManager().Shutdown();
        unsetenv("XDG_DATA_HOME");
    }

    // Forget drops the cached copy of config.xml, so Load reads the file just written rather than
    // an earlier one.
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
        App().GetResourceManager().Forget("xml/config.xml");
        App().GetConfig().Load("xml/config.xml");
    }

    CGameApplication& App() { return m_App.App(); }
    CEditorGrid* Board() const { return m_Editor->GetBoard(); }
    CEditorPanel* Panel() const { return m_Editor->GetPanel(); }
    CBaseWidget* Current() const { return fulcrum::managers::GetScenesManager()->GetCurrentScene(); }

    // Steps whole frames until seconds have passed. The 1e-4 slack keeps float rounding from
    // adding a frame: Run(0.5f) stops after 30 frames, when passed reaches 0.5. Each frame asks
    // for the current scene again, so the loop continues on a scene switched mid-run and stops
    // once no scene is left.
    void Run(float seconds)
    {
        for (float passed = 0.0f; passed < seconds - 1e-4f; passed += FRAME)
        {
            CBaseWidget* scene = Current();
            if (scene == nullptr)
            {
                return;
            }
            scene->Update(FRAME);
            scene->ProcessPending();
            ui::GetWidgetRegistry()->DeletePending();
        }
    }

    // The design point over the centre of the tile at the cell, on the board's lowest floor.
    Vector CellPoint(int x, int y)
    {
        // UpdateBounds refreshes the quad first. Taking the minimum over all four corners finds
        // the top-left point whatever order the corners come in, and CellToPosition then offsets
        // from there.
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
        // The input state gets the position too, because Press and Release read the pointer from
        // it, not from an argument.
        App().GetInputState().SetMousePosition(point.x, point.y, false);
        Current()->OnMouseMove(point);
    }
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
        // The typed character is set before the key goes down, so the scene can read it while
        // handling the key.
        App().GetInputState().SetTypedChar(c);
        Current()->OnKeyDown(key);
        Current()->OnKeyUp(key);
    }

    // Straight onto the board, bypassing the pointer.
    void Lay(const std::vector<SLevelObject>& objects)
    {
        for (const SLevelObject& o : objects)
        {
            // Tiles go in without the pointer or the brush. Shading is updated once, after the
            // whole set is laid.
            Board()->CreateTileAt(o.x, o.y, o.floor, o.type, o.suit, false);
        }
        Board()->UpdateShading();
    }
    // A row of tiles on floor 0 with the given suits; the first gold ones are gold.
    void LayRow(const std::vector<int>& suits, int gold)
    {
        // Ten tiles per row, three cells apart: index 12 lands at x 6, y 3. Indices below gold are
        // TILE_TYPE_GOLD and the rest are type 1.
        std::vector<SLevelObject> objects;
        for (size_t i = 0; i < suits.size(); ++i)
        {
            objects.push_back(Obj(static_cast<int>(i % 10) * 3, static_cast<int>(i / 10) * 3, 0,
                                  static_cast<int>(i) < gold ? TILE_TYPE_GOLD : 1, suits[i]));
        }
        Lay(objects);
    }

    void SetField(int tag, const std::wstring& text) { Panel()->GetField(tag)->SetText(text); }
    void ClickButton(int tag) { ClickAt(test::CentreOf(Panel()->GetChildByTag(tag, true))); }

    // Open only if the global window exists and reports itself open.
    bool DialogOpen() const { return g_ConfirmWindow != nullptr && g_ConfirmWindow->IsOpen(); }
    std::wstring DialogTitle() const { return Text(g_ConfirmWindow, CConfirmWindow::TEXT_TITLE); }
    std::wstring DialogText() const { return Text(g_ConfirmWindow, CConfirmWindow::TEXT_MESSAGE); }
    // Presses a dialog button and lets the window close and answer.
    void Answer(int button)
    {
        // Half a second (30 frames) before the click lets the window become ready to take it; the
        // half second after lets the answer act.
        Run(0.5f);
        ClickAt(test::CentreOf(g_ConfirmWindow->GetChildByTag(button, true)));
        Run(0.5f);
    }
    void Escape()
    {
        Run(0.5f);
        KeyUp(KEY_ESCAPE);
        Run(0.5f);
    }

    // The place in the test's resource folder where a level file for this pack and level is
    // stored.
    std::filesystem::path LevelOnDisk(int pack, int level) const
    {
        return m_App.ResourceDir() / LevelFilePath(pack, level);
    }
    void WriteLevel(int pack, int level, const std::vector<SLevelObject>& objects, int distance = 0)
    {
        SLevelData data;
        data.pack = pack;
        data.level = level;
        data.distance = distance;
        data.objects = objects;
        // Written in the same document format that the game and ReadBack read.
        m_App.WriteResource(LevelFilePath(pack, level), FormatLevelDocument(data));
    }
    SLevelData ReadBack(int pack, int level)
    {
        // Dropping the cached copy makes ReadLevelFile see what is on disk now.
        App().GetResourceManager().Forget(LevelFilePath(pack, level));
        SLevelData data;
        ReadLevelFile(pack, level, &data, 0);
        return data;
    }

    test::CTestApp m_App;
    // Set in SetUp; Board and Panel dereference it.
    CSceneMahjongEditor* m_Editor = nullptr;
};

// A pairable layout of 8 tiles, 2 of them gold.
inline const std::vector<int> GOOD_ROW = {0, 0, 5, 5, 0, 0, 0, 0};

} // namespace editor_scene_test
