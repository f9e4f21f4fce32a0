/*
 * Ties physics to the data layer through two process-wide objects, the type registry and the
 * current project settings.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/data/ProjectSettings.h"
#include "platform/data/Reflect.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace Platform {

void RegisterPhysicsTypes() {
    TypeRegistry& r = TypeRegistry::Instance();
    // The string is independent of the C++ name: renaming the class leaves it unchanged.
    r.Register<Rigidbody>("Rigidbody");
    r.Register<BoxCollider>("BoxCollider");
    r.Register<SphereCollider>("SphereCollider");
    r.Register<CapsuleCollider>("CapsuleCollider");
    r.Register<Joint>("Joint");
    // WorldImpl copies its PhysicsSettings when constructed, so values read after InstallPhysics
    // do not reach that world.
    ProjectSettings::Current().AddSectionReader("physics", &PhysicsSettings::Read);
}

}  // namespace Platform
