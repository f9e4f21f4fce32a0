/*
 * Draws floats and integers from one shared engine, so every draw advances the same sequence and
 * reordering calls changes later results.
 */
#include "platform/scene/Random.h"

#include <cmath>

namespace Platform {

std::mt19937_64& Random::Engine() {
    static std::mt19937_64 engine{0};
    return engine;
}

void Random::Seed(std::uint64_t seed) {
    Engine().seed(seed);
}

float Random::Range(float min, float max) {
    // Written negated so that a NaN bound also returns min.
    if (!(min < max))
        return min;
    // Draw from [0, 1] inclusive on a 2^24 grid, so both ends can occur.
    constexpr std::uint64_t steps = 1u << 24;
    const auto k = static_cast<float>(Engine()() % (steps + 1));
    return min + (max - min) * (k / static_cast<float>(steps));
}

int Random::Range(int min, int max) {
    if (max <= min)
        return min;
    // Widened to 64 bits because max - min can overflow int. Range(-2, 3) has span 5 and yields -2
    // to 2.
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
    return static_cast<int>(min + static_cast<std::int64_t>(Engine()() % span));
}

}  // namespace Platform
