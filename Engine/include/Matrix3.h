#pragma once

#include "Transform.h"
#include "Vector.h"

namespace ZEL
{

// 3x3 matrix mapping the column points (x, y, 1); nine floats row by row, translation in the third column.
struct Matrix3
{
    float m[9] = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};

    static Matrix3 Identity() { return {}; }
    static Matrix3 Translation(float tx, float ty);
    static Matrix3 Scaling(float sx, float sy);
    // Sine and cosine from the sine table.
    static Matrix3 Rotation(float radians);
    // Moves the pivot to the origin (unless withPivot is false), scales, rotates and moves to the position.
    static Matrix3 FromTransform(const Transform& transform, bool withPivot = true);

    // X := M * X, so M acts on a point after this matrix.
    void Multiply(const Matrix3& M);
    // Adjugate over determinant; a singular matrix yields infinities or NaN.
    Matrix3 Inverse() const;
    float Determinant() const;
    // The point (x, y, 1) mapped; z of the result is 0.
    Vector TransformPoint(const Vector& point) const;

    float& operator()(int row, int column) { return m[row * 3 + column]; }
    float operator()(int row, int column) const { return m[row * 3 + column]; }
};

} // namespace ZEL
