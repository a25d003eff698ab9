// Textures and alpha masks the renderer makes from pixels, and the device's reset and creation.
#include "RenderFixture.h"

#include "Render.h"

#include "AppEnvironment.h"
#include "Config.h"
#include "FakeWindow.h"
#include "OperatingSystem.h"
#include "QuadMesh.h"
#include "RecordingDevice.h"
#include "TestApp.h"
#include "TextureManager.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace ZEL;
using test::CRecordingDevice;

namespace
{

using namespace render_test;

// --- Textures from pixels -------------------------------------------------------------------------------

TEST_F(RenderTest, CreateTextureFromPixels_ThreeChannelsGiveOpaqueBgraTexels)
{
    Create();
    STexture target;
    // One row of two RGB pixels: 2 x 1 x 3 = 6 bytes.
    const std::vector<uint8_t> rgb{10, 20, 30, 40, 50, 60};

    ASSERT_TRUE(Render().CreateTextureFromPixels(rgb, 3, 2.0f, 1.0f, &target));

    ASSERT_NE(target.handle, 0u);
    EXPECT_EQ(target.width, 2.0f);
    EXPECT_EQ(target.height, 1.0f);
    // Each RGB triple is reversed into BGR and followed by an alpha of 255, so (10, 20, 30)
    // becomes 30, 20, 10, 255.
    EXPECT_EQ(m_Device->textures[target.handle].bgra,
              (std::vector<uint8_t>{30, 20, 10, 255, 60, 50, 40, 255}));
    // Coverage holds one entry per texel; with full alpha every texel is covered and the texture
    // counts as opaque.
    EXPECT_EQ(target.coverage.GetTexelCount(), 2u);
    EXPECT_TRUE(target.coverage.IsCovered(0) && target.coverage.IsCovered(1));
    EXPECT_TRUE(target.opaque);
}

TEST_F(RenderTest, CreateTextureFromPixels_SameSizeReusesAnotherSizeRecreates)
{
    Create();
    STexture target;
    // 4 x 4 x 4 = 64 bytes of RGBA, enough for both the 2 x 2 and the 4 x 4 requests below.
    const std::vector<uint8_t> rgba(4 * 4 * 4, 7);
    ASSERT_TRUE(Render().CreateTextureFromPixels(rgba, 4, 2.0f, 2.0f, &target));
    const unsigned int first = target.handle;

    // The same size keeps the handle, so the existing device texture is filled again rather than
    // replaced.
    ASSERT_TRUE(Render().CreateTextureFromPixels(rgba, 4, 2.0f, 2.0f, &target));
    EXPECT_EQ(target.handle, first);

    ASSERT_TRUE(Render().CreateTextureFromPixels(rgba, 4, 4.0f, 4.0f, &target));
    EXPECT_NE(target.handle, first);
    EXPECT_EQ(m_Device->textures.count(first), 0u) << "the old texture is deleted";
    EXPECT_EQ(m_Device->textures[target.handle].width, 4);
    // 4 x 4 texels at 4 bytes each give 64 bytes.
    EXPECT_EQ(m_Device->textures[target.handle].bgra.size(), 64u);
    EXPECT_EQ(target.width, 4.0f);
}

TEST_F(RenderTest, CreateTextureFromPixels_AShortBufferIsRefused)
{
    Create();
    STexture target;
    // 11 bytes, one short of the 2 x 2 x 3 = 12 a three-channel 2 x 2 image needs.
    const std::vector<uint8_t> rgb(2 * 2 * 3 - 1, 0);
    test::CConsoleCapture console;

    EXPECT_FALSE(Render().CreateTextureFromPixels(rgb, 3, 2.0f, 2.0f, &target));
    // A two-channel request is refused as well.
    EXPECT_FALSE(Render().CreateTextureFromPixels(rgb, 2, 1.0f, 1.0f, &target));

    EXPECT_TRUE(console.Contains("too short"));
    // After the refusals the target keeps handle 0 and the device holds no texture.
    EXPECT_EQ(target.handle, 0u);
    EXPECT_TRUE(m_Device->textures.empty());
}

TEST_F(RenderTest, CreateTextureFromSplitAlpha_TheRightHalfIsTheAlpha)
{
    Create();
    STexture target;
    // One row of four pixels: two colours, then their alphas in the red bytes.
    const std::vector<uint8_t> rgb{1, 2, 3, 4, 5, 6, 200, 0, 0, 0, 9, 9};

    // The source is four pixels wide, but the texture is two: the left half gives the colours and
    // the right half's red bytes give their alphas, 200 for the first pixel and 0 for the second.
    ASSERT_TRUE(Render().CreateTextureFromSplitAlpha(rgb, 3, 4.0f, 1.0f, &target));

    EXPECT_EQ(target.width, 2.0f);
    EXPECT_EQ(m_Device->textures[target.handle].bgra, (std::vector<uint8_t>{3, 2, 1, 200, 6, 5, 4, 0}));
}

// --- Alpha mask -----------------------------------------------------------------------------------------

TEST_F(RenderTest, CreateAlphaMask_TableOfColumnsWithTheLastColumnAndRowFalse)
{
    // No Create here: the mask is built from the texture's size and coverage entries alone.
    STexture texture;
    texture.width = 3.0f;
    texture.height = 2.0f;
    // Covered where the alpha would be 9: 0, 9, 9 over 9, 0, 9.
    texture.coverage.Reset(6);
    // Texels are numbered row by row over a width of 3, so 1 and 2 lie in row 0 and 3 and 5 in row
    // 1.
    for (size_t texel : {1, 2, 3, 5})
    {
        texture.coverage.Set(texel, true);
    }

    const std::vector<std::vector<uint8_t>> mask = Render().CreateAlphaMask(&texture, 1.0f, 0.0f, 4.0f, 2.0f);

    // Columns 1..4 by rows 0..2; column 3 lies outside the texture, column 4 and row 2 are past the end.
    const std::vector<std::vector<uint8_t>> expected{{1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {0, 0, 0}};
    // Column 1 reads texel 1 (covered) and texel 4 (not), then row 2 is past the end, giving {1,
    // 0, 0}; column 2 reads texels 2 and 5, both covered, giving {1, 1, 0}.
    EXPECT_EQ(mask, expected);
    // The test expects an empty table for each of these two regions, one unit wide and one unit
    // high respectively.
    EXPECT_TRUE(Render().CreateAlphaMask(&texture, 2.0f, 0.0f, 1.0f, 2.0f).empty());
    EXPECT_TRUE(Render().CreateAlphaMask(&texture, 0.0f, 2.0f, 2.0f, 1.0f).empty());
}

// --- Device reset and creation --------------------------------------------------------------------------

TEST_F(RenderTest, ResetDevice_BracketsWithRenderChangesAndForgetsTheRenderMode)
{
    Create();
    std::vector<std::string> order;
    // Each render-change notice is recorded with the device call made last before it, showing
    // where in the reset it fires.
    App().SetRenderChangeCallback(
        [&](RenderChangeType type) {
            order.push_back(std::to_string(type) +
                            (m_Device->calls.empty() ? "" : " " + m_Device->calls.back()));
        });
    Render().SetRenderMode(RENDER_2D);
    Render().SetBlendMode(BLEND_SCREEN);
    m_Window->drawable = {800, 600};
    m_Device->calls.clear();

    Render().ResetDevice();

    // Notice 0 comes before any device call, since the call list was cleared; notice 1 comes after
    // the projection is sent.
    EXPECT_EQ(order, (std::vector<std::string>{"0", "1 Projection"}));
    EXPECT_EQ(Render().GetRenderMode(), RENDER_NONE);
    EXPECT_EQ(Render().GetBlendMode(), BLEND_SCREEN) << "a reset keeps the blend mode";
    EXPECT_EQ(m_Device->viewportWidth, 800);
    EXPECT_EQ(m_Device->viewportHeight, 600);
    const CAppEnvironment& environment = App().GetEnvironment();
    // The projection carries the environment's scale and window size, in that order.
    EXPECT_EQ(m_Device->projection,
              (std::array<float, 4>{environment.GetScale().x, environment.GetScale().y,
                                    environment.GetWindowSize().x, environment.GetWindowSize().y}));

    CRenderMesh quad = Quad(0, 1);
    m_Device->calls.clear();
    Render().BeginFrame();
    Render().AddMesh(nullptr, quad);
    Render().EndFrame();
    // Calls are filtered to these three names, so only the state-setting and draw calls of the
    // first batch after the reset are compared.
    EXPECT_EQ(m_Device->Calls({"Projection", "Blend", "Draw"}),
              (std::vector<std::string>{"Projection", "Blend 2", "Draw 4 6"}))
        << "the next batch applies the state set again, with the remembered blend mode";
}

TEST_F(RenderTest, ResetDevice_ReadsCheatsAgain)
{
    Create();
    // A limit of 0 only takes effect once cheats are read, and SetCheats comes after Create.
    App().SetDrawCallLimit(0);
    CRenderMesh quad = Quad(0, 1);
    SetCheats(true);

    Render().BeginFrame();
    Render().AddMesh(nullptr, quad);
    Render().EndFrame();
    // Cheats were switched on after the last reset, so this frame still draws.
    EXPECT_EQ(m_Device->draws.size(), 1u) << "cheats are read at a reset only";

    Render().ResetDevice();
    Render().BeginFrame();
    Render().AddMesh(nullptr, quad);
    Render().EndFrame();
    // After the reset the cheats are read, the limit of 0 stops this frame's draw, and the count
    // stays at one.
    EXPECT_EQ(m_Device->draws.size(), 1u);
}

TEST_F(RenderTest, Create_FailedDevicePrintsTheErrorAndEverythingIsSkipped)
{
    // The fake device fails its Init, so Create returns false.
    m_Device->initSucceeds = false;
    test::CConsoleCapture console;

    EXPECT_FALSE(Render().Create());

    EXPECT_TRUE(console.Contains("Trying to create OpenGL device"));
    EXPECT_TRUE(console.Contains("ERROR: Cannot create any type of device!"));
    CRenderMesh quad = Quad(0, 1);
    STexture target;
    const std::vector<uint8_t> rgb(12, 0);
    Render().BeginFrame();
    Render().BeginStencilMask();
    Render().AddMesh(nullptr, quad);
    Render().ApplyStencilMask();
    Render().DrawLine(1.0f, 0, 0, 10, 0, Color());
    Render().EndStencilMask();
    Render().EndFrame();
    EXPECT_FALSE(Render().CreateTextureFromPixels(rgb, 3, 2.0f, 2.0f, &target));
    // Every later call leaves the device untouched: only Init is recorded and the window never
    // presents.
    EXPECT_EQ(m_Device->calls, (std::vector<std::string>{"Init"}));
    EXPECT_EQ(m_Window->presents, 0);
}

} // namespace
