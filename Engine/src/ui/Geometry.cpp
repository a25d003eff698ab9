#include "helpers/Geometry.h"

namespace ZEL::fulcrum::helpers
{
namespace
{

// Quadrants counter-clockwise from the +x +y one; zero belongs to the non-negative side.
int Quadrant(const Vector& d)
{
    if (d.y >= 0.0f)
    {
        return d.x >= 0.0f ? 0 : 1;
    }
    return d.x < 0.0f ? 2 : 3;
}

} // namespace

bool PointInPolygon(const Vector& point, const std::vector<Vector>& polygon)
{
    if (polygon.size() < 3)
    {
        return false;
    }
    // Counts signed crossings of the ray from the point along +x (quadrant 3 <-> 0); a jump across two
    // quadrants crossed it when the turn went the matching way.
    int winding = 0;
    Vector prev = polygon.back() - point;
    int prevQuadrant = Quadrant(prev);
    for (const Vector& vertex : polygon)
    {
        const Vector d = vertex - point;
        const int quadrant = Quadrant(d);
        const int step = quadrant - prevQuadrant;
        if (step == -3)
        {
            ++winding;
        }
        else if (step == 3)
        {
            --winding;
        }
        else if (step == -2)
        {
            if (d.y * prev.x >= d.x * prev.y)
            {
                ++winding;
            }
        }
        else if (step == 2)
        {
            if (d.y * prev.x < d.x * prev.y)
            {
                --winding;
            }
        }
        prev = d;
        prevQuadrant = quadrant;
    }
    return winding != 0;
}

} // namespace ZEL::fulcrum::helpers
