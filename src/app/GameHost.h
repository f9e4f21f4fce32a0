#pragma once
// GameHost: one run of the game. It registers every component type, opens the
// assets, installs the platform services, loads the scene "Game", runs frames
// and writes what the options ask for (snapshot, report). The headless loop
// and the window loop both drive a GameHost.
//
// Each frame goes through RunFrame, which keeps --input and --record frame-exact:
// a replay's recorded frames set the step, the screen size and whether the game
// is in sight, and a recording writes them, so a run played in a window replays
// headless to the same state.

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "app/Autoplayer.h"
#include "app/Options.h"
#include "app/RunReport.h"
#include "platform/input/RecordedFrame.h"
#include "platform/scene/Runtime.h"

namespace Platform {
class AssetLibrary;
class PointerInput;
}  // namespace Platform

namespace App {

class GameHost {
public:
    explicit GameHost(Options options);
    ~GameHost();

    // Prepares the run; false (with the reason logged) when it cannot start.
    [[nodiscard]] bool Setup();
    // Runs one frame of `frameTime` seconds (of the recorded step while a replay has
    // recorded frames), then takes the snapshot when it is due.
    void RunFrame(float frameTime);
    // The game went out of sight (false: it pauses) or came back; recorded with the next frame.
    void SetShown(bool shown);
    // Whether a limit of the options (--max-seconds, --levels) has been reached.
    [[nodiscard]] bool ShouldStop() const;
    // Whether a replay of recorded frames has run them all, with no limit of the options
    // to go on to.
    [[nodiscard]] bool IsReplayOver() const;
    // Frames at the fixed frame time until ShouldStop or IsReplayOver; returns the exit code.
    [[nodiscard]] int RunHeadless();
    // Ends the run: quit hooks, report. Returns the exit code.
    [[nodiscard]] int Finish();

    [[nodiscard]] Platform::Runtime& GetRuntime() { return *runtime_; }
    [[nodiscard]] const Options& GetOptions() const { return options_; }
    [[nodiscard]] RunReport& GetReport() { return report_; }
    [[nodiscard]] double GetGameTime() const { return runtime_->GetClock().time; }

private:
    // --level and --test-level, before the first scene loads.
    [[nodiscard]] bool ApplyLevelOptions();
    // The player that --autoplay asks for.
    [[nodiscard]] std::unique_ptr<Autoplayer> MakeAutoplayer(Platform::PointerInput& pointer);
    void WriteDumpIfDue();
    // Stops the run as failed when a level outlasts --level-seconds.
    void CheckForStuckLevel();
    // Applies the replay's next recorded frame and records the frame's start; returns its step.
    [[nodiscard]] float StartFrame(float frameTime);

    Options options_;
    std::unique_ptr<Platform::Runtime> runtime_;
    Platform::AssetLibrary* assets_ = nullptr;  // owned by the runtime as a service
    std::unique_ptr<Autoplayer> autoplayer_;    // --autoplay: plays through the pointer
    RunReport report_;
    bool dumped_ = false;
    bool replaysFrames_ = false;  // the --input file has recorded frames
    bool shown_ = true;
    bool recordedShown_ = true;
    std::optional<Platform::ScreenSize> recordedScreen_;  // none: record it with the first frame
    bool failed_ = false;
    bool stuck_ = false;  // a level outlasted --level-seconds
    std::chrono::steady_clock::time_point started_;
};

// The file --test-level names: the path as given, else relative to the assets folder;
// none (after logging why) when neither exists.
[[nodiscard]] std::optional<std::filesystem::path> ResolveTestLevelFile(
    const std::string& given, const Platform::AssetLibrary& assets);

}  // namespace App
