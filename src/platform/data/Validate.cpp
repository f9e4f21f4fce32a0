#include "platform/data/Validate.h"

#include <algorithm>
#include <filesystem>

namespace Platform {

LoadErrors ValidateAssets(AssetLibrary& assets) {
    assets.LoadProjectSettings();
    for (const char* folder : {"scenes", "templates", "levels"}) {
        const std::filesystem::path dir = assets.GetRoot() / folder;
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec))
            continue;
        std::vector<std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir, ec)) {
            if (entry.is_regular_file() && entry.path().extension() == ".json") {
                files.push_back(entry.path().lexically_relative(assets.GetRoot()).generic_string());
            }
        }
        std::sort(files.begin(), files.end());
        for (const std::string& f : files)
            (void)assets.LoadTemplate(f);
    }
    return assets.GetErrors();
}

}  // namespace Platform
