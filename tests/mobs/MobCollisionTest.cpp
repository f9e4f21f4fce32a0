// What reaches a mob through physics, with the shipped boy and mob templates:
// a diamond it runs into is collected for the boy, a bad one is left alone,
// the boy's push volume knocks it down, and the standing boy's touch wakes it
// without a shove.

#include <gtest/gtest.h>

#include <string>

#include "core/DataWorld.h"
#include "mobs/Mob.h"
#include "platform/animation/Animator.h"
#include "platform/physics/Rigidbody.h"

namespace {

using GameTesting::DataWorld;
using Platform::Vector3;

class MobCollisionTest : public ::testing::Test {
protected:
    void SetUp() override {
        world.Build(R"({"name": "World", "children": [
            {"name": "Road", "layer": "Ground", "position": [0, -0.5, 0],
             "components": [{"type": "BoxCollider", "size": [14, 1, 200]}]},
            {"name": "Enemies", "components": [{"type": "EnemyManager"}]},
            {"name": "Girl", "tag": "Girl", "position": [0, 0, -60],
             "components": [{"type": "GirlBehaviour"}]},
            {"template": "templates/Player.json", "name": "Boy", "position": [-5, 0, 0]},
            {"template": "templates/Mob.json", "name": "Mob", "position": [3, 0, 10]},
            {"template": "templates/Diamond.json", "name": "Diamond", "position": [3, 0.9, 20]},
            {"template": "templates/BadDiamond.json", "name": "Bad Diamond", "position": [3, 0.9, 30]}
        ]})");
        mob = world.Get<Mob>("/World/Mob");
        ASSERT_NE(mob, nullptr);
        world.Frame();
    }
    [[nodiscard]] float Arms() const {
        return world.Get<Platform::Animator>("/World/Boy/Player")
            ->GetFloat(Platform::Animator::StringToHash("Arms"));
    }
    // Puts the mob at `z` on its line and lets two physics steps see it there.
    void PlaceMob(float z) {
        mob->GetTransform().SetPosition({3, 0, z});
        world.RunFor(0.05);
    }

    DataWorld world;
    Mob* mob = nullptr;
};

TEST_F(MobCollisionTest, AMobCollectsADiamondForTheBoyAndLeavesABadOne) {
    const float arms = Arms();
    PlaceMob(20);
    EXPECT_EQ(world.Find("/World/Diamond"), nullptr) << "the diamond is gone";
    EXPECT_FLOAT_EQ(Arms(), arms + 1.0f / 12) << "the boy's arms grew";
    PlaceMob(30);
    EXPECT_NE(world.Find("/World/Bad Diamond"), nullptr) << "a bad diamond stays";
    EXPECT_FLOAT_EQ(Arms(), arms + 1.0f / 12);
    EXPECT_FALSE(mob->IsActive()) << "neither pickup wakes the mob";
}

TEST_F(MobCollisionTest, ThePushVolumeKnocksTheMobDownAndTheArmReachDoesNot) {
    Platform::GameObject* boy = world.Find("/World/Boy/Player");
    // The arm reach rides with the boy; only the push volume under it knocks.
    boy->GetTransform().SetPosition({3, 0, 8.5f});
    world.RunFor(0.1);
    EXPECT_EQ(mob->DescribeOnUpdate().size(), 3u);
    EXPECT_NE(mob->DescribeOnUpdate().back(), "HandleStumble") << "the reach alone does nothing";
    world.Find("/World/Boy/Arm Reach/Pusher")->SetActive(true);
    world.RunFor(0.05);
    EXPECT_TRUE(mob->IsActive());
    EXPECT_EQ(mob->DescribeOnUpdate().back(), "HandleStumble");
    EXPECT_EQ(world.Get<Platform::Animator>("/World/Mob")->GetCurrentStateName(), "Stumble");
}

TEST_F(MobCollisionTest, TheStandingBoysTouchWakesTheMobWithoutAShove) {
    world.Find("/World/Boy/Player")->GetTransform().SetPosition({3, 0, 9.3f});
    world.RunFor(0.1);
    EXPECT_TRUE(mob->IsActive()) << "touched";
    // Awake, it walks at the girl behind it; a shove would have pushed it along +z.
    EXPECT_LT(mob->GetComponent<Platform::Rigidbody>()->GetVelocity().z, 0.0f);
}

}  // namespace
