// Animators as the game's data makes them: the controller file, the initial
// state and parameters, animation events wired to scene operations, the
// snapshot, validation, and the game's own controllers.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/TempDir.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/animation/Animator.h"
#include "platform/animation/AnimatorController.h"
#include "platform/data/AssetLibrary.h"
#include "platform/data/Reflect.h"
#include "platform/data/Snapshot.h"
#include "platform/scene/GameObject.h"

namespace Platform {
namespace {

// Counts the animation events that reach it.
class StepCounter final : public Component {
public:
    // The operation name joins the registered type name, so scene data calls it as
    // "StepCounter.Step".
    static void Reflect(TypeBuilder<StepCounter>& t) { t.Operation("Step", &StepCounter::Step); }
    void Step(int foot) { steps.push_back(foot); }
    // Keeps the arguments in order of arrival, so a test sees both how often events fired and in
    // which sequence.
    std::vector<int> steps;
};

class AnimatorDataTest : public ::testing::Test {
protected:
    // Builds a small asset folder and a runtime that reads from it. The types are registered
    // first, because loading the scene has to find StepCounter and Animator by name. No scene is
    // loaded here, so a test can add files of its own beforehand.
    void SetUp() override {
        RegisterAnimationTypes();
        TypeRegistry::Instance().Register<StepCounter>("StepCounter");
        Write("animation/Walker.json", R"({
            "triggers": ["Walk", "Stop"], "floats": {"Speed": 1},
            "states": [{"name": "Idle"}, {"name": "Walk", "length": 1, "speedParameter": "Speed"}],
            "transitions": [{"from": "*", "to": "Walk", "trigger": "Walk"},
                            {"from": "*", "to": "Idle", "trigger": "Stop"}]})");
        Write("scenes/Game.json", R"({"objects": [
            {"name": "Girl", "components": [
              {"type": "StepCounter"},
              {"type": "Animator", "controller": "animation/Walker.json", "state": "Walk",
               "parameters": {"Speed": 0.5},
               "events": [{"state": "Walk", "time": 0.25, "event": [{"target": "Girl", "method": "StepCounter.Step", "args": [1]}]},
                          {"state": "Walk", "time": 0.75, "event": [{"target": "Girl", "method": "StepCounter.Step", "args": [2]}]}]}]}
        ]})");
        // The runtime takes ownership of the library; assets is only a borrowed pointer to it.
        assets = &runtime.SetService(std::make_unique<AssetLibrary>(dir.Path()));
        InstallAnimation(runtime);
        UseAssetLibraryForScenes(runtime, *assets);
    }
    // Creates the parent folders first, since opening a file for writing does not create them.
    void Write(const std::string& relative, const std::string& text) const {
        std::filesystem::create_directories((dir.Path() / relative).parent_path());
        std::ofstream(dir.Path() / relative) << text;
    }

    // Declared before the runtime and therefore destroyed after it, so the folder outlives the
    // library that reads from it.
    RoadguardTest::TempDir dir;
    Runtime runtime;
    AssetLibrary* assets = nullptr;
};

TEST_F(AnimatorDataTest, DataSetsTheControllerStateParametersAndEvents) {
    runtime.LoadSceneNow("Game");
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    ASSERT_TRUE(assets->GetErrors().empty()) << assets->GetErrors().front().ToString();
    GameObject* girl = runtime.GetActiveScene().FindByPath("/Girl");
    ASSERT_NE(girl, nullptr);
    auto* animator = girl->GetComponent<Animator>();
    // The scene's "state" field overrides the start: the controller file names no default and
    // lists Idle first, yet the animator begins in Walk.
    EXPECT_EQ(animator->GetCurrentStateName(), "Walk");
    // The scene's 0.5 replaces the 1 that the controller gives for Speed.
    EXPECT_FLOAT_EQ(animator->GetFloat(Animator::StringToHash("Speed")), 0.5f);

    // At half speed the 1 s clip takes 2 s: steps at 0.5 s, 1.5 s, 2.5 s and 3.5 s of game time.
    for (int i = 0; i < 20; ++i)
        runtime.Frame(0.1f);
    // 20 frames of 0.1 s are 2 s of game time, or one pass through the clip at half speed, so each
    // event has fired once.
    EXPECT_EQ(girl->GetComponent<StepCounter>()->steps, (std::vector<int>{1, 2}));
    for (int i = 0; i < 20; ++i)
        runtime.Frame(0.1f);
    // The second pass repeats the pair, which shows that events are armed again when the clip
    // loops.
    EXPECT_EQ(girl->GetComponent<StepCounter>()->steps, (std::vector<int>{1, 2, 1, 2}));

    animator->SetTrigger("Stop");
    runtime.Frame(0.1f);
    const Json snapshot = Snapshot::Take(runtime);
    // Index 1 is the Animator, because the scene lists StepCounter before it.
    const Json& fields = snapshot["objects"][0]["components"][1]["fields"];
    EXPECT_EQ(fields["state"], "Idle");
    // An exact comparison works because 0.5 has an exact binary form; a value such as 0.1 would
    // need a tolerance once it had been a float.
    EXPECT_EQ(fields["parameters"]["Speed"], 0.5);
    EXPECT_EQ(fields["controller"], "animation/Walker.json");
}

TEST_F(AnimatorDataTest, ControllersAreParsedOnceAndValidated) {
    Write("animation/Broken.json", R"({"states": [{"name": "A", "length": -1}]})");
    ValidateAnimationAssets(*assets);
    const LoadErrors& errors = assets->GetErrors();
    // Walker.json lies in the same folder, so a total of one error also shows that it passes
    // validation.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].ToString(),
              "animation/Broken.json: /states/0/length: expected a number above 0, found the "
              "number -1");

    AnimationSystem& system = AnimationSystem::Install(runtime);
    // Compares addresses, not contents. Both results are alive during the comparison, so equal
    // pointers mean that one parsed controller is shared.
    EXPECT_EQ(system.LoadController(*assets, "animation/Walker.json").get(),
              system.LoadController(*assets, "animation/Walker.json").get());
    EXPECT_EQ(system.LoadController(*assets, "animation/Missing.json"), nullptr);
}

// Checks the shipped controllers against names written out here, so renaming a trigger, state or
// float in the data fails this test until the table is changed too.
TEST(GameControllersTest, EveryCharacterHasTheTriggersAndParametersTheGameSets) {
    AssetLibrary assets(ROADGUARD_ASSETS_DIR);
    assets.SetQuiet(true);
    ValidateAnimationAssets(assets);
    const LoadErrors& errors = assets.GetErrors();
    EXPECT_TRUE(errors.empty()) << errors.front().ToString();
    struct Character {
        const char* file;
        // Each name is looked up twice below, as a trigger by its hash and as a state by its text,
        // so a controller must use the same name for both.
        std::vector<const char*> triggers;
        std::vector<const char*> floats;
    };
    const Character characters[] = {
        {"animation/Boy.json",
         {"Idle", "Walk", "Defeat", "Win", "Hold", "Release"},
         {"Speed", "Arms"}},
        {"animation/Mob.json", {"Idle", "Walk", "Stumble", "Won", "Lose"}, {}},
        {"animation/Girl.json", {"Idle", "Walk", "Cry", "Fall", "FinishWalk", "FinishPose"}, {}},
        {"animation/Boss.json", {"Fall"}, {}},
    };
    Runtime runtime;
    AnimationSystem& system = AnimationSystem::Install(runtime);
    for (const Character& c : characters) {
        const auto controller = system.LoadController(assets, c.file);
        // Stops at a controller that did not load, since the lookups below dereference it.
        ASSERT_NE(controller, nullptr) << c.file;
        for (const char* t : c.triggers) {
            // A lookup gives an index, so 0 is a valid hit and the check must be "at least 0", not
            // "above 0".
            EXPECT_GE(controller->FindTrigger(Animator::StringToHash(t)), 0) << c.file << " " << t;
            // Each trigger leads somewhere, so the game's state setters always show.
            EXPECT_GE(controller->FindState(t), 0) << c.file << " " << t;
        }
        for (const char* f : c.floats)
            EXPECT_GE(controller->FindFloat(Animator::StringToHash(f)), 0) << c.file << " " << f;
    }
}

}  // namespace
}  // namespace Platform
