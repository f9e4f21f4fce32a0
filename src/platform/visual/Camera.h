#pragma once
// Camera: a perspective view from its object's pose, looking down the
// object's forward (+z) with its up as up. The vertical field of view is in
// degrees; the aspect ratio is the screen's (Platform::Screen). Screen points
// are pixels from the top-left corner of the screen.
//
// A view offset moves what is drawn, and nothing else: the picture is taken
// from the pose plus the offset, while rays through screen points and the
// screen points of world points keep to the pose. A camera shake is drawn this
// way, so the finger's point on the ground, and whatever plays from what the
// screen shows, stay exactly as they would be without it.

#include "platform/visual/Matrix4.h"
#include "platform/math/Color.h"
#include "platform/math/Ray.h"
#include "platform/math/Vector2.h"
#include "platform/scene/Component.h"

namespace Platform {

template <class T>
class TypeBuilder;

class Camera final : public Component {
public:
    static void Reflect(TypeBuilder<Camera>& t);

    // The enabled camera tagged "MainCamera", else the first enabled camera; null if none.
    [[nodiscard]] static Camera* Main();

    [[nodiscard]] float GetFieldOfView() const { return fieldOfView_; }
    // Degrees, kept within 1..179.
    void SetFieldOfView(float degrees);
    [[nodiscard]] float GetNearClipPlane() const { return near_; }
    void SetNearClipPlane(float d) { near_ = d; }
    [[nodiscard]] float GetFarClipPlane() const { return far_; }
    void SetFarClipPlane(float d) { far_ = d; }
    [[nodiscard]] Color GetBackgroundColor() const { return background_; }
    void SetBackgroundColor(Color c) { background_ = c; }
    [[nodiscard]] float GetAspect() const;

    // The ray from the camera through a screen point (pixels, top-left origin),
    // starting on the near plane.
    [[nodiscard]] Ray ScreenPointToRay(Vector2 screenPoint) const;
    [[nodiscard]] Ray ScreenPointToRay(Vector3 screenPoint) const {
        return ScreenPointToRay(Vector2{screenPoint.x, screenPoint.y});
    }
    // Pixels (top-left origin) of a world point, z its distance along the view axis
    // (negative behind the camera).
    [[nodiscard]] Vector3 WorldToScreenPoint(Vector3 world) const;

    // World units added to the position the picture is drawn from.
    [[nodiscard]] Vector3 GetViewOffset() const { return viewOffset_; }
    void SetViewOffset(Vector3 offset) { viewOffset_ = offset; }
    // Where the picture is drawn from: the position plus the view offset.
    [[nodiscard]] Vector3 GetViewPosition() const;

    [[nodiscard]] Matrix4 GetViewMatrix() const;
    [[nodiscard]] Matrix4 GetProjectionMatrix() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    float fieldOfView_ = 60;
    float near_ = 0.3f;
    float far_ = 1000;
    Color background_{0.53f, 0.75f, 0.92f};
    Vector3 viewOffset_;
};

}  // namespace Platform
