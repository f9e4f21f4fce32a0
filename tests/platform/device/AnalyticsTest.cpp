// Analytics: events kept, written as JSON lines that parse back, and handed
// to observers.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "platform/TempDir.h"
#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/device/Analytics.h"
#include "platform/device/AnalyticsJson.h"

using Platform::Analytics;
using Platform::AnalyticsEvent;
using Platform::Json;
using Kind = AnalyticsEvent::Kind;

namespace {

// A missing file gives an empty list, since the first getline fails. The newline that ends the
// last line adds no empty entry.
std::vector<std::string> ReadLines(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// A line that is no event fails the test but does not stop it. It is left out of the result, so a
// comparison with the expected events then fails as well.
std::vector<AnalyticsEvent> ParseLines(const std::vector<std::string>& lines) {
    std::vector<AnalyticsEvent> events;
    for (const auto& line : lines) {
        const auto event = Platform::AnalyticsEventFromJson(Json::parse(line));
        EXPECT_TRUE(event.has_value()) << line;
        if (event)
            events.push_back(*event);
    }
    return events;
}

// Sends six events, starts and finishes in turn. The last level holds quotes, a newline, a
// backslash and a non-ASCII letter, which must be escaped or kept so that the event still fits on
// one line.
void SendLevels(Analytics& analytics) {
    analytics.GameStarted("0");
    analytics.GameFinished(true, 0.0f);
    analytics.GameStarted("1");
    analytics.GameFinished(false, 1.0f);
    analytics.GameStarted("a \"quoted\"\nlevel \\ ü");
    analytics.GameFinished(true, 12.5f);
}

}  // namespace

TEST(AnalyticsTest, WritesOneJsonLinePerEventThatParsesBackToTheEvent) {
    const RoadguardTest::TempDir dir;
    // The analytics file goes into the folder of the given save file. The test does not create
    // "saves" itself, so writing has to work without that folder being there beforehand.
    const auto file = Platform::AnalyticsPathBeside(dir.Path() / "saves" / "save.db");
    EXPECT_EQ(file, dir.Path() / "saves" / "analytics.jsonl");
    Platform::Runtime runtime;
    Analytics& analytics = Platform::InstallAnalytics(runtime, file);
    EXPECT_EQ(runtime.GetService<Analytics>(), &analytics);
    SendLevels(analytics);

    // The file is read while the service is still alive, so events must reach it as they are sent
    // and not at shutdown.
    const auto lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 6u);
    // Both sides are parsed before comparing, so key order and spacing in the file do not matter.
    EXPECT_EQ(Json::parse(lines[0]), Json::parse(R"({"event": "started", "level": "0"})"));
    EXPECT_EQ(Json::parse(lines[1]),
              Json::parse(R"({"event": "finished", "success": true, "score": 0})"));
    EXPECT_EQ(ParseLines(lines), analytics.GetEvents());
    ASSERT_EQ(analytics.GetEvents().size(), 6u);
    EXPECT_EQ(analytics.GetEvents()[4].level, "a \"quoted\"\nlevel \\ ü");
}

TEST(AnalyticsTest, ALaterRunAppendsToTheSameFile) {
    const RoadguardTest::TempDir dir;
    const auto file = dir.Path() / "analytics.jsonl";
    {
        // The inner scope stands for an earlier run: the first service and its sink are gone
        // before the second one opens the file.
        Analytics first(Platform::MakeJsonLinesAnalyticsSink(file));
        first.GameStarted("0");
    }
    Analytics second(Platform::MakeJsonLinesAnalyticsSink(file));
    second.GameFinished(false, 0.0f);
    // Fields not named here keep their defaults, so the comparison also shows that parsing leaves
    // them untouched.
    EXPECT_EQ(
        ParseLines(ReadLines(file)),
        (std::vector<AnalyticsEvent>{{.kind = Kind::Started, .level = "0"},
                                     {.kind = Kind::Finished, .success = false, .score = 0}}));
    EXPECT_EQ(second.GetEvents().size(), 1u) << "memory holds this run's events only";
}

TEST(AnalyticsTest, AFileThatCannotBeWrittenIsLoggedOnceAndEventsStayInMemory) {
    const RoadguardTest::TempDir dir;
    std::vector<std::string> errors;
    // The callback writes to a local vector, so it has to be taken off again before that vector
    // goes out of scope.
    Platform::Log::SetCapture([&](Platform::Log::Level level, std::string_view line) {
        if (level == Platform::Log::Level::Error)
            errors.emplace_back(line);
    });
    {
        // A folder cannot be opened as a file for writing, so the sink fails whatever the user's
        // rights are. Six events are sent, but one error is expected.
        Analytics analytics(Platform::MakeJsonLinesAnalyticsSink(dir.Path()));  // a folder
        SendLevels(analytics);
        EXPECT_EQ(analytics.GetEvents().size(), 6u);
    }
    // The service is destroyed before the capture ends, so an error logged on the way out would be
    // counted too.
    Platform::Log::SetCapture(nullptr);
    EXPECT_EQ(errors.size(), 1u);
}

// A float widened to double shows digits it never had: 0.1f would come out as 0.10000000149011612.
// The expected texts are the short forms that still identify the float.
TEST(AnalyticsTest, ScoresAreWrittenAsTheShortestNumberThatReadsBack) {
    const struct {
        float score;
        const char* text;
    } cases[] = {
        {0.0f, "0"},
        {3.0f, "3"},
        {-2.0f, "-2"},
        {0.1f, "0.1"},
        {12.5f, "12.5"},
        {1e20f, "1e+20"},
        {16777216.0f, "16777216"},
    };
    for (const auto& c : cases) {
        const Json json =
            Platform::ToJson({.kind = Kind::Finished, .success = true, .score = c.score});
        EXPECT_EQ(json["score"].dump(), c.text);
        // The value goes through text and back, and the check is for exact equality, so a lost
        // last bit would fail.
        const auto back = Platform::AnalyticsEventFromJson(Json::parse(json.dump()));
        ASSERT_TRUE(back.has_value());
        EXPECT_EQ(back->score, c.score) << c.text;
    }
    // JSON has no NaN: it is written as null, and null reads back as NaN.
    const Json nan = Platform::ToJson({.kind = Kind::Finished,
                                       .success = true,
                                       .score = std::numeric_limits<float>::quiet_NaN()});
    EXPECT_TRUE(nan["score"].is_null());
    EXPECT_TRUE(std::isnan(Platform::AnalyticsEventFromJson(nan)->score));
}

// The cases cover a value that is no object, a missing or unknown event name, and for both known
// kinds a required field that is absent or has the wrong type. A number is not taken for a bool,
// nor a string for a number.
TEST(AnalyticsTest, TextsThatAreNoEventParseToNothing) {
    for (const char* text : {
             R"([])",
             R"({"level": "0"})",
             R"({"event": "paused"})",
             R"({"event": "started"})",
             R"({"event": "started", "level": 0})",
             R"({"event": "finished", "score": 1})",
             R"({"event": "finished", "success": 1, "score": 1})",
             R"({"event": "finished", "success": true, "score": "1"})",
         }) {
        EXPECT_FALSE(Platform::AnalyticsEventFromJson(Json::parse(text)).has_value()) << text;
    }
}

TEST(AnalyticsTest, ObserversSeeEachEventInOrderWhileSubscribed) {
    Analytics analytics;
    std::vector<std::string> seen;
    // Both ids are declared ahead of the first observer because its lambda captures them by
    // reference; second gets its value after that lambda is made.
    int second = 0;
    int third = 0;
    const int first = analytics.Subscribe([&](const AnalyticsEvent& e) {
        seen.push_back("first:" + e.level);
        // Removing a later observer during an event keeps this event from it;
        // adding one lets it see the next event only.
        if (e.level == "1") {
            analytics.Unsubscribe(second);
            third = analytics.Subscribe(
                [&](const AnalyticsEvent& e3) { seen.push_back("third:" + e3.level); });
        }
    });
    second =
        analytics.Subscribe([&](const AnalyticsEvent& e) { seen.push_back("second:" + e.level); });

    analytics.GameStarted("0");
    // During this event the first observer removes the second and adds the third, so "first:1" is
    // its one entry. Event "2" then reaches first and third.
    analytics.GameStarted("1");
    analytics.GameStarted("2");
    analytics.Unsubscribe(first);
    analytics.Unsubscribe(third);
    // Nobody is subscribed any more, yet the event is still kept, which makes four in memory.
    analytics.GameStarted("3");

    EXPECT_EQ(seen,
              (std::vector<std::string>{"first:0", "second:0", "first:1", "first:2", "third:2"}));
    EXPECT_EQ(analytics.GetEvents().size(), 4u);
}
