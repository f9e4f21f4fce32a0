#pragma once
// BossRagdoll: marks the boss's ragdoll, the physics figure that replaces the
// animated boss at the end of his flight. No fields, no behaviour.

#include "core/Singleton.h"

namespace Platform {
template <class T>
class TypeBuilder;
}

class BossRagdoll : public Singleton<BossRagdoll> {
public:
    static void Reflect(Platform::TypeBuilder<BossRagdoll>& /*t*/) {}
};
