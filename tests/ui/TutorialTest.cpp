// The first level's hints on the shipped scene, as a new player meets them:
// the drag hand within a second of PLAY, gone once the finger has dragged;
// "HOLD TO WIND UP" when a running mob comes within reach with the finger up,
// "RELEASE TO PUSH" while it is down; each gone once done, kept in the save so
// that it never shows again, and shown again on a fresh save; none once the
// level has ended.

#include <gtest/gtest.h>

#include <string>

#include "core/GameSceneFixture.h"
#include "mobs/Mob.h"
#include "ui/TutorialHandler.h"

namespace GameTesting {
namespace {

using Hint = TutorialHandler::Hint;

constexpr const char* kDrag = "Canvas/Drag Tutorial";
constexpr const char* kHold = "Canvas/Hold Tutorial";
constexpr const char* kRelease = "Canvas/Release Tutorial";

class TutorialTest : public GameSceneFixture {
protected:
    // Which hints' objects are shown: "drag", "hold", "release", in that order.
    [[nodiscard]] std::string Showing() const {
        std::string out;
        for (const auto& [path, name] :
             {std::pair{kDrag, "drag"}, std::pair{kHold, "hold"}, std::pair{kRelease, "release"}}) {
            if (IsShown(path))
                out += (out.empty() ? "" : " ") + std::string(name);
        }
        return out.empty() ? "none" : out;
    }
    [[nodiscard]] int Saved(const char* name) const {
        return store_->GetInt(std::string("hint_") + name, 0);
    }
    void PlayPastTheIntro() {
        StartLevel();
        RunFor(2.7);
        ASSERT_TRUE(GameManager::IsRunning);
    }
    // A finger put down, moved `pixels` to the right over a few frames, kept down.
    void DragBy(float pixels) {
        input_->PointerDown(200, 700);
        Frame();
        for (int i = 1; i <= 10; ++i) {
            input_->PointerMove(200 + pixels * static_cast<float>(i) / 10, 700);
            Frame();
        }
    }
    void Lift() {
        input_->PointerUp(300, 700);
        Frame();
    }
    // The level's first mob, woken beside the boy and the girl and held there
    // (a speed of 0), so that it never reaches her during the test.
    void BringAMobNear() {
        std::vector<Mob*> mobs;
        runtime_->FindObjectsOfType(mobs);
        ASSERT_FALSE(mobs.empty());
        mobs.front()->GetTransform().SetPosition({3, 0, 19});
        mobs.front()->Activate();
        mobs.front()->SetSpeed(0);
        RunFor(0.15);  // the hints look at the mobs ten times a second
    }
};

TEST_F(TutorialTest, OnAFreshSaveTheDragHandComesWithinASecondOfPlayAndGoesWithTheDrag) {
    Load();
    RunFor(1);
    EXPECT_EQ(Showing(), "none") << "nothing on the menu";
    StartLevel();
    RunFor(1.0);
    EXPECT_EQ(Showing(), "drag");
    RunFor(0.6);
    EXPECT_EQ(Showing(), "drag") << "1.6 s after PLAY, during the intro";
    RunFor(1.2);
    ASSERT_TRUE(GameManager::IsRunning);
    DragBy(30);
    EXPECT_EQ(Showing(), "drag") << "a twitch is no drag";
    DragBy(120);
    EXPECT_EQ(Showing(), "none");
    EXPECT_EQ(Saved("drag"), 1);
    EXPECT_EQ(Saved("hold"), 0);
    Lift();
    RunFor(1);
    EXPECT_EQ(Showing(), "none") << "learnt: not again";
}

TEST_F(TutorialTest, HoldThenReleaseWhenAMobComesWithinReach) {
    presetSave = {{"hint_drag", 1}};
    Load();
    PlayPastTheIntro();
    EXPECT_EQ(Showing(), "none") << "no mob near yet, and the drag is known";
    BringAMobNear();
    EXPECT_EQ(Showing(), "hold") << "the finger is up";
    input_->PointerDown(270, 700);
    Frame();
    EXPECT_EQ(Showing(), "release") << "while the finger is down";
    RunFor(0.1);
    Lift();
    EXPECT_EQ(Saved("release"), 1) << "lifted with the mob in reach: a push";
    EXPECT_EQ(Saved("hold"), 0) << "held too briefly to count";
    RunFor(0.2);
    EXPECT_EQ(Showing(), "hold") << "the hold comes back until it is done";
    input_->PointerDown(270, 700);
    RunFor(0.4);
    EXPECT_EQ(Saved("hold"), 1);
    EXPECT_EQ(Showing(), "none") << "both done";
    Lift();
    RunFor(0.3);
    EXPECT_EQ(Showing(), "none");
}

TEST_F(TutorialTest, LearntHintsNeverShowAgainAndAFreshSaveShowsThemAll) {
    presetSave = {{"hint_drag", 1}, {"hint_hold", 1}, {"hint_release", 1}};
    Load();
    PlayPastTheIntro();
    BringAMobNear();
    EXPECT_EQ(Showing(), "none");
    input_->PointerDown(270, 700);
    RunFor(0.3);
    EXPECT_EQ(Showing(), "none");
    TearDown();

    presetSave = {};
    Load();
    StartLevel();
    RunFor(1);
    EXPECT_EQ(Showing(), "drag");
    RunFor(2);
    BringAMobNear();
    EXPECT_EQ(Showing(), "hold") << "a mob in reach comes before the drag";
}

TEST_F(TutorialTest, NoHintOnceTheLevelHasEnded) {
    Load();
    PlayPastTheIntro();
    BringAMobNear();
    ASSERT_EQ(Showing(), "hold");
    GameManager::OnLevelFailed();
    Frame();
    EXPECT_EQ(Showing(), "none");
    RunFor(1);
    EXPECT_EQ(Showing(), "none");
    EXPECT_EQ(Saved("hold"), 0) << "nothing learnt by losing";
}

}  // namespace
}  // namespace GameTesting
