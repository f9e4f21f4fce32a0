// RenderScale: the scene's resolution steps down, one step a window, while frames
// run long against the display's pace, and back up after a while at the pace; a
// step up that does not hold is taken back and tried again only after twice the wait.

#include <gtest/gtest.h>

#include <vector>

#include "platform/render/RenderScale.h"

namespace Platform {
namespace {

constexpr float kPace = 1.0f / 60;

// Feeds `windows` windows of frames of `interval` seconds; returns the scale after each.
std::vector<float> Feed(RenderScale& scale, int windows, float interval) {
    std::vector<float> seen;
    for (int w = 0; w < windows; ++w) {
        for (std::size_t i = 0; i < RenderScale::kWindow; ++i)
            (void)scale.AddFrame(interval);
        seen.push_back(scale.GetScale());
    }
    return seen;
}

// A scale that has learnt the pace of a 60 Hz display.
RenderScale Warmed() {
    RenderScale scale;
    (void)Feed(scale, static_cast<int>(RenderScale::kWarmUpWindows) + 1, kPace);
    return scale;
}

TEST(RenderScaleTest, FramesAtThePaceKeepFullResolutionAndTheWarmUpIsNotJudged) {
    RenderScale scale;
    // Shaders compiling: the first windows are slow, and say nothing.
    EXPECT_EQ(Feed(scale, static_cast<int>(RenderScale::kWarmUpWindows), 0.1f),
              std::vector<float>(RenderScale::kWarmUpWindows, 1.0f));
    EXPECT_EQ(Feed(scale, 20, kPace), std::vector<float>(20, 1.0f));
    EXPECT_NEAR(scale.GetPace(), kPace, 1e-6);
}

TEST(RenderScaleTest, LongFramesStepDownOneStepAWindowToTheLowestAndNoFurther) {
    RenderScale scale = Warmed();
    EXPECT_EQ(Feed(scale, 6, 2 * kPace), (std::vector<float>{0.85f, 0.7f, 0.6f, 0.5f, 0.5f, 0.5f}));
}

TEST(RenderScaleTest, FramesJustOverThePaceOrStallsLeaveTheScaleAlone) {
    struct Case {
        const char* what;
        float interval;
    };
    for (const Case c : {Case{"within the long factor", kPace * 1.2f},
                         Case{"a hidden tab's gaps", 0.5f}, Case{"no time at all", 0.0f}}) {
        SCOPED_TRACE(c.what);
        RenderScale scale = Warmed();
        EXPECT_EQ(Feed(scale, 10, c.interval), std::vector<float>(10, 1.0f));
    }
}

TEST(RenderScaleTest, AtThePaceAgainTheScaleStepsUpAfterTheWait) {
    RenderScale scale = Warmed();
    (void)Feed(scale, 2, 2 * kPace);
    ASSERT_FLOAT_EQ(scale.GetScale(), 0.7f);
    // 2 s at the pace is four windows of half a second.
    EXPECT_EQ(Feed(scale, 4, kPace), (std::vector<float>{0.7f, 0.7f, 0.7f, 0.85f}));
    EXPECT_EQ(Feed(scale, 4, kPace), (std::vector<float>{0.85f, 0.85f, 0.85f, 1.0f}));
}

TEST(RenderScaleTest, AStepUpThatDoesNotHoldIsTakenBackAndTheNextTryWaitsTwiceAsLong) {
    RenderScale scale = Warmed();
    (void)Feed(scale, 1, 2 * kPace);
    (void)Feed(scale, 4, kPace);
    ASSERT_FLOAT_EQ(scale.GetScale(), 1.0f) << "stepped up after 2 s";
    (void)Feed(scale, 1, 2 * kPace);  // full resolution is too much
    ASSERT_FLOAT_EQ(scale.GetScale(), 0.85f);
    EXPECT_EQ(Feed(scale, 7, kPace), std::vector<float>(7, 0.85f)) << "4 s this time";
    EXPECT_EQ(Feed(scale, 1, kPace), std::vector<float>{1.0f});
}

}  // namespace
}  // namespace Platform
