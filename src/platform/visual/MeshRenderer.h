#pragma once
// MeshRenderer: draws a mesh at its object's pose with a material. The mesh is
// a primitive named in data ("Box", "Sphere", "Capsule", "Cylinder", "Plane")
// or a mesh file (meshAsset); the material is a shared material file
// (material) or, when none is named, the renderer's own material made from
// color, texture and textureScale. A material whose colour alpha is below 1 is
// drawn in the sorted transparent pass. It is also the game's mesh holder:
// GetMesh gives this renderer its own copy of the mesh, so painting its vertex
// colours never touches other objects.

#include <memory>
#include <string>

#include "platform/data/TemplateRef.h"
#include "platform/visual/Material.h"
#include "platform/visual/Mesh.h"
#include "platform/scene/Component.h"

namespace Platform {

template <class T>
class TypeBuilder;

class MeshRenderer final : public Component {
public:
    static void Reflect(TypeBuilder<MeshRenderer>& t);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // The mesh drawn, shared with other renderers of the same primitive or file.
    [[nodiscard]] const Mesh* GetSharedMesh() const;
    [[nodiscard]] std::shared_ptr<const Mesh> GetSharedMeshPtr() const;
    // This renderer's own mesh, copied from the shared one on first use.
    [[nodiscard]] Mesh* GetMesh();
    void SetPrimitive(PrimitiveType type);

    // The material in use (possibly shared with other renderers).
    [[nodiscard]] Material& GetSharedMaterial();
    [[nodiscard]] const Material& GetSharedMaterial() const;
    // This renderer's own material, copied from a shared one on first use.
    [[nodiscard]] Material& GetMaterial();
    void SetSharedMaterial(std::shared_ptr<Material> material);

    [[nodiscard]] Color GetColor() const;
    void SetColor(Color c);
    [[nodiscard]] std::string GetMeshName() const { return meshName_; }
    void SetMeshName(std::string name);

    bool castShadows = true;

private:
    void Resolve();

    std::string meshName_ = "Box";
    AssetPath meshAsset_;
    AssetPath materialAsset_;
    Color color_ = Color::White();
    AssetPath texture_;
    Vector2 textureScale_{1, 1};
    bool unlit_ = false;

    std::shared_ptr<const Mesh> mesh_;
    std::shared_ptr<Mesh> ownMesh_;
    std::shared_ptr<Material> material_;
    bool ownsMaterial_ = false;
    bool resolved_ = false;
};

}  // namespace Platform
