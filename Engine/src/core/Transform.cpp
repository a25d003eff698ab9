/*
 * Composes a transform with its parents into world space, and evaluates a quadratic Bezier curve.
 * GetWorld walks the parent chain recursively, combining each level into the one below, so its
 * cost grows with the depth of the chain.
 */
#include "Transform.h"

#include "SinTable.h"

namespace ZEL
{

Transform Transform::GetWorld() const
{
    Transform world = *this;
    if (parent != nullptr)
    {
        world.Combine(parent->GetWorld());
        // Depth stays the child's own; only x, y, scale and rotation compose.
        world.position.z = position.z;
        world.parent = parent;
    }
    return world;
}

void Transform::Combine(const Transform& parentWorld)
{
    const Transform& P = parentWorld;
    scale.x *= P.scale.x;
    scale.y *= P.scale.y;

    // Scale applies before rotation. A child at (3, 1) under a parent at (10, 0) with scale 2
    // lands at (16, 2).
    position.x = position.x * P.scale.x + P.position.x;
    position.y = position.y * P.scale.y + P.position.y;

    if (P.rotation != 0.0f)
    {
        // The already scaled offset turns about the parent's position.
        const float s = TableSin(P.rotation);
        const float c = TableCos(P.rotation);
        const float dx = position.x - P.position.x;
        const float dy = position.y - P.position.y;
        position.x = dx * c - dy * s + P.position.x;
        position.y = dy * c + dx * s + P.position.y;
    }

    rotation += P.rotation;
}

Vector QuadraticBezier(const Vector& start, const Vector& control, const Vector& end, float t)
{
    if (t == 0.0f)
    {
        return start;
    }
    if (t == 1.0f)
    {
        return end;
    }
    // The Bernstein weights sum to 1; at t = 0.5 they are 0.25, 0.5 and 0.25. z is always 0.
    const float u = 1.0f - t;
    const float ws = u * u;
    const float wc = 2.0f * t * u;
    const float we = t * t;
    return {start.x * ws + control.x * wc + end.x * we, start.y * ws + control.y * wc + end.y * we, 0.0f};
}

} // namespace ZEL
