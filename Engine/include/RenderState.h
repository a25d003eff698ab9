#pragma once

#include "AffineMatrix.h"

#include <array>
#include <cstddef>

namespace ZEL
{

// The matrix stack handed to every draw. The depth is the index of the top entry; the frame starts at
// depth 1 with the identity on top. There is no pop: the render walk lowers the depth itself.
class CRenderState
{
public:
    static constexpr int MAX_ENTRIES = 128;

    CRenderState();

    // Depth 1 with the identity on top, as each frame starts.
    void Reset();
    // Copies the top entry one up and makes it the top. At the last entry it refuses (false) and keeps
    // the depth.
    bool Push();
    // top := top * M (M acts first on a point); the point px, py is taken from M.
    void Multiply(const AffineMatrix& M);
    void Load(const AffineMatrix& M);

    int GetDepth() const { return m_Depth; }
    // Refuses (false) a depth outside the entries and keeps the old one.
    bool SetDepth(int depth);
    const AffineMatrix& GetTop() const { return m_Entries[static_cast<std::size_t>(m_Depth)]; }

private:
    std::array<AffineMatrix, MAX_ENTRIES> m_Entries{};
    int m_Depth = 1;
};

} // namespace ZEL
