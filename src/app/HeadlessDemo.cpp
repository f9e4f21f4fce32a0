/*
 * Plays the game without a window by pressing the menu's play button with queued pointer events,
 * then prints what came of it. The order matters: the options are completed first, the host is set
 * up, the tap is queued, the frames run, and the outcome is read while the host still exists. The
 * tap needs a finished Setup because it looks for the button in the active scene. The temporary
 * save folder lasts for the whole call and is removed on return.
 */
#include "app/HeadlessDemo.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/GameHost.h"
#include "core/GameManager.h"
#include "platform/input/PointerInput.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace App {

namespace {

// The menu fades in over its first 0.2 s; tap after that.
constexpr double kTapTime = 0.5;

// A folder made for one demo run and removed with everything in it (the save and
// the analytics log beside it) when the run is over.
class DemoSaveFolder {
public:
    // path_ is set only once the folder exists, so an empty path_ means there is none; IsMade and
    // the destructor rely on that.
    DemoSaveFolder() {
        std::error_code error;
        const std::filesystem::path base = std::filesystem::temp_directory_path(error);
        if (error) {
            Platform::Log::Error("demo: no temporary folder for the demo's save (see TMPDIR): {}",
                                 error.message());
            return;
        }
        std::string pattern = (base / "roadguard-demo-XXXXXX").string();
        // mkdtemp replaces the six X's in place, so it needs a writable buffer, and pattern holds
        // the real name afterwards.
        if (!mkdtemp(pattern.data())) {
            Platform::Log::Error("demo: cannot make a folder for the demo's save in '{}'",
                                 base.string());
            return;
        }
        path_ = pattern;
    }
    ~DemoSaveFolder() {
        if (path_.empty())
            return;
        std::error_code error;
        // The error_code overload reports a failed removal instead of throwing, which in a
        // destructor would end the program.
        std::filesystem::remove_all(path_, error);
        if (error)
            Platform::Log::Warning("demo: could not remove '{}': {}", path_.string(),
                                   error.message());
    }
    // A copy would remove the folder while the other object still uses it.
    DemoSaveFolder(const DemoSaveFolder&) = delete;
    DemoSaveFolder& operator=(const DemoSaveFolder&) = delete;

    [[nodiscard]] bool IsMade() const { return !path_.empty(); }
    [[nodiscard]] std::filesystem::path GetSavePath() const { return path_ / "save.db"; }

private:
    std::filesystem::path path_;
};

void QueueTapOnPlay(GameHost& host) {
    Platform::Runtime& runtime = host.GetRuntime();
    Platform::GameObject* play =
        runtime.GetActiveScene().FindByPath("/Canvas/Main Menu/Play Button");
    auto* rect = play ? play->GetComponent<Platform::RectTransform>() : nullptr;
    auto* input = runtime.GetService<Platform::PointerInput>();
    if (!rect || !input) {
        std::puts("demo: the main menu has no play button; the scene runs as it is");
        return;
    }
    const Platform::Vector2 at = rect->GetScreenRect().Center();
    // Down at 0.5 s and up at 0.55 s: at the default step of 1/60 s the press lasts about three
    // frames.
    input->AddReplayEvents({{Platform::PointerEventType::Down, at, kTapTime},
                            {Platform::PointerEventType::Up, at, kTapTime + 0.05}});
    std::printf("demo: tapping PLAY at (%.0f, %.0f) at %.1f s\n", at.x, at.y, kTapTime);
}

}  // namespace

int RunHeadlessDemo(Options options) {
    options.headless = true;
    // RunHeadless needs a limit or a replay's end to stop; 30 s is about 1800 frames at the
    // default step.
    if (!options.maxSeconds)
        options.maxSeconds = 30;
    // Declared before the host, so the save is closed before its folder goes.
    DemoSaveFolder folder;
    if (options.savePath.empty()) {
        // A missing folder matters only here, since a run with --save does not use it.
        if (!folder.IsMade())
            return kExitFailure;
        options.savePath = folder.GetSavePath().string();
        std::puts("demo: playing on a fresh save of its own; your progress is left alone");
    }
    GameHost host(options);
    if (!host.Setup())
        return kExitFailure;
    // A replay file brings its own input, which an extra tap would disturb.
    if (options.inputFile.empty())
        QueueTapOnPlay(host);
    const int code = host.RunHeadless();
    const RunReport& report = host.GetReport();
    std::printf("demo: %.1f s of game time in %ld frames; %zu level(s) started; the game is %s\n",
                host.GetGameTime(), host.GetRuntime().GetClock().frameCount,
                report.GetLevels().size(),
                Game::Scripts::Core::GameManager::IsRunning ? "running" : "not running");
    return code;
}

}  // namespace App
