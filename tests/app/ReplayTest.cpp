// Frame-exact replays: play recorded the way the window plays (uneven frame
// times, a resize, the game out of sight for a while) replays headless to the
// very snapshot the recording run ended on.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "ReadJsonFile.h"
#include "RunProgram.h"
#include "SnapshotDifference.h"
#include "app/GameHost.h"
#include "platform/TempDir.h"
#include "platform/data/Json.h"
#include "platform/input/InputLines.h"
#include "platform/input/PointerInput.h"
#include "platform/scene/Screen.h"
#include "platform/ui/RectTransform.h"

namespace {

namespace fs = std::filesystem;
using Platform::Json;
using RoadguardTest::ReadJson;

// Frame times as a busy window gives them: 12 to 22 ms, never twice the same in a row.
float WindowStep(int frame) {
    return 0.012f + 0.001f * static_cast<float>((frame * 7) % 11);
}

TEST(ReplayTest, WindowedPlayReplaysHeadlessToTheSameSnapshot) {
    RoadguardTest::TempDir temp;
    const fs::path dir = temp.Path();
    App::Options options;
    options.headless = true;
    options.savePath = (dir / "played.db").string();
    options.recordFile = (dir / "played.jsonl").string();
    options.dumpFile = (dir / "played.json").string();
    options.dumpAt = 1e6;  // never due: the snapshot is the run's end
    {
        // Played as the window loop plays: its event pump changes the screen and the
        // visibility and feeds the pointer before each frame.
        App::GameHost host(options);
        ASSERT_TRUE(host.Setup());
        Platform::Runtime& runtime = host.GetRuntime();
        auto* input = runtime.GetService<Platform::PointerInput>();
        ASSERT_NE(input, nullptr);
        Platform::Vector2 play;
        for (int frame = 0; frame < 330; ++frame) {
            if (frame == 12)
                Platform::Screen::SetSize(700, 800);
            if (frame == 40) {
                // PLAY where the resized layout put it.
                Platform::GameObject* button =
                    runtime.GetActiveScene().FindByPath("/Canvas/Main Menu/Play Button");
                ASSERT_NE(button, nullptr);
                play = button->GetComponent<Platform::RectTransform>()->GetScreenRect().Center();
                input->PointerDown(play.x, play.y);
            }
            if (frame == 43)
                input->PointerUp(play.x, play.y);
            if (frame == 60)
                host.SetShown(false);
            if (frame == 75)
                host.SetShown(true);
            if (frame == 70)
                input->PointerMove(10, 10);  // a move while out of sight, game time standing
            if (frame == 250)
                input->PointerDown(350, 500);
            if (frame > 250 && frame < 300)
                input->PointerMove(350 - static_cast<float>(frame - 250) * 3, 500);
            if (frame == 300)
                input->PointerUp(200, 500);
            host.RunFrame(WindowStep(frame));
        }
        ASSERT_EQ(host.Finish(), App::kExitOk);
    }
    Platform::Screen::SetSize(540, 960);

    const Platform::InputFile recorded = Platform::ReadInputFile(options.recordFile);
    ASSERT_TRUE(recorded.IsValid()) << recorded.errors[0];
    ASSERT_EQ(recorded.frames.size(), 330u);
    EXPECT_EQ(recorded.frames[0].screen, (Platform::ScreenSize{540, 960}));
    EXPECT_EQ(recorded.frames[12].screen, (Platform::ScreenSize{700, 800}));
    EXPECT_EQ(recorded.frames[60].shown, false);
    EXPECT_EQ(recorded.frames[75].shown, true);
    EXPECT_EQ(recorded.frames[62].time, recorded.frames[61].time) << "hidden, the game pauses";
    const Json played = ReadJson(options.dumpFile);
    EXPECT_EQ(played["statics"]["GameManager"]["IsRunning"], true)
        << "the tap on the resized PLAY started the level";

    // The replay ends with the recorded frames, at another --dt and --screen than played.
    const fs::path replayed = dir / "replayed.json";
    const RoadguardTest::ProgramResult r = RoadguardTest::RunRoadguard(
        dir, "--headless --dt 0.05 --screen 300x300 --input " + options.recordFile + " --dump " +
                 replayed.string() + " --dump-at 1000000");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    const Json again = ReadJson(replayed);
    EXPECT_EQ(RoadguardTest::SnapshotDifference(played, again), "");
}

}  // namespace
