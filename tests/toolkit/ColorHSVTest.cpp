// ColorHSV: what each constructor and setter keeps in range, the conversions
// both ways, and the interpolation the shorter way round the hue circle.

#include <gtest/gtest.h>

#include "toolkit/ColorHSV.h"

namespace {

using Platform::Color;
using Velmo::Extentions::Colors::ColorHSV;

// Compares the four components within 1e-6, as wrapping and conversion round in float; the label
// names the failing case.
void ExpectHsva(const ColorHSV& c, float h, float s, float v, float a, const char* what) {
    EXPECT_NEAR(c.h(), h, 1e-6f) << what;
    EXPECT_NEAR(c.s(), s, 1e-6f) << what;
    EXPECT_NEAR(c.v(), v, 1e-6f) << what;
    EXPECT_NEAR(c.a(), a, 1e-6f) << what;
}

TEST(ColorHSVTest, ConstructorsWrapOrClampAsTheirFormSays) {
    // The form is chosen by the arguments. Four floats wrap the hue, so 1.25 becomes 0.25, while
    // three floats clamp it, so 1.25 becomes 1. A hue of exactly 1 can therefore come out of the
    // three-float form.
    ExpectHsva(ColorHSV(1.25f, 0.5f, 0.5f, 0.5f), 0.25f, 0.5f, 0.5f, 0.5f, "four floats wrap");
    ExpectHsva(ColorHSV(1.25f, 0.5f, 0.5f), 1, 0.5f, 0.5f, 1, "three floats clamp the hue");
    ExpectHsva(ColorHSV(-0.5f, 2.0f, -1.0f), 0, 1, 0, 1, "three floats clamp everything");
    ExpectHsva(ColorHSV(-0.25f, 2.0f, -1.0f, 3.0f), 0.75f, 1, 0, 1, "four floats");
    // Integer arguments pick the form in degrees and percent: 540 is a full turn plus 180, which
    // gives 0.5, and 150 percent is clamped to 1. In the next case -90 becomes 270 degrees, or
    // 0.75.
    ExpectHsva(ColorHSV(540, 50, 150), 0.5f, 0.5f, 1, 1, "degrees and percent");
    ExpectHsva(ColorHSV(-90, 0, 100, 25), 0.75f, 0, 1, 0.25f, "a negative angle wraps");
    // The largest channel is 0.5 and the smallest 0, so value is 0.5 and saturation 1. Green lies
    // halfway up to red, half of a sixth of the circle, which gives 1/12. Doubling the channels in
    // the next case changes only the value, to 2.
    ExpectHsva(ColorHSV(Color{0.5f, 0.25f, 0, 0.4f}), 1.0f / 12, 1, 0.5f, 0.4f, "from RGB");
    ExpectHsva(ColorHSV(Color{2, 1, 0, 1}), 1.0f / 12, 1, 2, 1, "from RGB, not clamped");
}

TEST(ColorHSVTest, SettersWrapTheHueAndClampTheRest) {
    ColorHSV c(0.5f, 0.5f, 0.5f, 0.5f);
    // The last input is the delicate one: adding a whole turn to -1e-9 rounds to exactly 1 in
    // float, which lies outside the range and has to read as 0.
    const struct {
        float in, hue;
    } hues[] = {{-0.25f, 0.75f}, {1, 0}, {2.5f, 0.5f}, {0.999f, 0.999f}, {-1e-9f, 0}};
    for (const auto& h : hues) {
        c.h(h.in);
        EXPECT_NEAR(c.h(), h.hue, 1e-6f) << h.in;
        // A hue set this way stays in the half-open range below 1, unlike the one the three-float
        // constructor clamps.
        EXPECT_LT(c.h(), 1) << h.in;
    }
    c.s(2);
    EXPECT_EQ(c.s(), 1);
    c.v(-1);
    EXPECT_EQ(c.v(), 0);
    c.a(1.5f);
    EXPECT_EQ(c.a(), 1);
}

TEST(ColorHSVTest, ConvertsToRgbWithItsAlpha) {
    // The assignment converts implicitly. A third of a turn is pure green, and alpha is carried
    // over untouched, so it is compared exactly.
    const Color green = ColorHSV(1.0f / 3, 1, 1, 0.5f);
    EXPECT_NEAR(green.r, 0, 1e-6f);
    EXPECT_NEAR(green.g, 1, 1e-6f);
    EXPECT_NEAR(green.b, 0, 1e-6f);
    EXPECT_EQ(green.a, 0.5f);
    const Color red = ColorHSV(1.25f, 1, 1);  // hue clamped to a full turn: red again
    EXPECT_NEAR(red.r, 1, 1e-6f);
    EXPECT_NEAR(red.g, 0, 1e-6f);
    // There and back again: RGB to HSV in the constructor, then to RGB in the assignment. The
    // channels return within rounding.
    const Color back = ColorHSV(Color{0.2f, 0.4f, 0.6f, 0.8f});
    EXPECT_NEAR(back.r, 0.2f, 1e-6f);
    EXPECT_NEAR(back.g, 0.4f, 1e-6f);
    EXPECT_NEAR(back.b, 0.6f, 1e-6f);
    EXPECT_EQ(back.a, 0.8f);
}

TEST(ColorHSVTest, LerpTakesTheShorterWayRoundTheHueCircle) {
    // When the hues lie more than half a turn apart, the lower one is raised by a full turn before
    // interpolating. From 0.9 to 0.1 this runs 0.9 to 1.1: a quarter of the way is 0.95, three
    // quarters is 1.05, which wraps to 0.05.
    const struct {
        float h1, h2, t, hue;
    } cases[] = {
        {0.9f, 0.1f, 0.5f, 0},  // through red
        {0.9f, 0.1f, 0.25f, 0.95f}, {0.9f, 0.1f, 0.75f, 0.05f},
        {0.1f, 0.9f, 0.5f, 0},  // the other way round, also through red
        {0.1f, 0.9f, 0.25f, 0.05f}, {0.2f, 0.4f, 0.5f, 0.3f},  // near hues go straight
        {0.0f, 0.5f, 0.5f, 0.25f},                          // half a turn apart: neither is raised
        {0.5f, 0.0f, 0.5f, 0.25f},  {0.9f, 0.1f, 2, 0.1f},  // t clamped
        {0.9f, 0.1f, -1, 0.9f},
    };
    // The results that cross the seam must come back wrapped, so the range is checked besides the
    // hue itself.
    for (const auto& c : cases) {
        const ColorHSV r = ColorHSV::Lerp(ColorHSV(c.h1, 1, 1), ColorHSV(c.h2, 1, 1), c.t);
        EXPECT_NEAR(r.h(), c.hue, 1e-6f) << c.h1 << " to " << c.h2 << " at " << c.t;
        EXPECT_GE(r.h(), 0);
        EXPECT_LT(r.h(), 1);
    }
}

TEST(ColorHSVTest, LerpInterpolatesSaturationAndValueAndIsOpaque) {
    // Both alphas are 0.5, so an opaque result cannot come from interpolating them.
    const ColorHSV a(0.2f, 0.2f, 1.0f, 0.5f), b(0.4f, 0.6f, 0.0f, 0.5f);
    // Hue is 0.2 + 0.25 * 0.2 = 0.25, saturation 0.2 + 0.25 * 0.4 = 0.3 and value 1 - 0.25 = 0.75.
    ExpectHsva(ColorHSV::Lerp(a, b, 0.25f), 0.25f, 0.3f, 0.75f, 1, "a quarter");
    ExpectHsva(ColorHSV::Lerp(a, b, 2), 0.4f, 0.6f, 0, 1, "t = 2 is c2, but opaque");
    // From RGB colours: blue to red the shorter way is through magenta.
    const ColorHSV m = ColorHSV::Lerp(Color{0, 0, 1, 0.5f}, Color{1, 0, 0, 0.5f}, 0.5f);
    // Blue has hue 2/3 and red 0, more than half a turn apart, so red counts as 1 and the middle
    // is 5/6.
    ExpectHsva(m, 5.0f / 6, 1, 1, 1, "blue to red");
}

}  // namespace
