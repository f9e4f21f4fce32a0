/*
 * Small by-value arithmetic on float pairs, usable in constant expressions except where a length
 * needs a square root.
 */
#pragma once
// Vector2: a 2-D vector of 32-bit floats (screen pixels, UI sizes, plane points).

#include <cmath>

namespace Platform {

struct Vector2 {
    float x = 0, y = 0;

    constexpr Vector2() = default;
    constexpr Vector2(float x_, float y_) : x(x_), y(y_) {}

    static constexpr Vector2 Zero() { return {0, 0}; }
    static constexpr Vector2 One() { return {1, 1}; }

    constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vector2 operator-() const { return {-x, -y}; }
    constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
    constexpr Vector2& operator+=(Vector2 o) { return *this = *this + o; }
    constexpr Vector2& operator-=(Vector2 o) { return *this = *this - o; }
    // Exact comparison, component by component: -0 equals +0, and a vector holding a NaN is not
    // even equal to itself.
    constexpr bool operator==(const Vector2&) const = default;

    [[nodiscard]] float Magnitude() const { return std::sqrt(x * x + y * y); }
    [[nodiscard]] constexpr float SqrMagnitude() const { return x * x + y * y; }
    [[nodiscard]] Vector2 Normalized() const {
        const float m = Magnitude();
        // A length of 1e-5 or less gives zero instead of a division by almost nothing, so callers
        // must expect a zero vector back. For example, (3, 4) has length 5 and gives (0.6, 0.8).
        return m > 1e-5f ? *this / m : Zero();
    }
    [[nodiscard]] static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
    [[nodiscard]] static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
};

}  // namespace Platform
