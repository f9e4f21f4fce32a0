#pragma once
// DelayedAction: runs a parameterless action once, `delay` seconds of scaled
// game time after Execute. The wait is a deferred routine of the component
// passed to Execute, so it ends with that component: if the host object is
// destroyed or deactivated first, the action never runs.

#include <functional>

namespace Platform {
class Component;
}

namespace Velmo::Toolkit {

class DelayedAction {
public:
    DelayedAction(std::function<void()> actionToRun, float delaySeconds)
        : action(std::move(actionToRun)), delay(delaySeconds) {}

    // Starts the wait on `parent` and returns; the action never runs inside Execute.
    void Execute(Platform::Component& parent) const;

private:
    std::function<void()> action;  // may be empty: the routine then only waits
    float delay;                   // seconds of game time
};

}  // namespace Velmo::Toolkit
