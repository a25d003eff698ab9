// Where the mahjong board lands on screen, measured on frames drawn in a real offscreen window from the
// shipped resources: the tiles' pixels against the margin the HUD leaves free, for every shipped level.
#include "AppEnvironment.h"
#include "Application.h"
#include "FakeWindow.h"
#include "GameCallbacks.h"
#include "OperatingSystem.h"
#include "PlayersManager.h"
#include "Render.h"
#include "SceneFixture.h"
#include "Screenshot.h"
#include "StringUtils.h"
#include "TestApp.h"
#include "mahjong/GameTile.h"
#include "mahjong/SceneMahjong.h"
#include "managers/ScenesManager.h"
#include "platform/PlatformWindow.h"
#include "ui/BaseWidget.h"
#include "ui/CursorWidget.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace ZEL;
using namespace ZEL::fulcrum;

namespace
{

constexpr int PACKS = 6;
constexpr int LEVELS_IN_PACK = 20;
constexpr int TAG_TILES_CONTAINER = 300;
constexpr int TAG_COVER = 201;
// Everything the scene draws besides the HUD: background, cover and the three layers.
constexpr int NOT_HUD[] = {200, 201, 300, 301, 302, 303};

// The pixels a set of widgets covers, in window pixels; empty when nothing was drawn.
struct SBox
{
    int left = 0;
    int top = 0;
    int right = -1;
    int bottom = -1;

    bool IsEmpty() const { return right < left; }
    float CentreX() const { return (static_cast<float>(left) + static_cast<float>(right) + 1.0f) / 2.0f; }
    float CentreY() const { return (static_cast<float>(top) + static_cast<float>(bottom) + 1.0f) / 2.0f; }
};

std::ostream& operator<<(std::ostream& out, const SBox& box)
{
    return out << "[" << box.left << ", " << box.right << "] x [" << box.top << ", " << box.bottom << "]";
}

// The frame is cleared to black; anything brighter is a drawn pixel.
SBox DrawnBox(const std::vector<uint8_t>& rgba, int width, int height)
{
    SBox box{width, height, -1, -1};
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const uint8_t* p =
                &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
            if (p[0] + p[1] + p[2] > 24)
            {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y);
            }
        }
    }
    return box;
}

struct SLevelId
{
    int pack;
    int level;
};

struct SScreenCase
{
    int width;
    int height;
    // Empty for every shipped level.
    std::vector<SLevelId> levels;
    // Whole frames of these levels are kept for a person to look at (when ZEL_SCREENSHOT_DIR is set).
    bool screenshots;
};

void PrintTo(const SScreenCase& c, std::ostream* out)
{
    *out << c.width << "x" << c.height;
}

std::vector<SLevelId> ShippedLevels()
{
    std::vector<SLevelId> levels;
    for (int pack = 1; pack <= PACKS; ++pack)
    {
        for (int level = 1; level <= LEVELS_IN_PACK; ++level)
        {
            levels.push_back(SLevelId{pack, level});
        }
    }
    return levels;
}

class SceneMahjongLayout : public ::testing::TestWithParam<SScreenCase>
{
protected:
    void SetUp() override
    {
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("XDG_DATA_HOME", (m_App.Root() / "data").c_str(), 1);
        CGameApplication& app = App();
        app.GetEnvironment().SetResourceDir(Utf8ToWide(std::string(ZEL_SOURCE_DIR) + "/Resources/"));
        app.m_DesignSize = Vector(1024.0f, 768.0f, 0.0f);
        app.PreInit();
        app.GetPlayersManager().InitMahjongPlayers();
        auto clock = std::make_unique<test::CFakeClock>();
        m_Clock = clock.get();
        app.SetTimeManager(std::move(clock));
        m_CellWidth = static_cast<float>(app.GetConfig().ReadInt("cell_width", 0));
        m_CellHeight = static_cast<float>(app.GetConfig().ReadInt("cell_height", 0));
        m_Width = GetParam().width;
        m_Height = GetParam().height;
        m_Pixels.resize(static_cast<size_t>(m_Width) * static_cast<size_t>(m_Height) * 4);
        ASSERT_TRUE(test::OpenRealWindow(app, m_Width, m_Height));
        SetGameCallbacks(app);
        app.SetDrawCallback(
            [this, &app](CRenderState& state)
            {
                OnGameDraw(state);
                app.GetRender().Flush(true);
                app.GetRender().GetDevice()->ReadPixels(0, 0, m_Width, m_Height, m_Pixels.data());
            });
        app.LoadEngine();
        // The software cursor's picture at the pointer belongs to neither the board nor the HUD.
        if (ui::CCursorWidget* cursor = managers::GetScenesManager()->GetCursorWidget())
        {
            cursor->SetVisible(false);
        }
        // The profile asks for full screen at the desktop's size: back to the window this case is about.
        platform::IPlatformWindow& window = app.GetOS().GetPlatformWindow();
        window.SetFullscreen(false, m_Width, m_Height);
        const platform::SSize drawable = window.GetDrawableSize();
        ASSERT_EQ(drawable.width, m_Width);
        ASSERT_EQ(drawable.height, m_Height);
        Vector size(static_cast<float>(m_Width), static_cast<float>(m_Height), 0.0f);
        app.GetEnvironment().FitScreen(size);
        app.GetRender().ResetDevice();
        Frame();
    }

    void TearDown() override { test::TearDownGameInit(App()); }

    CGameApplication& App() { return m_App.App(); }

    // One frame a fiftieth of a second on: a frame is drawn only when time has passed.
    void Frame()
    {
        m_Clock->now += 20.0;
        App().Update();
        App().Draw();
    }

    // The scene made current once: each level then loads into it, its tiles shown where the intro will land
    // them. The scene is not updated, so neither the opening fade nor the intro moves anything.
    CSceneMahjong* OpenLevel(int pack, int level)
    {
        if (m_Scene == nullptr)
        {
            m_Scene = CreateSceneMahjong();
            managers::GetScenesManager()->SetScene(m_Scene);
            Frame();
            m_Scene->SetUpdatable(false);
        }
        m_Scene->LoadLevel(pack, level, false);
        for (CGameTile* tile : m_Scene->GetTiles())
        {
            tile->SetVisible(true);
        }
        return m_Scene;
    }

    // Draws only the scene's direct children that pass the filter; the window is cleared to black.
    template <class Keep> SBox DrawOnly(CSceneMahjong* scene, Keep keep)
    {
        std::vector<std::pair<ui::CBaseWidget*, bool>> was;
        for (ui::CBaseWidget* child : scene->GetChildren())
        {
            was.emplace_back(child, child->IsVisible());
            child->SetVisible(keep(child));
        }
        Frame();
        for (const auto& [child, visible] : was)
        {
            child->SetVisible(visible);
        }
        return DrawnBox(m_Pixels, m_Width, m_Height);
    }

    SBox DrawBoard(CSceneMahjong* scene)
    {
        return DrawOnly(scene, [](ui::CBaseWidget* child) { return child->GetTag() == TAG_TILES_CONTAINER; });
    }

    // Every HUD picture at once, the tutorial's panel and pointers included: the board must leave room for
    // all of them.
    SBox DrawHud(CSceneMahjong* scene)
    {
        std::vector<std::pair<ui::CBaseWidget*, float>> faded;
        for (int tag : {206, 210, 211})
        {
            if (ui::CBaseWidget* widget = scene->GetChildByTag(tag, true))
            {
                faded.emplace_back(widget, static_cast<float>(widget->GetOwnColor().a));
                widget->SetOpacity(255.0f);
            }
        }
        const SBox hud = DrawOnly(scene,
                                  [](ui::CBaseWidget* child)
                                  {
                                      for (int tag : NOT_HUD)
                                      {
                                          if (child->GetTag() == tag)
                                          {
                                              return false;
                                          }
                                      }
                                      return true;
                                  });
        for (const auto& [widget, opacity] : faded)
        {
            widget->SetOpacity(opacity);
        }
        return hud;
    }

    test::CTestApp m_App;
    test::CFakeClock* m_Clock = nullptr;
    CSceneMahjong* m_Scene = nullptr;
    int m_Width = 0;
    int m_Height = 0;
    float m_CellWidth = 0.0f;
    float m_CellHeight = 0.0f;
    std::vector<uint8_t> m_Pixels;
};

TEST_P(SceneMahjongLayout, Board_IsCentredInTheRoomTheHudLeaves)
{
    const SScreenCase& c = GetParam();
    const float tolerance = 0.01f * static_cast<float>(m_Width);
    SBox hud;
    for (const SLevelId& id : c.levels.empty() ? ShippedLevels() : c.levels)
    {
        const std::string name = std::to_string(id.pack) + "-" + std::to_string(id.level);
        CSceneMahjong* scene = OpenLevel(id.pack, id.level);
        if (hud.IsEmpty())
        {
            hud = DrawHud(scene);
            ASSERT_FALSE(hud.IsEmpty());
        }
        const SBox board = DrawBoard(scene);
        ASSERT_FALSE(board.IsEmpty()) << name;
        // The HUD is a column on the left: the room it leaves runs from its right edge to the screen's, top
        // to bottom.
        const float roomCentreX = (static_cast<float>(hud.right) + 1.0f + static_cast<float>(m_Width)) / 2.0f;
        const float roomCentreY = static_cast<float>(m_Height) / 2.0f;
        EXPECT_GT(board.left, hud.right) << name << ": the board runs under the HUD " << hud;
        EXPECT_LT(board.right, m_Width - 1) << name << ": the board leaves the screen";
        // The board is centred on its middle cell, found by halving the sums of its outer cells as integers:
        // a shape whose outer cells sum to an odd number sits half a cell step off.
        int smallestX = BOARD_COLUMNS;
        int largestX = -1;
        int smallestY = BOARD_ROWS;
        int largestY = -1;
        for (CGameTile* tile : scene->GetTiles())
        {
            int x = 0;
            int y = 0;
            int floor = 0;
            tile->GetGridPosition(&x, &y, &floor);
            smallestX = std::min(smallestX, x);
            largestX = std::max(largestX, x);
            smallestY = std::min(smallestY, y);
            largestY = std::max(largestY, y);
        }
        const float scale = App().GetEnvironment().GetScale().x;
        const float offX = (smallestX + largestX) % 2 != 0 ? m_CellWidth * 0.25f * scale : 0.0f;
        const float offY = (smallestY + largestY) % 2 != 0 ? m_CellHeight * 0.25f * scale : 0.0f;
        EXPECT_NEAR(board.CentreX(), roomCentreX, tolerance + offX)
            << name << ": board " << board << ", HUD " << hud;
        EXPECT_NEAR(board.CentreY(), roomCentreY, tolerance + offY)
            << name << ": board " << board << ", HUD " << hud;
        if (c.screenshots)
        {
            DrawOnly(scene, [](ui::CBaseWidget* child) { return child->GetTag() != TAG_COVER; });
            const std::string file = "mahjong_board_" + std::to_string(id.pack) + "_" +
                                     std::to_string(id.level) + "_" + std::to_string(m_Width) + "x" +
                                     std::to_string(m_Height) + ".png";
            test::SaveScreenshotIfAsked(file.c_str(), m_Pixels.data(), m_Width, m_Height);
        }
    }
}

// Small frames of the two screen shapes the game meets for every level (4:3 shows the design screen, 16:9 a
// wider one), and three levels at the sizes a player has.
INSTANTIATE_TEST_SUITE_P(Screens, SceneMahjongLayout,
                         ::testing::Values(SScreenCase{512, 384, {}, false}, SScreenCase{640, 360, {}, false},
                                           SScreenCase{1024, 768, {{1, 1}, {1, 2}, {6, 20}}, true},
                                           SScreenCase{1920, 1080, {{1, 1}, {1, 2}, {6, 20}}, true}),
                         [](const ::testing::TestParamInfo<SScreenCase>& info)
                         {
                             // Appended: GCC 12 at -O3 takes "W" + std::to_string() for an overlap.
                             std::string name = "W";
                             name += std::to_string(info.param.width);
                             name += 'H';
                             name += std::to_string(info.param.height);
                             return name;
                         });

} // namespace
