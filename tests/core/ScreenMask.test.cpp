// The frame's screen mask through the application's own Draw, in a real offscreen window.
#include "AppEnvironment.h"
#include "Application.h"
#include "FakeWindow.h"
#include "Render.h"
#include "RenderMesh.h"
#include "TestApp.h"
#include "TextureManager.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

using namespace ZEL;

namespace
{

struct Probe
{
    int x, y;
    int value;
};

// One frame of white far beyond the design screen through the application's Draw: only the mask keeps it out
// of the bands. The probes give the colour each pixel must have: 0 on a band, 255 on the picture.
void ExpectMaskedFrame(int width, int height, std::initializer_list<Probe> probes)
{
    test::CTestApp testApp;
    CGameApplication& app = testApp.App();
    auto clock = std::make_unique<test::CFakeClock>();
    test::CFakeClock* fake = clock.get();
    app.SetTimeManager(std::move(clock));
    ASSERT_TRUE(test::OpenRealWindow(app, width, height));
    app.GetTextureManager().CreatePlaceholderTexture();

    const size_t w = static_cast<size_t>(width);
    std::vector<uint8_t> pixels(w * static_cast<size_t>(height) * 4u);
    CRenderMesh cover;
    cover.Allocate(4, 6);
    app.SetDrawCallback(
        [&](CRenderState&)
        {
            AffineMatrix identity;
            cover.SetQuadFromMatrix(SUVRect{}, identity, 4000.0f, 4000.0f, 0xFFFFFFFFu, nullptr, false,
                                    -2000.0f, -2000.0f);
            app.GetRender().AddMesh(nullptr, cover);
            app.GetRender().Flush(true);
            app.GetRender().GetDevice()->ReadPixels(0, 0, width, height, pixels.data());
        });
    fake->now += 20.0;
    app.Update();
    app.Draw();
    ASSERT_EQ(app.GetDrawnFrames(), 1u);

    for (const Probe& p : probes)
    {
        const uint8_t* px = &pixels[(static_cast<size_t>(p.y) * w + static_cast<size_t>(p.x)) * 4u];
        EXPECT_EQ(px[0], p.value) << "at " << p.x << ", " << p.y;
        EXPECT_EQ(px[1], p.value) << "at " << p.x << ", " << p.y;
        EXPECT_EQ(px[2], p.value) << "at " << p.x << ", " << p.y;
    }
    test::KeepWindowUntilExit(app);
}

TEST(ScreenMask, BandsOfASquareWindowStayBlack)
{
    // 800 x 800 shows the design screen scaled to 625 x 468.75 pixels, with bands of 100 above and below.
    ExpectMaskedFrame(800, 800,
                      {
                          {400, 50, 0},
                          {400, 97, 0},
                          {10, 750, 0},
                          {790, 703, 0},
                          {400, 400, 255},
                          {3, 400, 255},
                          {796, 400, 255},
                          {400, 105, 255},
                          {400, 694, 255},
                      });
}

TEST(ScreenMask, BandsBesideAWindowWiderThanSixteenByNineStayBlack)
{
    // 1511 x 433 shows the 16:9 picture, 1366 design units at 433 / 768, from x = 370.4 to 1140.6.
    ExpectMaskedFrame(1511, 433,
                      {
                          {2, 216, 0},
                          {366, 216, 0},
                          {1145, 216, 0},
                          {1508, 2, 0},
                          {375, 216, 255},
                          {1136, 216, 255},
                          {755, 1, 255},
                          {755, 431, 255},
                      });
}

} // namespace
