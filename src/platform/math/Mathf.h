#pragma once
// Scalar helpers shared by the engine and the game. Angles are degrees.

#include <algorithm>
#include <cmath>

namespace Platform::Mathf {

inline constexpr float Pi = 3.14159265358979f;
inline constexpr float Deg2Rad = Pi / 180.0f;
inline constexpr float Rad2Deg = 180.0f / Pi;

[[nodiscard]] constexpr float Clamp(float v, float lo, float hi) {
    return std::clamp(v, lo, hi);
}
[[nodiscard]] constexpr float Clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}
[[nodiscard]] constexpr float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}
[[nodiscard]] constexpr float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
// Where v lies between a and b, clamped to [0, 1]; 0 when a equals b.
[[nodiscard]] constexpr float InverseLerp(float a, float b, float v) {
    return a == b ? 0.0f : Clamp01((v - a) / (b - a));
}
// The shortest signed difference from angle a to angle b, in (-180, 180].
[[nodiscard]] inline float DeltaAngle(float a, float b) {
    float d = std::fmod(b - a, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    if (d <= -180.0f)
        d += 360.0f;
    return d;
}
[[nodiscard]] inline bool Approximately(float a, float b) {
    return std::fabs(a - b) <= std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1e-6f);
}

}  // namespace Platform::Mathf
