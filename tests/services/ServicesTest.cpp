// Vibrator and AnalyticsHandler on the shipped scene: one instance each for
// the whole run, the haptics service following the saved switch, and the game
// clock stopping while the app is hidden.

#include <gtest/gtest.h>

#include "core/GameSceneFixture.h"
#include "core/SaveLoadManager.h"
#include "platform/scene/Time.h"
#include "platform/ui/Image.h"
#include "services/AnalyticsHandler.h"
#include "services/Vibrator.h"
#include "ui/UIManager.h"

namespace GameTesting {
namespace {

using Platform::HapticKind;
using Platform::HapticPulse;

// A haptic device that records what it is asked to play.
class RecordingDevice final : public Platform::HapticDevice {
public:
    // The device does not own the vector. It lives in the fixture, so a test can still read the
    // record after the device itself has been moved into Load.
    RecordingDevice(bool haptics, std::vector<HapticPulse>* played)
        : haptics_(haptics), played_(played) {}
    // One flag answers for both kinds of support, so a device without haptics has no plain
    // vibration either.
    bool HasHaptics() override { return haptics_; }
    bool HasVibration() override { return haptics_; }
    void PlayPulse(const HapticPulse& pulse) override { played_->push_back(pulse); }
    // Both fallbacks leave a record marked with -1, so an empty list proves that neither of them
    // was used.
    void Vibrate() override { played_->push_back({.strong = -1}); }
    void RumbleController(int, const HapticPulse&) override { played_->push_back({.weak = -1}); }

private:
    bool haptics_;
    std::vector<HapticPulse>* played_;
};

bool SamePulse(const HapticPulse& a, const HapticPulse& b) {
    return a.strong == b.strong && a.weak == b.weak && a.milliseconds == b.milliseconds;
}

class ServicesTest : public GameSceneFixture {
protected:
    // Counts the live instances in the whole runtime. Objects already marked for destruction are
    // left out, so a duplicate on its way out does not count.
    template <class T>
    [[nodiscard]] int CountEverywhere() const {
        std::vector<T*> found;
        runtime_->FindObjectsOfType(found, true);
        int alive = 0;
        for (T* t : found)
            alive += t->GetGameObject().IsBeingDestroyed() ? 0 : 1;
        return alive;
    }

    std::vector<HapticPulse> played_;
};

TEST_F(ServicesTest, OneInstanceOfEachSurvivesReloads) {
    Load();
    // The ids are kept because a count of one would also hold if a reload had replaced the first
    // instance with a new one.
    const Platform::ObjectId vibrator = Vibrator::I->GetId();
    const Platform::ObjectId analytics = AnalyticsHandler::instance->GetId();
    for (bool success : {true, false}) {
        UIManager::I->ReloadScene(success);
        Frame();
        Frame();
        EXPECT_EQ(CountEverywhere<Vibrator>(), 1);
        EXPECT_EQ(CountEverywhere<AnalyticsHandler>(), 1);
        EXPECT_EQ(Vibrator::I->GetId(), vibrator) << "the first instance stays in charge";
        EXPECT_EQ(AnalyticsHandler::instance->GetId(), analytics);
    }
    // Living in the persistent scene is what carries the instance through a reload of the level's
    // scene.
    EXPECT_EQ(&Vibrator::I->GetGameObject().GetScene(), &runtime_->GetPersistentScene());
}

TEST_F(ServicesTest, HapticsServiceFollowsTheSavedSwitch) {
    presetSave = {{"vibrator", 0}};
    Load(std::make_unique<RecordingDevice>(true, &played_));
    EXPECT_FALSE(haptics_->IsActive()) << "set from the save when the app starts";

    Vibrator::EnableVibration(true);
    EXPECT_TRUE(haptics_->IsActive());
    // The default of -1 tells a missing entry apart from a saved 0 or 1.
    EXPECT_EQ(store_->GetInt("vibrator", -1), 1);
    EXPECT_FLOAT_EQ(Get<Platform::Image>("Canvas/Main Menu/Haptics Toggle/Phone")->GetColor().a,
                    1.0f)
        << "the toggle's icons follow";

    Vibrator::ChangeVibrationStatus();
    EXPECT_FALSE(haptics_->IsActive());
    EXPECT_EQ(store_->GetInt("vibrator", -1), 0);

    // The UI's toggle keeps the service in step at once: a player who switches
    // haptics off in the menu feels none from the next push on.
    UIManager::I->ChangeHapticStatus();
    // The saved switch was 0 after the step above, so the first change turns it on and the second
    // turns it off again.
    EXPECT_TRUE(SaveLoadManager::HasVibration());
    EXPECT_TRUE(haptics_->IsActive());
    UIManager::I->ChangeHapticStatus();
    EXPECT_FALSE(SaveLoadManager::HasVibration());
    EXPECT_FALSE(haptics_->IsActive());
}

TEST_F(ServicesTest, HapticPlaysAMediumImpactByDefaultWhereSupported) {
    Load(std::make_unique<RecordingDevice>(true, &played_));
    Vibrator::Haptic();
    Vibrator::Haptic(HapticKind::Success);
    // The size is asserted first because the lines below index into the list.
    ASSERT_EQ(played_.size(), 2u);
    EXPECT_TRUE(SamePulse(played_[0], Platform::GetHapticPulse(HapticKind::MediumImpact)));
    EXPECT_TRUE(SamePulse(played_[1], Platform::GetHapticPulse(HapticKind::Success)));
}

TEST_F(ServicesTest, HapticWithoutSupportPlaysNothing) {
    Load(std::make_unique<RecordingDevice>(false, &played_));
    for (int kind = 0; kind <= 9; ++kind)
        Vibrator::Haptic(static_cast<HapticKind>(kind));
    EXPECT_TRUE(played_.empty()) << "no fallback to a plain vibration or a controller";
}

TEST_F(ServicesTest, HidingTheAppFreezesTheGameClock) {
    Load();
    StartLevel();
    RunFor(1);
    AnalyticsHandler::OnAppVisibilityChanged(false);
    EXPECT_FLOAT_EQ(Platform::Time::TimeScale(), 0);
    const double frozen = Time();
    const float z = Find("Level Pool/Level 1/Escort/Girl")->GetTransform().GetPosition().z;
    // Frames keep running while the clock is stopped. 120 of them would be 2 s of play, so exact
    // equality shows that no game time leaked through.
    for (int i = 0; i < 120; ++i)
        Frame();
    EXPECT_EQ(Time(), frozen);
    EXPECT_EQ(Find("Level Pool/Level 1/Escort/Girl")->GetTransform().GetPosition().z, z)
        << "the intro stands still";

    AnalyticsHandler::OnAppVisibilityChanged(true);
    EXPECT_FLOAT_EQ(Platform::Time::TimeScale(), 1);
    // With the second before the pause this makes 3 s of game time, enough for the intro to
    // finish. Hiding the app only delayed it.
    RunFor(2);
    EXPECT_TRUE(GameManager::IsRunning);
}

}  // namespace
}  // namespace GameTesting
