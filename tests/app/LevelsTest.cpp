// Every shipped level can be played: the built-in bot wins it in 20 to 90 s
// of game time, and a player who taps PLAY and then does nothing loses it
// wherever it has mobs; neither run logs an error, the idle one waiting past its loss. And the bot
// on a fresh save wins the whole list in play order in one run, logging no error. The levels come
// from the game scene's level list, so a level added there is proven with the rest. Runs are
// separate processes, several at a time.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "RunAll.h"
#include "ReadJsonFile.h"
#include "RunProgram.h"
#include "platform/TempDir.h"
#include "platform/data/Json.h"

namespace {

namespace fs = std::filesystem;
using Platform::Json;
using RoadguardTest::ReadJson;
using RoadguardTest::RunAll;

constexpr double kShortest = 20;  // seconds of game time a won level takes at least
constexpr double kLongest = 90;   // and at most

// The game scene's level list, in play order.
std::vector<std::string> ShippedLevels() {
    const Json scene = ReadJson(fs::path(ROADGUARD_ASSETS_DIR) / "scenes" / "Game.json");
    for (const Json& o : scene["objects"]) {
        for (const Json& c : o.value("components", Json::array())) {
            if (c.value("type", "") == "LevelHandler")
                return c["allLevels"].get<std::vector<std::string>>();
        }
    }
    return {};
}

// Whether a level file places a mob anywhere in its tree.
bool HasMobs(const Json& o) {
    if (o.value("template", "") == "templates/Mob.json")
        return true;
    for (const Json& child : o.value("children", Json::array())) {
        if (HasMobs(child))
            return true;
    }
    return false;
}

// The error lines of a run's output. An ordinary game, won or lost, logs none: one
// would be a false alarm in the player's log, or a fault.
std::string ErrorLines(const std::string& output) {
    std::string lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.find("[error]") != std::string::npos)
            lines += line + "\n";
    }
    return lines;
}

struct Outcome {
    int exitCode = -1;
    std::string output;
    std::string outcome;  // of the run's only level, "" when none ended
    double duration = 0;
};

TEST(LevelsTest, TheBotWinsEveryLevelAndAnIdlePlayerLosesEveryLevelWithMobs) {
    const std::vector<std::string> levels = ShippedLevels();
    ASSERT_GE(levels.size(), 15u) << "the game ships at least fifteen levels";
    RoadguardTest::TempDir temp;
    const fs::path dir = temp.Path();
    // A tap on PLAY, where the main menu of the default screen shows it.
    const fs::path tap = dir / "tap.jsonl";
    std::ofstream(tap) << R"({"t": 0.5, "type": "down", "x": 270, "y": 849})" << '\n'
                       << R"({"t": 0.55, "type": "up", "x": 270, "y": 849})" << '\n';

    const std::size_t n = levels.size();
    std::vector<Outcome> bot(n), idle(n);
    std::vector<std::function<void()>> jobs;
    for (std::size_t i = 0; i < n; ++i) {
        for (const bool autoplay : {true, false}) {
            jobs.emplace_back([&, i, autoplay] {
                const std::string name = (autoplay ? "bot-" : "idle-") + std::to_string(i);
                const fs::path report = dir / (name + ".json");
                // The idle player stays past the loss, the RETRY screen waiting; what
                // follows a win (NEXT, the next level) the whole-list run below plays.
                const std::string how = autoplay ? "--autoplay --levels 1 --max-seconds 150"
                                                 : "--input " + tap.string() + " --max-seconds 200";
                const RoadguardTest::ProgramResult r = RoadguardTest::RunRoadguard(
                    dir, "--headless --save " + (dir / (name + ".db")).string() + " --level " +
                             std::to_string(i) + " " + how + " --report " + report.string());
                Outcome& o = autoplay ? bot[i] : idle[i];
                o.exitCode = r.exitCode;
                o.output = r.output;
                if (r.exitCode != 0 || !fs::exists(report))
                    return;
                const Json j = ReadJson(report);
                if (!j["levels"].empty()) {
                    o.outcome = j["levels"][0]["outcome"];
                    o.duration = j["levels"][0]["duration"];
                }
            });
        }
    }
    RunAll(jobs);

    for (std::size_t i = 0; i < n; ++i) {
        SCOPED_TRACE(levels[i]);
        EXPECT_EQ(ErrorLines(bot[i].output), "") << "won";
        EXPECT_EQ(ErrorLines(idle[i].output), "") << "lost, and the RETRY screen waiting";
        ASSERT_EQ(bot[i].exitCode, 0) << bot[i].output;
        EXPECT_EQ(bot[i].outcome, "won");
        EXPECT_GE(bot[i].duration, kShortest);
        EXPECT_LE(bot[i].duration, kLongest);
        ASSERT_EQ(idle[i].exitCode, 0) << idle[i].output;
        if (HasMobs(ReadJson(fs::path(ROADGUARD_ASSETS_DIR) / levels[i]))) {
            EXPECT_EQ(idle[i].outcome, "lost") << "nobody guards her";
        }
    }
}

// One run, no loss: a lost level would be retried and put the list out of order. The bot wins
// a shipped level on most of the game's seeds, not on every one (its pushes leave at a random
// angle), so a change to what the game draws can make this run lose a level that the per-level
// run above still wins: scripts/generate-levels then draws a generated one again (docs/levels.md).
TEST(LevelsTest, OnAFreshSaveTheBotWinsTheWholeListInPlayOrder) {
    const std::size_t n = ShippedLevels().size();
    RoadguardTest::TempDir temp;
    const fs::path report = temp.Path() / "r.json";
    const RoadguardTest::ProgramResult r = RoadguardTest::RunRoadguard(
        temp.Path(),
        "--headless --autoplay --levels " + std::to_string(n) + " --report " + report.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(ErrorLines(r.output), "") << "every win, and on through NEXT into the next level";
    const Json j = ReadJson(report);
    ASSERT_EQ(j["levels"].size(), n) << j["levels"].dump();
    for (std::size_t i = 0; i < n; ++i) {
        const Json& level = j["levels"][i];
        EXPECT_EQ(level["index"], static_cast<int>(i));
        EXPECT_EQ(level["outcome"], "won") << "level " << i + 1;
        EXPECT_GE(level["duration"].get<double>(), kShortest) << "level " << i + 1;
        EXPECT_LE(level["duration"].get<double>(), kLongest) << "level " << i + 1;
    }
}

TEST(LevelsTest, TheShippedDataValidates) {
    RoadguardTest::TempDir temp;
    const RoadguardTest::ProgramResult r = RoadguardTest::RunRoadguard(temp.Path(), "--validate");
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

}  // namespace
