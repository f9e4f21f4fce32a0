/*
 * Turns the pointer's screen position into a world point by meeting one camera ray with one plane.
 * The world projections go through OnWorldPlane and the local ones through OnCameraPlane; both
 * fetch the main camera, choose a normal and a point, and finish in IntersectPlane with the ray
 * from PointerRay. Nothing is kept between calls, so a result holds only for the camera and
 * pointer as they were at that moment.
 */
#include "toolkit/RayExtentions.h"

#include <cmath>

#include "platform/input/Input.h"
#include "platform/scene/MissingReference.h"
#include "platform/scene/Transform.h"
#include "platform/visual/Camera.h"

namespace Velmo::Extentions::Rays {

using Platform::Vector3;

namespace {

// Both switches below must handle every value: an axis without a case would reach IntersectPlane
// with its normal unset.
enum class Axis { X, Y, Z };

// The line of sight through the pointer, from the main camera's near plane.
Platform::Ray PointerRay(const Platform::Camera& camera) {
    const Vector3 pointer = Platform::Input::PointerScreenPosition();
    return camera.ScreenPointToRay(Platform::Input::ScreenToTopLeft(pointer));
}

// The result can be null, so callers test it before use.
Platform::Camera* MainCamera() {
    return Platform::CheckPresent(Platform::Camera::Main(), "the main camera");
}

// A world plane perpendicular to `axis` at coordinate `value`; the other two
// coordinates of its point are the camera's, as they do not move the plane.
Vector3 OnWorldPlane(Axis axis, float value) {
    const Platform::Camera* camera = MainCamera();
    if (!camera)
        return {};
    const Vector3 c = camera->GetTransform().GetPosition();
    Vector3 normal, point = c;
    switch (axis) {
        case Axis::X:
            normal = Vector3::Right();
            point.x = value;
            break;
        case Axis::Y:
            normal = Vector3::Up();
            point.y = value;
            break;
        case Axis::Z:
            normal = Vector3::Forward();
            point.z = value;
            break;
    }
    return RayExtentions::IntersectPlane(PointerRay(*camera), normal, point);
}

// The plane through t's coordinate on `axis`, perpendicular to the camera's own axis.
Vector3 OnCameraPlane(Axis axis, const Platform::Transform& t) {
    const Platform::Camera* camera = MainCamera();
    if (!camera)
        return {};
    const Platform::Transform& ct = camera->GetTransform();
    const Vector3 c = ct.GetPosition(), p = t.GetPosition();
    // Only one world coordinate comes from t. Once the camera is turned, the other two, taken from
    // the camera, also shape the plane, because the normal is no longer a world axis.
    Vector3 normal, point = c;
    switch (axis) {
        case Axis::X:
            normal = ct.GetRight();
            point.x = p.x;
            break;
        case Axis::Y:
            normal = ct.GetUp();
            point.y = p.y;
            break;
        case Axis::Z:
            normal = ct.GetForward();
            point.z = p.z;
            break;
    }
    return RayExtentions::IntersectPlane(PointerRay(*camera), normal, point);
}

}  // namespace

// Solves n·p + d = 0 along the ray. From origin (0, 10, 0) with direction (0, -1, 0), normal (0,
// 1, 0) and point (3, 2, 5): d = -2, v = -1, e = (-10 + 2) / -1 = 8, giving (0, 2, 0).
Vector3 RayExtentions::IntersectPlane(const Ray& sight, Vector3 normal, Vector3 point) {
    // Unit length keeps the parallel test below independent of how long a normal the caller
    // passes.
    const Vector3 n = normal.Normalized();
    const float d = -Vector3::Dot(n, point);
    const float v = Vector3::Dot(sight.direction, n);
    const float e =
        std::fabs(v) < ParallelEpsilon ? 0.0f : (-Vector3::Dot(sight.origin, n) - d) / v;
    return sight.origin + sight.direction * e;
}

Vector3 RayExtentions::GetWorldPositionOnPlaneX(Ray /*ray*/, float x) {
    return OnWorldPlane(Axis::X, x);
}
// Only t's x counts; its rotation and other coordinates do not affect the plane.
Vector3 RayExtentions::GetWorldPositionOnPlaneX(Ray ray, const Transform& t) {
    return GetWorldPositionOnPlaneX(ray, t.GetPosition().x);
}
Vector3 RayExtentions::GetWorldPositionOnPlaneY(Ray /*ray*/, float y) {
    return OnWorldPlane(Axis::Y, y);
}
Vector3 RayExtentions::GetWorldPositionOnPlaneY(Ray ray, const Transform& t) {
    return GetWorldPositionOnPlaneY(ray, t.GetPosition().y);
}
Vector3 RayExtentions::GetWorldPositionOnPlaneZ(Ray /*ray*/, float z) {
    return OnWorldPlane(Axis::Z, z);
}
Vector3 RayExtentions::GetWorldPositionOnPlaneZ(Ray ray, const Transform& t) {
    return GetWorldPositionOnPlaneZ(ray, t.GetPosition().z);
}
// The axis direction is the camera's, so t's own rotation plays no part.
Vector3 RayExtentions::GetWorlPositionOnXLocal(Ray /*ray*/, const Transform& t) {
    return OnCameraPlane(Axis::X, t);
}
Vector3 RayExtentions::GetWorlPositionOnYLocal(Ray /*ray*/, const Transform& t) {
    return OnCameraPlane(Axis::Y, t);
}
Vector3 RayExtentions::GetWorlPositionOnZLocal(Ray /*ray*/, const Transform& t) {
    return OnCameraPlane(Axis::Z, t);
}

}  // namespace Velmo::Extentions::Rays
