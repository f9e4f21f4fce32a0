#include "app/Registration.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/GameHost.h"
#include "core/CoreTypes.h"
#include "finale/FinaleTypes.h"
#include "input/InputTypes.h"
#include "girl/GirlTypes.h"
#include "mobs/MobsTypes.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/audio/Audio.h"
#include "platform/audio/MixBus.h"
#include "platform/audio/OfflineMixer.h"
#include "platform/audio/SdlMixerBackend.h"
#include "platform/data/AssetLibrary.h"
#include "platform/visual/VisualTypes.h"
#include "platform/input/PointerInput.h"
#include "platform/log/Log.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/PictureFile.h"
#include "platform/device/Analytics.h"
#include "platform/device/Haptics.h"
#include "platform/device/DeviceTypes.h"
#include "platform/storage/SaveStore.h"
#include "platform/tween/TweenEngine.h"
#include "player/PlayerTypes.h"
#include "platform/ui/UIEventSystem.h"
#include "services/ServicesTypes.h"
#include "components/ComponentsTypes.h"
#include "ui/UiTypes.h"

namespace App {

std::string DefaultAssetsDir() {
    // A variable that is set but empty counts as unset. A set one is returned as it is, without a
    // check that the folder exists.
    if (const char* env = std::getenv("ROADGUARD_ASSETS"); env && *env)
        return env;
    // The package puts the program in <prefix>/bin and its data in <prefix>/share.
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // Two parent steps drop the program's name and its bin folder: /usr/bin/roadguard gives
        // /usr/share/roadguard/assets.
        const std::filesystem::path installed =
            exe.parent_path().parent_path() / "share" / "roadguard" / "assets";
        // Requiring project.json keeps a program run from elsewhere, such as a build folder, from
        // taking a path that holds no assets; it then falls through to the compiled-in folder.
        if (std::filesystem::is_regular_file(installed / "project.json", ec))
            return installed.string();
    }
    return ROADGUARD_ASSETS_DIR;
}

void RegisterAllTypes() {
    Platform::RegisterVisualTypes();
    Platform::RegisterStorageTypes();
    Platform::RegisterDeviceTypes();
    Platform::RegisterInputTypes();
    Platform::RegisterUiTypes();
    Platform::RegisterTweenTypes();
    Platform::RegisterPhysicsTypes();
    Platform::RegisterAnimationTypes();
    Platform::RegisterRenderValidators();
    // The game, one line per subsystem folder.
    Game::RegisterCoreTypes();
    Game::RegisterPlayerTypes();
    Game::RegisterInputTypes();
    Game::RegisterMobsTypes();
    Game::RegisterGirlTypes();
    Game::RegisterFinaleTypes();
    Game::RegisterUiTypes();
    Game::RegisterServicesTypes();
    Game::RegisterComponentsTypes();
}

namespace {

// What plays the run's sounds: the offline mixer for --audio-out, nothing for other
// headless runs and screenshots, else the sound device (nothing, with a warning, without one).
std::unique_ptr<Platform::AudioBackend> MakeAudioBackend(const Options& o) {
    if (!o.audioOutFile.empty()) {
        std::unique_ptr<Platform::AudioBackend> file =
            Platform::OfflineMixer::Open(o.audioOutFile, Platform::MixBus::kSampleRate);
        if (!file)
            Platform::Log::Error("--audio-out: cannot write '{}'", o.audioOutFile);
        return file;
    }
    if (o.headless || !o.screenshotFile.empty())
        return Platform::MakeSilentAudioBackend();
    Platform::SdlMixerOptions device;
#ifdef __EMSCRIPTEN__
    // The browser's audio processing runs on the page's own thread: a longer buffer rides
    // out a busy frame.
    device.bufferFrames = 1024;
#endif
    std::unique_ptr<Platform::AudioBackend> backend = Platform::MakeSdlMixerBackend(device);
    return backend ? std::move(backend) : Platform::MakeSilentAudioBackend();
}

}  // namespace

bool InstallPlatformServices(GameHost& host) {
    const Options& o = host.GetOptions();
    Platform::Runtime& runtime = host.GetRuntime();
    const std::filesystem::path save =
        o.savePath.empty() ? Platform::DefaultSavePath() : std::filesystem::path(o.savePath);
    Platform::InstallSaveStore(runtime, save);
    Platform::InstallAnalytics(runtime, Platform::AnalyticsPathBeside(save));
    // A headless run stands in for a phone: its pulses are counted for the report
    // and go nowhere, instead of rumbling whatever this machine has plugged in.
    if (o.headless)
        Platform::InstallHaptics(runtime, Platform::MakeSilentHapticDevice());
    else
        Platform::InstallHaptics(runtime);
    std::unique_ptr<Platform::AudioBackend> audio = MakeAudioBackend(o);
    if (!audio)
        return false;
    const auto* assets = runtime.GetService<Platform::AssetLibrary>();
    Platform::InstallAudio(
        runtime, std::move(audio),
        (assets ? assets->GetRoot() : std::filesystem::path(DefaultAssetsDir())) / "audio" /
            "sounds.json");

    // Input first: the UI looks at the frame's pointer events after they are read.
    Platform::PointerInput& input = Platform::InstallInput(runtime);
    Platform::InstallUi(runtime);
    Platform::InstallPhysics(runtime);
    // Animators advance after tweens, so a tween's callback sets a trigger in time.
    Platform::InstallTweens(runtime);
    Platform::InstallAnimation(runtime);
    if (!o.inputFile.empty() && !input.LoadReplay(o.inputFile))
        return false;
    if (!o.recordFile.empty() && !input.StartRecording(o.recordFile)) {
        Platform::Log::Error("cannot record to '{}'", o.recordFile);
        return false;
    }
    return true;
}

}  // namespace App
