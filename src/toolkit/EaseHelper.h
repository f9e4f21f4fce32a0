#pragma once
// EaseHelper: easing curves, Penner's equations in the form (start, end,
// value): value is the normalised time, 0 at the start of a transition and 1
// at its end, and the result runs from start to end. Values outside 0..1
// extrapolate the curve unless a function says it clamps. Each curve also
// takes the value alone, as from 0 to 1; EaseInSine, EaseOutSine and
// EaseOutCirc also ease 3-D vectors, coordinate by coordinate.
//
// Single precision throughout, with pi = 3.1415927; back curves overshoot by
// 1.70158 (2.5949094 in and out); elastic curves have the period 0.3 and the
// phase 0.075 and keep their exact end points. Pure, stateless, no allocation.

#include "platform/math/Vector3.h"

namespace Velmo::Extentions::Ease {

struct EaseHelper {
    using Vector3 = Platform::Vector3;

    // The one curve besides Spring that clamps value to [0, 1].
    [[nodiscard]] static float Linear(float start, float end, float value);
    [[nodiscard]] static float Linear(float value) { return Linear(0, 1, value); }
    // Angles in degrees, the shorter way across the 0/360 seam. Not wrapped:
    // from 350 to 10 it passes 360 and ends at 370.
    [[nodiscard]] static float Slerp(float start, float end, float value);
    [[nodiscard]] static float Slerp(float value) { return Slerp(0, 1, value); }
    // Overshoots and settles; value clamped to [0, 1].
    [[nodiscard]] static float Spring(float start, float end, float value);
    [[nodiscard]] static float Spring(float value) { return Spring(0, 1, value); }
    [[nodiscard]] static float EaseInQuad(float start, float end, float value);
    [[nodiscard]] static float EaseInQuad(float value) { return EaseInQuad(0, 1, value); }
    [[nodiscard]] static float EaseOutQuad(float start, float end, float value);
    [[nodiscard]] static float EaseOutQuad(float value) { return EaseOutQuad(0, 1, value); }
    [[nodiscard]] static float EaseInOutQuad(float start, float end, float value);
    [[nodiscard]] static float EaseInOutQuad(float value) { return EaseInOutQuad(0, 1, value); }
    [[nodiscard]] static float EaseInCubic(float start, float end, float value);
    [[nodiscard]] static float EaseInCubic(float value) { return EaseInCubic(0, 1, value); }
    [[nodiscard]] static float EaseOutCubic(float start, float end, float value);
    [[nodiscard]] static float EaseOutCubic(float value) { return EaseOutCubic(0, 1, value); }
    [[nodiscard]] static float EaseInOutCubic(float start, float end, float value);
    [[nodiscard]] static float EaseInOutCubic(float value) { return EaseInOutCubic(0, 1, value); }
    [[nodiscard]] static float EaseInQuart(float start, float end, float value);
    [[nodiscard]] static float EaseInQuart(float value) { return EaseInQuart(0, 1, value); }
    [[nodiscard]] static float EaseOutQuart(float start, float end, float value);
    [[nodiscard]] static float EaseOutQuart(float value) { return EaseOutQuart(0, 1, value); }
    [[nodiscard]] static float EaseInOutQuart(float start, float end, float value);
    [[nodiscard]] static float EaseInOutQuart(float value) { return EaseInOutQuart(0, 1, value); }
    [[nodiscard]] static float EaseInQuint(float start, float end, float value);
    [[nodiscard]] static float EaseInQuint(float value) { return EaseInQuint(0, 1, value); }
    [[nodiscard]] static float EaseOutQuint(float start, float end, float value);
    [[nodiscard]] static float EaseOutQuint(float value) { return EaseOutQuint(0, 1, value); }
    [[nodiscard]] static float EaseInOutQuint(float start, float end, float value);
    [[nodiscard]] static float EaseInOutQuint(float value) { return EaseInOutQuint(0, 1, value); }
    [[nodiscard]] static float EaseInSine(float start, float end, float value);
    [[nodiscard]] static float EaseInSine(float value) { return EaseInSine(0, 1, value); }
    [[nodiscard]] static Vector3 EaseInSine(Vector3 start, Vector3 end, float value) {
        return {EaseInSine(start.x, end.x, value), EaseInSine(start.y, end.y, value),
                EaseInSine(start.z, end.z, value)};
    }
    [[nodiscard]] static float EaseOutSine(float start, float end, float value);
    [[nodiscard]] static float EaseOutSine(float value) { return EaseOutSine(0, 1, value); }
    [[nodiscard]] static Vector3 EaseOutSine(Vector3 start, Vector3 end, float value) {
        return {EaseOutSine(start.x, end.x, value), EaseOutSine(start.y, end.y, value),
                EaseOutSine(start.z, end.z, value)};
    }
    [[nodiscard]] static float EaseInOutSine(float start, float end, float value);
    [[nodiscard]] static float EaseInOutSine(float value) { return EaseInOutSine(0, 1, value); }
    // 2^-10 (not 0) at value 0.
    [[nodiscard]] static float EaseInExpo(float start, float end, float value);
    [[nodiscard]] static float EaseInExpo(float value) { return EaseInExpo(0, 1, value); }
    // 1 - 2^-10 (not 1) at value 1.
    [[nodiscard]] static float EaseOutExpo(float start, float end, float value);
    [[nodiscard]] static float EaseOutExpo(float value) { return EaseOutExpo(0, 1, value); }
    // No special case at either end.
    [[nodiscard]] static float EaseInOutExpo(float start, float end, float value);
    [[nodiscard]] static float EaseInOutExpo(float value) { return EaseInOutExpo(0, 1, value); }
    [[nodiscard]] static float EaseInCirc(float start, float end, float value);
    [[nodiscard]] static float EaseInCirc(float value) { return EaseInCirc(0, 1, value); }
    [[nodiscard]] static float EaseOutCirc(float start, float end, float value);
    [[nodiscard]] static float EaseOutCirc(float value) { return EaseOutCirc(0, 1, value); }
    [[nodiscard]] static Vector3 EaseOutCirc(Vector3 start, Vector3 end, float value) {
        return {EaseOutCirc(start.x, end.x, value), EaseOutCirc(start.y, end.y, value),
                EaseOutCirc(start.z, end.z, value)};
    }
    [[nodiscard]] static float EaseInOutCirc(float start, float end, float value);
    [[nodiscard]] static float EaseInOutCirc(float value) { return EaseInOutCirc(0, 1, value); }
    [[nodiscard]] static float EaseInBounce(float start, float end, float value);
    [[nodiscard]] static float EaseInBounce(float value) { return EaseInBounce(0, 1, value); }
    // A rise and three ever smaller hops, arcs of 7.5625 v^2 split at 1, 2 and 2.5 of 2.75.
    [[nodiscard]] static float EaseOutBounce(float start, float end, float value);
    [[nodiscard]] static float EaseOutBounce(float value) { return EaseOutBounce(0, 1, value); }
    [[nodiscard]] static float EaseInOutBounce(float start, float end, float value);
    [[nodiscard]] static float EaseInOutBounce(float value) { return EaseInOutBounce(0, 1, value); }
    [[nodiscard]] static float EaseInBack(float start, float end, float value);
    [[nodiscard]] static float EaseInBack(float value) { return EaseInBack(0, 1, value); }
    [[nodiscard]] static float EaseOutBack(float start, float end, float value);
    [[nodiscard]] static float EaseOutBack(float value) { return EaseOutBack(0, 1, value); }
    [[nodiscard]] static float EaseInOutBack(float start, float end, float value);
    [[nodiscard]] static float EaseInOutBack(float value) { return EaseInOutBack(0, 1, value); }
    // amplitude * 2^(-10 value) * sin(value * 2pi / 0.3): a shake dying away;
    // exactly 0 at 0 and at 1. It has no value-only form.
    [[nodiscard]] static float Punch(float amplitude, float value);
    // The elastic curves give exactly start at 0 and exactly end at 1.
    [[nodiscard]] static float EaseInElastic(float start, float end, float value);
    [[nodiscard]] static float EaseInElastic(float value) { return EaseInElastic(0, 1, value); }
    [[nodiscard]] static float EaseOutElastic(float start, float end, float value);
    [[nodiscard]] static float EaseOutElastic(float value) { return EaseOutElastic(0, 1, value); }
    [[nodiscard]] static float EaseInOutElastic(float start, float end, float value);
    [[nodiscard]] static float EaseInOutElastic(float value) {
        return EaseInOutElastic(0, 1, value);
    }
};

}  // namespace Velmo::Extentions::Ease
