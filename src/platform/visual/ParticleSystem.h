#pragma once
// ParticleSystem: emits particles from its object's position, simulated in
// world space on scaled game time (so it freezes with the game clock and runs
// the same headless). Play starts a run of `duration` seconds: bursts fire at
// their times and `rate` particles per second stream out; a looping system
// starts over. Each particle leaves along the object's up axis, spread by up
// to `spread` degrees, at startSpeed, falls with gravityModifier times 9.81,
// takes one of startColors and fades through colorOverLifetime (multiplied).
// The renderer draws them as camera-facing squares.

#include <cstdint>
#include <vector>

#include "platform/math/Color.h"
#include "platform/data/FieldRule.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace Platform {

template <class T>
class TypeBuilder;

// The most particles a system may hold or a burst make: beyond it a typo in the
// data would cost the frame, or the memory, of millions.
inline constexpr int kMaxParticles = 100000;

struct ParticleBurst {
    float time = 0;  // seconds after Play
    int count = 10;

    template <class B>
    static void Reflect(B& b) {
        b.Field("time", &ParticleBurst::time, AtLeast(0))
            .Field("count", &ParticleBurst::count, Between(0, kMaxParticles));
    }
};

struct ColorKey {
    float time = 0;  // 0 at birth, 1 at death
    Color color = Color::White();

    template <class B>
    static void Reflect(B& b) {
        b.Field("time", &ColorKey::time, Between(0, 1)).Field("color", &ColorKey::color);
    }
};

struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;
    float lifetime = 1;
    float size = 0.2f;
    float spin = 0;  // degrees, for confetti that tumbles
    Color startColor = Color::White();
    Color color = Color::White();  // current: start colour times the colour over life
};

class ParticleSystem final : public Component {
public:
    static void Reflect(TypeBuilder<ParticleSystem>& t);

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    // Starts a run (again from its start if one is going); particles alive stay.
    void Play();
    // Ends emission; particles alive live out their lifetime unless `clear`.
    void Stop(bool clear = false);
    void StopEmitting() { Stop(false); }
    void Clear() { particles_.clear(); }
    // Emits `count` particles at once.
    void Emit(int count);
    // Advances the simulation by `deltaTime` seconds (Update does, on game time).
    void Simulate(float deltaTime);

    [[nodiscard]] bool IsPlaying() const { return playing_; }
    [[nodiscard]] bool IsAlive() const { return playing_ || !particles_.empty(); }
    [[nodiscard]] std::size_t GetParticleCount() const { return particles_.size(); }
    [[nodiscard]] const std::vector<Particle>& GetParticles() const { return particles_; }

    bool playOnAwake = false;
    bool loop = false;
    float duration = 1;
    float rate = 0;  // particles per second while playing
    std::vector<ParticleBurst> bursts;
    int maxParticles = 1000;
    float lifetime = 2;
    float lifetimeRandomness = 0.3f;  // fraction of lifetime taken off at random
    float startSpeed = 6;
    float speedRandomness = 0.4f;
    float spread = 30;  // degrees from the object's up
    float startSize = 0.2f;
    float gravityModifier = 1;
    float drag = 0.5f;  // per second, so confetti drifts down instead of dropping
    std::vector<Color> startColors{Color::White()};
    std::vector<ColorKey> colorOverLifetime;
    int randomSeed = 1;

private:
    [[nodiscard]] float NextRandom();  // 0..1
    [[nodiscard]] Color ColorAt(float t) const;
    void Spawn();

    std::vector<Particle> particles_;
    bool playing_ = false;
    float runTime_ = 0;
    float rateCarry_ = 0;
    std::size_t nextBurst_ = 0;
    std::uint64_t rng_ = 0;
};

}  // namespace Platform
