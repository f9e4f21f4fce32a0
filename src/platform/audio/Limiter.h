#pragma once
// Limiter: the last stage of the mix. Multiplies the summed sources by the bus's
// makeup gain and keeps every output sample within the ceiling: where a sample
// would pass it, the gain drops at once to what fits (no overshoot, no look-ahead),
// and recovers towards 1 with a release time, so a loud moment ducks the mix
// briefly instead of clipping it.

#include <span>

namespace Platform {

class Limiter {
public:
    // `releaseSeconds`: the time the gain takes to recover most of the way (1 - 1/e).
    Limiter(int sampleRate, int channels, float makeupGain, float ceiling,
            float releaseSeconds = 0.12f);

    // Processes interleaved frames of `channels` samples in place.
    void Process(std::span<float> samples);
    // The gain applied to the last frame (1: not limiting).
    [[nodiscard]] float GetGain() const { return gain_; }

private:
    int channels_;
    float makeup_;
    float ceiling_;
    float release_;  // the share of the way back to 1 recovered per frame
    float gain_ = 1;
};

}  // namespace Platform
