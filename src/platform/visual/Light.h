#pragma once
// Light: the scene's directional light (the sun). It shines along its object's
// forward. Only the first enabled light is used; ambient fills the shade so no
// side is black, and shadowStrength is how dark the blob shadows under objects are.

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"

namespace Platform {

template <class T>
class TypeBuilder;

class Light final : public Component {
public:
    static void Reflect(TypeBuilder<Light>& t);

    // The first enabled light of the current runtime, or null.
    [[nodiscard]] static Light* Main();
    [[nodiscard]] Vector3 GetDirection() const;

    void OnEnable() override;
    void OnDisable() override;

    Color color = Color::White();
    float intensity = 0.8f;
    Color ambientColor{0.4f, 0.42f, 0.48f};
    float shadowStrength = 0.45f;
};

}  // namespace Platform
