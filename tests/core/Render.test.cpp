/*
 * Drives CRender through a recording device and a fake window, then checks how meshes are gathered
 * into batches and sent. A run of meshes with one texture and one blend mode becomes one draw, and
 * a batch is flushed before it would reach 60,000 vertices or indices. Other cases cover meshes
 * dropped with a log line, the cheat draw-call limit, the opaque and hidden-mesh shortcuts,
 * skipped frames that repeat the one on screen, nested stencil masks, lines, and textures built
 * from pixel buffers. Each fixture fits the environment to a 1366×768 screen and installs the
 * recording device before Create runs. Create then clears the call log, so the assertions read
 * only what the test itself caused.
 */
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

constexpr uint32_t RED = 0xFFFF0000u;
constexpr uint32_t GREEN = 0xFF00FF00u;
constexpr uint32_t BLUE = 0xFF0000FFu;
constexpr uint32_t WHITE = 0xFFFFFFFFu;

// A quad over design x from left to right (one cell of the device's row per unit).
CRenderMesh Quad(float left, float right, uint32_t colour = WHITE)
{
    CRenderMesh mesh;
    mesh.Allocate(4, 6);
    // Two triangles, 0-1-2 and 3-2-1, sharing the edge between vertices 1 and 2.
    mesh.m_Indices = {0, 1, 2, 3, 2, 1};
    const float xs[4] = {left, right, left, right};
    const float ys[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (size_t i = 0; i < 4; ++i)
    {
        mesh.m_Vertices[i].x = xs[i];
        mesh.m_Vertices[i].y = ys[i];
        mesh.m_Vertices[i].colour = colour;
    }
    return mesh;
}

class RenderTest : public ::testing::Test
{
protected:
    RenderTest()
    {
        auto window = std::make_unique<test::CFakeWindow>();
        m_Window = window.get();
        // The drawable and the fitted screen have the same size, 1366 by 768.
        m_Window->drawable = {1366, 768};
        App().GetOS().SetPlatformWindow(std::move(window));
        Vector size(1366.0f, 768.0f, 0.0f);
        App().GetEnvironment().FitScreen(size);
        auto device = std::make_unique<CRecordingDevice>();
        m_Device = device.get();
        // The recording device is installed before any Create, so Create initialises it and every
        // later call lands in its log.
        Render().SetDevice(std::move(device));
    }

    CGameApplication& App() { return m_App.App(); }
    CRender& Render() { return App().GetRender(); }

    void Create()
    {
        // Create's console output is swallowed, and its device calls are cleared so comparisons
        // start from the test's own calls.
        test::CConsoleCapture quiet;
        ASSERT_TRUE(Render().Create());
        m_Device->calls.clear();
    }

    void SetCheats(bool on)
    {
        pugi::xml_document doc;
        // With cheats off, an empty element list is parsed, so no cheats element is set.
        doc.load_string(on ? R"(<elements><element id="cheats" type="bool" value="true"/></elements>)"
                           : "<elements/>");
        App().GetConfig().Parse(doc.child("elements"));
    }

    test::CTestApp m_App;
    test::CFakeWindow* m_Window = nullptr;
    CRecordingDevice* m_Device = nullptr;
};

// --- Batching -------------------------------------------------------------------------------------------

TEST_F(RenderTest, Batching_SameTextureIsOneCallAndAnotherTextureAddsOne)
{
    Create();
    STexture atlas;
    atlas.handle = 7;
    STexture other;
    other.handle = 9;
    CRenderMesh a = Quad(0, 1);
    CRenderMesh b = Quad(2, 3);

    Render().BeginFrame();
    Render().AddMesh(&atlas, a);
    Render().AddMesh(&atlas, b);
    Render().AddMesh(&other, a);
    Render().EndFrame();

    ASSERT_EQ(m_Device->draws.size(), 2u);
    EXPECT_EQ(Render().GetDrawCalls(), 2);
    // Three quads of two triangles each give 6.
    EXPECT_EQ(Render().GetTriangles(), 6);
    EXPECT_EQ(m_Device->draws[0].texture, 7u);
    EXPECT_EQ(m_Device->draws[1].texture, 9u);
    // The two atlas quads share one batch of 8 vertices; the other texture starts a second batch.
    EXPECT_EQ(m_Device->draws[0].vertices.size(), 8u);
    EXPECT_EQ(m_Device->draws[0].indices, (std::vector<uint16_t>{0, 1, 2, 3, 2, 1, 4, 5, 6, 7, 6, 5}))
        << "the second quad's indices follow its vertices in the batch";
    EXPECT_EQ(m_Device->draws[1].indices, (std::vector<uint16_t>{0, 1, 2, 3, 2, 1}));
    EXPECT_EQ(m_Window->presents, 1);
}

TEST_F(RenderTest, Batching_FirstBatchAppliesTheStateSetThenDrawsAndCountsOnce)
{
    Create();
    CRenderMesh quad = Quad(0, 1);

    Render().BeginFrame();
    Render().AddMesh(nullptr, quad);
    Render().EndFrame();

    EXPECT_EQ(Render().GetDrawCalls(), 1);
    EXPECT_EQ(Render().GetRenderMode(), RENDER_2D);
    const std::vector<std::string> order = m_Device->Calls({"Projection", "Blend", "Draw"});
    // The first batch of a frame sets the projection and blend state before its draw.
    EXPECT_EQ(order, (std::vector<std::string>{"Projection", "Blend 3", "Draw 4 6"}));
}

// The first mesh's sizes, the second mesh's sizes, and the draws expected. When the combined count
// would reach 60,000 vertices or indices, the first mesh is flushed alone before the second is
// added.
struct SLimitCase
{
    int batchVertices;
    int batchIndices;
    int meshVertices;
    int meshIndices;
    size_t draws;
};

class BatchLimit : public RenderTest, public ::testing::WithParamInterface<SLimitCase>
{
};

TEST_P(BatchLimit, ReachingALimitFlushesFirst)
{
    const SLimitCase& c = GetParam();
    Create();
    CRenderMesh big;
    big.Allocate(c.batchVertices, c.batchIndices);
    CRenderMesh mesh;
    mesh.Allocate(c.meshVertices, c.meshIndices);

    Render().BeginFrame();
    Render().AddMesh(nullptr, big);
    Render().AddMesh(nullptr, mesh);
    Render().EndFrame();

    ASSERT_EQ(m_Device->draws.size(), c.draws);
    if (c.draws == 2)
    {
        EXPECT_EQ(m_Device->draws[0].vertices.size(), static_cast<size_t>(c.batchVertices));
        EXPECT_EQ(m_Device->draws[1].vertices.size(), static_cast<size_t>(c.meshVertices));
    }
}

INSTANTIATE_TEST_SUITE_P(RenderTest, BatchLimit,
                         ::testing::Values(SLimitCase{59996, 6, 4, 6, 2},   // 60,000 vertices reached
                                           SLimitCase{59995, 6, 4, 6, 1},   // 59,999 fit
                                           SLimitCase{4, 59994, 4, 6, 2},   // 60,000 indices reached
                                           SLimitCase{4, 59988, 4, 6, 1})); // 59,994 fit

// A mesh that alone reaches 60,000 vertices or indices, or whose last index points past its
// vertices (4 with only 0 to 3 valid), is dropped with the given message.
struct SDropCase
{
    const char* name;
    int vertices;
    int indices;
    uint16_t lastIndex;
    const char* message;
};

class DroppedMesh : public RenderTest, public ::testing::WithParamInterface<SDropCase>
{
};

TEST_P(DroppedMesh, IsLoggedAndTheNextMeshStillDraws)
{
    const SDropCase& c = GetParam();
    Create();
    CRenderMesh bad;
    bad.Allocate(c.vertices, c.indices);
    // Guarded so back() is never called on an empty index list.
    if (c.indices > 0)
    {
        bad.m_Indices.back() = c.lastIndex;
    }
    CRenderMesh quad = Quad(0, 1);

    test::CConsoleCapture console;
    Render().BeginFrame();
    Render().AddMesh(nullptr, bad);
    Render().AddMesh(nullptr, quad);
    Render().EndFrame();

    EXPECT_TRUE(console.Contains(c.message)) << c.name;
    ASSERT_EQ(m_Device->draws.size(), 1u) << c.name;
    EXPECT_EQ(m_Device->draws[0].vertices.size(), 4u) << c.name;
    // Only the following quad's two triangles are counted; the dropped mesh adds nothing.
    EXPECT_EQ(Render().GetTriangles(), 2) << c.name;
}

INSTANTIATE_TEST_SUITE_P(RenderTest, DroppedMesh,
                         ::testing::Values(SDropCase{"60,000 vertices", 60000, 6, 0, "does not fit a batch"},
                                           SDropCase{"60,000 indices", 4, 60000, 0, "does not fit a batch"},
                                           SDropCase{"index past the vertices", 4, 6, 4,
                                                     "is past its 4 vertices"}));

TEST_F(RenderTest, AddMesh_NullTextureAfterATexturedMeshFlushesAndBindsZero)
{
    Create();
    STexture texture;
    texture.handle = 5;
    CRenderMesh quad = Quad(0, 1);

    Render().BeginFrame();
    Render().AddMesh(&texture, quad);
    Render().AddMesh(nullptr, quad);
    Render().AddMesh(nullptr, quad);
    Render().EndFrame();

    // The two untextured meshes join one batch of 8 vertices bound to texture 0.
    ASSERT_EQ(m_Device->draws.size(), 2u) << "none and none are the same texture";
    EXPECT_EQ(m_Device->draws[0].texture, 5u);
    EXPECT_EQ(m_Device->draws[1].texture, 0u);
    EXPECT_EQ(m_Device->draws[1].vertices.size(), 8u);
}

// --- Draw-call limit ------------------------------------------------------------------------------------

struct SCheatCase
{
    bool cheats;
    int limit;
    size_t drawn;
};

class DrawCallLimit : public RenderTest, public ::testing::WithParamInterface<SCheatCase>
{
};

TEST_P(DrawCallLimit, OnlyTheFirstBatchesDrawWhileCheating)
{
    const SCheatCase& c = GetParam();
    // Cheats are read when the render is created, so they are set before Create.
    SetCheats(c.cheats);
    Create();
    App().SetDrawCallLimit(c.limit);
    STexture t1;
    t1.handle = 1;
    STexture t2;
    t2.handle = 2;
    STexture t3;
    t3.handle = 3;
    CRenderMesh quad = Quad(0, 1);

    Render().BeginFrame();
    Render().AddMesh(&t1, quad);
    Render().AddMesh(&t2, quad);
    Render().AddMesh(&t3, quad);
    Render().EndFrame();

    // Three textures give three batches, and the limit decides how many reach the device.
    EXPECT_EQ(m_Device->draws.size(), c.drawn);
    EXPECT_EQ(Render().GetDrawCalls(), 3) << "skipped batches are still counted";
    EXPECT_EQ(m_Device->clears, 1);
    EXPECT_EQ(m_Window->presents, 1);
}

INSTANTIATE_TEST_SUITE_P(RenderTest, DrawCallLimit,
                         ::testing::Values(SCheatCase{true, 0, 0}, SCheatCase{true, -1, 3},
                                           SCheatCase{true, 2, 2}, SCheatCase{false, 0, 3}));

// --- Blend modes ----------------------------------------------------------------------------------------

TEST_F(RenderTest, SetBlendMode_TheCurrentModeDoesNotFlushAnotherDoes)
{
    Create();
    CRenderMesh quad = Quad(0, 1);

    Render().BeginFrame();
    Render().AddMesh(nullptr, quad);
    // Setting the mode already in use keeps the pending batch open.
    Render().SetBlendMode(BLEND_NORMAL);
    EXPECT_TRUE(m_Device->draws.empty());
    // A new mode first flushes the pending batch under the old one.
    Render().SetBlendMode(BLEND_ADD);
    ASSERT_EQ(m_Device->draws.size(), 1u);
    EXPECT_EQ(m_Device->draws[0].blend, BLEND_NORMAL) << "the batch keeps the factors it was collected under";
    Render().AddMesh(nullptr, quad);
    Render().EndFrame();

    ASSERT_EQ(m_Device->draws.size(), 2u);
    EXPECT_EQ(m_Device->draws[1].blend, BLEND_ADD);
}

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
    // Both quads share one texture and so form one batch; only the second quad's colour varies, so
    // 0xFEFFFFFF, whose alpha is 0xFE, is enough to clear the flag.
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
    // The batch collected under normal blending is flagged opaque, while the one after switching
    // to add blending is not.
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
    // One texel with alpha 254 is enough to make the texture translucent; three channels carry no
    // alpha and count as opaque.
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
        // In the mask case the quad is drawn between Begin and Apply, so it is the stencil shape
        // rather than visible colour.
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
    // The counters are reset so that only the compared frames are counted.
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
    // Filling the texture again counts as new texels even with identical bytes, as the NewTexels
    // case shows.
    ASSERT_TRUE(Render().CreateTextureFromPixels(pixel, 4, 1.0f, 1.0f, &texture));
    SettleStates(Render(), *m_Device, *m_Window);
    // Three frames of the same textured quad. The first differs from the settling frame, which
    // drew an untextured quad at 5 to 6, so it is presented; with skipping on and nothing changed,
    // the next two match it and are neither drawn nor presented.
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
    // The first frame differs from the settling one, the second repeats it and is skipped, and the
    // third differs only in its blend mode, giving 2 presents.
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
        // Flush(true) sends the pending batch at once so ReadPixels sees it drawn, and a frame
        // read back this way is presented even when it repeats the last one.
        Render().Flush(true);
        uint8_t rgba[4] = {};
        Render().GetDevice()->ReadPixels(0, 0, 1, 1, rgba);
        EXPECT_EQ(m_Device->draws.size(), static_cast<size_t>(frame + 1)) << "drawn before it is read";
        Render().EndFrame();
    }
    EXPECT_EQ(m_Window->presents, 2);
}

// --- Stencil masks --------------------------------------------------------------------------------------

TEST_F(RenderTest, StencilMask_OneLevelSetsTheStencilAsAlways)
{
    Create();
    CRenderMesh mask = Quad(8, 56);
    CRenderMesh content = Quad(0, 64, RED);

    Render().BeginFrame();
    Render().BeginStencilMask();
    Render().AddMesh(nullptr, mask);
    Render().ApplyStencilMask();
    Render().AddMesh(nullptr, content);
    Render().EndStencilMask();
    Render().AddMesh(nullptr, content);
    Render().EndFrame();

    // The mask quad is drawn with NEVER against 2 and fail=REPLACE, so each of its pixels gets
    // stencil 2 without colour, after a clear to 0. Content drawn with LESS 1 then passes only
    // where 1 is less than the stored value, inside the mask. After the end the stencil is off and
    // content draws everywhere.
    EXPECT_EQ(m_Device->Calls({"Stencil", "ClearStencil", "Draw", "ColorWrite off"}),
              (std::vector<std::string>{"Stencil NEVER 2 fail=REPLACE pass=KEEP", "ClearStencil 0",
                                        "Draw 4 6", "Stencil LESS 1 fail=REPLACE pass=KEEP", "Draw 4 6",
                                        "Stencil off", "Draw 4 6"}));
}

TEST_F(RenderTest, StencilMask_InnerMaskIsClippedByTheOuterAndItsEndRestoresIt)
{
    Create();
    CRenderMesh screen = Quad(8, 56);
    CRenderMesh list = Quad(0, 20);
    CRenderMesh sibling = Quad(30, 40);
    CRenderMesh everywhere = Quad(0, 64, RED);
    CRenderMesh everywhereGreen = Quad(0, 64, GREEN);
    CRenderMesh everywhereBlue = Quad(0, 64, BLUE);
    // Row() turns each cell of the device's row into a letter by colour, and '.' marks cells not
    // drawn.
    const std::map<uint32_t, char> letters{{RED, 'r'}, {GREEN, 'g'}, {BLUE, 'b'}, {WHITE, 'w'}};

    Render().BeginFrame();
    Render().BeginStencilMask();
    Render().AddMesh(nullptr, screen);
    Render().ApplyStencilMask();

    Render().BeginStencilMask();
    Render().AddMesh(nullptr, list);
    Render().ApplyStencilMask();
    Render().AddMesh(nullptr, everywhere);
    Render().EndStencilMask();
    Render().Flush(true);
    // The outer mask covers 8 to 56 and the list 0 to 20, so red fills only 8 to 20: 8 dots, 12
    // reds, then 44 dots.
    EXPECT_EQ(m_Device->Row(letters), std::string(8, '.') + std::string(12, 'r') + std::string(44, '.'))
        << "the list shows only where both masks hold";

    Render().BeginStencilMask();
    Render().AddMesh(nullptr, sibling);
    Render().ApplyStencilMask();
    Render().AddMesh(nullptr, everywhereGreen);
    Render().EndStencilMask();
    Render().Flush(true);
    // The sibling at 30 to 40 lies inside the outer mask, so 10 green cells appear while the
    // earlier red stays.
    EXPECT_EQ(m_Device->Row(letters), std::string(8, '.') + std::string(12, 'r') + std::string(10, '.') +
                                          std::string(10, 'g') + std::string(24, '.'))
        << "a second inner mask starts from the outer mask alone";

    Render().AddMesh(nullptr, everywhereBlue);
    Render().Flush(true);
    // Blue over the whole row is clipped to the outer mask's 8 to 56, 48 cells, covering the
    // earlier colours.
    EXPECT_EQ(m_Device->Row(letters), std::string(8, '.') + std::string(48, 'b') + std::string(8, '.'))
        << "after the inner End the outer mask clips again";

    Render().EndStencilMask();
    Render().AddMesh(nullptr, everywhere);
    Render().EndFrame();
    // With every mask ended, red covers all 64 cells.
    EXPECT_EQ(m_Device->Row(letters), std::string(64, 'r'));
}

// --- The screen rectangle ------------------------------------------------------------------------------

TEST_F(RenderTest, DrawRect_WorldPositionAndScaleWithThePlaceholder)
{
    Create();
    App().GetTextureManager().GetPlaceholder()->handle = 42;
    Transform parent;
    parent.position = Vector(100.0f, 50.0f, 0.0f);
    parent.scale = Vector(2.0f, 2.0f, 1.0f);
    Transform child;
    child.parent = &parent;
    CQuadMesh quad;

    Render().BeginFrame();
    // Scale 2 turns the 10 by 20 rectangle into 20 by 40 centred on the parent's (100, 50): x from
    // 90 to 110 and y from 30 to 70.
    quad.DrawRect(child, Vector(10.0f, 20.0f, 0.0f));
    Render().EndFrame();

    ASSERT_EQ(m_Device->draws.size(), 1u);
    const CRecordingDevice::SDraw& draw = m_Device->draws[0];
    EXPECT_EQ(draw.texture, 42u);
    const float xs[4] = {90.0f, 110.0f, 90.0f, 110.0f};
    const float ys[4] = {30.0f, 30.0f, 70.0f, 70.0f};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(draw.vertices[i].x, xs[i]) << i;
        EXPECT_EQ(draw.vertices[i].y, ys[i]) << i;
        // The rectangle is drawn in opaque black.
        EXPECT_EQ(draw.vertices[i].colour, 0xFF000000u) << i;
    }
}

TEST_F(RenderTest, ApplicationDraw_ClipsTheFrameToTheScreenRectangle)
{
    auto clock = std::make_unique<test::CFakeClock>();
    test::CFakeClock* fake = clock.get();
    App().SetTimeManager(std::move(clock));
    Create();
    App().GetTextureManager().GetPlaceholder()->handle = 42;
    CRenderMesh content = Quad(0, 64, RED);
    // The callback's content is drawn inside the application's own frame.
    App().SetDrawCallback([&](CRenderState&) { Render().AddMesh(nullptr, content); });

    fake->now += 20.0;
    App().Update();
    App().Draw();

    // Draw clears the frame, writes the screen rectangle into the stencil with the placeholder
    // texture bound, draws the callback's content untextured and clipped by LESS 1, and turns the
    // stencil off.
    EXPECT_EQ(m_Device->Calls({"Clear", "Stencil", "ClearStencil", "Draw", "Bind"}),
              (std::vector<std::string>{"Clear", "Stencil NEVER 2 fail=REPLACE pass=KEEP", "ClearStencil 0",
                                        "Bind 42", "Draw 4 6", "Stencil LESS 1 fail=REPLACE pass=KEEP",
                                        "Bind 0", "Draw 4 6", "Stencil off"}));
    EXPECT_EQ(m_Window->presents, 1);
}

// --- Lines ----------------------------------------------------------------------------------------------

struct SLineCase
{
    float x1, y1, x2, y2, width;
    float minX, maxX, minY, maxY;
};

class DrawLine : public RenderTest, public ::testing::WithParamInterface<SLineCase>
{
};

TEST_P(DrawLine, IsTwiceItsWidthThickAndUntextured)
{
    const SLineCase& c = GetParam();
    Create();
    // The add mode set here is replaced, since a line is drawn and left in normal blending.
    Render().SetBlendMode(BLEND_ADD);

    Render().BeginFrame();
    Render().DrawLine(c.width, c.x1, c.y1, c.x2, c.y2, Color(255, 10, 20, 30));
    Render().EndFrame();

    EXPECT_EQ(Render().GetBlendMode(), BLEND_NORMAL);
    ASSERT_EQ(m_Device->draws.size(), 1u);
    const CRecordingDevice::SDraw& draw = m_Device->draws[0];
    EXPECT_EQ(draw.texture, 0u);
    EXPECT_EQ(draw.blend, BLEND_NORMAL);
    ASSERT_EQ(draw.vertices.size(), 4u);
    float minX = draw.vertices[0].x;
    float maxX = minX;
    float minY = draw.vertices[0].y;
    float maxY = minY;
    for (const SVertex& v : draw.vertices)
    {
        minX = std::min(minX, v.x);
        maxX = std::max(maxX, v.x);
        minY = std::min(minY, v.y);
        maxY = std::max(maxY, v.y);
        // Color(255, 10, 20, 30) packs as alpha 0xFF followed by 0x0A, 0x14 and 0x1E.
        EXPECT_EQ(v.colour, 0xFF0A141Eu);
    }
    EXPECT_NEAR(minX, c.minX, 1e-5f);
    EXPECT_NEAR(maxX, c.maxX, 1e-5f);
    EXPECT_NEAR(minY, c.minY, 1e-5f);
    EXPECT_NEAR(maxY, c.maxY, 1e-5f);
}

// The corners lie one width either side of the line along its unit normal. For (0, 0) to (3, 4),
// the length is 5 and the normal scaled by width 5 is (4, -3), giving corners (4, -3), (-4, 3),
// (7, 1) and (-1, 7).
INSTANTIATE_TEST_SUITE_P(RenderTest, DrawLine,
                         ::testing::Values(SLineCase{0, 0, 10, 0, 1, 0, 10, -1, 1},  // horizontal
                                           SLineCase{0, 0, 0, 10, 2, -2, 2, 0, 10},  // vertical
                                           SLineCase{0, 0, 3, 4, 5, -4, 7, -3, 7})); // normal (4, -3)

// --- Textures from pixels -------------------------------------------------------------------------------

TEST_F(RenderTest, CreateTextureFromPixels_ThreeChannelsGiveOpaqueBgraTexels)
{
    Create();
    STexture target;
    const std::vector<uint8_t> rgb{10, 20, 30, 40, 50, 60};

    ASSERT_TRUE(Render().CreateTextureFromPixels(rgb, 3, 2.0f, 1.0f, &target));

    ASSERT_NE(target.handle, 0u);
    EXPECT_EQ(target.width, 2.0f);
    EXPECT_EQ(target.height, 1.0f);
    // Each RGB texel becomes B, G, R with alpha 255: 10, 20, 30 turns into 30, 20, 10, 255.
    EXPECT_EQ(m_Device->textures[target.handle].bgra,
              (std::vector<uint8_t>{30, 20, 10, 255, 60, 50, 40, 255}));
    EXPECT_EQ(target.coverage.GetTexelCount(), 2u);
    EXPECT_TRUE(target.coverage.IsCovered(0) && target.coverage.IsCovered(1));
    EXPECT_TRUE(target.opaque);
}

TEST_F(RenderTest, CreateTextureFromPixels_SameSizeReusesAnotherSizeRecreates)
{
    Create();
    STexture target;
    // 4 by 4 texels of four channels take 64 bytes, enough for both sizes requested below.
    const std::vector<uint8_t> rgba(4 * 4 * 4, 7);
    ASSERT_TRUE(Render().CreateTextureFromPixels(rgba, 4, 2.0f, 2.0f, &target));
    const unsigned int first = target.handle;

    ASSERT_TRUE(Render().CreateTextureFromPixels(rgba, 4, 2.0f, 2.0f, &target));
    EXPECT_EQ(target.handle, first);

    // A new size deletes the old texture and creates one with a new handle.
    ASSERT_TRUE(Render().CreateTextureFromPixels(rgba, 4, 4.0f, 4.0f, &target));
    EXPECT_NE(target.handle, first);
    EXPECT_EQ(m_Device->textures.count(first), 0u) << "the old texture is deleted";
    EXPECT_EQ(m_Device->textures[target.handle].width, 4);
    EXPECT_EQ(m_Device->textures[target.handle].bgra.size(), 64u);
    EXPECT_EQ(target.width, 4.0f);
}

TEST_F(RenderTest, CreateTextureFromPixels_AShortBufferIsRefused)
{
    Create();
    STexture target;
    // 11 bytes, one short of the 12 that 2 by 2 RGB needs.
    const std::vector<uint8_t> rgb(2 * 2 * 3 - 1, 0);
    test::CConsoleCapture console;

    EXPECT_FALSE(Render().CreateTextureFromPixels(rgb, 3, 2.0f, 2.0f, &target));
    EXPECT_FALSE(Render().CreateTextureFromPixels(rgb, 2, 1.0f, 1.0f, &target));

    EXPECT_TRUE(console.Contains("too short"));
    // Neither refused call creates a texture or changes the handle.
    EXPECT_EQ(target.handle, 0u);
    EXPECT_TRUE(m_Device->textures.empty());
}

TEST_F(RenderTest, CreateTextureFromSplitAlpha_TheRightHalfIsTheAlpha)
{
    Create();
    STexture target;
    // One row of four pixels: two colours, then their alphas in the red bytes.
    const std::vector<uint8_t> rgb{1, 2, 3, 4, 5, 6, 200, 0, 0, 0, 9, 9};

    // The source is 4 pixels wide, so the texture is 2 wide: pixel 0 (1, 2, 3) takes alpha 200
    // from pixel 2's red, and pixel 1 (4, 5, 6) takes alpha 0 from pixel 3's red.
    ASSERT_TRUE(Render().CreateTextureFromSplitAlpha(rgb, 3, 4.0f, 1.0f, &target));

    EXPECT_EQ(target.width, 2.0f);
    EXPECT_EQ(m_Device->textures[target.handle].bgra, (std::vector<uint8_t>{3, 2, 1, 200, 6, 5, 4, 0}));
}

// --- Alpha mask -----------------------------------------------------------------------------------------

TEST_F(RenderTest, CreateAlphaMask_TableOfColumnsWithTheLastColumnAndRowFalse)
{
    STexture texture;
    texture.width = 3.0f;
    texture.height = 2.0f;
    // Covered where the alpha would be 9: 0, 9, 9 over 9, 0, 9.
    texture.coverage.Reset(6);
    for (size_t texel : {1, 2, 3, 5})
    {
        texture.coverage.Set(texel, true);
    }

    // The table is indexed by column, then by row.
    const std::vector<std::vector<uint8_t>> mask = Render().CreateAlphaMask(&texture, 1.0f, 0.0f, 4.0f, 2.0f);

    // Columns 1..4 by rows 0..2; column 3 lies outside the texture, column 4 and row 2 are past the end.
    const std::vector<std::vector<uint8_t>> expected{{1, 0, 0}, {1, 1, 0}, {0, 0, 0}, {0, 0, 0}};
    EXPECT_EQ(mask, expected);
    // These two requests return no table at all.
    EXPECT_TRUE(Render().CreateAlphaMask(&texture, 2.0f, 0.0f, 1.0f, 2.0f).empty());
    EXPECT_TRUE(Render().CreateAlphaMask(&texture, 0.0f, 2.0f, 2.0f, 1.0f).empty());
}

// --- Device reset and creation --------------------------------------------------------------------------

TEST_F(RenderTest, ResetDevice_BracketsWithRenderChangesAndForgetsTheRenderMode)
{
    Create();
    std::vector<std::string> order;
    App().SetRenderChangeCallback(
        [&](RenderChangeType type) {
            // Each notification is recorded with the device call made last before it.
            order.push_back(std::to_string(type) +
                            (m_Device->calls.empty() ? "" : " " + m_Device->calls.back()));
        });
    Render().SetRenderMode(RENDER_2D);
    Render().SetBlendMode(BLEND_SCREEN);
    m_Window->drawable = {800, 600};
    m_Device->calls.clear();

    Render().ResetDevice();

    // The reset is bracketed by one notification before any device call and one after the new
    // projection.
    EXPECT_EQ(order, (std::vector<std::string>{"0", "1 Projection"}));
    EXPECT_EQ(Render().GetRenderMode(), RENDER_NONE);
    EXPECT_EQ(Render().GetBlendMode(), BLEND_SCREEN) << "a reset keeps the blend mode";
    EXPECT_EQ(m_Device->viewportWidth, 800);
    EXPECT_EQ(m_Device->viewportHeight, 600);
    const CAppEnvironment& environment = App().GetEnvironment();
    // The new projection comes from the environment's scale and window size.
    EXPECT_EQ(m_Device->projection,
              (std::array<float, 4>{environment.GetScale().x, environment.GetScale().y,
                                    environment.GetWindowSize().x, environment.GetWindowSize().y}));

    CRenderMesh quad = Quad(0, 1);
    m_Device->calls.clear();
    Render().BeginFrame();
    Render().AddMesh(nullptr, quad);
    Render().EndFrame();
    EXPECT_EQ(m_Device->Calls({"Projection", "Blend", "Draw"}),
              (std::vector<std::string>{"Projection", "Blend 2", "Draw 4 6"}))
        << "the next batch applies the state set again, with the remembered blend mode";
}

TEST_F(RenderTest, ResetDevice_ReadsCheatsAgain)
{
    Create();
    // The limit of 0 is set before cheats, and cheats are read only at creation or reset, so it
    // has no effect on the first frame.
    App().SetDrawCallLimit(0);
    CRenderMesh quad = Quad(0, 1);
    SetCheats(true);

    Render().BeginFrame();
    Render().AddMesh(nullptr, quad);
    Render().EndFrame();
    EXPECT_EQ(m_Device->draws.size(), 1u) << "cheats are read at a reset only";

    Render().ResetDevice();
    Render().BeginFrame();
    Render().AddMesh(nullptr, quad);
    Render().EndFrame();
    // After the reset, cheats are on and the limit of 0 holds, so the second frame draws nothing
    // and the count stays at 1.
    EXPECT_EQ(m_Device->draws.size(), 1u);
}

TEST_F(RenderTest, Create_FailedDevicePrintsTheErrorAndEverythingIsSkipped)
{
    // The recording device refuses Init, so Create fails.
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
    // After the failed Init no device call is made at all: no draw, stencil, line or texture call,
    // and no present.
    EXPECT_EQ(m_Device->calls, (std::vector<std::string>{"Init"}));
    EXPECT_EQ(m_Window->presents, 0);
}

} // namespace
