#include "app/RunReport.h"

#include <algorithm>
#include <numeric>

namespace App {

int RunReport::CountEndedLevels() const {
    return static_cast<int>(std::count_if(levels_.begin(), levels_.end(), [](const LevelRecord& l) {
        return l.outcome != "unfinished";
    }));
}

Platform::Json RunReport::ToJson(long frames, double gameTime, double wallTime,
                                 int sceneLoads) const {
    using Platform::Json;
    Json levels = Json::array();
    for (const LevelRecord& l : levels_) {
        levels.push_back({{"index", l.index}, {"outcome", l.outcome}, {"duration", l.duration}});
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
