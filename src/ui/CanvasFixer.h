#pragma once
// CanvasFixer: on the UI canvas's object, once per scene, fits the canvas
// scaler's width-or-height match to the screen's aspect ratio (width /
// height), and widens the main camera for very narrow screens:
//   ratio < 0.56           match 0 (by width), camera field of view + 8 degrees
//   0.56 <= ratio < 0.624  match 0.5
//   otherwise (also NaN)   match 1 (by height)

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

    [[nodiscard]] static Fit FitForRatio(float ratio);

private:
    Platform::Ref<Platform::CanvasScaler> cs;
};
