// The score's count of one unit a frame, its multiplier, and the particle calls.

#include <gtest/gtest.h>

#include "core/DataWorld.h"
#include "finale/ParticleManager.h"
#include "finale/ScoreHandler.h"
#include "platform/ui/Text.h"
#include "platform/visual/ParticleSystem.h"

namespace {

using GameTesting::DataWorld;

// Runs a text label and a score handler, wired to it by path, one frame at a time. Two numbers are
// kept apart throughout: the score, which changes within the call, and the number on the label,
// which climbs towards it by one each frame. Tests that measure the climb run a frame first, so
// that the opening "0" is already written and not counted.
class ScoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The label starts as "?", a text no score produces, so a "0" seen later must have been
        // written by the handler.
        world.Build(R"({"name": "World", "children": [
            {"name": "Label", "components": [{"type": "Text", "text": "?"}]},
            {"name": "Score", "components": [{"type": "ScoreHandler", "scoreText": "World/Label"}]}
        ]})");
        score = world.Get<ScoreHandler>("/World/Score");
        label = world.Get<Platform::Text>("/World/Label");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use both
        // pointers unchecked.
        ASSERT_TRUE(score && label);
    }
    [[nodiscard]] std::string Shown() const { return label->GetText(); }
    // Frames until the label stops changing; the number of frames that changed it.
    int CountUp() {
        int frames = 0;
        // The last frame, the one that changes nothing, has run too but is not counted: a climb
        // from 2 to 8 returns 6 after seven frames.
        for (std::string before = Shown();; before = Shown()) {
            world.Frame();
            if (Shown() == before)
                return frames;
            ++frames;
        }
    }

    DataWorld world;
    ScoreHandler* score = nullptr;
    Platform::Text* label = nullptr;
};

TEST_F(ScoreTest, StartsAtZeroAndCountsOneUnitAFrame) {
    world.Frame();
    EXPECT_EQ(Shown(), "0");
    score->OnScoreIncrease();
    score->OnScoreIncrease();
    score->OnScoreIncrease();
    // The second "3" proves that the count stops once it reaches the score.
    for (const char* expected : {"1", "2", "3", "3"}) {
        world.Frame();
        EXPECT_EQ(Shown(), expected);
    }
}

TEST_F(ScoreTest, TenTimesEightCountsSeventyFramesToEighty) {
    world.Frame();
    for (int i = 0; i < 10; ++i)
        score->OnScoreIncrease();
    EXPECT_EQ(CountUp(), 10);
    score->OnApplyMultiplier(8);
    EXPECT_EQ(score->GetCurrentScore(), 80);
    EXPECT_EQ(Shown(), "10") << "the product applies to the score, not to the number shown";
    // From 10 to 80 is 70 frames: one is stepped here by hand and CountUp sees the other 69.
    world.Frame();
    EXPECT_EQ(Shown(), "11");
    EXPECT_EQ(CountUp(), 69);
    EXPECT_EQ(Shown(), "80");
}

TEST_F(ScoreTest, AMultiplierDuringTheCountRaisesItsGoalAndALowerScoreNeverCountsDown) {
    world.Frame();
    for (int i = 0; i < 4; ++i)
        score->OnScoreIncrease();
    world.Frame();
    world.Frame();  // "2" shown, the score 4
    // The score doubles from 4 to 8 while the label is still at 2, so six more frames are due.
    score->OnApplyMultiplier(2);
    EXPECT_EQ(CountUp(), 6);
    EXPECT_EQ(Shown(), "8");
    // Zero drops the score at once, but the label is now above its goal and stays at 8.
    score->OnApplyMultiplier(0);
    EXPECT_EQ(score->GetCurrentScore(), 0);
    EXPECT_EQ(CountUp(), 0);
    EXPECT_EQ(Shown(), "8");
}

TEST_F(ScoreTest, ScoreEventsReachTheScenesScoreWithoutATarget) {
    // The mob template's stumble event and the boss punch name no target.
    auto& events = world.Build(R"({"name": "Events", "components": [{"type": "Animator",
        "controller": "animation/Mob.json",
        "events": [{"state": "Idle", "time": 0, "event": [
            {"method": "ScoreHandler.OnScoreIncrease"},
            {"method": "ScoreHandler.OnScoreIncrease"},
            {"method": "ScoreHandler.OnApplyMultiplier", "args": [16]}]}]}]})");
    (void)events;
    world.Frame();
    world.Frame();
    // Order and number both show in the result: (0 + 1 + 1) x 16 = 32. With the multiplier first
    // it would be 2, and a second firing would give (32 + 2) x 16 = 544.
    EXPECT_EQ(score->GetCurrentScore(), 32);
}

TEST(ScoreWrapTest, TheProductWrapsAsA32BitInteger) {
    DataWorld world;
    world.Build(R"({"name": "Score", "components": [{"type": "ScoreHandler"}]})");
    auto* score = world.Get<ScoreHandler>("/Score");
    for (int i = 0; i < 3; ++i)
        score->OnScoreIncrease();
    // The factor itself still fits in an int; the product, 3221225472, does not, and less 2^32 it
    // is -1073741824.
    score->OnApplyMultiplier(1 << 30);
    EXPECT_EQ(score->GetCurrentScore(), -(1 << 30)) << "3 x 2^30 wraps to -2^30";
    world.Frame();  // no label: the skip is logged and nothing breaks
    EXPECT_EQ(score->GetWrittenScore(), 0) << "a negative score is never counted down to";
}

TEST(ParticleManagerTest, PlaysEverySystemInOrderAndTheConfettiOnItsOwn) {
    DataWorld world;
    world.Build(R"({"name": "Finish", "children": [
        {"name": "Left", "components": [{"type": "ParticleSystem", "bursts": [{"time": 0, "count": 5}]}]},
        {"name": "Right", "components": [{"type": "ParticleSystem", "bursts": [{"time": 0, "count": 5}]}]},
        {"name": "Confetti", "components": [{"type": "ParticleSystem", "bursts": [{"time": 0, "count": 9}]}]},
        {"name": "Particles", "components": [{"type": "ParticleManager",
            "particles": ["Finish/Left", "Finish/Right"], "finalConfetti": "Finish/Confetti"}]},
        {"name": "Empty", "components": [{"type": "ParticleManager"}]}
    ]})");
    auto* left = world.Get<Platform::ParticleSystem>("/Finish/Left");
    auto* right = world.Get<Platform::ParticleSystem>("/Finish/Right");
    auto* confetti = world.Get<Platform::ParticleSystem>("/Finish/Confetti");
    world.Frame();
    // A manager with neither a list nor a confetti system must accept the call and leave the other
    // manager's systems alone.
    world.Get<ParticleManager>("/Finish/Empty")->TriggerParticles();  // nothing to play
    EXPECT_FALSE(left->IsPlaying() || right->IsPlaying() || confetti->IsPlaying());

    auto* manager = world.Get<ParticleManager>("/Finish/Particles");
    manager->TriggerParticles();
    EXPECT_TRUE(left->IsPlaying());
    EXPECT_TRUE(right->IsPlaying());
    EXPECT_FALSE(confetti->IsPlaying()) << "the confetti waits for the girl's arrival";
    manager->PlayFinalConfetti();
    EXPECT_TRUE(confetti->IsPlaying());
    // No frame runs between the call and this check, so the burst of 9 at time 0 has to be emitted
    // by the play call itself.
    EXPECT_EQ(confetti->GetParticleCount(), 9u);
}

}  // namespace
