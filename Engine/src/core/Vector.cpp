/*
 * Length, in-place normalization and dot product over all three components; Normalize leaves a
 * zero-length vector unchanged instead of dividing by zero.
 */
#include "Vector.h"

#include <cmath>

namespace ZEL
{

float Vector::GetLength() const
{
    return std::sqrt(x * x + y * y + z * z);
}

void Vector::Normalize()
{
    const float length = GetLength();
    if (length == 0.0f)
    {
        return;
    }
    x /= length;
    y /= length;
    z /= length;
}

float Vector::DotProduct(const Vector& other) const
{
    return x * other.x + y * other.y + z * other.z;
}

} // namespace ZEL
