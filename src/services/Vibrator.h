#pragma once
// Vibrator: links the saved haptics switch to the haptics service for the
// whole run of the app. The first instance stays in charge across scene loads;
// the copy each reloaded scene brings removes itself. Its operations have no
// caller in the game's code: they are there for scene events and tools.

#include "platform/device/Haptics.h"
#include "platform/scene/Component.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

class Vibrator : public Platform::Component {
public:
    // The surviving instance; null until the first one's creation hook.
    inline static Platform::Ref<Vibrator> I;

    static void Reflect(Platform::TypeBuilder<Vibrator>& t);

    void Awake() override;

    // Flips the saved switch, then sets the service's active flag from it.
    static void ChangeVibrationStatus();
    // Writes the saved switch, then sets the service's active flag from it.
    static void EnableVibration(bool isEnabled);
    // Plays one haptic of `type` where the device supports haptics. The saved
    // switch reaches the service only through its active flag.
    static void Haptic(Platform::HapticKind type = Platform::HapticKind::MediumImpact);

private:
    void Init();
};
