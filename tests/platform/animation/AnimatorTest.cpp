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

// Clip lengths in the controller below are whole multiples of this step: Hold at 0.3 s spans three
// frames and Release at 0.4 s spans four.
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

// Gives each test a new runtime with one animator on the controller above. The controller is
// parsed from text, so only tests with a rig need the asset folder.
class AnimatorTest : public ::testing::Test {
protected:
    AnimatorTest() {
        InstallAnimation(runtime);
        LoadErrors errors;
        // Problems are collected in errors and do not stop the read, so the list has to be checked
        // before the controller is relied on.
        controller =
            AnimatorController::Read(Json::parse(kController), "animation/Test.json", errors);
        EXPECT_TRUE(errors.empty()) << errors.front().ToString();
        animator = &runtime.CreateObject("Boy").AddComponent<Animator>();
        animator->SetController(controller);
    }
    // Runs whole frames, so game time moves by n * 0.1 s unless the clock's time scale has been
    // changed.
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            runtime.Frame(kStep);
    }

    Runtime runtime;
    // Kept in the fixture so that a second animator can be given the very same controller object.
    std::shared_ptr<const AnimatorController> controller;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ATriggerChangesStateOncePerSetting) {
    const int walk = Animator::StringToHash("Walk");
    EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
    // Entering the default state counts as an entry, so the count starts at 1, not 0.
    EXPECT_EQ(animator->GetStateEntryCount(), 1u);

    animator->SetTrigger(walk);
    animator->SetTrigger(walk);  // a trigger is a flag: twice is once
    Frames(5);
    EXPECT_EQ(animator->GetCurrentStateName(), "Walk");
    // One for Idle and one for Walk: neither the second SetTrigger nor the four further frames
    // added an entry.
    EXPECT_EQ(animator->GetStateEntryCount(), 2u);
    // Taking a transition uses up its trigger.
    EXPECT_FALSE(animator->IsTriggerSet(walk));

    // Idle then Win in one frame: both taken, in the order set.
    animator->SetTrigger("Idle");
    animator->SetTrigger("Win");
    Frames(3);
    EXPECT_EQ(animator->GetCurrentStateName(), "Win");
    // From Walk at 2, Idle makes 3 and Win makes 4. Had Idle been skipped on the way to Win, the
    // count would be 3.
    EXPECT_EQ(animator->GetStateEntryCount(), 4u);

    // Re-entering the state it is in restarts it, unless the transition says not.
    animator->SetTrigger("Win");
    Frames(1);
    // The transition to Win does not forbid going to itself, so Win to Win is a real entry and
    // raises the count from 4 to 5.
    EXPECT_EQ(animator->GetStateEntryCount(), 5u);
    animator->SetTrigger(walk);
    Frames(1);
    animator->SetTrigger(walk);
    Frames(1);
    // The first Walk is entered from Win and makes 6. The second is refused because that
    // transition sets canTransitionToSelf to false.
    EXPECT_EQ(animator->GetStateEntryCount(), 6u);
    EXPECT_TRUE(animator->IsTriggerSet(walk)) << "unused, it stays set";
    // An unused trigger does not clear by itself; left set, it could fire later from another
    // state.
    animator->ResetTrigger(walk);
    EXPECT_FALSE(animator->IsTriggerSet(walk));
}

TEST_F(AnimatorTest, ATriggerWithoutATransitionWaitsForAStateThatUsesIt) {
    animator->SetTrigger("Release");
    Frames(1);
    // The controller has Hold transitions from Idle and from Walk only, so this trigger has to
    // wait.
    animator->SetTrigger("Hold");  // Release has no Hold transition
    Frames(2);
    // Three frames have passed since Release was set, or 0.3 s of its 0.4 s clip, so the exit time
    // is not reached yet.
    EXPECT_EQ(animator->GetCurrentStateName(), "Release");
    Frames(1);  // the push clip ends at 0.4 s and walking resumes; Hold is taken next frame
    // The fourth frame completes 0.4 s. That the fourth is enough shows that the frame which
    // enters a state also advances its clip.
    EXPECT_EQ(animator->GetCurrentStateName(), "Walk");
    Frames(1);
    EXPECT_EQ(animator->GetCurrentStateName(), "Hold");
}

TEST_F(AnimatorTest, ClipsAdvanceOnGameTimeAtTheirSpeed) {
    animator->SetTrigger("Walk");
    animator->SetFloat("Speed", 0.5f);
    Frames(5);
    // 5 frames * 0.1 s * speed 0.5 gives 0.25. The time in a state is therefore clip time, already
    // scaled by the speed, not the game time spent there.
    EXPECT_NEAR(animator->GetTimeInState(), 0.25f, 1e-5);
    // Equal to the time above because Walk is 1 s long.
    EXPECT_NEAR(animator->GetNormalizedTime(), 0.25f, 1e-5);
    EXPECT_FLOAT_EQ(animator->GetFloat(Animator::StringToHash("Speed")), 0.5f);
    // Frames still run at a time scale of 0, but no game time passes, so the clip must stand
    // still.
    runtime.GetClock().timeScale = 0;
    Frames(5);
    EXPECT_NEAR(animator->GetTimeInState(), 0.25f, 1e-5);
    runtime.GetClock().timeScale = 1;
    animator->SetFloat("Speed", 2);
    Frames(5);  // 1.25 s into a looping 1 s clip
    // 0.25 from before plus 5 * 0.1 * 2 is 1.25, and the loop wraps that to 0.25.
    EXPECT_NEAR(animator->GetNormalizedTime(), 0.25f, 1e-4);

    animator->SetTrigger("Hold");
    // 1 s is well past the 0.3 s clip. Hold does not loop and has no exit transition, so the
    // animator stays in it with the normalized time held at 1.
    Frames(10);  // a clip that does not loop holds its last pose
    EXPECT_FLOAT_EQ(animator->GetNormalizedTime(), 1.0f);
}

TEST_F(AnimatorTest, ADisabledAnimatorKeepsItsTriggersUntilEnabled) {
    animator->SetEnabled(false);
    animator->SetTrigger("Walk");
    Frames(3);
    EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
    // Neither transitions nor clip time move while the animator is disabled, so the trigger is
    // still there to be taken on the first enabled frame.
    EXPECT_EQ(animator->GetTimeInState(), 0);
    animator->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(animator->GetCurrentStateName(), "Walk");
}

// The rig reads the state's name again only when the entry count moves, or when the
// animator is in no state at all (its controller taken away).
TEST_F(AnimatorTest, TheRigFollowsStatesByTheirEntriesAndALostController) {
    // The library is installed before the rig is added, so the shipped clips are available by the
    // time the rig first runs.
    runtime.SetService(std::make_unique<AssetLibrary>(ROADGUARD_ASSETS_DIR));
    CharacterRig& rig = animator->GetGameObject().AddComponent<CharacterRig>();
    Frames(2);
    EXPECT_EQ(rig.GetPlayingClip(), "Idle");
    animator->SetTrigger("Walk");
    Frames(2);
    // The rig is never told about the trigger; it picks the change up from the animator.
    EXPECT_EQ(rig.GetPlayingClip(), "Walk");
    // Without a controller no new entry is counted, so a rig that watched the count alone would go
    // on playing Walk.
    animator->SetController(nullptr);
    Frames(2);
    EXPECT_EQ(rig.GetPlayingClip(), "Idle") << "no state: the library's fallback clip";
}

TEST_F(AnimatorTest, ADisabledAnimatorFreezesTheRigsPoseMidMove) {
    runtime.SetService(std::make_unique<AssetLibrary>(ROADGUARD_ASSETS_DIR));
    CharacterRig& rig = animator->GetGameObject().AddComponent<CharacterRig>();
    animator->SetTrigger("Walk");
    Frames(4);  // past the cross-fade, mid-stride
    ASSERT_EQ(rig.GetPlayingClip(), "Walk");
    // A copy, so that the later comparisons are made with the pose as it was at this moment.
    const RigPose stride = rig.GetPose();
    const float clipTime = rig.GetClipTime();
    // Makes sure the figure really is in mid-stride; if the leg were at rest, an unchanged pose
    // would prove little.
    ASSERT_NE(stride.Get(RigChannel::LegLSwing), 0.0f);

    animator->SetEnabled(false);
    animator->SetTrigger("Win");  // waits with the animator; the figure does not move
    Frames(5);
    // Compared exactly, without a tolerance: a frozen pose must not drift at all in five frames.
    EXPECT_EQ(rig.GetPose().values, stride.values);
    EXPECT_EQ(rig.GetClipTime(), clipTime);
    EXPECT_EQ(rig.GetPlayingClip(), "Walk");

    animator->SetEnabled(true);
    Frames(1);
    // The waiting trigger is taken on the first enabled frame, and the rig follows within that
    // same frame.
    EXPECT_EQ(rig.GetPlayingClip(), "Win");
    EXPECT_NE(rig.GetPose().values, stride.values);
}

TEST_F(AnimatorTest, MissingNamesAreLoggedOncePerController) {
    std::vector<std::string> warnings;
    // The callback holds a reference to the local list, so it has to be removed before this test
    // returns.
    Log::SetCapture([&](Log::Level level, std::string_view line) {
        if (level == Log::Level::Warning)
            warnings.emplace_back(line);
    });
    // A second animator on the same controller object shows that the record of reported names
    // belongs to the controller, not to each animator.
    Animator& other = runtime.CreateObject("Other").AddComponent<Animator>();
    other.SetController(controller);
    // Three rounds of four calls use a missing name twelve times, yet two warnings are expected:
    // one for the trigger and one for the float.
    for (int i = 0; i < 3; ++i) {
        animator->SetTrigger("Jump");
        other.SetTrigger("Jump");
        animator->SetFloat("Lean", 1);
        (void)other.GetFloat(Animator::StringToHash("Lean"));
        Frames(1);
    }
    // Ends the capture before the checks, so a failing ASSERT cannot leave a callback pointing at
    // a destroyed list.
    Log::SetCapture(nullptr);
    ASSERT_EQ(warnings.size(), 2u);
    // The trigger comes first because it is the first missing name used in the loop; the float is
    // reached two calls later.
    EXPECT_NE(warnings[0].find("trigger 'Jump'"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[0].find("animation/Test.json"), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find("float parameter 'Lean'"), std::string::npos) << warnings[1];
    // An unknown trigger is ignored after its warning and does not disturb the current state.
    EXPECT_EQ(animator->GetCurrentStateName(), "Idle");
}

// Each document holds a single mistake, and the full error text is compared, so a change to any of
// these messages has to be made here as well.
TEST(AnimatorControllerTest, EachProblemGivesItsFileJsonPathAndMessage) {
    struct Case {
        const char* document;
        const char* error;  // the whole line, as --validate prints it
    };
    const Case cases[] = {
        {R"([])", "animation/Bad.json: /: expected an object, found an array"},
        {R"({})", "animation/Bad.json: /: missing field 'states' of AnimatorController"},
        {R"({"states": []})",
         "animation/Bad.json: /states: expected at least one entry, found none"},
        {R"({"states": [{"name": "A"}], "trigers": []})",
         "animation/Bad.json: /trigers: unknown field 'trigers' of AnimatorController; did you "
         "mean 'triggers'?"},
        {R"({"states": [{"name": "A", "lenght": 2}]})",
         "animation/Bad.json: /states/0/lenght: unknown field 'lenght' of AnimatorState; did you "
         "mean 'length'?"},
        {R"({"states": [{"length": 2}]})",
         "animation/Bad.json: /states/0: missing field 'name' of AnimatorState"},
        {R"({"states": [{"name": ""}]})",
         "animation/Bad.json: /states/0/name: expected a text that is not empty, found \"\""},
        {R"({"states": [{"name": "A", "length": 0}]})",
         "animation/Bad.json: /states/0/length: expected a number above 0, found the number 0"},
        {R"({"states": [{"name": "A", "length": "long"}]})",
         "animation/Bad.json: /states/0/length: expected a number, found the text \"long\""},
        {R"({"states": [{"name": "A", "speed": -1}]})",
         "animation/Bad.json: /states/0/speed: expected a number of at least 0, found the number "
         "-1"},
        {R"({"states": [{"name": "A", "loop": "yes"}]})",
         "animation/Bad.json: /states/0/loop: expected true or false, found the text \"yes\""},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})",
         "animation/Bad.json: /states/1/name: state 'A' is listed twice"},
        {R"({"states": [{"name": "A", "speedParameter": "Speed"}]})",
         "animation/Bad.json: /states/0/speedParameter: unknown float parameter 'Speed' (float "
         "parameters are listed in \"floats\")"},
        {R"({"floats": {"Speed": "fast"}, "states": [{"name": "A"}]})",
         "animation/Bad.json: /floats/Speed: expected a number, found the text \"fast\""},
        {R"({"states": [{"name": "A"}], "defaultState": "B"})",
         "animation/Bad.json: /defaultState: unknown state 'B' (states are listed in \"states\")"},
        {R"({"triggers": ["Go", "Go"], "states": [{"name": "A"}]})",
         "animation/Bad.json: /triggers/1: trigger 'Go' is listed twice"},
        {R"({"triggers": ["Go", 7], "states": [{"name": "A"}]})",
         "animation/Bad.json: /triggers/1: expected a text, found the number 7"},
        {R"({"triggers": ["Go"], "states": [{"name": "A"}],
             "transitions": [{"from": "*", "to": "B", "trigger": "Go"}]})",
         "animation/Bad.json: /transitions/0/to: unknown state 'B' (states are listed in "
         "\"states\")"},
        {R"({"triggers": ["Go"], "states": [{"name": "A"}],
             "transitions": [{"from": "A", "to": "*", "trigger": "Go"}]})",
         "animation/Bad.json: /transitions/0/to: \"*\" (any state) may only be a transition's "
         "\"from\""},
        {R"({"states": [{"name": "A"}], "transitions": [{"to": "A", "exitTime": 1}]})",
         "animation/Bad.json: /transitions/0: missing field 'from' of AnimatorTransition"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "trigger": "Go"}]})",
         "animation/Bad.json: /transitions/0/trigger: unknown trigger 'Go' (triggers are listed in "
         "\"triggers\")"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A", "exitTime": -0.5}]})",
         "animation/Bad.json: /transitions/0/exitTime: expected a number of at least 0, found the "
         "number -0.5"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "A", "to": "A"}]})",
         "animation/Bad.json: /transitions/0: a transition needs a \"trigger\", an \"exitTime\" or "
         "both"},
        {R"({"states": [{"name": "A"}], "transitions": [{"from": "*", "to": "A", "exitTime": 1}]})",
         "animation/Bad.json: /transitions/0: a transition from any state needs a \"trigger\""},
    };
    for (const Case& c : cases) {
        LoadErrors errors;
        (void)AnimatorController::Read(Json::parse(c.document), "animation/Bad.json", errors);
        // Exactly one error also means that a mistake causes no follow-up reports. The ASSERT
        // protects errors[0] below, and it ends the test at the first document with a different
        // count.
        ASSERT_EQ(errors.size(), 1u) << c.document;
        EXPECT_EQ(errors[0].ToString(), c.error);
    }
}

// Reading goes on after an error and returns a controller without the broken parts, so one run can
// report several mistakes.
TEST(AnimatorControllerTest, TheValidRestOfABrokenFileIsKept) {
    LoadErrors errors;
    const auto controller = AnimatorController::Read(Json::parse(R"({
        "triggers": ["Go", ""], "floats": {"Speed": 2},
        "states": [{"name": "A", "length": -1}, {"name": "B", "speedParameter": "Speed"}],
        "transitions": [{"from": "A", "to": "B", "trigger": "Go", "exitTime": "soon"},
                        {"from": "B", "to": "A", "exitTime": 1}]})"),
                                                     "animation/Bad.json", errors);
    // The three are the empty trigger name, the length of -1 and the exit time given as text.
    EXPECT_EQ(errors.size(), 3u);
    ASSERT_NE(controller, nullptr);
    // Of the two listed triggers the empty one is dropped and "Go" stays.
    EXPECT_EQ(controller->GetTriggers().size(), 1u);
    // A state with a bad value is kept, unlike a transition with one, so state A still has its
    // place at index 0.
    ASSERT_EQ(controller->GetStates().size(), 2u);
    EXPECT_FLOAT_EQ(controller->GetStates()[0].length, 1) << "a broken value keeps its default";
    // An index into the float parameters: Speed is the first and only one, so it is 0.
    EXPECT_EQ(controller->GetStates()[1].speedParameter, 0);
    // The half-read transition is left out: it would fire on its trigger without its exit time.
    ASSERT_EQ(controller->GetTransitions().size(), 1u);
    // States are referred to by index, and B is the second, so 1 shows that the transition that
    // was kept is the one from B to A.
    EXPECT_EQ(controller->GetTransitions()[0].from, 1);
}

}  // namespace
}  // namespace Platform
