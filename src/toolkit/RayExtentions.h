#pragma once
// RayExtentions: where the pointer's line of sight meets a plane fixed on one
// axis. Each projection ignores the ray it is given (callers pass an empty
// one): it casts its own from the main camera through the pointer's current
// position and returns the world point where that line, extended both ways,
// meets the plane. A pointer looking away from the plane gives a point behind
// the camera; a line of sight parallel to the plane gives the camera ray's own
// origin. Without a main camera the scene is broken: that is reported once and
// every projection returns the world origin.
//
// The world projections use the planes x = const, y = const and z = const;
// the local ones the plane through the given transform's coordinate on that
// axis, perpendicular to the camera's own right, up or forward direction.

#include "platform/math/Ray.h"
#include "platform/math/Vector3.h"

namespace Platform {
class Camera;
class Transform;
}  // namespace Platform

namespace Velmo::Extentions::Rays {

struct RayExtentions {
    using Ray = Platform::Ray;
    using Vector3 = Platform::Vector3;
    using Transform = Platform::Transform;

    // Below this magnitude the line of sight counts as parallel to the plane:
    // eight times the smallest positive float, a far tighter test than
    // Mathf::Approximately, so a nearly grazing ray still finds its far point.
    static constexpr float ParallelEpsilon = 8.0f * 1.401298464e-45f;

    [[nodiscard]] static Vector3 GetWorldPositionOnPlaneX(Ray ray, float x);
    [[nodiscard]] static Vector3 GetWorldPositionOnPlaneX(Ray ray, const Transform& t);
    [[nodiscard]] static Vector3 GetWorldPositionOnPlaneY(Ray ray, float y);
    [[nodiscard]] static Vector3 GetWorldPositionOnPlaneY(Ray ray, const Transform& t);
    [[nodiscard]] static Vector3 GetWorldPositionOnPlaneZ(Ray ray, float z);
    [[nodiscard]] static Vector3 GetWorldPositionOnPlaneZ(Ray ray, const Transform& t);
    [[nodiscard]] static Vector3 GetWorlPositionOnXLocal(Ray ray, const Transform& t);
    [[nodiscard]] static Vector3 GetWorlPositionOnYLocal(Ray ray, const Transform& t);
    [[nodiscard]] static Vector3 GetWorlPositionOnZLocal(Ray ray, const Transform& t);

    // Where `sight` meets the plane through `point` with `normal` (any length but
    // zero): sight.origin + sight.direction × e, e = 0 when they are parallel.
    [[nodiscard]] static Vector3 IntersectPlane(const Ray& sight, Vector3 normal, Vector3 point);
};

}  // namespace Velmo::Extentions::Rays
