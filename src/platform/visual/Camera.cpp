/*
 * Converts between screen pixels and world space, and builds the view and projection matrices from
 * the same field of view and aspect. Both conversions take pixels with y down and a view space
 * looking along +z. Only the view position and view matrix include viewOffset_; rays and projected
 * points use the Transform's position alone.
 */
#include "platform/visual/Camera.h"

#include <algorithm>
#include <cmath>

#include "platform/data/Reflect.h"
#include "platform/visual/GraphicsWorld.h"
#include "platform/math/Mathf.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Screen.h"
#include "platform/scene/Transform.h"

namespace Platform {

void Camera::Reflect(TypeBuilder<Camera>& t) {
    t.Property("fieldOfView", &Camera::GetFieldOfView, &Camera::SetFieldOfView, Between(1, 179))
        .Property("nearClipPlane", &Camera::GetNearClipPlane, &Camera::SetNearClipPlane, Above(0))
        .Property("farClipPlane", &Camera::GetFarClipPlane, &Camera::SetFarClipPlane, Above(0))
        .Property("backgroundColor", &Camera::GetBackgroundColor, &Camera::SetBackgroundColor);
}

Camera* Camera::Main() {
    if (!Runtime::HasCurrent())
        return nullptr;
    const auto& cameras = GraphicsWorld::Of(Runtime::Current()).cameras.Items();
    // The first tagged camera in the list wins; with none tagged, the first enabled one stands in.
    for (Camera* c : cameras) {
        if (c->CompareTag("MainCamera"))
            return c;
    }
    return cameras.empty() ? nullptr : cameras.front();
}

void Camera::OnEnable() {
    GraphicsWorld::Of(Runtime::Current()).cameras.Add(this);
}

void Camera::OnDisable() {
    GraphicsWorld::Of(Runtime::Current()).cameras.Remove(this);
}

void Camera::SetFieldOfView(float degrees) {
    // At 180 degrees the half angle would be 90, where the tangent used below has no finite value.
    fieldOfView_ = std::clamp(degrees, 1.0f, 179.0f);
}

float Camera::GetAspect() const {
    const int h = Screen::Height();
    return h > 0 ? static_cast<float>(Screen::Width()) / static_cast<float>(h) : 1.0f;
}

Ray Camera::ScreenPointToRay(Vector2 p) const {
    const int w = std::max(1, Screen::Width());
    const int h = std::max(1, Screen::Height());
    // Normalised device coordinates: -1..1, y up.
    const float nx = 2 * p.x / static_cast<float>(w) - 1;
    const float ny = 1 - 2 * p.y / static_cast<float>(h);
    const float tanHalf = std::tan(fieldOfView_ * Mathf::Deg2Rad * 0.5f);
    // A point on the plane one unit ahead. On an 800x600 screen at 60 degrees, pixel (800, 300)
    // gives nx 1 and ny 0, so x is 0.577 * 1.333, about 0.77.
    const Vector3 local{nx * tanHalf * GetAspect(), ny * tanHalf, 1};
    const Transform& t = GetTransform();
    const Vector3 dir = (t.GetRotation() * local).Normalized();
    // Uses the unnormalised vector, whose z is 1, so the origin lands exactly on the near plane.
    const Vector3 origin = t.GetPosition() + t.GetRotation() * (local * near_);
    return Ray(origin, dir);
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const {
    const Transform& t = GetTransform();
    const Vector3 v = t.GetRotation().Inverse() * (world - t.GetPosition());
    const float tanHalf = std::tan(fieldOfView_ * Mathf::Deg2Rad * 0.5f);
    const float z = v.z;
    // Keeps the divisions finite for points level with the camera. Behind it z is negative and x
    // and y come out mirrored, so callers need the returned z to tell.
    const float d = std::fabs(z) > 1e-6f ? z : 1e-6f;
    const float nx = v.x / (d * tanHalf * GetAspect());
    const float ny = v.y / (d * tanHalf);
    return {(nx + 1) * 0.5f * static_cast<float>(Screen::Width()),
            (1 - ny) * 0.5f * static_cast<float>(Screen::Height()), z};
}

Vector3 Camera::GetViewPosition() const {
    return GetTransform().GetPosition() + viewOffset_;
}

Matrix4 Camera::GetViewMatrix() const {
    // Unit scale keeps the object's own scale out of the view.
    return Matrix4::TRS(GetViewPosition(), GetTransform().GetRotation(), Vector3::One())
        .InverseAffine();
}

Matrix4 Camera::GetProjectionMatrix() const {
    return Matrix4::Perspective(fieldOfView_, GetAspect(), near_, far_);
}

}  // namespace Platform
