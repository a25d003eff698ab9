#pragma once

namespace ZEL
{

// Sizes, positions and scales. 2D code leaves z at 0 (or 1 for a scale).
struct Vector
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector() = default;
    constexpr Vector(float x_, float y_, float z_ = 0.0f) : x(x_), y(y_), z(z_) {}

    float GetLength() const;
    // A zero-length vector stays unchanged.
    void Normalize();
    float DotProduct(const Vector& other) const;

    constexpr Vector operator+(const Vector& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector operator-(const Vector& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector operator*(const Vector& o) const { return {x * o.x, y * o.y, z * o.z}; }
    constexpr Vector operator/(const Vector& o) const { return {x / o.x, y / o.y, z / o.z}; }
    constexpr Vector operator*(float f) const { return {x * f, y * f, z * f}; }
    constexpr Vector operator/(float f) const { return {x / f, y / f, z / f}; }
    constexpr bool operator==(const Vector&) const = default;
};

} // namespace ZEL
