#pragma once
// VectorExtentions: component swaps, projections, rounding, distances to
// lines and 2-D angles for the platform's vectors. Every function is pure;
// angles are degrees. DistanceToLine does not normalise its direction: it is
// the distance only for a unit direction (a ray's is).

#include <optional>

#include "platform/math/Ray.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Platform {
class Transform;
}

namespace Velmo::Extentions::Vector {

// A 3-D vector of 32-bit integers (rounded world positions, grid cells).
struct Vector3Int {
    int x = 0, y = 0, z = 0;
    constexpr bool operator==(const Vector3Int&) const = default;
};

struct VectorExtentions {
    using Vector3 = Platform::Vector3;
    using Vector2 = Platform::Vector2;

    [[nodiscard]] static constexpr Vector2 XY(Vector3 v) { return {v.x, v.y}; }
    [[nodiscard]] static constexpr Vector2 XZ(Vector3 v) { return {v.x, v.z}; }
    [[nodiscard]] static constexpr Vector2 YZ(Vector3 v) { return {v.y, v.z}; }

    [[nodiscard]] static constexpr Vector3 WithX(Vector3 v, float x) { return {x, v.y, v.z}; }
    [[nodiscard]] static constexpr Vector3 WithX(Vector3 v, Vector3 o) { return {o.x, v.y, v.z}; }
    // The x of the transform's world position.
    [[nodiscard]] static Vector3 WithX(Vector3 v, const Platform::Transform& t);
    [[nodiscard]] static constexpr Vector3 WithY(Vector3 v, float y) { return {v.x, y, v.z}; }
    [[nodiscard]] static constexpr Vector3 WithY(Vector3 v, Vector3 o) { return {v.x, o.y, v.z}; }
    [[nodiscard]] static Vector3 WithY(Vector3 v, const Platform::Transform& t);
    [[nodiscard]] static constexpr Vector3 WithZ(Vector3 v, float z) { return {v.x, v.y, z}; }
    [[nodiscard]] static constexpr Vector3 WithZ(Vector3 v, Vector3 o) { return {v.x, v.y, o.z}; }
    [[nodiscard]] static Vector3 WithZ(Vector3 v, const Platform::Transform& t);
    // v with each component that is given replaced.
    [[nodiscard]] static constexpr Vector3 With(Vector3 v, std::optional<float> x = std::nullopt,
                                                std::optional<float> y = std::nullopt,
                                                std::optional<float> z = std::nullopt) {
        return {x.value_or(v.x), y.value_or(v.y), z.value_or(v.z)};
    }

    [[nodiscard]] static constexpr Vector3 X0Z(Vector3 v) { return {v.x, 0, v.z}; }
    [[nodiscard]] static constexpr Vector3 XY0(Vector3 v) { return {v.x, v.y, 0}; }
    [[nodiscard]] static Vector3 Abs(Vector3 v);
    // Rounded to the nearest integer (halves to the even one) when willRound, else floored.
    [[nodiscard]] static Vector3Int ToInt(Vector3 v, bool willRound = false);

    // |direction x (v - origin)|.
    [[nodiscard]] static float DistanceToLine(Vector3 v, Vector3 origin, Vector3 direction);
    [[nodiscard]] static float DistanceToLine(Vector3 v, const Platform::Ray& ray);
    [[nodiscard]] static Vector3 NearestPointOnLine(Vector3 v, Vector3 origin, Vector3 direction);
    [[nodiscard]] static Vector3 NearestPointOnLine(Vector3 v, const Platform::Ray& ray);

    [[nodiscard]] static constexpr Vector3 XY0(Vector2 v) { return {v.x, v.y, 0}; }
    [[nodiscard]] static constexpr Vector3 X0Y(Vector2 v) { return {v.x, 0, v.y}; }
    // The direction of v in degrees, in (-90, 270]: (1, 0) is 0, (0, 1) is 90; zero gives 180.
    [[nodiscard]] static float ToAngle(Vector2 v);
    // ToAngle(second) - ToAngle(first).
    [[nodiscard]] static float AngleTo(Vector2 first, Vector2 second);
    // v turned counter-clockwise by `degrees` about the origin.
    [[nodiscard]] static Vector2 Rotate(Vector2 v, float degrees);
    [[nodiscard]] static Vector2 Abs(Vector2 v);
};

}  // namespace Velmo::Extentions::Vector
