#pragma once
// InputLines: the text form of a play recording used by --input and --record,
// one JSON object per line. Pointer events:
//
//     {"t": 1.25, "type": "down", "x": 270, "y": 800}
//
// `t` is game time in seconds (finite, >= 0, never decreasing from one line to
// the next), `type` is "down", "move" or "up", and x and y are pixels from the
// top-left of the screen. A "down" while the pointer is already down, or an
// "up" while it is not, is an error. Blank lines are skipped.
//
// A recording also holds its frames: a "frame" line ({"t", "type", "dt"}) starts
// each frame, and the lines after it up to the next one happened in that frame:
// "resize" ({"t", "type", "width", "height"}), "hide" and "show" ({"t", "type"})
// and pointer events. A "resize", "hide" or "show" line outside a frame is an
// error. Pointer events before the first "frame" line (every one, in a file
// without frames) go by their t. See docs/input-format.md.

#include <cstddef>
#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/input/PointerEvent.h"
#include "platform/input/RecordedFrame.h"

namespace Platform {

// "frame": a frame of `step` seconds that reached game time `time`.
struct FrameLine {
    double time = 0;
    float step = 0;  // > 0 and at most 1

    constexpr bool operator==(const FrameLine&) const = default;
};

// "resize": the screen became `size` before the frame.
struct ResizeLine {
    double time = 0;
    ScreenSize size;

    constexpr bool operator==(const ResizeLine&) const = default;
};

// "hide" (shown false) and "show": the game went out of sight or came back.
struct VisibilityLine {
    double time = 0;
    bool shown = true;

    constexpr bool operator==(const VisibilityLine&) const = default;
};

using InputLine = std::variant<PointerEvent, FrameLine, ResizeLine, VisibilityLine>;

struct InputFile {
    // Pointer events that go by their t: those before the first frame line.
    std::vector<PointerEvent> events;
    // The recorded frames, from the first frame line on, in order.
    std::vector<RecordedFrame> frames;
    // One entry per bad line, "FILE:LINE: what is wrong"; empty when every line is good.
    std::vector<std::string> errors;

    [[nodiscard]] bool IsValid() const { return errors.empty(); }
};

// The longest line an input file may hold; the lines are short JSON objects, and
// a source without line breaks (a binary file, /dev/zero) ends in an error here.
inline constexpr std::size_t kMaxInputLineBytes = 4096;
// The largest file ReadInputFile reads whole; a larger one, or a pipe, is read
// as a stream by PointerInput::LoadReplay.
inline constexpr std::size_t kMaxWholeInputBytes = 16u << 20;

// The checks a line gets in the light of the lines before it: time order, a
// press before its release, changes only inside a frame, the line's length.
class InputLineRules {
public:
    // What the next line says; nothing for a blank line (`error` empty) or a bad
    // one (`error` says why, without the file and line).
    [[nodiscard]] std::optional<InputLine> Take(std::string_view line, std::string& error);
    // The number of the line taken last, from 1.
    [[nodiscard]] int GetLineNumber() const { return number_; }

private:
    int number_ = 0;
    int downLine_ = 0;  // the line of the press under way, 0 when the pointer is up
    double lastTime_ = 0;
    bool framesSeen_ = false;
};

// Files `line` where a reader of the whole file puts it: a pointer event among the
// events by time until the first frame, then in the last frame; a frame after the
// others; a change on the last frame.
void AppendInputLine(const InputLine& line, std::vector<PointerEvent>& timed,
                     std::vector<RecordedFrame>& frames);

// Reads one line; on failure returns nothing and says why in `error`.
[[nodiscard]] std::optional<InputLine> ParseInputLine(std::string_view line, std::string& error);
// Reads every line of `in`; `fileName` only labels the errors.
[[nodiscard]] InputFile ParseInputLines(std::istream& in, std::string_view fileName);
// Reads the file at `path` (a pipe too), up to kMaxWholeInputBytes; an unreadable
// file, a directory or a larger file is one error.
[[nodiscard]] InputFile ReadInputFile(const std::string& path);
// The text of `line` (without a newline), read back exactly by ParseInputLine.
[[nodiscard]] std::string FormatInputLine(const InputLine& line);

}  // namespace Platform
