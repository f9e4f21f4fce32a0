/*
 * Turns the game's two calls into events and passes both through one private Send, which stores
 * the event, then gives it to the sink, then to the observers.
 */
#include "platform/device/Analytics.h"

#include <algorithm>

namespace Platform {

Analytics::Analytics(std::unique_ptr<AnalyticsSink> sink) : sink_(std::move(sink)) {}

Analytics::~Analytics() = default;

void Analytics::GameStarted(std::string_view level) {
    Send({.kind = AnalyticsEvent::Kind::Started, .level = std::string(level)});
}

void Analytics::GameFinished(bool success, float score) {
    Send({.kind = AnalyticsEvent::Kind::Finished, .success = success, .score = score});
}

// Ids count up from 1 and are not reused, so an old id cannot remove a later observer.
int Analytics::Subscribe(Observer observer) {
    const int id = nextSubscription_++;
    observers_.emplace_back(id, std::move(observer));
    return id;
}

void Analytics::Unsubscribe(int subscription) {
    std::erase_if(observers_, [&](const auto& entry) { return entry.first == subscription; });
}

void Analytics::Send(AnalyticsEvent event) {
    events_.push_back(std::move(event));
    // A copy: the vector may grow while observers run.
    const AnalyticsEvent sent = events_.back();
    if (sink_)
        sink_->Send(sent);
    // Observers present now, each skipped if an earlier one unsubscribed it.
    const auto present = observers_;
    // Calling the copied function keeps it alive even if the observer unsubscribes itself. An
    // observer may also send an event: that one reaches every current observer before the rest of
    // this loop sees the outer event.
    for (const auto& [id, observer] : present) {
        const bool stillSubscribed =
            std::any_of(observers_.begin(), observers_.end(),
                        [id = id](const auto& e) { return e.first == id; });
        if (stillSubscribed)
            observer(sent);
    }
}

// Only the file name is replaced: "saves/game.db" gives "saves/analytics.jsonl".
std::filesystem::path AnalyticsPathBeside(const std::filesystem::path& savePath) {
    return savePath.parent_path() / "analytics.jsonl";
}

Analytics& InstallAnalytics(Runtime& runtime, const std::filesystem::path& file) {
    return InstallAnalytics(runtime, file.empty() ? nullptr : MakeJsonLinesAnalyticsSink(file));
}

Analytics& InstallAnalytics(Runtime& runtime, std::unique_ptr<AnalyticsSink> sink) {
    return runtime.SetService(std::make_unique<Analytics>(std::move(sink)));
}

}  // namespace Platform
