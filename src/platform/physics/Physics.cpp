#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorldImpl.h"

namespace Platform {

Vector3 Physics::GetGravity() {
    PhysicsWorld* pw = PhysicsWorld::Current();
    return pw ? pw->GetImpl().settings.gravity : PhysicsSettings::Current().gravity;
}

void Physics::SetGravity(Vector3 gravity) {
    PhysicsWorld* pw = PhysicsWorld::Current();
    if (!pw)
        return;
    WorldImpl& w = pw->GetImpl();
    w.settings.gravity = gravity;
    w.world.setGravity(ToBt(gravity));
    for (const auto& b : w.bodies)
        w.ApplyBodySettings(*b);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    PhysicsWorld* pw = PhysicsWorld::Current();
    if (!pw)
        return;
    WorldImpl& w = pw->GetImpl();
    w.settings.SetLayersMeet(layerA, layerB, !ignore);
    // Triggers kept out of the broadphase or put in it under the new matrix.
    for (ColliderState* s : w.triggerQuery.NoteLayersChanged())
        w.MoveTrigger(*s);
    // Existing pairs were filtered with the old matrix: let every object enter afresh.
    for (const auto& b : w.bodies)
        w.ReenterBody(*b);
    for (ColliderState* s : std::vector<ColliderState*>(w.statics.GetColliders()))
        w.Reattach(*s);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    // LayersMeet indexes and shifts unchecked, so an index outside 0 to 31 must stop here.
    if (layerA < 0 || layerA >= 32 || layerB < 0 || layerB >= 32)
        return false;
    PhysicsWorld* pw = PhysicsWorld::Current();
    const PhysicsSettings& s = pw ? pw->GetImpl().settings : PhysicsSettings::Current();
    return !s.LayersMeet(layerA, layerB);
}

}  // namespace Platform
