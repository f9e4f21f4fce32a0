#pragma once
// SeededDraws: the random draws of a player model, from a seed of its own. The
// game's random numbers are drawn elsewhere, so a model's draws neither
// change nor follow the game's. The draws are computed here from the raw
// 64-bit engine (the standard's distributions differ between libraries), so
// one seed plays the same on every build.

#include <cstdint>
#include <random>

namespace App {

class SeededDraws {
public:
    explicit SeededDraws(std::uint64_t seed);

    // Uniform in [low, high).
    [[nodiscard]] double Uniform(double low, double high);
    // Normal, this mean and standard deviation.
    [[nodiscard]] double Normal(double mean, double deviation);
    // Log-normal: this median, `logSpread` the deviation of its logarithm.
    [[nodiscard]] double LogNormal(double median, double logSpread);
    // True with probability `chance`.
    [[nodiscard]] bool Chance(double chance);

private:
    std::mt19937_64 engine_;
};

}  // namespace App
