/*
 * Applies a fixed makeup gain and a peak-driven gain to interleaved audio, carrying the latter
 * from one Process call to the next so that blocks join without a step.
 */
#include "platform/audio/Limiter.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace Platform {

Limiter::Limiter(int sampleRate, int channels, float makeupGain, float ceiling,
                 float releaseSeconds)
    : channels_(channels),
      makeup_(makeupGain),
      ceiling_(ceiling),
      release_(1.0f - std::exp(-1.0f / (releaseSeconds * static_cast<float>(sampleRate)))) {
    assert(sampleRate > 0 && channels > 0 && ceiling > 0 && releaseSeconds > 0);
}

void Limiter::Process(std::span<float> samples) {
    const std::size_t step = static_cast<std::size_t>(channels_);
    for (std::size_t i = 0; i + step <= samples.size(); i += step) {
        float peak = 0;
        for (std::size_t c = 0; c < step; ++c)
            peak = std::max(peak, std::fabs(samples[i + c] * makeup_));
        gain_ += (1.0f - gain_) * release_;
        // Recovery comes first and this check last, so the gain fits the current frame: from gain
        // 1, with makeup 4 and ceiling 0.891, a sample of 0.5 peaks at 2 and the gain becomes
        // 0.4455.
        if (peak * gain_ > ceiling_)
            gain_ = ceiling_ / peak;
        for (std::size_t c = 0; c < step; ++c) {
            // The product can land a rounding step above the ceiling; the clamp holds it there.
            samples[i + c] = std::clamp(samples[i + c] * makeup_ * gain_, -ceiling_, ceiling_);
        }
    }
}

}  // namespace Platform
