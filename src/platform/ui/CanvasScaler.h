#pragma once
// CanvasScaler: scales a canvas with the screen. The scale factor is screen
// pixels per reference pixel, blended in log space between the width ratio
// (matchWidthOrHeight = 0) and the height ratio (1), so a weight of 0.5 keeps
// the geometric mean of the two. The screen is Platform::Screen.

#include "platform/math/Vector2.h"
#include "platform/scene/Component.h"

namespace Platform {

template <class T>
class TypeBuilder;

class CanvasScaler final : public Component {
public:
    static void Reflect(TypeBuilder<CanvasScaler>& t);

    [[nodiscard]] Vector2 GetReferenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(Vector2 v) { referenceResolution_ = v; }
    // 0 scales by the screen's width, 1 by its height; clamped to 0..1 when used.
    [[nodiscard]] float GetMatchWidthOrHeight() const { return matchWidthOrHeight_; }
    void SetMatchWidthOrHeight(float v) { matchWidthOrHeight_ = v; }

    // The scale factor for the current screen.
    [[nodiscard]] float GetScaleFactor() const;
    // The scale factor for a screen size; 1 when a size or the reference is not positive.
    [[nodiscard]] static float ComputeScaleFactor(Vector2 screen, Vector2 reference, float match);

private:
    Vector2 referenceResolution_{540, 960};
    float matchWidthOrHeight_ = 0;
};

}  // namespace Platform
