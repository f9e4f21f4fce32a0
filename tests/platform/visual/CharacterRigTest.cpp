#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/data/AssetLibrary.h"
#include "platform/visual/AnimationSource.h"
#include "platform/visual/Camera.h"
#include "platform/visual/CharacterRig.h"
#include "platform/visual/GraphicsWorld.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"

namespace Platform {
namespace {

// Stands in for an animation controller: a state name and float parameters.
class FakeController final : public Component, public AnimationSource {
public:
    std::string_view GetAnimationStateName() const override { return state; }
    std::optional<float> GetAnimationFloat(std::string_view name) const override {
        const auto it = floats.find(std::string(name));
        if (it == floats.end())
            return std::nullopt;
        return it->second;
    }
    std::uint32_t GetAnimationStateEntryCount() const override { return entries; }
    std::string state = "Idle";
    std::map<std::string, float> floats;
    std::uint32_t entries = 0;
};

class CharacterRigTest : public ::testing::Test {
protected:
    CharacterRigTest() { runtime.SetService(std::make_unique<AssetLibrary>(ROADGUARD_ASSETS_DIR)); }

    CharacterRig& MakeRig(const char* look, const char* clips) {
        GameObject& o = runtime.CreateObject("Character");
        controller = &o.AddComponent<FakeController>();
        // Fields are data: set them before the rig wakes, as a template load does.
        auto rig = Component::Make<CharacterRig>();
        rig->look = AssetPath{look};
        rig->clips = AssetPath{clips};
        return static_cast<CharacterRig&>(o.AddComponent(std::move(rig)));
    }

    static void Run(CharacterRig& rig, float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60)
            rig.Animate(1.0f / 60);
    }

    // The world centre of a part's drawn primitive.
    static Vector3 PartCentre(const CharacterRig& rig, RigPartId id) {
        Matrix4 m;
        EXPECT_TRUE(rig.GetPartModel(id, SkeletonMatrix(rig), m));
        return m.MultiplyPoint3x4(Vector3::Zero());
    }
    static Matrix4 SkeletonMatrix(const CharacterRig& rig) {
        const Transform& s = *rig.GetSkeleton();
        return Matrix4::TRS(s.GetPosition(), s.GetRotation(), s.GetLossyScale());
    }

    // How far a hand is from the body's vertical axis.
    static float Reach(const CharacterRig& rig, bool right) {
        const Vector3 tip = rig.GetTransform().InverseTransformPoint(rig.GetArmTip(right));
        return std::sqrt(tip.x * tip.x + tip.z * tip.z);
    }

    Runtime runtime;
    FakeController* controller = nullptr;
};

TEST_F(CharacterRigTest, ArmTipsReachFurtherAtFullArms) {
    for (const char* state : {"Idle", "Walk", "Hold", "Release"}) {
        SCOPED_TRACE(state);
        CharacterRig& rig = MakeRig("rigs/boy.json", "rigs/boy-clips.json");
        controller->state = state;
        controller->floats = {{"Speed", 1}, {"Arms", 0}};
        Run(rig, 0.5f);
        const float shortLeft = Reach(rig, false), shortRight = Reach(rig, true);
        controller->floats["Arms"] = 1;
        rig.Animate(0);
        EXPECT_GT(Reach(rig, false), shortLeft + 0.5f);
        EXPECT_GT(Reach(rig, true), shortRight + 0.5f);
        // Beyond 1 the arms keep growing, as the reach does with a 13th diamond.
        const float full = Reach(rig, true);
        controller->floats["Arms"] = 13.0f / 12;
        rig.Animate(0);
        EXPECT_GT(Reach(rig, true), full);
    }
}

TEST_F(CharacterRigTest, PlaysTheClipOfTheStateAndFallsBackToIdle) {
    CharacterRig& rig = MakeRig("rigs/girl.json", "rigs/clips.json");
    const std::pair<const char*, const char*> cases[] = {
        {"Walk", "Walk"},       {"FinishWalk", "Walk"}, {"Cry", "Cry"},
        {"FinishPose", "Pose"}, {"Stumble", "Stumble"}, {"Fall", "Fall"},
        {"NoSuchState", "Idle"}};
    for (const auto& [state, clip] : cases) {
        controller->state = state;
        rig.Animate(0.1f);
        EXPECT_EQ(rig.GetPlayingClip(), clip) << state;
    }
}

TEST_F(CharacterRigTest, ReenteringAStateRestartsItsClipAndARenamedOneDoesNot) {
    CharacterRig& rig = MakeRig("rigs/mob.json", "rigs/clips.json");
    controller->state = "Stumble";
    Run(rig, 0.6f);
    EXPECT_GT(rig.GetClipTime(), 0.5f);
    ++controller->entries;  // pushed again while stumbling
    rig.Animate(0.01f);
    EXPECT_NEAR(rig.GetClipTime(), 0.01f, 1e-4f);
    // The girl's "FinishWalk" plays the walk clip on without a restart.
    controller->state = "Walk";
    Run(rig, 0.3f);
    const float walked = rig.GetClipTime();
    controller->state = "FinishWalk";
    rig.Animate(0.01f);
    EXPECT_NEAR(rig.GetClipTime(), walked + 0.01f, 1e-4f);
}

TEST_F(CharacterRigTest, WinRaisesTheHandsAboveTheHead) {
    CharacterRig& rig = MakeRig("rigs/boy.json", "rigs/boy-clips.json");
    Run(rig, 0.5f);
    const float headY = PartCentre(rig, RigPartId::Head).y;
    EXPECT_LT(rig.GetArmTip(true).y, headY);  // idle hands hang below the head
    controller->state = "Win";
    Run(rig, 0.5f);
    EXPECT_GT(rig.GetArmTip(true).y, headY);
    EXPECT_GT(rig.GetArmTip(false).y, headY);
}

TEST_F(CharacterRigTest, WalkCycleRunsAtTheSpeedParameter) {
    CharacterRig& rig = MakeRig("rigs/mob.json", "rigs/clips.json");
    controller->state = "Walk";
    controller->floats["Speed"] = 0;
    Run(rig, 0.5f);  // past the cross-fade
    const float still = rig.GetPose().Get(RigChannel::LegLSwing);
    Run(rig, 0.2f);
    EXPECT_FLOAT_EQ(rig.GetPose().Get(RigChannel::LegLSwing), still);
    controller->floats["Speed"] = 1;
    Run(rig, 0.2f);
    EXPECT_NE(rig.GetPose().Get(RigChannel::LegLSwing), still);
}

TEST_F(CharacterRigTest, FallLaysTheFigureDownAndTheChangeIsCrossFaded) {
    CharacterRig& rig = MakeRig("rigs/girl.json", "rigs/clips.json");
    Run(rig, 0.5f);
    const float standingHead = PartCentre(rig, RigPartId::Head).y;
    controller->state = "Fall";
    rig.Animate(0.01f);
    // One short step after the change the pose has barely moved.
    EXPECT_LT(std::fabs(rig.GetPose().Get(RigChannel::RootPitch)), 5.0f);
    Run(rig, 1.0f);
    const float lyingHead = PartCentre(rig, RigPartId::Head).y;
    EXPECT_LT(lyingHead, standingHead * 0.5f);
}

TEST_F(CharacterRigTest, AModelChildPosesFromTheAnimatorOfItsParent) {
    GameObject& root = runtime.CreateObject("Mob");
    FakeController& animator = root.AddComponent<FakeController>();
    animator.state = "Cry";
    GameObject& model = runtime.CreateObject("Model", &root.GetTransform());
    CharacterRig& rig = model.AddComponent<CharacterRig>();
    rig.Animate(0.1f);
    EXPECT_EQ(rig.GetPlayingClip(), "Cry");
}

TEST_F(CharacterRigTest, WithoutAControllerTheRigStandsIdle) {
    GameObject& o = runtime.CreateObject("Lonely");
    CharacterRig& rig = o.AddComponent<CharacterRig>();
    rig.Animate(0.1f);
    EXPECT_EQ(rig.GetPlayingClip(), "Idle");
    EXPECT_GT(rig.GetArmTip(false).y, 0.0f);
}

TEST_F(CharacterRigTest, TheSkeletonIsSixObjectsUnderRigPlacedAtTheirJoints) {
    CharacterRig& rig = MakeRig("rigs/boy.json", "rigs/boy-clips.json");
    const Transform* skeleton = rig.GetSkeleton();
    ASSERT_NE(skeleton, nullptr);
    EXPECT_EQ(skeleton->GetPath(), "/Character/Rig");
    ASSERT_EQ(skeleton->GetChildCount(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(skeleton->GetChild(i).GetGameObject().GetName(), kRigPartNames[i]);
        EXPECT_EQ(&skeleton->GetChild(i), rig.GetPartTransform(static_cast<RigPartId>(i)));
    }
    // The rest pose: legs from the hips, the body from the waist, the arms from the
    // shoulders, each hanging its length down.
    const RigLook& k = rig.GetLook();
    const Vector3 legL = rig.GetPartTransform(RigPartId::LegLeft)->GetPosition();
    EXPECT_NEAR(legL.y, k.legLength, 1e-4f);
    EXPECT_LT(legL.x, 0.0f) << "the left leg on the figure's left, -x";
    EXPECT_NEAR(rig.GetPartTransform(RigPartId::Body)->GetPosition().y, k.legLength, 1e-4f);
    const Vector3 shoulder = rig.GetPartTransform(RigPartId::ArmRight)->GetPosition();
    EXPECT_NEAR((rig.GetArmTip(true) - shoulder).Magnitude(), k.armLength, 1e-4f);
    EXPECT_LT(rig.GetArmTip(true).y, shoulder.y);
    // Longer arms are the arm's local y scale, so a copy of the scale copies the length.
    controller->floats["Arms"] = 1;
    rig.Animate(0);
    EXPECT_NEAR(rig.GetPartTransform(RigPartId::ArmRight)->GetLocalScale().y,
                k.fullArmLength / k.armLength, 1e-4f);
}

TEST_F(CharacterRigTest, PartsListedInTheDataAreUsedAndTheMissingOnesMade) {
    GameObject& o = runtime.CreateObject("Doll");
    GameObject& skeleton = runtime.CreateObject("Rig", &o.GetTransform());
    GameObject& marker = runtime.CreateObject("Marker", &skeleton.GetTransform());
    GameObject& legR = runtime.CreateObject("LegR", &skeleton.GetTransform());
    GameObject& head = runtime.CreateObject("Head", &skeleton.GetTransform());
    head.GetTransform().SetLocalPosition({5, 5, 5});  // the rig places it
    auto rig = std::make_unique<CharacterRig>();
    rig->animate = false;
    CharacterRig& r = static_cast<CharacterRig&>(o.AddComponent(std::move(rig)));
    EXPECT_EQ(r.GetSkeleton(), &skeleton.GetTransform());
    EXPECT_EQ(r.GetPartTransform(RigPartId::Head), &head.GetTransform());
    EXPECT_EQ(r.GetPartTransform(RigPartId::LegRight), &legR.GetTransform());
    ASSERT_EQ(skeleton.GetTransform().GetChildCount(), 7u);
    EXPECT_EQ(o.GetTransform().GetChildCount(), 1u);
    // Whatever order the data had, the parts come first, in the skeleton's order.
    for (std::size_t i = 0; i < std::size(kRigPartNames); ++i)
        EXPECT_EQ(skeleton.GetTransform().GetChild(i).GetGameObject().GetName(), kRigPartNames[i]);
    EXPECT_EQ(&skeleton.GetTransform().GetChild(6), &marker.GetTransform());
    EXPECT_LT(head.GetTransform().GetPosition().x, 0.01f) << "placed in the rest pose";
    EXPECT_GT(head.GetTransform().GetPosition().y, r.GetLook().legLength);
}

TEST_F(CharacterRigTest, TheFigureIsDrawnWhereItsPartObjectsAre) {
    CharacterRig& rig = MakeRig("rigs/mob.json", "rigs/clips.json");
    rig.animate = false;  // a ragdoll: something else moves the parts
    Run(rig, 0.2f);
    Transform& arm = *rig.GetPartTransform(RigPartId::ArmLeft);
    const Vector3 before = PartCentre(rig, RigPartId::ArmLeft);
    arm.SetLocalRotation(Quaternion::Euler(0, 0, -90));  // raised out to the side
    const Vector3 raised = PartCentre(rig, RigPartId::ArmLeft);
    EXPECT_NEAR(raised.y, arm.GetPosition().y, 1e-4f) << "level with the shoulder";
    EXPECT_LT(raised.x, before.x - 0.2f);
    // Off the skeleton (carried elsewhere by code), it is drawn where it went.
    GameObject& elsewhere = runtime.CreateObject("Elsewhere");
    elsewhere.GetTransform().SetPosition({10, 0, 0});
    arm.SetParent(&elsewhere.GetTransform(), true);
    EXPECT_NEAR(PartCentre(rig, RigPartId::ArmLeft).x, raised.x, 1e-4f);
    elsewhere.GetTransform().SetPosition({20, 0, 0});
    EXPECT_NEAR(PartCentre(rig, RigPartId::ArmLeft).x, raised.x + 10, 1e-4f);
    // The animated ones are posed by their clip every frame instead.
    controller->state = "Walk";
    rig.animate = true;
    runtime.Frame(1.0f / 60);
    EXPECT_GT(rig.GetClipTime(), 0.0f);
}

// The boss's swap to its ragdoll: each direct child of one skeleton gives its world
// position, world rotation and local scale to the child at the same index of the other.
TEST_F(CharacterRigTest, CopyingTheSkeletonsChildrenByIndexCopiesTheFigure) {
    CharacterRig& animated = MakeRig("rigs/boss.json", "rigs/clips.json");
    animated.GetTransform().SetPosition({2, 0, 30});
    animated.GetTransform().SetEulerAngles({0, 40, 0});
    controller->state = "Fall";
    controller->floats["Arms"] = 0.5f;
    Run(animated, 0.4f);
    GameObject& ragdollObject = runtime.CreateObject("Ragdoll");
    ragdollObject.GetTransform().SetPosition({2, 0, 30});
    auto rig = std::make_unique<CharacterRig>();
    rig->look = AssetPath{"rigs/boss.json"};
    rig->animate = false;
    CharacterRig& ragdoll = static_cast<CharacterRig&>(ragdollObject.AddComponent(std::move(rig)));

    const Transform& from = *animated.GetSkeleton();
    const Transform& to = *ragdoll.GetSkeleton();
    for (std::size_t i = 0; i < from.GetChildCount(); ++i) {
        to.GetChild(i).SetPosition(from.GetChild(i).GetPosition());
        to.GetChild(i).SetRotation(from.GetChild(i).GetRotation());
        to.GetChild(i).SetLocalScale(from.GetChild(i).GetLocalScale());
    }
    for (std::size_t i = 0; i < std::size(kRigPartNames); ++i) {
        SCOPED_TRACE(kRigPartNames[i]);
        Matrix4 a, b;
        ASSERT_TRUE(animated.GetPartModel(static_cast<RigPartId>(i), SkeletonMatrix(animated), a));
        ASSERT_TRUE(ragdoll.GetPartModel(static_cast<RigPartId>(i), SkeletonMatrix(ragdoll), b));
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR(a.m[k], b.m[k], 1e-4f) << k;
    }
    const Vector3 head = to.GetChild(1).GetPosition();
    runtime.Frame(1.0f / 60);  // the ragdoll's rig leaves its skeleton where it was put
    EXPECT_EQ(to.GetChild(1).GetPosition(), head);
}

// How often figures at each distance from the main camera pose, over 16 frames of a walk,
// and that their clips run on alike whatever their rate.
TEST_F(CharacterRigTest, FarFiguresPoseEveryFewFramesWhileTheirClipsRunOn) {
    GameObject& eye = runtime.CreateObject("Camera");
    eye.SetTag("MainCamera");
    Camera& camera = eye.AddComponent<Camera>();  // at the origin, looking down +z, 60 degrees
    // A mob is 1.87 units tall, a 16th of the view's height at 25.9 units.
    const struct {
        float z;
        int poses;
    } figures[] = {{10, 16}, {25, 16}, {40, 8}, {80, 4}, {200, 2}, {-5, 2}};
    std::vector<CharacterRig*> rigs;
    for (const auto& f : figures) {
        CharacterRig& rig = MakeRig("rigs/mob.json", "rigs/clips.json");
        rig.GetTransform().SetPosition({0, 0, f.z});
        controller->state = "Walk";
        controller->floats = {{"Speed", 1}};
        rigs.push_back(&rig);
    }
    auto countPoses = [&](int frames) {
        std::vector<int> poses(rigs.size());
        for (int frame = 0; frame < frames; ++frame) {
            std::vector<std::uint32_t> before;
            for (CharacterRig* rig : rigs)
                before.push_back(rig->GetPartTransform(RigPartId::LegLeft)->GetChangeCount());
            runtime.Frame(1.0f / 60);
            for (std::size_t i = 0; i < rigs.size(); ++i)
                poses[i] +=
                    rigs[i]->GetPartTransform(RigPartId::LegLeft)->GetChangeCount() != before[i];
        }
        return poses;
    };
    countPoses(1);  // every rig poses in its first late frame
    const std::vector<int> poses = countPoses(16);
    for (std::size_t i = 0; i < rigs.size(); ++i) {
        SCOPED_TRACE(figures[i].z);
        EXPECT_EQ(poses[i], figures[i].poses);
        EXPECT_EQ(rigs[i]->GetClipTime(), rigs[0]->GetClipTime());
    }
    // Without a camera, every figure poses every frame (a far one from its next
    // measuring frame on: at most one frame late).
    camera.SetEnabled(false);
    countPoses(1);
    for (int p : countPoses(4))
        EXPECT_EQ(p, 4);
}

TEST(RigClipLibraryTest, BadClipDataIsReportedWithItsPath) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "roadguard-rig-test";
    std::filesystem::create_directories(dir / "rigs");
    std::ofstream(dir / "rigs" / "bad.json") << R"({"clips": [
        {"name": "Idle", "channels": [{"channel": "tail.wag", "keys": [[0, 1]]}]},
        {"name": "Walk", "length": 1, "channels": [{"channel": "armL.swing", "keys": [[0.5, 1], [0.2, 0]]}]},
        {"name": "Run", "length": "fast"}]})";
    Runtime runtime;
    AssetLibrary& assets = runtime.SetService(std::make_unique<AssetLibrary>(dir));
    assets.SetQuiet(true);
    auto lib = GraphicsWorld::Of(runtime).LoadClips("rigs/bad.json");
    std::vector<std::string> found;
    for (const LoadError& e : assets.GetErrors())
        found.push_back(e.jsonPath + ": " + e.message);
    ASSERT_EQ(found.size(), 3u) << ::testing::PrintToString(found);
    EXPECT_EQ(found[0].rfind("/clips/2/length", 0), 0u);
    EXPECT_EQ(found[1], "/clips/0/channels/0/channel: unknown channel 'tail.wag'");
    EXPECT_EQ(found[2], "/clips/1/channels/0/keys/1: key times must not go backwards");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace Platform
