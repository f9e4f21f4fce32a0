// The play recordings of --input. The input is a recording: loaded as the game
// loads --input (every line checked; a bad line refuses the whole file), then,
// when it loads, replayed frame by frame as the headless run does (each
// recorded frame's step, screen size and visibility applied before it, the
// pointer events in it) while it is recorded again, as --record does.
//
// Two properties are checked besides the sanitizers: every line that reads
// reads back as the same line from the text the recorder writes for it, and a
// recording of the replay reads without a bad line.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "FuzzHarness.h"
#include "platform/input/InputLines.h"
#include "platform/input/PointerInput.h"
#include "platform/scene/Screen.h"

namespace {

// The recorder's text of each line reads back as that line.
void CheckRoundTrip(std::string_view text) {
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        std::string error;
        const std::optional<Platform::InputLine> parsed = Platform::ParseInputLine(line, error);
        if (!parsed)
            continue;
        const std::string written = Platform::FormatInputLine(*parsed);
        const std::optional<Platform::InputLine> again = Platform::ParseInputLine(written, error);
        if (!again || !(*again == *parsed)) {
            std::fprintf(stderr, "line does not read back:\n  read:    %s\n  written: %s\n  %s\n",
                         line.c_str(), written.c_str(), error.c_str());
            std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Fuzz::StartInput();
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    CheckRoundTrip(text);

    Fuzz::WriteAsset("replay.jsonl", data, size);
    const std::string recording = (Fuzz::Assets() / "record.jsonl").string();
    {
        // The pointer alone: the replay is read and applied in its own service.
        Platform::Runtime runtime;
        auto* input = &Platform::InstallInput(runtime);
        if (!input->LoadReplay((Fuzz::Assets() / "replay.jsonl").string()))
            return 0;
        if (!input->StartRecording(recording))
            std::abort();
        // The headless loop: frames while the replay has recorded frames, then the
        // timed events' last second.
        const std::size_t frames = input->GetPendingFrameCount();
        for (std::size_t i = 0;
             i < frames || (i < frames + 60 && input->GetPendingReplayCount() > 0); ++i) {
            float step = 1.0f / 60.0f;
            Platform::RecordedFrame start;
            if (std::optional<Platform::RecordedFrame> frame = input->TakeRecordedFrame()) {
                step = frame->step;
                if (frame->screen) {
                    Platform::Screen::SetSize(frame->screen->width, frame->screen->height);
                    start.screen = frame->screen;
                }
                start.shown = frame->shown;
            }
            start.step = step;
            input->RecordFrameStart(start);
            runtime.Frame(step);
        }
    }
    const Platform::InputFile again = Platform::ReadInputFile(recording);
    if (!again.IsValid()) {
        std::fprintf(stderr, "the recording of the replay does not read: %s\n",
                     again.errors.front().c_str());
        std::abort();
    }
    return 0;
}
