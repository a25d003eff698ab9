/*
 * Builds 3x3 row-major affine matrices for 2D transforms, taking rotation from a sine table.
 * Multiply puts its argument on the left, so each call applies that step after the steps already
 * held in the matrix. FromTransform relies on this order to apply pivot, scale, rotation and then
 * position to a point.
 */
#include "Matrix3.h"

#include "SinTable.h"

namespace ZEL
{

Matrix3 Matrix3::Translation(float tx, float ty)
{
    Matrix3 result;
    result.m[2] = tx;
    result.m[5] = ty;
    return result;
}

Matrix3 Matrix3::Scaling(float sx, float sy)
{
    Matrix3 result;
    result.m[0] = sx;
    result.m[4] = sy;
    return result;
}

Matrix3 Matrix3::Rotation(float radians)
{
    const float s = TableSin(radians);
    const float c = TableCos(radians);
    Matrix3 result;
    result.m[0] = c;
    result.m[1] = -s;
    result.m[3] = s;
    result.m[4] = c;
    return result;
}

Matrix3 Matrix3::FromTransform(const Transform& transform, bool withPivot)
{
    Matrix3 result;
    if (withPivot)
    {
        result.Multiply(Translation(-transform.pivot.x, -transform.pivot.y));
    }
    result.Multiply(Scaling(transform.scale.x, transform.scale.y));
    if (transform.rotation != 0.0f)
    {
        // A zero rotation saves the table lookup and one product.
        result.Multiply(Rotation(transform.rotation));
    }
    result.Multiply(Translation(transform.position.x, transform.position.y));
    return result;
}

void Matrix3::Multiply(const Matrix3& M)
{
    float product[9] = {};
    for (int row = 0; row < 3; ++row)
    {
        for (int column = 0; column < 3; ++column)
        {
            float sum = 0.0f;
            for (int k = 0; k < 3; ++k)
            {
                // The product is M times this: with this scaling by 2 and M translating by 5, x
                // maps to 2x + 5.
                sum += M(row, k) * (*this)(k, column);
            }
            product[row * 3 + column] = sum;
        }
    }
    for (int i = 0; i < 9; ++i)
    {
        m[i] = product[i];
    }
}

float Matrix3::Determinant() const
{
    return m[0] * (m[4] * m[8] - m[5] * m[7]) - m[1] * (m[3] * m[8] - m[5] * m[6]) +
           m[2] * (m[3] * m[7] - m[4] * m[6]);
}

Matrix3 Matrix3::Inverse() const
{
    const float det = Determinant();
    Matrix3 result;
    // Transposed cofactors.
    result.m[0] = (m[4] * m[8] - m[5] * m[7]) / det;
    result.m[1] = (m[2] * m[7] - m[1] * m[8]) / det;
    result.m[2] = (m[1] * m[5] - m[2] * m[4]) / det;
    result.m[3] = (m[5] * m[6] - m[3] * m[8]) / det;
    result.m[4] = (m[0] * m[8] - m[2] * m[6]) / det;
    result.m[5] = (m[2] * m[3] - m[0] * m[5]) / det;
    result.m[6] = (m[3] * m[7] - m[4] * m[6]) / det;
    result.m[7] = (m[1] * m[6] - m[0] * m[7]) / det;
    result.m[8] = (m[0] * m[4] - m[1] * m[3]) / det;
    return result;
}

Vector Matrix3::TransformPoint(const Vector& point) const
{
    // The point is taken with w = 1 and the bottom row is left unused, so translation applies and
    // the result's z is 0.
    return {m[0] * point.x + m[1] * point.y + m[2], m[3] * point.x + m[4] * point.y + m[5], 0.0f};
}

} // namespace ZEL
