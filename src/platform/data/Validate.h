#pragma once
// ValidateAssets: loads every scene, template and level file of the assets
// folder (and project.json), then runs the validators that platform kinds
// register for their own files, and returns every problem found, in order.

#include <functional>
#include <string>

#include "platform/data/AssetLibrary.h"

namespace Platform {

[[nodiscard]] LoadErrors ValidateAssets(AssetLibrary& assets);

// A kind's check of its own data files (animation controllers, rigs, ...); it adds
// problems to the library's errors. Registering again under the same name replaces it.
void AddAssetValidator(std::string name, std::function<void(AssetLibrary&)> validator);

}  // namespace Platform
