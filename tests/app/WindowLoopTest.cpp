// roadguard --screenshot on the shipped scene: the PNG of the frame at --at
// shows the scene and the main menu, at the size of --screen, with bars beside
// the game where that is wider than 3:4. And play in a real window, resized
// (wider than 3:4), clicked, dragged and hidden with xdotool, replays headless
// to the same snapshot; hidden, it runs no frames.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "RunProgram.h"
#include "SnapshotDifference.h"
#include "platform/TempDir.h"
#include "platform/data/Json.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

namespace {

namespace fs = std::filesystem;
using RoadguardTest::ProgramResult;

class WindowLoopTest : public ::testing::Test {
protected:
    ProgramResult RunRoadguard(const std::string& args) const {
        return RoadguardTest::RunRoadguard(dir_, args);
    }

    RoadguardTest::TempDir temp_;
    const fs::path dir_ = temp_.Path();
};

TEST_F(WindowLoopTest, ScreenshotShowsTheSceneAndTheMainMenu) {
    const fs::path shot = dir_ / "shot.png";
    const ProgramResult r = RunRoadguard("--screenshot " + shot.string() + " --at 1");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    SDL_Surface* loaded = IMG_Load(shot.string().c_str());
    ASSERT_NE(loaded, nullptr) << r.output;
    SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_EQ(png->w, 540);
    ASSERT_EQ(png->h, 960);
    auto at = [png](int x, int y) {
        return static_cast<const std::uint8_t*>(png->pixels) + y * png->pitch + x * 4;
    };
    // The play button's green at the left end of its label's row.
    const std::uint8_t* button = at(135, 849);
    EXPECT_GT(button[1], 150);
    EXPECT_LT(button[0], 120);
    // Sky in the top-left corner, the grey road in the middle.
    const std::uint8_t* sky = at(5, 5);
    EXPECT_GT(sky[2], sky[0] + 40);
    const std::uint8_t* road = at(270, 400);
    EXPECT_NEAR(road[0], road[2], 30);
    SDL_FreeSurface(png);
}

// A screenshot far in the future is a long run: SIGTERM (and SIGINT, which SDL
// treats alike) ends it as a failure without a picture, rather than being ignored.
TEST_F(WindowLoopTest, ATerminatedScreenshotRunStops) {
    const fs::path shot = dir_ / "never.png";
    const ProgramResult r =
        RoadguardTest::RunRoadguard(dir_, "--screenshot " + shot.string() + " --at 100000",
                                    "timeout --preserve-status --kill-after 30 --signal TERM 3");
    EXPECT_EQ(r.exitCode, 1) << "137 means only SIGKILL stopped it\n" << r.output;
    EXPECT_NE(r.output.find("interrupted"), std::string::npos) << r.output;
    EXPECT_FALSE(fs::exists(shot));
}

// A picture that cannot be written is a failed run, not a logged success.
TEST_F(WindowLoopTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    const ProgramResult full = RunRoadguard("--screenshot /dev/full");
    EXPECT_EQ(full.exitCode, 1) << full.output;
    EXPECT_NE(full.output.find("cannot write the screenshot '/dev/full': No space left on device"),
              std::string::npos)
        << full.output;
    EXPECT_EQ(full.output.find("written to"), std::string::npos) << full.output;
    EXPECT_EQ(RunRoadguard("--screenshot " + dir_.string()).exitCode, 1) << "a folder";
}

// A picture the data names that is far too large is refused from its header and drawn
// white; the run goes on, within the memory of an ordinary one.
TEST_F(WindowLoopTest, AHugePictureIsDrawnWhiteWithoutDecodingIt) {
    const fs::path assets = dir_ / "assets";
    fs::copy(ROADGUARD_ASSETS_DIR, assets, fs::copy_options::recursive);
    const unsigned char header[] = {0x89, 'P',  'N', 'G', '\r', '\n', 0x1a, '\n', 0,    0, 0,
                                    13,   'I',  'H', 'D', 'R',  0,    0,    0x75, 0x30, 0, 0,
                                    0x75, 0x30, 8,   2,   0,    0,    0,    0,    0,    0, 0};
    std::ofstream(assets / "textures/road.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(header), sizeof header);
    const fs::path shot = dir_ / "white-road.png";
    const ProgramResult r =
        RunRoadguard("--assets " + assets.string() + " --screenshot " + shot.string());
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("textures/road.png: the picture is 30000x30000 pixels"),
              std::string::npos)
        << r.output;
    EXPECT_TRUE(fs::exists(shot));
}

TEST_F(WindowLoopTest, ScreenshotFollowsTheScreenSizeAndReportsTheRun) {
    const fs::path shot = dir_ / "small.png";
    const fs::path report = dir_ / "r.json";
    const ProgramResult r = RunRoadguard("--screen 270x480 --screenshot " + shot.string() +
                                         " --at 0.5 --report " + report.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    SDL_Surface* png = IMG_Load(shot.string().c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 270);
    EXPECT_EQ(png->h, 480);
    SDL_FreeSurface(png);
    EXPECT_TRUE(fs::exists(report));

    // A landscape window: the portrait game in the middle, dark bars beside it.
    const fs::path wide = dir_ / "wide.png";
    ASSERT_EQ(
        RunRoadguard("--screen 1200x800 --screenshot " + wide.string() + " --at 0.5").exitCode, 0);
    SDL_Surface* loaded = IMG_Load(wide.string().c_str());
    ASSERT_NE(loaded, nullptr);
    SDL_Surface* bars = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
    EXPECT_EQ(bars->w, 1200);
    auto at = [bars](int x, int y) {
        return static_cast<const std::uint8_t*>(bars->pixels) + y * bars->pitch + x * 4;
    };
    for (const int x : {5, 295, 905, 1195}) {
        const std::uint8_t* bar = at(x, 400);
        EXPECT_LT(bar[0] + bar[1] + bar[2], 3 * 60) << "a dark bar at x " << x;
    }
    const std::uint8_t* sky = at(305, 5);
    EXPECT_GT(sky[2], 150) << "the sky starts at the strip's left edge";
    SDL_FreeSurface(bars);

    // An unwritable path fails the run.
    const ProgramResult bad =
        RunRoadguard("--screenshot " + (dir_ / "no" / "such" / "dir.png").string());
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.output.find("cannot write the screenshot"), std::string::npos) << bad.output;
}

Platform::Json ReadJson(const fs::path& p) {
    std::ifstream in(p);
    return Platform::Json::parse(in);
}

TEST_F(WindowLoopTest, PlayInAResizedWindowReplaysHeadlessToTheSameSnapshot) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display || std::system("command -v xdotool >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs an X display and xdotool (scripts/test gives both)";
    // Where PLAY sits once the window is 700x800.
    const fs::path menu = dir_ / "menu.json";
    ASSERT_EQ(RunRoadguard("--headless --screen 700x800 --max-seconds 0.5 --dump " + menu.string() +
                           " --dump-at 0.5")
                  .exitCode,
              0);
    // 700x800 is wider than 3:4: the game has the centred 600x800 of it, and the bars'
    // 50 pixels left of it move PLAY right in the window.
    float playX = 0, playY = 0, gameWidth = 0;
    const Platform::Json snapshot = ReadJson(menu);
    for (const Platform::Json& o : snapshot["objects"]) {
        const std::string path = o["path"];
        if (path.ends_with("/Play Button")) {
            playX = o["screenRect"][0].get<float>() + o["screenRect"][2].get<float>() / 2;
            playY = o["screenRect"][1].get<float>() + o["screenRect"][3].get<float>() / 2;
        }
        if (path == "/Canvas")
            gameWidth = o["screenRect"][2].get<float>();
    }
    ASSERT_GT(playX, 0) << "the menu has a play button";
    ASSERT_FLOAT_EQ(gameWidth, 600);
    playX += (700 - gameWidth) / 2;

    const std::string play = std::string("bash ") + ROADGUARD_TEST_SOURCE_DIR +
                             "/play-in-window.sh " + ROADGUARD_BINARY + " " + dir_.string() +
                             " 700 800 " + std::to_string(static_cast<int>(playX)) + " " +
                             std::to_string(static_cast<int>(playY)) + " 2>&1";
    ASSERT_EQ(std::system(play.c_str()), 0)
        << "the windowed run failed; its log is " << (dir_ / "played.log");
    const Platform::Json report = ReadJson(dir_ / "played-report.json");
    ASSERT_EQ(report["levels"].size(), 1u) << "the click on the resized PLAY started the level";

    const fs::path replayed = dir_ / "replayed.json";
    const ProgramResult r = RunRoadguard("--headless --input " + (dir_ / "played.jsonl").string() +
                                         " --dump " + replayed.string() + " --dump-at 1000000");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(RoadguardTest::SnapshotDifference(ReadJson(dir_ / "played.json"), ReadJson(replayed)),
              "");
}

}  // namespace
