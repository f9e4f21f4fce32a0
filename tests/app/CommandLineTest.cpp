// The roadguard program as users and tools call it: exit codes, the report,
// the snapshot and validation.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "platform/data/Json.h"

namespace {

namespace fs = std::filesystem;
using Platform::Json;

struct Result {
    int exitCode;
    std::string output;  // stdout and stderr together
};

// Runs the program with its save in the test's own folder, never the user's.
Result RunRoadguard(const std::string& args) {
    static const std::string save =
        (fs::temp_directory_path() /
         ("roadguard-cli-save-" + std::to_string(std::random_device{}()) + ".db"))
            .string();
    const std::string command =
        std::string(ROADGUARD_BINARY) + " --save " + save + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

Json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return Json::parse(in);
}

class CommandLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ =
            fs::temp_directory_path() / ("roadguard-cli-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(CommandLineTest, HeadlessRunReportsFramesAndGameTime) {
    const fs::path report = dir_ / "r.json";
    const Result r = RunRoadguard("--headless --max-seconds 2 --report " + report.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const Json j = ReadJson(report);
    EXPECT_EQ(j["frames"], 120);
    EXPECT_NEAR(j["gameTime"].get<double>(), 2.0, 1e-5);
    EXPECT_EQ(j["sceneLoads"], 1);
    EXPECT_TRUE(j["wallTime"].is_number());
    EXPECT_TRUE(j["levels"].is_array());
    EXPECT_TRUE(j["analytics"].is_array());
}

TEST_F(CommandLineTest, FrameTimeChangesTheFrameCount) {
    const fs::path report = dir_ / "r.json";
    ASSERT_EQ(
        RunRoadguard("--headless --dt 0.05 --max-seconds 1 --report " + report.string()).exitCode,
        0);
    EXPECT_EQ(ReadJson(report)["frames"], 20);
}

TEST_F(CommandLineTest, DumpListsEveryObjectAtItsTime) {
    const fs::path dump = dir_ / "d.json";
    const Result r =
        RunRoadguard("--headless --max-seconds 1 --dump " + dump.string() + " --dump-at 0.5");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const Json j = ReadJson(dump);
    EXPECT_NEAR(j["time"].get<double>(), 0.5, 1.0 / 60);
    ASSERT_TRUE(j["objects"].is_array());
    EXPECT_FALSE(j["objects"].empty());
    EXPECT_TRUE(j["objects"][0].contains("path"));
    EXPECT_TRUE(j["statics"].is_object());
}

TEST_F(CommandLineTest, BadUsageExitsTwoAndNamesTheFlag) {
    struct Case {
        const char* args;
        const char* named;
    };
    const Case cases[] = {{"--no-such-flag", "--no-such-flag"},
                          {"--headless --dt fast", "--dt"},
                          {"--headless --screen 540", "--screen"},
                          {"--headless --max-seconds -3", "--max-seconds"},
                          {"--headless --seed", "--seed"}};
    for (const Case& c : cases) {
        const Result r = RunRoadguard(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.named), std::string::npos) << c.args << "\n" << r.output;
    }
    EXPECT_EQ(RunRoadguard("--help").exitCode, 0);
}

TEST_F(CommandLineTest, ValidateAcceptsTheShippedDataAndNamesABrokenField) {
    const Result good = RunRoadguard("--validate");
    EXPECT_EQ(good.exitCode, 0) << good.output;

    const fs::path copy = dir_ / "assets";
    fs::copy(ROADGUARD_ASSETS_DIR, copy, fs::copy_options::recursive);
    {
        std::ifstream in(copy / "scenes/Game.json");
        Json scene = Json::parse(in);
        scene["objects"][0]["position"] = "here";
        std::ofstream(copy / "scenes/Game.json") << scene.dump(2);
    }
    const Result bad = RunRoadguard("--validate --assets " + copy.string());
    EXPECT_EQ(bad.exitCode, 1) << bad.output;
    EXPECT_NE(bad.output.find("scenes/Game.json: /objects/0/position"), std::string::npos)
        << bad.output;
}

}  // namespace
