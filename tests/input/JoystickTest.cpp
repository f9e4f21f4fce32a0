// The joystick mode (the scene's useJoystick): the ring comes up under the
// finger, the knob follows it within the ring, one quadrant highlight lights,
// and nothing in the game moves.

#include <gtest/gtest.h>

#include <fstream>

#include "platform/ExpectNear.h"
#include "platform/data/AssetLibrary.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerSceneFixture.h"

namespace GameTesting {
namespace {

using Platform::Vector3;
using RoadguardTest::ExpectNear;

constexpr const char* kRing = "Canvas/In Game/Joystick Ring";

class JoystickTest : public PlayerSceneFixture {
protected:
    void SetUp() override {
        EditScene([](Platform::Json& scene) {
            for (auto& o : scene["objects"]) {
                if (o["name"] == "Touch Handler")
                    o["components"][0]["useJoystick"] = true;
            }
        });
    }
    [[nodiscard]] Vector3 Knob() const {
        return Find(std::string(kRing) + "/Knob")->GetTransform().GetLocalPosition();
    }
    [[nodiscard]] int LitHighlight() const {
        int lit = -1;
        for (int i = 0; i < 4; ++i) {
            if (IsShown(std::string(kRing) + "/Highlight " + std::to_string(i))) {
                EXPECT_EQ(lit, -1) << "one highlight at a time";
                lit = i;
            }
        }
        return lit;
    }
};

TEST_F(JoystickTest, KnobFollowsTheFingerWithinTheRingAndLightsItsQuadrant) {
    Load();
    PlayLevel();
    EXPECT_FALSE(IsShown(kRing));
    const Vector3 target = Target().GetPosition();
    input_->PointerDown(270, 600);
    Frame();
    ASSERT_TRUE(IsShown(kRing));
    const Platform::Rect r = Find(kRing)->GetComponent<Platform::RectTransform>()->GetScreenRect();
    EXPECT_NEAR(r.x + r.width / 2, 270, 0.5f);
    EXPECT_NEAR(r.y + r.height / 2, 600, 0.5f) << "the ring comes up under the finger";

    // The ring is 220 wide and the knob 90: the knob may go 65 from the centre.
    // Window pixels count y down; up the screen is the upper quadrants.
    struct Case {
        float dx, dy;  // window pixels from the press point
        Vector3 knob;  // the knob's local position (y down, as the overlay has it)
        int quadrant;
    };
    const Case cases[] = {
        {30, -40, {30, -40, 0}, 0},    // up and right, inside the ring
        {-30, -40, {-30, -40, 0}, 1},  // up and left
        {-30, 40, {-30, 40, 0}, 2},    // down and left
        {30, 40, {30, 40, 0}, 3},      // down and right
        {39, -52, {39, -52, 0}, 0},    // exactly 65 long: the clamped branch, same place
        {100, 0, {65, 0, 0}, 0},       // beyond the ring: held at its edge
        {0, 200, {0, 65, 0}, 3},      {0, 0, {0, 0, 0}, 0},  // no drag: the centre, area 0
    };
    for (const Case& c : cases) {
        input_->PointerMove(270 + c.dx, 600 + c.dy);
        Frame();
        SCOPED_TRACE(testing::Message() << "drag " << c.dx << "," << c.dy);
        ExpectNear(Knob(), c.knob, 1e-3f);
        EXPECT_EQ(LitHighlight(), c.quadrant);
    }
    input_->PointerMove(230, 560);
    input_->PointerUp(230, 560);
    Frame();
    EXPECT_FALSE(IsShown(kRing));
    EXPECT_EQ(LitHighlight(), -1) << "the highlights are children of the hidden ring";
    ExpectNear(Knob(), {-40, -40, 0}, 1e-3f);
    EXPECT_EQ(Target().GetPosition(), target) << "the joystick steers nothing";
    EXPECT_EQ(Animation().GetAnimationState(), PlayerAnimationHandler::AnimationStates::Walk);
    EXPECT_FALSE(Pusher().IsActiveSelf());
}

// The shipped joystick variant of the game scene is the game scene with the
// joystick chosen and the drag's hints off (the joystick steers nothing), and
// nothing else changed: scripts/make-scene-variants writes it from Game.json.
TEST(JoystickSceneVariant, IsTheGameSceneWithTheJoystickAndNoHints) {
    const auto read = [](const char* name) {
        std::ifstream in(std::string(ROADGUARD_ASSETS_DIR) + "/scenes/" + name);
        return Platform::Json::parse(in);
    };
    Platform::Json game = read("Game.json");
    Platform::Json variant = read("GameJoystick.json");
    bool found = false;
    bool hintsOff = false;
    for (auto& o : variant["objects"]) {
        for (auto& c : o.value("components", Platform::Json::array())) {
            if (c["type"] == "TouchHandler") {
                EXPECT_TRUE(c["useJoystick"]);
                found = true;
            }
        }
        if (o.contains("components")) {
            for (auto& c : o["components"]) {
                if (c["type"] == "TouchHandler")
                    c["useJoystick"] = false;
                if (c["type"] == "TutorialHandler") {
                    hintsOff = c.value("enabled", true) == false;
                    c.erase("enabled");
                }
            }
        }
    }
    EXPECT_TRUE(found);
    EXPECT_TRUE(hintsOff);
    EXPECT_EQ(variant, game) << "run scripts/make-scene-variants after changing Game.json";
}

// Played through the scene loader's variants, the joystick scene is what
// "Game" loads, at the first load and at every reload.
class SceneVariantTest : public PlayerSceneFixture {};

TEST_F(SceneVariantTest, AVariantPlaysAndReloadsUnderTheGamesName) {
    Load();
    ASSERT_FALSE(TouchHandler::I->useJoystick) << "the game scene drags";
    Platform::UseAssetLibraryForScenes(*runtime_, *assets_, {{"Game", "GameJoystick"}});
    runtime_->LoadScene("Game");
    Frame();
    Frame();
    ASSERT_NE(TouchHandler::I.Get(), nullptr);
    EXPECT_TRUE(TouchHandler::I->useJoystick);
    EXPECT_EQ(runtime_->GetActiveScene().GetName(), "Game");
}

}  // namespace
}  // namespace GameTesting
