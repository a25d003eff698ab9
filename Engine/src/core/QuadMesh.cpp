#include "QuadMesh.h"

#include "Application.h"
#include "Render.h"
#include "TextureManager.h"

namespace ZEL
{

CQuadMesh::CQuadMesh()
{
    Allocate(QUAD_VERTICES, QUAD_INDICES);
    m_Indices = {0, 1, 2, 3, 2, 1};
    m_IndicesSet = true;
    for (SVertex& vertex : m_Vertices)
    {
        vertex.colour = 0xFF000000u;
    }
}

void CQuadMesh::DrawRect(const Transform& T, const Vector& size)
{
    const Transform world = T.GetWorld();
    const float hx = size.x * world.scale.x * 0.5f;
    const float hy = size.y * world.scale.y * 0.5f;
    // The sprites' half unit, which the projection takes off: the rectangle lands where a sprite of its
    // place and size does.
    const float px = world.position.x + 0.5f;
    const float py = world.position.y + 0.5f;
    m_Vertices[0].x = px - hx;
    m_Vertices[0].y = py - hy;
    m_Vertices[1].x = px + hx;
    m_Vertices[1].y = py - hy;
    m_Vertices[2].x = px - hx;
    m_Vertices[2].y = py + hy;
    m_Vertices[3].x = px + hx;
    m_Vertices[3].y = py + hy;
    m_Dirty = true;
    g_Application->GetRender().AddMesh(g_Application->GetTextureManager().GetPlaceholder(), *this);
}

} // namespace ZEL
