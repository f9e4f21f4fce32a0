// The result panels on the shipped scene, as a player goes through them:
// RETRY and NEXT each put the player back into play with one more tap
// anywhere on the screen, NEXT still advancing the saved level; the win panel
// tells the level's score; a new run of the app starts on PLAY again.

#include <gtest/gtest.h>

#include <string>

#include "core/GameSceneFixture.h"
#include "core/SaveLoadManager.h"
#include "finale/ScoreHandler.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"

namespace GameTesting {
namespace {

constexpr const char* kPlay = "Canvas/Main Menu/Play Button";
constexpr const char* kTapToStart = "Canvas/Main Menu/Tap To Start";

class EndScreenTest : public GameSceneFixture {
protected:
    // One tap at a screen point that is no button of its own.
    void TapAt(float x, float y) {
        input_->PointerDown(x, y);
        Frame();
        input_->PointerUp(x, y);
        Frame();
    }
    // After a result button: the reload, the menu's fade-in, and the tap asked for.
    void ExpectOneTapBackIntoPlay(float x, float y) {
        Frame();  // the reloaded scene's start hooks (nothing when it has run already)
        RunFor(0.3);
        EXPECT_FALSE(IsShown(kPlay));
        ASSERT_TRUE(IsShown(kTapToStart));
        EXPECT_FALSE(GameManager::IsRunning);
        TapAt(x, y);
        RunFor(2.6);  // the intro
        EXPECT_TRUE(GameManager::IsRunning) << "a tap at (" << x << ", " << y << ")";
    }
};

TEST_F(EndScreenTest, RetryPutsThePlayerBackIntoTheSameLevelWithOneTapAnywhere) {
    presetSave = {{"levels", 4}};
    Load();
    EXPECT_TRUE(IsShown(kPlay)) << "a fresh start asks for PLAY";
    StartLevel();
    RunFor(3);
    GameManager::OnLevelFailed();
    RunFor(0.5);
    Tap("Canvas/Fail/Retry Button");
    // Corners and the middle: wherever the finger lands but on the menu's switches.
    ExpectOneTapBackIntoPlay(20, 940);
    EXPECT_EQ(SaveLoadManager::GetLevel(), 4) << "the same level";
    EXPECT_EQ(runtime_->GetSceneLoadCount(), 2);

    GameManager::OnLevelFailed();
    RunFor(0.5);
    Tap("Canvas/Fail/Retry Button");
    ExpectOneTapBackIntoPlay(480, 420);
    GameManager::OnLevelFailed();
    RunFor(0.5);
    Tap("Canvas/Fail/Retry Button");
    ExpectOneTapBackIntoPlay(270, 480);
}

TEST_F(EndScreenTest, AfterRetryTheMenusSwitchesStillTakeTheirTaps) {
    Load();
    StartLevel();
    RunFor(3);
    GameManager::OnLevelFailed();
    RunFor(0.5);
    Tap("Canvas/Fail/Retry Button");
    Frame();
    RunFor(0.3);
    ASSERT_TRUE(IsShown(kTapToStart));
    ASSERT_TRUE(SaveLoadManager::HasVibration());
    Tap("Canvas/Main Menu/Haptics Toggle");
    EXPECT_FALSE(SaveLoadManager::HasVibration());
    RunFor(0.5);
    EXPECT_FALSE(GameManager::IsRunning) << "the switch is no start";
    EXPECT_TRUE(IsShown(kTapToStart));
    ExpectOneTapBackIntoPlay(270, 300);
}

TEST_F(EndScreenTest, NextAdvancesTheSavedLevelAndStartsItWithOneTap) {
    Load();
    StartLevel();
    RunFor(3);
    GameManager::OnLevelCompleted();
    RunFor(6);  // the prize meter, then the button
    ASSERT_TRUE(IsShown("Canvas/Success/Next Level Button"));
    Tap("Canvas/Success/Next Level Button");
    ExpectOneTapBackIntoPlay(480, 900);
    EXPECT_EQ(SaveLoadManager::GetLevel(), 1);
    EXPECT_EQ(Get<Platform::Text>("Canvas/Main Menu/Level Label")->GetText(), "LEVEL 2");

    // A new run of the app is a fresh start: PLAY again.
    TearDown();
    Load();
    EXPECT_TRUE(IsShown(kPlay));
    EXPECT_FALSE(IsShown(kTapToStart));
}

TEST_F(EndScreenTest, TheWinPanelTellsTheLevelsScore) {
    Load();
    StartLevel();
    RunFor(3);
    for (int i = 0; i < 7; ++i)
        ScoreHandler::I->OnScoreIncrease();
    GameManager::OnLevelCompleted();
    // The score still counts up under a multiplier after the win.
    ScoreHandler::I->OnApplyMultiplier(3);
    RunFor(6);
    ASSERT_TRUE(IsShown("Canvas/Success/Score Label"));
    EXPECT_EQ(Get<Platform::Text>("Canvas/Success/Score Label")->GetText(), "SCORE 21");
    EXPECT_EQ(Get<Platform::Text>("Canvas/In Game/Score")->GetText(), "21");
}

}  // namespace
}  // namespace GameTesting
