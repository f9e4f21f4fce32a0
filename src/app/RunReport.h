#pragma once
// RunReport: what --report writes at the end of a run: frame count, game and
// wall time, scene loads, each level's outcome and duration, the analytics
// events sent, the haptic pulses played by kind, and frame-time statistics (wall clock,
// milliseconds). What it keeps per frame does not grow with the run's length.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/FrameTimes.h"
#include "platform/data/Json.h"
#include "platform/device/Analytics.h"

namespace Platform {
class Haptics;
}

namespace App {

struct LevelRecord {
    int index = 0;
    std::string outcome = "unfinished";  // "won", "lost" or "unfinished"
    double startTime = 0;                // game time of the start
    double duration = 0;                 // seconds of game time
    std::int64_t residentBytes = 0;      // the process's resident memory when it ended; 0: unknown
};

// The process's resident memory in bytes (Linux), or 0 where it cannot be read.
[[nodiscard]] std::int64_t ResidentBytes();

class RunReport {
public:
    void AddFrame(double wallSeconds) { frameWallTimes_.Add(wallSeconds); }
    // Records an analytics event; a start opens a level record, a finish closes the open one.
    void OnAnalytics(const Platform::AnalyticsEvent& event, double gameTime);
    [[nodiscard]] const std::vector<LevelRecord>& GetLevels() const { return levels_; }
    // Counts one sound effect played, by its name in the sound bank.
    void OnSound(const std::string& name) { ++sounds_[name]; }
    [[nodiscard]] int CountEndedLevels() const;

    // `haptics`: the run's haptics service, whose played pulses are counted by
    // kind; none gives every kind a count of 0.
    [[nodiscard]] Platform::Json ToJson(long frames, double gameTime, double wallTime,
                                        int sceneLoads,
                                        const Platform::Haptics* haptics = nullptr) const;

private:
    FrameTimes frameWallTimes_;
    // As sent, not as JSON: a level's two events take a hundred bytes, not a kilobyte.
    std::vector<Platform::AnalyticsEvent> analytics_;
    std::vector<LevelRecord> levels_;
    std::map<std::string, int> sounds_;
};

}  // namespace App
