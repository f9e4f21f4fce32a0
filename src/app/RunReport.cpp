#include "app/RunReport.h"

#include <algorithm>
#include <charconv>
#include <numeric>

#include "platform/device/AnalyticsJson.h"

namespace App {

int RunReport::CountEndedLevels() const {
    return static_cast<int>(std::count_if(levels_.begin(), levels_.end(), [](const LevelRecord& l) {
        return l.outcome != "unfinished";
    }));
}

void RunReport::OnAnalytics(const Platform::AnalyticsEvent& event, double gameTime) {
    analytics_.push_back(Platform::ToJson(event));
    if (event.kind == Platform::AnalyticsEvent::Kind::Started) {
        LevelRecord level;
        const std::string& text = event.level;
        if (std::from_chars(text.data(), text.data() + text.size(), level.index).ec != std::errc{})
            level.index = -1;
        level.startTime = gameTime;
        levels_.push_back(level);
        return;
    }
    // A second finish of the same level is in the analytics list but changes no record.
    for (auto it = levels_.rbegin(); it != levels_.rend(); ++it) {
        if (it->outcome != "unfinished")
            break;
        it->outcome = event.success ? "won" : "lost";
        it->duration = gameTime - it->startTime;
        break;
    }
}

Platform::Json RunReport::ToJson(long frames, double gameTime, double wallTime,
                                 int sceneLoads) const {
    using Platform::Json;
    Json levels = Json::array();
    for (const LevelRecord& l : levels_) {
        const double duration = l.outcome == "unfinished" ? gameTime - l.startTime : l.duration;
        levels.push_back({{"index", l.index}, {"outcome", l.outcome}, {"duration", duration}});
    }
    Json stats = Json::object();
    if (!frameWallTimes_.empty()) {
        std::vector<double> sorted = frameWallTimes_;
        std::sort(sorted.begin(), sorted.end());
        const double sum = std::accumulate(sorted.begin(), sorted.end(), 0.0);
        auto percentile = [&sorted](double p) {
            return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(
                                                          p * static_cast<double>(sorted.size())))];
        };
        stats = {{"meanMs", 1000.0 * sum / static_cast<double>(sorted.size())},
                 {"p50Ms", 1000.0 * percentile(0.5)},
                 {"p99Ms", 1000.0 * percentile(0.99)},
                 {"maxMs", 1000.0 * sorted.back()}};
    }
    return {{"frames", frames},         {"gameTime", gameTime}, {"wallTime", wallTime},
            {"sceneLoads", sceneLoads}, {"levels", levels},     {"analytics", analytics_},
            {"frameStats", stats}};
}

}  // namespace App
