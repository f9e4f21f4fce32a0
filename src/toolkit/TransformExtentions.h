#pragma once
// TransformExtentions: smooth turning, points around an object, and linear,
// quadratic and cubic interpolation between positions, for the platform's
// transforms. Positions are world positions; weights are not clamped, so a
// weight outside 0..1 extrapolates.
//
// SlowLookAt is meant to run once a frame: each call covers the fraction
// (frame delta time × rotateSpeed, at most 1) of the remaining turn, so the
// turn eases out and keeps its pace whatever the frame rate.

#include <vector>

#include "platform/math/Vector3.h"

namespace Platform {
class Transform;
}

namespace Velmo::Extentions::Transforms {

struct TransformExtentions {
    using Vector3 = Platform::Vector3;
    using Transform = Platform::Transform;

    // Turns t part of the way towards facing `target`, keeping the world up.
    static void SlowLookAt(Transform& t, Vector3 target, float rotateSpeed);
    static void SlowLookAt(Transform& t, const Transform& target, float rotateSpeed);

    // t's position plus `distance` along t's forward (or the world's) turned by the
    // Euler angles (direction normalised × angle) in degrees.
    [[nodiscard]] static Vector3 GetPointAround(const Transform& t, Vector3 direction, float angle,
                                                float distance, bool useLocalForward = true);

    [[nodiscard]] static Vector3 GetMiddlePosition(Vector3 t, const Transform& target,
                                                   float weight = 0.5f);
    [[nodiscard]] static Vector3 GetMiddlePosition(Vector3 t, Vector3 target, float weight = 0.5f);
    [[nodiscard]] static Vector3 GetMiddlePosition(const Transform& t, const Transform& target,
                                                   float weight = 0.5f);
    [[nodiscard]] static Vector3 GetMiddlePosition(const Transform& t, Vector3 target,
                                                   float weight = 0.5f);
    // The mean of the positions; an empty list gives not-a-number components.
    [[nodiscard]] static Vector3 GetMiddlePointOfArray(const std::vector<const Transform*>& t);

    // The quadratic curve from the first point, pulled towards pointA, ending at
    // endPoint, at `weight`.
    [[nodiscard]] static Vector3 GetQuadraticMiddlePoint(const Transform& t, const Transform& pA,
                                                         const Transform& pEnd,
                                                         float weight = 0.5f);
    [[nodiscard]] static Vector3 GetQuadraticMiddlePoint(const Transform& t, Vector3 pointA,
                                                         Vector3 endPoint, float weight = 0.5f);
    [[nodiscard]] static Vector3 GetQuadraticMiddlePoint(Vector3 t, Vector3 pointA,
                                                         Vector3 endPoint, float weight = 0.5f);
    [[nodiscard]] static Vector3 GetCubicMiddlePoint(Vector3 v, Vector3 pointA, Vector3 pointB,
                                                     Vector3 pointC, float weight = 0.5f);

    // `resolution` points of the quadratic curve at weights 1/n, 2/n, ..., 1: the
    // start itself is left out and the last point is endPoint. A negative
    // resolution is a caller's mistake.
    [[nodiscard]] static std::vector<Vector3> GetQuadraticPath(Vector3 v, Vector3 pointA,
                                                               Vector3 endPoint, int resolution);
    [[nodiscard]] static std::vector<Vector3> GetQuadraticPath(Vector3 v, const Transform& pointA,
                                                               const Transform& endPoint,
                                                               int resolution);
    [[nodiscard]] static std::vector<Vector3> GetQuadraticPath(const Transform& t, Vector3 pointA,
                                                               Vector3 endPoint, int resolution);
    [[nodiscard]] static std::vector<Vector3> GetQuadraticPath(const Transform& t,
                                                               const Transform& pointA,
                                                               const Transform& endPoint,
                                                               int resolution);
};

}  // namespace Velmo::Extentions::Transforms
