#pragma once
// The one place that lists every component type and every platform service a
// run uses. A new platform kind or game subsystem adds its line here.

#include <string>

namespace App {

class GameHost;

// Registers every component type with the data layer (idempotent).
void RegisterAllTypes();
// Installs the platform services the options ask for; false when one cannot start.
[[nodiscard]] bool InstallPlatformServices(GameHost& host);
// The game's own assets folder: $ROADGUARD_ASSETS if set; else, for an installed
// program, share/roadguard/assets beside its bin/ folder; else the source tree's.
[[nodiscard]] std::string DefaultAssetsDir();

}  // namespace App
