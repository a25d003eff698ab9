/*
 * Builds a four-vertex, six-index quad mesh from a UV rectangle, a size and an affine matrix or
 * transform, with optional per-corner pixel offsets. SetQuadFromMatrix and SetQuadFromTransform
 * only pick the mirror flags and the tiling texture, then share BuildQuad, which sizes the
 * buffers, writes indices once, transforms the corners and assigns UVs. Corner offsets are
 * heap-allocated only after a non-zero offset is set, and copies deep-copy them.
 */
#include "RenderMesh.h"

#include "TextureManager.h"

#include <utility>

namespace ZEL
{

namespace
{
const std::array<Vector, 4> NO_OFFSETS{};
}

CRenderMesh::CRenderMesh(const CRenderMesh& other)
    : m_Vertices(other.m_Vertices), m_Indices(other.m_Indices), m_Dirty(other.m_Dirty),
      m_IndicesSet(other.m_IndicesSet)
{
    if (other.m_CornerOffsets != nullptr)
    {
        m_CornerOffsets = std::make_unique<std::array<Vector, 4>>(*other.m_CornerOffsets);
    }
}

CRenderMesh& CRenderMesh::operator=(const CRenderMesh& other)
{
    if (this != &other)
    {
        CRenderMesh copy(other);
        *this = std::move(copy);
    }
    return *this;
}

const std::array<Vector, 4>& CRenderMesh::GetCornerOffsets() const
{
    return m_CornerOffsets != nullptr ? *m_CornerOffsets : NO_OFFSETS;
}

void CRenderMesh::SetCornerOffset(int corner, const Vector& offset)
{
    if (corner < 0 || corner >= QUAD_VERTICES)
    {
        return;
    }
    if (m_CornerOffsets == nullptr)
    {
        // A zero offset on a mesh without offsets changes nothing, so no array is allocated for
        // it.
        if (offset == Vector())
        {
            return;
        }
        m_CornerOffsets = std::make_unique<std::array<Vector, 4>>();
    }
    (*m_CornerOffsets)[static_cast<size_t>(corner)] = offset;
}

void CRenderMesh::Allocate(int vertexCount, int indexCount)
{
    // Negative counts give empty buffers. Clearing m_IndicesSet makes the next BuildQuad write its
    // index pattern again.
    m_Vertices.assign(vertexCount > 0 ? static_cast<size_t>(vertexCount) : 0, SVertex{});
    m_Indices.assign(indexCount > 0 ? static_cast<size_t>(indexCount) : 0, 0);
    m_IndicesSet = false;
}

void CRenderMesh::SetQuadFromMatrix(const SUVRect& uv, AffineMatrix& M, float w, float h, uint32_t colour,
                                    const STexture* texture, bool tiled, float x, float y)
{
    // A negative a or d marks the quad as mirrored; the texture is used only when tiled is set.
    BuildQuad(uv, M, M.a < 0.0f, M.d < 0.0f, w, h, colour, tiled ? texture : nullptr, x, y);
}

void CRenderMesh::SetQuadFromTransform(const SUVRect& uv, const Transform& T, float w, float h,
                                       uint32_t colour, float x, float y)
{
    AffineMatrix M;
    M.SetFromTransform(T, false);
    BuildQuad(uv, M, T.scale.x < 0.0f, T.scale.y < 0.0f, w, h, colour, nullptr, x, y);
}

void CRenderMesh::BuildQuad(const SUVRect& uv, AffineMatrix& M, bool mirrorX, bool mirrorY, float w, float h,
                            uint32_t colour, const STexture* tileTexture, float x, float y)
{
    if (m_Vertices.size() != QUAD_VERTICES || m_Indices.size() != QUAD_INDICES)
    {
        Allocate(QUAD_VERTICES, QUAD_INDICES);
    }
    m_Dirty = true;
    if (!m_IndicesSet)
    {
        // Two triangles over corners 0 top-left, 1 top-right, 2 bottom-left and 3 bottom-right of
        // the unmirrored rectangle.
        m_Indices = {0, 1, 2, 3, 2, 1};
        m_IndicesSet = true;
    }

    float uL = uv.left;
    float vT = uv.top;
    float uR = uv.right;
    float vB = uv.bottom;
    // Tiles are counted on the unmirrored rectangle, so a mirrored tiled quad shows the same tiles mirrored.
    if (tileTexture != nullptr && tileTexture->width > 0.0f && tileTexture->height > 0.0f)
    {
        // The right and bottom coordinates become repeat counts: a 256-wide quad over a 64-wide
        // texture gives uR = 4.
        uR = (w < 0.0f ? -w : w) / tileTexture->width;
        vB = (h < 0.0f ? -h : h) / tileTexture->height;
    }

    float ox = 0.0f;
    float oy = 0.0f;
    // A negative size flips the edges and extends the rectangle back from the anchor: h = -50 at y
    // = 20 spans -30 to 20 with vT and vB swapped; w is handled the same way.
    if (h < 0.0f)
    {
        h = -h;
        std::swap(vT, vB);
        oy = -h;
    }
    if (w < 0.0f)
    {
        w = -w;
        std::swap(uL, uR);
        ox = -w;
    }

    const float x0 = x + ox;
    const float y0 = y + oy;
    const float cornerX[4] = {x0, x0 + w, x0, x0 + w};
    const float cornerY[4] = {y0, y0, y0 + h, y0 + h};

    // The corners move to other slots when mirrored so that every quad keeps its winding on screen.
    const size_t permutation = (mirrorX ? 1u : 0u) | (mirrorY ? 2u : 0u);
    const std::array<Vector, 4>& offsets = GetCornerOffsets();
    for (size_t i = 0; i < 4; ++i)
    {
        // M's px and py serve as scratch for each transformed corner, so the caller's matrix keeps
        // the last corner in them.
        M.px = M.a * cornerX[i] + M.c * cornerY[i] + M.tx;
        M.py = M.b * cornerX[i] + M.d * cornerY[i] + M.ty;
        // Mirroring in X swaps slots 0 and 1 and slots 2 and 3; in Y it swaps 0 with 2 and 1 with
        // 3. Offsets stay keyed to the local corner i.
        SVertex& vertex = m_Vertices[i ^ permutation];
        vertex.x = M.px + offsets[i].x + 0.5f;
        vertex.y = M.py + offsets[i].y + 0.5f;
        vertex.z = 0.0f;
        vertex.colour = colour;
    }

    // The slots now hold swapped corners, so swapping the UVs too gives each corner the texture
    // coordinate it had before mirroring.
    if (mirrorX)
    {
        std::swap(uL, uR);
    }
    if (mirrorY)
    {
        std::swap(vT, vB);
    }
    m_Vertices[0].u = uL;
    m_Vertices[0].v = vT;
    m_Vertices[1].u = uR;
    m_Vertices[1].v = vT;
    m_Vertices[2].u = uL;
    m_Vertices[2].v = vB;
    m_Vertices[3].u = uR;
    m_Vertices[3].v = vB;
}

} // namespace ZEL
