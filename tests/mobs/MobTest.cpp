// Mobs from the shipped template on a small road: the per-frame list through a
// stumble and back, the fall that leaves both enemy lists, the reactions to
// the end of a level in each state, and the events that reach a mob.

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <vector>

#include "core/DataWorld.h"
#include "mobs/EnemyManager.h"
#include "mobs/Mob.h"
#include "mobs/MobAnimationHandler.h"
#include "platform/animation/Animator.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "player/PlayerController.h"

namespace {

using Game::Scripts::Core::PlayerController;
using Game::Scripts::Game::Mobs::Handlers::MobAnimationHandler;
using GameTesting::DataWorld;
using Platform::Vector3;
using States = MobAnimationHandler::AnimationStates;
using List = std::vector<std::string>;

// The checks compare whole vectors, so the order of entries matters as much as their presence.
// This is the list a mob has before it is first pushed, awake or not.
const List kWalking{"Move", "LookTarget", "HandleGroundControl"};
// Move is gone and HandleStumble is appended at the end; the two entries in between keep their
// places.
const List kStumbling{"LookTarget", "HandleGroundControl", "HandleStumble"};
// Holds the same entries as kWalking, but Move has been taken out and appended again, so a
// recovered mob no longer compares equal to kWalking.
const List kWalkingAfterAStumble{"LookTarget", "HandleGroundControl", "Move"};

// A road 14 wide along +z, the girl at its start, the boy facing +z beside
// her, an escape point behind them and three mobs ahead, far from the girl so
// that no detection zone reaches her.
class MobTest : public ::testing::Test {
protected:
    // The road's top lies at y = 0 (centre -0.5, height 1), and its edges are at x = -7 and 7. The
    // girl at z = -40 is 60 units from the nearest mob along z, so a mob wakes here only when a
    // test wakes it.
    void SetUp() override {
        world.Build(R"({"name": "World", "children": [
            {"name": "Road", "layer": "Ground", "position": [0, -0.5, 50],
             "components": [{"type": "BoxCollider", "size": [14, 1, 200]}]},
            {"name": "Enemies", "components": [{"type": "EnemyManager"}]},
            {"name": "Girl", "tag": "Girl", "layer": "Girl", "position": [0, 0, -40],
             "components": [{"type": "GirlBehaviour"}]},
            {"name": "Escape", "position": [0, 0, -60]},
            {"name": "Player", "tag": "Player", "layer": "Player", "position": [3, 0, -38],
             "components": [{"type": "PlayerController", "escapePoint": "World/Escape"}]},
            {"template": "templates/Mob.json", "name": "Mob A", "position": [-4, 0, 20]},
            {"template": "templates/Mob.json", "name": "Mob B", "position": [0, 0, 40]},
            {"template": "templates/Mob.json", "name": "Mob C", "position": [4, 0, 60]}
        ]})");
        // Indices 0, 1 and 2 stand for Mob A, B and C at z = 20, 40 and 60; the tests rely on that
        // order.
        for (const char* name : {"A", "B", "C"})
            mobs.push_back(world.Get<Mob>(std::string("/World/Mob ") + name));
        enemies = world.Get<EnemyManager>("/World/Enemies");
        // One frame runs before the test body, so the mobs have already been through an update
        // when it starts.
        world.Frame();
    }

    [[nodiscard]] static States Anim(const Mob* mob) {
        return mob->GetComponent<MobAnimationHandler>()->GetAnimationState();
    }
    [[nodiscard]] std::string LayerOf(const Mob* mob) const {
        return Platform::ProjectSettings::Current().LayerToName(mob->GetGameObject().GetLayer());
    }
    [[nodiscard]] static Platform::Rigidbody& Body(const Mob* mob) {
        return *mob->GetComponent<Platform::Rigidbody>();
    }
    // What the boy's push volume does to a mob it touches.
    static void Push(Mob* mob) { mob->OnPusherCollision(); }

    DataWorld world;
    // These are plain pointers into the world's scene. Once a mob has been destroyed its entry
    // must not be used, which is why the fall test watches the object through a Ref.
    std::vector<Mob*> mobs;
    EnemyManager* enemies = nullptr;
};

TEST_F(MobTest, ADormantMobDoesNothingAtAll) {
    const Platform::Quaternion facing = mobs[0]->GetTransform().GetRotation();
    world.RunFor(2);
    EXPECT_FALSE(mobs[0]->IsActive());
    EXPECT_EQ(mobs[0]->DescribeOnUpdate(), kWalking) << "its list is ready but does not run";
    EXPECT_EQ(mobs[0]->GetSpeed(), 0.0f);
    EXPECT_EQ(Anim(mobs[0]), States::Idle);
    EXPECT_EQ(mobs[0]->GetTransform().GetRotation(), facing) << "it never turns";
    // A mob is subscribed to both events while still dormant, so each list already counts three.
    EXPECT_EQ(enemies->OnWonMethod.Count(), 3u);
    EXPECT_EQ(enemies->OnLoseMethod.Count(), 3u);
}

TEST_F(MobTest, AStumbleRemovesMoveForTwoAndAHalfSecondsAndMoveComesBackLast) {
    Mob* mob = mobs[1];
    mob->Activate();
    world.RunFor(0.5);
    EXPECT_EQ(Anim(mob), States::Walk);
    EXPECT_EQ(mob->GetTarget(), &world.Find("/World/Girl")->GetTransform());
    EXPECT_NEAR(Body(mob).GetVelocity().z, -3.0f, 0.05f) << "walks at the girl at 3";
    const double pushedAt = world.Time();
    Push(mob);
    EXPECT_EQ(mob->DescribeOnUpdate(), kStumbling);
    EXPECT_EQ(LayerOf(mob), "IdleEnemy");
    EXPECT_EQ(Anim(mob), States::Stumble);
    EXPECT_EQ(Body(mob).GetVelocity(), Vector3{}) << "stopped before the knock";
    // The knock acts in the next physics step. A force of 300 for one 0.02 s
    // step on the shipped mob's 0.6 kg: 10 units/s along the boy's facing (+z),
    // less a little for drag and the road's friction, with at most 0.25 of his
    // right axis (x) added.
    EXPECT_FLOAT_EQ(Body(mob).GetMass(), 0.6f) << "the knock-back is felt through the mass";
    for (int i = 0; i < 3 && Body(mob).GetVelocity() == Vector3{}; ++i)
        world.Frame();
    const Vector3 v = Body(mob).GetVelocity();
    EXPECT_LE(v.z, 10.0f);
    EXPECT_GE(v.z, 9.75f);
    EXPECT_LE(std::abs(v.x), 0.26f * v.z);
    while (mob->DescribeOnUpdate() == kStumbling)
        world.Frame();
    EXPECT_NEAR(world.Time() - pushedAt, 2.5, 1.5 / 60) << "back on the first frame past 2.5 s";
    EXPECT_EQ(mob->DescribeOnUpdate(), kWalkingAfterAStumble);
    EXPECT_EQ(LayerOf(mob), "Enemy");
    EXPECT_EQ(Anim(mob), States::Walk);
    EXPECT_EQ(mob->GetPassedTimeSinceFall(), 0.0f);
}

TEST_F(MobTest, AMobThatLosesTheGroundLeavesBothListsAndIsGoneTwoSecondsLater) {
    Mob* mob = mobs[2];
    // x = 12 is 5 units past the road's edge at x = 7, so there is no ground under the mob.
    mob->GetTransform().SetPosition({12, 0, 60});  // beside the road
    mob->Activate();
    world.Frame();
    EXPECT_TRUE(mob->DescribeOnUpdate().empty());
    EXPECT_EQ(LayerOf(mob), "NotGroundedEnemy");
    // Three mobs were subscribed and one has left, so two remain in each list.
    EXPECT_EQ(enemies->OnWonMethod.Count(), 2u);
    EXPECT_EQ(enemies->OnLoseMethod.Count(), 2u);
    // The Ref turns false once the object is destroyed, so the later checks can ask about it
    // without touching the mob pointer.
    const Platform::Ref<Platform::GameObject> object = &mob->GetGameObject();
    // Neither end of the level reaches it while it falls.
    enemies->MobWon();
    // A win moves the mobs it reaches to IgnorePlayer, so an unchanged layer shows that this one
    // was not reached.
    EXPECT_EQ(LayerOf(mob), "NotGroundedEnemy");
    // One frame plus 1.9 s is still short of the 2 s limit; the further 0.2 s below goes past it.
    world.RunFor(1.9);
    ASSERT_TRUE(object);
    EXPECT_LT(mob->GetTransform().GetPosition().y, -1.0f) << "it falls";
    world.RunFor(0.2);
    EXPECT_FALSE(object) << "destroyed 2 s after it lost the ground";

    for (Mob* other : {mobs[0], mobs[1]}) {
        // x = -12 is off the other side of the road, so both remaining mobs lose the ground in the
        // next frame and empty the lists.
        other->GetTransform().SetPosition({-12, 0, 30});
        other->Activate();
    }
    world.Frame();
    EXPECT_TRUE(enemies->OnWonMethod.IsEmpty());
    enemies->MobWon();  // after every mob has fallen: nothing
    enemies->MobLose();
}

// The ground check is a sphere of 0.5 around a point 0.1 above the mob's feet
// (the template's "Ground Check"), so it still touches the road's top edge
// with the feet about 0.49 beyond it: a mob walking along the edge keeps
// going, one a step further drops out.
TEST_F(MobTest, TheGroundCheckReachesHalfAUnitAroundItsPoint) {
    struct Case {
        float beyondTheEdge;
        bool grounded;
    };
    const Case cases[] = {{0.3f, true}, {0.47f, true}, {0.51f, false}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        Mob* mob = mobs[i];
        const float z = mob->GetTransform().GetPosition().z;
        // The road's right edge is at x = 7; one mob a case.
        mob->GetTransform().SetPosition({7 + cases[i].beyondTheEdge, 0, z});
        mob->Activate();
        world.Frame();
        EXPECT_EQ(mob->DescribeOnUpdate().empty(), !cases[i].grounded)
            << cases[i].beyondTheEdge << " beyond the edge";
    }
}

TEST_F(MobTest, WhenTheMobsWinEveryStateRunsToTheEscapePointFaster) {
    Mob* dormant = mobs[0];
    Mob* walking = mobs[1];
    Mob* stumbling = mobs[2];
    walking->Activate();
    stumbling->Activate();
    world.Frame();
    Push(stumbling);
    // This frame lets the push take effect before the win, so the win meets a mob that is already
    // stumbling.
    world.Frame();
    enemies->MobWon();
    const Platform::Transform* escape = &world.Find("/World/Escape")->GetTransform();
    for (Mob* mob : mobs) {
        EXPECT_TRUE(mob->IsActive());
        EXPECT_EQ(mob->GetTarget(), escape);
        EXPECT_EQ(LayerOf(mob), "IgnorePlayer");
        // The range runs from one to three times the walking speed of 3, so winning never makes a
        // mob slower.
        EXPECT_GE(mob->GetSpeed(), 3.0f);
        EXPECT_LE(mob->GetSpeed(), 9.0f);
    }
    EXPECT_NE(mobs[0]->GetSpeed(), mobs[1]->GetSpeed()) << "each mob draws its own factor";
    EXPECT_EQ(dormant->DescribeOnUpdate(), kWalking);
    EXPECT_EQ(stumbling->DescribeOnUpdate(), kStumbling) << "the stumble ends first";
    world.RunFor(1);
    // The escape point at z = -60 lies behind this mob, so it runs along -z. Even the slowest draw
    // of 3 gives nearly -3, as the sideways part of the path is small.
    EXPECT_LT(dormant->GetComponent<Platform::Rigidbody>()->GetVelocity().z, -2.9f);
    // Together with the second above this makes 3 s, enough for the 2.5 s stumble to end.
    world.RunFor(2);
    EXPECT_EQ(stumbling->DescribeOnUpdate(), kWalkingAfterAStumble);
    EXPECT_EQ(LayerOf(stumbling), "Enemy") << "a stumble's end puts it back on Enemy";
    EXPECT_EQ(stumbling->GetTarget(), escape);
}

TEST_F(MobTest, WhenTheMobsLoseEveryStateStopsFacingItsTargetAndPlaysLose) {
    Mob* dormant = mobs[0];
    Mob* walking = mobs[1];
    Mob* stumbling = mobs[2];
    walking->Activate();
    stumbling->Activate();
    world.RunFor(0.5);
    Push(stumbling);
    world.Frame();
    enemies->MobLose();
    for (Mob* mob : mobs) {
        // With Move and HandleStumble both gone from the list, nothing walks the mob or ends its
        // stumble; it just keeps turning to its target.
        EXPECT_EQ(mob->DescribeOnUpdate(), List{"LookTarget"});
        EXPECT_EQ(Anim(mob), States::Lose);
    }
    EXPECT_EQ(Body(walking).GetVelocity(), Vector3{});
    EXPECT_FALSE(dormant->IsActive()) << "losing does not activate a mob";
    EXPECT_EQ(LayerOf(stumbling), "IdleEnemy") << "a stumbling mob stays on IdleEnemy";
    // Runs past the 2.5 s at which a stumble would normally end, to show that the layer is not put
    // back to Enemy after a loss.
    world.RunFor(3);
    EXPECT_EQ(LayerOf(stumbling), "IdleEnemy");
    EXPECT_LT(Body(walking).GetVelocity().Magnitude(), 0.1f);
    const Vector3 toGirl = world.Find("/World/Girl")->GetTransform().GetPosition() -
                           walking->GetTransform().GetPosition();
    // Dot is the cosine of the angle between two unit vectors, so 0.99 allows the mob to face
    // about 8 degrees away from the girl.
    EXPECT_GT(Vector3::Dot(walking->GetTransform().GetForward(), toGirl.Normalized()), 0.99f);
}

// The figure at the level's end turns at rate 3: at 60 frames a second each
// frame covers a twentieth of the turn still left towards the girl.
TEST_F(MobTest, TheLevelEndFigureTurnsTowardsTheGirlATwentiethOfTheWayEachFrame) {
    world.Build(R"({"template": "templates/LevelEndMob.json", "position": [-10, 0, -40]})");
    const Platform::Transform& figure = world.Find("/Level End Mob")->GetTransform();
    ASSERT_NEAR(figure.GetEulerAngles().y, 0, 1e-4f) << "facing +z, the girl straight to its right";
    float left = 90;
    for (int frame = 1; frame <= 10; ++frame) {
        world.Frame();
        left *= 1 - 3 * DataWorld::kFrame;
        EXPECT_NEAR(figure.GetEulerAngles().y, 90 - left, 0.05f) << "frame " << frame;
    }
}

TEST_F(MobTest, TheAnimationTriggerFiresOncePerChangeOfState) {
    Mob* mob = mobs[1];
    auto* animation = mob->GetComponent<MobAnimationHandler>();
    auto* animator = mob->GetComponent<Platform::Animator>();
    // The count already includes the entry into the initial state, so the checks below compare
    // against this starting value.
    const std::uint32_t entries = animator->GetStateEntryCount();
    animation->PlayIdleAnimation();  // the initial state: nothing fires
    world.Frame();
    EXPECT_EQ(animator->GetStateEntryCount(), entries);
    mob->Activate();
    world.RunFor(1);  // Move asks for Walk every frame
    EXPECT_EQ(animator->GetCurrentStateName(), "Walk");
    // Many frames of asking for Walk add a single entry; a trigger fired on each request could
    // restart the state.
    EXPECT_EQ(animator->GetStateEntryCount(), entries + 1);
}

TEST_F(MobTest, TheGirlInTheDetectionZoneActivatesAMobOnce) {
    Platform::GameObject* girl = world.Find("/World/Girl");
    // The girl in this scene has no body or collider, so physics could not report her to a
    // detection zone without these two. Gravity is off so that she stays at the height she is
    // placed at.
    girl->AddComponent<Platform::Rigidbody>().SetUseGravity(false);
    girl->AddComponent<Platform::CapsuleCollider>();
    // Puts her 7 units from Mob B at z = 40, while Mob C at z = 60 is 27 units away along z.
    girl->GetTransform().SetPosition({0, 0, 33});
    world.RunFor(0.2);
    EXPECT_TRUE(mobs[1]->IsActive());
    EXPECT_FALSE(mobs[0]->IsActive()) << "13 units away, outside its zone";
    EXPECT_FALSE(mobs[2]->IsActive());
}

}  // namespace
