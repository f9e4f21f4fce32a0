// Hsv: the hexcone conversions both ways, their round trip, and hues and
// channels outside the usual range.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/math/Hsv.h"

namespace {

using Platform::Color;
using Platform::Hsv;

// Checks RgbToHsv and HsvToRgb against known colours, then against each other over a grid, then
// with values outside 0 to 1. ExpectColor makes the colour comparisons in all three, with a small
// tolerance on the channels, and names the case on failure. Hue is a fraction of a turn, not
// degrees. Hsv carries no alpha, so colours come back opaque.
void ExpectColor(Color got, Color want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 1e-6f) << what;
    EXPECT_NEAR(got.g, want.g, 1e-6f) << what;
    EXPECT_NEAR(got.b, want.b, 1e-6f) << what;
    EXPECT_FLOAT_EQ(got.a, want.a) << what;
}

TEST(HsvTest, KnownColoursBothWays) {
    const struct {
        const char* name;
        Color rgb;
        Hsv hsv;
    } cases[] = {
        {"red", {1, 0, 0}, {0, 1, 1}},
        {"yellow", {1, 1, 0}, {1.0f / 6, 1, 1}},
        {"green", {0, 1, 0}, {1.0f / 3, 1, 1}},
        {"cyan", {0, 1, 1}, {0.5f, 1, 1}},
        {"blue", {0, 0, 1}, {2.0f / 3, 1, 1}},
        {"magenta", {1, 0, 1}, {5.0f / 6, 1, 1}},
        {"rose", {1, 0, 0.5f}, {11.0f / 12, 1, 1}},
        {"dim orange", {0.5f, 0.25f, 0}, {1.0f / 12, 1, 0.5f}},
        {"pale", {0.8f, 0.6f, 0.6f}, {0, 0.25f, 0.8f}},
        {"grey", {0.5f, 0.5f, 0.5f}, {0, 0, 0.5f}},
        {"black", {0, 0, 0}, {0, 0, 0}},
        {"white", {1, 1, 1}, {0, 0, 1}},
    };
    for (const auto& c : cases) {
        // For rose the largest channel is red and the spread is 1, so the hue is (0 - 0.5) / 6 =
        // -1/12, which wraps to 11/12.
        const Hsv hsv = Platform::RgbToHsv(c.rgb);
        EXPECT_NEAR(hsv.h, c.hsv.h, 1e-6f) << c.name;
        EXPECT_NEAR(hsv.s, c.hsv.s, 1e-6f) << c.name;
        EXPECT_NEAR(hsv.v, c.hsv.v, 1e-6f) << c.name;
        ExpectColor(Platform::HsvToRgb(c.hsv.h, c.hsv.s, c.hsv.v), c.rgb, c.name);
    }
}

TEST(HsvTest, RoundTripsOverAGrid) {
    // 0.125 is exact in binary, so each loop really reaches 1.
    for (float r = 0; r <= 1; r += 0.125f) {
        for (float g = 0; g <= 1; g += 0.125f) {
            for (float b = 0; b <= 1; b += 0.125f) {
                const Hsv hsv = Platform::RgbToHsv({r, g, b, 0.3f});
                ASSERT_GE(hsv.h, 0);
                // A hue of 1 is the same red as 0, and only 0 is returned.
                ASSERT_LT(hsv.h, 1);
                ExpectColor(Platform::HsvToRgb(hsv.h, hsv.s, hsv.v), {r, g, b, 1}, "grid");
            }
        }
    }
}

TEST(HsvTest, HuesWrapAndChannelsAreNotClamped) {
    ExpectColor(Platform::HsvToRgb(1, 1, 1), {1, 0, 0}, "a full turn is red");
    ExpectColor(Platform::HsvToRgb(-1.0f / 3, 1, 1), {0, 0, 1}, "minus a third is blue");
    ExpectColor(Platform::HsvToRgb(2.5f, 1, 1), {0, 1, 1}, "two and a half turns is cyan");
    ExpectColor(Platform::HsvToRgb(std::nanf(""), 1, 1), {1, 0, 0}, "NaN reads as red");
    ExpectColor(Platform::HsvToRgb(std::numeric_limits<float>::infinity(), 1, 1), {1, 0, 0},
                "infinity reads as red");
    // The value is 2, the saturation (2 - 0) / 2 = 1 and the hue (1 - 0) / 2 / 6 = 1/12.
    const Hsv bright = Platform::RgbToHsv({2, 1, 0});
    EXPECT_FLOAT_EQ(bright.v, 2);
    EXPECT_FLOAT_EQ(bright.s, 1);
    ExpectColor(Platform::HsvToRgb(bright.h, bright.s, bright.v), {2, 1, 0}, "over-bright");
}

}  // namespace
