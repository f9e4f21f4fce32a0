#pragma once
// LoadError: one problem found in the game's data, named by the file (relative
// to the assets folder), the JSON path inside it (JSON Pointer syntax, for
// example "/objects/2/components/0/speed") and what is wrong.

#include <string>
#include <vector>

namespace Platform {

struct LoadError {
    std::string file;
    std::string jsonPath;
    std::string message;

    [[nodiscard]] std::string ToString() const {
        return file + ": " + (jsonPath.empty() ? "/" : jsonPath) + ": " + message;
    }
};

using LoadErrors = std::vector<LoadError>;

}  // namespace Platform
