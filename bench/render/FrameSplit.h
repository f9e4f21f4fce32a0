#pragma once
// FrameSplit: one drawn frame's wall time cut into the renderer's own CPU time
// (gathering, culling, sorting, building vertex and instance lists: the time in
// Render outside GL calls), the time inside GL calls (by kind, GlTiming.h) and the
// tail: presenting and glFinish, where a software rasteriser's threads finish the
// pixels. Figures in milliseconds; summaries are medians and 95th percentiles over
// a run's frames.

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <vector>

#include "GlTiming.h"

namespace Bench {

struct FrameSplit {
    double own = 0;     // in Render, outside GL
    double upload = 0;  // glBufferData, glTexImage2D, glTexSubImage2D
    double draw = 0;    // draw calls, clears and flushes
    double state = 0;   // every other GL call
    double tail = 0;    // present and glFinish
    double frame = 0;   // all of it
    int glCalls = 0;
    [[nodiscard]] double Gl() const { return upload + draw + state; }
};

// Times one frame: `render` draws it (the renderer's Render), `present` shows it
// (nothing offscreen, else the window's swap); glFinish ends it.
template <class Render, class Present>
FrameSplit TimeFrame(Render&& render, Present&& present) {
    using Clock = std::chrono::steady_clock;
    auto ms = [](Clock::time_point a, Clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    GlTiming::Reset();
    const Clock::time_point t0 = Clock::now();
    render();
    const Clock::time_point t1 = Clock::now();
    const GlTiming::Totals gl = GlTiming::totals;
    present();
    glFinish();
    const Clock::time_point t2 = Clock::now();
    FrameSplit f;
    f.upload = gl.Ms(GlTiming::kUpload);
    f.draw = gl.Ms(GlTiming::kDraw);
    f.state = gl.Ms(GlTiming::kState);
    f.own = std::max(0.0, ms(t0, t1) - gl.AllMs());
    f.tail = ms(t1, t2);
    f.frame = ms(t0, t2);
    f.glCalls = gl.calls;
    return f;
}

// The value at fraction q (0.5: the median) of `v`, which it reorders.
[[nodiscard]] inline double Quantile(std::vector<double>& v, double q) {
    if (v.empty())
        return 0;
    const auto k = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    return v[k];
}

// Medians and 95th percentiles of each part over many frames.
struct SplitSummary {
    FrameSplit median, p95;
};

[[nodiscard]] inline SplitSummary Summarise(const std::vector<FrameSplit>& frames) {
    SplitSummary s;
    std::vector<double> v(frames.size());
    auto each = [&](double FrameSplit::*field) {
        for (std::size_t i = 0; i < frames.size(); ++i)
            v[i] = frames[i].*field;
        s.median.*field = Quantile(v, 0.5);
        s.p95.*field = Quantile(v, 0.95);
    };
    for (double FrameSplit::*f : {&FrameSplit::own, &FrameSplit::upload, &FrameSplit::draw,
                                  &FrameSplit::state, &FrameSplit::tail, &FrameSplit::frame})
        each(f);
    std::vector<double> calls(frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i)
        calls[i] = frames[i].glCalls;
    s.median.glCalls = static_cast<int>(Quantile(calls, 0.5));
    s.p95.glCalls = static_cast<int>(Quantile(calls, 0.95));
    return s;
}

}  // namespace Bench
