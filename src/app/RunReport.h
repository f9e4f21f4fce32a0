#pragma once
// RunReport: what --report writes at the end of a run: frame count, game and
// wall time, scene loads, each level's outcome and duration, the analytics
// events sent, and frame-time statistics (wall clock, milliseconds).

#include <string>
#include <vector>

#include "platform/data/Json.h"

namespace Platform {
struct AnalyticsEvent;
}

namespace App {

struct LevelRecord {
    int index = 0;
    std::string outcome = "unfinished";  // "won", "lost" or "unfinished"
    double startTime = 0;                // game time of the start
    double duration = 0;                 // seconds of game time
};

class RunReport {
public:
    void AddFrame(double wallSeconds) { frameWallTimes_.push_back(wallSeconds); }
    // Records an analytics event; a start opens a level record, a finish closes the open one.
    void OnAnalytics(const Platform::AnalyticsEvent& event, double gameTime);
    [[nodiscard]] const std::vector<LevelRecord>& GetLevels() const { return levels_; }
    [[nodiscard]] int CountEndedLevels() const;

    [[nodiscard]] Platform::Json ToJson(long frames, double gameTime, double wallTime,
                                        int sceneLoads) const;

private:
    std::vector<double> frameWallTimes_;
    std::vector<Platform::Json> analytics_;
    std::vector<LevelRecord> levels_;
};

}  // namespace App
