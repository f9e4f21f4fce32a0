/*
 * Registers the event table and CallEventByID by name, then fires the table entry that an id
 * picks.
 */
#include "components/AnimCallback.h"

#include "platform/data/Reflect.h"

void AnimCallback::Reflect(Platform::TypeBuilder<AnimCallback>& t) {
    t.Field("evts", &AnimCallback::evts).Operation("CallEventByID", &AnimCallback::CallEventByID);
}

void AnimCallback::CallEventByID(int id) {
    // With three events, ids 0 to 2 pass.
    if (id < 0 || static_cast<std::size_t>(id) >= evts.size())
        return;
    const Platform::SceneEvent& evt = evts[static_cast<std::size_t>(id)];
    if (!evt.IsEmpty())
        evt.Invoke();
}
