// The roadguard program as users and tools call it: exit codes, the report,
// the snapshot and validation.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>

#include "ReadJsonFile.h"
#include "RunProgram.h"
#include "platform/TempDir.h"
#include "platform/data/Json.h"

namespace {

namespace fs = std::filesystem;
using Platform::Json;
using RoadguardTest::ProgramResult;
using RoadguardTest::ReadJson;

// Starts the program as a separate run with a flag string and judges it from outside, by its exit
// code, its printed text and the JSON files it leaves behind. A test typically picks paths in its
// own temporary folder, writes the input, level or assets a run needs, runs the program, then
// parses the report or snapshot and looks up objects by the end of their path. The exit code is
// asserted before a run's output files are read, since a failed run may have left none. Where two
// runs must share state, they are given the same save path or data folder; where they must not,
// each gets its own.
class CommandLineTest : public ::testing::Test {
protected:
    // The qualified call is needed: inside the class the bare name finds this member, which takes
    // one argument, and not the free function.
    ProgramResult RunRoadguard(const std::string& args) const {
        return RoadguardTest::RunRoadguard(dir_, args);
    }

    // Must stay declared before dir_, because members are initialised in declaration order and
    // dir_ takes its value from this one.
    RoadguardTest::TempDir temp_;
    const fs::path dir_ = temp_.Path();
};

TEST_F(CommandLineTest, HeadlessRunReportsFramesAndGameTime) {
    const fs::path report = dir_ / "r.json";
    const ProgramResult r = RunRoadguard("--headless --max-seconds 2 --report " + report.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const Json j = ReadJson(report);
    // With no --dt the step is 1/60 s, so 2 s of game time make 2 * 60 = 120 frames.
    EXPECT_EQ(j["frames"], 120);
    // Adding up 120 steps of 1/60 need not give exactly 2.0 in floating point, hence the small
    // tolerance.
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
    // 1 s in steps of 0.05 s is 20 frames; at the default step it would be 60.
    EXPECT_EQ(ReadJson(report)["frames"], 20);
}

TEST_F(CommandLineTest, DumpListsEveryObjectAtItsTime) {
    const fs::path dump = dir_ / "d.json";
    const ProgramResult r =
        RunRoadguard("--headless --max-seconds 1 --dump " + dump.string() + " --dump-at 0.5");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const Json j = ReadJson(dump);
    // A snapshot can only be taken on a frame, so its time may miss the requested one by up to a
    // step.
    EXPECT_NEAR(j["time"].get<double>(), 0.5, 1.0 / 60);
    ASSERT_TRUE(j["objects"].is_array());
    EXPECT_FALSE(j["objects"].empty());
    EXPECT_TRUE(j["objects"][0].contains("path"));
    EXPECT_TRUE(j["statics"].is_object());
}

// Bad usage exits with 2, apart from the 1 that a refused level, scene or asset gives. The output
// must also name the flag, so that a user with a long command line sees which part to change.
TEST_F(CommandLineTest, BadUsageExitsTwoAndNamesTheFlag) {
    struct Case {
        const char* args;
        const char* named;
    };
    // Each entry pairs a command line with text its output must contain. 2147483647 is the largest
    // 32-bit int, so the level number shown to the player, the index plus one, would not fit;
    // 99999999999 does not fit in the first place. The entry for --levels 0 also pins the start of
    // the range message.
    const Case cases[] = {{"--no-such-flag", "--no-such-flag"},
                          {"--headless --dt fast", "--dt"},
                          {"--headless --screen 540", "--screen"},
                          {"--headless --max-seconds -3", "--max-seconds"},
                          {"--headless --seed", "--seed"},
                          // Numbers that are not numbers would make a run that never ends.
                          {"--headless --dt nan", "--dt"},
                          {"--headless --max-seconds nan", "--max-seconds"},
                          {"--headless --max-seconds inf", "--max-seconds"},
                          {"--headless --max-seconds 0", "--max-seconds"},
                          {"--headless --level-seconds 0", "--level-seconds"},
                          {"--headless --level-seconds nan", "--level-seconds"},
                          {"--screenshot s.png --at nan", "--at"},
                          {"--headless --dump d.json --dump-at -inf", "--dump-at"},
                          {"--headless --level 2147483647", "--level"},
                          {"--headless --level -1", "--level"},
                          // An unsigned seed would take -1 as its largest value.
                          {"--headless --seed -1", "--seed"},
                          {"--headless --levels 0", "--levels: Value 0 not in range 1 to"},
                          {"--headless --levels 99999999999", "--levels"}};
    // EXPECT rather than ASSERT lets the loop go on after a failing case, and each message carries
    // the arguments to tell the cases apart.
    for (const Case& c : cases) {
        const ProgramResult r = RunRoadguard(c.args);
        EXPECT_EQ(r.exitCode, 2) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.named), std::string::npos) << c.args << "\n" << r.output;
    }
    EXPECT_EQ(RunRoadguard("--help").exitCode, 0);
}

TEST_F(CommandLineTest, ValidateAcceptsTheShippedDataAndNamesABrokenField) {
    const ProgramResult good = RunRoadguard("--validate");
    EXPECT_EQ(good.exitCode, 0) << good.output;

    // The broken field goes into a copy, so the shipped assets that other tests read stay as they
    // are.
    const fs::path copy = dir_ / "assets";
    fs::copy(ROADGUARD_ASSETS_DIR, copy, fs::copy_options::recursive);
    {
        // Parsing reads the whole scene before the same path is opened for writing, which
        // truncates it. The temporary output stream closes at the end of its statement, so the
        // program started below sees the complete file.
        std::ifstream in(copy / "scenes/Game.json");
        Json scene = Json::parse(in);
        scene["objects"][0]["position"] = "here";
        std::ofstream(copy / "scenes/Game.json") << scene.dump(2);
    }
    const ProgramResult bad = RunRoadguard("--validate --assets " + copy.string());
    EXPECT_EQ(bad.exitCode, 1) << bad.output;
    // The problem is located by file, by index and name of the object, and by field, which is
    // enough to find it in a long scene.
    EXPECT_NE(bad.output.find("scenes/Game.json: /objects/0 \"Managers\"/position"),
              std::string::npos)
        << bad.output;
}

// Returns a copy of the first object whose path ends in pathEnd, or a null Json when there is
// none, so callers check for null or for a key before using it. A leading slash in pathEnd makes
// the match cover a whole name: "/Play Button" does not match an object called "Big Play Button".
Json FindObject(const Json& snapshot, const std::string& pathEnd) {
    for (const Json& o : snapshot["objects"]) {
        const std::string path = o["path"];
        // The size check comes first because the subtraction is unsigned: a path of 5 characters
        // against an ending of 12 would wrap to a huge position, and compare would throw.
        if (path.size() >= pathEnd.size() &&
            path.compare(path.size() - pathEnd.size(), pathEnd.size(), pathEnd) == 0) {
            return o;
        }
    }
    return nullptr;
}

// Takes two runs on one save: the first only looks up where the button is on the menu, the second
// taps there. The tap thus follows the button if the layout moves.
TEST_F(CommandLineTest, TappingThePlayButtonStartsTheLevel) {
    const fs::path save = dir_ / "s.db";
    const fs::path menu = dir_ / "menu.json";
    ASSERT_EQ(RunRoadguard("--headless --save " + save.string() + " --max-seconds 0.5 --dump " +
                           menu.string() + " --dump-at 0.3")
                  .exitCode,
              0);
    const Json button = FindObject(ReadJson(menu), "/Play Button");
    ASSERT_TRUE(button.contains("screenRect")) << "the play button is a UI element";
    // The rectangle holds left, top or bottom edge, width and height in that order, so the tap
    // goes to its centre: a left edge of 100 and a width of 50 give x = 125.
    const float x = button["screenRect"][0].get<float>() + button["screenRect"][2].get<float>() / 2;
    const float y = button["screenRect"][1].get<float>() + button["screenRect"][3].get<float>() / 2;
    const fs::path input = dir_ / "tap-play.jsonl";
    // The input holds one JSON object per line, with the press and the release 0.05 s apart,
    // several frames at the default step.
    std::ofstream(input) << Json{{"t", 0.3}, {"type", "down"}, {"x", x}, {"y", y}}.dump() << "\n"
                         << Json{{"t", 0.35}, {"type", "up"}, {"x", x}, {"y", y}}.dump() << "\n";

    const fs::path report = dir_ / "r.json";
    const fs::path dump = dir_ / "d.json";
    const ProgramResult r = RunRoadguard(
        "--headless --save " + save.string() + " --input " + input.string() + " --report " +
        report.string() + " --max-seconds 4 --dump " + dump.string() + " --dump-at 3");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const Json j = ReadJson(report);
    ASSERT_FALSE(j["analytics"].empty());
    // The level is the string "0" here, not a number. The parentheses around the Json keep the
    // preprocessor from splitting the macro's arguments at the commas inside the braces.
    EXPECT_EQ(j["analytics"][0], (Json{{"event", "started"}, {"level", "0"}}));
    ASSERT_EQ(j["levels"].size(), 1u);
    // The run stops at 4 s with the level still being played, and such a level is listed too, as
    // unfinished.
    EXPECT_EQ(j["levels"][0]["outcome"], "unfinished");
    EXPECT_EQ(ReadJson(dump)["statics"]["GameManager"]["IsRunning"], true)
        << "the intro has ended by 3 s";
}

// The flag takes an index counted from 0, while the label counts from 1, so --level 4 must show
// "LEVEL 5".
TEST_F(CommandLineTest, LevelFlagWritesTheSavedIndexFirst) {
    const fs::path dump = dir_ / "d.json";
    ASSERT_EQ(RunRoadguard("--level 4 --headless --max-seconds 1 --dump " + dump.string() +
                           " --dump-at 1")
                  .exitCode,
              0);
    const Json label = FindObject(ReadJson(dump), "/Level Label");
    ASSERT_FALSE(label.is_null());
    // Stays empty if the label has no Text component, and the comparison below then fails.
    std::string text;
    for (const Json& c : label["components"]) {
        if (c["type"] == "Text")
            text = c["fields"]["text"];
    }
    EXPECT_EQ(text, "LEVEL 5");
}

TEST_F(CommandLineTest, TestLevelFlagPlaysThatFileAndRefusesOthers) {
    // A small level that is accepted: a Level component on the root, and children tagged Player
    // and Girl.
    const fs::path level = dir_ / "mine.json";
    std::ofstream(level) << R"({"name": "My Level", "components": [{"type": "Level"}],
        "children": [{"name": "Player", "tag": "Player", "position": [0, 0, 5]},
                     {"name": "Girl", "tag": "Girl", "position": [0, 0, 3]}]})";
    const fs::path dump = dir_ / "d.json";
    const ProgramResult r =
        RunRoadguard("--headless --test-level " + level.string() + " --max-seconds 0.5 --dump " +
                     dump.string() + " --dump-at 0.5");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // The object carries the name given inside the file, not the file's name, which shows that
    // this file was loaded.
    EXPECT_FALSE(FindObject(ReadJson(dump), "/My Level").is_null());

    // A path relative to the assets folder, as the game's data names its levels.
    const ProgramResult shipped = RunRoadguard(
        "--headless --test-level levels/Level5.json "
        "--max-seconds 0.5 --dump " +
        dump.string() + " --dump-at 0.5");
    ASSERT_EQ(shipped.exitCode, 0) << shipped.output;
    EXPECT_FALSE(FindObject(ReadJson(dump), "/Level Pool/Level 5").is_null());
    // The flag is well formed here and its file is what is lacking, so the exit code is 1 and not
    // the 2 of bad usage.
    const ProgramResult missing =
        RunRoadguard("--headless --test-level levels/NoSuchLevel.json --max-seconds 0.5");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("no file 'levels/NoSuchLevel.json'"), std::string::npos)
        << missing.output;

    // Valid JSON with a name but no Level component: parsing alone does not make a file playable.
    const fs::path notLevel = dir_ / "plain.json";
    std::ofstream(notLevel) << R"({"name": "Plain"})";
    const ProgramResult bad =
        RunRoadguard("--headless --test-level " + notLevel.string() + " --max-seconds 0.5");
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.output.find("--test-level"), std::string::npos) << bad.output;
}

// A level without the girl can be neither won nor lost: the run refuses it, and
// --validate --test-level names what it lacks, as it names the shipped data's problems.
TEST_F(CommandLineTest, TestLevelWithoutTheGirlIsRefusedAndValidationSaysWhy) {
    // Differs from a playable level in lacking the girl, so the refusal can be put down to her.
    const fs::path level = dir_ / "lonely.json";
    std::ofstream(level) << R"({"name": "Lonely", "components": [{"type": "Level"}],
        "children": [{"name": "Player", "tag": "Player", "position": [0, 0, 5]}]})";
    const ProgramResult run =
        RunRoadguard("--headless --test-level " + level.string() + " --max-seconds 0.5");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("cannot be played"), std::string::npos) << run.output;

    const ProgramResult validate = RunRoadguard("--validate --test-level " + level.string());
    EXPECT_EQ(validate.exitCode, 1) << validate.output;
    // The lone slash after the file name is the place of the problem, the root of the level, since
    // a missing object has no place of its own.
    EXPECT_NE(validate.output.find(level.string() +
                                   ": /: a level needs the girl: an active object tagged \"Girl\""),
              std::string::npos)
        << validate.output;
    // The total covers the shipped data together with the tested level, so a problem in the
    // shipped data would raise it.
    EXPECT_NE(validate.output.find("1 error"), std::string::npos) << "the shipped data is clean";

    const ProgramResult shipped = RunRoadguard("--validate --test-level levels/Level2.json");
    EXPECT_EQ(shipped.exitCode, 0) << shipped.output;
}

TEST_F(CommandLineTest, SceneFlagPlaysAVariantAndRefusesOthers) {
    const fs::path dump = dir_ / "d.json";
    const ProgramResult r =
        RunRoadguard("--headless --scene GameJoystick --max-seconds 0.2 --dump " + dump.string() +
                     " --dump-at 0.1");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const Json touch = FindObject(ReadJson(dump), "/Touch Handler");
    ASSERT_FALSE(touch.is_null());
    // Reads the first component of the object, so the test relies on the order of components in
    // the scene file.
    EXPECT_TRUE(touch["components"][0]["fields"]["useJoystick"]);

    // A plain name that matches no scene exits with 1, while a value with a path in it is rejected
    // as bad usage with 2.
    const ProgramResult missing = RunRoadguard("--headless --scene NoSuchScene --max-seconds 0.2");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("--scene"), std::string::npos) << missing.output;
    const ProgramResult outside = RunRoadguard("--headless --scene ../levels/Level1");
    EXPECT_EQ(outside.exitCode, 2) << "a name, never a path";
}

TEST_F(CommandLineTest, TheSameInputReplaysToTheSameSnapshot) {
    const fs::path input = dir_ / "taps.jsonl";
    std::ofstream(input) << R"({"t": 0.4, "type": "down", "x": 270, "y": 849})"
                         << "\n"
                         << R"({"t": 0.45, "type": "up", "x": 270, "y": 849})"
                         << "\n";
    Json dumps[2];
    for (int run = 0; run < 2; ++run) {
        // Each run starts on a save file of its own; on a shared one the second run would start
        // from whatever the first had stored, and the snapshots could differ for that reason.
        const fs::path save = dir_ / ("s" + std::to_string(run) + ".db");
        const fs::path dump = dir_ / ("d" + std::to_string(run) + ".json");
        ASSERT_EQ(RunRoadguard("--headless --seed 7 --save " + save.string() + " --input " +
                               input.string() + " --max-seconds 3 --dump " + dump.string() +
                               " --dump-at 2.5")
                      .exitCode,
                  0);
        dumps[run] = ReadJson(dump);
    }
    // Compares the complete snapshots, so a difference in a single field of one object fails the
    // test.
    EXPECT_EQ(dumps[0], dumps[1]);
}

TEST_F(CommandLineTest, WithoutADisplayThePlainCommandRunsTheDemo) {
    const fs::path report = dir_ / "r.json";
    // Neither --headless nor --input is given: with the display variables removed from the
    // environment, the program must choose the demo by itself.
    const ProgramResult r =
        RoadguardTest::RunRoadguard(dir_, "--max-seconds 3 --report " + report.string(),
                                    "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("no display"), std::string::npos) << r.output;
    const Json j = ReadJson(report);
    ASSERT_EQ(j["levels"].size(), 1u) << "the demo taps PLAY";
    EXPECT_EQ(j["analytics"][0]["event"], "started");
}

// Reads the raw bytes, with no newline translation. A file that cannot be opened gives an empty
// string.
std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(CommandLineTest, TheDemoPlaysOnASaveOfItsOwn) {
    // The player's data folder and the temporary folder are the test's own.
    const fs::path data = dir_ / "data";
    const fs::path tmp = dir_ / "tmp";
    // Made beforehand so that the demo has a temporary folder to use and the last check has one to
    // look into.
    fs::create_directories(tmp);
    // Both runs get this same environment and no --save, so they resolve to the same player's
    // folder and the demo has a real save it could disturb.
    const std::string env =
        "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER XDG_DATA_HOME=" + data.string() +
        " TMPDIR=" + tmp.string();
    // The player has reached the fifth level.
    ASSERT_EQ(
        RoadguardTest::RunRoadguard({}, "--headless --level 4 --max-seconds 0.1", env).exitCode, 0);
    const fs::path playerDir = data / "roadguard";
    // Confirms that the first run did save in the redirected folder; otherwise the comparison
    // below would prove nothing.
    ASSERT_TRUE(fs::exists(playerDir / "save.db"));
    // Each file's name with a hash of its bytes (a failure prints these, not the bytes).
    auto contents = [&playerDir] {
        // Keyed by file name, so an added, removed or changed file makes two maps differ, whatever
        // order the folder is listed in. Hash values are comparable because both maps are built in
        // this one process.
        std::map<std::string, std::size_t> files;
        for (const fs::directory_entry& e : fs::directory_iterator(playerDir))
            files[e.path().filename().string()] = std::hash<std::string>{}(ReadBytes(e.path()));
        return files;
    };
    const auto before = contents();

    const fs::path dump = dir_ / "d.json";
    const ProgramResult r = RoadguardTest::RunRoadguard(
        {}, "--max-seconds 3 --dump " + dump.string() + " --dump-at 2", env);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("a fresh save of its own"), std::string::npos) << r.output;
    EXPECT_EQ(contents(), before) << "the player's save and analytics are left as they were";
    const Json label = FindObject(ReadJson(dump), "/Level Label");
    ASSERT_FALSE(label.is_null());
    for (const Json& c : label["components"]) {
        if (c["type"] == "Text") {
            // The player's save would show "LEVEL 5", so "LEVEL 1" tells the two saves apart.
            EXPECT_EQ(c["fields"]["text"], "LEVEL 1") << "the demo does not read the player's save";
        }
    }
    EXPECT_TRUE(fs::is_empty(tmp)) << "the demo's save goes with it";
}

}  // namespace
