#pragma once
// TouchTypes: which handlers the touch input binds. A value outside -1..2
// (from data or a cast) is treated as Core.

#include <cstdint>

enum class TouchTypes : std::int32_t {
    NONE = -1,              // input off, every handler cleared
    Core = 0,               // drag steers; press winds up, release pushes
    Joystick = 1,           // an on-screen joystick that moves nothing in the game
    SecondaryMechanic = 2,  // reserved: three empty handlers
};
