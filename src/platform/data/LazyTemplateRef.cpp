/*
 * Puts off reading a template until it is asked for, and remembers the outcome in a state shared
 * through the library. DeferTemplate notes where the field stands while its context is still
 * reading, LoadDeferred later reads and tests the template, and ReleaseDeferred drops a template
 * so that the next load reads it again.
 */
#include "platform/data/LazyTemplateRef.h"

#include "platform/data/AssetLibrary.h"
#include "platform/data/FieldCodec.h"
#include "platform/data/ReadContext.h"

namespace Platform::detail {

bool DefersTemplates(ReadContext& ctx) {
    const AssetLibrary* library = ctx.GetLibrary();
    return library && library->DefersTemplates();
}

std::shared_ptr<LazyTemplateState> DeferTemplate(ReadContext& ctx, const std::string& path,
                                                 const char* rootType,
                                                 std::function<bool(const Component&)> rootTest) {
    AssetLibrary* library = ctx.GetLibrary();
    if (!library)
        return nullptr;
    // A reference to the library's own slot, so the assignment below also stores the new state for
    // later readers.
    std::shared_ptr<LazyTemplateState>& s =
        library->DeferredTemplate(ctx.GetFile() + '\n' + path + '\n' + rootType);
    // The first reading's place and test stay in force; the new `rootTest` is dropped.
    if (s)
        return s;
    s = std::make_shared<LazyTemplateState>();
    s->library = library;
    s->file = ctx.GetFile();
    s->jsonPath = ctx.CurrentPath();
    s->namedPath = ctx.CurrentNamedPath();
    s->rootTest = std::move(rootTest);
    return s;
}

std::shared_ptr<const ObjectTemplate> LoadDeferred(LazyTemplateState& s, const std::string& path) {
    // A refused template leaves `loaded` set and `asset` null, so asking again gives null without
    // a second error.
    if (s.loaded && !s.released)
        return s.asset;
    s.loaded = true;
    s.released = false;
    if (!s.library)
        return nullptr;
    const std::size_t errorsBefore = s.library->GetErrors().size();
    // The texts TemplateRef's reading gives, at the field's place.
    auto fail = [&s](std::string message) {
        s.library->AddError({s.file, s.jsonPath, std::move(message), s.namedPath});
    };
    std::shared_ptr<const ObjectTemplate> asset = s.library->LoadTemplate(path);
    if (!asset) {
        fail("cannot load template '" + path + "'");
        return nullptr;
    }
    if (s.rootTest) {
        if (!TemplateRootHas(*asset, s.rootTest)) {
            fail("the root of template '" + path + "' lacks the component this field needs");
            return nullptr;
        }
        if (TemplateFailsCheck(*asset, s.rootTest)) {
            fail("template '" + path + "' cannot serve here: see its own errors");
            return nullptr;
        }
    }
    s.asset = std::move(asset);
    // With 3 errors before and 4 after, the state is not clean and ReleaseDeferred keeps the
    // template.
    s.clean = s.library->GetErrors().size() == errorsBefore;
    return s.asset;
}

bool CanLoadDeferred(LazyTemplateState& s, const std::string& path) {
    // Only a template that loaded can be released, so this answers without reading the file again.
    return s.released || LoadDeferred(s, path) != nullptr;
}

void ReleaseDeferred(LazyTemplateState& s, const std::string& path) {
    if (!s.asset || !s.clean || !s.library)
        return;
    // Drops this state's share only; other holders of the pointer keep the template alive.
    s.asset.reset();
    s.released = true;
    s.library->ForgetTemplate(path);
}

}  // namespace Platform::detail
