/*
 * Maps each haptic kind to a fixed pulse and plays it on a replaceable device backend.
 * Haptics::Play drops calls that must stay silent, looks up the pulse, then chooses between the
 * haptic engine and a plain vibration, with controller rumble as an independent extra. Only pulses
 * given to the engine are counted. The two backends here do nothing and differ only in what they
 * claim to support, which decides whether Play counts.
 */
#include "platform/device/Haptics.h"

namespace Platform {

namespace {

class NoHapticDevice final : public HapticDevice {
public:
    bool HasHaptics() override { return false; }
    bool HasVibration() override { return false; }
    void PlayPulse(const HapticPulse&) override {}
    void Vibrate() override {}
    void RumbleController(int, const HapticPulse&) override {}
};

// Claiming support sends Play down its engine branch, so the counts rise although PlayPulse is
// empty.
class SilentHapticDevice final : public HapticDevice {
public:
    bool HasHaptics() override { return true; }
    bool HasVibration() override { return true; }
    void PlayPulse(const HapticPulse&) override {}
    void Vibrate() override {}
    void RumbleController(int, const HapticPulse&) override {}
};

}  // namespace

std::string_view GetHapticKindName(HapticKind kind) {
    switch (kind) {
        case HapticKind::Selection:
            return "selection";
        case HapticKind::Success:
            return "success";
        case HapticKind::Warning:
            return "warning";
        case HapticKind::Failure:
            return "failure";
        case HapticKind::LightImpact:
            return "lightImpact";
        case HapticKind::MediumImpact:
            return "mediumImpact";
        case HapticKind::HeavyImpact:
            return "heavyImpact";
        case HapticKind::RigidImpact:
            return "rigidImpact";
        case HapticKind::SoftImpact:
            return "softImpact";
        case HapticKind::None:
            break;
    }
    // None and values outside the enumeration both end here. The names are string literals, so the
    // returned view stays valid.
    return "none";
}

// A playable kind needs a length above 0, since Play takes a pulse of 0 milliseconds as a sign of
// an invalid kind.
HapticPulse GetHapticPulse(HapticKind kind) {
    // Notifications are longer and use both motors; impacts are single taps
    // whose weight moves from the small motor to the large one.
    switch (kind) {
        case HapticKind::Selection:
            return {.strong = 0.0f, .weak = 0.35f, .milliseconds = 15};
        case HapticKind::Success:
            return {.strong = 0.45f, .weak = 0.6f, .milliseconds = 80};
        case HapticKind::Warning:
            return {.strong = 0.65f, .weak = 0.45f, .milliseconds = 110};
        case HapticKind::Failure:
            return {.strong = 0.9f, .weak = 0.5f, .milliseconds = 140};
        case HapticKind::LightImpact:
            return {.strong = 0.0f, .weak = 0.55f, .milliseconds = 25};
        case HapticKind::MediumImpact:
            return {.strong = 0.5f, .weak = 0.35f, .milliseconds = 35};
        case HapticKind::HeavyImpact:
            return {.strong = 1.0f, .weak = 0.4f, .milliseconds = 45};
        case HapticKind::RigidImpact:
            return {.strong = 0.7f, .weak = 0.9f, .milliseconds = 20};
        case HapticKind::SoftImpact:
            return {.strong = 0.4f, .weak = 0.0f, .milliseconds = 60};
        case HapticKind::None:
            break;
    }
    return {};
}

// A null device is replaced by the one without haptics, so device_ is never null and the methods
// use it unchecked.
Haptics::Haptics(std::unique_ptr<HapticDevice> device)
    : device_(device ? std::move(device) : MakeNoHapticDevice()) {}

Haptics::~Haptics() = default;

bool Haptics::IsSupported() {
    return device_->HasHaptics();
}

void Haptics::Play(HapticKind kind, const HapticOptions& options) {
    if (!active_ || kind == HapticKind::None)
        return;
    const HapticPulse pulse = GetHapticPulse(kind);
    // For example, a kind of 42 falls through the switch to an empty pulse and stops here, before
    // it could index past the end of played_.
    if (pulse.milliseconds <= 0)
        return;  // a value outside the enumeration
    if (device_->HasHaptics()) {
        device_->PlayPulse(pulse);
        // A kind with a pulse is one of the playable ones, so it indexes the counts.
        ++played_[static_cast<std::size_t>(kind)];
    } else if (options.fallbackToVibration && device_->HasVibration()) {
        // Tried only without a haptic engine, and not counted as played.
        device_->Vibrate();
    }
    // Runs whichever branch was taken above, so a controller can rumble even when the device
    // itself played nothing.
    if (options.rumbleController)
        device_->RumbleController(options.controllerId, pulse);
}

int Haptics::GetPlayedCount(HapticKind kind) const {
    // The cast to an unsigned type turns a negative kind into a huge index, so the one comparison
    // rejects both ends. None is 9, equal to the array's size, and gives 0.
    const auto index = static_cast<std::size_t>(kind);
    return index < played_.size() ? played_[index] : 0;
}

std::unique_ptr<HapticDevice> MakeNoHapticDevice() {
    return std::make_unique<NoHapticDevice>();
}

std::unique_ptr<HapticDevice> MakeSilentHapticDevice() {
    return std::make_unique<SilentHapticDevice>();
}

Haptics& InstallHaptics(Runtime& runtime) {
#ifdef __EMSCRIPTEN__
    // The backend is chosen at compile time, so each build refers to only one of the two
    // factories.
    return InstallHaptics(runtime, MakeWebHapticDevice());
#else
    return InstallHaptics(runtime, MakeSdlHapticDevice());
#endif
}

Haptics& InstallHaptics(Runtime& runtime, std::unique_ptr<HapticDevice> device) {
    // The runtime takes ownership of the service; the caller gets a reference to it.
    return runtime.SetService(std::make_unique<Haptics>(std::move(device)));
}

}  // namespace Platform
