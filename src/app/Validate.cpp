#include "app/Validate.h"

#include <cstdio>

#include "app/Registration.h"
#include "platform/data/Validate.h"

namespace App {

int RunValidation(const Options& options) {
    // Registering the types also registers each kind's validator of its own files.
    RegisterAllTypes();
    Platform::AssetLibrary assets(options.assetsDir.empty() ? DefaultAssetsDir()
                                                            : options.assetsDir);
    assets.SetQuiet(true);
    const Platform::LoadErrors errors = Platform::ValidateAssets(assets);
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
