/*
 * Turns a progress value, normally 0 to 1, into a point between start and end by shaping it with a
 * curve and scaling the result by end - start. The functions keep no state and can be called in
 * any order. Only Linear and Spring clamp the progress; the others use it as given. The polynomial
 * InOut forms double it to w and join two half-size curves at w = 1, where both give the midpoint.
 */
#include "toolkit/EaseHelper.h"

#include <cmath>

namespace Velmo::Extentions::Ease {

namespace {

constexpr float Pi = 3.1415927f;
constexpr float HalfPi = 1.5707964f;
constexpr float TwoPi = 6.2831855f;

constexpr float BackS = 1.70158f;
constexpr float BackS1 = 2.70158f;         // BackS + 1
constexpr float BackInOutS = 2.5949094f;   // BackS * 1.525
constexpr float BackInOutS1 = 3.5949094f;  // BackInOutS + 1

constexpr float ElasticPeriod = 0.3f;
constexpr float ElasticPhase = 0.075f;  // a quarter period: the sine starts at its peak

constexpr float Clamp01(float v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

// The bounce curve from 0 to 1: a rising arc, then three ever smaller hops.
float Bounce(float v) {
    // K is 2.75 squared, so the first arc reaches 1 exactly where the first hop takes over, at v =
    // 1 / 2.75.
    constexpr float K = 7.5625f;
    if (v < 1 / 2.75f)
        return K * v * v;
    if (v < 2 / 2.75f) {
        // Measures v from the middle of the hop, its lowest point at 0.75. At either edge v is 0.5
        // / 2.75 away, K adds 0.25 and the curve is back at 1.
        v -= 1.5f / 2.75f;
        return K * v * v + 0.75f;
    }
    if (v < 2.5f / 2.75f) {
        v -= 2.25f / 2.75f;
        return K * v * v + 0.9375f;
    }
    // The last hop is 0.125 / 2.75 wide on each side, which adds 0.015625 and so ends at 1 when v
    // is 1.
    v -= 2.625f / 2.75f;
    return K * v * v + 0.984375f;
}

}  // namespace

float EaseHelper::Linear(float start, float end, float value) {
    return start + (end - start) * Clamp01(value);
}

// Interpolates angles in degrees the shorter way round, without wrapping the result: from 350 to
// 10 the difference is -340, so it adds 20 * value and ends at 370. From 10 to 350 it ends at -10.
float EaseHelper::Slerp(float start, float end, float value) {
    const float diff = end - start;
    if (diff < -180)
        return start + (360 - start + end) * value;
    if (diff > 180)
        return start - (360 - end + start) * value;
    return start + diff * value;
}

float EaseHelper::Spring(float start, float end, float value) {
    // The clamp also keeps 1 - c from going negative, where pow with the exponent 2.2 would give
    // NaN. At c = 1 the sine term vanishes and the shape is exactly 1.
    const float c = Clamp01(value);
    const float shape = (std::sin(c * Pi * (0.2f + 2.5f * c * c * c)) * std::pow(1 - c, 2.2f) + c) *
                        (1 + 1.2f * (1 - c));
    return start + (end - start) * shape;
}

float EaseHelper::EaseInQuad(float start, float end, float value) {
    return start + (end - start) * value * value;
}

float EaseHelper::EaseOutQuad(float start, float end, float value) {
    return start - (end - start) * value * (value - 2);
}

float EaseHelper::EaseInOutQuad(float start, float end, float value) {
    const float d = end - start;
    const float w = value * 2;
    if (w < 1)
        return start + d / 2 * w * w;
    // The bracket runs from -1 at w = 1 to -2 at w = 2, so subtracting it carries the result from
    // the midpoint to the end.
    return start - d / 2 * ((w - 1) * (w - 3) - 1);
}

float EaseHelper::EaseInCubic(float start, float end, float value) {
    return start + (end - start) * value * value * value;
}

float EaseHelper::EaseOutCubic(float start, float end, float value) {
    const float u = value - 1;
    return start + (end - start) * (u * u * u + 1);
}

float EaseHelper::EaseInOutCubic(float start, float end, float value) {
    const float d = end - start;
    float w = value * 2;
    if (w < 1)
        return start + d / 2 * w * w * w;
    // Shifts w to -1..0, so the cube plus 2 runs from 1 to 2 halves of d.
    w -= 2;
    return start + d / 2 * (w * w * w + 2);
}

float EaseHelper::EaseInQuart(float start, float end, float value) {
    return start + (end - start) * value * value * value * value;
}

float EaseHelper::EaseOutQuart(float start, float end, float value) {
    const float u = value - 1;
    // An even power stays positive, so u^4 - 1 runs from -1 + 1 = 0 down to -1 and is subtracted;
    // the odd cubic and quintic forms add instead.
    return start - (end - start) * (u * u * u * u - 1);
}

float EaseHelper::EaseInOutQuart(float start, float end, float value) {
    const float d = end - start;
    float w = value * 2;
    if (w < 1)
        return start + d / 2 * w * w * w * w;
    w -= 2;
    return start - d / 2 * (w * w * w * w - 2);
}

float EaseHelper::EaseInQuint(float start, float end, float value) {
    return start + (end - start) * value * value * value * value * value;
}

float EaseHelper::EaseOutQuint(float start, float end, float value) {
    const float u = value - 1;
    return start + (end - start) * (u * u * u * u * u + 1);
}

float EaseHelper::EaseInOutQuint(float start, float end, float value) {
    const float d = end - start;
    float w = value * 2;
    if (w < 1)
        return start + d / 2 * w * w * w * w * w;
    w -= 2;
    return start + d / 2 * (w * w * w * w * w + 2);
}

float EaseHelper::EaseInSine(float start, float end, float value) {
    const float d = end - start;
    return start + d - d * std::cos(value * HalfPi);
}

float EaseHelper::EaseOutSine(float start, float end, float value) {
    return start + (end - start) * std::sin(value * HalfPi);
}

float EaseHelper::EaseInOutSine(float start, float end, float value) {
    return start - (end - start) / 2 * (std::cos(Pi * value) - 1);
}

float EaseHelper::EaseInExpo(float start, float end, float value) {
    // At value 0 the factor is 2^-10, so the curve begins about a thousandth of the range past
    // start; it reaches end exactly at 1.
    return start + (end - start) * std::exp2(10 * (value - 1));
}

float EaseHelper::EaseOutExpo(float start, float end, float value) {
    return start + (end - start) * (1 - std::exp2(-10 * value));
}

float EaseHelper::EaseInOutExpo(float start, float end, float value) {
    const float d = end - start;
    const float w = value * 2;
    if (w < 1)
        return start + d / 2 * std::exp2(10 * (w - 1));
    return start + d / 2 * (2 - std::exp2(-10 * (w - 1)));
}

float EaseHelper::EaseInCirc(float start, float end, float value) {
    // Needs value within -1..1, since beyond that the square root's argument is negative and the
    // result is NaN.
    return start - (end - start) * (std::sqrt(1 - value * value) - 1);
}

float EaseHelper::EaseOutCirc(float start, float end, float value) {
    const float u = value - 1;
    return start + (end - start) * std::sqrt(1 - u * u);
}

float EaseHelper::EaseInOutCirc(float start, float end, float value) {
    const float d = end - start;
    float w = value * 2;
    if (w < 1)
        return start - d / 2 * (std::sqrt(1 - w * w) - 1);
    w -= 2;
    return start + d / 2 * (std::sqrt(1 - w * w) + 1);
}

float EaseHelper::EaseInBounce(float start, float end, float value) {
    const float d = end - start;
    // Plays the out-bounce backwards over the range 0..d and subtracts it from the end: value 0
    // gives d - d, hence start.
    return start + d - EaseOutBounce(0, d, 1 - value);
}

float EaseHelper::EaseOutBounce(float start, float end, float value) {
    return start + (end - start) * Bounce(value);
}

float EaseHelper::EaseInOutBounce(float start, float end, float value) {
    const float d = end - start;
    // Each half plays a full bounce at double speed and half height. With a range of 0 to 1, value
    // 0.25 gives (1 - 0.765625) * 0.5, about 0.117.
    if (value < 0.5f)
        return start + (d - EaseOutBounce(0, d, 1 - value * 2)) * 0.5f;
    return start + d * 0.5f + EaseOutBounce(0, d, value * 2 - 1) * 0.5f;
}

float EaseHelper::EaseInBack(float start, float end, float value) {
    // The last factor is negative until value is about 0.63, which pulls the curve behind start
    // first: at 0.5 it is about -0.088 of the range. At 1 the factor is 1, because BackS1 is BackS
    // + 1.
    return start + (end - start) * value * value * (BackS1 * value - BackS);
}

float EaseHelper::EaseOutBack(float start, float end, float value) {
    const float u = value - 1;
    return start + (end - start) * (u * u * (BackS1 * u + BackS) + 1);
}

float EaseHelper::EaseInOutBack(float start, float end, float value) {
    const float d = end - start;
    const float w = value * 2;
    if (w < 1)
        return start + d / 2 * (w * w * (BackInOutS1 * w - BackInOutS));
    const float u = w - 2;
    return start + d / 2 * (u * u * (BackInOutS1 * u + BackInOutS) + 2);
}

float EaseHelper::Punch(float amplitude, float value) {
    // At 1 the sine is partway through a swing and would leave a small remainder, so the rest
    // position is returned directly.
    if (value == 0 || value == 1)
        return 0;
    return amplitude * std::exp2(-10 * value) * std::sin(value * TwoPi / ElasticPeriod);
}

float EaseHelper::EaseInElastic(float start, float end, float value) {
    // The formula would give about start - d / 2048 here, so start is returned as it is.
    if (value == 0)
        return start;
    if (value == 1)
        return end;
    const float d = end - start;
    const float u = value - 1;
    return start - d * std::exp2(10 * u) * std::sin((u - ElasticPhase) * TwoPi / ElasticPeriod);
}

float EaseHelper::EaseOutElastic(float start, float end, float value) {
    if (value == 0)
        return start;
    // Without this the curve would stop about d / 2048 past end.
    if (value == 1)
        return end;
    const float d = end - start;
    return start + d +
           d * std::exp2(-10 * value) * std::sin((value - ElasticPhase) * TwoPi / ElasticPeriod);
}

float EaseHelper::EaseInOutElastic(float start, float end, float value) {
    if (value == 0)
        return start;
    const float w = value * 2;
    if (w == 2)
        return end;
    const float d = end - start;
    const float u = w - 1;
    // Both halves share this wave. At u = 0 it is -1, so each branch gives start + d / 2 and they
    // meet without a jump.
    const float wave = std::sin((u - ElasticPhase) * TwoPi / ElasticPeriod);
    if (w < 1)
        return start - 0.5f * d * std::exp2(10 * u) * wave;
    return start + d + 0.5f * d * std::exp2(-10 * u) * wave;
}

}  // namespace Velmo::Extentions::Ease
