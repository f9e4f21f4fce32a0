#pragma once
// Tween: a handle to one running tween of the current runtime's tween engine.
// It is a small value: copy it, keep it, drop it; the engine owns the tween.
// Once the tween has completed or been killed, or its target object has been
// destroyed, the handle reads as inactive and every call on it does nothing.
//
//     Tweens::MoveZ(transform, 13.0f, 2.5f).SetEase(Ease::Linear).OnComplete([] { ... });
//
// Callbacks run on the main thread in the frame's tween phase: the update
// callbacks after each step's value has been written, the completion callbacks
// once, after the last update, in the order they were added.

#include <cstdint>
#include <functional>

#include "platform/tween/Ease.h"

namespace Platform {

class Tween {
public:
    constexpr Tween() = default;  // a null handle, never active

    Tween& SetEase(Ease ease);
    // Adds a callback run after every step, the last one included.
    Tween& OnUpdate(std::function<void()> callback);
    // Adds a callback run once when the tween reaches its end.
    Tween& OnComplete(std::function<void()> callback);
    // Stops the tween where it is, without callbacks. With `complete`, it first
    // jumps to its end value and runs its completion callbacks.
    void Kill(bool complete = false);

    [[nodiscard]] bool IsActive() const;
    [[nodiscard]] float GetDuration() const;  // seconds; 0 for an inactive handle
    [[nodiscard]] float GetElapsed() const;   // seconds of game time run so far

    constexpr bool operator==(const Tween&) const = default;

private:
    friend class TweenEngine;
    constexpr Tween(std::uint32_t engine, std::uint32_t slot, std::uint32_t generation)
        : engine_(engine), slot_(slot), generation_(generation) {}

    std::uint32_t engine_ = 0;  // which engine made it (0: none)
    std::uint32_t slot_ = 0;
    std::uint32_t generation_ = 0;
};

}  // namespace Platform
