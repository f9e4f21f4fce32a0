#pragma once
// SeenCamera: the camera as a player sees it in one look, kept by value so
// that a look taken some frames ago still maps its own screen to the ground.
// It holds the main camera's pose and field of view and the screen's size,
// and answers where a world point shows on that screen and which ground point
// a screen point shows, the same way the camera itself does.
//
// Screen points are pixels from the top-left corner; world points world units.

#include <optional>

#include "platform/math/Quaternion.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector3.h"

namespace Platform {
class Camera;
}

namespace App {

class SeenCamera {
public:
    SeenCamera() = default;
    // A camera at `position` turned by `rotation`, with a vertical field of view in degrees,
    // its near plane at `nearPlane`, on a screen of `width` x `height` pixels.
    SeenCamera(Platform::Vector3 position, Platform::Quaternion rotation, float fieldOfView,
               float nearPlane, int width, int height);
    // The main camera as it is now, on the screen of the current size.
    [[nodiscard]] static SeenCamera Of(const Platform::Camera& camera);

    // Pixels of a world point; z is its distance along the view axis (negative behind).
    [[nodiscard]] Platform::Vector3 ToScreen(Platform::Vector3 world) const;
    // The point a screen point shows on the horizontal plane at height `y`; none
    // where the ray through it never meets that plane in front of the camera.
    [[nodiscard]] std::optional<Platform::Vector3> ToGround(Platform::Vector2 screen,
                                                            float y) const;

    [[nodiscard]] int GetWidth() const { return width_; }
    [[nodiscard]] int GetHeight() const { return height_; }

private:
    Platform::Vector3 position_;
    Platform::Quaternion rotation_;
    float tanHalf_ = 0.577f;  // of the vertical field of view
    float near_ = 0.3f;
    int width_ = 540;
    int height_ = 960;
};

}  // namespace App
