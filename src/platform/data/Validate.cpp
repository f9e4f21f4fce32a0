#include "platform/data/Validate.h"

#include <utility>
#include <vector>

namespace Platform {

namespace {

std::vector<std::pair<std::string, std::function<void(AssetLibrary&)>>>& Validators() {
    static std::vector<std::pair<std::string, std::function<void(AssetLibrary&)>>> validators;
    return validators;
}

}  // namespace

void AddAssetValidator(std::string name, std::function<void(AssetLibrary&)> validator) {
    for (auto& [existing, v] : Validators()) {
        if (existing == name) {
            v = std::move(validator);
            return;
        }
    }
    Validators().emplace_back(std::move(name), std::move(validator));
}

LoadErrors ValidateAssets(AssetLibrary& assets) {
    assets.SetDeferTemplates(false);  // every reference read with its file, its errors too
    assets.LoadProjectSettings();
    for (const char* folder : {"scenes", "templates", "levels"}) {
        for (const std::string& f : assets.ListJsonFiles(folder))
            (void)assets.LoadTemplate(f);
    }
    // The kinds' own files build on the settings and templates read above.
    for (const auto& [name, validate] : Validators())
        validate(assets);
    return assets.GetErrors();
}

}  // namespace Platform
