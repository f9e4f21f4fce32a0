#pragma once
// The chase scenario (every constant as the shared scenario fixes them): a
// kinematic girl walks +z at 3.5 units per second, a player box keeps 5 ahead
// of her and N mob boxes run at her from a grid along the road, at 50 Hz with
// one physics step per frame. Run twice: through the game runtime (components
// in their hooks, contact events delivered to them) and through bare Bullet.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Chase {

constexpr int kFrames = 3000;
constexpr float kStep = 0.02f;
constexpr float kGravity = 9.8f;
constexpr float kFriction = 1.0f;
constexpr float kRestitution = 0.0f;
constexpr float kMargin = 0.04f;

constexpr float kGroundHalf[3] = {10, 0.25f, 200};
constexpr float kGroundCentre[3] = {0, -0.25f, 200};

constexpr float kGirlRadius = 0.4f;
constexpr float kGirlHeight = 2.0f;  // end to end
constexpr float kGirlStart[3] = {0, 1, 0};
constexpr float kGirlSpeed = 3.5f;

constexpr float kPlayerHalf[3] = {1, 1, 0.5f};
constexpr float kPlayerStart[3] = {0, 1, 5};
constexpr float kPlayerAhead = 5;
constexpr float kPlayerGain = 2;

constexpr float kMobHalf[3] = {0.5f, 1, 0.5f};
constexpr float kMobSpeed = 3;
constexpr int kColumns = 5;
constexpr float kZMin = 20, kZMax = 380;
constexpr float kMobY = 1;

constexpr float kMass = 1;
constexpr float kSleepThreshold = 0.1f;  // the engine's default (PhysicsSettings)

// Mob i's start: row i / 5, column i % 5, rows spread evenly over z 20..380.
inline void MobStart(int i, int n, float out[3]) {
    const int rows = (n + kColumns - 1) / kColumns;
    const int r = i / kColumns, c = i % kColumns;
    out[0] = -8.0f + 4.0f * static_cast<float>(c);
    out[1] = kMobY;
    out[2] = rows <= 1
                 ? kZMin
                 : kZMin + (kZMax - kZMin) * static_cast<float>(r) / static_cast<float>(rows - 1);
}

// Ids that both worlds give the same bodies: the ground 0, the girl 1, the player 2,
// mob i 3 + i. A touching pair is the key (smaller id, larger id): no two pairs share one.
constexpr int kGroundId = 0, kGirlId = 1, kPlayerId = 2;
inline std::uint64_t PairKey(int a, int b) {
    const auto lo = static_cast<std::uint64_t>(std::min(a, b));
    const auto hi = static_cast<std::uint64_t>(std::max(a, b));
    return lo << 32 | hi;
}

// The record of every step's touching pairs: each step's keys, sorted and without
// repeats, folded with the step's number into one 64-bit value. Two worlds that give
// the same value touched the same pairs in every step.
class PairRecord {
public:
    void Add(std::uint64_t key) { step_.push_back(key); }
    void EndStep() {
        std::sort(step_.begin(), step_.end());
        step_.erase(std::unique(step_.begin(), step_.end()), step_.end());
        Fold(0xFFFF'FFFF'0000'0000ull | steps_++);
        for (std::uint64_t k : step_)
            Fold(k);
        pairs_ += static_cast<long>(step_.size());
        step_.clear();
    }
    [[nodiscard]] std::uint64_t Hash() const { return hash_; }
    [[nodiscard]] long Pairs() const { return pairs_; }

private:
    void Fold(std::uint64_t v) {
        // splitmix64 of the running value with the next word
        std::uint64_t z = hash_ ^ (v + 0x9E3779B97F4A7C15ull + (hash_ << 6) + (hash_ >> 2));
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        hash_ = z ^ (z >> 31);
    }
    std::vector<std::uint64_t> step_;
    std::uint64_t hash_ = 0;
    std::uint64_t steps_ = 0;
    long pairs_ = 0;
};

struct Result {
    int frames = 0;
    double seconds = 0;
    long contacts = 0;  // contact enters reported to mobs (a mob-mob contact counts for both)
    long pairs = 0;     // touching pairs summed over the steps
    std::uint64_t pairHash = 0;
    double depth = 0;  // the contacts' separations summed: the points were read
    float girlZ = 0;
    float playerZ = 0;
    float mobMeanZ = 0;
    float mobMaxY = 0;
    [[nodiscard]] double Fps() const { return seconds > 0 ? frames / seconds : 0; }
};

Result RunRuntime(int mobs, int frames);
Result RunBullet(int mobs, int frames);

}  // namespace Chase
