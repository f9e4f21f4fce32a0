// The road of one drag on the shipped first level, seen through snapshots as
// the command line writes them: play, the intro, a drag to the right; the
// steering target moves right first, then the boy, and neither leaves x ±6.67.

#include <gtest/gtest.h>

#include "platform/data/Snapshot.h"
#include "player/PlayerSceneFixture.h"

namespace GameTesting {
namespace {

// x of the first object in the snapshot carrying a component of `type`.
float XOf(const Platform::Json& snapshot, std::string_view type) {
    for (const auto& o : snapshot["objects"]) {
        for (const auto& c : o["components"]) {
            if (c["type"] == type)
                return o["position"][0].get<float>();
        }
    }
    ADD_FAILURE() << "nothing in the snapshot carries " << type;
    return 0;
}

class DragSteersTheBoyTest : public PlayerSceneFixture {};

TEST_F(DragSteersTheBoyTest, DragRightMovesTheTargetThenTheBoyWithinTheRoad) {
    Load();
    PlayLevel();
    const Platform::Json before = Platform::Snapshot::Take(*runtime_);
    const float boy0 = XOf(before, "PlayerController");
    const float target0 = XOf(before, "PlayerIndicatorHandler");

    input_->PointerDown(200, 620);
    Frame();
    input_->PointerMove(240, 620);
    Frame();
    const Platform::Json early = Platform::Snapshot::Take(*runtime_);
    EXPECT_GT(XOf(early, "PlayerIndicatorHandler"), target0) << "the target answers at once";
    EXPECT_LT(XOf(early, "PlayerController") - boy0, XOf(early, "PlayerIndicatorHandler") - target0)
        << "the boy follows behind it";

    for (int x = 240; x <= 540; x += 10) {  // well past the road's edge
        input_->PointerMove(static_cast<float>(x), 620);
        Frame();
        const Platform::Json s = Platform::Snapshot::Take(*runtime_);
        ASSERT_LE(XOf(s, "PlayerIndicatorHandler"), 6.67f + 1e-4f);
        ASSERT_LE(XOf(s, "PlayerController"), 6.67f + 1e-3f);
    }
    input_->PointerUp(540, 620);
    const float marker = XOf(Platform::Snapshot::Take(*runtime_), "GirlTarget");
    RunFor(2);
    const Platform::Json after = Platform::Snapshot::Take(*runtime_);
    // Held at the edge, then carried along as the girl's path bends.
    EXPECT_NEAR(XOf(after, "PlayerIndicatorHandler"), 6.67f + XOf(after, "GirlTarget") - marker,
                1e-2f);
    const float boy = XOf(after, "PlayerController");
    EXPECT_GT(boy, 6) << "the boy has caught up with the target";
    EXPECT_LE(boy, 6.67f + 1e-3f);
}

}  // namespace
}  // namespace GameTesting
