// Instantiation of parsed files into the scene: objects, components, field
// values, references resolved per file instance, then creation hooks.

#include <unordered_map>

#include "platform/data/AssetLibrary.h"
#include "platform/data/Instantiate.h"
#include "platform/data/Reflect.h"
#include "platform/data/TemplatePaths.h"
#include "platform/log/Log.h"

namespace Platform {

using detail::JoinPath;
using detail::NameOf;
using detail::TrimSlash;

namespace {

// The names of one file instance. `paths` maps object paths to the live objects, and `refs` holds
// the references that wait until those objects exist. Each template instance gets a scope of its
// own, so two instances of one template never bind to each other's objects.
struct BuildScope {
    std::unordered_map<std::string, GameObject*> paths;
    std::vector<std::pair<std::string, std::function<std::string(GameObject*)>>> refs;
};

// The context for reading fields into live components. It hands ReadContext a null error list,
// because the parse has already reported the problems. It keeps a reference to its scope, so it
// must not outlive it.
class BuildContext final : public ReadContext {
public:
    BuildContext(AssetLibrary* library, const std::string& file, BuildScope& scope)
        : ReadContext(file, nullptr), library_(library), scope_(scope) {}

    void DeferReference(std::string path, std::function<std::string(GameObject*)> bind) override {
        // Trimmed as the parser trims it for its own check, so that both look up the same key.
        scope_.refs.emplace_back(std::string(TrimSlash(path)), std::move(bind));
    }
    std::string CheckReference(std::string_view,
                               const std::function<bool(const Component&)>&) override {
        return {};  // checked when the file was parsed
    }
    // A path the parse refused was reported then: refused again without a word.
    std::shared_ptr<const ObjectTemplate> LoadTemplate(std::string_view path) override {
        if (!library_ || !library_->CheckAssetPath(path).empty())
            return nullptr;
        return library_->LoadTemplate(path);
    }
    // Checked again: a field kept with a broken part must not take a path its parse refused.
    std::string CheckAssetPath(std::string_view path) override {
        return library_ ? library_->CheckAssetPath(path) : std::string();
    }
    AssetLibrary* GetLibrary() override { return library_; }

private:
    AssetLibrary* library_;  // not owned: the runtime's service
    BuildScope& scope_;
};

// Sets only the properties the file gave and leaves the others as they are. That lets one function
// serve both a new object and the overrides laid over a built instance.
void ApplyProps(GameObject& o, const ObjectProps& p) {
    if (p.name)
        o.SetName(*p.name);
    if (p.tag)
        o.SetTag(*p.tag);
    if (p.layer)
        o.SetLayer(*p.layer);
    if (p.position)
        o.GetTransform().SetLocalPosition(*p.position);
    if (p.rotation)
        o.GetTransform().SetLocalRotation(*p.rotation);
    if (p.scale)
        o.GetTransform().SetLocalScale(*p.scale);
    if (p.active)
        o.SetActive(*p.active);
}

void ApplyFields(Component& c, const ComponentDesc& d, ReadContext& ctx) {
    if (d.enabled)
        c.SetEnabled(*d.enabled);
    for (const FieldValue& f : d.fields)
        f.field->read(&c, f.value, ctx);
}

// Must run once every object of the scope is built, since a reference may name an object that
// comes later in the file. `bind` returns an empty string on success.
void ResolveReferences(BuildScope& scope) {
    for (auto& [path, bind] : scope.refs) {
        const auto it = scope.paths.find(path);
        if (it == scope.paths.end())
            continue;  // reported when the file was parsed
        if (std::string problem = bind(it->second); !problem.empty()) {
            Log::Debug("reference '{}' left unset: {}", path, problem);  // reported at parse time
        }
    }
    scope.refs.clear();
}

class Builder {
public:
    explicit Builder(Runtime& runtime)
        : runtime_(runtime), library_(runtime.GetService<AssetLibrary>()) {}

    GameObject* Build(const ObjectDesc& d, const std::string& file, Transform* parent,
                      BuildScope& scope, const std::string& parentPath) {
        if (d.instanceOf)
            return BuildInstance(d, file, parent, scope, parentPath);
        GameObject& o = runtime_.CreateObject(NameOf(d), parent);
        ApplyProps(o, d.props);
        // The path is taken after ApplyProps, so it uses the name the object really ended up with.
        const std::string path = JoinPath(parentPath, o.GetName());
        // With two siblings of the same name, emplace keeps the first, as FileParser::Index does.
        // The reference the parser checked is therefore the one bound here.
        scope.paths.emplace(path, &o);
        BuildContext ctx(library_, file, scope);
        for (const ComponentDesc& cd : d.components) {
            Component& c = o.AddComponent(cd.type->create());
            ApplyFields(c, cd, ctx);
        }
        for (const ObjectDesc& child : d.children)
            Build(child, file, &o.GetTransform(), scope, path);
        return &o;
    }

private:
    // Builds the template in a scope of its own, binds its internal references, lays the
    // instance's properties and overrides on top, then publishes its objects to the outer scope.
    GameObject* BuildInstance(const ObjectDesc& d, const std::string& file, Transform* parent,
                              BuildScope& outer, const std::string& parentPath) {
        const ObjectTemplate& t = *d.instanceOf;
        BuildScope inner;
        GameObject* root = Build(t.GetRoot(), t.file, parent, inner, "");
        // Saved before ApplyProps can rename the root, because the keys of inner.paths start with
        // the template's own name for it.
        const std::string rootName = root->GetName();
        ResolveReferences(inner);
        ApplyProps(*root, d.props);
        // An override is written in the outer file, so the references in it are paths of that file
        // and wait in the outer scope.
        BuildContext ctx(library_, file, outer);
        for (const OverrideDesc& o : d.overrides) {
            // Override paths are relative to the template's root. With a root named "Door",
            // "Hinge" looks up "Door/Hinge" and an empty path looks up "Door".
            const auto it = inner.paths.find(o.path.empty() ? rootName : rootName + "/" + o.path);
            if (it == inner.paths.end())
                continue;
            ApplyProps(*it->second, o.props);
            for (const ComponentDesc& cd : o.components) {
                for (const auto& c : it->second->GetComponents()) {
                    if (TypeRegistry::Instance().Find(*c) == cd.type) {
                        ApplyFields(*c, cd, ctx);
                        // Only the first component of the type takes the override when the object
                        // has several.
                        break;
                    }
                }
            }
        }
        // The outer file reaches the instance's objects under the instance's own name.
        const std::string path = JoinPath(parentPath, root->GetName());
        // Swaps the template's root name for the instance's path. If "Door" is placed as "Gate"
        // under "Hall", "Door" becomes "Hall/Gate" and "Door/Hinge" becomes "Hall/Gate/Hinge".
        for (const auto& [innerPath, object] : inner.paths) {
            const std::size_t slash = innerPath.find('/');
            outer.paths.emplace(slash == std::string::npos ? path : path + innerPath.substr(slash),
                                object);
        }
        return root;
    }

    Runtime& runtime_;
    AssetLibrary* library_;  // not owned; may be null in tests that build by hand
};

}  // namespace

std::vector<GameObject*> InstantiateTemplate(const ObjectTemplate& t, Transform* parent) {
    Runtime& runtime = Runtime::Current();
    Builder builder(runtime);
    BuildScope scope;
    std::vector<GameObject*> roots;
    // The batch spans both the building and the binding, so it closes only when every object
    // exists and its references are set.
    runtime.BeginLoadBatch();
    for (const ObjectDesc& d : t.roots)
        roots.push_back(builder.Build(d, t.file, parent, scope, ""));
    ResolveReferences(scope);
    runtime.EndLoadBatch(roots);
    return roots;
}

// Builds all the roots but returns the first, or null without building anything when the file has
// none.
GameObject* InstantiateRoot(const ObjectTemplate& t, Transform* parent) {
    if (t.roots.empty())
        return nullptr;
    return InstantiateTemplate(t, parent).front();
}

}  // namespace Platform
