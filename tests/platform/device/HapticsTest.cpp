// Haptics: what reaches the device for each kind, switch state and option,
// and a real SDL backend on a machine without haptic devices.

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/Runtime.h"
#include "platform/device/Haptics.h"

using Platform::HapticKind;
using Platform::HapticOptions;

namespace {

// Records what the service asks of the device.
class FakeDevice final : public Platform::HapticDevice {
public:
    // The log belongs to the test and is held by reference, so it must outlive the device. The
    // service takes ownership of the device, and the shared log is how the test still sees the
    // calls.
    FakeDevice(bool haptics, bool vibration, std::vector<std::string>& log)
        : haptics_(haptics), vibration_(vibration), log_(log) {}

    bool HasHaptics() override { return haptics_; }
    bool HasVibration() override { return vibration_; }
    // Only the duration is recorded; a change in strength would not show in the log.
    void PlayPulse(const Platform::HapticPulse& p) override {
        log_.push_back("pulse " + std::to_string(p.milliseconds));
    }
    void Vibrate() override { log_.push_back("vibrate"); }
    void RumbleController(int id, const Platform::HapticPulse& p) override {
        log_.push_back("rumble " + std::to_string(id) + " " + std::to_string(p.milliseconds));
    }

private:
    bool haptics_;
    bool vibration_;
    std::vector<std::string>& log_;
};

// Expected texts take the duration from the pulse table itself, so tuning a pulse does not break
// the tests that compare logs.
std::string Ms(HapticKind kind) {
    return std::to_string(Platform::GetHapticPulse(kind).milliseconds);
}

// None is left out because its pulse lasts 0 ms. A new playable kind has to be added here to be
// checked.
constexpr HapticKind kPlayableKinds[] = {
    HapticKind::Selection,   HapticKind::Success,     HapticKind::Warning,
    HapticKind::Failure,     HapticKind::LightImpact, HapticKind::MediumImpact,
    HapticKind::HeavyImpact, HapticKind::RigidImpact, HapticKind::SoftImpact,
};

}  // namespace

TEST(HapticsTest, KindsKeepTheirValuesAndEachPlayableKindHasAPulse) {
    // The numbers are pinned as well as the names, so inserting a kind in the middle of the enum
    // fails here.
    EXPECT_EQ(static_cast<int>(HapticKind::Selection), 0);
    EXPECT_EQ(static_cast<int>(HapticKind::MediumImpact), 5);
    EXPECT_EQ(static_cast<int>(HapticKind::SoftImpact), 8);
    EXPECT_EQ(static_cast<int>(HapticKind::None), 9);
    for (const HapticKind kind : kPlayableKinds) {
        const auto pulse = Platform::GetHapticPulse(kind);
        EXPECT_GT(pulse.milliseconds, 0) << static_cast<int>(kind);
        // One of the two strengths may be zero, but not both, or the pulse could not be felt.
        EXPECT_GT(pulse.strong + pulse.weak, 0.0f) << static_cast<int>(kind);
    }
    EXPECT_EQ(Platform::GetHapticPulse(HapticKind::None).milliseconds, 0);
}

// Vibration is a substitute: it needs the option, a device without haptics, and a device that can
// vibrate. Controller rumble does not depend on the device's haptics and plays even when it has
// none. Where both apply the pulse comes first, and a controller id that is not given arrives as
// -1. Switching the service off silences all of them.
TEST(HapticsTest, WhatReachesTheDevice) {
    const std::string medium = Ms(HapticKind::MediumImpact);
    const struct {
        const char* name;
        bool haptics;
        bool vibration;
        bool active;
        HapticKind kind;
        HapticOptions options;
        std::vector<std::string> expected;
    } cases[] = {
        {"supported", true, true, true, HapticKind::MediumImpact, {}, {"pulse " + medium}},
        {"inactive", true, true, false, HapticKind::MediumImpact, {}, {}},
        {"none", true, true, true, HapticKind::None, {}, {}},
        {"out of range", true, true, true, static_cast<HapticKind>(42), {}, {}},
        {"unsupported", false, true, true, HapticKind::MediumImpact, {}, {}},
        {"fallback",
         false,
         true,
         true,
         HapticKind::MediumImpact,
         {.fallbackToVibration = true},
         {"vibrate"}},
        {"fallback without vibration",
         false,
         false,
         true,
         HapticKind::HeavyImpact,
         {.fallbackToVibration = true},
         {}},
        {"fallback not needed",
         true,
         true,
         true,
         HapticKind::MediumImpact,
         {.fallbackToVibration = true},
         {"pulse " + medium}},
        {"controller",
         false,
         false,
         true,
         HapticKind::MediumImpact,
         {.rumbleController = true, .controllerId = 2},
         {"rumble 2 " + medium}},
        {"both",
         true,
         true,
         true,
         HapticKind::MediumImpact,
         {.rumbleController = true},
         {"pulse " + medium, "rumble -1 " + medium}},
        {"controller inactive",
         true,
         true,
         false,
         HapticKind::MediumImpact,
         {.rumbleController = true},
         {}},
    };
    for (const auto& c : cases) {
        // A new log and device for each case keep calls from one row out of the next.
        std::vector<std::string> log;
        Platform::Haptics haptics(std::make_unique<FakeDevice>(c.haptics, c.vibration, log));
        haptics.SetActive(c.active);
        EXPECT_EQ(haptics.IsActive(), c.active);
        // Support describes the device and not the switch, so the inactive cases still report it.
        EXPECT_EQ(haptics.IsSupported(), c.haptics);
        haptics.Play(c.kind, c.options);
        EXPECT_EQ(log, c.expected) << c.name;
    }
}

TEST(HapticsTest, ActiveUntilSwitchedOff) {
    std::vector<std::string> log;
    Platform::Runtime runtime;
    Platform::Haptics& haptics =
        Platform::InstallHaptics(runtime, std::make_unique<FakeDevice>(true, true, log));
    EXPECT_EQ(runtime.GetService<Platform::Haptics>(), &haptics);
    EXPECT_TRUE(haptics.IsActive());
    // The service starts active, so this plays without any SetActive call.
    haptics.Play(HapticKind::Success);
    haptics.SetActive(false);
    haptics.Play(HapticKind::Success);
    haptics.SetActive(true);
    haptics.Play(HapticKind::Failure);
    // Three plays leave two entries: the one made while switched off is dropped, not held back
    // until the service is active again.
    EXPECT_EQ(log, (std::vector<std::string>{"pulse " + Ms(HapticKind::Success),
                                             "pulse " + Ms(HapticKind::Failure)}));
}

TEST(HapticsTest, WithoutADeviceEveryKindPlaysNothingAndReportsUnsupported) {
    Platform::Haptics none(Platform::MakeNoHapticDevice());
    EXPECT_FALSE(none.IsSupported());

    // The SDL backend on this machine: without haptic devices it must say so.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_HAPTIC), 0) << SDL_GetError();
    const int devices = SDL_NumHaptics();
    SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    Platform::Runtime runtime;
    Platform::Haptics& sdl = Platform::InstallHaptics(runtime);
    // On a machine that does have a haptic device this check is skipped, and the loop below still
    // exercises the backend.
    if (devices == 0) {
        EXPECT_FALSE(sdl.IsSupported());
    }
    const HapticOptions everything{.fallbackToVibration = true, .rumbleController = true};
    // There is nothing to compare here: the loop passes if each call returns, with and without the
    // options that ask for vibration and rumble.
    for (Platform::Haptics* haptics : {&none, &sdl}) {
        // The bound is inclusive, so None, with value 9, is played too: ten kinds in all.
        for (int kind = 0; kind <= static_cast<int>(HapticKind::None); ++kind) {
            haptics->Play(static_cast<HapticKind>(kind));
            haptics->Play(static_cast<HapticKind>(kind), everything);
        }
    }
}
