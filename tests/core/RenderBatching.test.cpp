// How the renderer batches meshes into draw calls: by texture and state, up to its limits, under the
// draw-call cheat and across blend modes.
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

// --- Batching -------------------------------------------------------------------------------------------

TEST_F(RenderTest, Batching_SameTextureIsOneCallAndAnotherTextureAddsOne)
{
    Create();
    STexture atlas;
    atlas.handle = 7;
    STexture other;
    other.handle = 9;
    // Each Quad(a, b) gives a mesh of 4 vertices and 6 indices, so a merged batch of two holds 8
    // vertices and 12 indices.
    CRenderMesh a = Quad(0, 1);
    CRenderMesh b = Quad(2, 3);

    Render().BeginFrame();
    Render().AddMesh(&atlas, a);
    Render().AddMesh(&atlas, b);
    Render().AddMesh(&other, a);
    Render().EndFrame();

    // Meshes a and b share the atlas and merge into one batch, and the switch to the other texture
    // starts a second. That gives 2 draws and (12 + 6) / 3 = 6 triangles.
    ASSERT_EQ(m_Device->draws.size(), 2u);
    EXPECT_EQ(Render().GetDrawCalls(), 2);
    EXPECT_EQ(Render().GetTriangles(), 6);
    EXPECT_EQ(m_Device->draws[0].texture, 7u);
    EXPECT_EQ(m_Device->draws[1].texture, 9u);
    EXPECT_EQ(m_Device->draws[0].vertices.size(), 8u);
    // In the merged batch, b's indices are offset by a's 4 vertices, so 0,1,2,3,2,1 becomes
    // 4,5,6,7,6,5.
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
    // Only the projection, blend and draw calls are compared, in the order the device received
    // them. "Draw 4 6" is the single quad's 4 vertices and 6 indices.
    const std::vector<std::string> order = m_Device->Calls({"Projection", "Blend", "Draw"});
    EXPECT_EQ(order, (std::vector<std::string>{"Projection", "Blend 3", "Draw 4 6"}));
}

// Describes a first mesh that fills most of a batch, a second mesh added after it, and the number
// of device draws expected.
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
    // Only a flushed case has a second draw whose sizes can be checked against each mesh.
    if (c.draws == 2)
    {
        EXPECT_EQ(m_Device->draws[0].vertices.size(), static_cast<size_t>(c.batchVertices));
        EXPECT_EQ(m_Device->draws[1].vertices.size(), static_cast<size_t>(c.meshVertices));
    }
}

// Vertex rows: 59,996 + 4 reaches 60,000 and flushes the first mesh alone, while 59,995 + 4 =
// 59,999 still merges. Index rows: 59,994 + 6 = 60,000 flushes, while 59,988 + 6 = 59,994 merges.
INSTANTIATE_TEST_SUITE_P(RenderTest, BatchLimit,
                         ::testing::Values(SLimitCase{59996, 6, 4, 6, 2},   // 60,000 vertices reached
                                           SLimitCase{59995, 6, 4, 6, 1},   // 59,999 fit
                                           SLimitCase{4, 59994, 4, 6, 2},   // 60,000 indices reached
                                           SLimitCase{4, 59988, 4, 6, 1})); // 59,994 fit

// Holds a label for failure output, the bad mesh's sizes, the value written into its last index,
// and the text expected in the console.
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
    // The guard keeps back() off an empty index list. Every listed case has indices, so the last
    // index is always overwritten.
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

    // The dropped mesh adds nothing: the one draw holds only the quad's 4 vertices, and the count
    // is 2 triangles.
    EXPECT_TRUE(console.Contains(c.message)) << c.name;
    ASSERT_EQ(m_Device->draws.size(), 1u) << c.name;
    EXPECT_EQ(m_Device->draws[0].vertices.size(), 4u) << c.name;
    EXPECT_EQ(Render().GetTriangles(), 2) << c.name;
}

// The first two rows exceed the batch limits on their own. In the third, index 4 is out of range,
// because a 4-vertex mesh only has indices 0 to 3.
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

    // The textured quad is flushed by the first null mesh. The two null meshes then merge into one
    // batch of 8 vertices drawn with handle 0.
    ASSERT_EQ(m_Device->draws.size(), 2u) << "none and none are the same texture";
    EXPECT_EQ(m_Device->draws[0].texture, 5u);
    EXPECT_EQ(m_Device->draws[1].texture, 0u);
    EXPECT_EQ(m_Device->draws[1].vertices.size(), 8u);
}

// --- Draw-call limit ------------------------------------------------------------------------------------

struct SCheatCase
{
    // Sets whether cheats are on, the draw-call limit handed to the app, and how many batches
    // should reach the device.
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

    // Each of the three textures forces its own batch, so three batches are counted, but only the
    // allowed ones are drawn. Clear and present still run once either way.
    EXPECT_EQ(m_Device->draws.size(), c.drawn);
    EXPECT_EQ(Render().GetDrawCalls(), 3) << "skipped batches are still counted";
    EXPECT_EQ(m_Device->clears, 1);
    EXPECT_EQ(m_Window->presents, 1);
}

// With cheats on, a limit of 0 draws nothing, -1 draws all 3 and 2 draws 2. With cheats off, the 0
// limit is ignored and all 3 draw.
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
    // Setting the mode already in use leaves the pending batch open, so nothing is drawn yet.
    Render().SetBlendMode(BLEND_NORMAL);
    EXPECT_TRUE(m_Device->draws.empty());
    // Changing the mode draws the pending batch first, so it stays under BLEND_NORMAL. The next
    // quad then starts a batch under BLEND_ADD.
    Render().SetBlendMode(BLEND_ADD);
    ASSERT_EQ(m_Device->draws.size(), 1u);
    EXPECT_EQ(m_Device->draws[0].blend, BLEND_NORMAL) << "the batch keeps the factors it was collected under";
    Render().AddMesh(nullptr, quad);
    Render().EndFrame();

    ASSERT_EQ(m_Device->draws.size(), 2u);
    EXPECT_EQ(m_Device->draws[1].blend, BLEND_ADD);
}

} // namespace
