#include "app/Validate.h"

#include <cstdio>

#include "app/Registration.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/data/Validate.h"
#include "platform/graphics/GraphicsTypes.h"
#include "platform/tween/TweenEngine.h"

namespace App {

int RunValidation(const Options& options) {
    RegisterAllTypes();
    Platform::AssetLibrary assets(options.assetsDir.empty() ? DefaultAssetsDir()
                                                            : options.assetsDir);
    assets.SetQuiet(true);
    // Project settings, scenes, templates and levels first: the services' own files build on them.
    (void)Platform::ValidateAssets(assets);
    Platform::ValidateTweenSettings(assets);
    Platform::ValidateAnimationAssets(assets);
    Platform::ValidateGraphicsAssets(assets);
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
