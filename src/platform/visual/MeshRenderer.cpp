/*
 * Turns the mesh and material chosen in data into live objects once, then tracks whether this
 * renderer still shares them or has its own copy. Awake, OnEnable and the non-const getters go
 * through Resolve, so other code may ask for a mesh or material before this component wakes. The
 * const getters cannot resolve and report only what is there so far.
 */
#include "platform/visual/MeshRenderer.h"

#include "platform/data/Reflect.h"
#include "platform/visual/GraphicsWorld.h"
#include "platform/visual/Mesh.h"
#include "platform/log/Log.h"
#include "platform/scene/Runtime.h"

namespace Platform {

void MeshRenderer::Reflect(TypeBuilder<MeshRenderer>& t) {
    t.Property("mesh", &MeshRenderer::GetMeshName, &MeshRenderer::SetMeshName,
               OneOf(PrimitiveTypeNames()))
        .Field("meshAsset", &MeshRenderer::meshAsset_)
        .Field("material", &MeshRenderer::materialAsset_)
        .Property("color", &MeshRenderer::GetColor, &MeshRenderer::SetColor)
        .Field("texture", &MeshRenderer::texture_)
        .Field("textureScale", &MeshRenderer::textureScale_)
        .Field("unlit", &MeshRenderer::unlit_)
        .Field("castShadows", &MeshRenderer::castShadows);
}

void MeshRenderer::Awake() {
    Resolve();
}

void MeshRenderer::OnEnable() {
    Resolve();
    GraphicsWorld::Of(Runtime::Current()).renderers.Add(this);
}

void MeshRenderer::OnDisable() {
    GraphicsWorld::Of(Runtime::Current()).renderers.Remove(this);
}

void MeshRenderer::Resolve() {
    if (resolved_)
        return;
    resolved_ = true;
    GraphicsWorld& world = GraphicsWorld::Of(Runtime::Current());
    // Each step here fills only what is still empty, so a primitive or material set from code
    // before the first Resolve wins over the data.
    if (!mesh_ && meshAsset_.IsSet())
        mesh_ = world.LoadMesh(meshAsset_.path);
    if (!mesh_) {
        PrimitiveType type = PrimitiveType::Box;
        if (!ParsePrimitiveType(meshName_, type)) {
            Log::Error("{}: MeshRenderer: unknown mesh '{}'; drawing a box",
                       GetTransform().GetPath(), meshName_);
        }
        mesh_ = Mesh::Primitive(type);
    }
    if (!material_ && materialAsset_.IsSet())
        material_ = world.LoadMaterial(materialAsset_.path);
    // The data's color, texture, textureScale and unlit are applied only here, when neither code
    // nor a file supplied a material.
    if (!material_) {
        material_ = std::make_shared<Material>();
        material_->color = color_;
        material_->texture = texture_;
        material_->textureScale = textureScale_;
        material_->unlit = unlit_;
        ownsMaterial_ = true;
    }
}

const Mesh* MeshRenderer::GetSharedMesh() const {
    return ownMesh_ ? ownMesh_.get() : mesh_.get();
}

std::shared_ptr<const Mesh> MeshRenderer::GetSharedMeshPtr() const {
    return ownMesh_ ? ownMesh_ : mesh_;
}

Mesh* MeshRenderer::GetMesh() {
    Resolve();
    if (!ownMesh_ && mesh_)
        ownMesh_ = std::make_shared<Mesh>(*mesh_);
    return ownMesh_.get();
}

void MeshRenderer::SetPrimitive(PrimitiveType type) {
    mesh_ = Mesh::Primitive(type);
    // The getters prefer ownMesh_, so an old copy would hide the new primitive. Colours painted on
    // that copy are lost with it.
    ownMesh_.reset();
}

void MeshRenderer::SetMeshName(std::string name) {
    meshName_ = std::move(name);
    PrimitiveType type{};
    // Before Awake the name is only stored; Resolve reports a bad one with the object's path.
    if (resolved_ && ParsePrimitiveType(meshName_, type))
        SetPrimitive(type);
}

Material& MeshRenderer::GetSharedMaterial() {
    Resolve();
    return *material_;
}

const Material& MeshRenderer::GetSharedMaterial() const {
    // A const call cannot run Resolve, so a default material stands in while material_ is empty.
    static const Material fallback;
    return material_ ? *material_ : fallback;
}

Material& MeshRenderer::GetMaterial() {
    Resolve();
    if (!ownsMaterial_) {
        material_ = std::make_shared<Material>(*material_);
        ownsMaterial_ = true;
    }
    return *material_;
}

void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    if (!material)
        return;
    material_ = std::move(material);
    // Treated as shared from now on, so the next GetMaterial or SetColor copies it instead of
    // changing the caller's object.
    ownsMaterial_ = false;
}

Color MeshRenderer::GetColor() const {
    return material_ ? material_->color : color_;
}

void MeshRenderer::SetColor(Color c) {
    color_ = c;
    // Going through GetMaterial copies a shared material before tinting it, so other renderers
    // keep their colour.
    if (material_)
        GetMaterial().color = c;
}

}  // namespace Platform
