#pragma once
// GraphicsWorld: the runtime service that knows what there is to draw: the
// live (active and enabled) cameras, lights, mesh renderers, particle systems,
// character rigs and labels in the scene (WorldText, a UI kind), in the order
// they came alive, and the shared graphics
// assets (materials, meshes, rig looks and clip libraries) read from assets/.
// Components add and remove themselves; the renderer only reads. Headless.

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/scene/Runtime.h"
#include "platform/visual/RigPoseRate.h"

namespace Platform {

class Camera;
class CharacterRig;
class Light;
class Material;
class Mesh;
class MeshRenderer;
class Transform;
class ParticleSystem;
class WorldText;
struct RigClipLibrary;
struct RigLook;

template <class T>
class LiveList {
public:
    void Add(T* item) { items_.push_back(item); }
    void Remove(T* item) {
        const auto it = std::find(items_.begin(), items_.end(), item);
        if (it != items_.end())
            items_.erase(it);
    }
    [[nodiscard]] const std::vector<T*>& Items() const { return items_; }

private:
    std::vector<T*> items_;  // not owned: each component removes itself when it stops
};

// A live list whose entries keep their component's Transform beside it (an object's
// Transform never changes), so the renderer, which reads every pose every frame, goes
// straight to it instead of through the component and its object.
template <class T>
class DrawList {
public:
    struct Entry {
        T* item;
        const Transform* transform;
    };
    void Add(T* item) { items_.push_back({item, &item->GetTransform()}); }
    void Remove(T* item) {
        const auto it = std::find_if(items_.begin(), items_.end(),
                                     [item](const Entry& e) { return e.item == item; });
        if (it != items_.end())
            items_.erase(it);
    }
    [[nodiscard]] const std::vector<Entry>& Items() const { return items_; }

private:
    std::vector<Entry> items_;  // not owned: each component removes itself when it stops
};

class GraphicsWorld final : public Service {
public:
    GraphicsWorld();
    ~GraphicsWorld() override;

    // The runtime's graphics world, made on first use.
    [[nodiscard]] static GraphicsWorld& Of(Runtime& runtime);

    LiveList<Camera> cameras;
    LiveList<Light> lights;
    DrawList<MeshRenderer> renderers;
    LiveList<ParticleSystem> particles;
    DrawList<CharacterRig> rigs;
    LiveList<WorldText> texts;

    // Shared assets by assets-relative path; null (with the error recorded in the
    // AssetLibrary) when the file cannot be read or the runtime has no assets.
    [[nodiscard]] std::shared_ptr<Material> LoadMaterial(std::string_view path);
    [[nodiscard]] std::shared_ptr<const Mesh> LoadMesh(std::string_view path);
    [[nodiscard]] std::shared_ptr<const RigLook> LoadRigLook(std::string_view path);
    [[nodiscard]] std::shared_ptr<const RigClipLibrary> LoadClips(std::string_view path);

    // How often each figure poses in `frame`, measured from the main camera as it
    // stands when the first rig asks in that frame.
    [[nodiscard]] const RigPoseRate& PoseRate(long frame);
    // The phase of a rig that comes alive: rigs take turns, so that far figures posing
    // every few frames do not all pose in the same one.
    [[nodiscard]] unsigned NextPosePhase() { return nextPosePhase_++; }

    void SetRuntime(Runtime& runtime) { runtime_ = &runtime; }

private:
    Runtime* runtime_ = nullptr;  // the owner of this service
    RigPoseRate poseRate_;
    long poseRateFrame_ = -1;
    unsigned nextPosePhase_ = 0;
    std::unordered_map<std::string, std::shared_ptr<Material>> materials_;
    std::unordered_map<std::string, std::shared_ptr<const Mesh>> meshes_;
    std::unordered_map<std::string, std::shared_ptr<const RigLook>> looks_;
    std::unordered_map<std::string, std::shared_ptr<const RigClipLibrary>> clips_;
};

}  // namespace Platform
