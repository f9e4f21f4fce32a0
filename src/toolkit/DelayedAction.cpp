#include "toolkit/DelayedAction.h"

#include "platform/scene/Component.h"
#include "platform/scene/Routine.h"

namespace Velmo::Toolkit {

namespace {

// Parameters are copies: the routine outlives the DelayedAction that started it.
Platform::Routine Run(std::function<void()> action, float delay) {
    co_await Platform::WaitForSeconds{delay};
    if (action)
        action();
}

}  // namespace

void DelayedAction::Execute(Platform::Component& parent) const {
    parent.StartRoutine(Run(action, delay));
}

}  // namespace Velmo::Toolkit
