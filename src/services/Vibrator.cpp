/*
 * Treats the saved switch as the source of truth: a change is written through SaveLoadManager
 * first, then read back into the haptics service's active flag. The operations are static and use
 * no instance; the surviving component is needed only for the first sync.
 */
#include "services/Vibrator.h"

#include "core/SaveLoadManager.h"
#include "platform/data/Reflect.h"

namespace {

// Looked up anew on each call; both callers test the result for null.
Platform::Haptics* GetHaptics() {
    return Platform::Runtime::Current().GetService<Platform::Haptics>();
}

void SyncActiveFlag() {
    if (Platform::Haptics* haptics = GetHaptics())
        haptics->SetActive(SaveLoadManager::HasVibration());
}

// The scene-event form: the kind by its value (medium impact is 5).
void HapticOfKind(int kind) {
    Vibrator::Haptic(static_cast<Platform::HapticKind>(kind));
}

}  // namespace

void Vibrator::Reflect(Platform::TypeBuilder<Vibrator>& t) {
    t.Operation("ChangeVibrationStatus", &Vibrator::ChangeVibrationStatus)
        .Operation("EnableVibration", &Vibrator::EnableVibration)
        .Operation("Haptic", &HapticOfKind);
}

void Vibrator::Awake() {
    if (!I) {
        Init();
        return;
    }
    Platform::Destroy(GetGameObject());
}

void Vibrator::Init() {
    I = this;
    Platform::DontDestroyOnLoad(GetGameObject());
    // Brings the service in line with the save at start-up, before the switch is changed. Later
    // copies never get here.
    SyncActiveFlag();
}

void Vibrator::ChangeVibrationStatus() {
    SaveLoadManager::ChangeVibrationStatus();
    SyncActiveFlag();
}

void Vibrator::EnableVibration(bool isEnabled) {
    SaveLoadManager::SetVibrationStatus(isEnabled);
    SyncActiveFlag();
}

void Vibrator::Haptic(Platform::HapticKind type) {
    Platform::Haptics* haptics = GetHaptics();
    // The default options are the ones wanted: no plain-vibration fallback, no
    // controller rumble, controller -1.
    if (haptics && haptics->IsSupported())
        haptics->Play(type, Platform::HapticOptions{});
}
