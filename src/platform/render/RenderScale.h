#pragma once
// RenderScale: how much of the screen's resolution the 3-D scene is drawn at,
// chosen from the frames as they come. A phone's GPU that cannot keep up shows
// it as frames that run long; then the scale steps down (1, 0.85, 0.7, 0.6,
// 0.5), one step a window of frames that ran long. When the frames have kept
// the display's pace for a while the scale steps up again, one step; a step up
// that makes them long again is taken back, and the next try waits twice as
// long, so a scale on the edge does not flicker between two steps.
//
// The display's pace is the fastest typical frame seen: the smallest median of
// a window so far (vsync holds frames to it). Frames longer than kIgnoredFrame
// (a hidden tab, a stall of the page) say nothing about drawing and are skipped,
// as are the first windows, while shaders compile and caches fill.

#include <array>
#include <cstddef>
#include <vector>

namespace Platform {

class RenderScale {
public:
    static constexpr std::array<float, 5> kSteps{1.0f, 0.85f, 0.7f, 0.6f, 0.5f};
    static constexpr std::size_t kWindow = 30;        // frames judged together
    static constexpr std::size_t kWarmUpWindows = 2;  // not judged at all
    static constexpr float kLongFactor = 1.3f;        // a window this much over the pace is long
    static constexpr float kShortFactor = 1.1f;       // ... within this of it, at the pace
    static constexpr float kFirstRaiseWait = 2.0f;    // seconds at the pace before a step up
    static constexpr float kLongestRaiseWait = 32.0f;
    static constexpr float kIgnoredFrame = 0.25f;  // seconds

    // Takes one frame's interval in seconds; true when the scale changed.
    bool AddFrame(float interval);
    [[nodiscard]] float GetScale() const { return kSteps[step_]; }
    // The display's pace as measured so far, in seconds (0 before the first window).
    [[nodiscard]] float GetPace() const { return pace_; }

private:
    bool Judge(float median);

    std::vector<float> window_;
    std::size_t windowsSeen_ = 0;
    std::size_t step_ = 0;
    float pace_ = 0;
    float atPaceFor_ = 0;  // seconds of windows at the pace since the last change
    float raiseWait_ = kFirstRaiseWait;
    bool lastWasRaise_ = false;  // the last change was a step up, on trial
};

}  // namespace Platform
