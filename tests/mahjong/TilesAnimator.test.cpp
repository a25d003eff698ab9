// The tile animations and the hint marker on a real mahjong scene object (constructed, not loaded from its
// screen, so its queues run on the scene itself) with a tiles container of its own.
#include "mahjong/TilesAnimator.h"

#include "Application.h"
#include "Config.h"
#include "PngWrite.h"
#include "Random.h"
#include "TestApp.h"
#include "helpers/ActionQueue.h"
#include "helpers/Actions.h"
#include "mahjong/GameTile.h"
#include "mahjong/HintMarker.h"
#include "mahjong/SceneMahjong.h"
#include "particles/EmmiterWidget.h"
#include "ui/BaseWidget.h"
#include "ui/ImageWidget.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace ZEL;
using namespace ZEL::fulcrum;
using particles::CEmmiterWidget;

namespace
{

// Drives the tile animator against a mahjong scene built directly, with an 800 x 500 base widget
// as its tiles container. The fixture seeds the random generator, writes a shake config, a trail
// effect and a solid tile image, then gives the scene a freshly initialised animator. Intro,
// outro, shuffle and pair flights put one action queue on the scene, which Queues finds and Run
// advances along with the container in 0.02 s steps; a shake puts its queue on the tile instead.
// Drain turns a queue into a list of action kinds for order checks, and the hint marker is tested
// on its own with only a test application.
constexpr float CONTAINER_W = 800.0f;
constexpr float CONTAINER_H = 500.0f;
// Intro and outro edges lie on a box one tile larger than the container on each axis: 860 x 580.
constexpr float TILE_W = 60.0f;
constexpr float TILE_H = 80.0f;

std::string SolidPng(int width, int height)
{
    // Four channels with every byte 200, alpha included; a 60 x 80 tile is 19,200 bytes before
    // encoding.
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4), 200);
    return test::EncodePng(width, height, 4, pixels.data());
}

// Each range has equal min and max, so every particle of the trail is alike whatever the random
// seed; the effect is written before the animator's Init.
const char* EFFECT = R"(<particle texture="images/effects/dot.png" count="4">
  <velocity velocity="0" max_velocity="0"/>
  <angle angle="0" max_angle="360"/>
  <size sizex="4" sizey="4" sizez="2" maxsizex="4" maxsizey="4" maxsizez="2"/>
  <color><start r="255" g="255" b="255" a="255"/><mid r="255" g="255" b="255" a="128"/>
    <end r="255" g="255" b="255" a="0"/></color>
  <life_time time="2" max_time="2"/>
  <angular_velocity velocity="0" max_velocity="0"/>
  <speed speed="10" max_speed="10"/>
  <emission_rate rate="30"/>
  <additive additive="1"/>
</particle>)";

std::string ShakeConfig(float angle, float seconds, int steps)
{
    // std::to_string prints six decimals, so 0.6 goes into the file as 0.600000 and 12 as
    // 12.000000.
    return "<elements>\n"
           "  <element id=\"shake_anim_max_angle\" type=\"float\" value=\"" +
           std::to_string(angle) +
           "\"/>\n"
           "  <element id=\"shake_anim_time\" type=\"float\" value=\"" +
           std::to_string(seconds) +
           "\"/>\n"
           "  <element id=\"shake_anim_step_count\" type=\"int\" value=\"" +
           std::to_string(steps) + "\"/>\n</elements>";
}

// Eased moves land on their end point up to rounding.
bool Near(const Vector& a, const Vector& b)
{
    return std::fabs(a.x - b.x) < 0.01f && std::fabs(a.y - b.y) < 0.01f;
}

template <class T> std::vector<T*> ChildrenOf(const ui::CBaseWidget& widget)
{
    // Direct children only. A child that is destroyed but not yet deleted is skipped, so a queue
    // that has let itself go no longer counts, even before DeletePending.
    std::vector<T*> found;
    for (ui::CBaseWidget* child : widget.GetChildren())
    {
        auto* typed = dynamic_cast<T*>(child);
        if (typed != nullptr && !typed->IsDestroyed())
        {
            found.push_back(typed);
        }
    }
    return found;
}

// Takes the queue's actions apart, front first (the queue is spent afterwards).
std::vector<std::string> Drain(helpers::CActionQueue& queue)
{
    std::vector<std::string> kinds;
    while (helpers::CBaseAction* action = queue.Front())
    {
        // The particle bezier is tested before the plain bezier, and both before the plain move,
        // so that if one derives from another each action gets its most specific name; actions of
        // any other kind are popped without an entry.
        if (dynamic_cast<helpers::CRotateToAction*>(action) != nullptr)
        {
            kinds.push_back("rotate");
        }
        else if (dynamic_cast<helpers::CMoveToBezierParticleAction*>(action) != nullptr)
        {
            kinds.push_back("trail");
        }
        else if (dynamic_cast<helpers::CMoveToBezierAction*>(action) != nullptr)
        {
            kinds.push_back("bezier");
        }
        else if (dynamic_cast<helpers::CMoveToAction*>(action) != nullptr)
        {
            kinds.push_back("move");
        }
        else if (auto* sound = dynamic_cast<helpers::CPlaySoundAction*>(action))
        {
            kinds.push_back("sound " + sound->GetSoundName());
        }
        else if (dynamic_cast<helpers::CSleepAction*>(action) != nullptr)
        {
            kinds.push_back("sleep");
        }
        else if (dynamic_cast<helpers::CCallbackAction*>(action) != nullptr)
        {
            kinds.push_back("callback");
        }
        queue.PopFront();
    }
    return kinds;
}

class TilesAnimatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fixed seed gives the same intro sides and shuffle spots on every run, so the side
        // counts below are repeatable.
        SeedRandom(7);
        UseShake(12.0f, 0.6f, 3);
        m_App.WriteResource("xml/effects/mahjong_fly_tile.xml", EFFECT);
        m_App.WriteResource("images/effects/dot.png", SolidPng(4, 4));
        m_App.WriteResource("images/game/tiles/1/bone_silver.png",
                            SolidPng(static_cast<int>(TILE_W), static_cast<int>(TILE_H)));

        m_Container = ui::CreateBaseWidget();
        m_Container->SetSize(Vector(CONTAINER_W, CONTAINER_H, 0.0f));
        m_Scene = new CSceneMahjong();
        // The container is sized before the scene takes it, and the animator is initialised after
        // the effect and the tile image are written.
        m_Scene->SetTilesContainer(m_Container);
        m_Animator.emplace();
        m_Animator->Init();
        m_Scene->SetAnimator(&*m_Animator);
    }

    void TearDown() override
    {
        // The animator goes first, then the container, then the scene, which was created with new
        // and is deleted directly; the registry flush frees whatever was destroyed.
        m_Animator.reset();
        m_Container->Destroy();
        delete m_Scene;
        ui::GetWidgetRegistry()->DeletePending();
    }

    // A file of its own each time: the resource cache keeps what it read under a path.
    void UseShake(float angle, float seconds, int steps)
    {
        const std::string path = "xml/config_" + std::to_string(m_Configs++) + ".xml";
        m_App.WriteResource(path, ShakeConfig(angle, seconds, steps));
        m_App.App().GetConfig().Load(path);
    }

    CGameTile* AddTile(const Vector& world, int floor)
    {
        // Position and world position start equal, so a tile rests where it lies; all tiles share
        // grid cell (4, 4) and differ only in floor.
        CGameTile* tile = CreateGameTile();
        tile->Init(1);
        tile->SetWorldPosition(world);
        tile->SetPosition(world);
        tile->SetGridPosition(4, 4, floor);
        m_Container->AddChild(tile);
        m_Tiles.push_back(tile);
        return tile;
    }

    // The queues run where the scene keeps its animations.
    std::vector<helpers::CActionQueue*> Queues() const { return ChildrenOf<helpers::CActionQueue>(*m_Scene); }

    void Run(float seconds)
    {
        // About seconds / 0.02 steps, since the float sum may add one; the scene is advanced
        // through CBaseWidget::Update called by name, which skips any override in CSceneMahjong.
        for (float t = 0.0f; t < seconds; t += 0.02f)
        {
            m_Scene->ui::CBaseWidget::Update(0.02f);
            m_Container->Update(0.02f);
        }
    }

    std::vector<CEmmiterWidget*> Emitters() const { return ChildrenOf<CEmmiterWidget>(*m_Container); }

    // After a flight every trail has stopped and, its last particles gone, each can be taken again.
    void ExpectTrailsStoppedAndFree()
    {
        for (CEmmiterWidget* emitter : Emitters())
        {
            // KillAll clears the particles still alive, so a stopped emitter is free again; the
            // count loop ends only because each GetFreeEmitter call takes the emitter it returns.
            EXPECT_TRUE(emitter->IsStopped());
            emitter->KillAll();
        }
        int free = 0;
        while (m_Animator->GetFreeEmitter() != nullptr)
        {
            ++free;
        }
        EXPECT_EQ(free, CTilesAnimator::EMITTER_COUNT);
    }

    test::CTestApp m_App;
    int m_Configs = 0;
    // Goes before the application: its emitters hold textures of the application's resources.
    std::optional<CTilesAnimator> m_Animator;
    CSceneMahjong* m_Scene = nullptr;
    ui::CBaseWidget* m_Container = nullptr;
    std::vector<CGameTile*> m_Tiles;
};

TEST_F(TilesAnimatorTest, Shake_AnglesShrinkAndAlternate)
{
    struct SCase
    {
        float angle;
        float seconds;
        int steps;
        std::vector<float> angles;
    };
    // Each step's angle is the maximum times the steps left over the steps, with alternating sign:
    // 12 over 3 steps gives 12, -8, 4, and 10 over 5 gives 10, -8, 6, -4, 2. Zero steps queue no
    // rotation, so the 0 / 0 below is never evaluated.
    const std::vector<SCase> cases = {{12.0f, 0.6f, 3, {12.0f, -8.0f, 4.0f}},
                                      {10.0f, 1.0f, 5, {10.0f, -8.0f, 6.0f, -4.0f, 2.0f}},
                                      {0.0f, 0.0f, 0, {}}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.steps);
        UseShake(c.angle, c.seconds, c.steps);
        // A fresh animator for each case, built after that case's config is loaded.
        std::optional<CTilesAnimator> animator;
        animator.emplace();
        animator->Init();
        CGameTile* tile = AddTile(Vector(100.0f, 100.0f, 0.0f), 0);
        tile->SetRotation(30.0f);
        animator->Shake(tile);
        EXPECT_TRUE(tile->IsShaking());
        EXPECT_FLOAT_EQ(tile->GetRotation(), 0.0f);
        const auto queues = ChildrenOf<helpers::CActionQueue>(*tile);
        ASSERT_EQ(queues.size(), 1u);

        std::vector<float> angles;
        size_t others = 0;
        while (helpers::CBaseAction* action = queues[0]->Front())
        {
            if (auto* rotate = dynamic_cast<helpers::CRotateToAction*>(action))
            {
                angles.push_back(rotate->GetTargetAngle());
                // Duration and delay are both the shake time over the steps: 0.6 / 3 = 0.2 s in
                // the first case.
                EXPECT_FLOAT_EQ(rotate->GetDuration(), c.seconds / static_cast<float>(c.steps));
                EXPECT_FLOAT_EQ(rotate->GetDelay(), c.seconds / static_cast<float>(c.steps));
                EXPECT_EQ(rotate->IsIncreasing(), rotate->GetTargetAngle() > 0.0f);
                EXPECT_EQ(rotate->GetTarget(), tile);
            }
            else
            {
                ++others;
            }
            queues[0]->PopFront();
        }
        EXPECT_EQ(angles, c.angles);
        // Besides the rotations, each queue holds exactly one other action, even with zero steps.
        EXPECT_EQ(others, 1u);
        animator.reset();
        ui::GetWidgetRegistry()->DeletePending();
    }
}

TEST_F(TilesAnimatorTest, Shake_EndsUprightAndReady)
{
    CGameTile* tile = AddTile(Vector(100.0f, 100.0f, 0.0f), 0);
    m_Animator->Shake(tile);
    // Part way through, the tile is tilted; after 1.3 s in all the shake has ended upright and its
    // queue has removed itself from the tile.
    m_Container->Update(0.3f);
    EXPECT_NE(tile->GetRotation(), 0.0f);
    for (int i = 0; i < 10; ++i)
    {
        m_Container->Update(0.1f);
    }
    EXPECT_FALSE(tile->IsShaking());
    EXPECT_FLOAT_EQ(tile->GetRotation(), 0.0f);
    EXPECT_TRUE(ChildrenOf<helpers::CActionQueue>(*tile).empty());
}

TEST_F(TilesAnimatorTest, Shake_TileDestroyedMidShakeIsNotTouched)
{
    CGameTile* doomed = AddTile(Vector(100.0f, 100.0f, 0.0f), 0);
    CGameTile* other = AddTile(Vector(300.0f, 100.0f, 0.0f), 0);
    m_Animator->Shake(doomed);
    m_Animator->Shake(other);
    m_Container->Update(0.1f);
    doomed->Destroy();
    ui::GetWidgetRegistry()->DeletePending();
    // Sanitizers report any write into the deleted tile.
    for (int i = 0; i < 10; ++i)
    {
        m_Container->Update(0.1f);
    }
    EXPECT_FALSE(other->IsShaking());
}

TEST_F(TilesAnimatorTest, Intro_StartsOnTheBoxSidesAndLandsFloorByFloor)
{
    for (int i = 0; i < 40; ++i)
    {
        // Tiles 0 to 19 lie on floor 0 and tiles 20 to 39 on floor 1, spaced 10 apart from x =
        // 100.
        AddTile(Vector(100.0f + 10.0f * static_cast<float>(i), 200.0f, 0.0f), i < 20 ? 0 : 1);
    }
    // A gone tile and a removed tile take no part: they stay hidden and keep their resting
    // position.
    m_Tiles[3]->SetGone(true);
    m_Tiles[5]->SetRemoved(true);
    for (CGameTile* tile : m_Tiles)
    {
        tile->SetVisible(false);
    }
    bool called = false;
    m_Animator->PlayIntro(m_Tiles, [&called]() { called = true; });

    // With the 860 x 580 box, side starts have x = -430 or 1290 and y from 0 to 580; top and
    // bottom starts have y = -290 or 870 and x from 0 to 860.
    const float sx = CONTAINER_W + TILE_W;
    const float sy = CONTAINER_H + TILE_H;
    int sideways = 0;
    int upDown = 0;
    for (size_t i = 0; i < m_Tiles.size(); ++i)
    {
        const CGameTile* tile = m_Tiles[i];
        if (i == 3 || i == 5)
        {
            EXPECT_FALSE(tile->IsVisible());
            EXPECT_EQ(tile->GetPosition(), tile->GetWorldPosition());
            continue;
        }
        EXPECT_TRUE(tile->IsVisible());
        const Vector p = tile->GetPosition();
        const bool onSide = (p.x == -sx / 2.0f || p.x == 1.5f * sx) && p.y >= 0.0f && p.y <= sy;
        const bool onTopOrBottom = (p.y == -sy / 2.0f || p.y == 1.5f * sy) && p.x >= 0.0f && p.x <= sx;
        EXPECT_TRUE(onSide || onTopOrBottom) << i << ": " << p.x << ", " << p.y;
        sideways += onSide ? 1 : 0;
        upDown += onTopOrBottom ? 1 : 0;
    }
    // Seed 7 must put some tiles on the sides and some on the top or bottom.
    EXPECT_GT(sideways, 0);
    EXPECT_GT(upDown, 0);

    const auto queues = Queues();
    ASSERT_EQ(queues.size(), 1u);
    // After 0.6 s floor 0 has landed; 1.8 s in all lands floor 1 and calls back.
    Run(0.6f);
    EXPECT_TRUE(Near(m_Tiles[0]->GetPosition(), m_Tiles[0]->GetWorldPosition()));
    // The upper floor waits half a second for the lower one.
    EXPECT_FALSE(Near(m_Tiles[30]->GetPosition(), m_Tiles[30]->GetWorldPosition()));
    Run(1.2f);
    EXPECT_TRUE(Near(m_Tiles[30]->GetPosition(), m_Tiles[30]->GetWorldPosition()));
    EXPECT_TRUE(called);
}

TEST_F(TilesAnimatorTest, Intro_FloorChangesAddTheirPause)
{
    AddTile(Vector(100.0f, 100.0f, 0.0f), 0);
    AddTile(Vector(200.0f, 100.0f, 0.0f), 1);
    AddTile(Vector(300.0f, 100.0f, 0.0f), 1);
    m_Animator->PlayIntro(m_Tiles);
    const auto queues = Queues();
    ASSERT_EQ(queues.size(), 1u);
    // Floor 0's move comes before its fly sound and floor 1's sound before its two moves; one
    // sleep separates the floors and another comes before the callback.
    const std::vector<std::string> kinds = Drain(*queues[0]);
    // The last callback lets the finished queue go.
    const std::vector<std::string> expected = {"move", "sound tile_fly", "sleep", "sound tile_fly",
                                               "move", "move",           "sleep", "callback"};
    EXPECT_EQ(kinds, expected);
}

TEST_F(TilesAnimatorTest, IntroAndOutro_EmptyListStillCallsBack)
{
    int calls = 0;
    m_Animator->PlayIntro({}, [&calls]() { ++calls; });
    m_Animator->PlayOutro({}, [&calls]() { ++calls; });
    // Even with no tiles, each call still waits: nothing has been called at 0.3 s, and both
    // callbacks have run by 0.7 s.
    Run(0.3f);
    EXPECT_EQ(calls, 0);
    Run(0.4f);
    EXPECT_EQ(calls, 2);
    // Spent queues go, so re-skins and reloads do not pile them up over the tiles they moved.
    EXPECT_TRUE(Queues().empty());
}

TEST_F(TilesAnimatorTest, Outro_TargetsSpreadBeyondTheBox)
{
    for (int i = 0; i < 40; ++i)
    {
        AddTile(Vector(100.0f + 10.0f * static_cast<float>(i), 200.0f, 0.0f), 0);
    }
    // The gone tile 0 gets no move, so 39 of the 40 tiles are sent away, each over 0.5 s.
    m_Tiles[0]->SetGone(true);
    m_Animator->PlayOutro(m_Tiles);
    const auto queues = Queues();
    ASSERT_EQ(queues.size(), 1u);

    const float sx = CONTAINER_W + TILE_W;
    const float sy = CONTAINER_H + TILE_H;
    size_t moves = 0;
    while (helpers::CBaseAction* action = queues[0]->Front())
    {
        if (auto* move = dynamic_cast<helpers::CMoveToAction*>(action))
        {
            ++moves;
            EXPECT_NE(move->GetTarget(), m_Tiles[0]);
            EXPECT_FLOAT_EQ(move->GetDuration(), 0.5f);
            const Vector t = move->GetVector();
            // Around the box centre (430, 290), a sideways target has x = -430 or 1290 with y from
            // -94 to 674; an up or down target has y = -290 or 870 with x from -253 to 1113.
            const bool sideways = (t.x == sx / 2.0f - sx || t.x == sx / 2.0f + sx) &&
                                  t.y >= sy / 2.0f - 384.0f && t.y <= sy / 2.0f + 384.0f;
            const bool upDown = (t.y == sy / 2.0f - sy || t.y == sy / 2.0f + sy) &&
                                t.x >= sx / 2.0f - 683.0f && t.x <= sx / 2.0f + 683.0f;
            EXPECT_TRUE(sideways || upDown) << t.x << ", " << t.y;
        }
        queues[0]->PopFront();
    }
    EXPECT_EQ(moves, 39u);
}

TEST_F(TilesAnimatorTest, Shuffle_SecondRequestWhileOneRunsDoesNothing)
{
    for (int i = 0; i < 6; ++i)
    {
        AddTile(Vector(100.0f + 60.0f * static_cast<float>(i), 100.0f, 0.0f), 0);
    }
    m_Animator->PlayShuffle(m_Tiles);
    EXPECT_TRUE(m_Scene->IsShuffling());
    ASSERT_EQ(Queues().size(), 1u);
    m_Animator->PlayShuffle(m_Tiles);
    EXPECT_EQ(Queues().size(), 1u);

    Run(0.36f);
    // Gathered in the disc around the middle.
    for (CGameTile* tile : m_Tiles)
    {
        const Vector p = tile->GetPosition();
        // All six tiles lie within 70.5 of the container centre (400, 250) after about 0.36 s.
        EXPECT_LE(std::hypot(p.x - CONTAINER_W / 2.0f, p.y - CONTAINER_H / 2.0f), 70.5f);
    }
    // Still shuffling at about 0.86 s; finished by about 1.26 s, with every tile back at its world
    // position.
    Run(0.5f);
    EXPECT_TRUE(m_Scene->IsShuffling());
    Run(0.4f);
    EXPECT_FALSE(m_Scene->IsShuffling());
    for (CGameTile* tile : m_Tiles)
    {
        EXPECT_TRUE(Near(tile->GetPosition(), tile->GetWorldPosition()));
    }
    // Its last action lets the queue go.
    EXPECT_TRUE(Queues().empty());
}

TEST_F(TilesAnimatorTest, FlyPair_TrailsOnlyWhenTwoEmittersAreFree)
{
    struct SCase
    {
        const char* name;
        int busy;
        bool trails;
    };
    // Trails need two free emitters: with 19 busy only one is left, so neither tile gets a trail
    // and that one emitter stays free.
    const std::array<SCase, 3> cases = {
        {{"every emitter free", 0, true}, {"one left", 19, false}, {"all twenty show particles", 20, false}}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Animator->PrepareEmitters();
        const std::vector<CEmmiterWidget*> emitters = Emitters();
        ASSERT_EQ(emitters.size(), static_cast<size_t>(CTilesAnimator::EMITTER_COUNT));
        for (int i = 0; i < c.busy; ++i)
        {
            // A live particle makes an emitter busy; by this test's counts, shooting alone does
            // not count as emitting.
            emitters[static_cast<size_t>(i)]->Shoot(1);
            ASSERT_GT(emitters[static_cast<size_t>(i)]->GetLiveCount(), 0);
        }
        CGameTile* first = AddTile(Vector(500.0f, 200.0f, 0.0f), 0);
        CGameTile* second = AddTile(Vector(100.0f, 200.0f, 0.0f), 0);
        first->SetLayer(50);
        m_Animator->FlyPair(first, second);
        const auto queues = Queues();
        ASSERT_EQ(queues.size(), 1u);

        int emitting = 0;
        for (CEmmiterWidget* emitter : emitters)
        {
            emitting += emitter->IsStopped() ? 0 : 1;
        }
        EXPECT_EQ(emitting, c.trails ? 2 : 0);
        if (c.trails)
        {
            // The first trail starts at the first tile and sits one layer below it: layer 50 gives
            // 49.
            EXPECT_EQ(emitters[0]->GetEmissionPoint(), first->GetPosition());
            EXPECT_EQ(emitters[0]->GetLayer(), 49);
        }
        else
        {
            // The one emitter that was free is still there for the next pair.
            EXPECT_EQ(m_Animator->GetFreeEmitter() != nullptr, c.busy < CTilesAnimator::EMITTER_COUNT);
        }

        const std::vector<std::string> kinds = Drain(*queues[0]);
        const std::vector<std::string> withTrails = {"trail", "trail", "bezier", "bezier", "callback"};
        const std::vector<std::string> without = {"bezier", "bezier", "callback"};
        EXPECT_EQ(kinds, c.trails ? withTrails : without);
        queues[0]->Destroy();
        ui::GetWidgetRegistry()->DeletePending();
    }
}

TEST_F(TilesAnimatorTest, FlyPair_LandedPairIsGoneAndTrailsGoBack)
{
    m_Animator->PrepareEmitters();
    CGameTile* first = AddTile(Vector(500.0f, 200.0f, 0.0f), 0);
    CGameTile* second = AddTile(Vector(100.0f, 200.0f, 0.0f), 0);
    m_Animator->FlyPair(first, second);
    // Not landed at 0.3 s; by 0.7 s both tiles are gone and the first is hidden.
    Run(0.3f);
    EXPECT_FALSE(first->IsGone());
    Run(0.4f);
    EXPECT_TRUE(first->IsGone());
    EXPECT_TRUE(second->IsGone());
    EXPECT_FALSE(first->IsVisible());
    // The first tile lay on the right, so it ends on the right of the meeting point above the middle.
    EXPECT_TRUE(
        Near(first->GetPosition(), Vector(CONTAINER_W / 2.0f + TILE_W / 2.0f, CONTAINER_H / 2.0f - 100.0f)));
    // The meeting point is (400, 150); half a tile to either side gives (430, 150) for the first
    // tile and (370, 150) for the second.
    EXPECT_TRUE(
        Near(second->GetPosition(), Vector(CONTAINER_W / 2.0f - TILE_W / 2.0f, CONTAINER_H / 2.0f - 100.0f)));
    ExpectTrailsStoppedAndFree();
    EXPECT_TRUE(Queues().empty());
}

TEST_F(TilesAnimatorTest, FlyPair_QueueGoneMidFlightGivesTheTrailsBack)
{
    // The global points at this animator only for this test and is reset to null before TearDown
    // frees the animator.
    g_TilesAnimator = &*m_Animator;
    m_Animator->PrepareEmitters();
    CGameTile* first = AddTile(Vector(500.0f, 200.0f, 0.0f), 0);
    CGameTile* second = AddTile(Vector(100.0f, 200.0f, 0.0f), 0);
    m_Animator->FlyPair(first, second);
    // The queue is destroyed 0.1 s into the flight, before landing, and the trails must still stop
    // and become free.
    Run(0.1f);
    for (helpers::CActionQueue* queue : Queues())
    {
        queue->Destroy();
    }
    ui::GetWidgetRegistry()->DeletePending();
    ExpectTrailsStoppedAndFree();
    g_TilesAnimator = nullptr;
}

TEST_F(TilesAnimatorTest, PrepareEmitters_MovesThemOutOfTheOldContainer)
{
    m_Animator->PrepareEmitters();
    ASSERT_EQ(Emitters().size(), static_cast<size_t>(CTilesAnimator::EMITTER_COUNT));
    Emitters()[0]->Play(0.0f);
    Emitters()[0]->Shoot(1);
    ui::CBaseWidget* next = ui::CreateBaseWidget();
    m_Scene->SetTilesContainer(next);
    // Preparing again after the scene has switched containers moves every emitter into the new
    // one, stopped and with no live particles, and leaves the old container empty.
    m_Animator->PrepareEmitters();
    EXPECT_TRUE(Emitters().empty());
    EXPECT_TRUE(m_Container->GetChildren().empty());
    const auto moved = ChildrenOf<CEmmiterWidget>(*next);
    ASSERT_EQ(moved.size(), static_cast<size_t>(CTilesAnimator::EMITTER_COUNT));
    for (CEmmiterWidget* emitter : moved)
    {
        EXPECT_EQ(emitter->GetParent(), next);
        EXPECT_EQ(emitter->GetLiveCount(), 0);
        EXPECT_TRUE(emitter->IsStopped());
    }
    // The old container goes with its scene; the emitters stay.
    m_Container->Destroy();
    ui::GetWidgetRegistry()->DeletePending();
    m_Container = next;
    EXPECT_EQ(ChildrenOf<CEmmiterWidget>(*next).size(), static_cast<size_t>(CTilesAnimator::EMITTER_COUNT));
}

TEST(HintMarker, Pulse_ThreeHundredAlphaASecond)
{
    test::CTestApp app;
    CHintMarker* marker = CreateHintMarker();
    marker->Update(0.1f);
    EXPECT_FLOAT_EQ(marker->GetAlpha(), 0.0f);

    marker->Show(Vector(10.0f, 20.0f, 0.0f), Vector(70.0f, 20.0f, 0.0f));
    EXPECT_TRUE(marker->IsShown());
    EXPECT_TRUE(marker->IsVisible());
    struct SStep
    {
        float seconds;
        float alpha;
    };
    // Alpha changes at 300 a second, clamped at 255 and 0, with the direction reversed at each
    // bound. 0.1 s gives 30, then 60; 1 s more would be 360, so 255; 0.1 s down gives 225; 1 s
    // more would be -75, so 0; then back up to 30.
    const std::array<SStep, 6> steps = {
        {{0.1f, 30.0f}, {0.1f, 60.0f}, {1.0f, 255.0f}, {0.1f, 225.0f}, {1.0f, 0.0f}, {0.1f, 30.0f}}};
    for (const SStep& step : steps)
    {
        marker->Update(step.seconds);
        EXPECT_NEAR(marker->GetAlpha(), step.alpha, 0.01f);
        for (ui::CBaseWidget* image : marker->GetChildren())
        {
            // Both images take the marker's alpha, truncated to an int.
            EXPECT_EQ(image->GetOwnColor().a, static_cast<int>(marker->GetAlpha()));
        }
    }
    ASSERT_EQ(marker->GetChildren().size(), 2u);
    EXPECT_EQ(marker->GetChildren()[0]->GetPosition(), Vector(10.0f, 20.0f, 0.0f));
    EXPECT_EQ(marker->GetChildren()[1]->GetPosition(), Vector(70.0f, 20.0f, 0.0f));
    EXPECT_EQ(static_cast<ui::CImageWidget*>(marker->GetChildren()[0])->GetTexturePath(),
              "images/game/tiles/1/hint.png");

    marker->Hide();
    EXPECT_FALSE(marker->IsShown());
    EXPECT_FALSE(marker->IsVisible());
    // Hide sets the alpha back to 0 as well as hiding the marker.
    EXPECT_FLOAT_EQ(marker->GetAlpha(), 0.0f);
    marker->Destroy();
    ui::GetWidgetRegistry()->DeletePending();
}

} // namespace
