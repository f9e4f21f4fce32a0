/*
 * Does vector arithmetic on values: replacing components, rounding, measuring against lines and
 * working with 2-D angles. Overloads taking a transform or a ray unpack it and call the plain
 * form, and AngleTo is built on ToAngle. No call depends on an earlier one.
 */
#include "toolkit/VectorExtentions.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Quaternion.h"
#include "platform/scene/Transform.h"

namespace Velmo::Extentions::Vector {

using Platform::Vector2;
using Platform::Vector3;

Vector3 VectorExtentions::WithX(Vector3 v, const Platform::Transform& t) {
    return WithX(v, t.GetPosition().x);
}
Vector3 VectorExtentions::WithY(Vector3 v, const Platform::Transform& t) {
    return WithY(v, t.GetPosition().y);
}
Vector3 VectorExtentions::WithZ(Vector3 v, const Platform::Transform& t) {
    return WithZ(v, t.GetPosition().z);
}

Vector3 VectorExtentions::Abs(Vector3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

Vector3Int VectorExtentions::ToInt(Vector3 v, bool willRound) {
    // nearbyint rounds halves to even under the default rounding mode.
    const auto conv = [willRound](float f) {
        // Rounding comes before the cast, which alone would cut towards zero: -1.2 floors to -2,
        // not -1. The result must fit in an int.
        return static_cast<int>(willRound ? std::nearbyint(f) : std::floor(f));
    };
    return {conv(v.x), conv(v.y), conv(v.z)};
}

float VectorExtentions::DistanceToLine(Vector3 v, Vector3 origin, Vector3 direction) {
    return Vector3::Cross(direction, v - origin).Magnitude();
}

float VectorExtentions::DistanceToLine(Vector3 v, const Platform::Ray& ray) {
    return DistanceToLine(v, ray.origin, ray.direction);
}

Vector3 VectorExtentions::NearestPointOnLine(Vector3 v, Vector3 origin, Vector3 direction) {
    const Vector3 d = direction.Normalized();
    // The dot product is a signed length along the unit direction, so the point may lie behind the
    // origin. For v (3, 4, 0), origin zero and direction (2, 0, 0), it is 3 and gives (3, 0, 0).
    return origin + d * Vector3::Dot(v - origin, d);
}

Vector3 VectorExtentions::NearestPointOnLine(Vector3 v, const Platform::Ray& ray) {
    return NearestPointOnLine(v, ray.origin, ray.direction);
}

float VectorExtentions::ToAngle(Vector2 v) {
    const Vector2 n = v.Normalized();
    float r;
    // Each branch covers the part of the circle its inverse function can't tell apart from
    // another. (-1, -1) takes the last: asin(0.707) plus pi is 225 degrees.
    if (n.x > 0)
        r = std::asin(n.y);
    else if (n.y > 0)
        r = std::acos(n.x);
    else
        r = std::asin(std::min(std::max(-n.y, -1.0f), 1.0f)) + 3.1415927f;
    return r * 57.29578f;
}

float VectorExtentions::AngleTo(Vector2 first, Vector2 second) {
    // The difference is not wrapped: from (1, -1) at -45 to (-1, -1) at 225 it is 270, not -90.
    return ToAngle(second) - ToAngle(first);
}

Vector2 VectorExtentions::Rotate(Vector2 v, float degrees) {
    const Vector3 r = Platform::Quaternion::Euler(0, 0, degrees) * Vector3{v.x, v.y, 0};
    return {r.x, r.y};
}

Vector2 VectorExtentions::Abs(Vector2 v) {
    return {std::fabs(v.x), std::fabs(v.y)};
}

}  // namespace Velmo::Extentions::Vector
