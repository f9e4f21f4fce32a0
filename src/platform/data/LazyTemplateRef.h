#pragma once
// LazyTemplateRef<T>: a field that names an object template whose root carries a
// T, like TemplateRef<T>, but whose file is read only when the code first asks
// for it (Load). A list of many large templates of which a run uses one or two
// (the game's levels) then costs nothing when its scene is read; reading the
// field only checks that the file exists.
//
// Load records the errors TemplateRef would have recorded while the field was
// read, at the same place of the same file, once for the field and every copy
// made of it, and for the same field read again when its file is built anew (a
// scene's reload). Where the template cannot serve,
// Load gives an unset reference that keeps the path. While the data is
// validated (AssetLibrary::SetDeferTemplates(false)) the template is read with
// the field, as TemplateRef's is, so validation reports everything.

#include <functional>
#include <memory>
#include <string>

#include "platform/data/TemplateRef.h"

namespace Platform {

class AssetLibrary;
class Component;
class ReadContext;

namespace detail {

struct LazyTemplateState {
    AssetLibrary* library = nullptr;                 // the library that read the field
    std::string file, jsonPath, namedPath;           // where the field was read, for errors
    std::function<bool(const Component&)> rootTest;  // the root must carry one; empty: any
    bool loaded = false;
    bool clean = false;     // read without a new load error, so it may be read again silently
    bool released = false;  // read and let go (Release): Load reads it again
    std::shared_ptr<const ObjectTemplate> asset;
};

// Whether a field read in `ctx` waits for Load (false: it is read at once).
[[nodiscard]] bool DefersTemplates(ReadContext& ctx);
// What Load needs later, taken from the place `ctx` is reading now. The library
// keeps one state per reading file, named file and root type: the field read when
// its file is parsed, and again whenever the file is built, loads once.
[[nodiscard]] std::shared_ptr<LazyTemplateState> DeferTemplate(
    ReadContext& ctx, const std::string& path, const char* rootType,
    std::function<bool(const Component&)> rootTest);
// Reads the state's template the first time, recording errors; the template or null.
std::shared_ptr<const ObjectTemplate> LoadDeferred(LazyTemplateState& s, const std::string& path);
// Whether LoadDeferred gives a template, without keeping one that was let go.
[[nodiscard]] bool CanLoadDeferred(LazyTemplateState& s, const std::string& path);
// Lets the state's template go, and the library's copy, if it was read cleanly.
void ReleaseDeferred(LazyTemplateState& s, const std::string& path);

}  // namespace detail

template <class T>
struct LazyTemplateRef {
    std::string path;  // relative to assets/; empty when unset
    // Shared by the copies of the field; null when the field is unset or was refused.
    std::shared_ptr<detail::LazyTemplateState> state;

    // Whether the field names a file that exists (it may still fail to load).
    [[nodiscard]] bool IsNamed() const { return state != nullptr; }
    // The template, read on the first call; unset, keeping the path, when it cannot serve.
    [[nodiscard]] TemplateRef<T> Load() const {
        if (!state)
            return {nullptr, path};
        return {detail::LoadDeferred(*state, path), path};
    }
    // Whether Load gives a template (reading it the first time, as Load would).
    [[nodiscard]] bool CanLoad() const { return state && detail::CanLoadDeferred(*state, path); }
    // Frees the template Load read, when it was read without an error: a long list of
    // large templates (the levels) then holds only those in use. A later Load reads
    // the file again, silently; a template that was refused or read with errors is kept,
    // so its errors are told once.
    void Release() const {
        if (state)
            detail::ReleaseDeferred(*state, path);
    }
};

}  // namespace Platform
