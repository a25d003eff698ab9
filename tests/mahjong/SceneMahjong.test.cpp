// The mahjong scene on fixture levels and a fixture screen: counters, stars, selection, the shuffle
// charge, the no-pair dialogs, the hint, pause, cheats, level changes, and the mended faults (double win,
// empty level, missing widgets).
#include "mahjong/SceneMahjong.h"

#include "Application.h"
#include "Config.h"
#include "Localization.h"
#include "PlayersManager.h"
#include "SceneFixture.h"
#include "SoundManager.h"
#include "TestApp.h"
#include "TextureManager.h"
#include "mahjong/GameTile.h"
#include "mahjong/HintMarker.h"
#include "mahjong/LevelFile.h"
#include "mahjong/MahjongWindows.h"
#include "mahjong/PathBuilder.h"
#include "mahjong/TileSuits.h"
#include "mahjong/TilesAnimator.h"
#include "managers/ScenesManager.h"
#include "particles/EmmiterWidget.h"
#include "shell/ConfirmWindow.h"
#include "shell/GameStart.h"
#include "shell/LevelStart.h"
#include "shell/MahjongPlayer.h"
#include "shell/SelectLevelWindow.h"
#include "shell/SelectPackWindow.h"
#include "ui/ButtonWidget.h"
#include "ui/ImageWidget.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace ZEL;
using ZEL::fulcrum::ui::CBaseWidget;
namespace ui = ZEL::fulcrum::ui;

namespace
{

constexpr float FRAME = 1.0f / 60.0f;
constexpr int WINDOW_W = 1024;
constexpr int WINDOW_H = 768;
// Key codes handed to OnKeyUp in the cheats test. With cheats on in the configuration, U wins the
// level and S starts a shuffle; with cheats off, neither key changes anything.
constexpr int KEY_U = 85;
constexpr int KEY_S = 83;

// The fixture screen. The three medal elements hold the textures the steps counter shows. The
// tagged objects are the ones the tests read: 202 is the medal image with the steps text as child
// 1, 203 holds the gold counter text, 204 is shown while the shuffle is spent, and 100 is a button
// that stays visible even on an empty level.
const char* SCREEN = R"(<elements>
  <element id="steps_counter_gold" type="string" value="images/medal_gold.png"/>
  <element id="steps_counter_silver" type="string" value="images/medal_silver.png"/>
  <element id="steps_counter_bronze" type="string" value="images/medal_bronze.png"/>
  <object type="image" tag="200" texture="images/none.png"/>
  <object type="container" tag="300"/>
  <object type="button" tag="100" x="-450" y="-330" width="60" height="60"/>
  <object type="button" tag="101" x="-450" y="-250" width="60" height="60"/>
  <object type="button" tag="102" x="-450" y="-170" width="60" height="60"/>
  <object type="image" tag="202" texture="images/none.png"><object type="text" tag="1"/></object>
  <object type="container" tag="203"><object type="text" tag="1"/></object>
  <object type="image" tag="204" texture="images/none.png"/>
  <object type="image" tag="205" texture="images/none.png"/>
  <object type="container" tag="206" color="#00FFFFFF"><object type="text" tag="1"/></object>
  <object type="image" tag="210" texture="images/none.png" color="#00FFFFFF"/>
  <object type="image" tag="211" texture="images/none.png" color="#00FFFFFF"/>
  <object type="container" tag="303"/>
  <object type="container" tag="301" touch="1"/>
  <object type="container" tag="302" touch="1"/>
  <object type="image" tag="201" texture="images/none.png"/>
</elements>)";

// The dialog titles are given distinct texts so the no-pair tests can tell the three dialogs apart
// by the text of the title widget, which has tag 400. No test asserts the bodies, so they are left
// as "t".
const char* STRINGS = R"(<?xml version="1.0"?>
<strings version="KVR">
  <languages><language name="en"/></languages>
  <strings>
    <s key="common_default_player_name" en="Player"/>
    <s key="dialog_shuffle_title" en="shuffle offered"/>
    <s key="dialog_shuffle_text" en="t"/>
    <s key="dialog_shuffle_no_title" en="shuffle not charged"/>
    <s key="dialog_shuffle_no_text" en="t"/>
    <s key="dialog_deadlock_title" en="deadlock"/>
    <s key="dialog_deadlock_text" en="t"/>
  </strings>
</strings>)";

// These sounds are loaded as tones in SetUp, so Played and Quiet can check and stop each one by
// name.
const char* SOUNDS[] = {"tile_select", "tile_take", "shuffle_ready", "error", "open_window"};

// Builds one level object from its grid position, floor, type and suit. The fixtures use type 1
// for plain tiles, TILE_TYPE_GOLD for gold tiles, and type 3 for the tile set under another.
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

// Single tiles four columns apart: every one is free.
std::vector<SLevelObject> FreeRow(const std::vector<int>& suits, int goldFrom = 1000)
{
    // Seven tiles go in each row, four cells apart on both axes, so no tile touches or covers
    // another. For example, index 8 lands at x=4, y=4. Every tile from index goldFrom onward is
    // gold, so the default of 1000 makes no gold tile in practice.
    std::vector<SLevelObject> objects;
    for (size_t i = 0; i < suits.size(); ++i)
    {
        const int x = static_cast<int>(i % 7) * 4;
        const int y = static_cast<int>(i / 7) * 4;
        objects.push_back(Obj(x, y, 0, static_cast<int>(i) >= goldFrom ? TILE_TYPE_GOLD : 1, suits[i]));
    }
    return objects;
}

// SetUp builds a fake screen, configuration, strings and sounds, and starts a player. Each test
// then loads a fixture level through Start and drives the scene frame by frame with Run.
class SceneMahjongTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Points the XDG data directory into the test's own root, so whatever the application
        // keeps there stays inside the test.
        setenv("XDG_DATA_HOME", (m_App.Root() / "data").c_str(), 1);
        test::OpenFakeScreen(App(), WINDOW_W, WINDOW_H);
        App().GetTextureManager().CreatePlaceholderTexture();

        // Cheats are off unless a test writes the configuration again. This first write also makes
        // xml/config.xml exist before anything reads it.
        SetConfig(false);
        m_App.WriteResource("xml/screens/mahjong/mahjong.xml", SCREEN);
        m_App.WriteResource("xml/strings.xml", STRINGS);
        m_App.WriteResource("localization/en/README", "en");
        test::CopyShipped(m_App, {"xml/screens/common/dialog.xml"});
        App().GetLocalization().Load("xml/strings.xml");
        test::LoadToneSounds(m_App, SOUNDS);

        // Player() dereferences the current player without a check, so SetUp stops here if no
        // player could be started.
        ASSERT_TRUE(test::StartFirstPlayer(App()));
    }

    void TearDown() override
    {
        // Destroys the windows that the mahjong scenes share through globals, so no test sees a
        // window left over from the test before it.
        test::DestroyMahjongShared();
        App().GetSoundManager().Shutdown();
        unsetenv("XDG_DATA_HOME");
    }

    // With a game type the configuration goes to a file of its own: the resource cache keeps what it read
    // under a path.
    void SetConfig(bool cheats, const std::string& gameType = "")
    {
        // With gameType "mahjong" the path is "xml/config_mahjong.xml". With no game type it is
        // the plain "xml/config.xml", with no game_type element in it.
        const std::string path = gameType.empty() ? "xml/config.xml" : "xml/config_" + gameType + ".xml";
        const std::string gameTypeElement =
            gameType.empty() ? ""
                             : "  <element id=\"game_type\" type=\"string\" value=\"" + gameType + "\"/>\n";
        // The configuration gives 20 levels to a pack, the same count the rules test hands to
        // NextLevelOf, and this count decides when Start(1, 20) moves on to the next pack.
        m_App.WriteResource(path, std::string(R"(<elements>
  <element id="locale" type="string" value="en"/>
  <element id="cell_width" type="int" value="50"/>
  <element id="cell_height" type="int" value="70"/>
  <element id="cell_floor_offset_x" type="float" value="4"/>
  <element id="cell_floor_offset_y" type="float" value="-5"/>
  <element id="levels_in_pack" type="int" value="20"/>
  <element id="levels_count" type="int" value="40"/>
  <element id="shake_anim_max_angle" type="float" value="8"/>
  <element id="shake_anim_time" type="float" value="0.4"/>
  <element id="shake_anim_step_count" type="int" value="4"/>
)") + gameTypeElement + "  <element id=\"cheats\" type=\"bool\" value=\"" +
                                      (cheats ? "true" : "false") + "\"/>\n</elements>");
        App().GetConfig().Load(path);
    }

    void WriteLevel(int pack, int level, const std::vector<SLevelObject>& objects, int minSteps = 10,
                    int maxSteps = 15)
    {
        // The defaults of 10 and 15 steps are the goals that give the counters "0/10" and the
        // medal thresholds the tests expect.
        SLevelData data;
        data.pack = pack;
        data.level = level;
        data.minStepTask = minSteps;
        data.maxStepTask = maxSteps;
        data.objects = objects;
        m_App.WriteResource(LevelFilePath(pack, level), FormatLevelDocument(data));
    }

    CMahjongPlayer& Player()
    {
        // The current player is the one StartFirstPlayer made in SetUp, used here as a
        // CMahjongPlayer.
        return *dynamic_cast<CMahjongPlayer*>(App().GetPlayersManager().GetCurrentPlayer());
    }

    // Loaded, current, through the opening and the intro, with the goals window closed.
    CSceneMahjong* Start(int pack, int level, bool relaxed, const std::vector<SLevelObject>& objects,
                         int minSteps = 10, int maxSteps = 15)
    {
        // The mode is set on the profile before loading, so the stars a win records land under
        // GAME_MODE_RELAXED or GAME_MODE_NORMAL to match the scene.
        Player().SetCurrentMode(relaxed ? GAME_MODE_RELAXED : GAME_MODE_NORMAL);
        // The objects are remembered before the level is written, so Tile(i) can find each tile by
        // the place it was listed at.
        Remember(objects);
        WriteLevel(pack, level, objects, minSteps, maxSteps);
        CSceneMahjong* scene = CreateSceneMahjong();
        scene->LoadLevel(pack, level, relaxed);
        fulcrum::managers::GetScenesManager()->SetScene(scene);
        // Two and a half seconds let the opening and the intro play out. After that, CloseGoals
        // hides whichever goals window is open.
        Run(2.5f);
        CloseGoals();
        return scene;
    }

    void CloseGoals()
    {
        // Only one of the two goal windows belongs to the current mode. Either global may still be
        // null, so each one is checked before it is hidden.
        for (ui::CWindowWidget* goals : {static_cast<ui::CWindowWidget*>(g_NormalGoalsWindow),
                                         static_cast<ui::CWindowWidget*>(g_RelaxedGoalsWindow)})
        {
            if (goals != nullptr && goals->IsOpen())
            {
                goals->Hide();
            }
        }
        // This gives the hide half a second to finish before the test starts clicking.
        Run(0.5f);
    }

    CSceneMahjong* Current() const
    {
        // The cast takes for granted that the scene set last is a mahjong scene.
        return static_cast<CSceneMahjong*>(fulcrum::managers::GetScenesManager()->GetCurrentScene());
    }

    void Run(float seconds)
    {
        // The 1e-4 margin keeps float rounding from adding one frame too many. For example,
        // Run(0.5f) steps 30 frames of 1/60 s each. Each frame updates the scene, applies its
        // pending changes, and deletes the widgets queued for deletion.
        for (float passed = 0.0f; passed < seconds - 1e-4f; passed += FRAME)
        {
            // The scene is fetched again each frame, because a restart or a level change swaps the
            // current scene in the middle of a run. Without a scene, the run ends early.
            CBaseWidget* scene = fulcrum::managers::GetScenesManager()->GetCurrentScene();
            if (scene == nullptr)
            {
                return;
            }
            scene->Update(FRAME);
            scene->ProcessPending();
            ui::GetWidgetRegistry()->DeletePending();
        }
    }

    // Whether the sound plays; stopped afterwards so the next look starts clean.
    bool Played(const std::string& name) { return test::TakePlaying(name); }
    // After Quiet, Played only reports sounds started by the steps that come later.
    void Quiet() { test::StopSounds(SOUNDS); }

    // The level file keeps its own order, so fixtures name tiles by the order they were listed in.
    void Remember(const std::vector<SLevelObject>& objects) { m_Objects = objects; }
    // Tiles are found by the coordinates and floor of the listed object, not by a board index.
    CGameTile* Tile(int listed) const
    {
        const SLevelObject& o = m_Objects[static_cast<size_t>(listed)];
        return Current()->FindTileAt(o.x, o.y, o.floor);
    }

    // The first free matching pair that is not gold, so a test decides when the level is won.
    std::pair<int, int> PlainPair() const
    {
        // Scans every pair of board records once, skipping gold tiles so that matching a pair
        // never ends the level. It returns board indexes, or {-1, -1} when no free plain pair is
        // left.
        const CBoard& board = Current()->GetBoard();
        for (int a = 0; a < board.GetTileCount(); ++a)
        {
            for (int b = a + 1; b < board.GetTileCount(); ++b)
            {
                const STileRecord* ta = board.GetTile(a);
                const STileRecord* tb = board.GetTile(b);
                const auto free = [](const STileRecord* t)
                { return !t->blocked && !t->removed && !t->gone && t->type != TILE_TYPE_GOLD; };
                if (free(ta) && free(tb) && SuitsMatch(ta->suit, tb->suit))
                {
                    return {a, b};
                }
            }
        }
        return {-1, -1};
    }

    // Two clicks in a row on the tiles listed at a and b. The first click selects a tile and the
    // second one matches.
    void Match(int a, int b)
    {
        Current()->OnTileClick(Tile(a));
        Current()->OnTileClick(Tile(b));
    }
    // Board indexes, as the rules give them.
    void MatchIndexes(int a, int b)
    {
        // GetTiles is indexed by the same board indexes that FindHintPair and PlainPair return.
        Current()->OnTileClick(Current()->GetTiles()[static_cast<size_t>(a)]);
        Current()->OnTileClick(Current()->GetTiles()[static_cast<size_t>(b)]);
    }

    void PressShuffle()
    {
        // Sends the same BUTTON_CLICK event a real click would produce, with the shuffle button as
        // its sender, so the scene handles it as a press.
        CEvent click(ui::BUTTON_CLICK);
        click.sender = Current()->GetShuffleButton();
        Current()->GetShuffleButton()->DispatchEvent(click);
    }

    std::wstring TextOf(CBaseWidget* root, int parentTag, int tag) const
    {
        CBaseWidget* parent = root->GetChildByTag(parentTag, true);
        auto* text =
            parent != nullptr ? dynamic_cast<ui::CTextWidget*>(parent->GetChildByTag(tag, true)) : nullptr;
        return text != nullptr ? text->GetShownText() : L"<none>";
    }

    CGameApplication& App() { return m_App.App(); }

    test::CTestApp m_App;
    std::vector<SLevelObject> m_Objects;
};

// ---- The rules behind the counters

TEST(SceneMahjongRules, StepsCounterAndStars_MinTenMaxFifteen)
{
    struct SCase
    {
        int steps;
        const wchar_t* text;
        const char* medal;
        int stars;
    };
    // Up to the minimum the medal is gold and the text is "steps/min". Up to the maximum it is
    // silver and "steps/max". Past the maximum it is bronze and shows the bare count, as in 16 ->
    // "16". Normal mode gives 3, 2 or 1 stars in the same bands; relaxed mode gives 3 every time.
    const SCase cases[] = {
        {0, L"0/10", "steps_counter_gold", 3},     {10, L"10/10", "steps_counter_gold", 3},
        {11, L"11/15", "steps_counter_silver", 2}, {15, L"15/15", "steps_counter_silver", 2},
        {16, L"16", "steps_counter_bronze", 1},
    };
    for (const SCase& c : cases)
    {
        const SStepsCounter counter = StepsCounterFor(c.steps, 10, 15);
        EXPECT_EQ(counter.text, c.text) << c.steps;
        EXPECT_EQ(counter.medalKey, c.medal) << c.steps;
        EXPECT_EQ(StarsFor(false, c.steps, 10, 15), c.stars) << c.steps;
        EXPECT_EQ(StarsFor(true, c.steps, 10, 15), 3) << c.steps;
    }
}

TEST(SceneMahjongRules, NextLevelAndChargeFraction)
{
    struct SLevelCase
    {
        int pack, level, nextPack, nextLevel;
    };
    // With 20 levels in a pack, level 20 of pack 3 moves on to pack 4, level 1. Every other level
    // only adds one to the level number.
    for (const SLevelCase& c : {SLevelCase{3, 20, 4, 1}, SLevelCase{1, 5, 1, 6}, SLevelCase{2, 19, 2, 20}})
    {
        int pack = c.pack;
        int level = c.level;
        NextLevelOf(20, &pack, &level);
        EXPECT_EQ(pack, c.nextPack);
        EXPECT_EQ(level, c.nextLevel);
    }
    // An empty or negative charge shows as 0, and so does a zero full charge (3 of 0). A full
    // charge of 10/10 shows as 0.9, not 1.0.
    EXPECT_FLOAT_EQ(ChargeFraction(0, 10), 0.0f);
    EXPECT_FLOAT_EQ(ChargeFraction(-1, 10), 0.0f);
    // In float: an int division would give 0.1 here.
    EXPECT_FLOAT_EQ(ChargeFraction(5, 10), 0.5f);
    EXPECT_FLOAT_EQ(ChargeFraction(10, 10), 0.9f);
    EXPECT_FLOAT_EQ(ChargeFraction(3, 0), 0.0f);
}

// ---- Counters, stars and modes

TEST_F(SceneMahjongTest, Load_CountersShowGoalsAndTheGoldMedal)
{
    // With goldFrom 2, the 9s are the two gold tiles, which is why the gold counter reads "0/2".
    CSceneMahjong* scene = Start(1, 2, false, FreeRow({5, 5, 9, 9}, 2));
    EXPECT_EQ(TextOf(scene, 200 + 2, 1), L"0/10");
    EXPECT_EQ(TextOf(scene, 203, 1), L"0/2");
    auto* medal = dynamic_cast<ui::CImageWidget*>(scene->GetChildByTag(202, true));
    ASSERT_NE(medal, nullptr);
    EXPECT_EQ(medal->GetTexturePath(), "images/medal_gold.png");
    EXPECT_TRUE(scene->GetChildByTag(202, true)->IsVisible());
    EXPECT_TRUE(scene->GetShuffleButton()->IsVisible());
    // Tag 204 stays hidden while the shuffle is charged.
    EXPECT_FALSE(scene->GetChildByTag(204, true)->IsVisible());
    for (CGameTile* tile : scene->GetTiles())
    {
        EXPECT_TRUE(tile->IsVisible());
    }
}

TEST_F(SceneMahjongTest, Win_PackTwoLevelFiveRecordsUnderIndexTwentyFive)
{
    // Goals of 1 and 2 steps make the single match finish at or under the minimum, which earns 3
    // stars. The 7s are gold, so matching them wins.
    CSceneMahjong* scene = Start(2, 5, false, FreeRow({5, 5, 7, 7}, 2), 1, 2);
    Match(2, 3);
    Run(1.0f);
    EXPECT_TRUE(scene->IsLevelOver());
    EXPECT_EQ(scene->GetStars(), 3);
    // Stars are stored by a flat index of (pack - 1) * 20 + level, so pack 2, level 5 is index 25.
    EXPECT_EQ(Player().m_Stars[GAME_MODE_NORMAL][25], 3);
    EXPECT_EQ(Player().m_Stars[GAME_MODE_NORMAL][5], 0);
    // The gold pair is matched: the plain tiles stay, and the board takes no more clicks.
    EXPECT_FALSE(scene->GetTilesContainer()->IsCatchTouch());
}

TEST_F(SceneMahjongTest, Relaxed_HidesCountersKeepsTheShuffleReadyAndWinsThreeStars)
{
    // The 9s are gold. Relaxed mode is given zero step goals, and its counters are hidden in any
    // case.
    CSceneMahjong* scene = Start(1, 3, true, FreeRow({5, 5, 7, 7, 9, 9}, 4), 0, 0);
    EXPECT_FALSE(scene->GetChildByTag(202, true)->IsVisible());
    EXPECT_FALSE(scene->GetChildByTag(203, true)->IsVisible());
    EXPECT_TRUE(scene->GetShuffleButton()->IsVisible());
    // In relaxed mode the shuffle does not spend its charge: the button stays visible, and tag 204
    // stays hidden afterwards.
    PressShuffle();
    Run(1.5f);
    EXPECT_TRUE(scene->GetShuffleButton()->IsVisible());
    EXPECT_FALSE(scene->GetChildByTag(204, true)->IsVisible());
    EXPECT_FALSE(scene->GetChildByTag(205, true)->IsVisible());
    for (int i = 0; i < 3; ++i)
    {
        // The hint pair can include gold tiles. Three pairs clear all six tiles, so the level ends
        // after the third one.
        const std::pair<int, int> pair = GetPathBuilder().FindHintPair(scene->GetBoard());
        ASSERT_GE(pair.first, 0);
        MatchIndexes(pair.first, pair.second);
        Run(1.0f);
        EXPECT_TRUE(scene->GetShuffleButton()->IsVisible());
    }
    EXPECT_TRUE(scene->IsLevelOver());
    // Pack 1, level 3 is flat index 3.
    EXPECT_EQ(Player().m_Stars[GAME_MODE_RELAXED][3], 3);
    ASSERT_NE(g_RelaxedWinWindow, nullptr);
    EXPECT_TRUE(g_RelaxedWinWindow->IsOpen());
}

// ---- Selection

TEST_F(SceneMahjongTest, Clicks_SelectKeepMoveAndDeselect)
{
    CSceneMahjong* scene = Start(1, 2, false, FreeRow({5, 5, 9, 9}, 2));
    Quiet();
    // The first click selects the tile and plays tile_select. The scene keeps the selection as a
    // board index.
    scene->OnTileClick(Tile(0));
    EXPECT_EQ(scene->GetSelected(), Tile(0)->GetIndex());
    EXPECT_TRUE(Tile(0)->IsSelected());
    EXPECT_TRUE(Played("tile_select"));

    // The selected tile again: it stays selected, and nothing plays.
    scene->OnTileClick(Tile(0));
    EXPECT_EQ(scene->GetSelected(), Tile(0)->GetIndex());
    EXPECT_TRUE(Tile(0)->IsSelected());
    EXPECT_FALSE(Played("tile_select"));

    // Another suit moves the selection.
    scene->OnTileClick(Tile(2));
    EXPECT_EQ(scene->GetSelected(), Tile(2)->GetIndex());
    EXPECT_FALSE(Tile(0)->IsSelected());
    EXPECT_TRUE(Tile(2)->IsSelected());
    EXPECT_TRUE(Played("tile_select"));
    EXPECT_EQ(scene->GetSteps(), 0);

    // A release that no child takes deselects.
    const ui::ReturnCodes answer = scene->OnMouseUp(Vector(-500.0f, 370.0f, 0.0f), 0);
    EXPECT_EQ(answer, ui::RC_CONTINUE);
    EXPECT_EQ(scene->GetSelected(), -1);
    EXPECT_FALSE(Tile(2)->IsSelected());
}

TEST_F(SceneMahjongTest, Match_CountsTheStepAndFliesThePairOff)
{
    // The 8s are gold, so matching the first pair of 5s does not end the level.
    CSceneMahjong* scene = Start(1, 2, false, FreeRow({5, 5, 9, 9, 8, 8}, 4));
    Quiet();
    Match(0, 1);
    EXPECT_TRUE(Played("tile_take"));
    EXPECT_EQ(scene->GetSteps(), 1);
    EXPECT_EQ(scene->GetSelected(), -1);
    EXPECT_TRUE(Tile(0)->IsRemoved());
    // The cell is cleared on the board at once, while the tile still flies. It becomes gone and
    // invisible only once the second of running lets the flight land.
    EXPECT_EQ(scene->GetBoard().GetCell(0, 0, 0), -1);
    EXPECT_TRUE(scene->GetBoard().GetTile(Tile(1)->GetIndex())->removed);
    Run(1.0f);
    EXPECT_TRUE(Tile(0)->IsGone());
    EXPECT_FALSE(Tile(0)->IsVisible());
    EXPECT_FALSE(scene->IsLevelOver());
    EXPECT_EQ(TextOf(scene, 202, 1), L"1/10");
}

// ---- Shuffle and the no-pair dialogs

TEST_F(SceneMahjongTest, Shuffle_ComesBackAfterExactlyTenPairs)
{
    // This makes twelve pairs with suits 1 to 12. With goldFrom 22 only the last pair is gold, so
    // ten plain matches leave the level unfinished.
    std::vector<int> suits;
    for (int pair = 0; pair < 12; ++pair)
    {
        suits.push_back(pair + 1);
        suits.push_back(pair + 1);
    }
    CSceneMahjong* scene = Start(1, 2, false, FreeRow(suits, 22));
    // The charge starts full at 10, and it is spent whole the moment the shuffle runs.
    EXPECT_EQ(scene->GetShuffleCharge(), 10);
    PressShuffle();
    Run(1.5f);
    EXPECT_EQ(scene->GetShuffleCharge(), 0);
    EXPECT_FALSE(scene->GetShuffleButton()->IsVisible());
    EXPECT_TRUE(scene->GetChildByTag(204, true)->IsVisible());
    for (int pair = 1; pair <= 10; ++pair)
    {
        Quiet();
        const std::pair<int, int> found = PlainPair();
        ASSERT_GE(found.first, 0) << pair;
        MatchIndexes(found.first, found.second);
        // Both the ready sound and the return of the button come with the tenth match, not before
        // it.
        EXPECT_EQ(Played("shuffle_ready"), pair == 10) << pair;
        EXPECT_EQ(scene->GetShuffleButton()->IsVisible(), pair == 10) << pair;
        // 0.8 s lets each flight land before the next pair is looked for.
        Run(0.8f);
    }
    EXPECT_FALSE(scene->IsLevelOver());
}

TEST_F(SceneMahjongTest, NoPairLeft_TheDialogFitsTheFreeTilesAndTheCharge)
{
    // 44 and 47 match; 45 and 46 have no partner; the gold tile under 45 keeps the level from being won.
    const std::vector<SLevelObject> twoFree = {Obj(0, 0, 0, 1, 44), Obj(4, 0, 0, 1, 47), Obj(10, 0, 0, 3, 7),
                                               Obj(10, 0, 1, 1, 45), Obj(16, 0, 0, 1, 46)};
    const std::vector<SLevelObject> oneFree = {Obj(0, 0, 0, 1, 44), Obj(4, 0, 0, 1, 47), Obj(10, 0, 0, 3, 7),
                                               Obj(10, 0, 1, 1, 45)};
    struct SCase
    {
        const std::vector<SLevelObject>* objects;
        bool shuffleFirst;
        const wchar_t* title;
    };
    // With two unmatched free tiles, the dialog depends on the charge: spent gives "shuffle not
    // charged", charged gives "shuffle offered". With a single free tile, a shuffle has nothing to
    // pair, so the dialog says "deadlock".
    const SCase cases[] = {
        {&twoFree, true, L"shuffle not charged"},
        {&twoFree, false, L"shuffle offered"},
        {&oneFree, false, L"deadlock"},
    };
    // Each case writes a new level number, because the resource cache keeps what it read under
    // each path.
    int level = 2;
    for (const SCase& c : cases)
    {
        CSceneMahjong* scene = Start(1, level++, false, *c.objects);
        if (c.shuffleFirst)
        {
            PressShuffle();
            Run(1.5f);
        }
        Quiet();
        Match(0, 1);
        Run(1.0f);
        ASSERT_NE(g_ConfirmWindow, nullptr);
        EXPECT_TRUE(g_ConfirmWindow->IsOpen());
        EXPECT_EQ(g_ConfirmWindow->GetMode(), CConfirmWindow::MODE_OK);
        // Each dialog is an OK-only confirm window placed in the scene's window layer.
        EXPECT_EQ(g_ConfirmWindow->GetParent(), scene->GetWindowLayer());
        auto* title = dynamic_cast<ui::CTextWidget*>(g_ConfirmWindow->GetChildByTag(400, true));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->GetShownText(), c.title);
        EXPECT_TRUE(Played("error"));
        EXPECT_FALSE(scene->IsLevelOver());
        // The dialog is hidden and given time to close, so the next Start begins with it closed.
        g_ConfirmWindow->Hide();
        Run(0.5f);
    }
}

// A shuffle pressed while the last pair flies: the flight may end before the re-deal. The check after it
// reads the board the shuffle deals, so it neither calls for a restart the new faces do not need nor lets
// a shuffle that found no pair leave the player stuck.
TEST_F(SceneMahjongTest, ShuffleDuringTheLastFlight_ChecksTheShuffledBoard)
{
    // Four gold tiles of four faces: no pair once the plain pair has gone, until a shuffle deals them anew.
    const std::vector<SLevelObject> shuffleHelps = FreeRow({5, 5, 1, 2, 3, 4}, 2);
    // The marks keep their faces through a shuffle, and 45 and 46 match nothing.
    const std::vector<SLevelObject> shuffleFails = {Obj(0, 0, 0, 1, 44), Obj(4, 0, 0, 1, 47),
                                                    Obj(10, 0, 0, 3, 7), Obj(10, 0, 1, 1, 45),
                                                    Obj(16, 0, 0, 1, 46)};
    struct SCase
    {
        const std::vector<SLevelObject>* objects;
        float pressAfter;
        bool asks;
    };
    // Pressing at 0.05 s, 0.2 s and 0.45 s after the match puts the re-deal before the flight
    // lands, just after it, and well after it. Only the board whose free tiles keep their faces
    // through a shuffle should still end with the dialog.
    const SCase cases[] = {
        // The re-deal comes before the flight ends, then just after it, then well after it.
        {&shuffleHelps, 0.05f, false},
        {&shuffleHelps, 0.2f, false},
        {&shuffleHelps, 0.45f, false},
        {&shuffleFails, 0.2f, true},
    };
    int level = 2;
    for (const SCase& c : cases)
    {
        SCOPED_TRACE("pressed after " + std::to_string(c.pressAfter) + (c.asks ? ", no pair after it" : ""));
        CSceneMahjong* scene = Start(1, level++, false, *c.objects);
        Match(0, 1);
        Run(c.pressAfter);
        PressShuffle();
        // The press spends the charge at once, even while the last pair is still flying.
        EXPECT_EQ(scene->GetShuffleCharge(), 0);
        Run(1.5f);
        const bool asked = g_ConfirmWindow != nullptr && g_ConfirmWindow->IsOpen();
        EXPECT_EQ(asked, c.asks);
        // The dialog must appear exactly when the shuffled board has no hint pair.
        EXPECT_EQ(GetPathBuilder().FindHintPair(scene->GetBoard()).first >= 0, !c.asks);
        EXPECT_FALSE(scene->IsLevelOver());
        if (asked)
        {
            auto* title = dynamic_cast<ui::CTextWidget*>(g_ConfirmWindow->GetChildByTag(400, true));
            ASSERT_NE(title, nullptr);
            EXPECT_EQ(title->GetShownText(), L"shuffle not charged");
            g_ConfirmWindow->Hide();
        }
        Run(0.5f);
    }
}

// Level 1-1 without a pair must still offer its way on: the shuffle lesson in free play before it, the
// dialogs after it or with the tutorial declined, and nothing while a lesson frees the tiles itself.
TEST_F(SceneMahjongTest, TutorialLevelWithoutPair_OffersTheShuffleLessonOrTheDialog)
{
    const std::vector<SLevelObject> twoFree = {Obj(0, 0, 0, 1, 44), Obj(4, 0, 0, 1, 47), Obj(10, 0, 0, 3, 7),
                                               Obj(10, 0, 1, 1, 45), Obj(16, 0, 0, 1, 46)};
    struct SCase
    {
        bool tutorial;
        int step;
        bool asks;
        int stepAfter;
    };
    // With the tutorial off, the dialog appears. At step 7 the scene moves back to step 5 and
    // offers the shuffle button instead. Step 8 gets the dialog. Step 1 moves on to step 2 with no
    // dialog.
    const SCase cases[] = {
        {false, 0, true, 0},
        {true, 7, false, 5},
        {true, 8, true, 8},
        // Its pair leads on to the darken lesson, which frees no tile at all.
        {true, 1, false, 2},
    };
    for (const SCase& c : cases)
    {
        // Level 1-1 opens a confirm window as it starts. That window is closed here before the
        // tutorial state is set by hand.
        CSceneMahjong* scene = Start(1, 1, false, twoFree);
        ASSERT_NE(g_ConfirmWindow, nullptr);
        g_ConfirmWindow->Hide();
        Run(0.5f);
        scene->GetTutorial().SetActive(c.tutorial);
        scene->GetTutorial().SetStep(c.step);
        // Called after the tutorial state is set by hand, so the free tiles are worked out again
        // under that state before the match.
        scene->UpdateFreeTiles(true, false);
        Match(0, 1);
        Run(1.0f);
        EXPECT_EQ(g_ConfirmWindow->IsOpen(), c.asks) << c.tutorial << " step " << c.step;
        EXPECT_EQ(scene->GetTutorial().GetStep(), c.stepAfter) << c.tutorial << " step " << c.step;
        if (c.stepAfter == 5)
        {
            ASSERT_NE(scene->GetShuffleButton(), nullptr);
            EXPECT_TRUE(scene->GetShuffleButton()->IsVisible());
            EXPECT_FALSE(scene->GetShuffleButton()->IsDisabled());
        }
        g_ConfirmWindow->Hide();
        Run(0.5f);
    }
}

TEST_F(SceneMahjongTest, NoPairNotCharged_OkRestartsTheLevel)
{
    CSceneMahjong* scene = Start(1, 2, false,
                                 {Obj(0, 0, 0, 1, 44), Obj(4, 0, 0, 1, 47), Obj(10, 0, 0, 3, 7),
                                  Obj(10, 0, 1, 1, 45), Obj(16, 0, 0, 1, 46)});
    // Spending the shuffle first makes the dialog the "shuffle not charged" one, whose OK is
    // expected to restart the level.
    PressShuffle();
    Run(1.5f);
    Match(0, 1);
    Run(1.0f);
    ASSERT_TRUE(g_ConfirmWindow->IsOpen());
    auto* ok =
        dynamic_cast<ui::CButtonWidget*>(g_ConfirmWindow->GetChildByTag(CConfirmWindow::BUTTON_OK, true));
    ASSERT_NE(ok, nullptr);
    Run(0.5f);
    // Half a second lets the window finish opening. UpdateBounds then brings the quad up to date,
    // and averaging its four corners gives the centre of the OK button.
    ok->UpdateBounds();
    Vector at;
    for (const Vector& corner : ok->GetWorldQuad())
    {
        at = at + corner * 0.25f;
    }
    // The move, press and release go through the scene as a real pointer would, so the button sees
    // a complete click.
    scene->OnMouseMove(at);
    scene->OnMouseDown(at, 0);
    scene->OnMouseUp(at, 0);
    Run(1.5f);
    CSceneMahjong* restarted = Current();
    ASSERT_NE(restarted, nullptr);
    // The restart builds a new scene for the same pack and level, with the step count at zero and
    // all five tiles back.
    EXPECT_NE(restarted, scene);
    EXPECT_EQ(g_SceneMahjong, restarted);
    EXPECT_EQ(restarted->GetPack(), 1);
    EXPECT_EQ(restarted->GetLevel(), 2);
    EXPECT_EQ(restarted->GetSteps(), 0);
    EXPECT_EQ(restarted->GetTiles().size(), 5u);
}

// ---- Hint, pause, cheats

TEST_F(SceneMahjongTest, Hint_ShowsAfterTenIdleSecondsAndAClickHidesIt)
{
    // Clicking nothing resets the idle time. At 9.8 s no hint is shown, and by 10.2 s it is, so
    // the hint appears between the two.
    CSceneMahjong* scene = Start(1, 2, false, FreeRow({5, 5, 9, 9}, 2));
    ASSERT_NE(scene->GetHintMarker(), nullptr);
    scene->OnTileClick(nullptr);
    Run(9.8f);
    EXPECT_FALSE(scene->GetHintMarker()->IsShown());
    Run(0.4f);
    EXPECT_TRUE(scene->GetHintMarker()->IsShown());
    scene->OnTileClick(nullptr);
    EXPECT_FALSE(scene->GetHintMarker()->IsShown());
    EXPECT_FLOAT_EQ(scene->GetIdleTime(), 0.0f);
}

TEST_F(SceneMahjongTest, FocusLoss_OpensPauseOnce)
{
    CSceneMahjong* scene = Start(1, 2, false, FreeRow({5, 5, 9, 9}, 2));
    Quiet();
    // Gaining focus does not open the pause window. Losing it opens the window in the scene's
    // pause layer and plays open_window. A second loss leaves the window open and plays no sound.
    scene->OnFocusChange(FCT_GAINED);
    ASSERT_NE(g_PauseWindow, nullptr);
    EXPECT_FALSE(g_PauseWindow->IsOpen());
    scene->OnFocusChange(FCT_LOST);
    EXPECT_TRUE(g_PauseWindow->IsOpen());
    EXPECT_EQ(g_PauseWindow->GetParent(), scene->GetPauseLayer());
    EXPECT_TRUE(Played("open_window"));
    scene->OnFocusChange(FCT_LOST);
    EXPECT_TRUE(g_PauseWindow->IsOpen());
    EXPECT_FALSE(Played("open_window"));
}

TEST_F(SceneMahjongTest, Cheats_ActOnlyWhenTheConfigurationAllows)
{
    struct SCase
    {
        bool cheats;
        int key;
        bool won;
        bool shuffling;
    };
    const SCase cases[] = {
        {false, KEY_U, false, false},
        {false, KEY_S, false, false},
        {true, KEY_U, true, false},
        {true, KEY_S, false, true},
    };
    int level = 2;
    for (const SCase& c : cases)
    {
        // The configuration is written again before each scene is built, so the scene reads the
        // cheats value for this case.
        SetConfig(c.cheats);
        CSceneMahjong* scene = Start(1, level, false, FreeRow({5, 5, 9, 9}, 2));
        scene->OnKeyUp(c.key);
        EXPECT_EQ(scene->IsLevelOver(), c.won) << c.cheats << " " << c.key;
        EXPECT_EQ(scene->IsShuffling(), c.shuffling) << c.cheats << " " << c.key;
        // On pack 1 the flat star index is the level number itself.
        EXPECT_EQ(Player().m_Stars[GAME_MODE_NORMAL][level], c.won ? 3 : 0);
        ++level;
        // Lets the started shuffle or the outro finish before the next case builds its scene.
        Run(1.5f);
    }
}

// ---- Level changes

TEST_F(SceneMahjongTest, NextLevel_AfterTheLastOfAPackOpensTheNextPack)
{
    // Pack 2, level 1 is written before it is needed, because NextLevel loads it as soon as it is
    // called.
    WriteLevel(2, 1, FreeRow({5, 5, 9, 9}, 2));
    // Level 20 is the last one in a pack of 20, so the next level is in pack 2.
    CSceneMahjong* scene = Start(1, 20, false, FreeRow({5, 5, 9, 9}, 2));
    scene->NextLevel();
    Run(0.5f);
    CSceneMahjong* next = Current();
    ASSERT_NE(next, scene);
    EXPECT_EQ(next->GetPack(), 2);
    EXPECT_EQ(next->GetLevel(), 1);
    // The old scene is gone and did not take the global with it.
    EXPECT_EQ(g_SceneMahjong, next);
    // The shared windows now hang in the new scene only.
    EXPECT_EQ(g_NormalWinWindow->GetParent(), next->GetWindowLayer());
    EXPECT_EQ(g_PauseWindow->GetParent(), next->GetPauseLayer());
}

// ---- Started by name from the shell

TEST_F(SceneMahjongTest, LevelStart_TheShellStartsAndChangesLevelsThroughTheGameTypesEntry)
{
    // The configuration names "mahjong" as the game type, and the entry registered under that name
    // is the one StartGameLevel uses.
    SetConfig(false, "mahjong");
    RegisterLevelStart("mahjong", MahjongLevelStart());
    Player().SetCurrentMode(GAME_MODE_NORMAL);
    WriteLevel(2, 5, FreeRow({5, 5, 9, 9}, 2));
    WriteLevel(2, 6, FreeRow({7, 7}));

    // The game start names no game: the entry of "game_type" builds the scene, in the profile's mode.
    StartGameLevel(2, 5);
    CSceneMahjong* started = Current();
    ASSERT_NE(started, nullptr);
    EXPECT_EQ(started->GetPack(), 2);
    EXPECT_EQ(started->GetLevel(), 5);
    EXPECT_FALSE(started->IsRelaxed());
    EXPECT_EQ(started->GetTiles().size(), 4u);

    // The entry's changeLevel puts a new scene in place. The half second of running lets the
    // switch take effect.
    FindLevelStart("mahjong")->changeLevel(2, 6);
    Run(0.5f);
    ASSERT_NE(Current(), started);
    EXPECT_EQ(Current()->GetLevel(), 6);
    EXPECT_EQ(Current()->GetTiles().size(), 2u);

    // A game type without an entry starts nothing.
    SetConfig(false, "puzzles");
    CSceneMahjong* before = Current();
    StartGameLevel(1, 1);
    EXPECT_EQ(Current(), before);
}

// ---- Mended faults

TEST_F(SceneMahjongTest, NewScene_TakesTheSharedWindowsOutOfTheOldOne)
{
    CSceneMahjong* old = Start(1, 2, false, FreeRow({5, 5, 9, 9}, 2));
    ui::CWindowWidget* levels = GetSelectLevelWindow();
    ui::CWindowWidget* packs = GetSelectPackWindow();
    // Both select windows are added to the old scene's window layer. ProcessPending makes the
    // additions take effect before the new scene is created.
    old->GetWindowLayer()->AddChild(levels);
    old->GetWindowLayer()->AddChild(packs);
    old->ProcessPending();

    // Creating the new scene alone is enough to detach the shared windows from the old one. The
    // select windows are left without a parent, and the win window moves into the new scene's
    // window layer.
    CSceneMahjong* next = CreateSceneMahjong();
    const auto listed = [](CBaseWidget* layer, CBaseWidget* widget)
    {
        const auto& children = layer->GetChildren();
        return std::find(children.begin(), children.end(), widget) != children.end();
    };
    for (CBaseWidget* shared :
         std::initializer_list<CBaseWidget*>{levels, packs, g_NormalWinWindow, g_RelaxedWinWindow})
    {
        EXPECT_FALSE(listed(old->GetWindowLayer(), shared));
    }
    EXPECT_FALSE(listed(old->GetPauseLayer(), g_PauseWindow));
    EXPECT_EQ(levels->GetParent(), nullptr);
    EXPECT_EQ(packs->GetParent(), nullptr);
    EXPECT_EQ(g_NormalWinWindow->GetParent(), next->GetWindowLayer());
    // Setting the new scene and running a frame lets the old scene go. The global must still point
    // at the new scene afterwards.
    fulcrum::managers::GetScenesManager()->SetScene(next);
    Run(0.1f);
    // The old scene went without taking a shared window or the global with it.
    EXPECT_EQ(g_SceneMahjong, next);
    EXPECT_EQ(g_PauseWindow->GetParent(), next->GetPauseLayer());
}

TEST_F(SceneMahjongTest, DoubleWin_TwoOverlappingFlightsWinOnce)
{
    // Only the 5s are plain, so the two gold pairs, the 7s and the 8s, are all the gold there is.
    CSceneMahjong* scene = Start(1, 2, false, FreeRow({5, 5, 7, 7, 8, 8}, 2));
    CBaseWidget* animations = scene->GetAnimationLayer();
    ASSERT_NE(animations, nullptr);
    // The number of children before the matches, so the test can count what the matches add.
    const size_t before = animations->GetChildren().size();
    // Both gold pairs are in flight together; the first landing already sees every gold tile removed.
    Match(2, 3);
    Match(4, 5);
    // The flights have landed (0.5 s) and the outro runs (0.5 s more).
    Run(0.7f);
    EXPECT_TRUE(scene->IsLevelOver());
    // The flights take their queues with them: what runs is one outro.
    EXPECT_EQ(animations->GetChildren().size(), before + 1);
    // A further check after the win must not start a second outro.
    scene->CheckAfterMove(false);
    EXPECT_EQ(animations->GetChildren().size(), before + 1);
    Run(1.0f);
    EXPECT_TRUE(g_NormalWinWindow->IsOpen());
}

TEST_F(SceneMahjongTest, EmptyLevel_ShowsTheEmptyBoardAndItsHud)
{
    // An empty level has no tiles and no hint marker. Idling, clicking, shuffling, checking and
    // releasing must all run without one.
    CSceneMahjong* scene = Start(1, 2, false, {});
    EXPECT_TRUE(scene->GetTiles().empty());
    EXPECT_EQ(scene->GetHintMarker(), nullptr);
    Run(11.0f);
    scene->OnTileClick(nullptr);
    PressShuffle();
    Run(1.5f);
    scene->CheckAfterMove(false);
    scene->OnMouseUp(Vector(), 0);
    EXPECT_TRUE(scene->GetChildByTag(100, true)->IsVisible());
    // With no gold tiles, the gold counter reads "0/0".
    EXPECT_EQ(TextOf(scene, 203, 1), L"0/0");
}

TEST_F(SceneMahjongTest, MissingWidgets_ErrorLineAndNoCrash)
{
    // A screen with no tagged widgets at all. The scene has to report the missing tiles container,
    // then take key input, a focus loss and a click without crashing.
    m_App.WriteResource("xml/screens/mahjong/mahjong.xml",
                        "<elements><object type=\"container\"/></elements>");
    test::CConsoleCapture console;
    CSceneMahjong* scene = Start(1, 2, false, FreeRow({5, 5, 9, 9}, 2));
    EXPECT_TRUE(console.Contains("ERROR: Warning ! Scene mahjong game, tiles container can't find"));
    EXPECT_TRUE(scene->GetTiles().empty());
    scene->OnKeyUp(27);
    scene->OnFocusChange(FCT_LOST);
    scene->OnTileClick(nullptr);
    Run(1.0f);
}

} // namespace
