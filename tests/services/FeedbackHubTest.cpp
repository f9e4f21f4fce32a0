// The feedback hub on the shipped scene: each moment's haptic pulse and none
// with the player's switch off, the push's shake drawn only, the "+1" rising
// over a mob knocked over, the splash of a mob that falls off the road, and
// the capture: felt after the loss, watched by the camera, slowed for a moment
// that never outlives its level.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "core/GameSceneFixture.h"
#include "core/SaveLoadManager.h"
#include "finale/CameraController.h"
#include "girl/GirlBehaviour.h"
#include "mobs/Mob.h"
#include "platform/scene/Time.h"
#include "platform/ui/WorldText.h"
#include "platform/visual/Camera.h"
#include "player/PlayerController.h"
#include "services/FeedbackHub.h"
#include "ui/UIManager.h"

namespace GameTesting {
namespace {

using Game::Scripts::Core::PlayerController;
using Platform::HapticKind;
using Platform::Vector3;

// A phone's haptic engine that counts on the service's side only.
class PhoneHaptics final : public Platform::HapticDevice {
public:
    // Both kinds of support are reported so that the service plays pulses and counts them. The
    // play methods can stay empty because the tests read GetPlayedCount and not the device.
    bool HasHaptics() override { return true; }
    bool HasVibration() override { return true; }
    void PlayPulse(const Platform::HapticPulse&) override {}
    void Vibrate() override {}
    void RumbleController(int, const Platform::HapticPulse&) override {}
};

// One moment as the listener received it. The level state is stored at that instant because it may
// have changed by the time a test looks at the record.
struct Heard {
    FeedbackMoment moment;
    Vector3 at;
    bool levelRunning;  // GameManager::CanStart when it was heard
};

class FeedbackHubTest : public GameSceneFixture {
protected:
    // The listener is added before a test calls Load, so moments from the first frame on are
    // recorded too.
    void SetUp() override {
        listener_ = FeedbackHub::AddListener([this](FeedbackMoment m, Vector3 at) {
            heard_.push_back({m, at, GameManager::CanStart});
        });
    }
    // The listener captures this and writes to heard_, so it is removed before the scene is torn
    // down and before the fixture is destroyed.
    void TearDown() override {
        FeedbackHub::RemoveListener(listener_);
        GameSceneFixture::TearDown();
    }

    // Sums the service's counts over the playable kinds, so a pulse of an unexpected kind shows up
    // as well. The counts keep growing during a test, so callers compare a value from before with
    // one from after.
    [[nodiscard]] int TotalPulses() const {
        int n = 0;
        for (int k = 0; k < Platform::kPlayableHapticKinds; ++k)
            n += haptics_->GetPlayedCount(static_cast<HapticKind>(k));
        return n;
    }
    // Searches from the newest record back and returns a copy, or nullopt if the moment was not
    // heard. heard_ is not cleared within a test, so an earlier moment of the same kind also
    // counts.
    [[nodiscard]] std::optional<Heard> Last(FeedbackMoment m) const {
        for (auto it = heard_.rbegin(); it != heard_.rend(); ++it) {
            if (it->moment == m)
                return *it;
        }
        return std::nullopt;
    }
    // Looks through the six labels by name, Pop 0 to Pop 5, and keeps those currently shown.
    [[nodiscard]] std::vector<Platform::WorldText*> LivePops() const {
        std::vector<Platform::WorldText*> live;
        for (int i = 0; i < 6; ++i) {
            if (IsShown("Feedback/Pop " + std::to_string(i)))
                live.push_back(Get<Platform::WorldText>("Feedback/Pop " + std::to_string(i)));
        }
        return live;
    }
    // Plays the first level until the intro has ended and the player may steer.
    void StartPlaying() {
        StartLevel();
        // The intro has to be over within this time. A failed ASSERT leaves only this helper, and
        // the calling test goes on.
        RunFor(2.7);
        ASSERT_TRUE(GameManager::IsRunning);
    }
    // Returns whichever mob the search lists first, with no promise about where it stands, or null
    // when the scene has none.
    [[nodiscard]] Mob* FirstMob() const {
        std::vector<Mob*> mobs;
        runtime_->FindObjectsOfType(mobs);
        return mobs.empty() ? nullptr : mobs.front();
    }

    int listener_ = 0;
    std::vector<Heard> heard_;
};

TEST_F(FeedbackHubTest, EachMomentPlaysItsPulseOnly) {
    Load(std::make_unique<PhoneHaptics>());
    // An empty pulse means that the moment must stay silent on the haptic side, yet listeners
    // still have to hear it.
    const struct {
        FeedbackMoment moment;
        std::optional<HapticKind> pulse;
    } cases[] = {
        {FeedbackMoment::Push, HapticKind::LightImpact},
        {FeedbackMoment::Hit, std::nullopt},
        {FeedbackMoment::Splash, HapticKind::MediumImpact},
        {FeedbackMoment::GirlCaught, HapticKind::HeavyImpact},
        {FeedbackMoment::Win, HapticKind::Success},
        {FeedbackMoment::ButtonTap, HapticKind::Selection},
        {FeedbackMoment::ScoreTick, std::nullopt},
        {FeedbackMoment::BrickPickup, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(GetMomentName(c.moment)));
        const int before = TotalPulses();
        const int kindBefore = c.pulse ? haptics_->GetPlayedCount(*c.pulse) : 0;
        FeedbackHub::Play(c.moment, {0, 0, 10});
        // The total catches an extra pulse of another kind, and the count per kind below catches a
        // wrong one.
        EXPECT_EQ(TotalPulses() - before, c.pulse ? 1 : 0);
        if (c.pulse) {
            EXPECT_EQ(haptics_->GetPlayedCount(*c.pulse) - kindBefore, 1);
        }
        ASSERT_TRUE(Last(c.moment)) << "listeners hear every moment";
    }
}

TEST_F(FeedbackHubTest, NoPulseWithTheSwitchOffFromTheSaveOrFromTheMenu) {
    for (bool offInSave : {true, false}) {
        SCOPED_TRACE(offInSave ? "off in the save" : "switched off in the menu");
        // The save has to be filled before Load, since the switch is read from it when the app
        // starts.
        presetSave = offInSave ? std::vector<std::pair<std::string, int>>{{"vibrator", 0}}
                               : std::vector<std::pair<std::string, int>>{};
        Load(std::make_unique<PhoneHaptics>());
        RunFor(0.3);  // the menu takes taps once it has faded in
        if (!offInSave) {
            Tap("Canvas/Main Menu/Haptics Toggle");
            ASSERT_FALSE(SaveLoadManager::HasVibration());
        }
        const int before = TotalPulses();
        for (int m = 0; m < kFeedbackMomentCount; ++m)
            FeedbackHub::Play(static_cast<FeedbackMoment>(m), {0, 0, 10});
        EXPECT_EQ(TotalPulses(), before);
        // Back on: the tap itself is the first pulse felt.
        Tap("Canvas/Main Menu/Haptics Toggle");
        // This is the full count since Load and not a difference. In the second round it also
        // shows that the tap that switched haptics off gave no Selection pulse.
        EXPECT_EQ(haptics_->GetPlayedCount(HapticKind::Selection), 1);
        // The loop loads the scene twice, so the base teardown is called here by hand. It runs
        // again when the test ends and has to stand that second call.
        GameSceneFixture::TearDown();
    }
}

TEST_F(FeedbackHubTest, APushShakesTheDrawnViewOnlyAndBriefly) {
    Load();
    StartPlaying();
    Platform::Camera* camera = Platform::Camera::Main();
    ASSERT_NE(camera, nullptr);
    PlayerController* boy = PlayerController::Get();
    ASSERT_NE(boy, nullptr);
    // Letting go of the touch is what makes the boy push. No earlier touch is needed.
    boy->OnTouchEnd();
    Frame();
    const auto push = Last(FeedbackMoment::Push);
    ASSERT_TRUE(push);
    EXPECT_NEAR(push->at.z, boy->GetTransform().GetPosition().z + 0.9f, 0.3f)
        << "the ring lies in the middle of the push volume";
    const Vector3 shake = camera->GetViewOffset();
    EXPECT_GT(shake.Magnitude(), 0.01f);
    // The offset is added only to the drawn view. The camera's transform keeps its own position,
    // so code that follows or reads it does not see the shake.
    EXPECT_EQ(camera->GetViewPosition(), camera->GetTransform().GetPosition() + shake);
    RunFor(0.3);
    EXPECT_EQ(camera->GetViewOffset(), Vector3{}) << "a short shake";
}

TEST_F(FeedbackHubTest, AKnockedOverMobShowsARisingPlusOneThatGoes) {
    Load();
    StartPlaying();
    Mob* mob = FirstMob();
    ASSERT_NE(mob, nullptr);
    // Copied before the collision, because the knock may move the mob away from the place where
    // the label should appear.
    const Vector3 at = mob->GetTransform().GetPosition();
    mob->OnPusherCollision();
    ASSERT_TRUE(Last(FeedbackMoment::Hit));
    Frame();
    std::vector<Platform::WorldText*> pops = LivePops();
    ASSERT_EQ(pops.size(), 1u);
    EXPECT_EQ(pops[0]->GetText(), "+1");
    const float y0 = pops[0]->GetTransform().GetPosition().y;
    EXPECT_NEAR(pops[0]->GetTransform().GetPosition().x, at.x, 0.01f);
    EXPECT_GT(y0, at.y + 2.0f) << "above the mob's head";
    // At 0.4 s the label must still be up and more than one unit higher. Half a second later it
    // must be hidden, so its life ends between the two checks.
    RunFor(0.4);
    EXPECT_GT(pops[0]->GetTransform().GetPosition().y, y0 + 1.0f) << "it rises";
    RunFor(0.5);
    EXPECT_TRUE(LivePops().empty()) << "and is gone";

    // More mobs than labels at once: the oldest label moves to the newest hit.
    for (int i = 0; i < 8; ++i)
        FeedbackHub::Play(FeedbackMoment::Hit, {static_cast<float>(i), 0, 30});
    Frame();
    // Eight hits within one frame share six labels, so the count stops at six.
    EXPECT_EQ(LivePops().size(), 6u);
}

TEST_F(FeedbackHubTest, AMobThatFallsOffTheRoadSplashesOnTheWater) {
    Load();
    StartPlaying();
    Mob* mob = FirstMob();
    ASSERT_NE(mob, nullptr);
    // The mob is moved first and activated afterwards, so that it starts its fall beside the road.
    mob->GetTransform().SetPosition({12, 0, 40});  // beside the road, over the water
    mob->Activate();
    RunFor(0.3);
    EXPECT_FALSE(Last(FeedbackMoment::Splash)) << "not while it is still in the air";
    RunFor(1.0);
    const auto splash = Last(FeedbackMoment::Splash);
    ASSERT_TRUE(splash);
    // The splash is placed at the water's height and not at the mob's own height in that frame.
    // Only x is allowed to drift during the fall.
    EXPECT_FLOAT_EQ(splash->at.y, FeedbackHub::GetWaterHeight());
    EXPECT_NEAR(splash->at.x, 12, 1.5f);
}

TEST_F(FeedbackHubTest, TheCaptureIsFeltAfterTheLossWatchedAndSlowedForAMoment) {
    Load();
    StartPlaying();
    // Nobody guards her: the first mob catches her.
    for (int i = 0; i < 60 * 30 && !Last(FeedbackMoment::GirlCaught); ++i)
        Frame();
    // The loop above ends on the frame of the catch, or after 1800 frames, which is 30 s at 60
    // frames a second. The slow motion is therefore checked right at its start.
    const auto caught = Last(FeedbackMoment::GirlCaught);
    ASSERT_TRUE(caught) << "an idle player loses";
    // The value was stored inside the listener, so it proves the order: the loss had been handled
    // before this moment was announced.
    EXPECT_FALSE(caught->levelRunning) << "the level was lost before the slow motion";
    EXPECT_TRUE(Last(FeedbackMoment::Lose));
    EXPECT_LT(Platform::Time::TimeScale(), 1.0f);
    CameraController* camera = CameraController::Get();
    ASSERT_NE(camera, nullptr);
    EXPECT_TRUE(camera->IsWatchingCatch());

    // The camera comes round to her: she is in the middle of the picture.
    for (int i = 0; i < 60; ++i)
        Frame();
    EXPECT_EQ(Platform::Time::TimeScale(), 1.0f) << "0.9 s of real time later";
    const Vector3 girl = Platform::FindObjectOfType<GirlBehaviour>()->GetTransform().GetPosition();
    const Vector3 seen = Platform::Camera::Main()->WorldToScreenPoint(girl);
    // The girl may be off the centre by a fifth of the width, and below by a quarter of the
    // height.
    EXPECT_NEAR(seen.x, screenWidth / 2.0f, screenWidth * 0.2f);
    EXPECT_NEAR(seen.y, screenHeight / 2.0f, screenHeight * 0.25f);
    EXPECT_LT(seen.z, 14.0f) << "close";
}

TEST_F(FeedbackHubTest, AReloadDuringTheSlowMotionLeavesTheNextLevelAtFullSpeed) {
    Load();
    FeedbackHub::Play(FeedbackMoment::GirlCaught, {0, 0, 10});
    Frame();
    ASSERT_LT(Platform::Time::TimeScale(), 1.0f);
    UIManager::I->ReloadScene(false);
    // Two frames give the requested reload time to take place before the scale is read.
    Frame();
    Frame();
    EXPECT_EQ(Platform::Time::TimeScale(), 1.0f);

    // A clock stopped by the app being hidden is not the hub's to restart.
    Platform::Time::SetTimeScale(0);
    FeedbackHub::Play(FeedbackMoment::GirlCaught, {0, 0, 10});
    // 80 frames are about 1.33 s, longer than the 0.9 s slow motion, so both its start and its end
    // have passed without touching the stopped clock.
    for (int i = 0; i < 80; ++i)
        Frame();
    EXPECT_EQ(Platform::Time::TimeScale(), 0.0f);
    // Put back so that a stopped clock cannot carry over into whatever runs next.
    Platform::Time::SetTimeScale(1);
}

}  // namespace
}  // namespace GameTesting
