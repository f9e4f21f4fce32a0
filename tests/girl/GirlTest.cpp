// The girl on a short road: her walk along the path, her capture by a mob
// (kinematic, carried, collider off, one failure) and her finish in its order,
// ending in one completion of the level.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/DataWorld.h"
#include "core/GameManager.h"
#include "finale/CameraController.h"
#include "girl/GirlBehaviour.h"
#include "mobs/Mob.h"
#include "platform/animation/Animator.h"
#include "platform/animation/SplineFollower.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/visual/ParticleSystem.h"

namespace {

using Game::Scripts::Core::GameManager;
using GameTesting::DataWorld;
using Platform::Vector3;
using Anim = GirlBehaviour::AnimStates;
using List = std::vector<std::string>;

// A small world is built from JSON for each case and stepped frame by frame, with the girl's state
// read from her animation, her body, the spline and the handler names in DescribeOnMove. Her walk
// has two ways out: a mob's touch fails the level, while the spline's end calls OnFinish, which
// leads to her pose and then to completion. Both outcomes are counted with CountFinished. SetUp
// leaves CanStart true but does not start her, so a case that needs her walking calls
// OnGameStarted or OnFinish itself.
class GirlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The road's box is 1 high and centred at y -0.5, so its top lies at y 0, where the girl's
        // capsule ends too (centre 0.8, height 1.6). The path runs from z 2 to z 8, which takes
        // about 1.7 s at speed 3.5, and End lies 10 units beyond it. The mob waits at z 60, well
        // past End, until a case moves it.
        world.Build(R"({"name": "World", "children": [
            {"name": "Road", "layer": "Ground", "position": [0, -0.5, 50],
             "components": [{"type": "BoxCollider", "size": [14, 1, 200]}]},
            {"name": "Main Camera", "tag": "MainCamera", "position": [0, 10, -10],
             "components": [{"type": "Camera"}, {"type": "CameraController"}]},
            {"name": "Enemies", "components": [{"type": "EnemyManager"}]},
            {"name": "Escape", "position": [0, 0, -60]},
            {"name": "Player", "tag": "Player", "layer": "Player", "position": [3, 0, 2],
             "components": [{"type": "PlayerController", "escapePoint": "World/Escape"}]},
            {"name": "Sparkles", "components": [{"type": "ParticleSystem"}]},
            {"name": "Confetti", "components": [{"type": "ParticleSystem"}]},
            {"name": "Particles", "components": [{"type": "ParticleManager",
                "particles": ["World/Sparkles"], "finalConfetti": "World/Confetti"}]},
            {"name": "Path Target", "position": [0, 0, 2],
             "components": [{"type": "GirlTarget"}],
             "children": [{"name": "Boy Target", "position": [0, 0, 3]}]},
            {"name": "Path", "components": [{"type": "SplineFollower",
                "points": [[0, 0, 2], [0, 0, 8]], "target": "World/Path Target", "speed": 3.5,
                "onEndReached": [{"target": "World/Girl", "method": "GirlBehaviour.OnFinish"}]}]},
            {"name": "End", "position": [0, 0, 18]},
            {"name": "Girl", "tag": "Girl", "layer": "Girl", "position": [0, 0, 0],
             "components": [
                {"type": "Rigidbody", "freezeRotation": true},
                {"type": "CapsuleCollider", "radius": 0.35, "height": 1.6, "center": [0, 0.8, 0]},
                {"type": "Animator", "controller": "animation/Girl.json"},
                {"type": "GirlBehaviour", "rb": "World/Girl", "target": "World/Path Target",
                 "endPoint": "World/End", "boyTarget": "World/Path Target/Boy Target",
                 "spline": "World/Path", "anim": "World/Girl"}]},
            {"template": "templates/Mob.json", "name": "Mob", "position": [0, 0, 60]}
        ]})");
        girl = world.Get<GirlBehaviour>("/World/Girl");
        // A fatal failure in SetUp keeps the case's body from running with a null girl.
        ASSERT_NE(girl, nullptr);
        // One frame lets the new objects start before CanStart opens the level.
        world.Frame();
        GameManager::CanStart = true;
    }
    [[nodiscard]] Platform::Rigidbody& Body() const {
        return *girl->GetComponent<Platform::Rigidbody>();
    }
    [[nodiscard]] Platform::SplineFollower& Spline() const {
        return *world.Get<Platform::SplineFollower>("/World/Path");
    }
    // The path must name an object with a ParticleSystem, as the result is used unchecked.
    [[nodiscard]] bool Playing(const char* path) const {
        return world.Get<Platform::ParticleSystem>(path)->IsPlaying();
    }

    DataWorld world;
    // Borrowed from the scene in world, so it is valid only while that scene lives.
    GirlBehaviour* girl = nullptr;
};

TEST_F(GirlTest, SheWalksAtHerTargetAtThreeAndAHalf) {
    EXPECT_TRUE(girl->DescribeOnMove().empty());
    girl->OnGameStarted();
    EXPECT_EQ(girl->GetAnimState(), Anim::Walk);
    EXPECT_TRUE(Spline().IsPlaying());
    EXPECT_EQ(girl->DescribeOnMove(), List{"Move"});
    world.RunFor(0.5);
    const Vector3 v = Body().GetVelocity();
    // The vertical part is left out, so settling on the road does not count as walking speed.
    EXPECT_NEAR(Vector3(v.x, 0, v.z).Magnitude(), 3.5f, 0.05f);
    EXPECT_GT(v.z, 3.4f);
}

// She turns at rate 6: at 60 frames a second each frame covers a tenth of the
// turn still left. Her target held to her right, she walks straight at it, so
// the bearing she turns to stays put.
TEST_F(GirlTest, SheTurnsTowardsHerTargetATenthOfTheWayEachFrame) {
    girl->OnGameStarted();
    // A running spline would move the target away from the place set next.
    Spline().Stop();
    world.Find("/World/Path Target")->GetTransform().SetPosition({4, 0, 0});
    ASSERT_NEAR(girl->GetTransform().GetEulerAngles().y, 0, 1e-4f) << "facing +z";
    float left = 90;
    for (int frame = 1; frame <= 10; ++frame) {
        world.Frame();
        // With 6/60 = 0.1 of the rest covered each frame, 90 degrees left becomes 81, then 72.9,
        // and about 31.4 after ten frames, a yaw near 58.6.
        left *= 1 - 6 * DataWorld::kFrame;
        EXPECT_NEAR(girl->GetTransform().GetEulerAngles().y, 90 - left, 0.05f) << "frame " << frame;
    }
}

TEST_F(GirlTest, AMobThatTouchesHerCarriesHerOffAndFailsTheLevelOnce) {
    girl->OnGameStarted();
    auto* mob = world.Get<Mob>("/World/Mob");
    // Four units ahead on her own line, so the two meet within the second that follows.
    mob->GetTransform().SetPosition({0, 0, 4});
    mob->Activate();
    world.RunFor(1);
    EXPECT_EQ(world.CountFinished(false), 1);
    EXPECT_FALSE(GameManager::CanStart);
    EXPECT_EQ(girl->GetAnimState(), Anim::Cry);
    EXPECT_TRUE(Body().GetIsKinematic());
    EXPECT_EQ(girl->GetTransform().GetParent(), &mob->GetTransform()) << "carried by the mob";
    EXPECT_FALSE(girl->GetComponent<Platform::Collider>()->IsEnabled());
    EXPECT_TRUE(girl->DescribeOnMove().empty());
    // A spline still running would reach its end and call OnFinish on a girl already carried off.
    EXPECT_FALSE(Spline().IsPlaying());
    EXPECT_FALSE(Spline().IsEnabled());
    EXPECT_FALSE(world.Find("/World/Path Target/Boy Target")->IsActiveSelf());
    // Carried along as the mob moves; no second report.
    const Vector3 before = girl->GetTransform().GetPosition();
    // The mob is pushed by hand. Her own move list is empty and her body kinematic, so a change in
    // her position comes from being the mob's child.
    mob->GetComponent<Platform::Rigidbody>()->SetVelocity({0, 0, 3});
    world.RunFor(1);
    EXPECT_NE(girl->GetTransform().GetPosition(), before);
    EXPECT_EQ(world.CountFinished(false), 1);
}

TEST_F(GirlTest, AMobContactOutsideALevelIsIgnored) {
    // Undoes what SetUp set, so the contact falls outside a running level.
    GameManager::CanStart = false;
    auto* mob = world.Get<Mob>("/World/Mob");
    mob->GetTransform().SetPosition({0, 0, 3});
    mob->Activate();
    world.RunFor(1);
    EXPECT_EQ(world.CountFinished(false), 0);
    EXPECT_FALSE(Body().GetIsKinematic());
    // Still a child of World, so the mob has not picked her up.
    EXPECT_EQ(girl->GetTransform().GetParent(), &world.Find("/World")->GetTransform());
}

TEST_F(GirlTest, TheFinishRunsInOrderAndCompletesTheLevelOnce) {
    girl->OnGameStarted();
    auto* mob = world.Get<Mob>("/World/Mob");
    auto* camera = world.Get<CameraController>("/World/Main Camera");
    // The end of the path calls OnFinish through the scene event.
    while (!Spline().HasReachedEnd() && world.Time() < 5)
        world.Frame();
    ASSERT_TRUE(Spline().HasReachedEnd());
    const double finishAt = world.Time();
    EXPECT_EQ(mob->DescribeOnUpdate(), List{"LookTarget"}) << "the mobs stand down";
    EXPECT_EQ(camera->GetTarget(), &girl->GetTransform());
    EXPECT_EQ(girl->GetAnimState(), Anim::FinishWalk);
    EXPECT_FALSE(Spline().IsEnabled());
    EXPECT_FALSE(world.Find("/World/Path Target/Boy Target")->IsActiveSelf());
    // Move stays in the list, so she keeps walking while HandleLevelEnd runs beside it.
    EXPECT_EQ(girl->DescribeOnMove(), (List{"Move", "HandleLevelEnd"}));
    EXPECT_FALSE(Playing("/World/Sparkles"));

    // 0.98 s and then 0.04 s more bracket the 1 s mark, so an effect that is early or late by more
    // than a few frames fails.
    world.RunFor(0.98);
    const Platform::Transform& view = world.Find("/World/Main Camera")->GetTransform();
    EXPECT_NEAR(view.GetEulerAngles().x, 36.0f, 0.5f) << "the finish view";
    EXPECT_FALSE(Playing("/World/Sparkles"));
    world.RunFor(0.04);
    EXPECT_TRUE(Playing("/World/Sparkles")) << "1 s into the finish";
    EXPECT_FALSE(Playing("/World/Confetti"));

    // Taken before the pose, as the base for the doubled scale checked at the end.
    const Vector3 scale = girl->GetTransform().GetLocalScale();
    // She has roughly 11 units to walk to come within 1 of End, about 3 s at 3.5 a second, so 10 s
    // is ample and only stops an endless loop.
    while (girl->GetAnimState() != Anim::FinishPose && world.Time() < finishAt + 10)
        world.Frame();
    ASSERT_EQ(girl->GetAnimState(), Anim::FinishPose);
    // She poses in the first frame she is within 1 unit of her end point, so no
    // more than one physics step of her walk (3.5 × 0.02) inside it.
    const float arrivedAt = Vector3::Distance(
        girl->GetTransform().GetPosition(), world.Find("/World/End")->GetTransform().GetPosition());
    EXPECT_LE(arrivedAt, 1.0f);
    // The lower bound is 1 - 0.07 - 0.001 = 0.929, the last part being room for rounding.
    EXPECT_GT(arrivedAt, 1.0f - 3.5f * 0.02f - 1e-3f);
    EXPECT_TRUE(Playing("/World/Confetti"));
    EXPECT_TRUE(girl->DescribeOnMove().empty());
    EXPECT_EQ(Body().GetVelocity(), Vector3{});
    EXPECT_EQ(world.CountFinished(true), 0) << "completed 0.5 s after she poses";
    // 0.45 s and then 0.1 s more bracket the 0.5 s delay between the pose and the completion.
    world.RunFor(0.45);
    EXPECT_EQ(world.CountFinished(true), 0);
    world.RunFor(0.1);
    EXPECT_EQ(world.CountFinished(true), 1);
    EXPECT_FALSE(GameManager::CanStart);
    EXPECT_NEAR(girl->GetTransform().GetLocalScale().x, 2 * scale.x, 1e-4f);
    EXPECT_NEAR(girl->GetTransform().GetEulerAngles().y, 180.0f, 0.1f);
    // Two more seconds would bring out a late second report.
    world.RunFor(2);
    EXPECT_EQ(world.CountFinished(true), 1);
}

TEST_F(GirlTest, AFinishEndingAfterTheLevelHasEndedDoesNotCompleteItAgain) {
    girl->OnGameStarted();
    // Two units short of End, so only one unit of walking is left before she poses.
    girl->GetTransform().SetPosition({0, 0, 16});
    // Called directly, without waiting for the spline to reach its end.
    girl->OnFinish();
    world.Frame();
    // This is the one win counted below; her own finish is still under way and must not add
    // another.
    GameManager::OnLevelCompleted();  // the boss's flight got there first
    // Long enough for the last unit of her walk, about 0.3 s, and the 0.5 s delay after the pose.
    world.RunFor(3);
    EXPECT_EQ(girl->GetAnimState(), Anim::FinishPose) << "she still poses";
    EXPECT_EQ(world.CountFinished(true), 1) << "one win reported for the level";
}

}  // namespace
