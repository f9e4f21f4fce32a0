// The browser's vibration interface as the haptics backend (web build only).
//
// A browser that has navigator.vibrate is the haptic engine: a pulse becomes
// one vibration of its length (the interface has no strengths, so the two
// motors' mix is lost). A browser without it reports unsupported. Controllers
// rumble through the gamepad interface's dual-rumble effect where it exists.

#include <emscripten.h>

#include "platform/device/Haptics.h"

namespace Platform {

namespace {

// A phone's plain vibration, as the fallback plays it.
constexpr int kVibrationMilliseconds = 400;

// clang-format off
EM_JS(int, roadguard_can_vibrate, (), {
    return (typeof navigator !== "undefined" && typeof navigator.vibrate === "function") ? 1 : 0;
});

EM_JS(void, roadguard_vibrate, (int milliseconds), {
    try { navigator.vibrate(milliseconds); } catch (e) { /* refused without a user gesture */ }
});

// Rumbles controller `id` (-1: the first that can) with the two motors' strengths.
EM_JS(void, roadguard_rumble, (int id, float strong, float weak, int milliseconds), {
    if (typeof navigator === "undefined" || !navigator.getGamepads) return;
    const pads = Array.from(navigator.getGamepads()).filter(
        (p) => p && p.vibrationActuator && (id < 0 || p.index === id));
    if (pads.length === 0) return;
    pads[0].vibrationActuator.playEffect("dual-rumble", {
        duration: milliseconds, strongMagnitude: strong, weakMagnitude: weak
    }).catch(() => {});
});
// clang-format on

class WebHapticDevice final : public HapticDevice {
public:
    bool HasHaptics() override { return roadguard_can_vibrate() != 0; }
    bool HasVibration() override { return roadguard_can_vibrate() != 0; }
    void PlayPulse(const HapticPulse& pulse) override { roadguard_vibrate(pulse.milliseconds); }
    void Vibrate() override { roadguard_vibrate(kVibrationMilliseconds); }
    void RumbleController(int controllerId, const HapticPulse& pulse) override {
        roadguard_rumble(controllerId, pulse.strong, pulse.weak, pulse.milliseconds);
    }
};

}  // namespace

std::unique_ptr<HapticDevice> MakeWebHapticDevice() {
    return std::make_unique<WebHapticDevice>();
}

}  // namespace Platform
