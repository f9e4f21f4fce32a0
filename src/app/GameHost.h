#pragma once
// GameHost: one run of the game. It registers every component type, opens the
// assets, installs the platform services, loads the scene "Game", runs frames
// and writes what the options ask for (snapshot, report). The headless loop
// and the window loop both drive a GameHost.

#include <chrono>
#include <memory>

#include "app/Options.h"
#include "app/RunReport.h"
#include "platform/scene/Runtime.h"

namespace Platform {
class AssetLibrary;
}

namespace App {

class GameHost {
public:
    explicit GameHost(Options options);
    ~GameHost();

    // Prepares the run; false (with the reason logged) when it cannot start.
    [[nodiscard]] bool Setup();
    // Runs one frame of `frameTime` seconds, then takes the snapshot when it is due.
    void RunFrame(float frameTime);
    // Whether a limit of the options (--max-seconds, --levels) has been reached.
    [[nodiscard]] bool ShouldStop() const;
    // Frames at the fixed frame time until ShouldStop; returns the exit code.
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
    void WriteDumpIfDue();

    Options options_;
    std::unique_ptr<Platform::Runtime> runtime_;
    Platform::AssetLibrary* assets_ = nullptr;  // owned by the runtime as a service
    RunReport report_;
    bool dumped_ = false;
    bool failed_ = false;
    std::chrono::steady_clock::time_point started_;
};

}  // namespace App
