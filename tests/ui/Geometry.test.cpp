#include "helpers/Geometry.h"

#include <gtest/gtest.h>

#include <vector>

namespace ZEL::fulcrum::helpers
{
namespace
{

struct PointCase
{
    Vector point;
    bool inside;
};

const std::vector<Vector> kSquare = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
const std::vector<Vector> kSquareReversed = {{0, 0}, {0, 10}, {10, 10}, {10, 0}};

TEST(PointInPolygon, Square_InsideAndOutsideInBothWindings)
{
    const PointCase cases[] = {
        {{5, 5}, true},   {{0.5f, 9.5f}, true}, {{15, 5}, false},
        {{-1, 5}, false}, {{5, -1}, false},     {{5, 11}, false},
    };
    for (const PointCase& c : cases)
    {
        EXPECT_EQ(PointInPolygon(c.point, kSquare), c.inside) << c.point.x << "," << c.point.y;
        EXPECT_EQ(PointInPolygon(c.point, kSquareReversed), c.inside) << c.point.x << "," << c.point.y;
    }
}

// A U shape: the notch between the arms lies inside the bounding box but outside the outline.
TEST(PointInPolygon, Concave_NotchIsOutside)
{
    const std::vector<Vector> u = {{0, 0},   {30, 0},  {30, 30}, {20, 30},
                                   {20, 10}, {10, 10}, {10, 30}, {0, 30}};
    const PointCase cases[] = {
        {{5, 20}, true},   {{25, 20}, true},  {{15, 5}, true},
        {{15, 20}, false}, {{15, 29}, false}, {{35, 20}, false},
    };
    for (const PointCase& c : cases)
    {
        EXPECT_EQ(PointInPolygon(c.point, u), c.inside) << c.point.x << "," << c.point.y;
    }
}

// A pentagram drawn in one stroke: its centre is wound twice, so an even-odd test would call it outside.
TEST(PointInPolygon, Pentagram_DoublyWoundCentreIsInside)
{
    const std::vector<Vector> star = {
        {0.0f, 10.0f}, {-5.8779f, -8.0902f}, {9.5106f, 3.0902f}, {-9.5106f, 3.0902f}, {5.8779f, -8.0902f},
    };
    const PointCase cases[] = {
        {{0, 0}, true},          // centre, wound twice
        {{0, 8}, true},          // a tip, wound once
        {{0, 11}, false},        // beyond the tip
        {{3.53f, 4.85f}, false}, // the notch between two tips
        {{8, 8}, false},
    };
    for (const PointCase& c : cases)
    {
        EXPECT_EQ(PointInPolygon(c.point, star), c.inside) << c.point.x << "," << c.point.y;
    }
}

// Ties go to the larger coordinate: the edges and corner at the larger x and y are inside, the others
// outside, whichever way the outline runs.
TEST(PointInPolygon, SquareEdges_LargerSideInsideSmallerSideOutside)
{
    const PointCase cases[] = {
        {{10, 5}, true}, {{5, 10}, true}, {{10, 10}, true}, {{0, 5}, false},
        {{5, 0}, false}, {{0, 0}, false}, {{10, 0}, false}, {{0, 10}, false},
    };
    for (const PointCase& c : cases)
    {
        EXPECT_EQ(PointInPolygon(c.point, kSquare), c.inside) << c.point.x << "," << c.point.y;
        EXPECT_EQ(PointInPolygon(c.point, kSquareReversed), c.inside) << c.point.x << "," << c.point.y;
    }
}

TEST(PointInPolygon, SharedEdge_BelongsToExactlyOneSquare)
{
    const std::vector<Vector> right = {{10, 0}, {20, 0}, {20, 10}, {10, 10}};
    for (const Vector point : {Vector(10, 5), Vector(10, 0.25f), Vector(10, 9.75f)})
    {
        EXPECT_NE(PointInPolygon(point, kSquare), PointInPolygon(point, right)) << point.y;
    }
}

TEST(PointInPolygon, FewerThanThreePoints_NeverHit)
{
    const std::vector<Vector> polygons[] = {{}, {{5, 5}}, {{0, 0}, {10, 10}}};
    for (const std::vector<Vector>& polygon : polygons)
    {
        EXPECT_FALSE(PointInPolygon({5, 5}, polygon)) << polygon.size() << " points";
        EXPECT_FALSE(PointInPolygon({0, 0}, polygon)) << polygon.size() << " points";
    }
}

} // namespace
} // namespace ZEL::fulcrum::helpers
