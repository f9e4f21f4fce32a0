// The boy's chase of the steering target: the rules as tables, then the
// handler in the shipped scene (before the start, while chasing, stopped).

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ExpectNear.h"
#include "platform/math/Mathf.h"
#include "player/PlayerMovementHandler.h"
#include "player/PlayerSceneFixture.h"

namespace GameTesting {
namespace {

using Game::Scripts::Game::Player::Handlers::PlayerMovementHandler;
using Platform::Vector3;
using RoadguardTest::ExpectNear;
using States = PlayerAnimationHandler::AnimationStates;

// Three static rules of PlayerMovementHandler are checked first with tables of inputs and expected
// results, without a scene. The scene tests then load the shipped level, place the target or send
// the boy an event, advance frames, and read back his transform, body velocity and animator
// values. They reach the boy and the target through singletons behind the fixture's accessors, so
// Load has to come before any of them. PlayLevel follows where the chase itself is tested, because
// the boy stands still until the game runs.
TEST(PlayerMovementRules, ChaseIsCappedAtEightUnitsOfDistance) {
    struct Case {
        Vector3 toTarget;
        Vector3 velocityAtSpeed2;
    };
    const Case cases[] = {
        {{0, 0, 10}, {0, 0, 16}},  // shortened to 8
        {{0, 0, 3}, {0, 0, 6}},
        {{0, 0, 8}, {0, 0, 16}},  // exactly 8: the shortening branch, same length
        {{6, 0, 8}, {4.8f * 2, 0, 6.4f * 2}},
        {{0, -1, 0}, {0, -2, 0}},  // the height difference pulls too
    };
    // ClampChase gives the shortened offset and the factor 2 stands for movement speed. For {6, 0,
    // 8} the length is 10, so it is scaled by 0.8 to {4.8, 0, 6.4} and doubled to {9.6, 0, 12.8}.
    for (const Case& c : cases)
        ExpectNear(PlayerMovementHandler::ClampChase(c.toTarget) * 2, c.velocityAtSpeed2);
}

TEST(PlayerMovementRules, WalkSpeedAndShoveForceFollowTheSquaredSpeed) {
    struct Case {
        float squaredSpeed, walk, force;
    };
    // The rows fit a walk value of (s - 4) / 45 held between 0 and 1, and a force of (s - 4) / 100
    // held between 0 and 2. At 26.5 that is 22.5 / 45 = 0.5 and 22.5 / 100 = 0.225.
    const Case cases[] = {{0, 0, 0},      {4, 0, 0},   {26.5f, 0.5f, 0.225f},
                          {49, 1, 0.45f}, {104, 1, 1}, {204, 1, 2},
                          {500, 1, 2}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(PlayerMovementHandler::WalkSpeedFor(c.squaredSpeed), c.walk)
            << c.squaredSpeed;
        EXPECT_FLOAT_EQ(PlayerMovementHandler::ForceFor(c.squaredSpeed), c.force) << c.squaredSpeed;
    }
}

TEST(PlayerMovementRules, TargetStaysOnTheRoadAheadOfTheGirl) {
    struct Case {
        const char* what;
        Vector3 target, dif;
        float girlZ, lastZ;
        Vector3 want;
    };
    // The wanted z is target plus dif, held between girlZ + 1 and the nearer of girlZ + 30 and
    // lastZ. In the row with the girl at 59.5 the lower bound of 60.5 lies past the road end, and
    // the road end of 60 wins.
    const Case cases[] = {
        {"free move", {0, 0, 15}, {1, 3, 2}, 10, 100, {1, 0, 17}},
        {"x past the right edge", {5, 0, 15}, {4, 0, 0}, 10, 100, {6.67f, 0, 15}},
        {"x past the left edge", {-5, 0, 15}, {-4, 0, 0}, 10, 100, {-6.67f, 0, 15}},
        {"40 ahead of the girl", {0, 0, 45}, {0, 0, 5}, 10, 100, {0, 0, 40}},
        {"behind the girl", {0, 0, 12}, {0, 0, -5}, 10, 100, {0, 0, 11}},
        {"road end nearer than 30", {0, 0, 45}, {0, 0, 5}, 10, 30, {0, 0, 30}},
        {"girl under 1 before the end", {0, 0, 60}, {0, 0, 0}, 59.5f, 60, {0, 0, 60}},
        {"height ignored", {0, 3, 15}, {0, 9, 0}, 10, 100, {0, 0, 15}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectNear(PlayerMovementHandler::ClampTarget(c.target, c.dif, c.girlZ, c.lastZ), c.want);
    }
}

class PlayerMovementTest : public PlayerSceneFixture {};

TEST_F(PlayerMovementTest, NothingMovesTheBoyBeforeTheGameStarts) {
    Load();
    const Vector3 start = Boy().GetTransform().GetPosition();
    Target().SetPosition({-5, 0, 20});
    RunFor(1);
    ExpectNear(Boy().GetTransform().GetPosition(), start, 0.02f);
    // An accepted shift would take the target's x from -5 to -2, well inside the road's edges, so
    // an unchanged position means the event was ignored.
    Boy().OnMoveTarget({3, 0, 3});
    {
        SCOPED_TRACE("no target to steer before the start");
        ExpectNear(Target().GetPosition(), {-5, 0, 20});
    }
}

TEST_F(PlayerMovementTest, ChasesTheTargetTurnsTowardsItAndWalks) {
    Load();
    PlayLevel();
    const Vector3 p = Boy().GetTransform().GetPosition();
    Target().SetPosition({p.x, 0, p.z + 10});
    Frame();
    const Vector3 v = Boy().GetBody()->GetVelocity();
    EXPECT_NEAR(v.z, 8 * 2, 0.5f) << "capped at 8 units times movementSpeed 2";
    EXPECT_NEAR(Animator().GetFloat(Platform::Animator::StringToHash("Speed")), 1, 1e-4f);
    RunFor(3);
    // Beyond 8 units he covers 2 units at speed 16 in 0.125 s. After that the speed is twice the
    // distance left, which shrinks to about 8 * e^(-5.75) = 0.03 by the end of the 3 s.
    ExpectNear(Boy().GetTransform().GetPosition(), {p.x, p.y, p.z + 10}, 0.1f);
    EXPECT_NEAR(Animator().GetFloat(Platform::Animator::StringToHash("Speed")), 0, 1e-4f)
        << "standing";

    // A target to his right: he turns at rate 6, so at 60 frames a second each
    // frame covers a tenth of the turn still left (he walks straight at the
    // target, so the bearing he turns to stays put).
    Target().SetPosition({p.x + 4, 0, p.z + 10});
    // Degrees from +z towards +x, so a target straight to his right has a heading of 90.
    const auto heading = [](Vector3 d) { return Platform::Mathf::Rad2Deg * std::atan2(d.x, d.z); };
    const float bearing = heading(Target().GetPosition() - Boy().GetTransform().GetPosition());
    float left = bearing - heading(Boy().GetTransform().GetForward());
    for (int frame = 1; frame <= 10; ++frame) {
        Frame();
        // The factor is 0.9 a frame, so after ten frames about 0.35 of the turn is left, roughly
        // 31 of 90 degrees.
        left *= 1 - 6 * kFrame;
        EXPECT_NEAR(heading(Boy().GetTransform().GetForward()), bearing - left, 0.1f)
            << "frame " << frame;
    }
    RunFor(3);
    EXPECT_NEAR(Boy().GetTransform().GetEulerAngles().y, 90, 2) << "turned to face +x";
    EXPECT_NEAR(Boy().GetTransform().GetPosition().x, p.x + 4, 0.1f);
}

TEST_F(PlayerMovementTest, StopMovingLeavesTheBoyAtRestInTheWinPose) {
    Load();
    PlayLevel();
    for (int i = 0; i < 6; ++i)
        Boy().OnArmGrowth();
    const Vector3 p = Boy().GetTransform().GetPosition();
    Target().SetPosition({p.x, 0, p.z + 10});
    // Long enough to have him moving, still several units from the target, so the zero velocity
    // below comes from the stop and not from arrival.
    RunFor(0.2);
    Boy().OnLose();
    EXPECT_EQ(Animation().GetAnimationState(), States::Win) << "Idle, then Win in the same frame";
    EXPECT_FLOAT_EQ(Animator().GetFloat(Platform::Animator::StringToHash("Arms")), 0);
    EXPECT_EQ(Boy().GetBody()->GetVelocity(), Vector3::Zero());
    // A seventh pickup after six: each adds 1/12, so 7/12 shows that the loss reset only the
    // animator's value and not the count behind it.
    Boy().OnArmGrowth();
    EXPECT_NEAR(Animator().GetFloat(Platform::Animator::StringToHash("Arms")), 7.0f / 12, 1e-5f)
        << "the blend reached by pickups was kept";

    const Vector3 stopped = Boy().GetTransform().GetPosition();
    Boy().OnMoveTarget({-2, 0, 0});
    EXPECT_NEAR(Target().GetPosition().x, p.x - 2, 1e-4f) << "the target still moves";
    RunFor(1);
    ExpectNear(Boy().GetTransform().GetPosition(), stopped, 0.05f);
}

TEST_F(PlayerMovementTest, TheBoyStaysWithinTheRoadsLength) {
    Load();
    PlayLevel();
    // Set directly on the transform, past the steering rules, so the handler has to bring him back
    // to z 0 or beyond within one frame.
    Boy().GetTransform().SetPosition({0, 0, -3});
    Frame();
    EXPECT_GE(Boy().GetTransform().GetPosition().z, 0);
}

}  // namespace
}  // namespace GameTesting
