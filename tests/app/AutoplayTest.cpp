// The built-in bot and the level limit, as the command line runs them: a bot
// run wins the shipped first level, a run with only a tap on PLAY loses it
// and keeps the saved level, and --levels ends a run after that many ended
// levels with each one in the report, and --level-seconds fails a run whose
// level is stuck.

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ReadJsonFile.h"
#include "RunProgram.h"
#include "platform/TempDir.h"
#include "platform/data/Json.h"
#include "platform/storage/SaveStore.h"
#include "platform/storage/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;
using Platform::Json;
using RoadguardTest::ProgramResult;
using RoadguardTest::ReadJson;

Json Finished(bool success, int level) {
    return {{"event", "finished"}, {"success", success}, {"score", level}};
}

class AutoplayTest : public ::testing::Test {
protected:
    ProgramResult Run(const std::string& args) const {
        return RoadguardTest::RunRoadguard(dir_,
                                           "--headless --save " + save_.string() + " " + args);
    }

    RoadguardTest::TempDir temp_;
    const fs::path dir_ = temp_.Path();
    const fs::path save_ = dir_ / "s.db";
    const fs::path report_ = dir_ / "r.json";
};

TEST_F(AutoplayTest, TheBotWinsTheFirstLevelAndTheNextRunPlaysTheSecond) {
    const ProgramResult r =
        Run("--autoplay --levels 1 --max-seconds 120 --report " + report_.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const Json j = ReadJson(report_);
    ASSERT_EQ(j["levels"].size(), 1u) << j.dump();
    EXPECT_EQ(j["levels"][0]["index"], 0);
    EXPECT_EQ(j["levels"][0]["outcome"], "won");
    EXPECT_GT(j["levels"][0]["duration"].get<double>(), 20.0);
    EXPECT_EQ(j["analytics"].back(), Finished(true, 0));
    EXPECT_LT(j["gameTime"].get<double>(), 100.0) << "the run ends with the level";
    // A headless run feels as a phone would: a light pulse per push, the
    // success pattern once, and nothing heavy without a capture.
    const Json& felt = j["haptics"];
    EXPECT_GT(felt["lightImpact"].get<int>(), 5) << felt.dump();
    EXPECT_EQ(felt["success"], 1);
    EXPECT_EQ(felt["heavyImpact"], 0);

    // The run ended on the win panel, before NEXT: the win was kept all the same,
    // so the next run starts at the level after it, and its own NEXT moves on again.
    const ProgramResult next =
        Run("--autoplay --levels 2 --max-seconds 240 --report " + report_.string());
    ASSERT_EQ(next.exitCode, 0) << next.output;
    const Json k = ReadJson(report_);
    ASSERT_EQ(k["levels"].size(), 2u) << k.dump();
    EXPECT_EQ(k["levels"][0]["index"], 1) << "the start completed the first run's win";
    EXPECT_EQ(k["levels"][0]["outcome"], "won");
    EXPECT_EQ(k["levels"][1]["index"], 2) << "NEXT advanced the saved level";
    EXPECT_EQ(k["sceneLoads"], 2);
}

TEST_F(AutoplayTest, WithTheHapticsSwitchOffTheReportCountsNoPulse) {
    Platform::OpenSaveStore(save_)->SetInt("vibrator", 0);
    const ProgramResult r =
        Run("--autoplay --levels 1 --max-seconds 120 --report " + report_.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const Json j = ReadJson(report_);
    ASSERT_EQ(j["levels"][0]["outcome"], "won");
    ASSERT_TRUE(j["haptics"].is_object());
    for (const auto& [kind, count] : j["haptics"].items())
        EXPECT_EQ(count, 0) << kind;
}

TEST_F(AutoplayTest, ASnapshotSoonAfterPlayOnAFreshSaveShowsAHintUntilItIsLearnt) {
    const fs::path input = dir_ / "tap.jsonl";
    std::ofstream(input) << R"({"t": 0.5, "type": "down", "x": 270, "y": 849})"
                         << "\n"
                         << R"({"t": 0.55, "type": "up", "x": 270, "y": 849})"
                         << "\n";
    const fs::path dump = dir_ / "d.json";
    // The names of the hint objects shown at 1.6 s after the tap on PLAY.
    const auto shownHints = [&] {
        const ProgramResult r = Run("--input " + input.string() + " --max-seconds 2.2 --dump " +
                                    dump.string() + " --dump-at 2.15");
        EXPECT_EQ(r.exitCode, 0) << r.output;
        std::vector<std::string> shown;
        const Json snapshot = ReadJson(dump);
        for (const Json& o : snapshot["objects"]) {
            std::string path = o["path"].get<std::string>();
            const std::string name = path.substr(path.rfind('/') + 1);
            std::string lower;
            for (char c : name)
                lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            const bool hint = lower.find("hint") != std::string::npos ||
                              lower.find("tutorial") != std::string::npos ||
                              lower.find("hold") != std::string::npos ||
                              lower.find("drag") != std::string::npos;
            if (hint && o["activeInHierarchy"].get<bool>())
                shown.push_back(path);
        }
        return shown;
    };
    EXPECT_EQ(shownHints(), std::vector<std::string>{"/Canvas/Drag Tutorial"});
    Platform::OpenSaveStore(save_)->SetInt("hint_drag", 1);
    EXPECT_TRUE(shownHints().empty()) << "learnt in an earlier run";
}

TEST_F(AutoplayTest, OnlyATapOnPlayLosesAndTheNextRunPlaysTheSameLevel) {
    const fs::path input = dir_ / "tap.jsonl";
    std::ofstream(input) << R"({"t": 0.5, "type": "down", "x": 270, "y": 849})"
                         << "\n"
                         << R"({"t": 0.55, "type": "up", "x": 270, "y": 849})"
                         << "\n";
    for (int run = 0; run < 2; ++run) {
        const ProgramResult r = Run("--input " + input.string() +
                                    " --levels 1 --max-seconds 60 --report " + report_.string());
        ASSERT_EQ(r.exitCode, 0) << r.output;
        const Json j = ReadJson(report_);
        ASSERT_EQ(j["levels"].size(), 1u) << j.dump();
        EXPECT_EQ(j["levels"][0]["index"], 0) << "run " << run;
        EXPECT_EQ(j["levels"][0]["outcome"], "lost");
        EXPECT_EQ(j["analytics"].back(), Finished(false, 0));
        EXPECT_EQ(j["analytics"].size(), 2u) << "one start, one end";
    }
}

// The boss level: the bot's boy reaches the boss at the finish, the boss
// flies through walls, his ragdoll tumbles on in one piece, and the level is
// completed once although the girl's finish ends after the flight.
TEST_F(AutoplayTest, OnTheBossLevelTheBossBreaksWallsTheRagdollTumblesAndTheLevelEndsOnce) {
    const fs::path dump = dir_ / "d.json";
    const ProgramResult r = Run("--autoplay --level 3 --levels 1 --max-seconds 120 --report " +
                                report_.string() + " --dump " + dump.string() + " --dump-at 1000");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const Json j = ReadJson(report_);
    ASSERT_EQ(j["levels"].size(), 1u) << j.dump();
    EXPECT_EQ(j["levels"][0]["outcome"], "won");
    ASSERT_EQ(j["analytics"].size(), 2u) << "one start and one end: " << j["analytics"].dump();
    EXPECT_EQ(j["analytics"][1], Finished(true, 3));

    const Json snapshot = ReadJson(dump);
    auto object = [&snapshot](const std::string& suffix) -> Json {
        for (const Json& o : snapshot["objects"]) {
            const std::string path = o["path"];
            if (path.size() >= suffix.size() &&
                path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
                return o;
        }
        ADD_FAILURE() << "no object " << suffix;
        return Json::object();
    };
    EXPECT_FALSE(object("/Boss/Walls/Wall 0/Intact")["active"].get<bool>()) << "broken";
    EXPECT_TRUE(object("/Boss/Walls/Wall 0/Piece 0")["active"].get<bool>()) << "in pieces";
    EXPECT_TRUE(object("/Boss/Walls/Wall 4/Intact")["active"].get<bool>())
        << "the last wall takes ten diamonds; the bot collects fewer";
    EXPECT_FALSE(object("/Boss/Animated")["active"].get<bool>());
    ASSERT_TRUE(object("/Boss/Ragdoll")["active"].get<bool>());
    auto at = [&object](const std::string& part) {
        const Json p = object("/Boss/Ragdoll/Rig/" + part)["position"];
        return std::array<float, 3>{p[0].get<float>(), p[1].get<float>(), p[2].get<float>()};
    };
    const auto body = at("Body");
    const float firstWall = object("/Boss/Walls/Wall 0")["position"][2].get<float>();
    EXPECT_GT(body[2], firstWall) << "it went on past the first wall";
    for (const char* part : {"Head", "ArmL", "ArmR", "LegL", "LegR"}) {
        const auto p = at(part);
        const float d = std::hypot(p[0] - body[0], p[1] - body[1], p[2] - body[2]);
        EXPECT_LT(d, 1.6f) << part << " hangs on the body";
    }
}

// --level-seconds stops a run whose level does not end, or whose next level does not
// start, as a failure; levels that end in time (and the waits between them) pass, and
// each ended level gives the process's resident memory.
TEST_F(AutoplayTest, ALevelThatOutlastsLevelSecondsFailsTheRun) {
    struct Case {
        const char* args;
        int exitCode;
        const char* logged;       // "": nothing at error level
        const char* lastOutcome;  // "": no level started
        double gameTime;          // at the end; 0: not checked
    };
    // The bot presses PLAY within a second; the first level lasts about 23 s, the second 33 s.
    const Case cases[] = {
        {"--autoplay --level-seconds 5", 1, "level 0 ran 5 s of game time without ending",
         "unfinished", 0},
        {"--level-seconds 5", 1, "no level started for 5 s of game time", "", 5},
        {"--autoplay --levels 2 --level-seconds 40", 0, "", "won", 0},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(save_);
        const ProgramResult r =
            Run(std::string(c.args) + " --max-seconds 200 --report " + report_.string());
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args << "\n" << r.output;
        if (*c.logged) {
            EXPECT_NE(r.output.find(c.logged), std::string::npos) << c.args << "\n" << r.output;
        } else {
            EXPECT_EQ(r.output.find("[error]"), std::string::npos) << c.args << "\n" << r.output;
        }
        const Json j = ReadJson(report_);
        if (*c.lastOutcome) {
            ASSERT_FALSE(j["levels"].empty()) << c.args;
            EXPECT_EQ(j["levels"].back()["outcome"], c.lastOutcome) << c.args;
        } else {
            EXPECT_TRUE(j["levels"].empty()) << c.args << j.dump();
        }
        if (c.gameTime > 0) {
            EXPECT_NEAR(j["gameTime"].get<double>(), c.gameTime, 1.0 / 60) << c.args;
        }
        EXPECT_LT(j["gameTime"].get<double>(), 100.0) << c.args << ": stopped early";
        for (const Json& level : j["levels"]) {
            if (level["outcome"] == "unfinished") {
                EXPECT_FALSE(level.contains("residentBytes")) << c.args;
            } else {
                // A game of a few megabytes at least, far from a wrong unit.
                EXPECT_GT(level["residentBytes"].get<double>(), 4e6) << c.args;
                EXPECT_LT(level["residentBytes"].get<double>(), 4e9) << c.args;
            }
        }
    }
}

TEST_F(AutoplayTest, AutoplayAndAReplayBothDrivingThePointerIsBadUsage) {
    std::ofstream(dir_ / "in.jsonl") << "";
    const ProgramResult r = Run("--autoplay --input " + (dir_ / "in.jsonl").string());
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("--autoplay"), std::string::npos) << r.output;
    const ProgramResult help = RoadguardTest::RunRoadguard(dir_, "--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--autoplay"), std::string::npos);
}

}  // namespace
