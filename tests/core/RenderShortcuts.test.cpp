// The renderer's shortcuts that leave the picture as it is: opaque batches replacing it, transparent meshes
// left out, and a frame like the one on screen neither drawn nor presented.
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

// --- Shortcuts that leave the picture as it is -----------------------------------------------------------

struct SOpaqueCase
{
    const char* name;
    bool texturedOpaque; // textured with every texel opaque, else with one translucent texel
    bool textured;
    uint32_t colour;
    EBlendMode blend;
    bool shortcuts;
    bool replaces;
};

// Shown by name, so that the case keeps its test name from build to build.
void PrintTo(const SOpaqueCase& c, std::ostream* out)
{
    *out << c.name;
}

class OpaqueBatches : public RenderTest, public ::testing::WithParamInterface<SOpaqueCase>
{
};

TEST_P(OpaqueBatches, OnlyAFullyOpaqueBatchInNormalBlendingReplacesThePicture)
{
    const SOpaqueCase& c = GetParam();
    Create();
    STexture texture;
    texture.handle = 7;
    texture.opaque = c.texturedOpaque;
    Render().SetDrawShortcuts(c.shortcuts);
    Render().SetBlendMode(c.blend);

    Render().BeginFrame();
    Render().AddMesh(c.textured ? &texture : nullptr, Quad(0, 1));
    Render().AddMesh(c.textured ? &texture : nullptr, Quad(2, 3, c.colour));
    Render().EndFrame();

    ASSERT_EQ(m_Device->draws.size(), 1u);
    EXPECT_EQ(m_Device->draws[0].opaque, c.replaces);
}

INSTANTIATE_TEST_SUITE_P(
    Render, OpaqueBatches,
    ::testing::Values(SOpaqueCase{"Untextured", false, false, WHITE, BLEND_NORMAL, true, true},
                      SOpaqueCase{"OpaqueTexture", true, true, RED, BLEND_NORMAL, true, true},
                      SOpaqueCase{"TranslucentTexel", false, true, WHITE, BLEND_NORMAL, true, false},
                      SOpaqueCase{"OneTranslucentVertex", true, true, 0xFEFFFFFFu, BLEND_NORMAL, true, false},
                      SOpaqueCase{"AddBlending", true, true, WHITE, BLEND_ADD, true, false},
                      SOpaqueCase{"ScreenBlending", true, true, WHITE, BLEND_SCREEN, true, false},
                      SOpaqueCase{"ShortcutsOff", true, true, WHITE, BLEND_NORMAL, false, false}),
    [](const ::testing::TestParamInfo<SOpaqueCase>& info) { return std::string(info.param.name); });

TEST_F(RenderTest, OpaqueBatches_TheNextTranslucentBatchBlendsAgain)
{
    Create();
    Render().BeginFrame();
    Render().AddMesh(nullptr, Quad(0, 1));
    Render().SetBlendMode(BLEND_ADD);
    Render().AddMesh(nullptr, Quad(2, 3));
    Render().EndFrame();

    ASSERT_EQ(m_Device->draws.size(), 2u);
    EXPECT_TRUE(m_Device->draws[0].opaque);
    EXPECT_FALSE(m_Device->draws[1].opaque);
}

TEST(TextureOpacity, PixelsGiveAnOpaqueTextureOnlyWhenEveryTexelIsOpaque)
{
    test::CTestApp app;
    app.App().GetOS().SetPlatformWindow(std::make_unique<test::CFakeWindow>());
    app.App().GetRender().SetDevice(std::make_unique<CRecordingDevice>());
    test::CConsoleCapture quiet;
    ASSERT_TRUE(app.App().GetRender().Create());
    CRender& render = app.App().GetRender();
    const std::vector<uint8_t> rgb = {1, 2, 3, 4, 5, 6};
    const std::vector<uint8_t> rgba = {1, 2, 3, 255, 4, 5, 6, 254};
    const std::vector<uint8_t> opaqueRgba = {1, 2, 3, 255, 4, 5, 6, 255};
    STexture fromRgb;
    STexture fromRgba;
    STexture fromOpaqueRgba;
    ASSERT_TRUE(render.CreateTextureFromPixels(rgb, 3, 2.0f, 1.0f, &fromRgb));
    ASSERT_TRUE(render.CreateTextureFromPixels(rgba, 4, 2.0f, 1.0f, &fromRgba));
    ASSERT_TRUE(render.CreateTextureFromPixels(opaqueRgba, 4, 2.0f, 1.0f, &fromOpaqueRgba));
    EXPECT_TRUE(fromRgb.opaque);
    EXPECT_FALSE(fromRgba.opaque);
    EXPECT_TRUE(fromOpaqueRgba.opaque);
}

struct SHiddenCase
{
    const char* name;
    uint32_t colour;
    EBlendMode blend;
    bool maskShape;
    bool shortcuts;
    bool drawn;
};

// Shown by name, so that the case keeps its test name from build to build.
void PrintTo(const SHiddenCase& c, std::ostream* out)
{
    *out << c.name;
}

class HiddenMeshes : public RenderTest, public ::testing::WithParamInterface<SHiddenCase>
{
};

TEST_P(HiddenMeshes, AFullyTransparentMeshIsLeftOutWhereItsBlendAddsNothing)
{
    const SHiddenCase& c = GetParam();
    Create();
    Render().SetDrawShortcuts(c.shortcuts);
    Render().SetBlendMode(c.blend);

    Render().BeginFrame();
    if (c.maskShape)
    {
        Render().BeginStencilMask();
    }
    Render().AddMesh(nullptr, Quad(0, 1, c.colour));
    if (c.maskShape)
    {
        Render().ApplyStencilMask();
        Render().EndStencilMask();
    }
    Render().EndFrame();

    EXPECT_EQ(m_Device->draws.size(), c.drawn ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Render, HiddenMeshes,
    ::testing::Values(SHiddenCase{"NormalBlending", 0x00FFFFFFu, BLEND_NORMAL, false, true, false},
                      SHiddenCase{"AddBlending", 0x00FFFFFFu, BLEND_ADD, false, true, false},
                      SHiddenCase{"ScreenBlendingShows", 0x00FFFFFFu, BLEND_SCREEN, false, true, true},
                      SHiddenCase{"ModBlendingShows", 0x00FFFFFFu, BLEND_MOD, false, true, true},
                      SHiddenCase{"AnyAlphaShows", 0x01FFFFFFu, BLEND_NORMAL, false, true, true},
                      SHiddenCase{"TheShapeOfAMaskCounts", 0x00FFFFFFu, BLEND_NORMAL, true, true, true},
                      SHiddenCase{"ShortcutsOff", 0x00FFFFFFu, BLEND_NORMAL, false, false, true}),
    [](const ::testing::TestParamInfo<SHiddenCase>& info) { return std::string(info.param.name); });

// --- Frames drawn like the one on screen ----------------------------------------------------------------

struct SRepeatCase
{
    const char* name;
    bool skipping;
    bool moving;        // the quad moves one unit each frame, as an animation does
    bool invalidated;   // the window was exposed between the frames
    bool textureFilled; // a texture got new texels between the frames
    int presents;
};

// Shown by name, so that the case keeps its test name from build to build.
void PrintTo(const SRepeatCase& c, std::ostream* out)
{
    *out << c.name;
}

class RepeatedFrames : public RenderTest, public ::testing::WithParamInterface<SRepeatCase>
{
};

// The first frame after a reset applies the whole state set: the frames after it are the ones compared.
void SettleStates(CRender& render, CRecordingDevice& device, test::CFakeWindow& window)
{
    render.BeginFrame();
    render.AddMesh(nullptr, Quad(5, 6));
    render.EndFrame();
    device.draws.clear();
    device.clears = 0;
    window.presents = 0;
}

TEST_P(RepeatedFrames, OnlyAFrameLikeTheOneOnScreenIsNeitherDrawnNorPresented)
{
    const SRepeatCase& c = GetParam();
    Create();
    Render().SetSkipUnchangedFrames(c.skipping);
    STexture texture;
    const std::vector<uint8_t> pixel = {1, 2, 3, 255};
    ASSERT_TRUE(Render().CreateTextureFromPixels(pixel, 4, 1.0f, 1.0f, &texture));
    SettleStates(Render(), *m_Device, *m_Window);
    for (int frame = 0; frame < 3; ++frame)
    {
        if (c.invalidated)
        {
            Render().Invalidate();
        }
        if (c.textureFilled)
        {
            ASSERT_TRUE(Render().CreateTextureFromPixels(pixel, 4, 1.0f, 1.0f, &texture));
        }
        const float left = c.moving ? static_cast<float>(frame) : 0.0f;
        Render().BeginFrame();
        Render().AddMesh(&texture, Quad(left, left + 1.0f));
        Render().EndFrame();
    }
    EXPECT_EQ(m_Window->presents, c.presents);
    EXPECT_EQ(static_cast<int>(m_Device->draws.size()), c.presents);
    EXPECT_EQ(m_Device->clears, c.presents);
}

INSTANTIATE_TEST_SUITE_P(Render, RepeatedFrames,
                         ::testing::Values(SRepeatCase{"Still", true, false, false, false, 1},
                                           SRepeatCase{"Animated", true, true, false, false, 3},
                                           SRepeatCase{"Exposed", true, false, true, false, 3},
                                           SRepeatCase{"NewTexels", true, false, false, true, 3},
                                           SRepeatCase{"SkippingOff", false, false, false, false, 3}),
                         [](const ::testing::TestParamInfo<SRepeatCase>& info)
                         { return std::string(info.param.name); });

TEST_F(RenderTest, RepeatedFrames_AStateChangeAloneMakesTheFrameDifferent)
{
    Create();
    Render().SetSkipUnchangedFrames(true);
    SettleStates(Render(), *m_Device, *m_Window);
    for (const EBlendMode blend : {BLEND_NORMAL, BLEND_NORMAL, BLEND_ADD})
    {
        Render().SetBlendMode(blend);
        Render().BeginFrame();
        Render().AddMesh(nullptr, Quad(0, 1));
        Render().EndFrame();
    }
    EXPECT_EQ(m_Window->presents, 2);
    ASSERT_EQ(m_Device->draws.size(), 2u);
    EXPECT_EQ(m_Device->draws[1].blend, BLEND_ADD);
}

TEST_F(RenderTest, RepeatedFrames_ReadingPixelsBackSendsTheFrameAtOnce)
{
    Create();
    Render().SetSkipUnchangedFrames(true);
    for (int frame = 0; frame < 2; ++frame)
    {
        Render().BeginFrame();
        Render().AddMesh(nullptr, Quad(0, 1));
        Render().Flush(true);
        uint8_t rgba[4] = {};
        Render().GetDevice()->ReadPixels(0, 0, 1, 1, rgba);
        EXPECT_EQ(m_Device->draws.size(), static_cast<size_t>(frame + 1)) << "drawn before it is read";
        Render().EndFrame();
    }
    EXPECT_EQ(m_Window->presents, 2);
}

} // namespace
