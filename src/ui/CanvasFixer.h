#pragma once
// CanvasFixer: on the UI canvas's object, fits the canvas scaler's
// width-or-height match to the screen's aspect ratio (width / height), and
// widens the main camera for very narrow screens:
//   ratio < 0.56           match 0 (by width), camera field of view + 8 degrees
//   0.56 <= ratio < 0.624  match 0.5
//   otherwise (also NaN)   match 1 (by height)
// It fits at its start hook and again in the first frame after the screen's
// size changes (a window resized, a phone turned), so the UI and the camera
// end up as a scene started at the new size would have them. The widening
// is undone and redone as a change of the camera's field of view, so it keeps
// whatever else changed the camera meanwhile.

#include "platform/scene/Component.h"

namespace Platform {
class CanvasScaler;
template <class T>
class TypeBuilder;
}  // namespace Platform

class CanvasFixer : public Platform::Component {
public:
    struct Fit {
        float matchWidthOrHeight = 1;
        float fieldOfViewIncrease = 0;  // degrees added to the main camera
    };
    static constexpr float NarrowRatio = 0.56f;
    static constexpr float PhoneRatio = 0.624f;
    static constexpr float NarrowFieldOfViewIncrease = 8.0f;

    static void Reflect(Platform::TypeBuilder<CanvasFixer>& t);

    void Start() override;
    void Update() override;

    [[nodiscard]] static Fit FitForRatio(float ratio);

private:
    void FitToScreen();

    Platform::Ref<Platform::CanvasScaler> cs;
    // What the last fit was made for and what it added to the camera.
    int fittedWidth_ = 0, fittedHeight_ = 0;
    float appliedFieldOfView_ = 0;
};
