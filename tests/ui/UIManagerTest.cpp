// UIManager and CanvasFixer on the shipped scene: the cross-fades, the level
// label, the haptics toggle's icons, the joystick highlights and the canvas
// fit to the screen's aspect ratio.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/GameSceneFixture.h"
#include "core/SaveLoadManager.h"
#include "platform/visual/Camera.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/CanvasFixer.h"
#include "ui/UIManager.h"

namespace GameTesting {
namespace {

using Platform::CanvasGroup;

class UIManagerTest : public GameSceneFixture {
protected:
    [[nodiscard]] CanvasGroup& Panel(std::string_view name) const {
        return *Get<CanvasGroup>(std::string("Canvas/") + std::string(name));
    }
};

TEST_F(UIManagerTest, FirstPanelFadesInAloneThenSwitchesTakeTwoFades) {
    Load();
    CanvasGroup& menu = Panel("Main Menu");
    CanvasGroup& game = Panel("In Game");
    EXPECT_EQ(UIManager::I->GetActivePanel(), &menu);
    // Halfway through the first fade, so alpha lies strictly between its ends.
    RunUntil(0.1);
    EXPECT_GT(menu.GetAlpha(), 0);
    EXPECT_LT(menu.GetAlpha(), 1);
    EXPECT_FALSE(menu.GetInteractable()) << "input only once faded in";
    // The extra frame lets the step that completes the fade run before the end state is read.
    RunUntil(0.2 + kFrame);
    EXPECT_FLOAT_EQ(menu.GetAlpha(), 1);
    EXPECT_TRUE(menu.GetInteractable());
    EXPECT_TRUE(menu.GetBlocksRaycasts());

    // RunUntil takes a point on the clock, not a duration, so the later checks are offset from the
    // moment of the switch.
    const double t0 = Time();
    UIManager::I->OnGameStarted();
    EXPECT_FALSE(menu.GetInteractable()) << "the outgoing panel stops taking input at once";
    EXPECT_FALSE(menu.GetBlocksRaycasts());
    RunUntil(t0 + 0.2 + kFrame);
    EXPECT_FLOAT_EQ(menu.GetAlpha(), 0);
    // With a frame of slack past the fade-out, the fade-in may already have begun, hence a small
    // upper bound and not zero.
    EXPECT_LT(game.GetAlpha(), 0.2f);
    RunUntil(t0 + 0.3);
    EXPECT_GT(game.GetAlpha(), 0);
    EXPECT_FALSE(game.GetInteractable());
    // Two frames of slack, one for each fade in the chain.
    RunUntil(t0 + 0.4 + 2 * kFrame);
    EXPECT_FLOAT_EQ(game.GetAlpha(), 1);
    EXPECT_TRUE(game.GetInteractable());
    EXPECT_TRUE(game.GetBlocksRaycasts());
}

TEST_F(UIManagerTest, FadingToTheActivePanelDipsItAndItEndsInteractable) {
    Load();
    RunFor(0.5);
    CanvasGroup& menu = Panel("Main Menu");
    // The menu is already active, so it is both the outgoing and the incoming panel: alpha goes
    // from 1 to 0 in the first 0.2 s and back to 1 in the next.
    UIManager::I->Initialize(true);
    RunFor(0.2);
    EXPECT_FLOAT_EQ(menu.GetAlpha(), 0);
    EXPECT_FALSE(menu.GetInteractable());
    RunFor(0.2 + kFrame);
    EXPECT_FLOAT_EQ(menu.GetAlpha(), 1);
    EXPECT_TRUE(menu.GetInteractable());
}

TEST_F(UIManagerTest, SwitchDuringAFadeKeepsBothRunningAndTheLastCallWins) {
    Load();
    RunFor(0.5);
    UIManager::I->OnGameStarted();
    RunFor(0.1);
    // With the first call at 0, the menu fades out until 0.2 and the in-game panel fades in from
    // 0.2 to 0.4. This call at 0.1 fades the in-game panel out until 0.3 and the fail panel in
    // until 0.5.
    UIManager::I->OnFail();
    // The active panel changes with the call itself, well before its fade-in starts.
    EXPECT_EQ(UIManager::I->GetActivePanel(), &Panel("Fail"));
    RunFor(1);
    // Neither chain was cancelled: the first one's fade-in of the in-game panel
    // outlived the second one's fade-out and ran to its end too.
    EXPECT_FLOAT_EQ(Panel("Fail").GetAlpha(), 1);
    EXPECT_TRUE(Panel("Fail").GetInteractable());
    EXPECT_FLOAT_EQ(Panel("In Game").GetAlpha(), 1);
    EXPECT_FLOAT_EQ(Panel("Main Menu").GetAlpha(), 0);
}

TEST_F(UIManagerTest, MenuShowsThePlayButtonOrTheTapToStartPicture) {
    Load();
    EXPECT_TRUE(IsShown("Canvas/Main Menu/Play Button"));
    EXPECT_FALSE(IsShown("Canvas/Main Menu/Tap To Start"));
    // The flag picks the start prompt: true shows the play button, false the picture, and the
    // other one is hidden.
    UIManager::I->Initialize(false);
    EXPECT_FALSE(IsShown("Canvas/Main Menu/Play Button"));
    EXPECT_TRUE(IsShown("Canvas/Main Menu/Tap To Start"));
}

// The label is the saved level plus one, held within int: -2 reads as level 0 and gives 1, while
// 2147483647 has no successor and is shown as it is.
TEST_F(UIManagerTest, LevelLabelIsOneBased) {
    // The ends of the save's integers: a damaged negative level and the largest
    // values read as the nearest level the label can show.
    for (const auto& [saved, text] :
         {std::pair{0, "LEVEL 1"}, std::pair{5, "LEVEL 6"}, std::pair{-2, "LEVEL 1"},
          std::pair{2147483646, "LEVEL 2147483647"}, std::pair{2147483647, "LEVEL 2147483647"}}) {
        presetSave = {{"levels", saved}};
        Load();
        EXPECT_EQ(Get<Platform::Text>("Canvas/Main Menu/Level Label")->GetText(), text);
        // Ends this row's scene so that the next Load starts anew. GoogleTest calls TearDown again
        // after the body, so it must bear running twice in a row.
        TearDown();
    }
}

TEST_F(UIManagerTest, HapticsToggleDrawsItsIconsAtFullOrTenthAlpha) {
    presetSave = {{"vibrator", 0}};
    Load();
    const std::string icons[] = {"Canvas/Main Menu/Haptics Toggle/Frame",
                                 "Canvas/Main Menu/Haptics Toggle/Phone"};
    const Platform::Color before = Get<Platform::Image>(icons[1])->GetColor();
    for (const std::string& icon : icons)
        EXPECT_FLOAT_EQ(Get<Platform::Image>(icon)->GetColor().a, 0.1f) << icon;

    // The menu takes input only after its 0.2 s fade-in, so an earlier tap would not reach the
    // toggle.
    RunFor(0.3);
    Tap("Canvas/Main Menu/Haptics Toggle");
    // The default of -1 tells a missing key from a stored 0 or 1.
    EXPECT_EQ(store_->GetInt("vibrator", -1), 1);
    for (const std::string& icon : icons)
        EXPECT_FLOAT_EQ(Get<Platform::Image>(icon)->GetColor().a, 1.0f) << icon;
    const Platform::Color after = Get<Platform::Image>(icons[1])->GetColor();
    // Putting the old alpha into the new colour leaves red, green and blue as the only parts that
    // can differ.
    EXPECT_EQ((Platform::Color{after.r, after.g, after.b, before.a}), before)
        << "red, green and blue stay";

    Tap("Canvas/Main Menu/Haptics Toggle");
    EXPECT_EQ(store_->GetInt("vibrator", -1), 0);
    EXPECT_FLOAT_EQ(Get<Platform::Image>(icons[0])->GetColor().a, 0.1f);
}

TEST_F(UIManagerTest, JoystickHighlightsShowOnlyTheGivenQuadrant) {
    Load();
    // Reads each highlight's own active flag, so the result does not depend on whether its parents
    // are shown.
    const auto shown = [this] {
        std::vector<bool> s;
        for (int i = 0; i < 4; ++i)
            s.push_back(Find("Canvas/In Game/Joystick Ring/Highlight " + std::to_string(i))
                            ->IsActiveSelf());
        return s;
    };
    UIManager::I->ShowJoystickHighlights(2);
    EXPECT_EQ(shown(), (std::vector{false, false, true, false}));
    // Going from 2 to 0 shows that a call also clears the highlight set before it.
    UIManager::I->ShowJoystickHighlights(0);
    EXPECT_EQ(shown(), (std::vector{true, false, false, false}));
    // The indices just outside 0 to 3 show no highlight; -1 also has to clear the one left on by
    // the call above.
    for (int outside : {-1, 4}) {
        UIManager::I->ShowJoystickHighlights(outside);
        EXPECT_EQ(shown(), (std::vector{false, false, false, false})) << outside;
    }
}

// Each band includes its lower edge: below 0.56 the match is 0 with 8 added to the field of view,
// from 0.56 it is 0.5, and from 0.624 it is 1. nextafter gives the largest float under an edge.
// NaN compares false with everything and must still land in the last band.
TEST(CanvasFixerTest, RatioBandsAtTheirEdges) {
    struct Case {
        float ratio, match, fovIncrease;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Case c :
         {Case{0.46f, 0, 8}, Case{std::nextafter(0.56f, 0.0f), 0, 8}, Case{0.56f, 0.5f, 0},
          Case{0.5625f, 0.5f, 0}, Case{std::nextafter(0.624f, 0.0f), 0.5f, 0}, Case{0.624f, 1, 0},
          Case{0.75f, 1, 0}, Case{nan, 1, 0}}) {
        const CanvasFixer::Fit fit = CanvasFixer::FitForRatio(c.ratio);
        EXPECT_EQ(fit.matchWidthOrHeight, c.match) << c.ratio;
        EXPECT_EQ(fit.fieldOfViewIncrease, c.fovIncrease) << c.ratio;
    }
}

// The ratio is width over height: 540 / 1170 is about 0.46, in the narrow band, so the field of
// view is 60 + 8 = 68. The other sizes keep 60.
TEST_F(UIManagerTest, CanvasFixerFitsTheScalerAndWidensTheCameraOnNarrowScreens) {
    struct Case {
        int width, height;
        float match, fov;
    };
    // 560x1000 is exactly 0.56 and 624x1000 exactly 0.624.
    for (const Case c :
         {Case{540, 1170, 0, 68}, Case{560, 1000, 0.5f, 60}, Case{540, 960, 0.5f, 60},
          Case{624, 1000, 1, 60}, Case{768, 1024, 1, 60}}) {
        screenWidth = c.width;
        screenHeight = c.height;
        Load();
        EXPECT_EQ(Get<Platform::CanvasScaler>("Canvas")->GetMatchWidthOrHeight(), c.match)
            << c.width << "x" << c.height;
        EXPECT_FLOAT_EQ(Get<Platform::Camera>("Main Camera")->GetFieldOfView(), c.fov)
            << c.width << "x" << c.height;
        TearDown();
    }
}

TEST(UIManagerFormatTest, PercentSignFirstAndAtLeastTwoDigits) {
    EXPECT_EQ(UIManager::FormatPercentage(0.25f), "%25");
    EXPECT_EQ(UIManager::FormatPercentage(1.0f), "%100");
    EXPECT_EQ(UIManager::FormatPercentage(0.05f), "%05");
    EXPECT_EQ(UIManager::FormatPercentage(0.0f), "%00");
    // 0.125 is exact in binary, so this is a true 12.5; rounding halves to even would give 12.
    EXPECT_EQ(UIManager::FormatPercentage(0.125f), "%13") << "an exact half rounds away from zero";
}

}  // namespace
}  // namespace GameTesting
