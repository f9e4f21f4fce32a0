// The prize meter after a won level, on the shipped scene and its rules (three
// prizes of 4, 4 and 6 won levels): which buttons show when, the fill and its
// text, the full meter's glow and pulse, and the fallbacks without a prize.

#include <gtest/gtest.h>

#include "core/GameSceneFixture.h"
#include "core/SaveLoadManager.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/PrizeCanvas.h"
#include "ui/PrizeHandler.h"
#include "ui/UIManager.h"

namespace GameTesting {
namespace {

constexpr const char* kNext = "Canvas/Success/Next Level Button";
constexpr const char* kMeter = "Canvas/Success/Prize Canvas";
constexpr const char* kReceive = "Canvas/Success/Prize Canvas/Receive Button";
// Three frames of tolerance. Checks sit this far before or after an expected moment, because
// changes land on whole frames.
constexpr double kSlack = 3 * kFrame;

class PrizeMeterTest : public GameSceneFixture {
protected:
    // Plays the saved level and wins it; returns the game time of the win.
    double Win(int savedLevel) {
        // Has to come before Load, which starts the game from this save. The entry is appended, so
        // values a test has already put into presetSave are kept.
        presetSave.emplace_back("levels", savedLevel);
        Load();
        StartLevel();
        RunFor(3);
        Game::Scripts::Core::GameManager::OnLevelCompleted();
        // Read right after the win, so the delays in the tests count from the moment the level was
        // completed.
        return Time();
    }
    // The name must be a child of the meter that carries an Image, since the result is
    // dereferenced without a check.
    [[nodiscard]] Platform::Image& MeterImage(std::string_view name) const {
        return *Get<Platform::Image>(std::string(kMeter) + "/" + std::string(name));
    }
    [[nodiscard]] std::string Percentage() const {
        return Get<Platform::Text>(std::string(kMeter) + "/Percentage")->GetText();
    }
};

TEST_F(PrizeMeterTest, FullMeterTimeline) {
    // Three levels are already won and this is the fourth, so the first prize stands at 4 of 4.
    const double t0 = Win(3);  // the fourth win fills the first prize
    ASSERT_NE(PrizeHandler::I->GetCanvas(), nullptr);
    EXPECT_EQ(UIManager::I->GetButtons().getPrize.Get(), Get<Platform::Button>(kReceive))
        << "the meter's receive button replaced the scene's";
    EXPECT_EQ(PrizeHandler::I->GetShownPrize(), 0);
    EXPECT_EQ(MeterImage("Prize Visible").GetSprite().path, "ui/prize_star.png");
    EXPECT_EQ(MeterImage("Prize Bg").GetSprite().path, "ui/prize_star.png");
    EXPECT_FLOAT_EQ(Get<Platform::CanvasGroup>(kMeter)->GetAlpha(), 1);

    const auto buttons = [this] { return std::pair{IsShown(kNext), IsShown(kReceive)}; };
    EXPECT_EQ(buttons(), std::pair(false, false)) << "at the win";
    RunUntil(t0 + 0.4 - kSlack);
    EXPECT_EQ(buttons(), std::pair(false, false)) << "while the success panel fades in";
    EXPECT_FLOAT_EQ(MeterImage("Prize Visible").GetFillAmount(), 0);

    // The fill runs from 0.4 to 2.4 s after the win, so its middle is at 1.4. The tolerance of
    // 0.05 below equals 0.1 s of filling.
    RunUntil(t0 + 1.4);
    EXPECT_EQ(buttons(), std::pair(false, false)) << "during the fill";
    EXPECT_NEAR(MeterImage("Prize Visible").GetFillAmount(), 0.5f, 0.05f);
    EXPECT_FALSE(IsShown(std::string(kMeter) + "/Sunshine"));

    RunUntil(t0 + 2.4 + kSlack);
    EXPECT_EQ(buttons(), std::pair(false, true)) << "a full meter offers its prize";
    EXPECT_EQ(Percentage(), "%100");
    EXPECT_FLOAT_EQ(MeterImage("Prize Visible").GetFillAmount(), 1);
    EXPECT_TRUE(IsShown(std::string(kMeter) + "/Sunshine"));
    // Just the image component is switched off; its object stays active, as the next check shows.
    EXPECT_FALSE(MeterImage("Prize Bg").IsEnabled());
    EXPECT_TRUE(Find(std::string(kMeter) + "/Prize Bg")->IsActiveSelf());
    EXPECT_GT(MeterImage("Prize Visible").GetTransform().GetLocalScale().x, 1) << "pulsing";

    // The pulse starts when the fill ends and is back at normal scale within 0.7 s.
    RunUntil(t0 + 2.4 + 0.7 + kSlack);
    EXPECT_FLOAT_EQ(MeterImage("Prize Visible").GetTransform().GetLocalScale().x, 1);
    // The fill ends at 2.4 and the next-level button waits another 3 s, hence 5.4.
    RunUntil(t0 + 5.4 - kSlack);
    EXPECT_EQ(buttons(), std::pair(false, true));
    RunUntil(t0 + 5.4 + kSlack);
    EXPECT_EQ(buttons(), std::pair(true, true)) << "the next-level button 3 s after the fill";

    Tap(kReceive);
    EXPECT_TRUE(SaveLoadManager::HasPrizeTaken(0));
    EXPECT_FALSE(SaveLoadManager::HasPrizeTaken(1));
}

TEST_F(PrizeMeterTest, PartialMeterShowsTheNextLevelButtonWhenTheFillEnds) {
    // One win of four is 0.25, and at the full meter's pace of 2 s that takes 0.5 s.
    const double t0 = Win(0);  // a quarter of the first prize, filled in 0.5 s
    RunUntil(t0 + 0.4 + 0.5 - kSlack);
    EXPECT_FALSE(IsShown(kNext));
    RunUntil(t0 + 0.4 + 0.5 + kSlack);
    // With no prize to collect there is no 3 s wait: the button comes as soon as the fill stops.
    EXPECT_TRUE(IsShown(kNext));
    EXPECT_FALSE(IsShown(kReceive));
    EXPECT_EQ(Percentage(), "%25");
    EXPECT_FLOAT_EQ(MeterImage("Prize Visible").GetFillAmount(), 0.25f);
    EXPECT_FALSE(IsShown(std::string(kMeter) + "/Sunshine"));
    EXPECT_TRUE(MeterImage("Prize Bg").IsEnabled());
}

TEST_F(PrizeMeterTest, EveryPrizeTakenShowsThePlainSuccessPanel) {
    // One flag per prize, with the keys spelled as the save data has them. This assignment
    // replaces the whole list, so it has to precede Win, which adds the level.
    presetSave = {{"priozes_0", 1}, {"priozes_1", 1}, {"priozes_2", 1}};
    // The tenth win would be the second of the third prize's six, so it is the taken flags that
    // keep the meter away.
    Win(9);
    EXPECT_TRUE(IsShown(kNext)) << "at once";
    EXPECT_EQ(PrizeHandler::I->GetShownPrize(), -1);
    RunFor(0.4 + kSlack);
    EXPECT_FLOAT_EQ(Get<Platform::CanvasGroup>("Canvas/Success")->GetAlpha(), 1);
    // The meter's object exists here and is merely transparent; without rules, in the next test,
    // it is not made at all.
    EXPECT_FLOAT_EQ(Get<Platform::CanvasGroup>(kMeter)->GetAlpha(), 0) << "no meter";
}

TEST_F(PrizeMeterTest, WithoutRulesNoMeterIsMade) {
    // The scene must be edited before Win, which loads it. The edit relies on the prize handler
    // being the first component of its object.
    EditScene([](Platform::Json& scene) {
        for (auto& o : scene["objects"]) {
            if (o["name"] == "Prize Handler")
                o["components"][0]["prizeRule"] = nullptr;
        }
    });
    // The same save that fills the meter in the first test, so its absence here comes from the
    // removed rules.
    Win(3);
    EXPECT_EQ(Find(kMeter), nullptr);
    EXPECT_EQ(PrizeHandler::I->GetCanvas(), nullptr);
    EXPECT_TRUE(IsShown(kNext));
}

}  // namespace
}  // namespace GameTesting
