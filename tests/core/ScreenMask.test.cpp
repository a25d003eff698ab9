// The frame's screen mask through the application's own Draw, in a real offscreen window.
#include "AppEnvironment.h"
#include "Application.h"
#include "FakeWindow.h"
#include "Render.h"
#include "RenderMesh.h"
#include "TestApp.h"
#include "TextureManager.h"

#include <gtest/gtest.h>

using namespace ZEL;

namespace
{

TEST(ScreenMask, BandsOfASquareWindowStayBlack)
{
    test::CTestApp testApp;
    CGameApplication& app = testApp.App();
    auto clock = std::make_unique<test::CFakeClock>();
    test::CFakeClock* fake = clock.get();
    app.SetTimeManager(std::move(clock));
    ASSERT_TRUE(test::OpenRealWindow(app, 800, 800));
    app.GetTextureManager().CreatePlaceholderTexture();

    // 800 x 800 shows the design screen scaled to 625 x 468.75 pixels, with bands of 100 above and below.
    std::vector<uint8_t> pixels(800u * 800u * 4u);
    CRenderMesh cover;
    cover.Allocate(4, 6);
    app.SetDrawCallback(
        [&](CRenderState&)
        {
            AffineMatrix identity;
            // White far beyond the design screen: only the mask keeps it out of the bands.
            cover.SetQuadFromMatrix(SUVRect{}, identity, 4000.0f, 4000.0f, 0xFFFFFFFFu, nullptr, false,
                                    -2000.0f, -2000.0f);
            app.GetRender().AddMesh(nullptr, cover);
            app.GetRender().Flush(true);
            app.GetRender().GetDevice()->ReadPixels(0, 0, 800, 800, pixels.data());
        });
    fake->now += 20.0;
    app.Update();
    app.Draw();
    ASSERT_EQ(app.GetDrawnFrames(), 1u);

    struct Probe
    {
        int x, y;
        int value;
    };
    const Probe probes[] = {
        {400, 50, 0},    {400, 97, 0},  {10, 750, 0},    {790, 703, 0}, // bands
        {400, 400, 255}, {3, 400, 255}, {796, 400, 255}, {400, 105, 255}, {400, 694, 255},
    };
    for (const Probe& p : probes)
    {
        const uint8_t* px = &pixels[(static_cast<size_t>(p.y) * 800u + static_cast<size_t>(p.x)) * 4u];
        EXPECT_EQ(px[0], p.value) << "at " << p.x << ", " << p.y;
        EXPECT_EQ(px[1], p.value) << "at " << p.x << ", " << p.y;
        EXPECT_EQ(px[2], p.value) << "at " << p.x << ", " << p.y;
    }
    test::KeepWindowUntilExit(app);
}

} // namespace
