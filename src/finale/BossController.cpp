/*
 * Hands the boss over from an animated object to a physics one in a single call. SwitchToRagdoll
 * resolves both objects, shows the second at the place of the first, lets
 * getAnimationDataForRagdoll copy the rig pose, and pushes the body last. The root is moved before
 * the pose is copied because the parts are written in world space: moving it afterwards would
 * shift those that hang under it.
 */
#include "finale/BossController.h"

#include "platform/data/Reflect.h"
#include "platform/scene/MissingReference.h"
#include "platform/log/Log.h"
#include "platform/physics/Rigidbody.h"

using Platform::CheckPresent;

void BossController::Reflect(Platform::TypeBuilder<BossController>& t) {
    t.Field("animated", &BossController::animated)
        .Field("ragdoll", &BossController::ragdoll)
        .Field("animatedRig", &BossController::animatedRig)
        .Field("ragdollRig", &BossController::ragdollRig)
        .Operation("SwitchToRagdoll", &BossController::SwitchToRagdoll);
}

void BossController::SwitchToRagdoll() {
    Platform::GameObject* from = CheckPresent(animated.Get(), "the animated boss (animated)");
    Platform::GameObject* to = CheckPresent(ragdoll.Get(), "the boss's ragdoll (ragdoll)");
    // Both objects are needed before anything changes; with one missing, the boss stays as he is
    // instead of vanishing without a replacement.
    if (!from || !to)
        return;
    const Platform::Vector3 p = from->GetTransform().GetPosition();
    from->SetActive(false);
    to->SetActive(true);
    to->GetTransform().SetPosition(p);
    getAnimationDataForRagdoll();
    if (auto* body = CheckPresent(to->GetComponent<Platform::Rigidbody>(), "the ragdoll's body"))
        body->AddForce(to->GetTransform().GetForward() * RagdollPush, Platform::ForceMode::Force);
}

void BossController::getAnimationDataForRagdoll() {
    const Platform::Transform* source = CheckPresent(animatedRig.Get(), "the boss's animatedRig");
    Platform::Transform* dest = CheckPresent(ragdollRig.Get(), "the boss's ragdollRig");
    // A missing rig skips only the pose: the caller has already swapped the objects and still
    // pushes the body.
    if (!source || !dest)
        return;
    // The count is read again at every step; a ragdoll with fewer parts than the
    // animated rig is broken data: the parts it has take their pose, the rest is logged.
    for (std::size_t i = 0; i < source->GetChildCount(); ++i) {
        // With 7 animated parts and 5 ragdoll parts, indices 0 to 4 are copied and i = 5 logs and
        // stops.
        if (i >= dest->GetChildCount()) {
            Platform::Log::Error("the boss's ragdoll rig has {} parts, the animated rig {}",
                                 dest->GetChildCount(), source->GetChildCount());
            return;
        }
        const Platform::Transform& part = source->GetChild(i);
        Platform::Transform& copy = dest->GetChild(i);
        copy.SetPosition(part.GetPosition());
        copy.SetRotation(part.GetRotation());
        copy.SetLocalScale(part.GetLocalScale());
    }
}
