#pragma once

#include "Transform.h"
#include "Vector.h"

namespace ZEL
{

// 2D affine matrix: (x, y) maps to (a*x + c*y + tx, b*x + d*y + ty). px, py hold the last corner the quad
// builders transformed.
struct AffineMatrix
{
    float a = 1.0f;
    float b = 0.0f;
    float c = 0.0f;
    float d = 1.0f;
    float tx = 0.0f;
    float ty = 0.0f;
    float px = 0.0f;
    float py = 0.0f;

    AffineMatrix() = default;
    AffineMatrix(float a_, float b_, float c_, float d_, float tx_, float ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_)
    {
    }

    static AffineMatrix Identity() { return {}; }
    static AffineMatrix Translation(float x, float y) { return {1.0f, 0.0f, 0.0f, 1.0f, x, y}; }
    static AffineMatrix Scaling(float sx, float sy) { return {sx, 0.0f, 0.0f, sy, 0.0f, 0.0f}; }
    // Sine and cosine from the sine table; with y growing downward a positive angle turns clockwise.
    static AffineMatrix Rotation(float radians);

    // Resets the six matrix values to the identity; the point stays.
    void SetIdentity();
    // The six matrix values compared exactly; the point is ignored.
    bool Equals(const AffineMatrix& other) const;
    // Pivot to the origin (withPivot only), scale, rotation, position; steps that would change nothing
    // are skipped. z takes no part.
    void SetFromTransform(const Transform& transform, bool withPivot);
    // This matrix followed by M.
    void Multiply(const AffineMatrix& M);
    Vector TransformPoint(float x, float y) const { return {a * x + c * y + tx, b * x + d * y + ty}; }
};

} // namespace ZEL
