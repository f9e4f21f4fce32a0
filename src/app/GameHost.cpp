#include "app/GameHost.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_map>

#include "app/AutoplayBot.h"
#include "app/HumanPlayer.h"
#include "app/Registration.h"
#include "app/SceneScreenView.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelHandler.h"
#include "core/SaveLoadManager.h"
#include "platform/data/AssetLibrary.h"
#include "platform/data/FileAccess.h"
#include "platform/data/ProjectSettings.h"
#include "platform/data/Reflect.h"
#include "platform/data/Snapshot.h"
#include "platform/log/Log.h"
#include "platform/scene/Random.h"
#include "platform/scene/Screen.h"
#include "platform/audio/Audio.h"
#include "platform/device/Analytics.h"
#include "platform/device/Haptics.h"
#include "platform/input/PointerInput.h"
#include "platform/render/Window.h"
#include "services/AnalyticsHandler.h"
#include "ui/UIManager.h"

namespace App {

namespace {

// Limits compare against summed float frame times; forgive their rounding.
constexpr double kTimeEpsilon = 1e-6;

bool WriteJsonFile(const std::string& path, const Platform::Json& json) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << json.dump(2) << '\n';
    // Closed before the test, because the last buffered bytes may only reach the disk here and a
    // full disk would otherwise go unnoticed. A file that did not open fails the same test.
    out.close();
    if (!out) {
        Platform::Log::Error("cannot write '{}'", path);
        return false;
    }
    return true;
}

}  // namespace

GameHost::GameHost(Options options) : options_(std::move(options)) {}

GameHost::~GameHost() = default;

std::unique_ptr<Autoplayer> GameHost::MakeAutoplayer(Platform::PointerInput& pointer) {
    if (options_.autoplayer == AutoplayerKind::Human) {
        return std::make_unique<HumanPlayer>(std::make_unique<SceneScreenView>(*runtime_), pointer,
                                             options_.seed);
    }
    return std::make_unique<AutoplayBot>(*runtime_, pointer);
}

bool GameHost::Setup() {
    started_ = std::chrono::steady_clock::now();
    Platform::Random::Seed(options_.seed);
    // The game's screen is the part of a window of --screen's size that it draws in.
    const Platform::WindowViewport screen =
        Platform::Window::FitViewport(options_.screenWidth, options_.screenHeight, kWidestAspect);
    Platform::Screen::SetSize(screen.width, screen.height);
    RegisterAllTypes();
    // The game's state that outlives scenes starts as a fresh app's would, also
    // for a second run in one process (a test's): a level left running, or a
    // RETRY's tap-anywhere start, belongs to the run before.
    Game::Scripts::Core::GameManager::CanStart = false;
    Game::Scripts::Core::GameManager::IsRunning = false;
    Game::Scripts::Core::GameManager::IsLevelEnd = false;
    UIManager::ForgetRestart();

    runtime_ = std::make_unique<Platform::Runtime>();
    const std::string assetsDir =
        options_.assetsDir.empty() ? DefaultAssetsDir() : options_.assetsDir;
    assets_ = &runtime_->SetService(std::make_unique<Platform::AssetLibrary>(assetsDir));
    assets_->LoadProjectSettings();
    runtime_->GetClock().fixedDeltaTime = Platform::ProjectSettings::Current().GetFixedStep();
    if (!InstallPlatformServices(*this))
        return false;
    if (options_.autoplay) {
        if (auto* pointer = runtime_->GetService<Platform::PointerInput>())
            autoplayer_ = MakeAutoplayer(*pointer);
    }
    if (auto* analytics = runtime_->GetService<Platform::Analytics>()) {
        (void)analytics->Subscribe(
            [this](const Platform::AnalyticsEvent& e) { report_.OnAnalytics(e, GetGameTime()); });
    }

    if (auto* audio = runtime_->GetService<Platform::Audio>())
        audio->Subscribe([this](const std::string& name) { report_.OnSound(name); });

    if (const auto* input = runtime_->GetService<Platform::PointerInput>())
        replaysFrames_ = input->GetPendingFrameCount() > 0;

    // A win whose advance never came (closed on the win panel) moves on first; --level,
    // applied after it, still has the last word.
    (void)SaveLoadManager::CompleteRecordedWin();
    if (!ApplyLevelOptions())
        return false;
    std::unordered_map<std::string, std::string> variants;
    if (!options_.sceneName.empty()) {
        if (!assets_->LoadScene(options_.sceneName)) {
            Platform::Log::Error("--scene: scenes/{}.json could not be loaded", options_.sceneName);
            return false;
        }
        variants.emplace("Game", options_.sceneName);
    } else if (!assets_->LoadScene("Game")) {
        // A folder without the game (an empty one, the wrong one) has nothing to run.
        Platform::Log::Error(
            "the data folder '{}' has no game scene (scenes/Game.json); "
            "nothing to play",
            assetsDir);
        return false;
    }
    Platform::UseAssetLibraryForScenes(*runtime_, *assets_, std::move(variants));
    runtime_->LoadSceneNow("Game");
    return true;
}

std::optional<std::filesystem::path> ResolveTestLevelFile(const std::string& given,
                                                          const Platform::AssetLibrary& assets) {
    // A path as given, else relative to the assets folder, as the game's own data names
    // levels ("levels/Level5.json").
    const std::filesystem::path file = given;
    std::string problem = Platform::DescribeUnusableFile(file, Platform::FileOrigin::User);
    if (problem.empty())
        return file;
    if (file.is_relative() && problem == "does not exist") {
        const std::filesystem::path inAssets = assets.GetRoot() / file;
        problem = Platform::DescribeUnusableFile(inAssets, Platform::FileOrigin::User);
        if (problem.empty())
            return inAssets;
    }
    if (problem == "does not exist") {
        Platform::Log::Error("--test-level: no file '{}', neither here nor in the assets folder {}",
                             given, assets.GetRoot().string());
    } else {
        Platform::Log::Error("--test-level: '{}' {}", given, problem);
    }
    return std::nullopt;
}

bool GameHost::ApplyLevelOptions() {
    if (options_.level)
        SaveLoadManager::SetLevel(*options_.level);
    if (options_.testLevelFile.empty())
        return true;
    const std::optional<std::filesystem::path> file =
        ResolveTestLevelFile(options_.testLevelFile, *assets_);
    if (!file)
        return false;
    auto level = assets_->LoadTemplateFile(*file);
    // The null test guards the dereference after it.
    if (!level || !Level::CheckIsLevel(*level, *assets_)) {
        Platform::Log::Error("--test-level: '{}' is not a level file", options_.testLevelFile);
        return false;
    }
    const auto isLevel = [](const Platform::Component& c) {
        return dynamic_cast<const Level*>(&c) != nullptr;
    };
    if (Platform::detail::TemplateFailsCheck(*level, isLevel)) {
        Platform::Log::Error("--test-level: '{}' cannot be played: see its errors above",
                             options_.testLevelFile);
        return false;
    }
    // The template is moved away here, so `level` must not be used afterwards.
    LevelHandler::SetTestLevelOverride({std::move(level), options_.testLevelFile});
    return true;
}

void GameHost::RunFrame(float frameTime) {
    frameTime = StartFrame(frameTime);
    const auto before = std::chrono::steady_clock::now();
    if (autoplayer_)
        autoplayer_->BeforeFrame();
    runtime_->Frame(frameTime);
    report_.AddFrame(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count());
    WriteDumpIfDue();
    CheckForStuckLevel();
}

void GameHost::CheckForStuckLevel() {
    if (!options_.maxLevelSeconds || stuck_)
        return;
    // From the open level's start, else from the last level's end (or the run's start):
    // a game that never starts its next level is as stuck as one that never ends it.
    const std::vector<LevelRecord>& levels = report_.GetLevels();
    // With a limit of 60 s, a level begun at 100 s stops the run at 160 s if it is still open. If
    // it ended after 30 s, the count starts again at 130 s and the run stops at 190 s unless
    // another level begins.
    double since = 0;
    if (!levels.empty()) {
        const LevelRecord& last = levels.back();
        since = last.outcome == "unfinished" ? last.startTime : last.startTime + last.duration;
    }
    if (GetGameTime() - since + kTimeEpsilon < *options_.maxLevelSeconds)
        return;
    // Ends the run through ShouldStop and keeps the error from being logged twice.
    stuck_ = true;
    failed_ = true;
    if (!levels.empty() && levels.back().outcome == "unfinished") {
        Platform::Log::Error("level {} ran {} s of game time without ending; the run stops",
                             levels.back().index, *options_.maxLevelSeconds);
    } else {
        Platform::Log::Error("no level started for {} s of game time; the run stops",
                             *options_.maxLevelSeconds);
    }
}

float GameHost::StartFrame(float frameTime) {
    auto* input = runtime_->GetService<Platform::PointerInput>();
    if (!input)
        return frameTime;
    // What the window's event pump does before a frame, the replay does here.
    if (std::optional<Platform::RecordedFrame> frame = input->TakeRecordedFrame()) {
        // The recorded step replaces the caller's. Recording comes after this, so recording a
        // replay stores the replayed step, not the caller's.
        frameTime = frame->step;
        if (frame->screen)
            Platform::Screen::SetSize(frame->screen->width, frame->screen->height);
        if (frame->shown)
            SetShown(*frame->shown);
    }
    if (input->IsRecording()) {
        // The first frame always says the screen size, so a replay does not depend on --screen.
        Platform::RecordedFrame start;
        start.step = frameTime;
        const Platform::ScreenSize screen{Platform::Screen::Width(), Platform::Screen::Height()};
        // Size and visibility are written only when they differ from what was last recorded; a
        // replay keeps the earlier values in between.
        if (screen != recordedScreen_) {
            start.screen = screen;
            recordedScreen_ = screen;
        }
        if (shown_ != recordedShown_) {
            start.shown = shown_;
            recordedShown_ = shown_;
        }
        input->RecordFrameStart(start);
    }
    return frameTime;
}

void GameHost::SetShown(bool shown) {
    shown_ = shown;
    AnalyticsHandler::OnAppVisibilityChanged(shown);
    // Out of sight the game is quiet; it picks up where it was when it comes back.
    if (auto* audio = runtime_->GetService<Platform::Audio>())
        audio->SetPaused(!shown);
}

void GameHost::WriteDumpIfDue() {
    if (dumped_ || options_.dumpFile.empty())
        return;
    // Steps of 1/60 s may add up to 0.9999999 instead of 1; without the allowance the snapshot
    // would come a frame late.
    if (GetGameTime() + kTimeEpsilon < options_.dumpAt)
        return;
    // Set before the write, so that a file that cannot be written is tried once and not on every
    // later frame.
    dumped_ = true;
    if (!WriteJsonFile(options_.dumpFile, Platform::Snapshot::Take(*runtime_)))
        failed_ = true;
}

bool GameHost::ShouldStop() const {
    if (stuck_)
        return true;
    // A replay read as it goes that met a bad line cannot go on as recorded.
    if (const auto* input = runtime_->GetService<Platform::PointerInput>();
        input && input->HasReplayFailed()) {
        return true;
    }
    if (options_.maxSeconds && GetGameTime() + kTimeEpsilon >= *options_.maxSeconds)
        return true;
    if (options_.maxLevels && report_.CountEndedLevels() >= *options_.maxLevels)
        return true;
    return false;
}

bool GameHost::IsReplayOver() const {
    // A limit on time or levels outranks the end of the recording: the game then plays on past it
    // until the limit is met.
    if (!replaysFrames_ || options_.maxSeconds || options_.maxLevels)
        return false;
    const auto* input = runtime_->GetService<Platform::PointerInput>();
    return !input || input->GetPendingFrameCount() == 0;
}

int GameHost::RunHeadless() {
    // Both conditions are tested before a frame, so a run may end without any.
    while (!ShouldStop() && !IsReplayOver())
        RunFrame(options_.frameTime);
    return Finish();
}

int GameHost::Finish() {
    runtime_->Quit();
    // A write that failed fails the run: what was asked for was not kept.
    if (const auto* input = runtime_->GetService<Platform::PointerInput>();
        input && (input->HasRecordingFailed() || input->HasReplayFailed())) {
        failed_ = true;
    }
    if (const auto* analytics = runtime_->GetService<Platform::Analytics>();
        analytics && analytics->HasSinkFailed()) {
        failed_ = true;
    }
    // The sound written so far is completed as a file even when the run failed.
    if (auto* audio = runtime_->GetService<Platform::Audio>(); audio && !audio->Finish())
        failed_ = true;
    if (!options_.dumpFile.empty() && !dumped_) {
        Platform::Log::Warning("the run ended before --dump-at {}; the snapshot shows its end",
                               options_.dumpAt);
        dumped_ = true;
        if (!WriteJsonFile(options_.dumpFile, Platform::Snapshot::Take(*runtime_)))
            failed_ = true;
    }
    if (!options_.reportFile.empty()) {
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count();
        const Platform::Clock& clock = runtime_->GetClock();
        const Platform::Json report =
            report_.ToJson(clock.frameCount, clock.time, wall, runtime_->GetSceneLoadCount(),
                           runtime_->GetService<Platform::Haptics>());
        if (!WriteJsonFile(options_.reportFile, report)) {
            failed_ = true;
        }
    }
    return failed_ ? kExitFailure : kExitOk;
}

}  // namespace App
