// The boss's punch: the wall clamp, the flight time, the walls broken on the
// way, the ragdoll swap and the level's one completion; the punch that the
// boy's arrival fires.

#include <gtest/gtest.h>

#include <string>

#include "core/DataWorld.h"
#include "core/GameManager.h"
#include "finale/AnimatedBoss.h"
#include "finale/BossPunch.h"
#include "finale/FinishWall.h"
#include "finale/ScoreHandler.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Rigidbody.h"

namespace {

using Game::Scripts::Core::GameManager;
using GameTesting::DataWorld;
using Platform::Vector3;

// Five walls 4 units apart along +z from z = 4, each with two hidden pieces.
std::string Walls() {
    // The text begins with a comma because SetUp appends it after the last child of the world's
    // list.
    std::string walls;
    for (int i = 0; i < 5; ++i) {
        const std::string name = "Wall " + std::to_string(i);
        // The walls stand at z 4, 8, 12, 16 and 20, so wall i is 4 * (i + 1) from the boss at the
        // origin.
        const std::string z = std::to_string(4 * (i + 1));
        // The references are full paths from the root, so the walls work only in a world whose
        // root is named "World". The pieces lie at x -2 and x 1, unequal on purpose of the test
        // that compares their speeds.
        walls += R"(, {"name": ")" + name + R"(", "tag": "MultiplierWall", "position": [0, 0, )" +
                 z + R"(], "components": [
            {"type": "BoxCollider", "size": [6, 4, 0.5], "center": [0, 2, 0], "isTrigger": true},
            {"type": "FinishWall", "multiplierText": "World/)" +
                 name + R"(/Label",
             "wall": "World/)" +
                 name + R"(/Intact", "force": 100,
             "pieceBodies": ["World/)" +
                 name + R"(/Left", "World/)" + name + R"(/Right"]}],
          "children": [
            {"name": "Label", "components": [{"type": "WorldText", "text": "x2"}]},
            {"name": "Intact"},
            {"name": "Left", "active": false, "position": [-2, 1, 0], "components": [
                {"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider"}]},
            {"name": "Right", "active": false, "position": [1, 1, 0], "components": [
                {"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider"}]}]})";
    }
    return walls;
}

// A small world with the boss at the origin, five walls ahead of him on +z, and an inactive
// ragdoll parked at z -50, away from the flight. The two rigs share part names but differ in pose,
// so a copied pose can be told from an untouched one.
class BossTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.Build(R"({"name": "World", "children": [
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 10, -10],
             "components": [{"type": "Camera"}, {"type": "CameraController"}]},
            {"name": "Boss", "components": [
                {"type": "Rigidbody", "isKinematic": true},
                {"type": "BoxCollider", "size": [1, 2, 1], "center": [0, 1, 0]},
                {"type": "Animator", "controller": "animation/Boss.json"},
                {"type": "AnimatedBoss", "bossFollowTarget": "World/Boss/Follow",
                 "multiplierWalls": ["World/Wall 0", "World/Wall 1", "World/Wall 2",
                                     "World/Wall 3", "World/Wall 4"]}],
             "children": [
                {"name": "Follow", "position": [0, 2, 0]},
                {"name": "Rig", "children": [
                    {"name": "Hips", "position": [0, 1, 0], "rotation": [0, 30, 0]},
                    {"name": "Chest", "position": [0, 1.6, 0], "scale": [1.5, 1, 1],
                     "children": [{"name": "Head", "position": [0, 0.5, 0]}]}]}]},
            {"name": "Ragdoll", "active": false, "position": [0, 0, -50], "components": [
                {"type": "Rigidbody", "useGravity": false}, {"type": "BoxCollider"},
                {"type": "BossRagdoll"}],
             "children": [{"name": "Rig", "children": [
                {"name": "Hips"}, {"name": "Chest", "children": [
                    {"name": "Head", "position": [0, 0.7, 0]}]}]}]},
            {"name": "Boss Controller", "components": [{"type": "BossController",
                "animated": "World/Boss", "ragdoll": "World/Ragdoll",
                "animatedRig": "World/Boss/Rig", "ragdollRig": "World/Ragdoll/Rig"}]})" +
                    Walls() + "]}");
        boss = world.Get<AnimatedBoss>("/World/Boss");
        ASSERT_NE(boss, nullptr);
        world.Frame();
        // Set by hand, as this world has no level handler to do it. The flight tests rely on it:
        // they expect the landing to complete the level and clear the flag.
        GameManager::CanStart = true;
    }
    [[nodiscard]] bool Broken(int i) const {
        const std::string wall = "/World/Wall " + std::to_string(i);
        // Breaking a wall hides its intact model, so a hidden model means a broken wall.
        return !world.Find(wall + "/Intact")->IsActiveSelf();
    }
    // The ragdoll starts inactive and is activated when it takes the boss's place.
    [[nodiscard]] bool Swapped() const { return world.Find("/World/Ragdoll")->IsActiveSelf(); }

    DataWorld world;
    AnimatedBoss* boss = nullptr;
};

TEST(BossFlightTest, TheWallIndexIsClampedAndTheFlightTakesPointFourSecondsAWall) {
    struct Case {
        int index, walls, wall;
        float seconds;
    };
    // The flight lasts 0.4 * (wall + 1) seconds. Index 7 of 5 walls is held to wall 4, so 0.4 * 5
    // = 2 s; index 3 with a single wall and index -2 are both held to wall 0, 0.4 s.
    for (const Case c : {Case{0, 5, 0, 0.4f}, Case{2, 5, 2, 1.2f}, Case{4, 5, 4, 2.0f},
                         Case{7, 5, 4, 2.0f}, Case{3, 1, 0, 0.4f}, Case{-2, 5, 0, 0.4f}}) {
        const int wall = AnimatedBoss::ClampWallIndex(c.index, c.walls);
        EXPECT_EQ(wall, c.wall) << c.index << " of " << c.walls;
        EXPECT_FLOAT_EQ(AnimatedBoss::FlightSeconds(wall), c.seconds) << c.index;
    }
}

TEST_F(BossTest, PunchedToTheThirdWallHeBreaksThreeWallsAndCompletesTheLevelAfterOnePointTwo) {
    boss->OnPunched(2);
    // The punch only asks for the change of state; the animator carries it out in the next frame.
    EXPECT_EQ(world.Get<Platform::Animator>("/World/Boss")->GetCurrentStateName(), "Idle");
    world.Frame();
    EXPECT_EQ(world.Get<Platform::Animator>("/World/Boss")->GetCurrentStateName(), "Fall");
    // The target is wall 2 at z 12, so halfway he is near z 6, between wall 0 at 4 and wall 1 at
    // 8.
    world.RunFor(0.6);  // 0.6 s in: halfway, past the first wall
    EXPECT_TRUE(Broken(0));
    EXPECT_FALSE(Broken(1));
    // Runs to a fixed time instead of adding to the last wait, so rounding to whole frames does
    // not pile up. The extra 1/60 is the frame SetUp ran before the punch.
    world.RunFor(1.15 - world.Time() + 1.0 / 60);
    EXPECT_TRUE(Broken(1));
    EXPECT_FALSE(Swapped()) << "still flying at 1.15 s";
    // Carries the clock from 1.15 s to about 1.25 s, just past the 1.2 s flight.
    world.RunFor(0.1);
    EXPECT_TRUE(Swapped());
    EXPECT_TRUE(Broken(2)) << "the target wall breaks when he reaches it";
    EXPECT_FALSE(Broken(3));
    EXPECT_FALSE(world.Find("/World/Wall 2/Label")->IsActiveSelf());
    EXPECT_EQ(world.CountFinished(true), 1);
    EXPECT_FALSE(GameManager::CanStart);
    world.RunFor(2);
    EXPECT_FALSE(Broken(3)) << "the ragdoll tumbles on; the boss flies no farther";
    EXPECT_EQ(world.CountFinished(true), 1);
}

TEST_F(BossTest, AnIndexPastTheLastWallFliesToTheLastInTwoSeconds) {
    boss->OnPunched(7);
    // Just short of the 2 s that the flight to the last wall takes. The last wall is not checked
    // yet, since he is already close to touching it.
    world.RunFor(1.95);
    EXPECT_FALSE(Swapped());
    EXPECT_TRUE(Broken(3));
    world.RunFor(0.1);
    EXPECT_TRUE(Swapped());
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Broken(i)) << i;
    const Vector3 end = world.Find("/World/Ragdoll")->GetTransform().GetPosition();
    // Wall 4 stands at z 20. The tolerance leaves room for the shove, which may have moved the
    // ragdoll for a few frames since the swap.
    EXPECT_NEAR(end.z, 20.0f, 0.5f) << "the ragdoll appears where the boss ended";
}

TEST_F(BossTest, TheRagdollTakesThePoseOfTheRigsDirectChildrenAndIsShovedForward) {
    boss->OnPunched(0);
    // Stops in the very frame of the swap, before later physics steps can move the ragdoll away
    // from the pose it was given. The limit of 1 s ends the loop if the swap never comes, as the
    // flight takes only 0.4 s.
    while (!Swapped() && world.Time() < 1)
        world.Frame();
    ASSERT_TRUE(Swapped());
    auto pose = [this](const char* path) { return &world.Find(path)->GetTransform(); };
    // The hips carry a rotation of 30 degrees and the chest a scale of 1.5, so between them they
    // show that position, rotation and scale are all copied.
    for (const char* part : {"Hips", "Chest"}) {
        const Platform::Transform* from = pose((std::string("/World/Boss/Rig/") + part).c_str());
        const Platform::Transform* to = pose((std::string("/World/Ragdoll/Rig/") + part).c_str());
        EXPECT_LT(Vector3::Distance(to->GetPosition(), from->GetPosition()), 1e-4f) << part;
        EXPECT_EQ(to->GetLocalScale(), from->GetLocalScale()) << part;
        EXPECT_LT(Platform::Quaternion::Angle(to->GetRotation(), from->GetRotation()), 0.1f)
            << part;
    }
    // The animated head sits at 0.5 and the ragdoll's at 0.7, so a copy that went deeper would
    // show here.
    EXPECT_FLOAT_EQ(pose("/World/Ragdoll/Rig/Chest/Head")->GetLocalPosition().y, 0.7f)
        << "only the direct children are copied";
    // The shove turns into velocity only when the physics next steps.
    world.Frame();
    const auto* body = world.Get<Platform::Rigidbody>("/World/Ragdoll");
    EXPECT_GT(body->GetVelocity().z, 1.0f) << "shoved along its own forward (+z)";
}

TEST_F(BossTest, AWallBreaksIntoItsPiecesFlyingOutAlongTheirOffsets) {
    world.Get<FinishWall>("/World/Wall 3")->Break();
    EXPECT_FALSE(world.Find("/World/Wall 3/Label")->IsActiveSelf());
    EXPECT_FALSE(world.Find("/World/Wall 3/Intact")->IsActiveSelf());
    // The pieces have just been activated, and their forces need a physics step before a velocity
    // can be read.
    world.Frame();
    world.Frame();
    const auto* left = world.Get<Platform::Rigidbody>("/World/Wall 3/Left");
    const auto* right = world.Get<Platform::Rigidbody>("/World/Wall 3/Right");
    EXPECT_TRUE(left->GetGameObject().IsActiveSelf());
    // Force = local offset x force (100): the far piece flies twice as hard.
    EXPECT_LT(left->GetVelocity().x, -1.0f);
    EXPECT_GT(right->GetVelocity().x, 0.5f);
    // Offsets of -2 and 1 times the same force give a ratio of -2. This holds only while both
    // pieces have equal mass.
    EXPECT_NEAR(left->GetVelocity().x / right->GetVelocity().x, -2.0f, 0.05f);
    EXPECT_FALSE(Broken(2));
}

TEST_F(BossTest, AFlightEndingAfterTheLevelHasEndedDoesNotCompleteItAgain) {
    // A flight of 0.8 s, so the win called 0.3 s in comes while he is still in the air.
    boss->OnPunched(1);
    world.RunFor(0.3);
    GameManager::OnLevelCompleted();  // the girl's finish got there first
    world.RunFor(1);
    EXPECT_TRUE(Swapped()) << "the ragdoll still tumbles";
    EXPECT_EQ(world.CountFinished(true), 1) << "one win reported for the level";
}

TEST(BossPunchTest, TheWallGrowsWithTheArmsLengthAndStaysWithinTheList) {
    struct Case {
        float arms;
        int count, punch;
    };
    // The punch is arms * count rounded down and held within the list: 0.19 * 5 = 0.95 gives 0,
    // 0.25 * 5 = 1.25 gives 1, 8/12 * 5 = 3.33 gives 3. Full arms give 5, which is held to 4, and
    // negative arms to 0. An empty list gives -1, no punch at all.
    for (const Case c :
         {Case{0, 5, 0}, Case{0.19f, 5, 0}, Case{0.25f, 5, 1}, Case{5.0f / 12, 5, 2},
          Case{8.0f / 12, 5, 3}, Case{10.0f / 12, 5, 4}, Case{1, 5, 4}, Case{1.5f, 5, 4},
          Case{-0.5f, 5, 0}, Case{0.5f, 1, 0}, Case{0.5f, 0, -1}}) {
        EXPECT_EQ(BossPunch::ChoosePunch(c.arms, c.count), c.punch) << c.arms << " " << c.count;
    }
}

TEST(BossPunchTest, ArmedItPunchesOnceWhenTheBoyArrivesWithTheArmsHeHadBefore) {
    DataWorld world;
    // Each punch multiplies the score by a different factor, 2, 4 or 8, so the score tells which
    // one was fired and how often.
    world.Build(R"({"name": "World", "children": [
        {"name": "Boy", "position": [0, 0, 0], "components": [
            {"type": "Animator", "controller": "animation/Boy.json"}]},
        {"name": "Score", "components": [{"type": "ScoreHandler"}]},
        {"name": "Boss", "position": [0, 0, 10], "components": [{"type": "BossPunch",
            "puncher": "World/Boy", "reach": 2,
            "punches": [[{"method": "ScoreHandler.OnApplyMultiplier", "args": [2]}],
                        [{"method": "ScoreHandler.OnApplyMultiplier", "args": [4]}],
                        [{"method": "ScoreHandler.OnApplyMultiplier", "args": [8]}]]}]}
    ]})");
    auto* boy = world.Get<Platform::Animator>("/World/Boy");
    auto* score = world.Get<ScoreHandler>("/World/Score");
    auto* punch = world.Get<BossPunch>("/World/Boss");
    world.Frame();
    // Raises the score from 0 to 1, since multiplying 0 would hide a punch.
    score->OnScoreIncrease();
    boy->SetFloat("Arms", 0.5f);  // six diamonds: the second of three walls
    // One unit from the boss at z 10, well within the reach of 2, so only the missing Arm can hold
    // the punch back.
    boy->GetTransform().SetPosition({0, 0, 9});
    world.Frame();
    EXPECT_EQ(score->GetCurrentScore(), 1) << "not armed: the boy near the boss does nothing";
    // Moved out of reach first, or the punch could fire in the first frame after it is armed.
    boy->GetTransform().SetPosition({0, 0, 0});
    // Arming notes the arms' length at this moment, 0.5. Read on arrival instead, it would be 0
    // and fire the first punch, for a score of 2.
    punch->Arm();
    boy->SetFloat("Arms", 0);  // the finish resets his arms
    world.Frame();
    EXPECT_EQ(score->GetCurrentScore(), 1);
    // On the ground he is sqrt(1.5 * 1.5 + 1 * 1), about 1.8, from the boss. Counting the height
    // of 3 it would be 3.5, out of reach.
    boy->GetTransform().SetPosition({1.5f, 3, 9});  // within reach on the ground plane
    world.Frame();
    // 0.5 * 3 = 1.5 rounds down to punch 1, whose factor is 4.
    EXPECT_EQ(score->GetCurrentScore(), 4);
    // He is still within reach, so a second punch would bring the score to 16.
    world.Frame();
    EXPECT_EQ(score->GetCurrentScore(), 4) << "one punch";
}

}  // namespace
