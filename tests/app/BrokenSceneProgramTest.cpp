// The program on a copy of the assets whose canvas has lost its UIManager, as a
// level designer would meet it: --validate fails and names the missing
// component, and a headless run plays on and logs each problem exactly once,
// the same problems --validate prints.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "RunProgram.h"
#include "platform/TempDir.h"
#include "platform/data/Json.h"

namespace {

namespace fs = std::filesystem;
using Platform::Json;

// The data problems a run printed ("file: /json/path: what is wrong"), each with
// how often it appears; a log line loses its "[error] " mark.
std::map<std::string, int> Problems(const std::string& output) {
    std::map<std::string, int> problems;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        if (line.starts_with("[error] "))
            line.erase(0, 8);
        if (line.find(".json: /") != std::string::npos)
            ++problems[line];
    }
    return problems;
}

TEST(BrokenSceneProgramTest, WithoutUIManagerValidationFailsAndTheRunLogsEachProblemOnce) {
    const RoadguardTest::TempDir temp;
    const fs::path assets = temp.Path() / "assets";
    fs::copy(ROADGUARD_ASSETS_DIR, assets, fs::copy_options::recursive);
    {
        const fs::path scenePath = assets / "scenes/Game.json";
        Json scene = Json::parse(std::ifstream(scenePath));
        for (Json& o : scene["objects"]) {
            if (o["name"] != "Canvas")
                continue;
            Json& components = o["components"];
            components.erase(std::remove_if(components.begin(), components.end(),
                                            [](const Json& c) { return c["type"] == "UIManager"; }),
                             components.end());
        }
        std::ofstream(scenePath, std::ios::trunc) << scene.dump(2);
    }

    const auto validate =
        RoadguardTest::RunRoadguard(temp.Path(), "--validate --assets " + assets.string());
    EXPECT_EQ(validate.exitCode, 1) << validate.output;
    EXPECT_NE(validate.output.find("scenes/Game.json: /requires/3: the scene has no UIManager"),
              std::string::npos)
        << validate.output;

    const auto run = RoadguardTest::RunRoadguard(
        temp.Path(), "--headless --max-seconds 3 --assets " + assets.string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    const std::map<std::string, int> logged = Problems(run.output);
    EXPECT_EQ(logged, Problems(validate.output)) << run.output;
    const auto naming = std::count_if(logged.begin(), logged.end(), [](const auto& entry) {
        return entry.first.find("UIManager") != std::string::npos;
    });
    EXPECT_EQ(naming, 1) << run.output;
}

}  // namespace
