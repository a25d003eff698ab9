// A script builds a widget and an action queue that moves it and calls back, drawn by the application's own
// frame in a real offscreen window.
#include "Application.h"
#include "Colours.h"
#include "FakeWindow.h"
#include "LuaRun.h"
#include "PngWrite.h"
#include "Render.h"
#include "Screenshot.h"
#include "TestApp.h"
#include "TextureManager.h"
#include "managers/ScenesManager.h"
#include "platform/GraphicsDevice.h"
#include "platform/LuaKit.h"
#include "script/ScriptManager.h"
#include "ui/BaseWidget.h"
#include "ui/WidgetRegistry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace ZEL;
using namespace ZEL::fulcrum;

namespace
{

// The window matches the size of m_Pixels and the loops in Find, whose blob centre is measured
// from the window's middle, half of these sizes.
constexpr int WINDOW_W = 1024;
constexpr int WINDOW_H = 768;
// The two tints the script sets, as 0xRRGGBB without the alpha byte of its colour strings, so Find
// can match them against read-back pixels.
constexpr uint32_t GREEN = 0x30C040;
constexpr uint32_t RED = 0xE02020;

// Allows 24 per channel, so pixels softened by filtering still count, while the green and red
// tints stay far apart.
bool Near(uint32_t a, uint32_t b)
{
    return test::RgbNear(a, b, 24);
}

// Moves a white block from the left to the right and up, doubles it, then the callback tints it red and
// counts. The block's texture is white so that its colour is the tint.
const char* const SCRIPT = R"(
block = SLB.CImageWidget()
g_Root:AddChild(block)
block:SetTexture('images/block.png')
block:SetPositionF(-300, 100, 0)
block:SetColor(SLB.Color('#FF30C040'), false)
local queue = SLB.CActionQueue()
g_Root:AddChild(queue)
queue:AddAction(SLB.CMoveToAction(block, 0.5, SLB.Vector(250, -120)))
queue:AddAction(SLB.CScaleToAction(block, 0.25, SLB.Vector(2, 2)))
queue:AddAction(SLB.CCallbackAction(function()
    calls = (calls or 0) + 1
    block:SetColor(SLB.Color('#FFE02020'), false)
end))
)";

class ScriptScreen : public ::testing::Test
{
protected:
    // The script loads images/block.png; a flat white 40 x 40 image makes the drawn colour equal
    // the tint and gives 1600 pixels to count.
    void SetUp() override { m_App.WriteResource("images/block.png", test::FlatColourPng(40, 40, 0xFFFFFF)); }

    // Widgets are destroyed and their pending deletes flushed first; the host, whose state holds
    // the g_Root and block globals, is reset only after the widgets are gone.
    void TearDown() override
    {
        if (m_Root != nullptr)
        {
            m_Root->Destroy();
        }
        ui::GetWidgetRegistry()->DeletePending();
        m_Host.reset();
        test::KeepWindowUntilExit(m_App.App());
    }

    // Frames of 25 ms.
    void Run(float seconds)
    {
        // The 0.001 s slack keeps float sums from adding a frame: Run(0.05f) gives 2 frames and
        // Run(1.0f) gives 40, each 25 ms on the fake clock.
        for (float done = 0.0f; done < seconds - 0.001f; done += 0.025f)
        {
            // The clock moves before Update, so each frame's time is exactly 25 ms.
            m_Clock->now += 25.0;
            m_App.App().Update();
            m_App.App().Draw();
        }
    }

    // The middle and the count of the window's pixels of that colour, in design-screen coordinates (origin in
    // the middle, y down).
    struct SBlob
    {
        double x = 0.0;
        double y = 0.0;
        int count = 0;
    };
    SBlob Find(uint32_t colour) const
    {
        SBlob blob;
        for (int y = 0; y < WINDOW_H; ++y)
        {
            for (int x = 0; x < WINDOW_W; ++x)
            {
                // Four bytes per pixel, row by row; the alpha byte at at + 3 is not used.
                const size_t at = (static_cast<size_t>(y) * WINDOW_W + static_cast<size_t>(x)) * 4;
                const uint32_t pixel =
                    (uint32_t{m_Pixels[at]} << 16) | (uint32_t{m_Pixels[at + 1]} << 8) | m_Pixels[at + 2];
                if (Near(pixel, colour))
                {
                    // Offsets from the window's middle are summed here and divided by the count
                    // below to give the centroid.
                    blob.x += x - WINDOW_W / 2;
                    blob.y += y - WINDOW_H / 2;
                    ++blob.count;
                }
            }
        }
        // With no match the blob stays at 0, 0 with count 0.
        if (blob.count > 0)
        {
            blob.x /= blob.count;
            blob.y /= blob.count;
        }
        return blob;
    }

    test::CTestApp m_App;
    test::CFakeClock* m_Clock = nullptr;
    std::unique_ptr<CScriptManager> m_Host;
    ui::CBaseWidget* m_Root = nullptr;
    std::vector<uint8_t> m_Pixels = std::vector<uint8_t>(static_cast<size_t>(WINDOW_W * WINDOW_H * 4));
};

TEST_F(ScriptScreen, AScriptMovesItsWidgetWithAQueueAndIsCalledBack)
{
    CGameApplication& app = m_App.App();
    auto clock = std::make_unique<test::CFakeClock>();
    // m_Clock keeps a plain pointer while the application owns the clock it is moved into.
    m_Clock = clock.get();
    app.SetTimeManager(std::move(clock));
    ASSERT_TRUE(test::OpenRealWindow(app, WINDOW_W, WINDOW_H));
    app.GetTextureManager().CreatePlaceholderTexture();
    managers::GetScenesManager();
    m_Root = ui::CreateBaseWidget();
    m_Host = std::make_unique<CScriptManager>();
    m_Host->Init();
    // The script adds its widgets to g_Root, so the global must exist before RunLua.
    ASSERT_TRUE(slb::SetGlobal(*m_Host->GetBindings(), "g_Root", m_Root));
    app.SetUpdateCallback([&]() { m_Root->Update(static_cast<float>(app.GetFrameTime())); });
    app.SetDrawCallback(
        [&](CRenderState& state)
        {
            m_Root->Render(state);
            app.GetRender().Flush(true);
            // Every frame is read back, so m_Pixels holds the last drawn frame whenever Run
            // returns.
            app.GetRender().GetDevice()->ReadPixels(0, 0, WINDOW_W, WINDOW_H, m_Pixels.data());
        });
    // Init remembers 1000, so the first Tick measures exactly one 25 ms step.
    m_Clock->now = 1000.0;
    app.GetTimeManager().Init();

    ASSERT_EQ(test::RunLua(m_Host->GetState(), SCRIPT), "");
    // 50 ms into the 0.5 s move the block is still near its start at -300, 100 and still green,
    // and the callback has not run.
    Run(0.05f);
    test::SaveScreenshotIfAsked("script_screen_start.png", m_Pixels.data(), WINDOW_W, WINDOW_H);
    const SBlob start = Find(GREEN);
    ASSERT_GT(start.count, 1000) << "a 40 x 40 green block";
    EXPECT_LT(start.x, -200.0);
    EXPECT_GT(start.y, 60.0);
    EXPECT_EQ(test::RunLua(m_Host->GetState(), "return calls"), "nil");

    // After 1.05 s in all, the 0.5 s move and 0.25 s scale are done and the callback has run once.
    Run(1.0f);
    test::SaveScreenshotIfAsked("script_screen_end.png", m_Pixels.data(), WINDOW_W, WINDOW_H);
    EXPECT_EQ(Find(GREEN).count, 0) << "tinted by the callback";
    const SBlob end = Find(RED);
    EXPECT_NEAR(end.x, 250.0, 4.0);
    EXPECT_NEAR(end.y, -120.0, 4.0);
    // 40 x 40 doubled is 80 x 80 = 6400 pixels, give or take its edges.
    EXPECT_NEAR(end.count, 80 * 80, 400) << "scaled to twice its size";
    EXPECT_EQ(test::RunLua(m_Host->GetState(), "return calls"), "1");
}

} // namespace
