#pragma once

#include "Vector.h"

namespace ZEL
{

// Seam: the quad meshes come with the renderer; until then a rectangle draws nothing.
class CQuadMesh
{
public:
    // A rectangle of the given size centred on the screen, under an identity transform.
    void DrawRect(const Vector& size);
};

} // namespace ZEL
