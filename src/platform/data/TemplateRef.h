#pragma once
// TemplateRef<T>: a field that names an object template (a JSON file under
// assets/) whose root carries a T. Instantiate it with Platform::Instantiate.
// AssetPath: a field that names any other asset file under assets/.

#include <memory>
#include <string>

namespace Platform {

class ObjectTemplate;

template <class T>
struct TemplateRef {
    std::shared_ptr<const ObjectTemplate> asset;
    std::string path;  // relative to assets/

    [[nodiscard]] bool IsSet() const { return asset != nullptr; }
    explicit operator bool() const { return IsSet(); }
};

struct AssetPath {
    std::string path;  // relative to assets/; empty when unset

    [[nodiscard]] bool IsSet() const { return !path.empty(); }
};

}  // namespace Platform
