#pragma once
// PointerEvent: one change of the primary pointer (the mouse's left button or
// the first finger). Positions are pixels from the top-left of the screen;
// times are game time in seconds.

#include "platform/math/Vector2.h"

namespace Platform {

enum class PointerEventType { Down, Move, Up };

struct PointerEvent {
    PointerEventType type = PointerEventType::Move;
    Vector2 position;
    double time = 0;  // replay: when it is due; applied: the game time of its frame

    constexpr bool operator==(const PointerEvent&) const = default;
};

}  // namespace Platform
