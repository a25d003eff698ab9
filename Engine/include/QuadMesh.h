#pragma once

#include "RenderMesh.h"
#include "Transform.h"
#include "Vector.h"

namespace ZEL
{

// The application's rectangle: four opaque black corners, used for the stencil mask of the visible
// design screen, where only its shape counts.
class CQuadMesh : public CRenderMesh
{
public:
    CQuadMesh();

    // A size x size rectangle centred on the transform's world position and scaled by its world scale;
    // rotation is ignored. Drawn with the placeholder texture.
    void DrawRect(const Transform& T, const Vector& size);
};

} // namespace ZEL
