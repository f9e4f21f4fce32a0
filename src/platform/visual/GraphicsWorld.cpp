/*
 * Gives a runtime one shared store of materials, meshes, rig looks and clip libraries, plus the
 * pose rate its rigs ask for each frame. Callers reach it through Of, which ties it to the runtime
 * whose AssetLibrary the loaders read from. A loader's result, null included, is kept under its
 * path, so the AssetLibrary has to be in place before the first load of a path.
 */
#include "platform/visual/GraphicsWorld.h"

#include "platform/data/AssetLibrary.h"
#include "platform/data/DataFile.h"
#include "platform/visual/Camera.h"
#include "platform/visual/CharacterRig.h"
#include "platform/visual/Material.h"
#include "platform/visual/Mesh.h"
#include "platform/visual/RigClips.h"
#include "platform/log/Log.h"

namespace Platform {

namespace {

// Keyed by the path's text as given, with no normalising here. The returned pointer is a copy that
// shares ownership with the cache.
template <class T, class Map, class Make>
auto Cached(Map& map, std::string_view path, Make make) -> decltype(map.begin()->second) {
    const std::string key(path);
    if (const auto it = map.find(key); it != map.end())
        return it->second;
    auto value = make();
    // A file that failed stays null in the cache, so its error is reported once.
    map.emplace(key, value);
    return value;
}

}  // namespace

GraphicsWorld::GraphicsWorld() = default;
GraphicsWorld::~GraphicsWorld() = default;

GraphicsWorld& GraphicsWorld::Of(Runtime& runtime) {
    if (auto* w = runtime.GetService<GraphicsWorld>())
        return *w;
    GraphicsWorld& w = runtime.SetService(std::make_unique<GraphicsWorld>());
    w.runtime_ = &runtime;
    return w;
}

// The main camera is looked up once per frame number, however many rigs ask; one enabled later in
// the same frame is not picked up until the next.
const RigPoseRate& GraphicsWorld::PoseRate(long frame) {
    if (frame != poseRateFrame_) {
        poseRateFrame_ = frame;
        poseRate_.SetView(Camera::Main());
    }
    return poseRate_;
}

std::shared_ptr<Material> GraphicsWorld::LoadMaterial(std::string_view path) {
    return Cached<Material>(materials_, path, [&]() -> std::shared_ptr<Material> {
        AssetLibrary* assets = runtime_ ? runtime_->GetService<AssetLibrary>() : nullptr;
        if (!assets) {
            Log::Error("material '{}': no assets folder is open", path);
            return nullptr;
        }
        auto m = std::make_shared<Material>();
        // The result is ignored on purpose of the return value: an unreadable file still yields a
        // Material with its defaults, not null. Holders of one path share this mutable object, so
        // a change through one shows in all.
        ReadDataFile(*assets, path, *m);
        return m;
    });
}

std::shared_ptr<const Mesh> GraphicsWorld::LoadMesh(std::string_view path) {
    return Cached<const Mesh>(meshes_, path, [&]() -> std::shared_ptr<const Mesh> {
        AssetLibrary* assets = runtime_ ? runtime_->GetService<AssetLibrary>() : nullptr;
        if (!assets) {
            Log::Error("mesh '{}': no assets folder is open", path);
            return nullptr;
        }
        MeshFile file;
        if (!ReadDataFile(*assets, path, file))
            return nullptr;
        auto mesh = std::make_shared<Mesh>();
        // Field problems alone don't stop the build, which works from the fields that read well; a
        // non-empty string from it means no mesh.
        if (std::string problem = BuildMesh(file, *mesh); !problem.empty()) {
            assets->AddError({std::string(path), "", problem});
            return nullptr;
        }
        return mesh;
    });
}

std::shared_ptr<const RigLook> GraphicsWorld::LoadRigLook(std::string_view path) {
    return Cached<const RigLook>(looks_, path, [&]() -> std::shared_ptr<const RigLook> {
        AssetLibrary* assets = runtime_ ? runtime_->GetService<AssetLibrary>() : nullptr;
        if (!assets) {
            Log::Error("rig look '{}': no assets folder is open", path);
            return nullptr;
        }
        auto look = std::make_shared<RigLook>();
        // An unreadable file leaves the built-in proportions, such as legLength 0.7. Null comes
        // back just when there is no AssetLibrary, and CharacterRig then falls back to its default
        // look.
        ReadDataFile(*assets, path, *look);
        return look;
    });
}

std::shared_ptr<const RigClipLibrary> GraphicsWorld::LoadClips(std::string_view path) {
    return Cached<const RigClipLibrary>(
        clips_, path, [&]() -> std::shared_ptr<const RigClipLibrary> {
            AssetLibrary* assets = runtime_ ? runtime_->GetService<AssetLibrary>() : nullptr;
            if (!assets) {
                Log::Error("rig clips '{}': no assets folder is open", path);
                return nullptr;
            }
            auto lib = std::make_shared<RigClipLibrary>();
            if (!ReadDataFile(*assets, path, *lib))
                return nullptr;
            // Problems found here are recorded but don't reject the library.
            for (auto& [at, message] : lib->Check())
                assets->AddError({std::string(path), at, message});
            // Must happen before returning, since holders get the library as const.
            lib->Resolve();
            return lib;
        });
}

}  // namespace Platform
