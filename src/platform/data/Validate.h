#pragma once
// ValidateAssets: loads every scene, template and level file of the assets
// folder (and project.json) and returns every problem found, in file order.

#include "platform/data/AssetLibrary.h"

namespace Platform {

[[nodiscard]] LoadErrors ValidateAssets(AssetLibrary& assets);

}  // namespace Platform
