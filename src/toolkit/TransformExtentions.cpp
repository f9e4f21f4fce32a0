/*
 * Turns transforms gradually towards a target and computes positions: offsets around an object,
 * means, and points on straight, quadratic and cubic curves. Overloads taking transforms read
 * their positions at the call and follow the same formulas as the vector ones. The curves build on
 * each other: linear steps make the quadratic point, two quadratic points make the cubic one, and
 * a path samples the quadratic. Only SlowLookAt changes a transform or depends on frame time; the
 * rest just return values.
 */
#include "toolkit/TransformExtentions.h"

#include <cassert>

#include "platform/math/Mathf.h"
#include "platform/math/Quaternion.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"

namespace Velmo::Extentions::Transforms {

using Platform::Quaternion;
using Platform::Vector3;

void TransformExtentions::SlowLookAt(Transform& t, Vector3 target, float rotateSpeed) {
    const Quaternion goal = Quaternion::LookRotation(target - t.GetPosition(), Vector3::Up());
    // A frame of 0.02 s at speed 5 gives 0.1, a tenth of the remaining turn. A long frame of 0.5 s
    // would give 2.5 and is held at 1, which lands on the goal instead of passing it; a negative
    // speed gives 0 and no turn.
    const float k = Platform::Mathf::Clamp01(Platform::Time::DeltaTime() * rotateSpeed);
    // Starts from the current rotation each time, so the steps shrink: at 0.1 per call, 90 degrees
    // left become 81, then 72.9.
    t.SetRotation(Quaternion::Slerp(t.GetRotation(), goal, k));
}

void TransformExtentions::SlowLookAt(Transform& t, const Transform& target, float rotateSpeed) {
    SlowLookAt(t, target.GetPosition(), rotateSpeed);
}

Vector3 TransformExtentions::GetPointAround(const Transform& t, Vector3 direction, float angle,
                                            float distance, bool useLocalForward) {
    // The direction holds Euler angles, not a rotation axis. (0, 2, 0) with angle 90 gives (0, 90,
    // 0), while (1, 1, 0) gives about 63.6 degrees on each of x and y.
    const Quaternion r = Quaternion::Euler(direction.Normalized() * angle);
    const Vector3 f = useLocalForward ? t.GetForward() : Vector3::Forward();
    // The turned forward is scaled and added to the position, so a negative distance lands on the
    // opposite side.
    return t.GetPosition() + (r * f) * distance;
}

Vector3 TransformExtentions::GetMiddlePosition(Vector3 t, const Transform& target, float weight) {
    // Weight 0 gives t and 1 gives the target. Between 0 and 10, weight 0.25 gives 2.5 and weight
    // 1.5 gives 15.
    return Vector3::LerpUnclamped(t, target.GetPosition(), weight);
}
Vector3 TransformExtentions::GetMiddlePosition(Vector3 t, Vector3 target, float weight) {
    return Vector3::LerpUnclamped(t, target, weight);
}
Vector3 TransformExtentions::GetMiddlePosition(const Transform& t, const Transform& target,
                                               float weight) {
    return Vector3::LerpUnclamped(t.GetPosition(), target.GetPosition(), weight);
}
Vector3 TransformExtentions::GetMiddlePosition(const Transform& t, Vector3 target, float weight) {
    return Vector3::LerpUnclamped(t.GetPosition(), target, weight);
}

// Each pointer is dereferenced, so the list must hold no nulls. A transform listed twice counts
// twice in the mean.
Vector3 TransformExtentions::GetMiddlePointOfArray(const std::vector<const Transform*>& t) {
    Vector3 sum;
    for (const Transform* x : t)
        sum += x->GetPosition();
    return sum / static_cast<float>(t.size());
}

Vector3 TransformExtentions::GetQuadraticMiddlePoint(const Transform& t, const Transform& pA,
                                                     const Transform& pEnd, float weight) {
    return GetQuadraticMiddlePoint(t.GetPosition(), pA.GetPosition(), pEnd.GetPosition(), weight);
}
Vector3 TransformExtentions::GetQuadraticMiddlePoint(const Transform& t, Vector3 pointA,
                                                     Vector3 endPoint, float weight) {
    return GetQuadraticMiddlePoint(t.GetPosition(), pointA, endPoint, weight);
}
Vector3 TransformExtentions::GetQuadraticMiddlePoint(Vector3 t, Vector3 pointA, Vector3 endPoint,
                                                     float weight) {
    // de Casteljau: two linear steps, then one between them.
    const Vector3 a = Vector3::LerpUnclamped(t, pointA, weight);
    const Vector3 b = Vector3::LerpUnclamped(pointA, endPoint, weight);
    // On one axis, with start 0, pointA 10 and end 0 at weight 0.5, both steps give 5 and so does
    // the result: the curve bends towards pointA without reaching it.
    return Vector3::LerpUnclamped(a, b, weight);
}

Vector3 TransformExtentions::GetCubicMiddlePoint(Vector3 v, Vector3 pointA, Vector3 pointB,
                                                 Vector3 pointC, float weight) {
    const Vector3 q1 = GetQuadraticMiddlePoint(v, pointA, pointB, weight);
    const Vector3 q2 = GetQuadraticMiddlePoint(pointA, pointB, pointC, weight);
    return Vector3::LerpUnclamped(q1, q2, weight);
}

std::vector<Vector3> TransformExtentions::GetQuadraticPath(Vector3 v, Vector3 pointA,
                                                           Vector3 endPoint, int resolution) {
    assert(resolution >= 0 && "a path cannot have a negative number of points");
    std::vector<Vector3> path;
    // Zero is a valid request for an empty path. Where asserts are compiled out, a negative count
    // also stops here, before the cast to size_t could turn it into a huge reservation.
    if (resolution <= 0)
        return path;
    path.reserve(static_cast<std::size_t>(resolution));
    for (int i = 0; i < resolution; ++i) {
        // With resolution 4 the weights are 0.25, 0.5, 0.75 and 1. The casts avoid integer
        // division, which would give 0 for all but the last.
        const float w = static_cast<float>(i + 1) / static_cast<float>(resolution);
        path.push_back(GetQuadraticMiddlePoint(v, pointA, endPoint, w));
    }
    return path;
}
std::vector<Vector3> TransformExtentions::GetQuadraticPath(Vector3 v, const Transform& pointA,
                                                           const Transform& endPoint,
                                                           int resolution) {
    // The path is a snapshot: moving the transforms later does not change the points returned.
    return GetQuadraticPath(v, pointA.GetPosition(), endPoint.GetPosition(), resolution);
}
std::vector<Vector3> TransformExtentions::GetQuadraticPath(const Transform& t, Vector3 pointA,
                                                           Vector3 endPoint, int resolution) {
    return GetQuadraticPath(t.GetPosition(), pointA, endPoint, resolution);
}
std::vector<Vector3> TransformExtentions::GetQuadraticPath(const Transform& t,
                                                           const Transform& pointA,
                                                           const Transform& endPoint,
                                                           int resolution) {
    return GetQuadraticPath(t.GetPosition(), pointA.GetPosition(), endPoint.GetPosition(),
                            resolution);
}

}  // namespace Velmo::Extentions::Transforms
