/*
 * Registers enabled lights in the current runtime's GraphicsWorld, where Main looks up the one the
 * scene uses.
 */
#include "platform/visual/Light.h"

#include "platform/data/Reflect.h"
#include "platform/visual/GraphicsWorld.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"

namespace Platform {

void Light::Reflect(TypeBuilder<Light>& t) {
    t.Field("color", &Light::color)
        .Field("intensity", &Light::intensity, AtLeast(0))
        .Field("ambientColor", &Light::ambientColor)
        .Field("shadowStrength", &Light::shadowStrength, Between(0, 1));
}

Light* Light::Main() {
    // Without a current runtime there is no world to look in, so callers must expect null here as
    // well as when no light is enabled.
    if (!Runtime::HasCurrent())
        return nullptr;
    const auto& lights = GraphicsWorld::Of(Runtime::Current()).lights.Items();
    return lights.empty() ? nullptr : lights.front();
}

Vector3 Light::GetDirection() const {
    return GetTransform().GetForward();
}

void Light::OnEnable() {
    GraphicsWorld::Of(Runtime::Current()).lights.Add(this);
}

void Light::OnDisable() {
    GraphicsWorld::Of(Runtime::Current()).lights.Remove(this);
}

}  // namespace Platform
