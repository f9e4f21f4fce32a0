#pragma once
// ReadDataFile: reads a JSON asset (a material, a mesh, a rig look or a clip
// library) into a plain struct that declares its fields with Reflect, so its
// errors name the file and the JSON path like scene errors do. Problems go to
// the AssetLibrary's error list; the fields that read well are kept.

#include <string_view>

#include "platform/data/AssetLibrary.h"
#include "platform/data/Reflect.h"

namespace Platform {

namespace detail {

class DataFileContext final : public ReadContext {
public:
    DataFileContext(AssetLibrary& assets, std::string file, LoadErrors& errors)
        : ReadContext(std::move(file), &errors), assets_(assets) {}
    void DeferReference(std::string, std::function<std::string(GameObject*)>) override {}
    std::string CheckReference(std::string_view,
                               const std::function<bool(const Component&)>&) override {
        return "a data file cannot refer to scene objects";
    }
    std::shared_ptr<const ObjectTemplate> LoadTemplate(std::string_view) override {
        Error("a data file cannot name a template");
        return nullptr;
    }
    std::string CheckAssetPath(std::string_view path) override {
        return assets_.CheckAssetPath(path);
    }

private:
    AssetLibrary& assets_;
};

}  // namespace detail

// True when the file could be read as JSON; its field problems are recorded and
// the fields that read well are kept, as in scenes.
template <class S>
bool ReadDataFile(AssetLibrary& assets, std::string_view path, S& out) {
    std::optional<Json> doc = assets.ReadJson(path);
    if (!doc)
        return false;
    LoadErrors errors;
    detail::DataFileContext ctx(assets, std::string(path), errors);
    FieldCodec<S>::Read(out, *doc, ctx);
    for (LoadError& e : errors)
        assets.AddError(std::move(e));
    return true;
}

}  // namespace Platform
