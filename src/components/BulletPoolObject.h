#pragma once
// BulletPoolObject: a pooled object with a physics body, hidden while idle.
// A fresh clone hides itself, each hand-out shows it, and it hides again only
// when something calls OnDeactivate.

#include "components/PoolObject.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Ref.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

class BulletPoolObject : public PoolObject {
public:
    static void Reflect(Platform::TypeBuilder<BulletPoolObject>& t);

    void OnDeactivate() override;
    void OnSpawn() override;
    void OnCreated() override;

    // Set on the template; for whoever fires the bullet.
    Platform::Ref<Platform::Rigidbody> rb;
};
