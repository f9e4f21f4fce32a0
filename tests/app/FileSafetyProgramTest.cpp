// The program on sources and sinks that are not plain files, or files out of
// all proportion: each ends in a message that names the file and the problem,
// with the documented exit code, without waiting for ever and in bounded memory.
// Every run here is under `timeout`, so a run that hangs fails instead of
// holding the test command.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "RunProgram.h"
#include "platform/TempDir.h"
#include "platform/data/Json.h"

namespace {

namespace fs = std::filesystem;
using Platform::Json;
using RoadguardTest::ProgramResult;

// A tap on PLAY: the level starts, and with it the analytics.
constexpr const char* kTapPlay =
    "{\"t\": 0.3, \"type\": \"down\", \"x\": 270, \"y\": 849}\n"
    "{\"t\": 0.35, \"type\": \"up\", \"x\": 270, \"y\": 849}\n";

class FileSafetyProgramTest : public ::testing::Test {
protected:
    ProgramResult Run(const std::string& args) const {
        return RoadguardTest::RunRoadguard(dir_, args, "timeout 120");
    }
    fs::path CopyAssets() const {
        const fs::path copy = dir_ / "assets";
        fs::copy(ROADGUARD_ASSETS_DIR, copy, fs::copy_options::recursive);
        return copy;
    }
    fs::path WriteTapPlay() const {
        const fs::path tap = dir_ / "tap.jsonl";
        std::ofstream(tap) << kTapPlay;
        return tap;
    }
    // The largest resident size of any program this test binary has run and waited for.
    static long PeakChildMegabytes() {
        rusage usage{};
        getrusage(RUSAGE_CHILDREN, &usage);
        return usage.ru_maxrss / 1024;
    }

    RoadguardTest::TempDir temp_;
    const fs::path dir_ = temp_.Path();
};

void ExpectSays(const ProgramResult& r, int exitCode, const std::string& text) {
    EXPECT_EQ(r.exitCode, exitCode) << r.output;
    EXPECT_NE(r.output.find(text), std::string::npos) << "expected: " << text << "\n" << r.output;
}

TEST_F(FileSafetyProgramTest, AFolderWithoutTheGameEndsAtOnceAsAFailure) {
    fs::create_directory(dir_ / "empty");
    for (const std::string& folder : {(dir_ / "empty").string(), std::string("/proc")}) {
        SCOPED_TRACE(folder);
        ExpectSays(Run("--headless --assets " + folder), 1, "has no game scene");
    }
}

TEST_F(FileSafetyProgramTest, UserNamedSourcesThatAreNoFilesEndInANamedError) {
    fs::create_directory(dir_ / "folder");
    const std::string folder = (dir_ / "folder").string();
    struct Case {
        std::string args;
        const char* says;
    };
    const Case cases[] = {
        {"--input " + folder, "is a directory"},
        {"--input /dev/zero", "longer than"},
        {"--test-level " + folder, "is a directory"},
        {"--test-level /dev/zero", "larger than 16 MB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        ExpectSays(Run("--headless --max-seconds 1 " + c.args), 1, c.says);
    }
    // A pipe the user names is read as the replay goes, and a bad line in it fails the run.
    const fs::path fifo = dir_ / "taps.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto feed = [&fifo](const std::string& lines) {
        return "(printf '" + lines + "' > " + fifo.string() + " &); timeout 120";
    };
    const ProgramResult piped = RoadguardTest::RunRoadguard(
        dir_, "--headless --max-seconds 1 --input " + fifo.string(), feed(kTapPlay));
    EXPECT_EQ(piped.exitCode, 0) << piped.output;
    const ProgramResult broken = RoadguardTest::RunRoadguard(
        dir_, "--headless --max-seconds 1 --input " + fifo.string(),
        feed(std::string(kTapPlay) + "{\"t\": 0.5, \"type\": \"up\"}\n"));
    ExpectSays(broken, 1, "taps.fifo:3: ");
}

TEST_F(FileSafetyProgramTest, AWriteThatFailsFailsTheRun) {
    const std::string tap = WriteTapPlay().string();
    struct Case {
        std::string args;
        const char* says;
    };
    const Case cases[] = {
        {"--record /dev/full", "writing the input recording failed"},
        {"--report /dev/full", "cannot write '/dev/full'"},
        {"--dump /dev/full --dump-at 0.5", "cannot write '/dev/full'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        ExpectSays(Run("--headless --max-seconds 1 --input " + tap + " " + c.args), 1, c.says);
    }
}

TEST_F(FileSafetyProgramTest, APipeWhereTheAnalyticsGoIsRefusedWithoutWaiting) {
    fs::create_directory(dir_ / "player");
    ASSERT_EQ(::mkfifo((dir_ / "player" / "analytics.jsonl").c_str(), 0600), 0);
    const ProgramResult r =
        Run("--headless --max-seconds 2 --save " + (dir_ / "player" / "save.db").string() +
            " --input " + WriteTapPlay().string());
    ExpectSays(r, 1, "analytics.jsonl' (is a pipe, not a regular file)");
}

TEST_F(FileSafetyProgramTest, ASymbolicLinkLoopAmongTheLevelsIsNamed) {
    const fs::path assets = CopyAssets();
    fs::create_symlink("Loop.json", assets / "levels" / "Loop.json");
    ExpectSays(Run("--validate --assets " + assets.string()), 1,
               "levels/Loop.json: /: asset 'levels/Loop.json' is a loop of symbolic links");
    const ProgramResult run = Run("--headless --max-seconds 1 --assets " + assets.string() +
                                  " --test-level levels/Loop.json");
    ExpectSays(run, 1, "is a loop of symbolic links");
    EXPECT_EQ(run.output.find("leaves"), std::string::npos) << run.output;
}

TEST_F(FileSafetyProgramTest, ALevelWithATenMegabyteNameStaysSmall) {
    Json level = Json::parse(std::ifstream(fs::path(ROADGUARD_ASSETS_DIR) / "levels/Level1.json"));
    level["name"] = std::string(10u << 20, 'N');
    const fs::path file = dir_ / "named.json";
    std::ofstream(file) << level.dump();
    ExpectSays(Run("--validate --test-level " + file.string()), 1,
               "named.json: /name: a name may be at most 256 bytes long, this one is 10485760");
    EXPECT_EQ(Run("--headless --max-seconds 1 --test-level " + file.string()).exitCode, 0);
    EXPECT_LT(PeakChildMegabytes(), 600);
}

// A few bytes that would make millions of objects, or a document far larger than its
// text, are refused by count; the run plays on in ordinary memory.
TEST_F(FileSafetyProgramTest, FilesThatWouldMakeTooManyObjectsOrValuesAreCutShort) {
    const fs::path assets = CopyAssets();
    // Templates that instance each other ten times over: 10^8 objects from 1 kB.
    std::ofstream(assets / "templates/T0.json") << R"({"name": "T0"})";
    for (int i = 1; i <= 8; ++i) {
        Json t = {{"name", "T" + std::to_string(i)}, {"children", Json::array()}};
        for (int k = 0; k < 10; ++k) {
            t["children"].push_back({{"template", "templates/T" + std::to_string(i - 1) + ".json"},
                                     {"name", "c" + std::to_string(k)}});
        }
        std::ofstream(assets / ("templates/T" + std::to_string(i) + ".json")) << t.dump();
    }
    // Empty objects, three bytes each.
    std::string many = R"({"name": "Many", "children": [{})";
    for (int i = 0; i < 60000; ++i)
        many += ",{}";
    std::ofstream(assets / "templates/Many.json") << many << "]}";
    // Numbers, two bytes each.
    std::string values = "[0";
    for (int i = 0; i < 1100000; ++i)
        values += ",0";
    std::ofstream(assets / "templates/Values.json") << values << "]";

    const ProgramResult r = Run("--validate --assets " + assets.string());
    ExpectSays(r, 1,
               "templates/T7.json: /children/1 \"c1\"/template: the file makes more than 50000 "
               "objects, the most one file may make");
    ExpectSays(r, 1, "templates/Many.json: /children: the file makes more than 50000 objects");
    ExpectSays(r, 1,
               "templates/Values.json: /999999: the file holds more than 1000000 values, the "
               "most a data file may hold");
    EXPECT_EQ(Run("--headless --max-seconds 1 --assets " + assets.string()).exitCode, 0);
    EXPECT_LT(PeakChildMegabytes(), 600);
}

TEST_F(FileSafetyProgramTest, APictureTooLargeToDecodeIsNamedByValidation) {
    const fs::path assets = CopyAssets();
    // A PNG header that asks for 30000x30000 pixels: refused from the header,
    // before any decoder sees it. (A real one is 2.6 MB of one colour.)
    const unsigned char header[] = {0x89, 'P',  'N', 'G', '\r', '\n', 0x1a, '\n', 0,    0, 0,
                                    13,   'I',  'H', 'D', 'R',  0,    0,    0x75, 0x30, 0, 0,
                                    0x75, 0x30, 8,   2,   0,    0,    0,    0,    0,    0, 0};
    std::ofstream(assets / "textures/road.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(header), sizeof header);
    ExpectSays(Run("--validate --assets " + assets.string()), 1,
               "textures/road.png: /: the picture is 30000x30000 pixels, larger than the "
               "4096x4096 a picture may be");
}

}  // namespace
