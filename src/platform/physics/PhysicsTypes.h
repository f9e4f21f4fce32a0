#pragma once
// Registers the physics components (Rigidbody, BoxCollider, SphereCollider,
// CapsuleCollider, Joint) with the data layer and the reader of project.json's
// "physics" section. Call once at start-up, before project settings are loaded.

namespace Platform {

void RegisterPhysicsTypes();

}  // namespace Platform
