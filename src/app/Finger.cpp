/*
 * Passes presses, moves and lifts on to the pointer and keeps the finger's own position and times
 * in step.
 */
#include "app/Finger.h"

#include "platform/input/PointerInput.h"

namespace App {

void Finger::Press(Platform::Vector2 at, double now) {
    pointer_.PointerDown(at.x, at.y);
    down_ = true;
    position_ = at;
    pressedAt_ = now;
}

void Finger::MoveTo(Platform::Vector2 at) {
    pointer_.PointerMove(at.x, at.y);
    position_ = at;
}

void Finger::Lift(double now) {
    pointer_.PointerUp(position_.x, position_.y);
    down_ = false;
    liftedAt_ = now;
}

void Finger::Hover(Platform::Vector2 at) {
    // While down, position_ stays the last point sent.
    if (!down_)
        position_ = at;
}

}  // namespace App
