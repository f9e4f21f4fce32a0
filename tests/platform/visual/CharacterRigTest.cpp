#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "platform/data/AssetLibrary.h"
#include "platform/visual/AnimationSource.h"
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
        auto rig = std::make_unique<CharacterRig>();
        rig->look = AssetPath{look};
        rig->clips = AssetPath{clips};
        return static_cast<CharacterRig&>(o.AddComponent(std::move(rig)));
    }

    static void Run(CharacterRig& rig, float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60)
            rig.Animate(1.0f / 60);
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
    const float headY = rig.GetParts()[static_cast<int>(RigPartId::Head)].local.m[13];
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
    const float standingHead = rig.GetParts()[static_cast<int>(RigPartId::Head)].local.m[13];
    controller->state = "Fall";
    rig.Animate(0.01f);
    // One short step after the change the pose has barely moved.
    EXPECT_LT(std::fabs(rig.GetPose().Get(RigChannel::RootPitch)), 5.0f);
    Run(rig, 1.0f);
    const float lyingHead = rig.GetParts()[static_cast<int>(RigPartId::Head)].local.m[13];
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
