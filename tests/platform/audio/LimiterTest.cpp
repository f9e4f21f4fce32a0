// The limiter at the end of the mix: what fits passes raised by the makeup gain,
// nothing ever passes the ceiling, and the gain recovers after a loud moment.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/audio/Limiter.h"

namespace {

constexpr int kRate = 48000;

std::vector<float> Sine(float amplitude, int frames, int channels = 1) {
    std::vector<float> out;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            out.push_back(amplitude * std::sin(2 * 3.14159265f * 440 * i / kRate));
    return out;
}

float Peak(const std::vector<float>& s, std::size_t from = 0, std::size_t to = SIZE_MAX) {
    float peak = 0;
    for (std::size_t i = from; i < std::min(to, s.size()); ++i)
        peak = std::max(peak, std::fabs(s[i]));
    return peak;
}

TEST(LimiterTest, WhatFitsPassesRaisedByTheMakeupGain) {
    Platform::Limiter limiter(kRate, 1, 4.0f, 0.891f);
    std::vector<float> s = Sine(0.2f, 4800);
    const std::vector<float> in = s;
    limiter.Process(s);
    for (std::size_t i = 0; i < s.size(); ++i)
        ASSERT_FLOAT_EQ(s[i], in[i] * 4.0f) << i;
    EXPECT_FLOAT_EQ(limiter.GetGain(), 1.0f);
}

TEST(LimiterTest, NothingPassesTheCeilingWhateverComesIn) {
    for (const float amplitude : {0.23f, 0.5f, 1.0f, 10.0f, 1000.0f}) {
        for (const int channels : {1, 2}) {
            Platform::Limiter limiter(kRate, channels, 4.0f, 0.891f);
            std::vector<float> s = Sine(amplitude, 9600, channels);
            limiter.Process(s);
            EXPECT_LE(Peak(s), 0.891f) << amplitude << " x" << channels;
            EXPECT_GT(Peak(s), 0.85f) << amplitude << " x" << channels;  // limited, not muted
        }
    }
}

TEST(LimiterTest, TheGainComesBackAfterALoudMoment) {
    Platform::Limiter limiter(kRate, 1, 4.0f, 0.891f, 0.12f);
    std::vector<float> s = Sine(1.0f, kRate / 10);
    std::vector<float> quiet = Sine(0.1f, kRate);
    s.insert(s.end(), quiet.begin(), quiet.end());
    limiter.Process(s);
    const std::size_t loudEnd = kRate / 10;
    // Just after the loud part the quiet sine is still held down; a second later it is not.
    EXPECT_LT(Peak(s, loudEnd, loudEnd + 480), 0.4f * 0.5f);
    EXPECT_NEAR(Peak(s, s.size() - 4800), 0.4f, 0.01f);
}

}  // namespace
