/*
 * Turns the analytics events of a run into level records and writes the whole run out as JSON. A
 * start event opens a record, and a later event of another kind closes the newest one if it is
 * still open, stamping its outcome, duration and memory use. Calls must therefore come in the
 * order things happened, with game times from one clock. ToJson changes nothing, so it can be
 * called while a level is still open.
 */
#include "app/RunReport.h"

#include <algorithm>
#include <charconv>
#include <fstream>

#ifdef __linux__
#include <unistd.h>
#endif

#include "platform/device/AnalyticsJson.h"
#include "platform/device/Haptics.h"

namespace App {

std::int64_t ResidentBytes() {
#ifdef __linux__
    // statm's second number is the resident set, in pages.
    std::ifstream statm("/proc/self/statm");
    long long size = 0;
    long long resident = 0;
    // Both numbers must be read to reach the second. With 4096-byte pages, 2500 resident pages
    // give 10,240,000 bytes; a failed read falls through to 0.
    if (statm >> size >> resident)
        return resident * static_cast<std::int64_t>(sysconf(_SC_PAGESIZE));
#endif
    return 0;
}

int RunReport::CountEndedLevels() const {
    return static_cast<int>(std::count_if(levels_.begin(), levels_.end(), [](const LevelRecord& l) {
        return l.outcome != "unfinished";
    }));
}

void RunReport::OnAnalytics(const Platform::AnalyticsEvent& event, double gameTime) {
    analytics_.push_back(event);
    if (event.kind == Platform::AnalyticsEvent::Kind::Started) {
        LevelRecord level;
        const std::string& text = event.level;
        // Text that does not start with a number, is empty or overflows an int gives -1; "12"
        // gives 12.
        if (std::from_chars(text.data(), text.data() + text.size(), level.index).ec != std::errc{})
            level.index = -1;
        level.startTime = gameTime;
        levels_.push_back(level);
        return;
    }
    // A second finish of the same level is in the analytics list but changes no record.
    for (auto it = levels_.rbegin(); it != levels_.rend(); ++it) {
        // Only the newest record is ever looked at: after two starts in a row, a finish closes the
        // second and the first stays unfinished. With no records the loop does nothing.
        if (it->outcome != "unfinished")
            break;
        it->outcome = event.success ? "won" : "lost";
        it->duration = gameTime - it->startTime;
        it->residentBytes = ResidentBytes();
        break;
    }
}

Platform::Json RunReport::ToJson(long frames, double gameTime, double wallTime, int sceneLoads,
                                 const Platform::Haptics* haptics) const {
    using Platform::Json;
    Json levels = Json::array();
    for (const LevelRecord& l : levels_) {
        // An open level has no stored duration, so it is measured up to the report's time: started
        // at 30 and reported at 42.5, it shows 12.5.
        const double duration = l.outcome == "unfinished" ? gameTime - l.startTime : l.duration;
        Json level = {{"index", l.index}, {"outcome", l.outcome}, {"duration", duration}};
        // The key is left out when memory is unknown, so a reader never sees 0 as a measurement.
        if (l.residentBytes > 0)
            level["residentBytes"] = l.residentBytes;
        levels.push_back(std::move(level));
    }
    Json analytics = Json::array();
    for (const Platform::AnalyticsEvent& e : analytics_)
        analytics.push_back(Platform::ToJson(e));
    Json pulses = Json::object();
    for (int k = 0; k < Platform::kPlayableHapticKinds; ++k) {
        const auto kind = static_cast<Platform::HapticKind>(k);
        pulses[std::string(Platform::GetHapticKindName(kind))] =
            haptics ? haptics->GetPlayedCount(kind) : 0;
    }
    Json stats = Json::object();
    // Without frames there is nothing to average, and frameStats stays an empty object. Times are
    // kept in seconds, so 0.016 is written as 16 ms.
    if (frameWallTimes_.GetCount() > 0) {
        stats = {{"meanMs", 1000.0 * frameWallTimes_.GetMean()},
                 {"p50Ms", 1000.0 * frameWallTimes_.GetPercentile(0.5)},
                 {"p99Ms", 1000.0 * frameWallTimes_.GetPercentile(0.99)},
                 {"maxMs", 1000.0 * frameWallTimes_.GetMax()}};
    }
    Json sounds = Json::object();
    for (const auto& [name, count] : sounds_)
        sounds[name] = count;
    return {{"frames", frames},         {"gameTime", gameTime}, {"wallTime", wallTime},
            {"sceneLoads", sceneLoads}, {"levels", levels},     {"analytics", analytics},
            {"haptics", pulses},        {"frameStats", stats},  {"sounds", sounds}};
}

}  // namespace App
