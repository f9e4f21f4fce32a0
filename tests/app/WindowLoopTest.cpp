// roadguard --screenshot on the shipped scene: the PNG of the frame at --at
// shows the scene and the main menu, at the size of --screen.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>

extern "C" const char* __lsan_default_options() {
    return "detect_leaks=0";
}

namespace {

namespace fs = std::filesystem;

struct Result {
    int exitCode;
    std::string output;
};

Result RunRoadguard(const fs::path& dir, const std::string& args) {
    const std::string command = std::string(ROADGUARD_BINARY) + " --save " +
                                (dir / "save.db").string() + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

class WindowLoopTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("roadguard-window-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(WindowLoopTest, ScreenshotShowsTheSceneAndTheMainMenu) {
    const fs::path shot = dir_ / "shot.png";
    const Result r = RunRoadguard(dir_, "--screenshot " + shot.string() + " --at 1");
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
    const std::uint8_t* button = at(135, 755);
    EXPECT_GT(button[1], 150);
    EXPECT_LT(button[0], 120);
    // Sky in the top-left corner, the grey road in the middle.
    const std::uint8_t* sky = at(5, 5);
    EXPECT_GT(sky[2], sky[0] + 40);
    const std::uint8_t* road = at(270, 400);
    EXPECT_NEAR(road[0], road[2], 30);
    SDL_FreeSurface(png);
}

TEST_F(WindowLoopTest, ScreenshotFollowsTheScreenSizeAndReportsTheRun) {
    const fs::path shot = dir_ / "small.png";
    const fs::path report = dir_ / "r.json";
    const Result r = RunRoadguard(dir_, "--screen 270x480 --screenshot " + shot.string() +
                                            " --at 0.5 --report " + report.string());
    ASSERT_EQ(r.exitCode, 0) << r.output;
    SDL_Surface* png = IMG_Load(shot.string().c_str());
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->w, 270);
    EXPECT_EQ(png->h, 480);
    SDL_FreeSurface(png);
    EXPECT_TRUE(fs::exists(report));
    // An unwritable path fails the run.
    const Result bad =
        RunRoadguard(dir_, "--screenshot " + (dir_ / "no" / "such" / "dir.png").string());
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.output.find("cannot write the screenshot"), std::string::npos) << bad.output;
}

}  // namespace
