/*
 * Builds and combines 2D affine matrices stored as a, b, c, d, tx, ty, with points as row vectors,
 * so Multiply(M) adds M after the transform already held.
 */
#include "AffineMatrix.h"

#include "SinTable.h"

namespace ZEL
{

AffineMatrix AffineMatrix::Rotation(float radians)
{
    const float s = TableSin(radians);
    const float co = TableCos(radians);
    return {co, s, -s, co, 0.0f, 0.0f};
}

void AffineMatrix::SetIdentity()
{
    a = 1.0f;
    b = 0.0f;
    c = 0.0f;
    d = 1.0f;
    tx = 0.0f;
    ty = 0.0f;
}

bool AffineMatrix::Equals(const AffineMatrix& other) const
{
    return a == other.a && b == other.b && c == other.c && d == other.d && tx == other.tx && ty == other.ty;
}

// Steps go in the order pivot shift, scale, rotation, position. Steps at their neutral value are
// skipped, so a default transform stays the exact identity.
void AffineMatrix::SetFromTransform(const Transform& transform, bool withPivot)
{
    SetIdentity();
    if (withPivot)
    {
        Multiply(Translation(-transform.pivot.x, -transform.pivot.y));
    }
    if (transform.scale.x != 1.0f || transform.scale.y != 1.0f)
    {
        Multiply(Scaling(transform.scale.x, transform.scale.y));
    }
    if (transform.rotation != 0.0f)
    {
        Multiply(Rotation(transform.rotation));
    }
    if (transform.position.x != 0.0f || transform.position.y != 0.0f)
    {
        Multiply(Translation(transform.position.x, transform.position.y));
    }
}

// The result is old × M: a point passes through the old matrix first, then M. Example:
// Translation(5, 0) then Scaling(2, 2) gives tx = 5 × 2 = 10, so the shift is scaled too.
void AffineMatrix::Multiply(const AffineMatrix& M)
{
    const AffineMatrix old = *this;
    a = old.a * M.a + old.b * M.c;
    b = old.a * M.b + old.b * M.d;
    c = old.c * M.a + old.d * M.c;
    d = old.c * M.b + old.d * M.d;
    tx = old.tx * M.a + old.ty * M.c + M.tx;
    ty = old.tx * M.b + old.ty * M.d + M.ty;
}

} // namespace ZEL
