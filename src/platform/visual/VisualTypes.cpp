/*
 * Registers the visual components under their data names and hooks a validator for their asset
 * files into the asset checks. The validator reads each JSON file in three folders into a
 * temporary object, which is then discarded, so only the reported errors remain.
 */
#include "platform/visual/VisualTypes.h"

#include <filesystem>

#include "platform/data/AssetLibrary.h"
#include "platform/data/DataFile.h"
#include "platform/data/Reflect.h"
#include "platform/data/Validate.h"
#include "platform/visual/Camera.h"
#include "platform/visual/CharacterRig.h"
#include "platform/visual/Light.h"
#include "platform/visual/MeshRenderer.h"
#include "platform/visual/ParticleSystem.h"

namespace Platform {

void RegisterVisualTypes() {
    TypeRegistry& r = TypeRegistry::Instance();
    r.Register<Camera>("Camera");
    r.Register<Light>("Light");
    r.Register<MeshRenderer>("MeshRenderer");
    r.Register<ParticleSystem>("ParticleSystem");
    r.Register<CharacterRig>("CharacterRig");
    AddAssetValidator("graphics data", &ValidateVisualAssets);
}

namespace {

template <class F>
void ForEachJson(AssetLibrary& assets, const char* folder, F&& f) {
    for (const std::string& path : assets.ListJsonFiles(folder))
        f(path);
}

}  // namespace

void ValidateVisualAssets(AssetLibrary& assets) {
    ForEachJson(assets, "materials", [&](const std::string& path) {
        Material m;
        // The result is not needed, as a material has no further check after reading.
        ReadDataFile(assets, path, m);
    });
    ForEachJson(assets, "meshes", [&](const std::string& path) {
        MeshFile file;
        if (!ReadDataFile(assets, path, file))
            return;
        Mesh mesh;
        // Building the mesh finds problems that reading the fields alone does not; an empty string
        // means it succeeded.
        if (std::string problem = BuildMesh(file, mesh); !problem.empty()) {
            assets.AddError({path, "", problem});
        }
    });
    ForEachJson(assets, "rigs", [&](const std::string& path) {
        // A rig file is a clip library when it has clips, else a look.
        const std::optional<Json> doc = assets.ReadJson(path);
        // Without a document there is no way to tell which kind of rig file this is.
        if (!doc)
            return;
        if (doc->is_object() && doc->contains("clips")) {
            RigClipLibrary lib;
            // Check runs only on a library that was read successfully, so a failed read does not
            // add follow-on errors about missing names or clips.
            if (!ReadDataFile(assets, path, lib))
                return;
            for (auto& [at, message] : lib.Check())
                assets.AddError({path, at, message});
        } else {
            RigLook look;
            ReadDataFile(assets, path, look);
        }
    });
}

}  // namespace Platform
