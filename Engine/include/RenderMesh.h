#pragma once

#include "AffineMatrix.h"
#include "Transform.h"
#include "Vector.h"
#include "Vertex.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ZEL
{

struct STexture;

// Texture coordinates of a quad: left u, top v, right u, bottom v.
struct SUVRect
{
    float left = 0.0f;
    float top = 0.0f;
    float right = 1.0f;
    float bottom = 1.0f;
};

// Vertices and a 16-bit triangle list handed to the renderer. Quads keep corner 0 upper-left, 1 upper-right,
// 2 lower-left, 3 lower-right, drawn as 0, 1, 2, 3, 2, 1.
class CRenderMesh
{
public:
    static constexpr int QUAD_VERTICES = 4;
    static constexpr int QUAD_INDICES = 6;

    CRenderMesh() = default;

    // White vertices at the origin with uv 0, indices 0.
    void Allocate(int vertexCount, int indexCount);

    // A w x h quad at (x, y) under M; a negative size extends to the other side of (x, y) and mirrors the
    // texture. Each corner gets its offset and +0.5 after the transform. M's point keeps the last corner
    // transformed. With tiled set and a texture of some size, the texture repeats over the quad.
    void SetQuadFromMatrix(const SUVRect& uv, AffineMatrix& M, float w, float h, uint32_t colour,
                           const STexture* texture, bool tiled, float x, float y);
    // The same under the transform's matrix (no pivot step), mirrored by the signs of its scale; never tiled.
    void SetQuadFromTransform(const SUVRect& uv, const Transform& T, float w, float h, uint32_t colour,
                              float x, float y);

    int GetVertexCount() const { return static_cast<int>(m_Vertices.size()); }
    int GetIndexCount() const { return static_cast<int>(m_Indices.size()); }

    // Per-corner displacement in design units, added after the transform.
    std::array<Vector, 4> m_CornerOffsets{};
    std::vector<SVertex> m_Vertices;
    std::vector<uint16_t> m_Indices;
    bool m_Dirty = true;
    bool m_IndicesSet = false;

private:
    void BuildQuad(const SUVRect& uv, AffineMatrix& M, bool mirrorX, bool mirrorY, float w, float h,
                   uint32_t colour, const STexture* tileTexture, float x, float y);
};

} // namespace ZEL
