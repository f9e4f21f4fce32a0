#include "app/Registration.h"

#include <cstdlib>

#include "app/GameHost.h"
#include "core/GameTypes.h"
#include "platform/graphics/GraphicsTypes.h"
#include "platform/log/Log.h"
#include "platform/storage/SaveStore.h"

namespace App {

std::string DefaultAssetsDir() {
    if (const char* env = std::getenv("ROADGUARD_ASSETS"); env && *env)
        return env;
    return ROADGUARD_ASSETS_DIR;
}

void RegisterAllTypes() {
    Platform::RegisterGraphicsTypes();
    Game::RegisterGameTypes();
}

bool InstallPlatformServices(GameHost& host) {
    const Options& o = host.GetOptions();
    // Flags whose services have not been built into this binary are refused, not ignored.
    const std::pair<bool, const char*> unavailable[] = {
        {o.level.has_value(), "--level"},    {!o.testLevelFile.empty(), "--test-level"},
        {o.autoplay, "--autoplay"},          {!o.inputFile.empty(), "--input"},
        {!o.recordFile.empty(), "--record"}, {!o.screenshotFile.empty(), "--screenshot"}};
    for (const auto& [used, flag] : unavailable) {
        if (used) {
            Platform::Log::Error("{} is not available in this build yet", flag);
            return false;
        }
    }
    Platform::Runtime& runtime = host.GetRuntime();
    Platform::InstallSaveStore(runtime, o.savePath);
    return true;
}

}  // namespace App
