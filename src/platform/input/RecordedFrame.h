#pragma once
// RecordedFrame: one frame of a play recording (--record), as the replay
// (--input) runs it again: the frame's step, the changes that came before it
// (a new screen size, the game going out of sight or back) and the pointer
// events applied in it. Whoever steps the runtime applies the step and the
// changes before the frame starts, the way the window's event pump does; the
// pointer events belong to the frame whatever their time says.

#include <optional>
#include <vector>

#include "platform/input/PointerEvent.h"

namespace Platform {

// A screen size in pixels, both sides positive.
struct ScreenSize {
    int width = 0;
    int height = 0;

    constexpr bool operator==(const ScreenSize&) const = default;
};

struct RecordedFrame {
    double time = 0;  // the game time the frame reached, for reading: the replay goes by order
    float step = 0;   // the frame time in seconds, before the time scale
    std::optional<ScreenSize> screen;  // the screen's new size, when it changed before this frame
    std::optional<bool> shown;  // false: the game went out of sight before this frame; true: back
    std::vector<PointerEvent> events;  // applied in this frame, in order

    bool operator==(const RecordedFrame&) const = default;
};

}  // namespace Platform
