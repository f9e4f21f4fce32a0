// SDL's haptic devices as the haptics backend. SDL stays in this file.
//
// The first device that drives two motors separately (SDL's left/right effect)
// is the haptic engine; any device that can rumble at all can give a plain
// vibration. Controllers are SDL's haptic devices by index.

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/log/Log.h"
#include "platform/device/Haptics.h"

namespace Platform {

namespace {

// A phone's plain vibration, as the fallback plays it.
constexpr float kVibrationStrength = 0.75f;
constexpr std::uint32_t kVibrationMilliseconds = 400;

std::uint16_t Magnitude(float strength) {
    return static_cast<std::uint16_t>(std::clamp(strength, 0.0f, 1.0f) * 65535.0f);
}

class SdlHapticDevice final : public HapticDevice {
public:
    SdlHapticDevice() = default;
    ~SdlHapticDevice() override;
    SdlHapticDevice(const SdlHapticDevice&) = delete;
    SdlHapticDevice& operator=(const SdlHapticDevice&) = delete;

    bool HasHaptics() override { return Engine() != nullptr; }
    bool HasVibration() override { return FirstRumble(nullptr) != nullptr; }
    void PlayPulse(const HapticPulse& pulse) override;
    void Vibrate() override;
    void RumbleController(int controllerId, const HapticPulse& pulse) override;

private:
    struct Device {
        SDL_Haptic* haptic = nullptr;
        int index = 0;  // SDL's device index, which names a controller
        bool leftRight = false;
        bool rumble = false;
        int effect = -1;  // the engine's one left/right effect, made on first use
    };

    // Starts SDL's haptic subsystem and opens the devices, once.
    void Start();
    Device* Engine();
    Device* FirstRumble(const Device* except);

    bool started_ = false;
    bool subsystem_ = false;
    std::vector<Device> devices_;
};

SdlHapticDevice::~SdlHapticDevice() {
    for (Device& d : devices_)
        SDL_HapticClose(d.haptic);
    if (subsystem_)
        SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void SdlHapticDevice::Start() {
    if (started_)
        return;
    started_ = true;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        Log::Info("no haptics: {}", SDL_GetError());
        return;
    }
    subsystem_ = true;
    const int count = SDL_NumHaptics();
    for (int i = 0; i < count; ++i) {
        Device d;
        d.index = i;
        d.haptic = SDL_HapticOpen(i);
        if (d.haptic == nullptr) {
            Log::Info("haptic device {} cannot be opened: {}", i, SDL_GetError());
            continue;
        }
        d.leftRight = (SDL_HapticQuery(d.haptic) & SDL_HAPTIC_LEFTRIGHT) != 0;
        d.rumble =
            SDL_HapticRumbleSupported(d.haptic) == SDL_TRUE && SDL_HapticRumbleInit(d.haptic) == 0;
        devices_.push_back(d);
    }
    Log::Info("haptic devices: {} found, {} usable", count, devices_.size());
}

SdlHapticDevice::Device* SdlHapticDevice::Engine() {
    Start();
    const auto it =
        std::find_if(devices_.begin(), devices_.end(), [](const Device& d) { return d.leftRight; });
    return it == devices_.end() ? nullptr : &*it;
}

SdlHapticDevice::Device* SdlHapticDevice::FirstRumble(const Device* except) {
    Start();
    for (Device& d : devices_) {
        if (d.rumble && &d != except)
            return &d;
    }
    return nullptr;
}

void SdlHapticDevice::PlayPulse(const HapticPulse& pulse) {
    Device* engine = Engine();
    if (engine == nullptr)
        return;
    SDL_HapticEffect effect{};
    effect.type = SDL_HAPTIC_LEFTRIGHT;
    effect.leftright.length = static_cast<std::uint32_t>(std::max(pulse.milliseconds, 0));
    effect.leftright.large_magnitude = Magnitude(pulse.strong);
    effect.leftright.small_magnitude = Magnitude(pulse.weak);
    // One effect slot, rewritten per pulse: devices have few slots.
    if (engine->effect < 0) {
        engine->effect = SDL_HapticNewEffect(engine->haptic, &effect);
    } else if (SDL_HapticUpdateEffect(engine->haptic, engine->effect, &effect) != 0) {
        Log::Debug("haptic pulse not updated: {}", SDL_GetError());
        return;
    }
    if (engine->effect < 0 || SDL_HapticRunEffect(engine->haptic, engine->effect, 1) != 0) {
        Log::Debug("haptic pulse not played: {}", SDL_GetError());
    }
}

void SdlHapticDevice::Vibrate() {
    Device* device = FirstRumble(nullptr);
    if (device &&
        SDL_HapticRumblePlay(device->haptic, kVibrationStrength, kVibrationMilliseconds) != 0) {
        Log::Debug("vibration not played: {}", SDL_GetError());
    }
}

void SdlHapticDevice::RumbleController(int controllerId, const HapticPulse& pulse) {
    Start();
    Device* device = nullptr;
    if (controllerId < 0) {
        // The first controller other than the device's own haptic engine.
        device = FirstRumble(Engine());
    } else {
        const auto it = std::find_if(devices_.begin(), devices_.end(), [&](const Device& d) {
            return d.index == controllerId && d.rumble;
        });
        if (it != devices_.end())
            device = &*it;
    }
    if (device == nullptr)
        return;
    const float strength = std::max(pulse.strong, pulse.weak);
    if (SDL_HapticRumblePlay(device->haptic, strength,
                             static_cast<std::uint32_t>(pulse.milliseconds)) != 0) {
        Log::Debug("controller rumble not played: {}", SDL_GetError());
    }
}

}  // namespace

std::unique_ptr<HapticDevice> MakeSdlHapticDevice() {
    return std::make_unique<SdlHapticDevice>();
}

}  // namespace Platform
