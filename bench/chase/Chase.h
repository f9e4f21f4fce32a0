#pragma once
// The chase scenario (every constant as the shared scenario fixes them): a
// kinematic girl walks +z at 3.5 units per second, a player box keeps 5 ahead
// of her and N mob boxes run at her from a grid along the road, at 50 Hz with
// one physics step per frame. Run twice: through the game runtime (components
// in their hooks, contact events delivered to them) and through bare Bullet.

#include <cmath>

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

struct Result {
    int frames = 0;
    double seconds = 0;
    long contacts = 0;  // contact enters reported to mobs (a mob-mob contact counts for both)
    float girlZ = 0;
    float playerZ = 0;
    float mobMeanZ = 0;
    float mobMaxY = 0;
    [[nodiscard]] double Fps() const { return seconds > 0 ? frames / seconds : 0; }
};

Result RunRuntime(int mobs, int frames);
Result RunBullet(int mobs, int frames);

}  // namespace Chase
