/*
 * Checks Matrix3 against points worked out by hand. Multiply applies its argument after the
 * transform the matrix already held, and a quarter-turn Rotation carries the x axis onto y.
 * FromTransform maps the pivot onto the position, scaling and rotating about it, and Inverse
 * undoes that mapping. MakeTransform supplies the one transform that the last three tests share.
 */
#include "Matrix3.h"

#include <gtest/gtest.h>

#include <numbers>

namespace ZEL
{
namespace
{

constexpr float kPi = std::numbers::pi_v<float>;

// Only x and y use the tolerance, while z must be exactly zero, so a 2D transform that leaks into
// z fails even under a loose tolerance.
void ExpectNear(const Vector& actual, const Vector& expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_EQ(actual.z, 0.0f);
}

// The unequal scales and a pivot away from the origin make any swap in the order of pivot, scale,
// rotation and translation land on a visibly wrong point.
Transform MakeTransform()
{
    Transform t;
    t.pivot = {5.0f, 5.0f, 0.0f};
    t.scale = {2.0f, 3.0f, 1.0f};
    t.rotation = kPi / 2.0f;
    t.position = {100.0f, 50.0f, 0.0f};
    return t;
}

TEST(Matrix3, Multiply_LaterFactorActsLater)
{
    // Translation comes first and Multiply appends the scaling, so the origin goes to (1,0) and
    // then to (2,0). The reverse order would give (1,0). A zero tolerance demands the exact
    // result.
    Matrix3 m = Matrix3::Translation(1.0f, 0.0f);
    m.Multiply(Matrix3::Scaling(2.0f, 2.0f));
    ExpectNear(m.TransformPoint({0.0f, 0.0f, 0.0f}), {2.0f, 0.0f, 0.0f}, 0.0f);
}

TEST(Matrix3, Rotation_QuarterTurnMapsXAxisOntoY)
{
    ExpectNear(Matrix3::Rotation(kPi / 2.0f).TransformPoint({1.0f, 0.0f, 0.0f}), {0.0f, 1.0f, 0.0f}, 2e-3f);
}

TEST(Matrix3, FromTransform_PivotGoesToPosition)
{
    const Matrix3 m = Matrix3::FromTransform(MakeTransform());
    ExpectNear(m.TransformPoint({5.0f, 5.0f, 0.0f}), {100.0f, 50.0f, 0.0f}, 1e-3f);
    // One unit right of the pivot: scaled to 2, turned a quarter to below the position.
    ExpectNear(m.TransformPoint({6.0f, 5.0f, 0.0f}), {100.0f, 52.0f, 0.0f}, 1e-2f);
    // One unit below: scaled to 3, turned to the left.
    ExpectNear(m.TransformPoint({5.0f, 6.0f, 0.0f}), {97.0f, 50.0f, 0.0f}, 1e-2f);
}

TEST(Matrix3, FromTransform_WithoutPivotMapsOriginToPosition)
{
    // With the pivot switched off, the origin rather than (5,5) lands on the position.
    const Matrix3 m = Matrix3::FromTransform(MakeTransform(), false);
    ExpectNear(m.TransformPoint({0.0f, 0.0f, 0.0f}), {100.0f, 50.0f, 0.0f}, 1e-3f);
}

TEST(Matrix3, Inverse_UndoesTheTransform)
{
    const Matrix3 m = Matrix3::FromTransform(MakeTransform());
    const Matrix3 inverse = m.Inverse();
    const Vector points[] = {
        {0.0f, 0.0f, 0.0f}, {5.0f, 5.0f, 0.0f}, {-30.0f, 12.5f, 0.0f}, {640.0f, 480.0f, 0.0f}};
    for (const Vector& p : points)
    {
        ExpectNear(inverse.TransformPoint(m.TransformPoint(p)), p, 1e-3f);
    }

    Matrix3 product = m;
    product.Multiply(inverse);
    // The product with the inverse is compared with the identity over all nine entries, and the
    // streamed index names any entry that differs.
    for (int i = 0; i < 9; ++i)
    {
        EXPECT_NEAR(product.m[i], Matrix3::Identity().m[i], 1e-5f) << i;
    }
}

} // namespace
} // namespace ZEL
