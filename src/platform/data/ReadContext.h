#pragma once
// ReadContext: what field codecs see while a file is read: the file and the
// JSON path for error messages (every problem is recorded at the path being
// read), deferred reference resolution and access to other assets. Scene and
// template files (TemplateParser) and plain data files (DataFile.h) each have
// their own.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/LoadError.h"

namespace Platform {

class AssetLibrary;
class Component;
class ObjectTemplate;
class GameObject;

class ReadContext {
public:
    virtual ~ReadContext() = default;

    // Records a problem at the current JSON path.
    void Error(std::string message);
    // Problems recorded so far (also those dropped), to tell whether a value read cleanly.
    [[nodiscard]] std::size_t ErrorCount() const { return errorCount_; }
    [[nodiscard]] std::string CurrentPath() const;
    // The current path with the names given to its steps, or "" when none has one.
    [[nodiscard]] std::string CurrentNamedPath() const;
    [[nodiscard]] const std::string& GetFile() const { return file_; }

    class PathScope {
    public:
        PathScope(ReadContext& ctx, std::string_view key) : ctx_(ctx) {
            ctx_.path_.push_back({std::string(key), {}});
        }
        // `name` tells people which entry it is: an object's name, a component's type.
        PathScope(ReadContext& ctx, std::size_t index, std::string name = {}) : ctx_(ctx) {
            ctx_.path_.push_back({std::to_string(index), std::move(name)});
        }
        ~PathScope() { ctx_.path_.pop_back(); }
        PathScope(const PathScope&) = delete;
        PathScope& operator=(const PathScope&) = delete;

    private:
        ReadContext& ctx_;
    };

    // Resolves `objectPath` (file-relative, "Root/Child") once every object of the
    // file exists; `bind` stores the target and returns an error text, or "" when fine.
    virtual void DeferReference(std::string objectPath,
                                std::function<std::string(GameObject*)> bind) = 0;
    // Whether an object path names an object of this file and, if `componentTest` is
    // given, whether that object has a component passing it. "" when fine.
    virtual std::string CheckReference(
        std::string_view objectPath,
        const std::function<bool(const Component&)>& componentTest) = 0;
    // The template at an assets-relative path, or null after recording an error.
    virtual std::shared_ptr<const ObjectTemplate> LoadTemplate(std::string_view path) = 0;
    // Checks that an assets-relative path stays inside assets/ and exists. "" when fine.
    virtual std::string CheckAssetPath(std::string_view path) = 0;
    // The library reading the file, for fields that read their assets later; null when
    // the file is read outside one.
    [[nodiscard]] virtual AssetLibrary* GetLibrary() { return nullptr; }

protected:
    ReadContext(std::string file, LoadErrors* errors) : file_(std::move(file)), errors_(errors) {}

    std::string file_;
    LoadErrors* errors_;  // not owned; null drops errors (already reported once)
    struct Step {
        std::string key;
        std::string name;  // "" when the step has none
    };
    std::vector<Step> path_;
    std::size_t errorCount_ = 0;
};

}  // namespace Platform
