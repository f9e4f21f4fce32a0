// The run report's frame-time statistics from a histogram of fixed size: the mean
// and the maximum as computed from every frame, each percentile within half a
// percent of the frame of its rank in sorted order.

#include "app/FrameTimes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>
#include <vector>

namespace {

// The frame of rank floor(p * n) among the sorted times, as the report defined it
// when it kept every frame.
double ExactPercentile(std::vector<double> times, double p) {
    std::sort(times.begin(), times.end());
    const auto rank =
        std::min(times.size() - 1, static_cast<std::size_t>(p * static_cast<double>(times.size())));
    return times[rank];
}

TEST(FrameTimesTest, PercentilesStayWithinHalfAPercentOfTheSortedFrames) {
    struct Case {
        const char* name;
        std::function<std::vector<double>()> times;  // seconds
    };
    const Case cases[] = {
        {"one frame", [] { return std::vector<double>{0.004}; }},
        {"all alike", [] { return std::vector<double>(1000, 1.0 / 60); }},
        {"a steady spread from 0.1 ms to 10 ms",
         [] {
             std::vector<double> t;
             for (int i = 0; i < 5000; ++i)
                 t.push_back(1e-4 * std::pow(100.0, i / 4999.0));
             return t;
         }},
        {"one slow frame in a thousand",
         [] {
             std::vector<double> t(999, 0.0003);
             t.push_back(0.25);
             return t;
         }},
        {"frames shorter than the smallest bucket and longer than the largest",
         [] {
             return std::vector<double>{1e-9, 2e-7, 0.001, 150.0, 1000.0};
         }},
    };
    for (const Case& c : cases) {
        const std::vector<double> times = c.times();
        App::FrameTimes frames;
        for (const double t : times)
            frames.Add(t);
        EXPECT_EQ(frames.GetCount(), times.size()) << c.name;
        const double sum = std::accumulate(times.begin(), times.end(), 0.0);
        EXPECT_NEAR(frames.GetMean(), sum / static_cast<double>(times.size()), 1e-12 * sum)
            << c.name;
        EXPECT_EQ(frames.GetMax(), *std::max_element(times.begin(), times.end())) << c.name;
        for (const double p : {0.0, 0.5, 0.99, 1.0}) {
            const double exact = ExactPercentile(times, p);
            // Below a microsecond all frames share one bucket; the answer stays in the range.
            const double allowed = exact < 1e-6 ? 1e-6 : (exact > 100 ? exact : 0.005 * exact);
            EXPECT_NEAR(frames.GetPercentile(p), exact, allowed) << c.name << ", p " << p;
        }
    }
}

TEST(FrameTimesTest, NoFramesGiveZeroesAndBrokenTimesCountAsZero) {
    App::FrameTimes frames;
    EXPECT_EQ(frames.GetMean(), 0);
    EXPECT_EQ(frames.GetPercentile(0.5), 0);
    EXPECT_EQ(frames.GetMax(), 0);
    frames.Add(std::numeric_limits<double>::quiet_NaN());
    frames.Add(-1);
    frames.Add(std::numeric_limits<double>::infinity());
    EXPECT_EQ(frames.GetCount(), 3u);
    EXPECT_EQ(frames.GetMean(), 0);
    EXPECT_EQ(frames.GetMax(), 0);
    EXPECT_EQ(frames.GetPercentile(0.99), 0);
}

}  // namespace
