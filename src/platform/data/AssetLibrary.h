#pragma once
// AssetLibrary: the game's data folder. It parses scene, template and level
// files once, keeps them, and remembers every load error. Errors are logged
// the first time they are found; the parts of a file that are valid load
// anyway, so a game on broken data still starts.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/data/LazyTemplateRef.h"
#include "platform/data/LoadError.h"
#include "platform/data/ObjectTemplate.h"
#include "platform/scene/Runtime.h"

namespace Platform {

class AssetLibrary final : public Service {
public:
    explicit AssetLibrary(std::filesystem::path root);

    [[nodiscard]] const std::filesystem::path& GetRoot() const { return root_; }

    // Reads project.json into ProjectSettings::Current().
    void LoadProjectSettings();
    // The parsed file at an assets-relative path, or null when it cannot be read.
    std::shared_ptr<const ObjectTemplate> LoadTemplate(std::string_view path);
    // Drops the cached parse of a file read well, so it is read again when next asked
    // for; a file that could not be read stays remembered as such.
    void ForgetTemplate(std::string_view path);
    // A template or level file anywhere on disk (the command line's --test-level);
    // the references inside it still name assets under the assets folder.
    std::shared_ptr<const ObjectTemplate> LoadTemplateFile(const std::filesystem::path& file);
    // The scene file scenes/<name>.json.
    std::shared_ptr<const ObjectTemplate> LoadScene(std::string_view name);
    // Reads an assets-relative JSON file, or records why not.
    std::optional<Json> ReadJson(std::string_view path);

    // Every .json file under an assets folder (its subfolders too), as sorted
    // assets-relative paths; none when the folder is absent.
    [[nodiscard]] std::vector<std::string> ListJsonFiles(std::string_view folder) const;

    // "" when `path` is relative, stays inside the assets folder and exists.
    [[nodiscard]] std::string CheckAssetPath(std::string_view path) const;
    [[nodiscard]] std::filesystem::path Resolve(std::string_view path) const {
        return root_ / path;
    }

    // While `path` is being parsed, the chain of files that leads back to it
    // ("a.json -> b.json -> a.json"); "" when loading it now would be no cycle.
    [[nodiscard]] std::string DescribeCycle(std::string_view path) const;

    [[nodiscard]] const LoadErrors& GetErrors() const { return errors_; }
    void AddError(LoadError error);
    // When true, errors are kept but not logged (validation prints them itself).
    void SetQuiet(bool quiet) { quiet_ = quiet; }
    // When false, LazyTemplateRef fields read their templates with the field, so that
    // every error is found while the file is read (validation); true by default.
    void SetDeferTemplates(bool defer) { deferTemplates_ = defer; }
    [[nodiscard]] bool DefersTemplates() const { return deferTemplates_; }
    // The shared state of a LazyTemplateRef field under `key` (see DeferTemplate); made
    // empty on first use.
    [[nodiscard]] std::shared_ptr<detail::LazyTemplateState>& DeferredTemplate(
        const std::string& key) {
        return deferred_[key];
    }

private:
    // Parses a read document and caches it under `path`.
    std::shared_ptr<const ObjectTemplate> Parse(const std::string& path, const Json& document);

    std::filesystem::path root_;
    std::unordered_map<std::string, std::shared_ptr<const ObjectTemplate>> templates_;
    std::vector<std::string> loading_;  // files being parsed, to catch template cycles
    LoadErrors errors_;
    bool quiet_ = false;
    bool deferTemplates_ = true;
    std::unordered_map<std::string, std::shared_ptr<detail::LazyTemplateState>> deferred_;
};

// Builds the objects of a parsed file under `parent` (or as roots of the active
// scene), wiring references, then runs their creation hooks. Returns the roots.
std::vector<GameObject*> InstantiateTemplate(const ObjectTemplate& t, Transform* parent);

// Installs the AssetLibrary as the runtime's scene loader: the scene <name> is
// built from scenes/<name>.json, or, for a name `variants` maps to another, from
// that file (so a variant of the game scene is played, and reloaded, as "Game").
void UseAssetLibraryForScenes(Runtime& runtime, AssetLibrary& assets,
                              std::unordered_map<std::string, std::string> variants = {});

}  // namespace Platform
