#pragma once
// MixBus: the levels every backend mixes at, so a file written by the offline
// mixer sounds as the device does. Sources are summed at a quarter of their
// output level (two bits of headroom, so a crowd of effects over the music
// never reaches the library's own clamp at full scale), then the sum is
// raised back by kMakeupGain and held under kCeiling by the Limiter.

namespace Platform::MixBus {

// The sum's level relative to the output: sources are scaled by this before mixing.
inline constexpr float kHeadroom = 0.25f;
inline constexpr float kMakeupGain = 1.0f / kHeadroom;
// The output's peak: -1 dBFS.
inline constexpr float kCeiling = 0.891f;
// The output's sample rate where the backend chooses it.
inline constexpr int kSampleRate = 48000;

}  // namespace Platform::MixBus
