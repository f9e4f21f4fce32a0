#include "app/Validate.h"

#include <cstdio>

#include "app/GameHost.h"
#include "app/Registration.h"
#include "core/Level.h"
#include "platform/data/Validate.h"

namespace App {

int RunValidation(const Options& options) {
    // Registering the types also registers each kind's validator of its own files.
    RegisterAllTypes();
    Platform::AssetLibrary assets(options.assetsDir.empty() ? DefaultAssetsDir()
                                                            : options.assetsDir);
    assets.SetQuiet(true);
    (void)Platform::ValidateAssets(assets);
    // The level --test-level would play, checked as the run would load it.
    if (!options.testLevelFile.empty()) {
        const std::optional<std::filesystem::path> file =
            ResolveTestLevelFile(options.testLevelFile, assets);
        if (!file) {
            assets.AddError({options.testLevelFile, "", "no such level file"});
        } else if (auto level = assets.LoadTemplateFile(*file)) {
            (void)Level::CheckIsLevel(*level, assets);
        }
    }
    const Platform::LoadErrors& errors = assets.GetErrors();
    for (const Platform::LoadError& e : errors)
        std::printf("%s\n", e.ToString().c_str());
    if (errors.empty()) {
        std::printf("assets OK\n");
        return kExitOk;
    }
    std::printf("%zu error%s\n", errors.size(), errors.size() == 1 ? "" : "s");
    return kExitFailure;
}

}  // namespace App
