// The tile widgets on a real mahjong scene object (constructed, not loaded from its screen): faces, bones,
// the dark fade, clicks and hover.
#include "mahjong/GameTile.h"

#include "Application.h"
#include "Config.h"
#include "PngWrite.h"
#include "TestApp.h"
#include "helpers/ActionQueue.h"
#include "helpers/Actions.h"
#include "mahjong/SceneMahjong.h"
#include "mahjong/TilesAnimator.h"
#include "ui/BaseWidget.h"
#include "ui/ImageWidget.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace ZEL;
using namespace ZEL::fulcrum;

namespace
{

// Every channel of every pixel is 200. Only the size matters here: the 60 x 80 images written in
// SetUp give a tile its hit-box size.
std::string SolidPng(int width, int height)
{
    std::vector<uint8_t> pixels(static_cast<size_t>(width * height * 4), 200);
    return test::EncodePng(width, height, 4, pixels.data());
}

// Collects the direct children that are action queues and not yet destroyed. The tests use this to
// count the fades and shakes still running on a tile. A finished queue can stay among the children
// after Destroy, so destroyed ones must be filtered out.
std::vector<helpers::CActionQueue*> LiveQueues(const ui::CBaseWidget& widget)
{
    std::vector<helpers::CActionQueue*> queues;
    for (ui::CBaseWidget* child : widget.GetChildren())
    {
        auto* queue = dynamic_cast<helpers::CActionQueue*>(child);
        if (queue != nullptr && !queue->IsDestroyed())
        {
            queues.push_back(queue);
        }
    }
    return queues;
}

// Each test builds a scene with a touch-catching 800 x 600 container and an animator by hand.
// Tiles are added straight to that container, so mouse events sent to the container reach them.
class GameTileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The suit offset (3, -4) shows up as the face image's position. The three shake values
        // drive the shake that a click on a blocked tile starts.
        m_App.WriteResource("xml/config.xml", R"(<elements>
  <element id="mahjong_suit_offset_x" type="float" value="3"/>
  <element id="mahjong_suit_offset_y" type="float" value="-4"/>
  <element id="shake_anim_max_angle" type="float" value="12"/>
  <element id="shake_anim_time" type="float" value="0.6"/>
  <element id="shake_anim_step_count" type="int" value="3"/>
</elements>)");
        // The config must be loaded before any tile is created, since the tiles read these values.
        m_App.App().GetConfig().Load("xml/config.xml");
        // The trail effect of the animator that shakes blocked tiles; what it holds plays no part here.
        m_App.WriteResource("xml/effects/mahjong_fly_tile.xml", R"(<particle count="0">
  <velocity/><angle/><size/><color><start/><mid/><end/></color><life_time/><angular_velocity/><speed/>
  <emission_rate/><additive/>
</particle>)");
        // Only tile set 1 gets these images. Each is 60 x 80, which becomes the tile's unscaled
        // size.
        for (const char* bone :
             {"bone_silver.png", "bone_gold.png", "bone_normal.png", "shadow.png", "active_light.png"})
        {
            m_App.WriteResource(std::string("images/game/tiles/1/") + bone, SolidPng(60, 80));
        }

        m_Container = ui::CreateBaseWidget();
        m_Container->SetSize(Vector(800.0f, 600.0f, 0.0f));
        m_Container->SetCatchTouch(true);
        m_Scene = new CSceneMahjong();
        m_Scene->SetTilesContainer(m_Container);
        // The animator is held in an optional so that TearDown can end it before the application
        // goes. The scene only gets a pointer to it.
        m_Animator.emplace();
        m_Animator->Init();
        m_Scene->SetAnimator(&*m_Animator);
    }

    void TearDown() override
    {
        // The animator is reset first, for the reason given at its field. The widgets are then
        // destroyed and deleted before the fixture's application is torn down.
        m_Animator.reset();
        m_Container->Destroy();
        delete m_Scene;
        // Releases the widgets marked destroyed above and by the tests, so none outlive the test.
        ui::GetWidgetRegistry()->DeletePending();
    }

    CGameTile* AddTile(const Vector& position)
    {
        // Every tile uses set 1 and the same grid cell (6, 6, 0). Its screen and world positions
        // are the same point, so tiles at different positions never share a hit box.
        CGameTile* tile = CreateGameTile();
        tile->Init(1);
        tile->SetPosition(position);
        tile->SetWorldPosition(position);
        tile->SetGridPosition(6, 6, 0);
        // A scene's own tiles are given it as their owner when it deals them.
        tile->SetOwner(m_Scene);
        m_Container->AddChild(tile);
        return tile;
    }

    // The middle of the tile on the design screen.
    static Vector Centre(CGameTile& tile)
    {
        // The quad is refreshed first; without that it could still hold the tile's old corners.
        // The centre is the mean of the four corners.
        tile.UpdateBounds();
        Vector sum;
        for (const Vector& corner : tile.GetWorldQuad())
        {
            sum = sum + corner;
        }
        return sum * 0.25f;
    }

    test::CTestApp m_App;
    // Goes before the application: its emitters hold textures of the application's resources.
    std::optional<CTilesAnimator> m_Animator;
    // Deleted in TearDown. The container is destroyed through the widget registry instead.
    CSceneMahjong* m_Scene = nullptr;
    ui::CBaseWidget* m_Container = nullptr;
};

// `at` throws on a bad index. The cast gives null for a child that is not an image. By the first
// test, the children run: 0 bone, 1 face, 2 dark overlay, 3 selection light, 4 hover overlay.
ui::CImageWidget* Child(const CGameTile& tile, size_t index)
{
    return dynamic_cast<ui::CImageWidget*>(tile.GetChildren().at(index));
}

TEST_F(GameTileTest, Init_BuildsTheImagesInDrawingOrder)
{
    CGameTile* tile = AddTile(Vector(100.0f, 100.0f, 0.0f));
    ASSERT_GE(tile->GetChildren().size(), 5u);
    EXPECT_EQ(Child(*tile, 0)->GetTexturePath(), "images/game/tiles/1/bone_silver.png");
    EXPECT_FALSE(Child(*tile, 1)->IsVisible());
    // The face sits at the configured suit offset from the tile's origin.
    EXPECT_EQ(Child(*tile, 1)->GetPosition(), Vector(3.0f, -4.0f, 0.0f));
    EXPECT_EQ(Child(*tile, 2)->GetTexturePath(), "images/game/tiles/1/shadow.png");
    EXPECT_FALSE(Child(*tile, 2)->IsVisible());
    EXPECT_EQ(Child(*tile, 3)->GetTexturePath(), "images/game/tiles/1/active_light.png");
    EXPECT_FALSE(Child(*tile, 3)->IsVisible());
    ui::CImageWidget* hover = tile->GetHoverOverlay();
    EXPECT_EQ(hover, Child(*tile, 4));
    EXPECT_EQ(hover->GetTexturePath(), "images/game/tiles/1/bone_normal.png");
    // The hover overlay is a bone image drawn additively at alpha 50.
    EXPECT_EQ(hover->GetBlendMode(), BLEND_ADD);
    EXPECT_EQ(hover->GetOwnColor().a, 50);
    EXPECT_FALSE(hover->IsVisible());
    // The hit box is the bone, at the game's scale.
    EXPECT_EQ(tile->GetSize(), Vector(60.0f, 80.0f, 0.0f));
    EXPECT_FLOAT_EQ(tile->GetScale().x, 0.75f);
    EXPECT_TRUE(tile->IsCatchTouch());
    int x = 0;
    int y = 0;
    int floor = 0;
    // This tile is never added to the container, so it must be destroyed by hand at the end. Its
    // grid cell, index and suit are the values a tile has before it is dealt.
    CGameTile* fresh = CreateGameTile();
    fresh->Init(1);
    fresh->GetGridPosition(&x, &y, &floor);
    EXPECT_EQ(x, -1);
    EXPECT_EQ(floor, -1);
    EXPECT_EQ(fresh->GetIndex(), -1);
    EXPECT_EQ(fresh->GetSuit(), 0);
    EXPECT_EQ(fresh->GetType(), 1);
    fresh->Destroy();
}

TEST_F(GameTileTest, SetSuit_FacesAndRefusedSuits)
{
    struct SCase
    {
        int suit;
        bool refused;
        bool faceShown;
        const char* face;
    };
    // Suits 1 to 43 use their own number as the face file. Suits 44 to 49 use marks: 44 gives
    // mark_1, 49 gives mark_6. Suit 0 hides the face. The out-of-range 50 and -1 are refused with
    // a console line, leaving suit 7 and its face.
    const std::array<SCase, 7> cases = {{{12, false, true, "images/game/tiles/1/12.png"},
                                         {43, false, true, "images/game/tiles/1/43.png"},
                                         {44, false, true, "images/game/tiles/1/mark_1.png"},
                                         {49, false, true, "images/game/tiles/1/mark_6.png"},
                                         {0, false, false, "images/game/tiles/1/7.png"},
                                         {50, true, true, "images/game/tiles/1/7.png"},
                                         {-1, true, true, "images/game/tiles/1/7.png"}}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.suit);
        CGameTile* tile = AddTile(Vector());
        // Suit 7 is set before the capture starts, so only the call under test is captured. A
        // refusal is then seen as the suit staying 7.
        tile->SetSuit(7);
        test::CConsoleCapture console;
        tile->SetSuit(c.suit);
        EXPECT_EQ(console.Contains("WRONG SUIT !"), c.refused);
        EXPECT_EQ(tile->GetSuit(), c.refused ? 7 : c.suit);
        EXPECT_EQ(Child(*tile, 1)->IsVisible(), c.faceShown);
        if (c.faceShown)
        {
            EXPECT_EQ(Child(*tile, 1)->GetTexturePath(), c.face);
        }
    }
}

TEST_F(GameTileTest, SetType_BoneFollowsTypeSuitAndPlainLook)
{
    struct SCase
    {
        int type;
        int suit;
        bool plain;
        const char* bone;
    };
    // A type-3 tile with a numbered face gets the gold bone, or silver in the plain look. Types 1
    // and 2 get silver. A mark suit (44, 47) gets bone_normal whatever the type or look.
    const std::array<SCase, 6> cases = {{{3, 12, false, "bone_gold.png"},
                                         {3, 12, true, "bone_silver.png"},
                                         {1, 12, false, "bone_silver.png"},
                                         {2, 0, false, "bone_silver.png"},
                                         {3, 47, false, "bone_normal.png"},
                                         {1, 44, true, "bone_normal.png"}}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.type) + " " + std::to_string(c.suit));
        CGameTile* tile = AddTile(Vector());
        tile->SetSuit(c.suit);
        tile->SetType(c.type, c.plain);
        EXPECT_EQ(tile->GetType(), c.type);
        EXPECT_EQ(Child(*tile, 0)->GetTexturePath(), std::string("images/game/tiles/1/") + c.bone);
    }
}

TEST_F(GameTileTest, SetTileSet_NewFolderAndGoldBoneBack)
{
    CGameTile* tile = AddTile(Vector());
    tile->SetSuit(45);
    tile->SetType(3, true);
    // A negative set is not taken; the tile stays on set 1.
    tile->SetTileSet(-1);
    EXPECT_EQ(tile->GetTileSet(), 1);
    tile->SetSuit(20);
    tile->SetType(3, true);
    // Changing the set reloads every layer from the new folder. The type-3 tile, shown silver by
    // the plain call above, comes back gold.
    tile->SetTileSet(2);
    EXPECT_EQ(tile->GetTileSet(), 2);
    EXPECT_EQ(Child(*tile, 0)->GetTexturePath(), "images/game/tiles/2/bone_gold.png");
    EXPECT_EQ(Child(*tile, 1)->GetTexturePath(), "images/game/tiles/2/20.png");
    EXPECT_EQ(Child(*tile, 2)->GetTexturePath(), "images/game/tiles/2/shadow.png");
    // The selection light and the hover overlay follow the set too.
    EXPECT_EQ(Child(*tile, 3)->GetTexturePath(), "images/game/tiles/2/active_light.png");
    EXPECT_EQ(Child(*tile, 4)->GetTexturePath(), "images/game/tiles/2/bone_normal.png");
}

TEST_F(GameTileTest, SetDark_TwiceStartsOneFade)
{
    CGameTile* tile = AddTile(Vector());
    tile->SetDark(true);
    // The second call, while already dark, starts no second queue.
    tile->SetDark(true);
    EXPECT_TRUE(tile->IsDark());
    EXPECT_EQ(LiveQueues(*tile).size(), 1u);
    ui::CImageWidget* overlay = Child(*tile, 2);
    EXPECT_TRUE(overlay->IsVisible());
    // Ten steps of 0.05 s, half a second in all, are enough for the fade to reach full alpha.
    for (int i = 0; i < 10; ++i)
    {
        tile->Update(0.05f);
    }
    EXPECT_EQ(overlay->GetOwnColor().a, 255);
    // The finished fade does not stay behind under the tile.
    EXPECT_TRUE(LiveQueues(*tile).empty());
}

TEST_F(GameTileTest, SetDark_OffDuringFadeInCompletesItThenFadesOut)
{
    CGameTile* tile = AddTile(Vector());
    ui::CImageWidget* overlay = Child(*tile, 2);
    tile->SetDark(true);
    // After 0.2 s the fade-in is only part done.
    tile->Update(0.1f);
    tile->Update(0.1f);
    const int midway = overlay->GetOwnColor().a;
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 255);

    // Turning dark off in mid-fade jumps the overlay to full alpha at once. It then starts a
    // single fade-out queue.
    tile->SetDark(false);
    EXPECT_FALSE(tile->IsDark());
    EXPECT_EQ(overlay->GetOwnColor().a, 255);
    EXPECT_EQ(LiveQueues(*tile).size(), 1u);
    tile->Update(0.1f);
    tile->Update(0.1f);
    EXPECT_LT(overlay->GetOwnColor().a, 255);
    EXPECT_GT(overlay->GetOwnColor().a, 0);
    // The six further 0.05 s steps bring the fade-out, 0.5 s in all, down to zero alpha.
    for (int i = 0; i < 6; ++i)
    {
        tile->Update(0.05f);
    }
    EXPECT_EQ(overlay->GetOwnColor().a, 0);
}

TEST_F(GameTileTest, Click_AnyButtonSelectsAFreeTile)
{
    struct SCase
    {
        const char* name;
        int button;
        bool shuffling;
        bool selected;
    };
    // Buttons 0 and 2 both select a free tile. During a shuffle the release is still consumed
    // (RC_STOP), but it selects nothing.
    const std::array<SCase, 3> cases = {{{"left release", 0, false, true},
                                         {"right release", 2, false, true},
                                         {"release during a shuffle", 0, true, false}}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CGameTile* tile = AddTile(Vector(200.0f, 200.0f, 0.0f));
        m_Scene->SetShuffling(c.shuffling);
        const Vector centre = Centre(*tile);
        EXPECT_EQ(m_Container->OnMouseUp(centre, c.button), ui::RC_STOP);
        EXPECT_EQ(tile->IsSelected(), c.selected);
        // The selection light follows the selected flag.
        EXPECT_EQ(Child(*tile, 3)->IsVisible(), c.selected);
        // The shuffle flag is cleared and the tile destroyed each round. Without this, the next
        // case's tile at the same spot would share the click with this one.
        m_Scene->SetShuffling(false);
        tile->Destroy();
    }
}

TEST_F(GameTileTest, Click_OtherEventsPassOn)
{
    CGameTile* tile = AddTile(Vector(200.0f, 200.0f, 0.0f));
    for (ui::CBaseWidget_EventType type :
         {ui::WE_MOUSE_DOWN, ui::WE_MOVE_INSIDE, ui::WE_UP_OUTSIDE, ui::WE_ENTER})
    {
        // OnClick acts only on a release. These four event types are passed on and never select.
        EXPECT_EQ(tile->OnClick(tile, type, ui::CBaseWidget_EventData{}), ui::RC_CONTINUE);
    }
    EXPECT_FALSE(tile->IsSelected());
}

TEST_F(GameTileTest, Click_BlockedTileShakesOnceUntilTheShakeEnds)
{
    CGameTile* tile = AddTile(Vector(200.0f, 200.0f, 0.0f));
    tile->SetBlocked(true);
    const Vector centre = Centre(*tile);

    // A release on a blocked tile starts one shake queue instead of selecting.
    EXPECT_EQ(m_Container->OnMouseUp(centre, 0), ui::RC_STOP);
    EXPECT_TRUE(tile->IsShaking());
    EXPECT_FALSE(tile->IsSelected());
    EXPECT_EQ(LiveQueues(*tile).size(), 1u);

    // Shaking: ignored.
    EXPECT_EQ(m_Container->OnMouseUp(centre, 0), ui::RC_STOP);
    EXPECT_EQ(LiveQueues(*tile).size(), 1u);

    // The loop stops as soon as the shake ends. Its 20 steps of 0.05 s give a full second against
    // the configured 0.6 s shake.
    for (int i = 0; i < 20 && tile->IsShaking(); ++i)
    {
        tile->Update(0.05f);
    }
    EXPECT_FALSE(tile->IsShaking());
    // The shake leaves the tile unrotated.
    EXPECT_FLOAT_EQ(tile->GetRotation(), 0.0f);

    // Once the shake has ended, a release with button 2 shakes the tile again.
    EXPECT_EQ(m_Container->OnMouseUp(centre, 2), ui::RC_STOP);
    EXPECT_TRUE(tile->IsShaking());
    EXPECT_EQ(LiveQueues(*tile).size(), 1u);
}

TEST_F(GameTileTest, Click_BlockedTileDuringAShuffleDoesNotShake)
{
    CGameTile* tile = AddTile(Vector(200.0f, 200.0f, 0.0f));
    tile->SetBlocked(true);
    m_Scene->SetShuffling(true);
    // The release is consumed, but no shake and no queue start during a shuffle.
    EXPECT_EQ(m_Container->OnMouseUp(Centre(*tile), 0), ui::RC_STOP);
    EXPECT_FALSE(tile->IsShaking());
    EXPECT_TRUE(LiveQueues(*tile).empty());
}

TEST_F(GameTileTest, Hover_OneTileAtATime)
{
    // The tiles stand 200 units apart, well beyond a scaled 45-unit width, so each centre lies on
    // one tile only.
    CGameTile* first = AddTile(Vector(100.0f, 100.0f, 0.0f));
    CGameTile* second = AddTile(Vector(300.0f, 100.0f, 0.0f));
    CGameTile* blocked = AddTile(Vector(500.0f, 100.0f, 0.0f));
    blocked->SetBlocked(true);

    // The scene records the one hovered tile. Moving onto another tile moves both the overlay and
    // that record.
    EXPECT_EQ(m_Container->OnMouseMove(Centre(*first)), ui::RC_STOP);
    EXPECT_TRUE(first->GetHoverOverlay()->IsVisible());
    EXPECT_EQ(m_Scene->GetHoveredTile(), first);

    m_Container->OnMouseMove(Centre(*second));
    EXPECT_FALSE(first->GetHoverOverlay()->IsVisible());
    EXPECT_TRUE(second->GetHoverOverlay()->IsVisible());
    EXPECT_EQ(m_Scene->GetHoveredTile(), second);

    // A blocked tile takes no hover; the last free one keeps it until the pointer leaves it.
    m_Container->OnMouseMove(Centre(*blocked));
    EXPECT_FALSE(blocked->GetHoverOverlay()->IsVisible());
    EXPECT_FALSE(second->GetHoverOverlay()->IsVisible());
    EXPECT_EQ(m_Scene->GetHoveredTile(), nullptr);

    // A hidden tile (before the intro) neither.
    first->SetVisible(false);
    // The pointer is over the hidden tile's centre, but the tile takes no hover and the scene's
    // record stays empty.
    m_Container->OnMouseMove(Centre(*first));
    EXPECT_FALSE(first->GetHoverOverlay()->IsVisible());
    EXPECT_EQ(m_Scene->GetHoveredTile(), nullptr);
}

} // namespace
