#pragma once

#include "AffineMatrix.h"
#include "Transform.h"
#include "Vector.h"
#include "Vertex.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>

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

// An owned array that keeps up to N elements inside itself and only a longer one on the heap: every mesh
// the engine draws is one quad, which then costs no allocation of its own.
template <class T, std::size_t N> class CMeshArray
{
public:
    using value_type = T;
    using size_type = std::size_t;
    using iterator = T*;
    using const_iterator = const T*;

    CMeshArray() = default;
    CMeshArray(std::initializer_list<T> values) { CopyFrom(values.begin(), values.size()); }
    CMeshArray(const CMeshArray& other) { CopyFrom(other.data(), other.size()); }
    CMeshArray& operator=(const CMeshArray& other)
    {
        if (this != &other)
        {
            CopyFrom(other.data(), other.size());
        }
        return *this;
    }
    CMeshArray& operator=(std::initializer_list<T> values)
    {
        CopyFrom(values.begin(), values.size());
        return *this;
    }

    // count copies of value.
    void assign(std::size_t count, const T& value)
    {
        Resize(count);
        std::fill(begin(), end(), value);
    }

    T* data() { return m_Heap != nullptr ? m_Heap.get() : m_Inline.data(); }
    const T* data() const { return m_Heap != nullptr ? m_Heap.get() : m_Inline.data(); }
    std::size_t size() const { return m_Size; }
    bool empty() const { return m_Size == 0; }
    T& operator[](std::size_t i) { return data()[i]; }
    const T& operator[](std::size_t i) const { return data()[i]; }
    T& front() { return data()[0]; }
    T& back() { return data()[m_Size - 1]; }
    T* begin() { return data(); }
    T* end() { return data() + m_Size; }
    const T* begin() const { return data(); }
    const T* end() const { return data() + m_Size; }

private:
    // The elements are left unset.
    void Resize(std::size_t count)
    {
        if (count <= N)
        {
            m_Heap.reset();
        }
        else if (m_Heap == nullptr || count != m_Size)
        {
            m_Heap = std::make_unique<T[]>(count);
        }
        m_Size = static_cast<uint32_t>(count);
    }
    void CopyFrom(const T* values, std::size_t count)
    {
        Resize(count);
        std::copy(values, values + count, data());
    }

    std::array<T, N> m_Inline{};
    uint32_t m_Size = 0;
    std::unique_ptr<T[]> m_Heap;
};

// Vertices and a 16-bit triangle list handed to the renderer. Quads keep corner 0 upper-left, 1 upper-right,
// 2 lower-left, 3 lower-right, drawn as 0, 1, 2, 3, 2, 1.
class CRenderMesh
{
public:
    static constexpr int QUAD_VERTICES = 4;
    static constexpr int QUAD_INDICES = 6;

    CRenderMesh() = default;
    CRenderMesh(const CRenderMesh& other);
    CRenderMesh& operator=(const CRenderMesh& other);
    CRenderMesh(CRenderMesh&&) = default;
    CRenderMesh& operator=(CRenderMesh&&) = default;
    ~CRenderMesh() = default;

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

    // Per-corner displacement in design units (0 upper-left, 1 upper-right, 2 lower-left, 3 lower-right),
    // added after the transform; all zero until one is set.
    const std::array<Vector, 4>& GetCornerOffsets() const;
    // A corner outside 0 to 3 is ignored.
    void SetCornerOffset(int corner, const Vector& offset);

    CMeshArray<SVertex, QUAD_VERTICES> m_Vertices;
    CMeshArray<uint16_t, QUAD_INDICES> m_Indices;
    bool m_Dirty = true;
    bool m_IndicesSet = false;

private:
    // Made by the first offset that is not zero: only a warped image has any.
    std::unique_ptr<std::array<Vector, 4>> m_CornerOffsets;

    void BuildQuad(const SUVRect& uv, AffineMatrix& M, bool mirrorX, bool mirrorY, float w, float h,
                   uint32_t colour, const STexture* tileTexture, float x, float y);
};

} // namespace ZEL
