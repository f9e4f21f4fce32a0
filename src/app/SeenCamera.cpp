/*
 * Projects world points to pixels and casts pixels back onto a horizontal plane, using a pose,
 * lens and screen size copied at construction. Both mappings share the half-angle tangent and the
 * width-to-height aspect, so they undo each other, up to rounding, for points beyond the near
 * plane. Later camera moves or screen resizes do not alter the answers.
 */
#include "app/SeenCamera.h"

#include <algorithm>
#include <cmath>

#include "platform/math/Mathf.h"
#include "platform/math/Ray.h"
#include "platform/scene/Screen.h"
#include "platform/scene/Transform.h"
#include "platform/visual/Camera.h"

namespace App {

using Platform::Vector2;
using Platform::Vector3;

SeenCamera::SeenCamera(Vector3 position, Platform::Quaternion rotation, float fieldOfView,
                       float nearPlane, int width, int height)
    : position_(position),
      rotation_(rotation),
      tanHalf_(std::tan(fieldOfView * Platform::Mathf::Deg2Rad * 0.5f)),
      near_(nearPlane),
      width_(width),
      height_(height) {}

SeenCamera SeenCamera::Of(const Platform::Camera& camera) {
    const Platform::Transform& t = camera.GetTransform();
    return {t.GetPosition(),           t.GetRotation(),           camera.GetFieldOfView(),
            camera.GetNearClipPlane(), Platform::Screen::Width(), Platform::Screen::Height()};
}

// Both mappings take the steps of the camera's own in the same order, so that a
// player looking through a SeenCamera puts the finger where one looking through
// the camera would, to the last bit.
Vector3 SeenCamera::ToScreen(Vector3 world) const {
    const Vector3 v = rotation_.Inverse() * (world - position_);
    const float aspect =
        height_ > 0 ? static_cast<float>(width_) / static_cast<float>(height_) : 1.0f;
    const float z = v.z;
    // Keeps the division finite when the point is level with the camera. Negative z passes through
    // and mirrors the pixels, so callers must check the returned z.
    const float d = std::fabs(z) > 1e-6f ? z : 1e-6f;
    const float nx = v.x / (d * tanHalf_ * aspect);
    const float ny = v.y / (d * tanHalf_);
    // Flips y, as pixels count down from the top: on 540 x 960, nx = ny = 0.5 gives (405, 240).
    return {(nx + 1) * 0.5f * static_cast<float>(width_),
            (1 - ny) * 0.5f * static_cast<float>(height_), z};
}

std::optional<Vector3> SeenCamera::ToGround(Vector2 screen, float y) const {
    const int w = std::max(1, width_);
    const int h = std::max(1, height_);
    const float aspect =
        height_ > 0 ? static_cast<float>(width_) / static_cast<float>(height_) : 1.0f;
    const float nx = 2 * screen.x / static_cast<float>(w) - 1;
    const float ny = 1 - 2 * screen.y / static_cast<float>(h);
    const Vector3 local{nx * tanHalf_ * aspect, ny * tanHalf_, 1};
    // local has depth 1, so scaling it by near_ starts the ray on the near plane.
    const Platform::Ray ray(position_ + rotation_ * (local * near_),
                            (rotation_ * local).Normalized());
    if (std::abs(ray.direction.y) < 1e-4f)
        return std::nullopt;
    // Looking straight down from height 10 with near_ 0.3, the ray starts at 9.7 and meets y = 0
    // at e = 9.7.
    const float e = (y - ray.origin.y) / ray.direction.y;
    if (e <= 0)
        return std::nullopt;
    return ray.origin + ray.direction * e;
}

}  // namespace App
