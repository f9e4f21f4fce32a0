// The boy's arms: the blend and the reach after mixed pickups, the state
// setter that fires each new state once, the level without diamonds, the
// arm collider's ride beside him, and the pickups that the real physics
// brings him.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/ExpectNear.h"
#include "platform/data/AssetLibrary.h"
#include "player/PlayerSceneFixture.h"

namespace GameTesting {
namespace {

using Platform::Vector3;
using RoadguardTest::ExpectNear;
using States = PlayerAnimationHandler::AnimationStates;

class PlayerArmsTest : public PlayerSceneFixture {
protected:
    // The blend is read back from the animator, so the tests see what the animation gets and not a
    // counter inside the controller.
    [[nodiscard]] float Arms() const {
        return Animator().GetFloat(Platform::Animator::StringToHash("Arms"));
    }
};

TEST_F(PlayerArmsTest, PickupsStepTheBlendAndTheReachWithoutClamps) {
    Load();
    const float startWidth = Reach().GetSize().x;
    struct Step {
        int grow, shrink;
        float arms, widthChange;
    };
    // The steps add up, and each width is compared with the start. The net counts are 2, then 2 -
    // 4 = -2, then -2 + 16 = 14. Each pickup is worth 1/12 of blend and 0.275 of width, so 14
    // gives 14/12 and 3.85.
    const Step steps[] = {
        {3, 1, 2.0f / 12, 0.55f},    // three diamonds, one bad
        {0, 4, -2.0f / 12, -0.55f},  // more bad than good: negative
        {16, 0, 14.0f / 12, 3.85f},  // past full length
    };
    for (const Step& s : steps) {
        for (int i = 0; i < s.grow; ++i)
            Boy().OnArmGrowth();
        for (int i = 0; i < s.shrink; ++i)
            Boy().OnArmShrink();
        EXPECT_NEAR(Arms(), s.arms, 1e-5f);
        EXPECT_NEAR(Reach().GetSize().x - startWidth, s.widthChange, 1e-4f);
    }
}

TEST_F(PlayerArmsTest, EachNewStateFiresItsTriggerOnce) {
    Load();
    PlayLevel();
    // Entries are counted from here, because loading and starting the level may already have
    // entered states.
    const std::uint32_t entries = Animator().GetStateEntryCount();
    Animation().PlayHoldAnimation();
    Animation().PlayHoldAnimation();
    Frame();
    EXPECT_EQ(Animator().GetCurrentStateName(), "Hold");
    EXPECT_EQ(Animator().GetStateEntryCount(), entries + 1) << "Hold requested twice, fired once";
    Frame();
    // A trigger still set now would send the animator into Hold again later, although nobody asked
    // for it.
    EXPECT_FALSE(Animator().IsTriggerSet(Platform::Animator::StringToHash("Hold")));
}

TEST_F(PlayerArmsTest, ArmColliderRidesWithTheBoyAtArmHeight) {
    Load();
    PlayLevel();
    Platform::Transform& reach = Reach().GetTransform();
    // The collider is put far off on all three axes: x and z must come back from the boy, while y
    // returns to the fixed arm height of 1.44.
    reach.SetPosition({-30, 7, 200});
    Boy().GetTransform().SetEulerAngles({0, 60, 0});
    Frame();
    // The boy's position is read after the frame, since he may have moved during it.
    const Vector3 boy = Boy().GetTransform().GetPosition();
    ExpectNear(reach.GetPosition(), {boy.x, 1.44f, boy.z}, 1e-3f);
    EXPECT_NEAR(
        Platform::Quaternion::Angle(reach.GetRotation(), Boy().GetTransform().GetRotation()), 0,
        0.5f);
}

// A level with the mechanic off: a copy of the first level with the override set.
class NoDiamondsTest : public PlayerArmsTest {
protected:
    // SetUp runs before the test body, so the changed level is on disk before Load reads it. The
    // edit itself changes nothing; the level is opened in tempAssets_ only after that call.
    void SetUp() override {
        EditScene([](Platform::Json&) {});
        std::ifstream in(tempAssets_ / "levels" / "Level1.json");
        Platform::Json level = Platform::Json::parse(in);
        for (auto& child : level["children"]) {
            // The default name lets children without a name pass by instead of throwing.
            if (child.value("name", "") == "Boy")
                child["overrides"]["Player"]["PlayerController"]["isCollectMechanicActive"] = false;
        }
        std::ofstream(tempAssets_ / "levels" / "Level1.json", std::ios::trunc) << level.dump(2);
    }
};

TEST_F(NoDiamondsTest, ArmsStartFullAndNoDiamondIsInPlay) {
    Load();
    Frame();
    // A full blend of 1 equals twelve pickups in the ordinary mode, here reached without any.
    EXPECT_FLOAT_EQ(Arms(), 1.0f);
    EXPECT_FLOAT_EQ(Reach().GetSize().x, 6.5f);
    EXPECT_FALSE(InLevel("Diamonds")->IsActiveInHierarchy());
    EXPECT_FALSE(InLevel("Bad Diamonds")->IsActiveInHierarchy());
}

TEST_F(PlayerArmsTest, WalkingIntoADiamondCollectsItThroughThePhysics) {
    Load();
    PlayLevel();
    Platform::GameObject* gem = InLevel("Diamonds/Diamond 0");
    ASSERT_NE(gem, nullptr);
    // The position is copied now, because the diamond is gone after the run and its pointer must
    // not be used then.
    const Vector3 at = gem->GetTransform().GetPosition();
    // He starts 3 units before the diamond and his target lies 2 units behind it, so the straight
    // way leads through it.
    Boy().GetTransform().SetPosition({at.x, 0, at.z - 3});
    Target().SetPosition({at.x, 0, at.z + 2});
    RunFor(1.5);
    EXPECT_EQ(InLevel("Diamonds/Diamond 0"), nullptr) << "removed from the scene";
    // Exactly one step of 1/12 also shows that the contact counted once.
    EXPECT_NEAR(Arms(), 1.0f / 12, 1e-5f);
}

}  // namespace
}  // namespace GameTesting
