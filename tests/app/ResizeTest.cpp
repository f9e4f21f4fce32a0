// A screen that changes size while the game runs (a window resized, a phone
// turned) ends up laid out exactly as a game started at that size: every
// object, every UI rectangle, the canvas scaler's match and the camera's
// field of view in the snapshot. And a window wider than the game's widest
// aspect gives the game a centred strip of it, headless as in a window.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "SnapshotDifference.h"
#include "platform/TempDir.h"
#include "platform/data/Json.h"

namespace {

namespace fs = std::filesystem;
using Platform::Json;

struct Size {
    int width, height;
};

// A recording of `frames` frames of 1/60 s; frame i starts with the size sizes[i] names.
void WriteFrames(const fs::path& path, int frames, const std::vector<std::pair<int, Size>>& sizes) {
    std::ofstream out(path);
    double t = 0;
    for (int i = 0; i < frames; ++i) {
        t += 1.0 / 60;
        out << R"({"t": )" << t << R"(, "type": "frame", "dt": 0.016666668})" << '\n';
        for (const auto& [frame, size] : sizes) {
            if (frame == i) {
                out << R"({"t": )" << t << R"(, "type": "resize", "width": )" << size.width
                    << R"(, "height": )" << size.height << "}\n";
            }
        }
    }
}

Json RunAndSnapshot(const fs::path& dir, const std::string& name) {
    const fs::path dump = dir / (name + ".json");
    const RoadguardTest::ProgramResult r = RoadguardTest::RunRoadguard(
        dir, "--save " + (dir / (name + ".db")).string() + " --headless --input " +
                 (dir / (name + ".jsonl")).string() + " --dump " + dump.string() +
                 " --dump-at 1000000");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(dump);
    return Json::parse(in);
}

TEST(ResizeTest, AResizedScreenIsLaidOutAsOneThatStartedAtItsSize) {
    RoadguardTest::TempDir temp;
    const fs::path dir = temp.Path();
    struct Case {
        const char* name;
        std::vector<std::pair<int, Size>> path;  // frame and new size
        Size end;
    };
    // The bands of the canvas fixer: by height (wide), blended (a phone), by width with a
    // wider camera (narrow); each is reached from the others.
    const std::vector<Case> cases = {
        {"narrowToWide", {{0, {400, 900}}, {20, {600, 800}}}, {600, 800}},
        {"wideToNarrow", {{0, {600, 800}}, {20, {540, 960}}, {40, {400, 900}}}, {400, 900}},
        {"narrowToPhone", {{0, {400, 900}}, {30, {540, 960}}}, {540, 960}},
    };
    for (const Case& c : cases) {
        const std::string resized = std::string(c.name) + "-resized";
        const std::string started = std::string(c.name) + "-started";
        WriteFrames(dir / (resized + ".jsonl"), 60, c.path);
        WriteFrames(dir / (started + ".jsonl"), 60, {{0, c.end}});
        EXPECT_EQ(RoadguardTest::SnapshotDifference(RunAndSnapshot(dir, started),
                                                    RunAndSnapshot(dir, resized)),
                  "")
            << c.name;
    }
}

TEST(ResizeTest, AScreenWiderThanThreeByFourGivesTheGameACentredStrip) {
    RoadguardTest::TempDir temp;
    const fs::path dir = temp.Path();
    const fs::path dump = dir / "wide.json";
    const RoadguardTest::ProgramResult r =
        RoadguardTest::RunRoadguard(dir, "--headless --screen 1200x800 --max-seconds 0.5 --dump " +
                                             dump.string() + " --dump-at 0.5");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    std::ifstream in(dump);
    const Json snapshot = Json::parse(in);
    bool found = false;
    for (const Json& o : snapshot["objects"]) {
        if (o["path"] == "/Canvas") {
            found = true;
            // The root canvas covers the game's screen: 600x800, not the window's 1200x800.
            EXPECT_FLOAT_EQ(o["screenRect"][2].get<float>(), 600) << o.dump();
            EXPECT_FLOAT_EQ(o["screenRect"][3].get<float>(), 800) << o.dump();
        }
    }
    EXPECT_TRUE(found);
}

}  // namespace
