// The frame's screen mask through the application's own Draw, in a real offscreen window.
#include "AppEnvironment.h"
#include "Application.h"
#include "FakeWindow.h"
#include "Render.h"
#include "RenderMesh.h"
#include "TestApp.h"
#include "TextureManager.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// One frame of a white sprite through the application's Draw, by default far beyond the design screen so that
// only the mask keeps it out of the bands; an empty size gives a sprite of the visible screen's size, as a
// scene's background fills it.
void DrawMaskedFrame(int width, int height, std::vector<uint8_t>& pixels,
                     Vector size = Vector(4000.0f, 4000.0f, 0.0f))
{
    test::CTestApp testApp;
    CGameApplication& app = testApp.App();
    auto clock = std::make_unique<test::CFakeClock>();
    test::CFakeClock* fake = clock.get();
    app.SetTimeManager(std::move(clock));
    ASSERT_TRUE(test::OpenRealWindow(app, width, height));
    app.GetTextureManager().CreatePlaceholderTexture();

    pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u, 0);
    CRenderMesh cover;
    cover.Allocate(4, 6);
    app.SetDrawCallback(
        [&](CRenderState&)
        {
            AffineMatrix identity;
            const Vector quad = size == Vector() ? app.GetEnvironment().GetScreenSize() : size;
            cover.SetQuadFromMatrix(SUVRect{}, identity, quad.x, quad.y, 0xFFFFFFFFu, nullptr, false,
                                    -quad.x / 2.0f, -quad.y / 2.0f);
            app.GetRender().AddMesh(nullptr, cover);
            app.GetRender().Flush(true);
            app.GetRender().GetDevice()->ReadPixels(0, 0, width, height, pixels.data());
        });
    fake->now += 20.0;
    app.Update();
    app.Draw();
    ASSERT_EQ(app.GetDrawnFrames(), 1u);
    test::KeepWindowUntilExit(app);
}

// The probes give the colour each pixel must have: 0 on a band, 255 on the picture.
void ExpectMaskedFrame(int width, int height, std::initializer_list<Probe> probes)
{
    std::vector<uint8_t> pixels;
    ASSERT_NO_FATAL_FAILURE(DrawMaskedFrame(width, height, pixels));
    const size_t w = static_cast<size_t>(width);
    for (const Probe& p : probes)
    {
        const uint8_t* px = &pixels[(static_cast<size_t>(p.y) * w + static_cast<size_t>(p.x)) * 4u];
        EXPECT_EQ(px[0], p.value) << "at " << p.x << ", " << p.y;
        EXPECT_EQ(px[1], p.value) << "at " << p.x << ", " << p.y;
        EXPECT_EQ(px[2], p.value) << "at " << p.x << ", " << p.y;
    }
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

struct SLitCase
{
    const char* name;
    int width, height;
    int firstColumn, lastColumn, firstRow, lastRow;
};

class ScreenPicture : public ::testing::TestWithParam<SLitCase>
{
};

// The lit box of the picture: the mask alone, and a sprite of the screen's size inside it. A picture moved by
// a pixel or cut by one shows as a band one pixel wider on one side.
TEST_P(ScreenPicture, IsCentredInTheWindowToThePixel)
{
    const SLitCase& c = GetParam();
    for (const bool sprite : {false, true})
    {
        SCOPED_TRACE(sprite ? "a sprite of the screen's size" : "the mask alone");
        std::vector<uint8_t> pixels;
        ASSERT_NO_FATAL_FAILURE(
            DrawMaskedFrame(c.width, c.height, pixels, sprite ? Vector() : Vector(4000.0f, 4000.0f, 0.0f)));
        int left = c.width, right = -1, top = c.height, bottom = -1;
        long lit = 0;
        for (int y = 0; y < c.height; ++y)
        {
            for (int x = 0; x < c.width; ++x)
            {
                if (pixels[(static_cast<size_t>(y) * static_cast<size_t>(c.width) + static_cast<size_t>(x)) *
                           4u] != 0)
                {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    ++lit;
                }
            }
        }
        EXPECT_EQ(left, c.firstColumn);
        EXPECT_EQ(right, c.lastColumn);
        EXPECT_EQ(top, c.firstRow);
        EXPECT_EQ(bottom, c.lastRow);
        EXPECT_EQ(lit, static_cast<long>(right - left + 1) * (bottom - top + 1)) << "a hole in the picture";
        EXPECT_EQ(left, c.width - 1 - right) << "the bands beside the picture differ";
    }
}

// 1366 design units at 1080 / 768 are 1920.94 pixels, from x = 319.53: the pixels whose centres lie on the
// picture. At 1440 / 768 they are 2561.25 pixels from 439.38, at 433 / 768 770.15 from 370.42.
INSTANTIATE_TEST_SUITE_P(Windows, ScreenPicture,
                         ::testing::Values(SLitCase{"Wider2560x1080", 2560, 1080, 320, 2239, 0, 1079},
                                           SLitCase{"Wider3440x1440", 3440, 1440, 439, 3000, 0, 1439},
                                           SLitCase{"Wider1511x433", 1511, 433, 370, 1140, 0, 432},
                                           SLitCase{"Wide1920x1080", 1920, 1080, 0, 1919, 0, 1079},
                                           SLitCase{"FourByThree1024x768", 1024, 768, 0, 1023, 0, 767},
                                           SLitCase{"Square800x800", 800, 800, 0, 799, 100, 699}),
                         [](const ::testing::TestParamInfo<SLitCase>& info)
                         { return std::string(info.param.name); });

} // namespace
