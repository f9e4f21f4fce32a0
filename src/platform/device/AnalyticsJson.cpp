/*
 * Turns analytics events into JSON and back, and appends them to a file as one JSON object per
 * line. The sink opens its file at the first event, passes each event through ToJson and keeps the
 * descriptor until it is destroyed. Once an open or a write reports a problem, later events are
 * skipped. AnalyticsEventFromJson reads the same shapes back and gives nothing for a value that
 * does not fit them.
 */
#include "platform/device/AnalyticsJson.h"

#include <fmt/format.h>

#include <cmath>
#include <system_error>

#include <unistd.h>

#include "platform/data/FileAccess.h"
#include "platform/log/Log.h"

namespace Platform {

namespace {

Json ScoreToJson(float score) {
    // Integers below 2^53 stay exact in every JSON reader.
    if (std::isfinite(score) && std::trunc(score) == score && std::fabs(score) < 9.007e15f) {
        // The size check above also keeps this cast in range. A score of 3.0f becomes 3, and -0.0f
        // becomes plain 0.
        return static_cast<long long>(score);
    }
    if (!std::isfinite(score))
        return nullptr;  // JSON has no infinity or NaN
    // fmt gives the shortest text that reads back as this float; widening the
    // float to double would print its binary expansion (0.1 as 0.10000000149).
    return Json::parse(fmt::format("{}", score));
}

class JsonLinesSink final : public AnalyticsSink {
public:
    explicit JsonLinesSink(std::filesystem::path file) : file_(std::move(file)) {}
    ~JsonLinesSink() override {
        if (fd_ >= 0)
            ::close(fd_);
    }
    // The sink owns fd_, so a copy would close the same descriptor a second time.
    JsonLinesSink(const JsonLinesSink&) = delete;
    JsonLinesSink& operator=(const JsonLinesSink&) = delete;

    void Send(const AnalyticsEvent& event) override {
        if (failed_)
            return;
        std::string problem;
        if (fd_ < 0) {
            // Passing ec makes create_directories report a failure through it instead of throwing.
            std::error_code ec;
            if (file_.has_parent_path())
                std::filesystem::create_directories(file_.parent_path(), ec);
            fd_ = OpenGameFileForAppending(file_, problem);
        }
        // Text that is not UTF-8 is replaced rather than thrown on: no exception
        // may leave a game call. One write a line, so a line is never split.
        if (fd_ >= 0) {
            // dump(-1) prints without line breaks and escapes those inside the level text, so the
            // added newline is the only one in the record.
            problem = WriteAll(
                fd_, ToJson(event).dump(-1, ' ', false, Json::error_handler_t::replace) + '\n');
        }
        if (!problem.empty()) {
            failed_ = true;
            Log::Error(
                "cannot write analytics events to '{}' ({}); they are kept for the report "
                "only",
                file_.string(), problem);
        }
    }
    [[nodiscard]] bool HasFailed() const override { return failed_; }

private:
    std::filesystem::path file_;
    int fd_ = -1;
    bool failed_ = false;
};

}  // namespace

Json ToJson(const AnalyticsEvent& event) {
    switch (event.kind) {
        case AnalyticsEvent::Kind::Started:
            return {{"event", "started"}, {"level", event.level}};
        case AnalyticsEvent::Kind::Finished:
            return {{"event", "finished"},
                    {"success", event.success},
                    {"score", ScoreToJson(event.score)}};
    }
    // Reached only by a kind outside the enumeration; AnalyticsEventFromJson refuses the null, as
    // it is not an object.
    return nullptr;
}

// Types are checked before each get, which would throw on a mismatch. Unknown extra members are
// ignored.
std::optional<AnalyticsEvent> AnalyticsEventFromJson(const Json& json) {
    if (!json.is_object())
        return std::nullopt;
    const auto kind = json.find("event");
    if (kind == json.end() || !kind->is_string())
        return std::nullopt;
    if (*kind == "started") {
        const auto level = json.find("level");
        if (level == json.end() || !level->is_string())
            return std::nullopt;
        return AnalyticsEvent{.kind = AnalyticsEvent::Kind::Started,
                              .level = level->get<std::string>()};
    }
    if (*kind == "finished") {
        const auto success = json.find("success");
        const auto score = json.find("score");
        if (success == json.end() || !success->is_boolean() || score == json.end())
            return std::nullopt;
        // Null is accepted because ScoreToJson writes it for a score that is not finite. It comes
        // back as NaN, so an infinite score does not survive the round trip.
        if (!score->is_number() && !score->is_null())
            return std::nullopt;
        return AnalyticsEvent{
            .kind = AnalyticsEvent::Kind::Finished,
            .success = success->get<bool>(),
            .score = score->is_null() ? std::nanf("") : static_cast<float>(score->get<double>())};
    }
    return std::nullopt;
}

std::unique_ptr<AnalyticsSink> MakeJsonLinesAnalyticsSink(std::filesystem::path file) {
    return std::make_unique<JsonLinesSink>(std::move(file));
}

}  // namespace Platform
