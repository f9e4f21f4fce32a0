#pragma once
// Random: the process's one seeded generator (seed from --seed), so headless
// runs replay exactly. Range is uniform over the closed interval [min, max].

#include <cstdint>
#include <random>

namespace Platform {

class Random {
public:
    static void Seed(std::uint64_t seed);
    [[nodiscard]] static float Range(float min, float max);
    // Integers in [min, max), as the game's data authors expect of an int range.
    [[nodiscard]] static int Range(int min, int max);
    [[nodiscard]] static float Value() { return Range(0.0f, 1.0f); }

private:
    static std::mt19937_64& Engine();
};

}  // namespace Platform
