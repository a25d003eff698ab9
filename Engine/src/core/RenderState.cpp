#include "RenderState.h"

#include <cassert>

namespace ZEL
{

CRenderState::CRenderState()
{
    Reset();
}

void CRenderState::Reset()
{
    m_Depth = 1;
    m_Entries[1] = AffineMatrix::Identity();
}

bool CRenderState::Push()
{
    // A full stack is refused, not asserted: the render walk answers a too deep tree with one error line
    // and skips the children, in every build type.
    if (m_Depth + 1 >= MAX_ENTRIES)
    {
        return false;
    }
    m_Entries[static_cast<std::size_t>(m_Depth + 1)] = m_Entries[static_cast<std::size_t>(m_Depth)];
    ++m_Depth;
    return true;
}

void CRenderState::Multiply(const AffineMatrix& M)
{
    AffineMatrix& T = m_Entries[static_cast<std::size_t>(m_Depth)];
    const AffineMatrix old = T;
    T = M;
    T.a = old.a * M.a + old.c * M.b;
    T.b = old.b * M.a + old.d * M.b;
    T.c = old.a * M.c + old.c * M.d;
    T.d = old.b * M.c + old.d * M.d;
    T.tx = old.a * M.tx + old.c * M.ty + old.tx;
    T.ty = old.b * M.tx + old.d * M.ty + old.ty;
}

void CRenderState::Load(const AffineMatrix& M)
{
    m_Entries[static_cast<std::size_t>(m_Depth)] = M;
}

bool CRenderState::SetDepth(int depth)
{
    assert(depth >= 0 && depth < MAX_ENTRIES && "matrix stack depth out of range");
    if (depth < 0 || depth >= MAX_ENTRIES)
    {
        return false;
    }
    m_Depth = depth;
    return true;
}

} // namespace ZEL
