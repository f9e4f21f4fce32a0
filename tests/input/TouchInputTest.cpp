// The touch handler on the shipped scene: which frames run the press, hold and
// release handlers, what each does to the boy and the indicator, when input is
// live, and that a press the UI takes never reaches the game.

#include <gtest/gtest.h>

#include "platform/data/Snapshot.h"
#include "player/PlayerSceneFixture.h"

namespace GameTesting {
namespace {

using Platform::Vector3;
using States = PlayerAnimationHandler::AnimationStates;

class TouchInputTest : public PlayerSceneFixture {
protected:
    void Down(float x, float y) {
        input_->PointerDown(x, y);
        Frame();
    }
    void Move(float x, float y) {
        input_->PointerMove(x, y);
        Frame();
    }
    void Up(float x, float y) {
        input_->PointerUp(x, y);
        Frame();
    }
    [[nodiscard]] States State() const { return Animation().GetAnimationState(); }
    [[nodiscard]] bool IndicatorLoose() const { return Target().GetParent() == nullptr; }
    // The touch handler's fields as a snapshot shows them.
    [[nodiscard]] Platform::Json Fields() const {
        const Platform::Json snap = Platform::Snapshot::Take(*runtime_);
        for (const auto& o : snap["objects"]) {
            for (const auto& c : o["components"]) {
                if (c["type"] == "TouchHandler")
                    return c["fields"];
            }
        }
        ADD_FAILURE() << "no touch handler in the snapshot";
        return {};
    }
};

TEST_F(TouchInputTest, PressHoldsAndReleaseRunOnTheirFrames) {
    Load();
    PlayLevel();
    const Vector3 t0 = Target().GetPosition();

    Down(270, 600);  // the press frame: press handler only
    EXPECT_EQ(State(), States::Hold);
    EXPECT_TRUE(IndicatorLoose()) << "the indicator follows the finger";
    EXPECT_EQ(Target().GetPosition(), t0) << "no steering on the press frame";

    Move(300, 600);  // a hold frame
    const Vector3 t1 = Target().GetPosition();
    EXPECT_GT(t1.x, t0.x);
    EXPECT_LT(t1.x - t0.x, 2) << "the first delta is measured from the press point";
    EXPECT_EQ(t1.y, 0);
    EXPECT_EQ(Fields()["dif"][1], 0) << "core deltas lie on the ground plane";

    Frame();  // held still: the camera never moves sideways, so hardly any delta
    EXPECT_NEAR(Target().GetPosition().x, t1.x, 1e-2f);

    input_->PointerMove(330, 600);  // the release frame: hold, then release
    Up(330, 600);
    EXPECT_GT(Target().GetPosition().x, t1.x) << "the hold handler ran on the release frame";
    EXPECT_EQ(State(), States::Release);
    EXPECT_TRUE(Pusher().IsActiveSelf()) << "the release pushed";
    EXPECT_FALSE(IndicatorLoose()) << "back under the girl";
    EXPECT_FALSE(Fields()["isDragging"]);

    // The pointer is up: nothing steers. The target hangs under the walking girl
    // again, so it moves with her but not against her.
    const Vector3 released = Target().GetLocalPosition();
    Move(450, 600);
    EXPECT_NEAR(Target().GetLocalPosition().x, released.x, 1e-4f);
}

TEST_F(TouchInputTest, NothingBeforeTheWalkInEndsAndAFingerAlreadyDownWaits) {
    Load();
    StartLevel();
    RunFor(0.5);
    ASSERT_FALSE(GameManager::IsRunning);
    Down(270, 600);
    Move(350, 600);
    Up(350, 600);
    EXPECT_EQ(State(), States::Walk) << "the intro's walk, untouched";
    EXPECT_FALSE(Pusher().IsActiveSelf());

    Down(270, 600);  // held through the end of the intro
    while (!GameManager::IsRunning)
        Frame();
    const Vector3 t0 = Target().GetPosition();
    Move(350, 600);
    Up(350, 600);
    EXPECT_EQ(Target().GetPosition(), t0) << "a finger down before input was live is ignored";
    EXPECT_EQ(State(), States::Walk);
    Down(270, 600);
    EXPECT_EQ(State(), States::Hold) << "a new press counts";
}

TEST_F(TouchInputTest, PressAndReleaseInOneFrameIsAPressThatHoldsOn) {
    Load();
    PlayLevel();
    input_->PointerDown(270, 600);
    input_->PointerUp(270, 600);
    Frame();
    EXPECT_EQ(State(), States::Hold);
    EXPECT_TRUE(Fields()["isDragging"]);
    const Vector3 t0 = Target().GetPosition();
    Move(320, 600);
    EXPECT_GT(Target().GetPosition().x, t0.x) << "the hold goes on";
    Down(320, 600);  // a press while holding is not looked for
    Up(320, 600);
    EXPECT_EQ(State(), States::Release);
}

TEST_F(TouchInputTest, NoneTurnsInputOffAndLeavesNothingBound) {
    Load();
    PlayLevel();
    TouchHandler::I->Initialize(TouchTypes::NONE);
    EXPECT_FALSE(TouchHandler::I->IsActive());
    TouchHandler::I->Enable(true);
    EXPECT_TRUE(TouchHandler::I->IsActive());
    Down(270, 600);
    Move(330, 600);
    Up(330, 600);
    EXPECT_EQ(State(), States::Walk) << "active, but nothing is bound";
    TouchHandler::I->Initialize(static_cast<TouchTypes>(7));  // out of range: Core
    Down(270, 600);
    EXPECT_EQ(State(), States::Hold);
}

TEST_F(TouchInputTest, APressTheUiTakesNeverSteers) {
    // A button over the play area, as a pause button would be.
    EditScene([](Platform::Json& scene) {
        for (auto& o : scene["objects"]) {
            if (o["name"] != "Canvas")
                continue;
            for (auto& panel : o["children"]) {
                if (panel["name"] == "In Game") {
                    panel["children"].push_back(Platform::Json::parse(R"({"name": "Pause",
                      "components": [{"type": "RectTransform", "anchorMin": [0, 0],
                        "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 200],
                        "anchoredPosition": [0, 500]},
                       {"type": "Image", "color": [1, 1, 1, 0.5]}]})"));
                }
            }
        }
    });
    Load();
    PlayLevel();
    RunFor(0.5);  // the in-game panel has faded in
    const Vector3 t0 = Target().GetPosition();
    Down(100, 600);
    Move(180, 600);
    Up(180, 600);
    EXPECT_EQ(State(), States::Walk);
    EXPECT_EQ(Target().GetPosition(), t0);
    EXPECT_FALSE(Pusher().IsActiveSelf());
    Down(400, 600);  // outside the button
    EXPECT_EQ(State(), States::Hold);
}

}  // namespace
}  // namespace GameTesting
