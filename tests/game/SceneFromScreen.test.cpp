// A scene built from a screen file, installed by the scenes manager and run through the application's own
// frame loop and pointer callbacks in a real offscreen window: it draws, animates and answers clicks.
#include "AppEnvironment.h"
#include "Application.h"
#include "Config.h"
#include "FakeWindow.h"
#include "GameCallbacks.h"
#include "InputState.h"
#include "PngWrite.h"
#include "Render.h"
#include "Screenshot.h"
#include "TestApp.h"
#include "TextureManager.h"
#include "helpers/ActionCreate.h"
#include "helpers/ActionQueue.h"
#include "managers/ScenesManager.h"
#include "ui/BaseWidget.h"
#include "ui/ImageWidget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace ZEL;
using namespace ZEL::fulcrum;

namespace
{

constexpr int WINDOW_W = 1024;
constexpr int WINDOW_H = 768;

// A w x h PNG filled by a function of the pixel.
template <class F> std::string MakePng(int w, int h, F colourAt)
{
    std::vector<uint8_t> rgba(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            const uint32_t c = colourAt(x, y);
            uint8_t* p = &rgba[static_cast<size_t>((y * w + x) * 4)];
            p[0] = static_cast<uint8_t>(c >> 16);
            p[1] = static_cast<uint8_t>(c >> 8);
            p[2] = static_cast<uint8_t>(c);
            p[3] = static_cast<uint8_t>(c >> 24);
        }
    }
    return test::EncodePng(w, h, 4, rgba.data());
}

const char* SCREEN = R"(<scene touch="1">
  <object type="image" name="background" texture="images/background.png" layer="-1" scale="16"/>
  <object type="container" name="panel" width="400" height="300" touch="1">
    <object type="image" name="frame" texture="images/frame.png" scale9="1" width="400" height="300"/>
    <object type="image" name="button" tag="10" texture="images/button.png" anchor="HS_DR" hot_spot="HS_DR"
            x="-20" y="-20" touch="1"/>
  </object>
  <object type="image" name="badge" texture="images/button.png" anchor="HS_UL" hot_spot="HS_UL" x="40" y="40"
          color="#FFFF4040"/>
</scene>)";

struct SPixel
{
    int r, g, b;
};

class SceneFromScreen : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_App.WriteResource("xml/config.xml", R"(<elements>
  <element id="start_scene" type="string" value="screen_test"/>
</elements>)");
        App().GetConfig().Load("xml/config.xml");
        m_App.WriteResource("xml/screens/screen_test.xml", SCREEN);
        // A vertical blue gradient, a light frame with a dark one-pixel rim, a green button.
        m_App.WriteResource(
            "images/background.png",
            MakePng(64, 64, [](int, int y) { return 0xFF102040u + static_cast<uint32_t>(y); }));
        m_App.WriteResource("images/frame.png", MakePng(16, 16,
                                                        [](int x, int y)
                                                        {
                                                            const bool rim =
                                                                x == 0 || y == 0 || x == 15 || y == 15;
                                                            return rim ? 0xFF202020u : 0xFFD0C8B0u;
                                                        }));
        m_App.WriteResource("images/button.png", MakePng(80, 40, [](int, int) { return 0xFF30C050u; }));
    }

    // One update and one drawn frame of the application's loop, with the pixels read before presenting.
    void Frame(double milliseconds)
    {
        m_Clock->now += milliseconds;
        App().Update();
        App().Draw();
    }

    SPixel PixelAt(int x, int y) const
    {
        const uint8_t* p = &m_Pixels[(static_cast<size_t>(y) * WINDOW_W + static_cast<size_t>(x)) * 4];
        return {p[0], p[1], p[2]};
    }

    CGameApplication& App() { return m_App.App(); }

    // The window's pixel for a design point (the window is the design screen, origin at its centre).
    void PointerAt(float x, float y)
    {
        App().GetInputState().SetMousePosition(x + WINDOW_W / 2.0f, y + WINDOW_H / 2.0f, true);
        App().OnMouseMove();
    }

    test::CTestApp m_App;
    test::CFakeClock* m_Clock = nullptr;
    std::vector<uint8_t> m_Pixels = std::vector<uint8_t>(static_cast<size_t>(WINDOW_W * WINDOW_H * 4));
};

TEST_F(SceneFromScreen, DrawsAnimatesAndAnswersClicks)
{
    CGameApplication& app = App();
    auto clock = std::make_unique<test::CFakeClock>();
    m_Clock = clock.get();
    app.SetTimeManager(std::move(clock));
    ASSERT_TRUE(test::OpenRealWindow(app, WINDOW_W, WINDOW_H));
    app.GetTextureManager().CreatePlaceholderTexture();

    SetGameCallbacks(app);
    app.SetDrawCallback(
        [&](CRenderState& state)
        {
            OnGameDraw(state);
            app.GetRender().Flush(true);
            app.GetRender().GetDevice()->ReadPixels(0, 0, WINDOW_W, WINDOW_H, m_Pixels.data());
        });

    ui::CBaseWidget* scene = nullptr;
    managers::GetScenesManager()->RegisterScene("screen_test",
                                                [&scene]()
                                                {
                                                    scene = ui::CreateBaseWidget();
                                                    scene->LoadFromFile("xml/screens/screen_test.xml");
                                                    return scene;
                                                });
    OnGameInit();
    ASSERT_NE(scene, nullptr);
    managers::CScenesManager& manager = *managers::GetScenesManager();
    EXPECT_EQ(manager.GetCurrentScene(), scene);

    auto* button = static_cast<ui::CImageWidget*>(scene->GetChildByName("button", true));
    auto* badge = static_cast<ui::CImageWidget*>(scene->GetChildByName("badge", true));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(button->GetSize(), Vector(80.0f, 40.0f, 0.0f));

    std::vector<ui::CBaseWidget_EventType> inputs;
    int clicks = 0;
    button->SetInputHandler(
        [&](ui::CBaseWidget*, ui::CBaseWidget_EventType type, ui::CBaseWidget_EventData)
        {
            inputs.push_back(type);
            return ui::RC_STOP;
        });
    button->AddEventListener(ui::EVENT_CLICK, 0,
                             [&](const CEvent& event)
                             {
                                 EXPECT_EQ(event.sender, button);
                                 ++clicks;
                             });

    // The scene is attached by the post-draw step of the first frame and drawn from the second.
    Frame(20.0);
    Frame(20.0);
    EXPECT_EQ(scene->GetParent(), manager.GetRoot());

    // The button sits 20 units inside the panel's lower-right corner: the panel is 400 x 300 at the centre.
    const SPixel buttonPixel = PixelAt(512 + 200 - 20 - 40, 384 + 150 - 20 - 20);
    EXPECT_GT(buttonPixel.g, 150);
    EXPECT_LT(buttonPixel.r, 100);
    const SPixel framePixel = PixelAt(512, 384);
    EXPECT_GT(framePixel.r, 180);
    const SPixel backgroundPixel = PixelAt(20, 700);
    EXPECT_GT(backgroundPixel.b, backgroundPixel.r);
    // The badge's colour tints its green: red stays, green and blue are multiplied by 0x40 / 255.
    const SPixel badgePixel = PixelAt(40 + 40, 40 + 20);
    EXPECT_LT(badgePixel.g, 60);
    test::SaveScreenshotIfAsked("scene_from_screen.png", m_Pixels.data(), WINDOW_W, WINDOW_H);

    // A fade of the badge to alpha 0 over half a second, in 20 ms frames.
    helpers::CActionQueue* queue = helpers::CreateActionQueue();
    queue->AddAction(helpers::CreateAlphaToAction(badge, 0, 0.5f, 0.0f, -1.0f));
    badge->AddChild(queue);
    Frame(20.0);
    for (int i = 0; i < 12; ++i)
    {
        Frame(20.0);
    }
    const int halfWay = badge->GetColor().a;
    EXPECT_GT(halfWay, 90);
    EXPECT_LT(halfWay, 165);
    for (int i = 0; i < 20; ++i)
    {
        Frame(20.0);
    }
    EXPECT_EQ(badge->GetColor().a, 0);
    EXPECT_TRUE(queue->IsDisabled());

    // A click on the button through the application's pointer callbacks.
    PointerAt(200.0f - 20.0f - 40.0f, 150.0f - 20.0f - 20.0f);
    app.OnMouseDown(0);
    app.OnMouseUp(0);
    EXPECT_EQ(clicks, 1);
    ASSERT_GE(inputs.size(), 3u);
    EXPECT_EQ(inputs[0], ui::WE_MOVE_INSIDE);
    EXPECT_EQ(inputs[inputs.size() - 2], ui::WE_MOUSE_DOWN);
    EXPECT_EQ(inputs.back(), ui::WE_CLICK);

    // A click beside it reaches the button only as a button-up outside.
    PointerAt(-300.0f, -300.0f);
    app.OnMouseDown(0);
    app.OnMouseUp(0);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(inputs.back(), ui::WE_UP_OUTSIDE);

    test::KeepWindowUntilExit(app);
}

} // namespace
