// The pointer service: what the game sees frame by frame from the window feed
// and from replays, presses claimed by the UI, and record -> replay.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/TempDir.h"
#include "platform/input/Input.h"
#include "platform/input/InputLines.h"
#include "platform/input/PointerInput.h"
#include "platform/log/Log.h"
#include "platform/scene/Screen.h"

namespace Platform {
namespace {

// Drives the pointer service through a Runtime stepped by hand. Pointer calls or replay events are
// gathered before Runtime::Frame, the frame makes them visible, and Look then collects the static
// Input reads in a Seen. The recording tests play a session, keep the Seen of each frame, and
// replay the file in a second Runtime with its own service; both the views and the newly recorded
// file must match. Input has no runtime argument, so once the second service is installed and
// stepped, Look reads that one.
constexpr float kDt = 1.0f / 60.0f;

// What game code can see in one frame.
struct Seen {
    bool down, held, up;
    Vector3 position;
    bool operator==(const Seen&) const = default;
};

// Call this after Frame and before the next one, since the down and up flags hold for a single
// frame.
Seen Look() {
    return {Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0),
            Input::MousePosition()};
}

// Lets a failed EXPECT_EQ print both values in readable form; z is left out.
std::ostream& operator<<(std::ostream& os, const Seen& s) {
    return os << "{down " << s.down << " held " << s.held << " up " << s.up << " at "
              << s.position.x << "," << s.position.y << "}";
}

// A file that does not open reads as an empty string.
std::string ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class PointerInputTest : public ::testing::Test {
protected:
    Runtime runtime_;
    // Must stay below runtime_: members are initialised in the order of declaration, and
    // InstallInput needs a finished runtime.
    PointerInput& input_ = InstallInput(runtime_);
};

TEST_F(PointerInputTest, WindowFeedShowsPressHoldAndRelease) {
    EXPECT_EQ(&InstallInput(runtime_), &input_) << "installing twice keeps one service";
    input_.PointerMove(5, 6);
    input_.PointerDown(10, 20);
    runtime_.Frame(kDt);
    EXPECT_EQ(Look(), (Seen{true, true, false, {10, 20, 0}}));
    input_.PointerMove(30, 40);
    input_.PointerMove(31, 41);  // moves within a frame: the last one counts
    runtime_.Frame(kDt);
    EXPECT_EQ(Look(), (Seen{false, true, false, {31, 41, 0}}));
    // The two moves were merged into one event, so the position 30,40 appears nowhere in the
    // frame.
    EXPECT_EQ(input_.GetFrameEvents().size(), 1u);
    input_.PointerUp(32, 42);
    runtime_.Frame(kDt);
    EXPECT_EQ(Look(), (Seen{false, false, true, {32, 42, 0}}));
    runtime_.Frame(kDt);
    // The release flag has gone after one frame, while the position stays where the pointer was
    // last seen.
    EXPECT_EQ(Look(), (Seen{false, false, false, {32, 42, 0}}));
    EXPECT_FALSE(Input::GetMouseButtonDown(1)) << "only the primary pointer exists";
}

TEST_F(PointerInputTest, PressAndReleaseInOneFrameAndSecondPointerIgnored) {
    input_.PointerDown(1, 1);
    input_.PointerUp(2, 2);
    runtime_.Frame(kDt);
    // Held tells the state at the end of the frame, so a quick tap has down and up set and held
    // clear. Game code that looks only at held would miss it.
    EXPECT_EQ(Look(), (Seen{true, false, true, {2, 2, 0}}));

    // A finger landing while the mouse is down is not a second press, and an up
    // with nothing down is not a release.
    input_.PointerDown(3, 3);
    runtime_.Frame(kDt);
    // The ignored press leaves the position alone too: it stays at 3,3 and does not jump to 9,9.
    input_.PointerDown(9, 9);
    runtime_.Frame(kDt);
    EXPECT_EQ(Look(), (Seen{false, true, false, {3, 3, 0}}));
    input_.PointerUp(4, 4);
    input_.PointerUp(5, 5);
    runtime_.Frame(kDt);
    EXPECT_EQ(Look(), (Seen{false, false, true, {4, 4, 0}}));
}

TEST_F(PointerInputTest, ReplayEventsApplyInTheFirstFrameReachingTheirTime) {
    // Frames end at game times k/60; an event at exactly 3/60 belongs to frame 3.
    input_.AddReplayEvents({{PointerEventType::Down, {1, 2}, 3.0 / 60.0},
                            {PointerEventType::Move, {3, 4}, 3.5 / 60.0},
                            {PointerEventType::Up, {5, 6}, 3.9 / 60.0}});
    std::vector<Seen> seen;
    for (int i = 0; i < 5; ++i) {
        runtime_.Frame(kDt);
        seen.push_back(Look());
    }
    EXPECT_EQ(seen[1], (Seen{false, false, false, {0, 0, 0}}));
    // As a float, kDt lies a hair above 1/60, so three steps summed as doubles just reach 3.0 /
    // 60.0 and do not fall short of it.
    EXPECT_EQ(seen[2], (Seen{true, true, false, {1, 2, 0}}));
    EXPECT_EQ(seen[3], (Seen{false, false, true, {5, 6, 0}}));
    EXPECT_EQ(input_.GetPendingReplayCount(), 0u);

    // A stopped clock holds replay events back until game time moves again.
    input_.AddReplayEvents({{PointerEventType::Down, {7, 7}, 6.0 / 60.0}});
    runtime_.GetClock().timeScale = 0;
    runtime_.Frame(kDt);
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    runtime_.GetClock().timeScale = 1;
    runtime_.Frame(kDt);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
}

TEST_F(PointerInputTest, ClaimedPressIsInvisibleToTheGameFromDownToUp) {
    input_.PointerDown(50, 60);
    runtime_.Frame(kDt);
    ASSERT_EQ(input_.GetFrameEvents().size(), 1u);
    // The claim comes after the frame has already shown the press, and still hides it from the
    // reads that follow in the same frame.
    input_.ClaimPress(input_.GetFrameEvents()[0].pressId);
    EXPECT_EQ(Look(), (Seen{false, false, false, {50, 60, 0}})) << "the position still reads";
    // The raw reads ignore claims, so whoever claimed the press can still follow it to its
    // release.
    EXPECT_TRUE(input_.GetRawButtonDown());
    EXPECT_TRUE(Input::IsPointerOverUI());
    runtime_.Frame(kDt);
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(input_.GetRawButton());
    input_.PointerUp(50, 60);
    runtime_.Frame(kDt);
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(input_.GetRawButtonUp());

    // The next press is the game's again.
    input_.PointerDown(5, 5);
    runtime_.Frame(kDt);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::IsPointerOverUI());
}

TEST_F(PointerInputTest, RecordThenReplayGivesTheSameFrames) {
    RoadguardTest::TempDir dir;
    const std::string recorded = (dir.Path() / "played.jsonl").string();
    ASSERT_TRUE(input_.StartRecording(recorded));

    // A played session: a drag, a tap within one frame, a hover move.
    struct Step {
        int frame;
        PointerEventType type;
        float x, y;
    };
    // Frames count from 0. The order of rows matters within a frame: in frame 9 the press must
    // come before the release, or the tap would be lost.
    const Step steps[] = {
        {2, PointerEventType::Down, 270, 800}, {3, PointerEventType::Move, 271.5f, 790},
        {5, PointerEventType::Move, 300, 700}, {6, PointerEventType::Up, 301, 699},
        {9, PointerEventType::Down, 10, 10},   {9, PointerEventType::Up, 10, 10},
        {11, PointerEventType::Move, 0.25f, 1}};
    // Runs past the last step in frame 11, so that idle frames after the session are compared too.
    constexpr int kFrames = 14;
    std::vector<Seen> live;
    for (int frame = 0; frame < kFrames; ++frame) {
        for (const Step& s : steps) {
            if (s.frame != frame)
                continue;
            if (s.type == PointerEventType::Down)
                input_.PointerDown(s.x, s.y);
            if (s.type == PointerEventType::Move)
                input_.PointerMove(s.x, s.y);
            if (s.type == PointerEventType::Up)
                input_.PointerUp(s.x, s.y);
        }
        runtime_.Frame(kDt);
        live.push_back(Look());
    }
    input_.StopRecording();

    Runtime replayRuntime;
    // This session made no RecordFrameStart calls, so the file holds loose events that replay by
    // their times alone.
    PointerInput& replay = InstallInput(replayRuntime);
    ASSERT_TRUE(replay.LoadReplay(recorded));
    const std::string again = (dir.Path() / "again.jsonl").string();
    ASSERT_TRUE(replay.StartRecording(again));
    for (int frame = 0; frame < kFrames; ++frame) {
        replayRuntime.Frame(kDt);
        EXPECT_EQ(Look(), live[static_cast<std::size_t>(frame)]) << "frame " << frame;
    }
    replay.StopRecording();
    // Equal text means that a replayed event is recorded again with the very time it was read
    // with.
    EXPECT_EQ(ReadFile(again), ReadFile(recorded)) << "replaying records the same lines";
    // One event for each row of steps, which also shows that the two equal texts are not both
    // empty.
    EXPECT_EQ(ReadInputFile(recorded).events.size(), 7u);
}

TEST_F(PointerInputTest, RecordedFramesKeepTheirStepsAndEventsWhileTheClockStands) {
    RoadguardTest::TempDir dir;
    const std::string recorded = (dir.Path() / "frames.jsonl").string();
    ASSERT_TRUE(input_.StartRecording(recorded));
    // Frame times as a window gives them; in frames 2 and 3 the game is out of sight and
    // its clock stands, so a press and its release share one game time.
    struct Played {
        float step, timeScale;
        std::optional<ScreenSize> screen;
        std::optional<bool> shown;
    };
    // An empty screen or shown means no change in that frame. The steps vary so that a replay with
    // a fixed step would show up.
    const Played played[] = {{0.016f, 1, ScreenSize{540, 960}, {}},
                             {0.031f, 1, ScreenSize{300, 200}, {}},
                             {0.02f, 0, {}, false},
                             {0.02f, 0, {}, {}},
                             {0.1f, 1, {}, true}};
    std::vector<Seen> live;
    for (std::size_t i = 0; i < std::size(played); ++i) {
        RecordedFrame start;
        start.step = played[i].step;
        start.screen = played[i].screen;
        start.shown = played[i].shown;
        // Must come before the frame's pointer calls, because in the file an event belongs to the
        // frame line above it.
        input_.RecordFrameStart(start);
        if (i == 2)
            input_.PointerDown(5, 5);
        if (i == 3)
            input_.PointerUp(6, 6);
        if (i == 4)
            input_.PointerMove(7, 8);
        // RecordedFrame does not carry the clock's scale, so both runs set it from the table.
        runtime_.GetClock().timeScale = played[i].timeScale;
        runtime_.Frame(played[i].step);
        live.push_back(Look());
    }
    input_.StopRecording();

    Runtime replayRuntime;
    PointerInput& replay = InstallInput(replayRuntime);
    ASSERT_TRUE(replay.LoadReplay(recorded));
    EXPECT_EQ(replay.GetPendingFrameCount(), std::size(played));
    // Counts the pointer events held inside the frames: the press, the release and the move.
    EXPECT_EQ(replay.GetPendingReplayCount(), 3u);
    const std::string again = (dir.Path() / "again.jsonl").string();
    ASSERT_TRUE(replay.StartRecording(again));
    for (std::size_t i = 0; i < std::size(played); ++i) {
        // Taken before Frame runs, so the frame's own events are applied in it. Time alone could
        // not part the press in frame 2 from the release in frame 3, as both happen at the same
        // game time.
        const std::optional<RecordedFrame> frame = replay.TakeRecordedFrame();
        ASSERT_TRUE(frame) << "frame " << i;
        EXPECT_EQ(frame->step, played[i].step);
        EXPECT_EQ(frame->screen, played[i].screen);
        EXPECT_EQ(frame->shown, played[i].shown);
        replay.RecordFrameStart(*frame);
        replayRuntime.GetClock().timeScale = played[i].timeScale;
        replayRuntime.Frame(frame->step);
        EXPECT_EQ(Look(), live[i]) << "frame " << i;
    }
    replay.StopRecording();
    EXPECT_FALSE(replay.TakeRecordedFrame());
    EXPECT_EQ(replay.GetPendingReplayCount(), 0u);
    EXPECT_EQ(ReadFile(again), ReadFile(recorded)) << "replaying records the same lines";
    const InputFile file = ReadInputFile(recorded);
    ASSERT_EQ(file.frames.size(), std::size(played));
    // The steps are widened to double before they are added, to match the file's time exactly:
    // about 0.047 after two frames.
    EXPECT_EQ(file.frames[1].time, static_cast<double>(0.016f) + static_cast<double>(0.031f))
        << "a frame line carries the game time it reached";
    // Frames 2 and 3 ran at scale 0, so their lines repeat the time of frame 1.
    EXPECT_EQ(file.frames[3].time, file.frames[1].time);
}

TEST_F(PointerInputTest, BadReplayFileLoadsNothingAndNamesTheLines) {
    RoadguardTest::TempDir dir;
    const std::filesystem::path path = dir.Path() / "bad.jsonl";
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // LoadReplay opens it.
    std::ofstream(path) << "{\"t\": 0.1, \"type\": \"down\", \"x\": 1, \"y\": 1}\n"
                        << "{\"t\": 0.2, \"type\": \"drag\", \"x\": 1, \"y\": 1}\n";
    std::vector<std::string> lines;
    Log::SetCapture([&lines](Log::Level level, std::string_view line) {
        if (level == Log::Level::Error)
            lines.emplace_back(line);
    });
    EXPECT_FALSE(input_.LoadReplay(path.string()));
    // The capture refers to the local lines, so it has to be taken off before the test returns.
    Log::SetCapture(nullptr);
    EXPECT_EQ(input_.GetPendingReplayCount(), 0u);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("bad.jsonl:2: \"type\" must be"), std::string::npos) << lines[0];

    EXPECT_FALSE(input_.StartRecording((dir.Path() / "no" / "such" / "dir.jsonl").string()));
    EXPECT_FALSE(input_.IsRecording());
}

TEST(InputWithoutService, ReadsAsIdle) {
    // A plain test without the fixture, which would install the service.
    Runtime runtime;
    runtime.Frame(kDt);
    EXPECT_EQ(Look(), (Seen{false, false, false, {0, 0, 0}}));
    EXPECT_FALSE(Input::IsPointerOverUI());
}

// The game counts screen pixels from the bottom-left, the window from the
// top-left: a finger moving up the screen has a positive y in the game's measure,
// and the one conversion takes a game point back to where the window had it.
TEST_F(PointerInputTest, GameScreenMeasureCountsFromTheBottomAndConvertsBack) {
    Screen::SetSize(540, 960);
    input_.PointerDown(100, 900);  // near the bottom of the window
    runtime_.Frame(kDt);
    const Vector3 low = Input::PointerScreenPosition();
    EXPECT_EQ(low, (Vector3{100, 60, 0}));
    input_.PointerMove(100, 300);  // moved up the screen
    runtime_.Frame(kDt);
    const Vector3 high = Input::PointerScreenPosition();
    // With a height of 960 the window's y of 900 and 300 become 60 and 660, a rise of 600.
    EXPECT_GT(high.y - low.y, 0) << "up the screen is +y";
    EXPECT_EQ(Input::ScreenToTopLeft(high), Input::MousePosition());
    // Flipping y twice cancels out: 8 becomes 952 and then 8 again.
    EXPECT_EQ(Input::ScreenToTopLeft(Input::ScreenToTopLeft(Vector3{7, 8, 9})), (Vector3{7, 8, 9}))
        << "its own inverse, z kept";
    Screen::SetSize(100, 50);
    // The pointer is still at 300 in the window, so y is 50 - 300 = -250; it is not clamped to the
    // screen.
    EXPECT_EQ(Input::PointerScreenPosition(), (Vector3{100, -250, 0}))
        << "measured against the current screen";
    // The size is static and outlives the test, so later tests must not be left with 100 by 50.
    Screen::SetSize(540, 960);
}

}  // namespace
}  // namespace Platform

namespace Platform {
namespace {

// What a replay shows frame by frame until its recorded frames run out (or, without
// any, for `frames` frames of kDt): the frame's step and screen, and what the game saw.
std::vector<std::string> PlayReplay(const std::string& path, int frames) {
    Runtime runtime;
    PointerInput& input = InstallInput(runtime);
    EXPECT_TRUE(input.LoadReplay(path));
    std::vector<std::string> seen;
    for (int i = 0; i < frames; ++i) {
        const std::optional<RecordedFrame> frame = input.TakeRecordedFrame();
        const float step = frame ? frame->step : kDt;
        runtime.Frame(step);
        std::ostringstream line;
        line << step << " " << (frame && frame->screen ? frame->screen->width : 0) << " " << Look();
        seen.push_back(line.str());
        if (input.GetPendingFrameCount() == 0 && frame)
            break;
    }
    EXPECT_FALSE(input.HasReplayFailed());
    return seen;
}

// A pipe is read as the replay goes; what it shows frame by frame is what the same
// lines read whole show, for recorded frames and for events that go by their time.
TEST(PointerInputStreamTest, APipeReplaysAsTheSameLinesReadWhole) {
    std::string recorded;
    for (int i = 0; i < 40; ++i) {
        const double t = (i + 1) * 0.02;
        recorded += FormatInputLine(FrameLine{t, 0.02f}) + "\n";
        if (i == 0)
            recorded += FormatInputLine(ResizeLine{t, {300, 400}}) + "\n";
        if (i % 10 == 3)
            recorded +=
                FormatInputLine(PointerEvent{PointerEventType::Down, {1.f * i, 2}, t}) + "\n";
        if (i % 10 == 6)
            recorded += FormatInputLine(PointerEvent{PointerEventType::Up, {1.f * i, 3}, t}) + "\n";
    }
    std::string timed;
    for (int i = 0; i < 20; ++i) {
        const PointerEventType type = i % 2 ? PointerEventType::Up : PointerEventType::Down;
        timed += FormatInputLine(PointerEvent{type, {1.f * i, 1}, 0.05 * i + 0.01}) + "\n";
    }
    RoadguardTest::TempDir dir;
    for (const std::string& text : {recorded, timed}) {
        const std::filesystem::path file = dir.Path() / "whole.jsonl";
        std::ofstream(file, std::ios::trunc) << text;
        const std::filesystem::path fifo = dir.Path() / "pipe.jsonl";
        std::filesystem::remove(fifo);
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        std::thread writer([&] { std::ofstream(fifo) << text; });
        const std::vector<std::string> streamed = PlayReplay(fifo.string(), 80);
        writer.join();
        EXPECT_EQ(streamed, PlayReplay(file.string(), 80));
        EXPECT_GE(streamed.size(), 40u);
    }
}

}  // namespace
}  // namespace Platform
