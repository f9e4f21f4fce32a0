#pragma once
// Routine: a deferred routine, written as a C++20 coroutine that waits on
// scaled game time:
//
//     Routine Blink(Light& light) {
//         co_await WaitForSeconds{0.5f};
//         light.SetEnabled(false);
//     }
//     component.StartRoutine(Blink(light));
//
// The body runs synchronously up to its first wait inside StartRoutine; after a
// wait it resumes in the first frame in which at least that much game time has
// passed (after the frame hooks, before tweens). Parameters are copied into the
// coroutine, so pass values or Refs, never references to temporaries.

#include <utility>

#include "platform/scene/Coroutine.h"

namespace Platform {

class Routine {
public:
    struct promise_type {
        float wait = 0;  // seconds of game time the routine asked for at its last suspension

        Routine get_return_object() {
            return Routine{coro::coroutine_handle<promise_type>::from_promise(*this)};
        }
        coro::suspend_never initial_suspend() noexcept { return {}; }
        coro::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept;
    };
    using Handle = coro::coroutine_handle<promise_type>;

    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    [[nodiscard]] bool IsDone() const { return !handle_ || handle_.done(); }
    [[nodiscard]] float PendingWait() const { return handle_ ? handle_.promise().wait : 0; }
    void Resume() {
        if (!IsDone())
            handle_.resume();
    }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_)
            handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// Suspends the routine for `seconds` of scaled game time (0 waits one frame).
struct WaitForSeconds {
    float seconds = 0;

    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept { h.promise().wait = seconds; }
    void await_resume() const noexcept {}
};

}  // namespace Platform
