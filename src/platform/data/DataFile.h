#pragma once
// Data files that are not scenes (project settings, animation controllers,
// materials, meshes, rigs) are read into plain structs that declare their
// fields with Reflect, through the same codecs and rules as components, so
// their errors name the file and the JSON path and read as scene errors do.
//
// DataFileContext is the ReadContext of such a file: it has no scene objects
// to refer to and no templates to load. ReadDataFile reads a whole file into a
// struct; a kind whose file needs checks across fields (names that refer to
// other entries) reads with its own DataFileContext and reports those checks
// through it too.

#include <string_view>

#include "platform/data/AssetLibrary.h"
#include "platform/data/Reflect.h"

namespace Platform {

class DataFileContext final : public ReadContext {
public:
    // `assets` checks asset paths written in the file; null when the file has none.
    DataFileContext(std::string file, LoadErrors& errors, const AssetLibrary* assets = nullptr)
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
        return assets_ ? assets_->CheckAssetPath(path) : "this file cannot name assets";
    }

private:
    const AssetLibrary* assets_;  // not owned; may be null
};

// True when the file could be read as JSON; its field problems are recorded and
// the fields that read well are kept, as in scenes.
template <class S>
bool ReadDataFile(AssetLibrary& assets, std::string_view path, S& out) {
    std::optional<Json> doc = assets.ReadJson(path);
    if (!doc)
        return false;
    LoadErrors errors;
    DataFileContext ctx(std::string(path), errors, &assets);
    FieldCodec<S>::Read(out, *doc, ctx);
    for (LoadError& e : errors)
        assets.AddError(std::move(e));
    return true;
}

}  // namespace Platform
