/*
 * Runs a particle effect on the CPU: Play resets the run, Update passes the clock's step to
 * Simulate, and Simulate emits what has come due before it ages and moves the particles. Bursts,
 * the steady stream and direct Emit calls all end in Spawn, under one particle cap. Random values
 * come from the system's own state, so the order of draws in Spawn decides what a given seed looks
 * like.
 */
#include "platform/visual/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/data/Reflect.h"
#include "platform/visual/GraphicsWorld.h"
#include "platform/math/Mathf.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"

namespace Platform {

namespace {

constexpr float kGravity = 9.81f;

}  // namespace

void ParticleSystem::Reflect(TypeBuilder<ParticleSystem>& t) {
    t.Field("playOnAwake", &ParticleSystem::playOnAwake)
        .Field("loop", &ParticleSystem::loop)
        .Field("duration", &ParticleSystem::duration, Above(0))
        .Field("rate", &ParticleSystem::rate, Between(0, kMaxParticles))
        .Field("bursts", &ParticleSystem::bursts)
        .Field("maxParticles", &ParticleSystem::maxParticles, Between(0, kMaxParticles))
        .Field("lifetime", &ParticleSystem::lifetime, Above(0))
        .Field("lifetimeRandomness", &ParticleSystem::lifetimeRandomness, Between(0, 1))
        .Field("startSpeed", &ParticleSystem::startSpeed)
        .Field("speedRandomness", &ParticleSystem::speedRandomness, Between(0, 1))
        .Field("spread", &ParticleSystem::spread, Between(0, 180))
        .Field("startSize", &ParticleSystem::startSize, AtLeast(0))
        .Field("gravityModifier", &ParticleSystem::gravityModifier)
        .Field("drag", &ParticleSystem::drag, AtLeast(0))
        .Field("startColors", &ParticleSystem::startColors)
        .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
        .Field("randomSeed", &ParticleSystem::randomSeed)
        .Operation("Play", &ParticleSystem::Play)
        .Operation("Stop", &ParticleSystem::StopEmitting)
        .Operation("Clear", &ParticleSystem::Clear)
        .Operation("Emit", &ParticleSystem::Emit);
}

void ParticleSystem::Start() {
    if (playOnAwake)
        Play();
}

void ParticleSystem::OnEnable() {
    GraphicsWorld::Of(Runtime::Current()).particles.Add(this);
}

void ParticleSystem::OnDisable() {
    GraphicsWorld::Of(Runtime::Current()).particles.Remove(this);
}

void ParticleSystem::Update() {
    // A finished run keeps simulating until its last particle has died, then costs nothing.
    if (!IsAlive())
        return;
    Simulate(Runtime::Current().GetClock().deltaTime);
}

void ParticleSystem::Play() {
    // Seeded only while the state is 0, so a second Play continues the random sequence rather than
    // repeating it. An int seed cannot cancel the constant's upper half, so the state never starts
    // at 0, where the generator would stick.
    if (rng_ == 0)
        rng_ = 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(randomSeed);
    playing_ = true;
    runTime_ = 0;
    rateCarry_ = 0;
    nextBurst_ = 0;
    // nextBurst_ only moves forward through the list, so a burst out of time order would hold back
    // those behind it.
    std::sort(bursts.begin(), bursts.end(),
              [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
    // Bursts at time 0 show on the frame Play is called, as players expect of confetti.
    while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= 0) {
        Emit(bursts[nextBurst_++].count);
    }
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear)
        particles_.clear();
}

void ParticleSystem::Emit(int count) {
    if (rng_ == 0)
        rng_ = 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(randomSeed);
    // Particles over the cap are dropped, not queued. The max keeps a negative maxParticles from
    // turning into a huge unsigned limit.
    for (int i = 0;
         i < count && particles_.size() < static_cast<std::size_t>(std::max(0, maxParticles));
         ++i) {
        Spawn();
    }
}

float ParticleSystem::NextRandom() {
    // xorshift64*: a generator of its own, so effects never shift the game's random sequence.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    // The shift leaves 24 bits, which a float holds exactly, so the result can be 0 but stays
    // below 1.
    return static_cast<float>((rng_ * 0x2545F4914F6CDD1Dull) >> 40) / static_cast<float>(1 << 24);
}

void ParticleSystem::Spawn() {
    const Transform& t = GetTransform();
    // A direction within the cone of `spread` degrees around up, uniform over the cap.
    const float cosMax = std::cos(std::clamp(spread, 0.0f, 180.0f) * Mathf::Deg2Rad);
    // Drawing the cosine evenly, not the angle, keeps particles from crowding around the axis.
    // With spread 30 cosMax is about 0.866, so a draw of 0.5 gives 0.933, about 21 degrees off up.
    const float cz = 1 - NextRandom() * (1 - cosMax);
    const float sz = std::sqrt(std::max(0.0f, 1 - cz * cz));
    const float phi = NextRandom() * 2 * Mathf::Pi;
    const Vector3 local{sz * std::cos(phi), cz, sz * std::sin(phi)};
    Particle p;
    p.position = t.GetPosition();
    // Randomness only takes away: startSpeed 6 with speedRandomness 0.4 gives speeds from 6 down
    // to about 3.6.
    const float speed = startSpeed * (1 - speedRandomness * NextRandom());
    p.velocity = (t.GetRotation() * local) * speed;
    // The floor keeps the division by lifetime in Simulate away from zero.
    p.lifetime = std::max(0.01f, lifetime * (1 - lifetimeRandomness * NextRandom()));
    p.size = startSize;
    p.spin = NextRandom() * 360;
    if (!startColors.empty()) {
        // The product can round up to the list's size when the draw is just below 1, hence the
        // min.
        const auto i = std::min(
            startColors.size() - 1,
            static_cast<std::size_t>(NextRandom() * static_cast<float>(startColors.size())));
        p.startColor = startColors[i];
    }
    p.color = p.startColor * ColorAt(0);
    particles_.push_back(p);
}

Color ParticleSystem::ColorAt(float t) const {
    if (colorOverLifetime.empty())
        return Color::White();
    if (t <= colorOverLifetime.front().time)
        return colorOverLifetime.front().color;
    // Expects keys in ascending time and does not sort them. Times before the first key or after
    // the last take that key's colour.
    for (std::size_t i = 1; i < colorOverLifetime.size(); ++i) {
        const ColorKey& a = colorOverLifetime[i - 1];
        const ColorKey& b = colorOverLifetime[i];
        if (t <= b.time) {
            const float span = b.time - a.time;
            return Color::Lerp(a.color, b.color, span > 0 ? (t - a.time) / span : 1);
        }
    }
    return colorOverLifetime.back().color;
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0)
        return;
    if (playing_) {
        const float before = runTime_;
        runTime_ += dt;
        while (nextBurst_ < bursts.size() && bursts[nextBurst_].time <= runTime_) {
            Emit(bursts[nextBurst_++].count);
        }
        // The stream stops exactly at duration: with duration 1, a step from 0.99 to 1.01 emits
        // for 0.01 seconds only.
        const float emitEnd = std::min(runTime_, duration);
        if (rate > 0 && emitEnd > before) {
            // The fraction carries over, or low rates would never emit: at rate 30 and steps of
            // 0.02, the first adds 0.6 and emits none, the second reaches 1.2, emits one and keeps
            // 0.2.
            rateCarry_ += (emitEnd - before) * rate;
            const int n = static_cast<int>(rateCarry_);
            rateCarry_ -= static_cast<float>(n);
            Emit(n);
        }
        if (runTime_ >= duration) {
            if (loop) {
                runTime_ -= duration;
                nextBurst_ = 0;
            } else {
                playing_ = false;
            }
        }
    }
    const Vector3 gravity{0, -kGravity * gravityModifier, 0};
    // Exponential damping makes two half steps slow a particle by the same factor as one whole
    // step.
    const float damping = std::exp(-drag * dt);
    std::size_t w = 0;
    for (Particle& p : particles_) {
        p.age += dt;
        // Dead particles are skipped and survivors slide forward over them in order. w never
        // passes the element being read, so the list compacts in place and the resize only trims
        // its tail.
        if (p.age >= p.lifetime)
            continue;
        p.velocity = (p.velocity + gravity * dt) * damping;
        p.position += p.velocity * dt;
        p.spin += 180 * dt;
        p.color = p.startColor * ColorAt(p.age / p.lifetime);
        particles_[w++] = p;
    }
    particles_.resize(w);
}

}  // namespace Platform
