/*
 * Passes a girl's entry into the trigger collider on to the Mob that data assigned to _parent;
 * colliders with other tags are ignored.
 */
#include "mobs/MobTrigger.h"

#include "mobs/Mob.h"
#include "platform/data/Reflect.h"
#include "platform/scene/MissingReference.h"
#include "platform/physics/Collider.h"

void MobTrigger::Reflect(Platform::TypeBuilder<MobTrigger>& t) {
    t.Field("_parent", &MobTrigger::_parent);
}

void MobTrigger::OnTriggerEnter(Platform::Collider& other) {
    if (!other.CompareTag("Girl"))
        return;
    if (Mob* mob = Platform::CheckPresent(_parent.Get(), "a MobTrigger's mob (_parent)"))
        mob->Activate();
}
