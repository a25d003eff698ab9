/*
 * Builds a small test world for the nonograms board: a fake 1024 x 768 screen, config, strings,
 * tone sounds, white placeholder images, label templates, a five-entry palette, a balance file and
 * the fixture screen, plus one current player. Tests register puzzles with AddLevel before
 * anything is loaded, then Load builds the screen's widget tree, makes a board owned by
 * CFakeScene, hangs it under container 303 and loads the level into holder 202. Pointer helpers
 * turn a column and row into the centre of that cell's fill and feed it to the board's move, down
 * and up handlers. Run advances the tree frame by frame, and TearDown destroys whatever root is
 * left.
 */
#pragma once

// A nonograms board on a small screen of its own: the holder with its two strips, the palette slots and
// buttons, the life icons, the hint meter and button, the title and the win decorations, a fixture palette,
// balance file and puzzles, tiny pictures, templates without a font and short sounds. The scene is a fake
// owner that records what the board asks of it.
#include "Application.h"
#include "Config.h"
#include "Localization.h"
#include "PlayersManager.h"
#include "PngWrite.h"
#include "SceneFixture.h"
#include "SoundManager.h"
#include "TestApp.h"
#include "TextureManager.h"
#include "nonograms/NonogramLevel.h"
#include "nonograms/NonogramsField.h"
#include "nonograms/NonogramsNumbers.h"
#include "shell/NonogramsPlayer.h"
#include "ui/BaseWidget.h"
#include "ui/ButtonWidget.h"
#include "ui/ImageWidget.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace nonograms_test
{

namespace ui = ZEL::fulcrum::ui;

// One frame at 60 frames per second, the default step of Run.
constexpr float FRAME = 1.0f / 60.0f;

// Palette indices of the fixture palette.
constexpr int RED = 0;
constexpr int BLUE = 1;
constexpr int GREEN = 2;
constexpr int YELLOW = 3;
// Each index is the position of its entry in the palette written in SetUp, so GREY is the fifth
// and last entry.
constexpr int GREY = 4;

// The sound names LoadToneSounds creates in SetUp.
inline const char* const SOUNDS[] = {"error_nonograms", "tile_select", "shuffle_ready", "hint_use",
                                     "tile_fly"};

// With 40-unit cells, sections of 5 cells and a 3-unit gap after each section, one block is 5 × 40
// + 3 = 203 units, the size the holder and strips use in SCREEN.
inline const char* CONFIG = R"(<elements>
  <element id="locale" type="string" value="en"/>
  <element id="cell_width" type="int" value="50"/>
  <element id="cell_width" type="float" value="40.0"/>
  <element id="cell_height" type="float" value="40.0"/>
  <element id="field_offset_x" type="int" value="0"/>
  <element id="field_offset_y" type="int" value="0"/>
  <element id="one_section_count" type="int" value="5"/>
  <element id="one_section_offset_x" type="int" value="3"/>
  <element id="one_section_offset_y" type="int" value="3"/>
  <element id="levels_in_pack" type="int" value="20"/>
  <element id="levels_count" type="int" value="40"/>
</elements>)";

// One block of 5 x 5 cells is 203 units; the strips hold the clues beside and above it.
inline const char* SCREEN = R"(<elements>
  <object type="image" tag="202" texture="images/nonograms/holder.png" width="203" height="203" touch="1">
    <object type="image" tag="0" texture="images/nonograms/side.png" width="120" height="203" anchor="HS_UL"
      hot_spot="HS_UR" y="20" touch="1"/>
    <object type="image" tag="1" texture="images/nonograms/top.png" width="203" height="120" anchor="HS_UL"
      hot_spot="HS_DL" x="20" touch="1"/>
  </object>
  <object type="container" tag="303" touch="1"/>
  <object type="container" tag="310" x="-450" y="-100" touch="1">
    <object type="button" tag="110" width="50" height="50"/></object>
  <object type="container" tag="311" x="-450" y="0" touch="1">
    <object type="button" tag="111" width="50" height="50"/></object>
  <object type="container" tag="312" x="-450" y="100" scale="0.8" touch="1">
    <object type="button" tag="112" width="50" height="50"/></object>
  <object type="image" tag="400" texture="images/nonograms/dot.png" x="300" y="-300"/>
  <object type="image" tag="401" texture="images/nonograms/dot.png" x="320" y="-300"/>
  <object type="image" tag="402" texture="images/nonograms/dot.png" x="340" y="-300"/>
  <object type="image" tag="403" texture="images/nonograms/dot.png" x="360" y="-300"/>
  <object type="image" tag="404" texture="images/nonograms/dot.png" x="380" y="-300"/>
  <object type="image" tag="405" texture="images/nonograms/dot.png" x="400" y="-300"/>
  <object type="text" tag="406" y="-350"/>
  <object type="image" tag="204" texture="images/nonograms/dot.png" x="450" y="200"/>
  <object type="image" tag="205" texture="images/nonograms/dot.png" x="450" y="200"/>
  <object type="button" tag="101" x="450" y="300" width="60" height="60"/>
  <object type="image" tag="1234" texture="images/nonograms/dot.png" hide="1"/>
  <object type="image" tag="1235" texture="images/nonograms/dot.png" hide="1"/>
</elements>)";

// The key level_name_1_1 gives the title "Lighthouse" that the load tests expect in text widget
// 406 for pack 1, level 1.
inline const char* STRINGS = R"(<?xml version="1.0"?>
<strings version="KVR">
  <languages><language name="en"/></languages>
  <strings>
    <s key="common_default_player_name" en="Player"/>
    <s key="level_name_1_1" en="Lighthouse"/>
  </strings>
</strings>)";

// Written as the particle effect file in SetUp.
inline const char* EFFECT = R"(<particle texture="images/nonograms/dot.png" count="8">
  <velocity velocity="0" max_velocity="0"/>
  <angle angle="0" max_angle="360"/>
  <size sizex="4" sizey="4" sizez="2" maxsizex="4" maxsizey="4" maxsizez="2"/>
  <color><start r="255" g="255" b="255" a="255"/><mid r="255" g="255" b="255" a="128"/>
    <end r="255" g="255" b="255" a="0"/></color>
  <life_time time="0.2" max_time="0.2"/>
  <angular_velocity velocity="0" max_velocity="0"/>
  <speed speed="10" max_speed="10"/>
  <emission_rate rate="30"/>
  <additive additive="1"/>
</particle>)";

// Written as the trophy list in SetUp; Trophy reads the counts the player gathers.
inline const char* TROPHIES = R"(<trophies>
  <trophy id="trophy_1" need="900"/><trophy id="trophy_2" need="900"/><trophy id="trophy_3" need="900"/>
  <trophy id="trophy_10" need="100"/><trophy id="trophy_11" need="100"/><trophy id="trophy_12" need="100"/>
  <trophy id="trophy_13" need="100"/><trophy id="trophy_14" need="100"/><trophy id="trophy_15" need="100"/>
</trophies>)";

// One row of a puzzle, left to right: '.' empty, otherwise the level colour number.
using Picture = std::vector<std::string>;

// Turns a Picture into level XML: one cell element for each non-'.' character, then one color
// element per entry of colors, then extra verbatim. For rows {"0.", ".1"} it gives width and
// height 2, a cell at (0, 0) with color 0 and one at (1, 1) with color 1. The character is written
// as it stands, so a digit is an index into colors, not a palette index.
inline std::string LevelText(const Picture& rows, const std::vector<int>& colors,
                             const std::string& extra = "")
{
    const int height = static_cast<int>(rows.size());
    // The width comes from the first row alone; an empty Picture yields a 0 x 0 cells element.
    const int width = height > 0 ? static_cast<int>(rows[0].size()) : 0;
    std::string text =
        "<cells width=\"" + std::to_string(width) + "\" height=\"" + std::to_string(height) + "\">";
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const char c = rows[static_cast<size_t>(y)][static_cast<size_t>(x)];
            // Every character other than '.' becomes a cell, whatever it is.
            if (c != '.')
            {
                text += "<cell x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" color=\"" +
                        std::string(1, c) + "\"/>";
            }
        }
    }
    text += "</cells><colors>";
    for (int color : colors)
    {
        text += "<color color_id=\"" + std::to_string(color) + "\"/>";
    }
    // extra lands after the colors element, outside both lists.
    return text + "</colors>" + extra;
}

// Row 1 has no coloured cell; level colours red, blue, green.
inline const Picture MAIN_PICTURE = {"00000", ".....", "1.0..", "..0.2", "..0.."};

// Stands in for the scene that owns the board: it answers the pack and level, counts the windows
// and dialogs the board asks for, keeps every star value it is given and hands widget lookups to
// the fixture screen's root.
class CFakeScene : public INonogramsFieldOwner
{
public:
    int GetPack() const override { return pack; }
    int GetLevel() const override { return level; }
    void SetStars(int value) override { stars.push_back(value); }
    void ShowDeadlockDialog() override { ++deadlocks; }
    void ShowWinWindow() override { ++winWindows; }
    ui::CBaseWidget* FindSceneWidget(int tag) override
    {
        // Gives null while no screen is loaded or after a test has cleared root.
        return root != nullptr ? root->GetChildByTag(tag, true) : nullptr;
    }
    // The count rises before the hook runs, so a hook that reads tutorialActions already sees this
    // action.
    void OnTutorialAction() override
    {
        ++tutorialActions;
        if (onTutorialAction)
        {
            onTutorialAction();
        }
    }

    ui::CBaseWidget* root = nullptr;
    int pack = 1;
    int level = 1;
    std::vector<int> stars;
    int deadlocks = 0;
    int winWindows = 0;
    int tutorialActions = 0;
    // What the lesson does on an accepted action, such as ending its step.
    std::function<void()> onTutorialAction;
};

class NonogramsTest : public ::testing::Test
{
protected:
    // XDG_DATA_HOME points into the test application's own folder before the players manager sets
    // its save directory below.
    void SetUp() override
    {
        setenv("XDG_DATA_HOME", (m_App.Root() / "data").c_str(), 1);
        ZEL::test::OpenFakeScreen(App(), 1024, 768);
        App().GetTextureManager().CreatePlaceholderTexture();
        m_App.WriteResource("xml/config.xml", CONFIG);
        // Each resource is written before the manager that reads it loads it; the config and
        // strings are read at once here.
        App().GetConfig().Load("xml/config.xml");
        m_App.WriteResource("xml/strings.xml", STRINGS);
        m_App.WriteResource("localization/en/README", "en");
        App().GetLocalization().Load("xml/strings.xml");
        ZEL::test::LoadToneSounds(m_App, SOUNDS);
        m_App.WriteResource("xml/config/trophies.xml", TROPHIES);

        // Every tile texture is a 40 x 40 white image, the cell size in CONFIG.
        for (const char* tile : {"right", "line_marker", "cursor", "wrong", "empty", "tutorial_cell"})
        {
            m_App.WriteResource(std::string("images/nonograms/game/tiles/") + tile + ".png", Png(40, 40));
        }
        m_App.WriteResource("images/nonograms/holder.png", Png(203, 203));
        m_App.WriteResource("images/nonograms/side.png", Png(120, 203));
        m_App.WriteResource("images/nonograms/top.png", Png(203, 120));
        m_App.WriteResource("images/nonograms/dot.png", Png(8, 8));
        m_App.WriteResource("xml/templates/nonogram_label.xml", "<label text=\"0\"/>");
        m_App.WriteResource("xml/templates/nonogram_label_side.xml", "<label text=\"0\"/>");
        m_App.WriteResource("xml/templates/nonogram_label_closer_v.xml", "<label text=\"-\" y=\"-2\"/>");
        m_App.WriteResource("xml/templates/nonogram_label_closer_h.xml", "<label text=\"|\" y=\"3\"/>");
        m_App.WriteResource("xml/effects/nonograms_fly_emmiter.xml", EFFECT);
        // Five opaque colours in the order the RED to GREY indices name.
        m_App.WriteResource(NONOGRAM_PALETTE_PATH,
                            "<colors><color color=\"#FFFF0000\"/><color color=\"#FF0000FF\"/>"
                            "<color color=\"#FF00FF00\"/><color color=\"#FFFFFF00\"/>"
                            "<color color=\"#FF808080\"/></colors>");
        // Starts as pack 1 with no levels; AddLevel rewrites this file with each level it adds.
        m_App.WriteResource(NONOGRAM_BALANCE_PATH, m_Balance + "</pack></packs>");
        m_App.WriteResource("xml/screens/nonograms/fixture.xml", SCREEN);

        ZEL::CPlayersManager& players = App().GetPlayersManager();
        players.SetSaveDirectory("Studio", "Nonograms", "");
        players.InitNonogramsPlayers();
        // ASSERT ends SetUp at once if the player cannot be made, so no test runs without a
        // current player.
        ASSERT_TRUE(players.CreatePlayer(L"Ann"));
        ASSERT_TRUE(players.SetCurrentIndex(0));
    }

    // root is null when a test has already destroyed its screen, so it is destroyed only if still
    // set; DeletePending then frees what Destroy left pending.
    void TearDown() override
    {
        if (m_Scene.root != nullptr)
        {
            m_Scene.root->Destroy();
        }
        ui::GetWidgetRegistry()->DeletePending();
        App().GetSoundManager().Shutdown();
        unsetenv("XDG_DATA_HOME");
    }

    ZEL::CGameApplication& App() { return m_App.App(); }

    // A fully opaque white RGBA image: width × height × 4 bytes, all 255, so 8 x 8 gives 256
    // bytes.
    static std::string Png(int width, int height)
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4), 255);
        return ZEL::test::EncodePng(width, height, 4, pixels.data());
    }

    // A puzzle and its balance entry; all before the first load, which reads the balance file once.
    void AddLevel(int level, const std::string& text, int lives, int backColor = NONOGRAM_NO_COLOR)
    {
        // Every level added here belongs to pack 1.
        m_App.WriteResource(NonogramLevelPath(1, level), text);
        // back_tiles_color_id is written only when a back colour is given, otherwise the entry
        // carries just the id and start_life.
        m_Balance +=
            "<level id=\"" + std::to_string(level) + "\" start_life=\"" + std::to_string(lives) + "\"" +
            (backColor != NONOGRAM_NO_COLOR ? " back_tiles_color_id=\"" + std::to_string(backColor) + "\""
                                            : std::string()) +
            "/>";
        // The whole file is rewritten with its closing tags each time, so it stays well-formed
        // between calls.
        m_App.WriteResource(NONOGRAM_BALANCE_PATH, m_Balance + "</pack></packs>");
    }

    // The fixture screen, a board made as the scene makes it, and the level loaded into the holder.
    CNonogramsField* Load(int level)
    {
        // The fake owner must answer the level being loaded.
        m_Scene.level = level;
        m_Scene.root = ui::CreateBaseWidget();
        m_Scene.root->SetCatchTouch(true);
        m_Scene.root->LoadFromFile("xml/screens/nonograms/fixture.xml");
        // The board joins container 303 and gets its owner before LoadLevel, so loading can
        // already reach scene widgets through the owner.
        m_Field = CreateNonogramsField();
        m_Field->SetOwner(&m_Scene);
        Scene(303)->AddChild(m_Field);
        // The answer is kept in m_Playable for tests that check refusals.
        m_Playable = m_Field->LoadLevel(1, level, Holder());
        return m_Field;
    }

    // Dereferences root, so it is only usable after Load and before the root is cleared.
    ui::CBaseWidget* Scene(int tag) { return m_Scene.root->GetChildByTag(tag, true); }
    ui::CImageWidget* Holder() { return dynamic_cast<ui::CImageWidget*>(Scene(202)); }
    // Dereferences the lookup, so it suits only cells inside the board; out-of-range lookups go
    // through GetCell directly.
    SNonogramCell& Cell(int column, int row) { return *m_Field->GetCell(column, row); }
    CNonogramsPlayer& Player()
    {
        // The current player is expected to be a CNonogramsPlayer; the cast result is dereferenced
        // unchecked.
        return *dynamic_cast<CNonogramsPlayer*>(App().GetPlayersManager().GetCurrentPlayer());
    }
    int Trophy(const char* id) { return Player().m_Trophies[GAME_MODE_RELAXED][id].count; }

    // Where a pointer stands over the cell on the design screen.
    ZEL::Vector CellPoint(int column, int row) { return ZEL::test::CentreOf(Cell(column, row).fill); }

    // The point is stored so Press and Release send their events at the same place.
    void Move(int column, int row)
    {
        m_Pointer = CellPoint(column, row);
        m_Field->OnMouseMove(m_Pointer);
    }
    // Where the pointer was last moved to, as the application gives the button events.
    void Press(int button) { m_Field->OnMouseDown(m_Pointer, button); }
    void Release(int button) { m_Field->OnMouseUp(m_Pointer, button); }
    // Move, then a press and release at that cell.
    void Click(int column, int row, int button)
    {
        Move(column, row);
        Press(button);
        Release(button);
    }
    // The button stays down across the second move, so the board sees a drag from the first cell
    // to the second.
    void Drag(int fromColumn, int fromRow, int toColumn, int toRow, int button)
    {
        Move(fromColumn, fromRow);
        Press(button);
        Move(toColumn, toRow);
        Release(button);
    }
    // Makes the palette button of that level colour current.
    void Choose(int slot) { m_Field->SelectColor(slot, false); }

    // The 1e-4 margin keeps float steps from adding a frame: 1.5 seconds at 1/60 runs 90 frames.
    // Each frame updates the tree, runs its pending work and frees widgets destroyed during it.
    void Run(float seconds, float step = FRAME)
    {
        for (float passed = 0.0f; passed < seconds - 1e-4f; passed += step)
        {
            m_Scene.root->Update(step);
            m_Scene.root->ProcessPending();
            ui::GetWidgetRegistry()->DeletePending();
        }
    }

    // A fade eases to 254.99 and lands on 254: that is shown too.
    static bool Shown(const ui::CBaseWidget* widget)
    {
        return widget != nullptr && widget->IsVisible() && widget->GetColor().a >= 254;
    }

    ZEL::test::CTestApp m_App;
    CFakeScene m_Scene;
    CNonogramsField* m_Field = nullptr;
    // Stays at the default vector until the first Move.
    ZEL::Vector m_Pointer;
    // What the last load answered.
    bool m_Playable = false;
    // Opening tags only; the closing tags are appended each time the file is written.
    std::string m_Balance = "<packs><pack id=\"1\">";
};

} // namespace nonograms_test
