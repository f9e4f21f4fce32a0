#pragma once
// MaterialOffsetMovement: scrolls a material's base texture ("_BaseMap")
// along its vertical axis at `speed` texture units per second of game time,
// towards negative offsets for a positive speed. The offset is not wrapped.
// `mat` names a material file under materials/; every renderer that names the
// same file scrolls with it. Without a material the scroll still counts
// (crntValue) and the scene is told once that the material is missing.

#include <memory>

#include "platform/data/TemplateRef.h"
#include "platform/scene/Component.h"

namespace Platform {
class Material;
template <class T>
class TypeBuilder;
}  // namespace Platform

class MaterialOffsetMovement : public Platform::Component {
public:
    static void Reflect(Platform::TypeBuilder<MaterialOffsetMovement>& t);

    void Awake() override;
    void Update() override;

    // The material scrolled, once the creation hook has read its file.
    [[nodiscard]] Platform::Material* GetMaterial() const { return material.get(); }

    Platform::AssetPath mat;
    float speed = 0;
    float crntValue = 0;  // the current offset; goes down by speed each second

private:
    std::shared_ptr<Platform::Material> material;  // shared with the renderers of the file
};
