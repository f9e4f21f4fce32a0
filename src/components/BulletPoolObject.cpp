/*
 * Shows and hides the pooled object by switching its whole game object active or inactive; a new
 * clone is hidden through the same OnDeactivate call.
 */
#include "components/BulletPoolObject.h"

#include "platform/data/Reflect.h"

void BulletPoolObject::Reflect(Platform::TypeBuilder<BulletPoolObject>& t) {
    t.Field("rb", &BulletPoolObject::rb)
        .Operation("OnDeactivate", &BulletPoolObject::OnDeactivate)
        .Operation("OnSpawn", &BulletPoolObject::OnSpawn);
}

void BulletPoolObject::OnDeactivate() {
    GetGameObject().SetActive(false);
}

void BulletPoolObject::OnSpawn() {
    GetGameObject().SetActive(true);
}

void BulletPoolObject::OnCreated() {
    OnDeactivate();
}
