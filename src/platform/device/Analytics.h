#pragma once
// Analytics: our layer over a publisher's analytics SDK. The game sends two
// events: a level started (the level as text) and a level finished (success
// flag and a float score, no further properties). Every event is kept in
// memory for the run report, handed to the sink (the SDK on a phone, a JSON
// lines file on the desktop) and then to every observer, in that order.
//
// Game code reaches it as a Runtime service:
//     Runtime::Current().GetService<Platform::Analytics>()->GameStarted("0");

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Runtime.h"

namespace Platform {

struct AnalyticsEvent {
    enum class Kind { Started, Finished };

    Kind kind = Kind::Started;
    std::string level{};   // Started: the level as the game wrote it
    bool success = false;  // Finished
    float score = 0;       // Finished

    bool operator==(const AnalyticsEvent&) const = default;
};

// Where the events go once sent: an SDK, a file, a test's list.
class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void Send(const AnalyticsEvent& event) = 0;
    // Whether an event could not be handed on (a file that cannot be written).
    [[nodiscard]] virtual bool HasFailed() const { return false; }
};

class Analytics final : public Service {
public:
    using Observer = std::function<void(const AnalyticsEvent&)>;

    // A null sink keeps the events in memory only.
    explicit Analytics(std::unique_ptr<AnalyticsSink> sink = nullptr);
    ~Analytics() override;

    void GameStarted(std::string_view level);
    void GameFinished(bool success, float score);

    // Every event sent so far, oldest first.
    [[nodiscard]] const std::vector<AnalyticsEvent>& GetEvents() const { return events_; }
    // Whether the sink failed to take an event (the run then ends as failed).
    [[nodiscard]] bool HasSinkFailed() const { return sink_ && sink_->HasFailed(); }

    // Observers see each event after the sink; one added or removed while an
    // event is being handed out takes effect from the next event.
    [[nodiscard]] int Subscribe(Observer observer);
    void Unsubscribe(int subscription);

private:
    void Send(AnalyticsEvent event);

    std::unique_ptr<AnalyticsSink> sink_;
    std::vector<AnalyticsEvent> events_;
    std::vector<std::pair<int, Observer>> observers_;
    int nextSubscription_ = 1;
};

// The desktop sink: appends each event as one JSON line to `file` (its folder
// is created), written at once so a crash loses nothing already sent. The file
// must be a regular file (a pipe or a device there is refused, never waited
// on); one that cannot be written is logged once and the sink counts as
// failed; the events still reach memory.
[[nodiscard]] std::unique_ptr<AnalyticsSink> MakeJsonLinesAnalyticsSink(std::filesystem::path file);

// analytics.jsonl in the folder of the save database at `savePath`.
[[nodiscard]] std::filesystem::path AnalyticsPathBeside(const std::filesystem::path& savePath);

// Installs Analytics writing JSON lines to `file` (empty: memory only).
Analytics& InstallAnalytics(Runtime& runtime, const std::filesystem::path& file);
// Installs Analytics with a given sink (tests pass their own, or null).
Analytics& InstallAnalytics(Runtime& runtime, std::unique_ptr<AnalyticsSink> sink);

}  // namespace Platform
