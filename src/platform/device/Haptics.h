#pragma once
// Haptics: the haptics service. Plays short haptic pulses of ten kinds on
// the device, while active. Whether the device has a haptic engine at all is
// IsSupported(); a device without one plays nothing unless the caller asks
// for a plain vibration instead. Nothing here blocks: a pulse is handed to
// the device and runs on its own.
//
// Game code reaches it as a Runtime service:
//     Runtime::Current().GetService<Platform::Haptics>()

#include <array>
#include <memory>
#include <string_view>

#include "platform/scene/Runtime.h"

namespace Platform {

// The kinds of haptic, with the values the game stores and passes around.
enum class HapticKind : int {
    Selection = 0,
    Success = 1,
    Warning = 2,
    Failure = 3,
    LightImpact = 4,
    MediumImpact = 5,
    HeavyImpact = 6,
    RigidImpact = 7,
    SoftImpact = 8,
    None = 9,
};

// How one haptic is played. The defaults are what the game uses.
struct HapticOptions {
    bool fallbackToVibration = false;  // no haptic engine: play a plain vibration instead
    bool rumbleController = false;     // also rumble a game controller
    int controllerId = -1;             // the controller to rumble; -1: the first one
};

// What a kind feels like: the two motors' strengths (0 to 1) and the length.
struct HapticPulse {
    float strong = 0;  // the large, low-frequency motor
    float weak = 0;    // the small, high-frequency motor
    int milliseconds = 0;
};

// The pulse of a kind; None gives an empty pulse.
[[nodiscard]] HapticPulse GetHapticPulse(HapticKind kind);

// The kinds that play a pulse (all but None), and their names in run reports:
// "selection", "success", "warning", "failure", "lightImpact", "mediumImpact",
// "heavyImpact", "rigidImpact", "softImpact".
inline constexpr int kPlayableHapticKinds = 9;
static_assert(kPlayableHapticKinds == static_cast<int>(HapticKind::None),
              "every kind before None plays a pulse");
[[nodiscard]] std::string_view GetHapticKindName(HapticKind kind);

// A device backend: SDL's haptic devices on the desktop, or none.
class HapticDevice {
public:
    virtual ~HapticDevice() = default;
    // A haptic engine that plays distinct pulses.
    [[nodiscard]] virtual bool HasHaptics() = 0;
    // Any vibration at all, if only a plain one.
    [[nodiscard]] virtual bool HasVibration() = 0;
    virtual void PlayPulse(const HapticPulse& pulse) = 0;
    virtual void Vibrate() = 0;
    virtual void RumbleController(int controllerId, const HapticPulse& pulse) = 0;
};

class Haptics final : public Service {
public:
    explicit Haptics(std::unique_ptr<HapticDevice> device);
    ~Haptics() override;

    // While inactive nothing plays (the player's haptics switch). Active at first.
    void SetActive(bool active) { active_ = active; }
    [[nodiscard]] bool IsActive() const { return active_; }
    // Whether the device has a haptic engine.
    [[nodiscard]] bool IsSupported();
    // Plays one haptic of `kind`; None, or an inactive service, plays nothing.
    void Play(HapticKind kind, const HapticOptions& options = {});
    // How many pulses of `kind` the device's haptic engine played in this run
    // (a plain-vibration fallback or a controller rumble is not counted).
    [[nodiscard]] int GetPlayedCount(HapticKind kind) const;

private:
    std::unique_ptr<HapticDevice> device_;
    bool active_ = true;
    std::array<int, kPlayableHapticKinds> played_{};
};

// SDL's haptic devices. Only SDL's haptic subsystem is started, and only when
// first asked; a machine without devices reports unsupported.
[[nodiscard]] std::unique_ptr<HapticDevice> MakeSdlHapticDevice();
// The browser's vibration interface (web build only): supported where the
// browser has navigator.vibrate, unsupported otherwise.
[[nodiscard]] std::unique_ptr<HapticDevice> MakeWebHapticDevice();
// A device without haptics or vibration, for runs that must not touch hardware.
[[nodiscard]] std::unique_ptr<HapticDevice> MakeNoHapticDevice();
// A phone's haptic engine with nothing behind it: supported, and every pulse
// goes nowhere. Headless runs play on it, so their reports count the pulses a
// phone would have felt without touching this machine's hardware.
[[nodiscard]] std::unique_ptr<HapticDevice> MakeSilentHapticDevice();

// Installs Haptics on the device's own backend: SDL's haptic devices on the
// desktop, the browser's vibration interface on the web.
Haptics& InstallHaptics(Runtime& runtime);
// Installs Haptics on a given device backend.
Haptics& InstallHaptics(Runtime& runtime, std::unique_ptr<HapticDevice> device);

}  // namespace Platform
