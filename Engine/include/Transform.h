#pragma once

#include "Vector.h"

namespace ZEL
{

// A widget's placement relative to its parent: rotation and scale turn around the pivot (the hot-spot
// offset), then the pivot is placed at the position. Angles are radians.
struct Transform
{
    Vector pivot;
    float rotation = 0.0f;
    Vector scale{1.0f, 1.0f, 1.0f};
    Vector position;
    // The parent's transform; null at the root.
    const Transform* parent = nullptr;

    // This transform composed with every parent's up the chain; keeps its own position z and parent link.
    Transform GetWorld() const;
    // Applies a parent's world transform to this one; the pivot is not touched.
    void Combine(const Transform& parentWorld);
};

// t = 0 and t = 1 give the start and end exactly; between them z is 0.
Vector QuadraticBezier(const Vector& start, const Vector& control, const Vector& end, float t);

} // namespace ZEL
