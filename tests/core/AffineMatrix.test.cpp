/*
 * Tests for AffineMatrix. Equals ignores the px and py fields. SetFromTransform builds a matrix
 * from a Transform, with or without its pivot, and turns clockwise on a screen whose y grows
 * downward. Multiply applies this matrix first and the argument second.
 */
#include "AffineMatrix.h"

#include <gtest/gtest.h>

#include <numbers>

namespace ZEL
{
namespace
{

constexpr float kPi = std::numbers::pi_v<float>;

// Changing only px and py keeps the two matrices equal, while changing ty makes them differ.
TEST(AffineMatrix, Equals_IgnoresThePoint)
{
    AffineMatrix m1(1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f);
    AffineMatrix m2 = m1;
    m2.px = 10.0f;
    m2.py = -3.0f;
    EXPECT_TRUE(m1.Equals(m2));
    m2.ty = 6.5f;
    EXPECT_FALSE(m1.Equals(m2));
}

TEST(AffineMatrix, SetFromTransform_PlainTransformIsIdentityOrPivotShift)
{
    Transform t;
    t.pivot = {8.0f, 4.0f, 0.0f};

    // Starting from all nines shows that SetFromTransform overwrites every coefficient rather than
    // combining with the old ones.
    AffineMatrix m(9.0f, 9.0f, 9.0f, 9.0f, 9.0f, 9.0f);
    m.SetFromTransform(t, false);
    EXPECT_TRUE(m.Equals(AffineMatrix::Identity()));

    m.SetFromTransform(t, true);
    EXPECT_TRUE(m.Equals(AffineMatrix::Translation(-8.0f, -4.0f)));
}

// With y growing downward, a quarter turn takes (1,0) to about (0,1). The 2e-3 tolerance absorbs
// the float error of the turn.
TEST(AffineMatrix, SetFromTransform_QuarterTurnIsClockwiseOnScreen)
{
    Transform t;
    t.rotation = kPi / 2.0f;
    AffineMatrix m;
    m.SetFromTransform(t, false);
    const Vector p = m.TransformPoint(1.0f, 0.0f);
    EXPECT_NEAR(p.x, 0.0f, 2e-3f);
    EXPECT_NEAR(p.y, 1.0f, 2e-3f);
}

// The pivot lands on the position: (5,5) goes to (100,50). A point one unit right of the pivot is
// scaled to (2,0), turned to (0,2) and moved to (100,52). The z of the position plays no part.
TEST(AffineMatrix, SetFromTransform_PivotScaleRotationPosition)
{
    Transform t;
    t.pivot = {5.0f, 5.0f, 0.0f};
    t.scale = {2.0f, 3.0f, 1.0f};
    t.rotation = kPi / 2.0f;
    t.position = {100.0f, 50.0f, 7.0f};
    AffineMatrix m;
    m.SetFromTransform(t, true);
    const Vector pivot = m.TransformPoint(5.0f, 5.0f);
    EXPECT_NEAR(pivot.x, 100.0f, 1e-3f);
    EXPECT_NEAR(pivot.y, 50.0f, 1e-3f);
    const Vector right = m.TransformPoint(6.0f, 5.0f);
    EXPECT_NEAR(right.x, 100.0f, 1e-2f);
    EXPECT_NEAR(right.y, 52.0f, 1e-2f);
}

// Scale then move takes (1,1) to (2,2) and then to (12,22). Move then scale takes (1,1) to (11,21)
// and then to (22,42).
TEST(AffineMatrix, Multiply_IsThisFollowedByOther)
{
    // A widget's world matrix: its local matrix followed by its parent's.
    AffineMatrix local = AffineMatrix::Scaling(2.0f, 2.0f);
    local.Multiply(AffineMatrix::Translation(10.0f, 20.0f));
    const Vector p = local.TransformPoint(1.0f, 1.0f);
    EXPECT_EQ(p.x, 12.0f);
    EXPECT_EQ(p.y, 22.0f);

    AffineMatrix moved = AffineMatrix::Translation(10.0f, 20.0f);
    moved.Multiply(AffineMatrix::Scaling(2.0f, 2.0f));
    const Vector q = moved.TransformPoint(1.0f, 1.0f);
    EXPECT_EQ(q.x, 22.0f);
    EXPECT_EQ(q.y, 42.0f);
}

} // namespace
} // namespace ZEL
