/*
 * Drives a particle system by hand through Simulate, and in the last test through the runtime's
 * frames. Play starts a timed run that emits by bursts and rate, while Emit creates particles at
 * once without a run. Ending a run only ends emission: living particles go on ageing until their
 * lifetime is over or Stop(true) removes them. Tests that need exact ages or speeds first set the
 * matching randomness to 0.
 */
#include <gtest/gtest.h>

#include "platform/visual/ParticleSystem.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"

namespace Platform {
namespace {

class ParticleSystemTest : public ::testing::Test {
protected:
    ParticleSystem& Make() {
        GameObject& o = runtime.CreateObject("Confetti");
        o.GetTransform().SetPosition({0, 1, 0});
        return o.AddComponent<ParticleSystem>();
    }
    Runtime runtime;
};

TEST_F(ParticleSystemTest, BurstsFireAtTheirTimesAndParticlesDieAfterTheirLifetime) {
    ParticleSystem& ps = Make();
    // The later burst is listed first, so firing must not rely on the list being sorted by time.
    ps.bursts = {{.time = 0.5f, .count = 7}, {.time = 0, .count = 20}};
    ps.duration = 0.5f;
    ps.lifetime = 1;
    ps.lifetimeRandomness = 0;
    ps.Play();
    EXPECT_EQ(ps.GetParticleCount(), 20u);  // the burst at 0 shows at once
    ps.Simulate(0.4f);
    EXPECT_EQ(ps.GetParticleCount(), 20u);
    // This step goes from 0.4 to 0.6 s, over both the second burst and the end of the run at 0.5
    // s. The burst due exactly at the end must still fire: 20 + 7 = 27.
    ps.Simulate(0.2f);
    EXPECT_EQ(ps.GetParticleCount(), 27u);
    EXPECT_FALSE(ps.IsPlaying());  // a run without loop ends after its duration
    ps.Simulate(0.45f);            // the first burst is 1.05 s old
    EXPECT_EQ(ps.GetParticleCount(), 7u);
    ps.Simulate(1);
    EXPECT_EQ(ps.GetParticleCount(), 0u);
    EXPECT_FALSE(ps.IsAlive());
}

TEST_F(ParticleSystemTest, RateStreamsWhilePlayingAndStopEndsIt) {
    ParticleSystem& ps = Make();
    ps.rate = 50;
    ps.duration = 10;
    ps.lifetime = 100;
    ps.Play();
    // Sixty steps make one second, so a rate of 50 gives about 50 particles. The tolerance of 1
    // allows for rounding in the summed steps.
    for (int i = 0; i < 60; ++i)
        ps.Simulate(1.0f / 60);
    EXPECT_NEAR(static_cast<float>(ps.GetParticleCount()), 50, 1);
    ps.Stop();
    ps.Simulate(1);
    EXPECT_NEAR(static_cast<float>(ps.GetParticleCount()), 50, 1);
    ps.Stop(true);
    EXPECT_EQ(ps.GetParticleCount(), 0u);
}

TEST_F(ParticleSystemTest, SpeedSpreadAndGravityShapeTheFlight) {
    ParticleSystem& ps = Make();
    ps.startSpeed = 10;
    ps.speedRandomness = 0;
    ps.spread = 20;
    ps.drag = 0;
    ps.gravityModifier = 1;
    ps.lifetime = 10;
    ps.Emit(200);
    for (const Particle& p : ps.GetParticles()) {
        // Speed is measured before any Simulate, while gravity has not yet changed it.
        EXPECT_NEAR(p.velocity.Magnitude(), 10, 1e-3f);
        // Within 20 degrees of up.
        EXPECT_GE(p.velocity.y / 10, std::cos(20.0f * 3.14159265f / 180) - 1e-4f);
    }
    // A particle rises at no more than 10 to begin with, and drag is off, so gravity has to take
    // over 5 units of speed each second.
    ps.Simulate(2);  // after 2 s of gravity every particle falls
    for (const Particle& p : ps.GetParticles())
        EXPECT_LT(p.velocity.y, 0);
}

TEST_F(ParticleSystemTest, ColourOverLifetimeMultipliesTheStartColour) {
    ParticleSystem& ps = Make();
    ps.startColors = {Color{1, 0.5f, 0, 1}};
    ps.colorOverLifetime = {{.time = 0, .color = Color::White()},
                            {.time = 1, .color = Color{1, 1, 1, 0}}};
    ps.lifetime = 2;
    ps.lifetimeRandomness = 0;
    ps.Emit(1);
    // At age 1 of 2 the gradient is halfway, (1, 1, 1, 0.5). Multiplied by the start colour (1,
    // 0.5, 0, 1) it leaves green at 0.5 and brings alpha to 0.5.
    ps.Simulate(1);
    const Color c = ps.GetParticles()[0].color;
    EXPECT_FLOAT_EQ(c.r, 1);
    EXPECT_FLOAT_EQ(c.g, 0.5f);
    EXPECT_NEAR(c.a, 0.5f, 1e-5f);
}

TEST_F(ParticleSystemTest, RunsOnGameTimeSoAStoppedClockFreezesIt) {
    ParticleSystem& ps = Make();
    ps.lifetime = 1;
    ps.lifetimeRandomness = 0;
    ps.bursts = {{.time = 0, .count = 5}};
    ps.Play();
    runtime.GetClock().timeScale = 0;
    // Two seconds of real frames are twice the lifetime, so the five particles survive only if
    // they age by game time.
    for (int i = 0; i < 120; ++i)
        runtime.Frame(1.0f / 60);
    EXPECT_EQ(ps.GetParticleCount(), 5u);
    runtime.GetClock().timeScale = 1;
    // Seventy frames are about 1.17 s, just past the lifetime of 1 s.
    for (int i = 0; i < 70; ++i)
        runtime.Frame(1.0f / 60);
    EXPECT_EQ(ps.GetParticleCount(), 0u);
}

}  // namespace
}  // namespace Platform
