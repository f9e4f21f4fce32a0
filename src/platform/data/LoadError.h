#pragma once
// LoadError: one problem found in the game's data, named by the file (relative
// to the assets folder), the JSON path inside it (JSON Pointer syntax, for
// example "/objects/2/components/0/speed") and what is wrong. For people, the
// path is also kept with the names of the objects and the types of the
// components it passes through: /objects/2 "Canvas"/components/0 "Text"/fontSize.

#include <string>
#include <vector>

namespace Platform {

struct LoadError {
    std::string file;
    std::string jsonPath;
    std::string message;
    std::string namedPath{};  // jsonPath with names; "" when it names nothing more

    [[nodiscard]] std::string ToString() const {
        const std::string& path = namedPath.empty() ? jsonPath : namedPath;
        return file + ": " + (path.empty() ? "/" : path) + ": " + message;
    }
};

using LoadErrors = std::vector<LoadError>;

}  // namespace Platform
