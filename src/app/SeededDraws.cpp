#include "app/SeededDraws.h"

#include <cmath>
#include <numbers>

namespace App {

namespace {

// Spreads neighbouring seeds (0, 1, 2, ...) over the whole state of the engine.
std::uint64_t MixSeed(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

}  // namespace

SeededDraws::SeededDraws(std::uint64_t seed) : engine_(MixSeed(seed)) {}

double SeededDraws::Uniform(double low, double high) {
    // 53 random bits: every double in [0, 1) that step apart.
    const double unit = static_cast<double>(engine_() >> 11) * 0x1.0p-53;
    return low + (high - low) * unit;
}

double SeededDraws::Normal(double mean, double deviation) {
    // Box-Muller; 1 - u keeps the logarithm's argument above 0.
    const double u = 1.0 - Uniform(0, 1);
    const double v = Uniform(0, 1);
    const double z = std::sqrt(-2.0 * std::log(u)) * std::cos(2.0 * std::numbers::pi * v);
    return mean + deviation * z;
}

double SeededDraws::LogNormal(double median, double logSpread) {
    return median * std::exp(Normal(0, logSpread));
}

bool SeededDraws::Chance(double chance) {
    return Uniform(0, 1) < chance;
}

}  // namespace App
