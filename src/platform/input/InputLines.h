#pragma once
// InputLines: the text form of pointer events used by --input and --record,
// one JSON object per line:
//
//     {"t": 1.25, "type": "down", "x": 270, "y": 800}
//
// `t` is game time in seconds (finite, >= 0, never decreasing from one line to
// the next), `type` is "down", "move" or "up", and x and y are pixels from the
// top-left of the screen. A "down" while the pointer is already down, or an
// "up" while it is not, is an error. Blank lines are skipped. See
// docs/input-format.md.

#include <istream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/PointerEvent.h"

namespace Platform {

struct InputFile {
    std::vector<PointerEvent> events;
    // One entry per bad line, "FILE:LINE: what is wrong"; empty when every line is good.
    std::vector<std::string> errors;

    [[nodiscard]] bool IsValid() const { return errors.empty(); }
};

// Reads one line; on failure returns nothing and says why in `error`.
[[nodiscard]] std::optional<PointerEvent> ParseInputLine(std::string_view line, std::string& error);
// Reads every line of `in`; `fileName` only labels the errors.
[[nodiscard]] InputFile ParseInputLines(std::istream& in, std::string_view fileName);
// Reads the file at `path`; an unreadable file is one error.
[[nodiscard]] InputFile ReadInputFile(const std::string& path);
// The line for `event` (without a newline), read back exactly by ParseInputLine.
[[nodiscard]] std::string FormatInputLine(const PointerEvent& event);

}  // namespace Platform
