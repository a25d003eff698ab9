/*
 * Checks two things: how a Transform composes with its chain of parents into one world transform,
 * and the QuadraticBezier curve at fixed parameters. GetWorld is expected to fold each parent's
 * scale, rotation and position into the child's position and scale, all the way up the chain. The
 * child's own pivot and parent pointer are kept, and a transform with no parent comes back
 * unchanged.
 */
#include "Transform.h"

#include <gtest/gtest.h>

#include <numbers>

namespace ZEL
{
namespace
{

constexpr float kPi = std::numbers::pi_v<float>;

TEST(Transform, NewTransformHasUnitScale)
{
    const Transform t;
    EXPECT_EQ(t.scale, Vector(1.0f, 1.0f, 1.0f));
    EXPECT_EQ(t.position, Vector());
    EXPECT_EQ(t.pivot, Vector());
    EXPECT_EQ(t.rotation, 0.0f);
    EXPECT_EQ(t.parent, nullptr);
}

// Child position (10, 0) is scaled by 2 to (20, 0), turned a quarter turn to (0, 20) and moved by
// (100, 100), giving (100, 120). The pivot does not enter the position, and z passes through as 5.
TEST(Transform, GetWorld_ChildUnderScaledRotatedParent)
{
    Transform parent;
    parent.position = {100.0f, 100.0f, 0.0f};
    parent.scale = {2.0f, 2.0f, 1.0f};
    parent.rotation = kPi / 2.0f;

    Transform child;
    child.position = {10.0f, 0.0f, 5.0f};
    child.pivot = {3.0f, 4.0f, 0.0f};
    child.parent = &parent;

    const Transform world = child.GetWorld();
    // The near-comparisons allow for the float cosine of pi/2, which is not exactly zero.
    EXPECT_NEAR(world.position.x, 100.0f, 0.05f);
    EXPECT_NEAR(world.position.y, 120.0f, 0.05f);
    EXPECT_EQ(world.position.z, 5.0f);
    EXPECT_EQ(world.scale, Vector(2.0f, 2.0f, 1.0f));
    EXPECT_EQ(world.rotation, kPi / 2.0f);
    EXPECT_EQ(world.pivot, child.pivot);
    EXPECT_EQ(world.parent, &parent);
}

TEST(Transform, GetWorld_WalksTheWholeChain)
{
    Transform root;
    root.position = {50.0f, 0.0f, 0.0f};
    root.scale = {2.0f, 3.0f, 1.0f};
    Transform middle;
    middle.position = {10.0f, 10.0f, 0.0f};
    middle.scale = {0.5f, 0.5f, 7.0f};
    middle.parent = &root;
    Transform leaf;
    leaf.position = {4.0f, 2.0f, 0.0f};
    leaf.parent = &middle;

    const Transform world = leaf.GetWorld();
    // middle's world: scale (1, 1.5), position (70, 30); leaf: (4 * 1 + 70, 2 * 1.5 + 30).
    EXPECT_EQ(world.position, Vector(74.0f, 33.0f, 0.0f));
    // Middle's z scale of 7 is expected not to reach the leaf's world scale, which stays 1 in z.
    EXPECT_EQ(world.scale, Vector(1.0f, 1.5f, 1.0f));
}

TEST(Transform, GetWorld_WithoutParentIsACopy)
{
    Transform t;
    t.position = {1.0f, 2.0f, 3.0f};
    t.rotation = 0.5f;
    const Transform world = t.GetWorld();
    EXPECT_EQ(world.position, t.position);
    EXPECT_EQ(world.rotation, t.rotation);
}

struct BezierCase
{
    float t;
    Vector expected;
};

TEST(QuadraticBezier, Points)
{
    const Vector start(0.0f, 0.0f, 3.0f);
    const Vector control(10.0f, 0.0f, 0.0f);
    const Vector end(10.0f, 10.0f, 9.0f);
    // At t = 0.5 the weights (1-t)², 2t(1-t) and t² are 0.25, 0.5 and 0.25, so x = 0.5 * 10 + 0.25
    // * 10 = 7.5. At t = 0.25 they are 0.5625, 0.375 and 0.0625, giving x = 4.375 and y = 0.625.
    const BezierCase cases[] = {
        {0.0f, start},
        {1.0f, end},
        {0.5f, {7.5f, 2.5f, 0.0f}},
        {0.25f, {4.375f, 0.625f, 0.0f}},
    };
    for (const BezierCase& c : cases)
    {
        const Vector p = QuadraticBezier(start, control, end, c.t);
        EXPECT_FLOAT_EQ(p.x, c.expected.x) << c.t;
        EXPECT_FLOAT_EQ(p.y, c.expected.y) << c.t;
        EXPECT_EQ(p.z, c.expected.z) << c.t;
    }
}

} // namespace
} // namespace ZEL
