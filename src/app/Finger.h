#pragma once
// Finger: the one finger a player model plays with. It puts the pointer down,
// drags it and lifts it through the game's pointer input, as a hand on the
// screen would, and remembers where it is and since when it is down.
//
// Screen points are pixels from the top-left corner; times are game seconds.

#include "platform/math/Vector2.h"

namespace Platform {
class PointerInput;
}

namespace App {

class Finger {
public:
    // `pointer` is the runtime's service and outlives the finger.
    explicit Finger(Platform::PointerInput& pointer) : pointer_(pointer) {}

    void Press(Platform::Vector2 at, double now);
    void MoveTo(Platform::Vector2 at);
    void Lift(double now);
    // The finger, lifted, is held over `at`: nothing reaches the pointer until it comes down.
    void Hover(Platform::Vector2 at);

    [[nodiscard]] bool IsDown() const { return down_; }
    // Where the finger touches, or touched last.
    [[nodiscard]] Platform::Vector2 GetPosition() const { return position_; }
    // Game time of the last press and of the last lift (-1: none yet).
    [[nodiscard]] double GetPressedAt() const { return pressedAt_; }
    [[nodiscard]] double GetLiftedAt() const { return liftedAt_; }

private:
    Platform::PointerInput& pointer_;
    bool down_ = false;
    Platform::Vector2 position_;
    double pressedAt_ = -1;
    double liftedAt_ = -1;
};

}  // namespace App
