#include "platform/ui/CanvasScaler.h"

#include <cmath>

#include "platform/data/Reflect.h"
#include "platform/math/Mathf.h"
#include "platform/scene/Screen.h"

namespace Platform {

void CanvasScaler::Reflect(TypeBuilder<CanvasScaler>& t) {
    t.Field("referenceResolution", &CanvasScaler::referenceResolution_, Above(0))
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight_, Between(0, 1));
}

float CanvasScaler::GetScaleFactor() const {
    return ComputeScaleFactor(
        {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())},
        referenceResolution_, matchWidthOrHeight_);
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen, Vector2 reference, float match) {
    if (!(screen.x > 0 && screen.y > 0 && reference.x > 0 && reference.y > 0))
        return 1;
    if (!std::isfinite(screen.x * screen.y * reference.x * reference.y))
        return 1;
    const float weight = std::isnan(match) ? 0.0f : Mathf::Clamp01(match);
    // Blending the logarithms keeps a weight of 0.5 fair to both axes: a screen twice
    // as wide and half as tall as the reference keeps scale 1.
    const float logWidth = std::log2(screen.x / reference.x);
    const float logHeight = std::log2(screen.y / reference.y);
    return std::exp2(Mathf::LerpUnclamped(logWidth, logHeight, weight));
}

}  // namespace Platform
