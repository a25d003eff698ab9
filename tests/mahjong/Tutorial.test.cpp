// The guided lesson of level 1 of pack 1, played on the shipped level through the scene: the course of its
// steps in both modes, the tiles each step frees and the buttons it switches.
#include "mahjong/TutorialHelper.h"

#include "Application.h"
#include "Config.h"
#include "Localization.h"
#include "PlayersManager.h"
#include "Random.h"
#include "SceneFixture.h"
#include "TestApp.h"
#include "TextureManager.h"
#include "mahjong/GameTile.h"
#include "mahjong/HintMarker.h"
#include "mahjong/LevelFile.h"
#include "mahjong/MahjongWindows.h"
#include "mahjong/PathBuilder.h"
#include "mahjong/SceneMahjong.h"
#include "mahjong/TileSuits.h"
#include "mahjong/TilesAnimator.h"
#include "managers/ScenesManager.h"
#include "particles/EmmiterWidget.h"
#include "shell/ConfirmWindow.h"
#include "shell/MahjongPlayer.h"
#include "ui/ButtonWidget.h"
#include "ui/ImageWidget.h"
#include "ui/TextWidget.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using namespace ZEL;
namespace ui = ZEL::fulcrum::ui;

namespace
{

// One frame of simulated time. Run advances by whole frames of this length.
constexpr float FRAME = 1.0f / 60.0f;

// The layout SetUp writes as the mahjong screen: a flat set of tagged images, containers, buttons
// and texts, some with zero alpha in their color.
const char* SCREEN = R"(<elements>
  <object type="image" tag="200"/>
  <object type="container" tag="300"/>
  <object type="button" tag="100"/>
  <object type="button" tag="101"/>
  <object type="button" tag="102"/>
  <object type="image" tag="202"><object type="text" tag="1"/></object>
  <object type="container" tag="203"><object type="text" tag="1"/></object>
  <object type="image" tag="204"/>
  <object type="image" tag="205"/>
  <object type="container" tag="206" color="#00FFFFFF"><object type="text" tag="1"/></object>
  <object type="image" tag="210" color="#00FFFFFF"/>
  <object type="image" tag="211" color="#00FFFFFF"/>
  <object type="container" tag="303"/>
  <object type="container" tag="301" touch="1"/>
  <object type="container" tag="302" touch="1"/>
  <object type="image" tag="201"/>
</elements>)";

class TutorialTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // XDG_DATA_HOME is pointed into the test app's root before any player starts, and TearDown
        // removes it again.
        setenv("XDG_DATA_HOME", (m_App.Root() / "data").c_str(), 1);
        test::OpenFakeScreen(App(), 1024, 768);
        App().GetTextureManager().CreatePlaceholderTexture();
        // 20 levels per pack and 40 levels in all, with 50 by 70 cells.
        m_App.WriteResource("xml/config.xml", R"(<elements>
  <element id="locale" type="string" value="en"/>
  <element id="cell_width" type="int" value="50"/>
  <element id="cell_height" type="int" value="70"/>
  <element id="levels_in_pack" type="int" value="20"/>
  <element id="levels_count" type="int" value="40"/>
</elements>)");
        App().GetConfig().Load("xml/config.xml");
        m_App.WriteResource("xml/screens/mahjong/mahjong.xml", SCREEN);
        // Only the strings, level 1-1 and the dialog layout are copied from the shipped resources,
        // so tests touch no other level.
        test::CopyShipped(m_App, {"xml/strings.xml", "xml/levels/1/1.xml", "xml/screens/common/dialog.xml"});
        m_App.WriteResource("localization/en/README", "en");
        App().GetLocalization().Load("xml/strings.xml");
        ASSERT_TRUE(test::StartFirstPlayer(App()));
    }

    // Shared mahjong state is destroyed so the next test builds its scene and windows from
    // nothing.
    void TearDown() override
    {
        test::DestroyMahjongShared();
        unsetenv("XDG_DATA_HOME");
    }

    // Level 1-1 through its opening, with the goals closed and the tutorial accepted.
    CSceneMahjong* StartTutorial(bool relaxed)
    {
        // The cast result is used unchecked, so the current player must be a CMahjongPlayer.
        auto* player = dynamic_cast<CMahjongPlayer*>(App().GetPlayersManager().GetCurrentPlayer());
        player->SetCurrentMode(relaxed ? GAME_MODE_RELAXED : GAME_MODE_NORMAL);
        // A deal that offers every lesson: the course depends on the faces the board is dealt.
        SeedRandom(1u);
        CSceneMahjong* scene = CreateSceneMahjong();
        scene->LoadLevel(1, 1, relaxed);
        fulcrum::managers::GetScenesManager()->SetScene(scene);
        // Three seconds let the level open; by then the confirm window is expected to be showing.
        Run(3.0f);
        EXPECT_TRUE(g_ConfirmWindow != nullptr && g_ConfirmWindow->IsOpen());
        // Each of the three windows that exists and is open is hidden; a null global is skipped.
        for (ui::CWindowWidget* window : {static_cast<ui::CWindowWidget*>(g_NormalGoalsWindow),
                                          static_cast<ui::CWindowWidget*>(g_RelaxedGoalsWindow),
                                          static_cast<ui::CWindowWidget*>(g_ConfirmWindow)})
        {
            if (window != nullptr && window->IsOpen())
            {
                window->Hide();
            }
        }
        Run(0.5f);
        scene->StartTutorial();
        Run(0.5f);
        return scene;
    }

    // Runs whole frames until within 1e-4 of the requested time. The tolerance keeps accumulated
    // float error from adding a frame: 0.5 s runs exactly 30 frames.
    void Run(float seconds)
    {
        for (float passed = 0.0f; passed < seconds - 1e-4f; passed += FRAME)
        {
            // The current scene is fetched every frame. Each frame updates it, processes its
            // pending work, then lets the registry delete pending widgets.
            ui::CBaseWidget* scene = fulcrum::managers::GetScenesManager()->GetCurrentScene();
            scene->Update(FRAME);
            scene->ProcessPending();
            ui::GetWidgetRegistry()->DeletePending();
        }
    }

    // A tile counts as free only when it is neither blocked, gone nor removed. The result keeps
    // the order of GetTiles.
    static std::vector<CGameTile*> FreeTiles(const CSceneMahjong& scene)
    {
        std::vector<CGameTile*> free;
        for (CGameTile* tile : scene.GetTiles())
        {
            if (!tile->IsBlocked() && !tile->IsGone() && !tile->IsRemoved())
            {
                free.push_back(tile);
            }
        }
        return free;
    }

    // Dispatches BUTTON_CLICK on the button itself, with the button as sender, with no pointer
    // input involved.
    static void Press(ui::CButtonWidget* button)
    {
        CEvent click(ui::BUTTON_CLICK);
        click.sender = button;
        button->DispatchEvent(click);
    }

    void ExpectText(CSceneMahjong& scene, const std::string& key)
    {
        // An ASSERT here returns only from this helper; the calling test carries on.
        ASSERT_NE(scene.GetTutorialText(), nullptr);
        EXPECT_EQ(scene.GetTutorialText()->GetShownText(), App().GetLocalization().GetText(key)) << key;
    }

    // Requires exactly two free tiles and clicks them in list order, then waits 0.7 s for the
    // match to play out. A failure names the tutorial step it happened on.
    void TakeTwoFree(CSceneMahjong& scene)
    {
        const std::vector<CGameTile*> free = FreeTiles(scene);
        ASSERT_EQ(free.size(), 2u) << "step " << scene.GetTutorial().GetStep();
        scene.OnTileClick(free[0]);
        scene.OnTileClick(free[1]);
        Run(0.7f);
    }

    // Plays on after the darken lesson and answers the steps met in order.
    std::vector<int> PlayOn(CSceneMahjong& scene)
    {
        // A step is appended only when it differs from the last entry. A step held over several
        // moves appears once, but one met again later appears again.
        std::vector<int> course;
        CTutorialHelper& tutorial = scene.GetTutorial();
        for (int move = 0; move < 60 && !scene.IsLevelOver(); ++move)
        {
            const int step = tutorial.GetStep();
            if (course.empty() || course.back() != step)
            {
                course.push_back(step);
            }
            // Stops at step 8 once step 5 is done. Requiring more than one entry keeps a course
            // that begins at step 8 from ending at once.
            if (step == 8 && course.size() > 1 && tutorial.IsStepDone(5))
            {
                break;
            }
            // The shuffle lesson expects nothing free, presses shuffle and waits 1.5 s for it to
            // finish.
            if (step == 5)
            {
                EXPECT_TRUE(FreeTiles(scene).empty());
                Press(scene.GetShuffleButton());
                Run(1.5f);
                continue;
            }
            // Lesson steps light exactly two tiles. Step 3 must light two flowers, step 4 two
            // seasons, and step 6 must include a gold tile; steps 3 and 4 must also show two
            // different suits.
            if (step == 3 || step == 4 || step == 6)
            {
                const std::vector<CGameTile*> free = FreeTiles(scene);
                EXPECT_EQ(free.size(), 2u) << step;
                if (free.size() == 2u)
                {
                    const bool flower = IsFlower(free[0]->GetSuit()) && IsFlower(free[1]->GetSuit());
                    const bool season = IsSeason(free[0]->GetSuit()) && IsSeason(free[1]->GetSuit());
                    const bool gold =
                        free[0]->GetType() == TILE_TYPE_GOLD || free[1]->GetType() == TILE_TYPE_GOLD;
                    EXPECT_TRUE(step != 3 || flower);
                    EXPECT_TRUE(step != 4 || season);
                    // Two faces show that any flower, or any season, matches any other.
                    EXPECT_TRUE(step == 6 || free[0]->GetSuit() != free[1]->GetSuit()) << step;
                    EXPECT_TRUE(step != 6 || gold);
                }
                TakeTwoFree(scene);
                continue;
            }
            // Free play takes the model's hint pair. A negative first index means no pair is left
            // and ends the loop.
            const std::pair<int, int> pair = GetPathBuilder().FindHintPair(scene.GetBoard());
            if (pair.first < 0)
            {
                break;
            }
            // Hint indices are used as indexes into GetTiles, which relies on tiles and board
            // records sharing order and count.
            scene.OnTileClick(scene.GetTiles()[static_cast<size_t>(pair.first)]);
            scene.OnTileClick(scene.GetTiles()[static_cast<size_t>(pair.second)]);
            Run(0.7f);
        }
        return course;
    }

    CGameApplication& App() { return m_App.App(); }

    test::CTestApp m_App;
};

TEST_F(TutorialTest, FirstLessons_FreeTheirCellsAndBlockEverythingForTheDarkenButton)
{
    CSceneMahjong* scene = StartTutorial(false);
    CTutorialHelper& tutorial = scene->GetTutorial();
    ASSERT_TRUE(tutorial.IsActive());
    EXPECT_EQ(tutorial.GetStep(), 0);
    ExpectText(*scene, "tutorial_pair");
    EXPECT_TRUE(scene->GetDarkenButton()->IsShowingDisabled());
    EXPECT_TRUE(scene->GetShuffleButton()->IsShowingDisabled());

    struct SLesson
    {
        int step;
        CTutorialHelper::SCell a;
        CTutorialHelper::SCell b;
        const char* text;
    };
    // Cells are x, y and floor. Step 0 must free exactly the tiles at (0,10,1) and (6,10,1), step
    // 1 those at (20,10,1) and (24,10,1).
    const SLesson lessons[] = {{0, {0, 10, 1}, {6, 10, 1}, "tutorial_pair"},
                               {1, {20, 10, 1}, {24, 10, 1}, "tutorial_key"}};
    for (const SLesson& lesson : lessons)
    {
        EXPECT_EQ(tutorial.GetStep(), lesson.step);
        ExpectText(*scene, lesson.text);
        const std::vector<CGameTile*> free = FreeTiles(*scene);
        ASSERT_EQ(free.size(), 2u);
        for (CGameTile* tile : free)
        {
            EXPECT_TRUE(tile == scene->FindTileAt(lesson.a.x, lesson.a.y, lesson.a.floor) ||
                        tile == scene->FindTileAt(lesson.b.x, lesson.b.y, lesson.b.floor));
        }
        // The model the hint reads agrees with the narrowed tiles.
        const std::pair<int, int> hint = GetPathBuilder().FindHintPair(scene->GetBoard());
        // Only the hint's first index is compared with the two freed tiles.
        EXPECT_TRUE(hint.first == free[0]->GetIndex() || hint.first == free[1]->GetIndex());
        TakeTwoFree(*scene);
    }

    EXPECT_EQ(tutorial.GetStep(), 2);
    ExpectText(*scene, "tutorial_darker");
    EXPECT_TRUE(FreeTiles(*scene).empty());
    EXPECT_FALSE(scene->GetDarkenButton()->IsShowingDisabled());
    // Every tile is blocked: a click shakes it and selects nothing.
    CGameTile* tile = scene->FindTileAt(12, 10, 1);
    ASSERT_NE(tile, nullptr);
    // The click goes straight to the tile's handler rather than through the scene.
    tile->OnClick(tile, ui::WE_CLICK, ui::CBaseWidget_EventData());
    EXPECT_TRUE(tile->IsShaking());
    EXPECT_EQ(scene->GetSelected(), -1);

    // Pressing darken at step 2 jumps the tutorial to step 7 and marks step 2 done.
    Press(scene->GetDarkenButton());
    EXPECT_EQ(tutorial.GetStep(), 7);
    EXPECT_TRUE(tutorial.IsStepDone(2));
    ExpectText(*scene, "tutorial_continue");
    EXPECT_FALSE(scene->IsDarken());
    EXPECT_FALSE(FreeTiles(*scene).empty());
    // As the lesson's text says: with the shading off, blocked tiles look like free ones.
    for (CGameTile* remaining : scene->GetTiles())
    {
        EXPECT_TRUE(remaining->IsGone() || remaining->IsRemoved() || !remaining->IsDark());
    }
}

TEST_F(TutorialTest, Narrowing_IsTheBoardModelsFreedomThatHintsAndTilesRead)
{
    CSceneMahjong* scene = StartTutorial(false);
    const CBoard& board = scene->GetBoard();
    const std::vector<CGameTile*>& tiles = scene->GetTiles();
    // The two collections must have the same size, because index i of the widgets is compared with
    // record i of the board.
    ASSERT_EQ(tiles.size(), static_cast<size_t>(board.GetTileCount()));
    std::vector<int> free;
    for (int i = 0; i < board.GetTileCount(); ++i)
    {
        const STileRecord& record = *board.GetTile(i);
        // The widget shows the model's state, it keeps none of its own.
        EXPECT_EQ(tiles[static_cast<size_t>(i)]->IsBlocked(), record.blocked) << i;
        if (!record.blocked && !record.gone && !record.removed)
        {
            free.push_back(i);
        }
    }
    // The first lesson frees only its pair, and the hint, read from the model, offers exactly that.
    ASSERT_EQ(free.size(), 2u);
    const std::pair<int, int> hint = GetPathBuilder().FindHintPair(board);
    // The hint pair comes in either order, so both ends are compared through min and max. free is
    // ascending because it was filled by rising index.
    EXPECT_EQ(std::min(hint.first, hint.second), free[0]);
    EXPECT_EQ(std::max(hint.first, hint.second), free[1]);

    // Faces dealt anew in the model are the faces the tiles show.
    scene->Redeal();
    for (int i = 0; i < board.GetTileCount(); ++i)
    {
        const CGameTile& tile = *tiles[static_cast<size_t>(i)];
        EXPECT_EQ(tile.GetSuit(), board.GetTile(i)->suit) << i;
        // The face image is taken as the tile's second child; at() throws if the tile has fewer
        // children.
        const auto* face = dynamic_cast<const ui::CImageWidget*>(tile.GetChildren().at(1));
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->GetTexturePath(), FaceImagePath(tile.GetTileSet(), tile.GetSuit())) << i;
    }
}

TEST_F(TutorialTest, Course_LessonsFollowTheBoardThenShuffleAndEnd)
{
    struct SCase
    {
        bool relaxed;
        bool goldLesson;
        const char* shuffleText;
    };
    // Normal mode must include the gold lesson, relaxed mode must not, and each mode has its own
    // shuffle text key.
    for (const SCase& c :
         {SCase{false, true, "tutorial_shuffle"}, SCase{true, false, "tutorial_shuffle_relaxed"}})
    {
        CSceneMahjong* scene = StartTutorial(c.relaxed);
        CTutorialHelper& tutorial = scene->GetTutorial();
        // Both pair lessons and the darken press bring the tutorial to step 7 before PlayOn
        // starts.
        TakeTwoFree(*scene);
        TakeTwoFree(*scene);
        Press(scene->GetDarkenButton());
        ASSERT_EQ(tutorial.GetStep(), 7);

        const std::vector<int> course = PlayOn(*scene);
        ASSERT_FALSE(course.empty());
        std::string seen;
        for (int step : course)
        {
            seen += std::to_string(step) + " ";
        }
        SCOPED_TRACE("course " + seen + (scene->IsLevelOver() ? "won" : "on"));
        // Each board lesson comes once, returns to free play, and the shuffle lesson closes the round.
        std::vector<int> lessons;
        for (size_t i = 0; i < course.size(); ++i)
        {
            if (course[i] == 3 || course[i] == 4 || course[i] == 6)
            {
                lessons.push_back(course[i]);
                // Every lesson must be followed by another entry, either free play or another
                // lesson, including the shuffle lesson.
                ASSERT_LT(i + 1, course.size());
                EXPECT_TRUE(course[i + 1] == 7 || course[i + 1] == 3 || course[i + 1] == 4 ||
                            course[i + 1] == 6 || course[i + 1] == 5)
                    << c.relaxed;
            }
        }
        std::sort(lessons.begin(), lessons.end());
        const std::vector<int> expected = c.goldLesson ? std::vector<int>{3, 4, 6} : std::vector<int>{3, 4};
        EXPECT_EQ(lessons, expected) << c.relaxed;
        ASSERT_GE(course.size(), 2u);
        // The last two entries must be the shuffle lesson and then the end, which is where PlayOn
        // stops.
        EXPECT_EQ(course[course.size() - 2], 5) << c.relaxed;
        EXPECT_EQ(course.back(), 8) << c.relaxed;
        EXPECT_EQ(tutorial.GetTextKey(5), c.shuffleText);
        ExpectText(*scene, "tutorial_end");
        EXPECT_FALSE(scene->GetDarkenButton()->IsShowingDisabled());
        EXPECT_FALSE(scene->GetShuffleButton()->IsShowingDisabled());
    }
}

TEST_F(TutorialTest, IdleHint_WaitsWhileALessonLightsItsTiles)
{
    CSceneMahjong* scene = StartTutorial(false);
    CTutorialHelper& tutorial = scene->GetTutorial();
    ASSERT_NE(scene->GetHintMarker(), nullptr);
    // The two pair lessons light their tiles, the darken lesson none: no hint beside them, however long.
    for (const int step : {0, 1, 2})
    {
        ASSERT_EQ(tutorial.GetStep(), step);
        // Twelve seconds is 720 frames of idling with no clicks.
        Run(12.0f);
        EXPECT_FALSE(scene->GetHintMarker()->IsShown()) << "step " << step;
        if (step < 2)
        {
            TakeTwoFree(*scene);
        }
    }
    // Free play between the lessons hints as any level does.
    Press(scene->GetDarkenButton());
    ASSERT_EQ(tutorial.GetStep(), 7);
    // With the lessons past, the same idle time must show the hint marker.
    Run(12.0f);
    EXPECT_TRUE(scene->GetHintMarker()->IsShown());
}

// The lesson's pair is the first free tile of its kind and the first after it of another face; a board
// with one face free only waits.
TEST_F(TutorialTest, FlowerAndSeasonLessons_TakeTwoFaces)
{
    struct SCase
    {
        // Suits in the order the level file lists the tiles. lit holds indexes into that list
        // naming the tiles expected to stay free. An empty lit means no lesson narrows the board.
        std::vector<int> suits;
        int lesson;
        std::vector<int> lit;
    };
    const SCase cases[] = {
        {{39, 39, 40, 40}, 3, {0, 2}},
        {{36, 36, 36, 36, 35, 35}, 4, {0, 4}},
        {{41, 41, 5, 5}, 7, {}},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE("lesson " + std::to_string(c.lesson));
        // Single tiles four columns apart, every one free, from right to left as the level file lists a
        // row; no tile lies on the first lessons' cells.
        SLevelData data;
        data.pack = 1;
        data.level = 1;
        data.minStepTask = 10;
        data.maxStepTask = 15;
        std::vector<std::pair<int, int>> cells;
        for (size_t i = 0; i < c.suits.size(); ++i)
        {
            SLevelObject object;
            // The first listed tile goes rightmost: with four suits, entry 0 lands at x 12 and
            // entry 3 at x 0.
            object.x = static_cast<int>(c.suits.size() - 1 - i) * 4;
            object.y = 2;
            object.type = 1;
            object.suit = c.suits[i];
            data.objects.push_back(object);
            cells.emplace_back(object.x, object.y);
        }
        // Level 1-1 is rewritten with this board before the scene loads it, and each case writes
        // it anew.
        m_App.WriteResource(LevelFilePath(1, 1), FormatLevelDocument(data));
        CSceneMahjong* scene = StartTutorial(false);
        CTutorialHelper& tutorial = scene->GetTutorial();
        // Setting step 7 and then updating the free tiles makes the helper choose the next lesson
        // from this board.
        tutorial.SetStep(7);
        scene->UpdateFreeTiles(true, false);

        EXPECT_EQ(tutorial.GetStep(), c.lesson);
        std::vector<CGameTile*> lit;
        for (const int listed : c.lit)
        {
            lit.push_back(scene->FindTileAt(cells[static_cast<size_t>(listed)].first,
                                            cells[static_cast<size_t>(listed)].second, 0));
        }
        std::vector<CGameTile*> free = FreeTiles(*scene);
        // When no lesson starts, every tile must stay free and the lit comparison is skipped.
        if (c.lit.empty())
        {
            EXPECT_EQ(free.size(), c.suits.size());
            continue;
        }
        // Both lists are sorted so the comparison ignores the order of the tiles.
        std::sort(lit.begin(), lit.end());
        std::sort(free.begin(), free.end());
        EXPECT_EQ(free, lit);
    }
}

TEST_F(TutorialTest, Declined_PlaysAsAnyLevel)
{
    // The tutorial is never accepted here: no window is hidden and StartTutorial is not called.
    auto* player = dynamic_cast<CMahjongPlayer*>(App().GetPlayersManager().GetCurrentPlayer());
    player->SetCurrentMode(GAME_MODE_NORMAL);
    CSceneMahjong* scene = CreateSceneMahjong();
    scene->LoadLevel(1, 1, false);
    fulcrum::managers::GetScenesManager()->SetScene(scene);
    Run(3.0f);
    EXPECT_FALSE(scene->GetTutorial().IsActive());
    // The free-tile rule alone: the top tile and the row ends.
    EXPECT_GT(FreeTiles(*scene).size(), 2u);
    // On an inactive tutorial, ShowStep leaves the step at 0 and does not narrow the free tiles.
    scene->GetTutorial().ShowStep(2);
    EXPECT_EQ(scene->GetTutorial().GetStep(), 0);
    EXPECT_FALSE(FreeTiles(*scene).empty());
}

} // namespace
