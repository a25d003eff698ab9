#include "RenderMesh.h"

#include "QuadMesh.h"
#include "TextureManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numbers>
#include <vector>

using namespace ZEL;

namespace
{

constexpr uint32_t COLOUR = 0x80402010u;

// Twice the signed area of the triangle of slots 0, 1, 2, positive when it turns clockwise on screen
// (y grows downward).
std::vector<uint16_t> Indices(const CRenderMesh& mesh)
{
    return {mesh.m_Indices.begin(), mesh.m_Indices.end()};
}

float Winding(const CRenderMesh& mesh)
{
    const SVertex& p0 = mesh.m_Vertices[0];
    const SVertex& p1 = mesh.m_Vertices[1];
    const SVertex& p2 = mesh.m_Vertices[2];
    return (p1.x - p0.x) * (p2.y - p0.y) - (p1.y - p0.y) * (p2.x - p0.x);
}

TEST(RenderMesh, Allocate_WhiteVerticesAtTheOriginAndZeroIndices)
{
    CRenderMesh mesh;
    mesh.Allocate(3, 5);

    ASSERT_EQ(mesh.GetVertexCount(), 3);
    ASSERT_EQ(mesh.GetIndexCount(), 5);
    for (const SVertex& v : mesh.m_Vertices)
    {
        EXPECT_EQ(v.colour, 0xFFFFFFFFu);
        EXPECT_EQ(v.x, 0.0f);
        EXPECT_EQ(v.u, 0.0f);
        EXPECT_EQ(v.v, 0.0f);
    }
    EXPECT_EQ(Indices(mesh), (std::vector<uint16_t>(5, 0)));
}

TEST(RenderMesh, SetQuadFromMatrix_IdentityAddsHalfAUnitToEveryCorner)
{
    CRenderMesh mesh;
    mesh.Allocate(4, 6);
    AffineMatrix M;

    mesh.SetQuadFromMatrix(SUVRect{0.25f, 0.5f, 0.75f, 1.0f}, M, 100.0f, 50.0f, COLOUR, nullptr, false, 10.0f,
                           20.0f);

    const float xs[4] = {10.5f, 110.5f, 10.5f, 110.5f};
    const float ys[4] = {20.5f, 20.5f, 70.5f, 70.5f};
    const float us[4] = {0.25f, 0.75f, 0.25f, 0.75f};
    const float vs[4] = {0.5f, 0.5f, 1.0f, 1.0f};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(mesh.m_Vertices[i].x, xs[i]) << i;
        EXPECT_EQ(mesh.m_Vertices[i].y, ys[i]) << i;
        EXPECT_EQ(mesh.m_Vertices[i].u, us[i]) << i;
        EXPECT_EQ(mesh.m_Vertices[i].v, vs[i]) << i;
        EXPECT_EQ(mesh.m_Vertices[i].colour, COLOUR) << i;
    }
    EXPECT_EQ(Indices(mesh), (std::vector<uint16_t>{0, 1, 2, 3, 2, 1}));
    EXPECT_TRUE(mesh.m_Dirty);
    EXPECT_EQ(M.px, 110.0f) << "the last corner transformed stays in the matrix";
    EXPECT_EQ(M.py, 70.0f);
}

TEST(RenderMesh, SetQuadFromMatrix_NegativeWidthExtendsLeftAndMirrorsTheTexture)
{
    CRenderMesh mesh;
    mesh.Allocate(4, 6);
    AffineMatrix M;

    mesh.SetQuadFromMatrix(SUVRect{}, M, -100.0f, 10.0f, COLOUR, nullptr, false, 0.0f, 0.0f);

    EXPECT_EQ(mesh.m_Vertices[0].x, -99.5f);
    EXPECT_EQ(mesh.m_Vertices[1].x, 0.5f);
    EXPECT_EQ(mesh.m_Vertices[0].u, 1.0f) << "the left edge shows the texture's right edge";
    EXPECT_EQ(mesh.m_Vertices[1].u, 0.0f);
    EXPECT_GT(Winding(mesh), 0.0f);
}

TEST(RenderMesh, SetQuadFromMatrix_NegativeHeightExtendsUpAndMirrorsTheTexture)
{
    CRenderMesh mesh;
    mesh.Allocate(4, 6);
    AffineMatrix M;

    mesh.SetQuadFromMatrix(SUVRect{}, M, 10.0f, -40.0f, COLOUR, nullptr, false, 0.0f, 0.0f);

    EXPECT_EQ(mesh.m_Vertices[0].y, -39.5f);
    EXPECT_EQ(mesh.m_Vertices[2].y, 0.5f);
    EXPECT_EQ(mesh.m_Vertices[0].v, 1.0f);
    EXPECT_EQ(mesh.m_Vertices[2].v, 0.0f);
}

struct SMirrorCase
{
    float a;
    float d;
    int slots[4]; // where corners 0..3 land
};

class MirroredQuad : public ::testing::TestWithParam<SMirrorCase>
{
};

TEST_P(MirroredQuad, CornersMoveSlotsKeepTheirUvAndTheQuadStaysClockwise)
{
    const SMirrorCase& c = GetParam();
    CRenderMesh mesh;
    mesh.Allocate(4, 6);
    AffineMatrix M(c.a, 0.0f, 0.0f, c.d, 0.0f, 0.0f);

    mesh.SetQuadFromMatrix(SUVRect{}, M, 20.0f, 10.0f, COLOUR, nullptr, false, 0.0f, 0.0f);

    const float cornerX[4] = {0.0f, 20.0f, 0.0f, 20.0f};
    const float cornerY[4] = {0.0f, 0.0f, 10.0f, 10.0f};
    const float cornerU[4] = {0.0f, 1.0f, 0.0f, 1.0f};
    const float cornerV[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    for (size_t i = 0; i < 4; ++i)
    {
        const SVertex& slot = mesh.m_Vertices[static_cast<size_t>(c.slots[i])];
        EXPECT_EQ(slot.x, c.a * cornerX[i] + 0.5f) << "corner " << i;
        EXPECT_EQ(slot.y, c.d * cornerY[i] + 0.5f) << "corner " << i;
        EXPECT_EQ(slot.u, cornerU[i]) << "corner " << i;
        EXPECT_EQ(slot.v, cornerV[i]) << "corner " << i;
    }
    EXPECT_GT(Winding(mesh), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(RenderMesh, MirroredQuad,
                         ::testing::Values(SMirrorCase{1.0f, 1.0f, {0, 1, 2, 3}},
                                           SMirrorCase{-1.0f, 1.0f, {1, 0, 3, 2}},
                                           SMirrorCase{1.0f, -1.0f, {2, 3, 0, 1}},
                                           SMirrorCase{-1.0f, -1.0f, {3, 2, 1, 0}}));

TEST(RenderMesh, SetQuadFromMatrix_CornerOffsetsAreAddedAfterTheTransform)
{
    CRenderMesh mesh;
    mesh.Allocate(4, 6);
    mesh.SetCornerOffset(3, Vector(3.0f, -2.0f, 0.0f));
    AffineMatrix M = AffineMatrix::Scaling(2.0f, 2.0f);

    mesh.SetQuadFromMatrix(SUVRect{}, M, 10.0f, 10.0f, COLOUR, nullptr, false, 0.0f, 0.0f);

    EXPECT_EQ(mesh.m_Vertices[3].x, 23.5f);
    EXPECT_EQ(mesh.m_Vertices[3].y, 18.5f);
    EXPECT_EQ(mesh.m_Vertices[0].x, 0.5f);
}

struct STileCase
{
    const char* name;
    float textureWidth;
    float textureHeight;
    bool withTexture;
    float u;
    float v;
};

class TiledQuad : public ::testing::TestWithParam<STileCase>
{
};

TEST_P(TiledQuad, RepeatsTheTextureOnlyWhenItHasASize)
{
    const STileCase& c = GetParam();
    STexture texture;
    texture.width = c.textureWidth;
    texture.height = c.textureHeight;
    CRenderMesh mesh;
    mesh.Allocate(4, 6);
    AffineMatrix M;

    mesh.SetQuadFromMatrix(SUVRect{}, M, 256.0f, 128.0f, COLOUR, c.withTexture ? &texture : nullptr, true,
                           0.0f, 0.0f);

    EXPECT_EQ(mesh.m_Vertices[0].u, 0.0f) << c.name;
    EXPECT_EQ(mesh.m_Vertices[0].v, 0.0f) << c.name;
    EXPECT_EQ(mesh.m_Vertices[3].u, c.u) << c.name;
    EXPECT_EQ(mesh.m_Vertices[3].v, c.v) << c.name;
}

INSTANTIATE_TEST_SUITE_P(RenderMesh, TiledQuad,
                         ::testing::Values(STileCase{"64 x 64", 64.0f, 64.0f, true, 4.0f, 2.0f},
                                           STileCase{"no texture", 0.0f, 0.0f, false, 1.0f, 1.0f},
                                           STileCase{"zero size", 0.0f, 64.0f, true, 1.0f, 1.0f}));

TEST(RenderMesh, SetQuadFromMatrix_MirroredTiledQuadShowsTheSameTilesMirrored)
{
    STexture texture;
    texture.width = 64.0f;
    texture.height = 64.0f;
    CRenderMesh mesh;
    mesh.Allocate(4, 6);
    AffineMatrix M = AffineMatrix::Scaling(-1.0f, 1.0f);

    mesh.SetQuadFromMatrix(SUVRect{}, M, 256.0f, 128.0f, COLOUR, &texture, true, 0.0f, 0.0f);

    EXPECT_EQ(mesh.m_Vertices[0].u, 4.0f);
    EXPECT_EQ(mesh.m_Vertices[1].u, 0.0f);
}

TEST(RenderMesh, SetQuadFromTransform_PivotIsNotApplied)
{
    Transform T;
    T.pivot = Vector(5.0f, 5.0f, 0.0f);
    CRenderMesh mesh;
    mesh.Allocate(4, 6);

    mesh.SetQuadFromTransform(SUVRect{}, T, 10.0f, 10.0f, COLOUR, 0.0f, 0.0f);

    EXPECT_EQ(mesh.m_Vertices[0].x, 0.5f);
    EXPECT_EQ(mesh.m_Vertices[0].y, 0.5f);
    EXPECT_EQ(mesh.m_Vertices[3].x, 10.5f);
}

TEST(RenderMesh, SetQuadFromTransform_QuarterTurnIsClockwiseAndNotAMirror)
{
    Transform T;
    T.rotation = std::numbers::pi_v<float> / 2.0f;
    CRenderMesh mesh;
    mesh.Allocate(4, 6);

    mesh.SetQuadFromTransform(SUVRect{}, T, 1.0f, 1.0f, COLOUR, 0.0f, 0.0f);

    // (1, 0) turns to (0, 1); the matrix's a is a hair below 0, yet the flags come from the scale.
    EXPECT_NEAR(mesh.m_Vertices[1].x, 0.5f, 1e-5f);
    EXPECT_NEAR(mesh.m_Vertices[1].y, 1.5f, 1e-5f);
    EXPECT_EQ(mesh.m_Vertices[1].u, 1.0f);
    EXPECT_EQ(mesh.m_Vertices[1].v, 0.0f);
}

TEST(RenderMesh, SetQuadFromTransform_NegativeScaleMirrors)
{
    Transform T;
    T.scale = Vector(-1.0f, 1.0f, 1.0f);
    CRenderMesh mesh;
    mesh.Allocate(4, 6);

    mesh.SetQuadFromTransform(SUVRect{}, T, 10.0f, 10.0f, COLOUR, 0.0f, 0.0f);

    EXPECT_EQ(mesh.m_Vertices[0].x, -9.5f);
    EXPECT_EQ(mesh.m_Vertices[0].u, 1.0f);
    EXPECT_GT(Winding(mesh), 0.0f);
}

TEST(RenderMesh, QuadBuilders_GiveAMeshOfAnotherSizeFourVertices)
{
    CRenderMesh mesh;
    AffineMatrix M;

    mesh.SetQuadFromMatrix(SUVRect{}, M, 1.0f, 1.0f, COLOUR, nullptr, false, 0.0f, 0.0f);

    EXPECT_EQ(mesh.GetVertexCount(), 4);
    EXPECT_EQ(Indices(mesh), (std::vector<uint16_t>{0, 1, 2, 3, 2, 1}));
}

// A quad's arrays live inside the mesh and longer ones on the heap; every change of size, either way, gives
// fresh arrays of the new size, and a copy owns its own.
TEST(RenderMesh, Allocate_SizesAcrossTheQuadGiveFreshArrays)
{
    struct SCase
    {
        int vertices;
        int indices;
    };
    const SCase cases[] = {{4, 6}, {9, 12}, {9, 12}, {2, 3}, {40, 60}, {4, 12}, {0, 0}, {4, 6}};
    CRenderMesh mesh;
    for (const SCase& c : cases)
    {
        for (SVertex& v : mesh.m_Vertices)
        {
            v = SVertex{7.0f, 7.0f, 7.0f, 0x01020304u, 7.0f, 7.0f};
        }
        std::fill(mesh.m_Indices.begin(), mesh.m_Indices.end(), uint16_t{7});

        mesh.Allocate(c.vertices, c.indices);

        ASSERT_EQ(mesh.GetVertexCount(), c.vertices) << c.vertices;
        ASSERT_EQ(mesh.GetIndexCount(), c.indices) << c.indices;
        for (const SVertex& v : mesh.m_Vertices)
        {
            EXPECT_EQ(v.x, 0.0f) << c.vertices;
            EXPECT_EQ(v.colour, 0xFFFFFFFFu) << c.vertices;
        }
        EXPECT_EQ(Indices(mesh), std::vector<uint16_t>(static_cast<size_t>(c.indices), 0)) << c.indices;

        CRenderMesh copy = mesh;
        ASSERT_EQ(copy.GetVertexCount(), c.vertices);
        ASSERT_EQ(copy.GetIndexCount(), c.indices);
        if (c.vertices > 0)
        {
            copy.m_Vertices[0].x = 1.0f;
            EXPECT_EQ(mesh.m_Vertices[0].x, 0.0f) << "the copy has arrays of its own, " << c.vertices;
        }
    }
}

// Offsets are held only once one is set: a zero offset first, corners outside 0 to 3 and a copy taken
// before a change leave every other corner where it was.
TEST(RenderMesh, CornerOffsets_OutsideCornersIgnoredAndACopyOwnsItsOwn)
{
    CRenderMesh mesh;
    mesh.SetCornerOffset(0, Vector());
    mesh.SetCornerOffset(1, Vector(10.0f, 0.0f));
    mesh.SetCornerOffset(3, Vector(10.0f, -2.0f));
    mesh.SetCornerOffset(-1, Vector(50.0f, 50.0f));
    mesh.SetCornerOffset(4, Vector(50.0f, 50.0f));
    const CRenderMesh copy = mesh;
    mesh.SetCornerOffset(1, Vector(20.0f, 0.0f));

    const struct
    {
        const CRenderMesh* source;
        float x1;
    } cases[] = {{&mesh, 20.0f}, {&copy, 10.0f}};
    for (const auto& c : cases)
    {
        CRenderMesh built = *c.source;
        AffineMatrix M = AffineMatrix::Scaling(2.0f, 2.0f);
        built.SetQuadFromMatrix(SUVRect{}, M, 10.0f, 10.0f, COLOUR, nullptr, false, 0.0f, 0.0f);
        const float xs[4] = {0.5f, 20.5f + c.x1, 0.5f, 30.5f};
        const float ys[4] = {0.5f, 0.5f, 20.5f, 18.5f};
        for (size_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(built.m_Vertices[i].x, xs[i]) << i;
            EXPECT_EQ(built.m_Vertices[i].y, ys[i]) << i;
        }
    }
}

TEST(QuadMesh, Construction_FourBlackCornersInQuadOrder)
{
    const CQuadMesh quad;

    ASSERT_EQ(quad.GetVertexCount(), 4);
    EXPECT_EQ(Indices(quad), (std::vector<uint16_t>{0, 1, 2, 3, 2, 1}));
    for (const SVertex& v : quad.m_Vertices)
    {
        EXPECT_EQ(v.colour, 0xFF000000u);
    }
}

} // namespace
