// Animator rules on a controller made in code: triggers, exit times, speeds,
// enabling, and what a missing name does.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/data/AssetLibrary.h"
#include "platform/data/Json.h"
#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/visual/CharacterRig.h"

namespace Platform {
namespace {

constexpr float kStep = 0.1f;

// The boy's graph, in short: any state to each trigger's state, and the push
// back to walking when its clip has played.
constexpr const char* kController = R"({
  "triggers": ["Idle", "Walk", "Hold", "Release", "Win"],
  "floats": {"Speed": 1, "Arms": 0},
  "defaultState": "Idle",
  "states": [
    {"name": "Idle", "length": 2},
    {"name": "Walk", "length": 1, "speedParameter": "Speed"},
    {"name": "Hold", "length": 0.3, "loop": false},
    {"name": "Release", "length": 0.4, "loop": false},
    {"name": "Win", "length": 1}
  ],
  "transitions": [
    {"from": "*", "to": "Idle", "trigger": "Idle"},
    {"from": "*", "to": "Walk", "trigger": "Walk", "canTransitionToSelf": false},
    {"from": "Idle", "to": "Hold", "trigger": "Hold"},
    {"from": "Walk", "to": "Hold", "trigger": "Hold"},
    {"from": "*", "to": "Release", "trigger": "Release"},
    {"from": "*", "to": "Win", "trigger": "Win"},
    {"from": "Release", "to": "Walk", "exitTime": 1}
  ]
})";

class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        InstallAnimation(runtime);
        LoadErrors errors;
        controller =
            AnimatorController::Parse(Json::parse(kController), "animation/Test.json", errors);
        EXPECT_TRUE(errors.empty()) << errors.front().ToString();
        animator = &runtime.CreateObject("Boy").AddComponent<Animator>();
        animator->SetController(controller);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            runtime.Frame(kStep);
    }

    Runtime runtime;
    std::shared_ptr<const AnimatorController> controller;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ATriggerChangesStateOncePerSetting) {
    const int walk = Animator::StringToHash("Walk");
    EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
    EXPECT_EQ(animator->GetStateEntryCount(), 1u);

    animator->SetTrigger(walk);
    animator->SetTrigger(walk);  // a trigger is a flag: twice is once
    Frames(5);
    EXPECT_EQ(animator->GetCurrentStateName(), "Walk");
    EXPECT_EQ(animator->GetStateEntryCount(), 2u);
    EXPECT_FALSE(animator->IsTriggerSet(walk));

    // Idle then Win in one frame: both taken, in the order set.
    animator->SetTrigger("Idle");
    animator->SetTrigger("Win");
    Frames(3);
    EXPECT_EQ(animator->GetCurrentStateName(), "Win");
    EXPECT_EQ(animator->GetStateEntryCount(), 4u);

    // Re-entering the state it is in restarts it, unless the transition says not.
    animator->SetTrigger("Win");
    Frames(1);
    EXPECT_EQ(animator->GetStateEntryCount(), 5u);
    animator->SetTrigger(walk);
    Frames(1);
    animator->SetTrigger(walk);
    Frames(1);
    EXPECT_EQ(animator->GetStateEntryCount(), 6u);
    EXPECT_TRUE(animator->IsTriggerSet(walk)) << "unused, it stays set";
    animator->ResetTrigger(walk);
    EXPECT_FALSE(animator->IsTriggerSet(walk));
}

TEST_F(AnimatorTest, ATriggerWithoutATransitionWaitsForAStateThatUsesIt) {
    animator->SetTrigger("Release");
    Frames(1);
    animator->SetTrigger("Hold");  // Release has no Hold transition
    Frames(2);
    EXPECT_EQ(animator->GetCurrentStateName(), "Release");
    Frames(1);  // the push clip ends at 0.4 s and walking resumes; Hold is taken next frame
    EXPECT_EQ(animator->GetCurrentStateName(), "Walk");
    Frames(1);
    EXPECT_EQ(animator->GetCurrentStateName(), "Hold");
}

TEST_F(AnimatorTest, ClipsAdvanceOnGameTimeAtTheirSpeed) {
    animator->SetTrigger("Walk");
    animator->SetFloat("Speed", 0.5f);
    Frames(5);
    EXPECT_NEAR(animator->GetTimeInState(), 0.25f, 1e-5);
    EXPECT_NEAR(animator->GetNormalizedTime(), 0.25f, 1e-5);
    EXPECT_FLOAT_EQ(animator->GetFloat(Animator::StringToHash("Speed")), 0.5f);
    runtime.GetClock().timeScale = 0;
    Frames(5);
    EXPECT_NEAR(animator->GetTimeInState(), 0.25f, 1e-5);
    runtime.GetClock().timeScale = 1;
    animator->SetFloat("Speed", 2);
    Frames(5);  // 1.25 s into a looping 1 s clip
    EXPECT_NEAR(animator->GetNormalizedTime(), 0.25f, 1e-4);

    animator->SetTrigger("Hold");
    Frames(10);  // a clip that does not loop holds its last pose
    EXPECT_FLOAT_EQ(animator->GetNormalizedTime(), 1.0f);
}

TEST_F(AnimatorTest, ADisabledAnimatorKeepsItsTriggersUntilEnabled) {
    animator->SetEnabled(false);
    animator->SetTrigger("Walk");
    Frames(3);
    EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
    EXPECT_EQ(animator->GetTimeInState(), 0);
    animator->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(animator->GetCurrentStateName(), "Walk");
}

TEST_F(AnimatorTest, ADisabledAnimatorFreezesTheRigsPoseMidMove) {
    runtime.SetService(std::make_unique<AssetLibrary>(ROADGUARD_ASSETS_DIR));
    CharacterRig& rig = animator->GetGameObject().AddComponent<CharacterRig>();
    animator->SetTrigger("Walk");
    Frames(4);  // past the cross-fade, mid-stride
    ASSERT_EQ(rig.GetPlayingClip(), "Walk");
    const RigPose stride = rig.GetPose();
    const float clipTime = rig.GetClipTime();
    ASSERT_NE(stride.Get(RigChannel::LegLSwing), 0.0f);

    animator->SetEnabled(false);
    animator->SetTrigger("Win");  // waits with the animator; the figure does not move
    Frames(5);
    EXPECT_EQ(rig.GetPose().values, stride.values);
    EXPECT_EQ(rig.GetClipTime(), clipTime);
    EXPECT_EQ(rig.GetPlayingClip(), "Walk");

    animator->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(rig.GetPlayingClip(), "Win");
    EXPECT_NE(rig.GetPose().values, stride.values);
}

TEST_F(AnimatorTest, MissingNamesAreLoggedOncePerController) {
    std::vector<std::string> warnings;
    Log::SetCapture([&](Log::Level level, std::string_view line) {
        if (level == Log::Level::Warning)
            warnings.emplace_back(line);
    });
    Animator& other = runtime.CreateObject("Other").AddComponent<Animator>();
    other.SetController(controller);
    for (int i = 0; i < 3; ++i) {
        animator->SetTrigger("Jump");
        other.SetTrigger("Jump");
        animator->SetFloat("Lean", 1);
        (void)other.GetFloat(Animator::StringToHash("Lean"));
        Frames(1);
    }
    Log::SetCapture(nullptr);
    ASSERT_EQ(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("trigger 'Jump'"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("animation/Test.json"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("float parameter 'Lean'"), std::string::npos) << warnings[1];
    EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
}

TEST(AnimatorControllerTest, ProblemsNameTheirJsonPath) {
    struct Case {
        const char* document;
        const char* path;
    };
    const Case cases[] = {
        {R"({"states": []})", "/states"},
        {R"({"states": [{"name": "A", "length": 0}]})", "/states/0/length"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})", "/states/1/name"},
        {R"({"states": [{"name": "A", "speedParameter": "Speed"}]})", "/states/0/speedParameter"},
        {R"({"states": [{"name": "A"}], "defaultState": "B"})", "/defaultState"},
        {R"({"triggers": ["Go", "Go"], "states": [{"name": "A"}]})", "/triggers/1"},
        {R"({"triggers": ["Go"], "states": [{"name": "A"}],
             "transitions": [{"from": "*", "to": "B", "trigger": "Go"}]})",
         "/transitions/0/to"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "trigger": "Go"}]})",
         "/transitions/0/trigger"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})",
         "/transitions/0"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "*", "to": "A", "exitTime": 1}]})",
         "/transitions/0"},
        {R"({"states": [{"name": "A", "lenght": 2}]})", "/states/0/lenght"},
    };
    for (const Case& c : cases) {
        LoadErrors errors;
        (void)AnimatorController::Parse(Json::parse(c.document), "animation/Bad.json", errors);
        ASSERT_EQ(errors.size(), 1u) << c.document;
        EXPECT_EQ(errors[0].jsonPath, c.path) << c.document;
        EXPECT_EQ(errors[0].file, "animation/Bad.json");
    }
}

}  // namespace
}  // namespace Platform
