/*
 * Turns JSON files into shared, cached templates and gathers their errors in one list. A load
 * looks in templates_ first, then checks, reads and parses the file, and Parse stores the result
 * under the same key. A null entry there means the file failed before, so asking again costs no
 * second read or error. While a file is parsed its key sits on loading_, which is how a template
 * that includes itself is caught. Problems go through AddError, which logs them unless the library
 * is quiet.
 */
#include "platform/data/AssetLibrary.h"

#include <algorithm>

#include "platform/data/FileAccess.h"
#include "platform/data/ProjectSettings.h"
#include "platform/data/TemplateParser.h"
#include "platform/data/TemplatePaths.h"
#include "platform/data/TypeInfo.h"
#include "platform/log/Log.h"
#include "platform/scene/MissingReference.h"

namespace Platform {

AssetLibrary::AssetLibrary(std::filesystem::path root) : root_(std::move(root)) {}

void AssetLibrary::AddError(LoadError error) {
    if (!quiet_)
        Log::Error("{}", error.ToString());
    errors_.push_back(std::move(error));
}

// Works in two stages: first on the text of the path alone, then on the disk with symbolic links
// followed. The result is the problem in words, or an empty string when the path may be used.
std::string AssetLibrary::CheckAssetPath(std::string_view path) const {
    if (path.empty())
        return "empty asset path";
    const std::filesystem::path p(path);
    if (p.is_absolute())
        return "asset path '" + std::string(path) + "' must be relative to assets/";
    // Normalising first lets ".." be used inside the folder: "levels/../scenes/x.json" becomes
    // "scenes/x.json" and passes, while "a/../../x.json" becomes "../x.json" and is refused.
    const std::filesystem::path normal = p.lexically_normal();
    if (normal.empty() || *normal.begin() == "..") {
        return "asset path '" + std::string(path) + "' leaves assets/";
    }
    std::error_code ec;
    // The root is resolved as well, because it may itself be reached through a link; comparing a
    // resolved path with an unresolved root would make good assets look outside it.
    const std::filesystem::path base = std::filesystem::weakly_canonical(root_, ec);
    if (ec)
        return "the assets folder cannot be read: " + ec.message();
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(root_ / normal, ec);
    if (ec == std::errc::too_many_symbolic_link_levels)
        return "asset '" + std::string(path) + "' is a loop of symbolic links";
    if (ec)
        return "asset path '" + std::string(path) + "' cannot be followed: " + ec.message();
    // Catches a link inside the folder that points out of it. The comparison goes by whole path
    // components, so with the root /g/assets the file /g/assets2/x.json gives "../assets2/x.json"
    // and is refused, though the two strings begin alike.
    const auto rel = resolved.lexically_relative(base);
    if (rel.empty() || *rel.begin() == "..") {
        return "asset path '" + std::string(path) + "' leaves assets/";
    }
    // Only a regular file: a pipe or a device in the data folder would block the game.
    if (std::string problem = DescribeUnusableFile(resolved, FileOrigin::Game); !problem.empty()) {
        return "asset '" + std::string(path) + "' " + problem;
    }
    return {};
}

// The chain starts at the path's own entry, not at the bottom of the stack: with a, b and c being
// parsed, asking for b gives "b -> c -> b", as a is not part of the cycle.
std::string AssetLibrary::DescribeCycle(std::string_view pathView) const {
    const std::string path(detail::TrimSlash(pathView));
    const auto first = std::find(loading_.begin(), loading_.end(), path);
    if (first == loading_.end())
        return {};
    std::string chain;
    for (auto it = first; it != loading_.end(); ++it)
        chain += *it + " -> ";
    return chain + path;
}

// Keeps no result: each call reads the file again and records its problems again. The caching is
// left to the callers.
std::optional<Json> AssetLibrary::ReadJson(std::string_view path) {
    if (std::string problem = CheckAssetPath(path); !problem.empty()) {
        AddError({std::string(path), "", problem});
        return std::nullopt;
    }
    std::string problem;
    const std::optional<std::string> text =
        ReadWholeFile(Resolve(path), FileOrigin::Game, kMaxDataFileBytes, problem);
    if (!text) {
        AddError({std::string(path), "", "the file " + problem});
        return std::nullopt;
    }
    std::string where;
    std::optional<Json> doc = ParseJsonDocument(*text, problem, &where);
    if (!doc)
        AddError({std::string(path), where, problem});
    return doc;
}

std::vector<std::string> AssetLibrary::ListJsonFiles(std::string_view folder) const {
    std::vector<std::string> files;
    const std::filesystem::path dir = root_ / folder;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec))
        return files;
    // Every entry named *.json that is not a folder: one that is no regular file (a
    // loop of symbolic links, a pipe) is listed too, so that reading it names why.
    std::filesystem::recursive_directory_iterator it(dir, ec);
    // The error_code forms keep a folder that cannot be read from throwing; the walk then ends and
    // the files found so far are returned.
    for (; !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        std::error_code kind;
        if (it->path().extension() == ".json" && !it->is_directory(kind))
            files.push_back(it->path().lexically_relative(root_).generic_string());
    }
    // Directory order is unspecified, so sorting gives the same list on every machine.
    std::sort(files.begin(), files.end());
    return files;
}

void AssetLibrary::LoadProjectSettings() {
    std::optional<Json> doc = ReadJson("project.json");
    if (!doc)
        return;
    // Problems are collected in a local list and then handed over one by one, so that each is
    // logged and kept like the rest.
    LoadErrors errors;
    ProjectSettings::Current().Load(*doc, "project.json", errors);
    for (LoadError& e : errors)
        AddError(std::move(e));
}

std::shared_ptr<const ObjectTemplate> AssetLibrary::LoadScene(std::string_view name) {
    return LoadTemplate("scenes/" + std::string(name) + ".json");
}

void UseAssetLibraryForScenes(Runtime& runtime, AssetLibrary& assets,
                              std::unordered_map<std::string, std::string> variants) {
    // The lambda holds the library by reference, so the library must outlive the runtime's use of
    // this loader; the variants are moved in and belong to it. Only the file name is swapped: the
    // scene keeps its own name.
    runtime.SetSceneLoader([&assets, variants = std::move(variants)](Runtime&, Scene& scene) {
        const auto it = variants.find(scene.GetName());
        const std::string& file = it == variants.end() ? scene.GetName() : it->second;
        if (auto t = assets.LoadScene(file)) {
            // The load error named each required type the scene lacks; the calls
            // that skip it need not say so again.
            for (const TypeInfo* missing : t->missingTypes)
                NoteReported(missing->name);
            InstantiateTemplate(*t, nullptr);
        } else {
            Log::Error("scene '{}' could not be loaded from scenes/{}.json; it stays empty",
                       scene.GetName(), file);
        }
    });
}

std::shared_ptr<const ObjectTemplate> AssetLibrary::LoadTemplate(std::string_view pathView) {
    const std::string path(detail::TrimSlash(pathView));
    // The entry may be null, for a file that failed before. A file still being parsed has no entry
    // yet, as Parse adds it at the end, so a cycle gets past this test to the next one.
    if (const auto it = templates_.find(path); it != templates_.end())
        return it->second;
    // Null is returned but not cached here: the outer parse of the same path is still running, and
    // its emplace would not replace an entry already present.
    if (std::find(loading_.begin(), loading_.end(), path) != loading_.end()) {
        AddError({path, "", "template includes itself"});
        return nullptr;
    }
    std::optional<Json> doc = ReadJson(path);
    if (!doc) {
        // Remembered, so that every later use of the path is told no without a second error.
        templates_.emplace(path, nullptr);
        return nullptr;
    }
    return Parse(path, *doc);
}

void AssetLibrary::ForgetTemplate(std::string_view pathView) {
    // Only the cache's share is dropped. Whoever still holds the old template keeps it alive, and
    // the next load makes a separate one.
    const auto it = templates_.find(std::string(detail::TrimSlash(pathView)));
    if (it != templates_.end() && it->second)
        templates_.erase(it);
}

std::shared_ptr<const ObjectTemplate> AssetLibrary::LoadTemplateFile(
    const std::filesystem::path& file) {
    std::error_code ec;
    // A file that lies inside the assets folder goes through LoadTemplate under its relative path,
    // so it shares the cache entry and the cycle check with references to it from other files.
    const auto rel = std::filesystem::weakly_canonical(file, ec).lexically_relative(
        std::filesystem::weakly_canonical(root_, ec));
    if (!ec && !rel.empty() && *rel.begin() != "..")
        return LoadTemplate(rel.generic_string());
    // Outside the folder the key is the path as the caller wrote it, so two spellings of one file
    // are cached apart.
    const std::string key = file.string();
    if (const auto it = templates_.find(key); it != templates_.end())
        return it->second;
    // A file the user named: it may be a pipe, but it is read within the limit.
    std::string problem;
    const std::optional<std::string> text =
        ReadWholeFile(file, FileOrigin::User, kMaxDataFileBytes, problem);
    if (!text) {
        AddError({key, "", "the file " + problem});
        templates_.emplace(key, nullptr);
        return nullptr;
    }
    std::string where;
    std::optional<Json> doc = ParseJsonDocument(*text, problem, &where);
    if (!doc) {
        AddError({key, where, problem});
        templates_.emplace(key, nullptr);
        return nullptr;
    }
    return Parse(key, *doc);
}

std::shared_ptr<const ObjectTemplate> AssetLibrary::Parse(const std::string& path,
                                                          const Json& document) {
    // The path must be on the stack for the whole of ParseTemplate, which gets this library and
    // can load further templates through it; popping sooner would hide a cycle.
    loading_.push_back(path);
    LoadErrors errors;
    std::shared_ptr<const ObjectTemplate> t = detail::ParseTemplate(*this, path, document, errors);
    loading_.pop_back();
    for (LoadError& e : errors)
        AddError(std::move(e));
    // A template that was parsed with errors is cached too, so its valid parts are reused and its
    // errors are reported once.
    templates_.emplace(path, t);
    return t;
}

}  // namespace Platform
