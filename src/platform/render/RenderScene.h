#pragma once
// Private to platform/render: the scene pass's per-frame state, shared by
// Renderer.cpp (which owns it), RenderScene.cpp (which fills it) and
// ScenePasses.cpp (which draws it). No GL types.

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/visual/Matrix4.h"
#include "platform/render/CpuBatch.h"
#include "platform/render/ImpostorBatch.h"
#include "platform/render/RendererImpl.h"

namespace Platform {

class Camera;
class Mesh;

struct Plane {
    float a, b, c, d;
};

// What a frame sees from its camera, worked out once.
struct FrameView {
    const Camera* camera = nullptr;
    Matrix4 viewProj;
    std::array<Plane, 6> planes{};  // the frustum, pointing inwards
    Vector3 eye;
    float pixelsAtOne = 1;  // pixels per world unit at distance 1
    Vector3 lightDir;       // the direction light travels
    Vector3 throwDir;       // where blobs fall from an object's centre, per unit of height
    float shadowStrength = 0.35f;
    BatchLighting lighting;
    ImpostorView impostor;

    // Pixels across on screen of something `size` units across at `centre`.
    [[nodiscard]] float PixelSize(Vector3 centre, float size) const;
};

// What instances share a draw call by: their mesh, texture and winding (a mirroring
// model turns the winding over, so its front faces wind clockwise).
struct InstanceKey {
    GpuMesh* mesh;
    unsigned texture;
    bool mirrored;
    bool operator==(const InstanceKey&) const = default;
};

struct InstanceKeyHash {
    std::size_t operator()(const InstanceKey& k) const {
        return std::hash<const void*>()(k.mesh) ^ (std::size_t{k.texture} << 1) ^
               (k.mirrored ? 1u : 0u);
    }
};

struct InstanceBatch {
    InstanceKey key;
    std::vector<MeshInstance> instances;
};

struct TransparentItem {
    float distance;
    InstanceKey key;
    MeshInstance instance;
};

// Opaque geometry for the CPU batch, drawn nearest first so the depth test spares
// the rasteriser the shading of what is hidden behind it.
struct OpaqueItem {
    float distance;  // squared, from the eye to the centre of the object
    const Mesh* mesh;
    Matrix4 model;
    Color color;
    bool unlit;
};

struct ParticleInstance {
    float posSize[4];
    float color[4];
    float spin[4];
};

// Reused across frames so a steady scene allocates nothing.
struct SceneScratch {
    std::vector<InstanceBatch> batches;  // the first usedBatches are this frame's
    std::size_t usedBatches = 0;
    std::unordered_map<InstanceKey, std::size_t, InstanceKeyHash> batchIndex;
    std::vector<TransparentItem> transparent;
    std::vector<OpaqueItem> opaque;
    std::vector<ShadowVertex> shadowVertices;
    std::vector<std::uint32_t> shadowIndices;
    std::vector<MeshInstance> all;  // every instance, as uploaded
    std::vector<std::size_t> batchStart;
    std::size_t transparentStart = 0;
    std::vector<ParticleInstance> particles;
    unsigned currentProgram = 0;
};

}  // namespace Platform
