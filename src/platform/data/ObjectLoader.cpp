// Parsing of scene, template and level files into ObjectTemplates, and their
// instantiation into a scene.
//
// Parsing runs in two passes over a file: the first reads the object tree
// (names, children, nested templates), so that the second can check every
// object reference against the whole file while it reads the components.
// Each component's fields are read once into a detached sample instance, which
// is how wrong value types are found without building the scene.

#include <algorithm>
#include <unordered_map>

#include "platform/data/AssetLibrary.h"
#include "platform/data/Instantiate.h"
#include "platform/data/ProjectSettings.h"
#include "platform/data/Reflect.h"
#include "platform/log/Log.h"

namespace Platform {

namespace {

// Every key an object may hold. ParseStructure refuses the others, so a key read by a new piece of
// code must be added here too.
const char* const kObjectKeys[] = {"name",     "tag",      "layer",    "active",
                                   "position", "rotation", "scale",    "components",
                                   "children", "template", "overrides"};
// Keys of an override body that are object properties. ParseOverrides takes every other key there
// as a component type. "name" is listed although overrides refuse it, so that it gets its own
// message instead of "unknown component type".
const char* const kPropKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale"};

// The key is a string_view, so the comparison is by text and not by pointer.
template <std::size_t N>
bool IsOneOf(std::string_view key, const char* const (&keys)[N]) {
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

// An instance without a name of its own takes the name of its template's root, through as many
// nested templates as needed. Parsing and building both name objects through this, which keeps
// reference paths the same in both. The fallback is static because a reference to it is returned.
const std::string& NameOf(const ObjectDesc& d) {
    static const std::string fallback = "GameObject";
    if (d.props.name)
        return *d.props.name;
    if (d.instanceOf)
        return NameOf(d.instanceOf->GetRoot());
    return fallback;
}

// The object a desc stands for: a template instance stands for the template's root.
const ObjectDesc& Effective(const ObjectDesc& d) {
    return d.instanceOf ? Effective(d.instanceOf->GetRoot()) : d;
}

// Roots have an empty parent path: "" and "Canvas" give "Canvas", then "Canvas" and "Text" give
// "Canvas/Text".
std::string JoinPath(const std::string& parent, const std::string& name) {
    return parent.empty() ? name : parent + "/" + name;
}

// Drops one leading slash, so "/Canvas/Text" and "Canvas/Text" name the same object. The result
// views the caller's characters and must not outlive them.
std::string_view TrimSlash(std::string_view path) {
    if (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    return path;
}

// The desc at a root-relative path inside a template ("" is the root).
const ObjectDesc* FindInTemplate(const ObjectDesc& root, std::string_view path) {
    // Walks one name at a time. For "Arm/Hand" the first turn takes "Arm" and leaves "Hand"; the
    // second finds no slash, takes "Hand" and leaves nothing. Each step goes through Effective, so
    // the path can pass into templates nested in this one. Among children of the same name the
    // first is taken.
    const ObjectDesc* current = &Effective(root);
    path = TrimSlash(path);
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        const ObjectDesc* next = nullptr;
        for (const ObjectDesc& c : current->children) {
            if (NameOf(c) == name) {
                next = &Effective(c);
                break;
            }
        }
        if (!next)
            return nullptr;
        current = next;
    }
    return current;
}

// Reads one file. The calls must come in this order: ParseStructure for every root, Index for
// every root, ParseContents for every root, then CheckDeferredReferences. Index keeps pointers to
// the descs, so no children or roots may be added or moved after it; ParseContents only fills
// descs that already exist.
class FileParser final : public ReadContext {
public:
    FileParser(AssetLibrary& library, std::string file, LoadErrors& errors)
        : ReadContext(std::move(file), &errors), library_(library) {}

    void ParseStructure(const Json& j, ObjectDesc& d);
    void ParseContents(const Json& j, ObjectDesc& d);
    void Index(const ObjectDesc& d, const std::string& parentPath);

    // Parsing reads fields into a sample with no scene around it, so there is no object to bind.
    // BuildContext keeps the binding when the real component is read.
    void DeferReference(std::string, std::function<std::string(GameObject*)>) override {}
    // References are checked once the whole file is read (see CheckDeferredReferences),
    // because an object later in the file may carry the referenced component.
    std::string CheckReference(std::string_view objectPath,
                               const std::function<bool(const Component&)>& test) override {
        // The JSON path is copied now because the scopes that form it are closed by the time the
        // check runs. The empty result lets the field pass for the moment, so its value is kept
        // even if the check fails later; the build then leaves the reference unbound.
        checks_.push_back({std::string(TrimSlash(objectPath)), test, CurrentPath()});
        return {};
    }
    void CheckDeferredReferences() {
        for (const DeferredCheck& c : checks_) {
            if (std::string problem = CheckNow(c.path, c.test); !problem.empty()) {
                errors_->push_back({file_, c.jsonPath, std::move(problem)});
            }
        }
        checks_.clear();
    }
    std::shared_ptr<const ObjectTemplate> LoadTemplate(std::string_view path) override {
        // Checking the path first puts the precise reason at the field that names the file. Errors
        // inside the other file are recorded under that file by its own parser, and here only a
        // null result is an error.
        if (std::string problem = library_.CheckAssetPath(path); !problem.empty()) {
            Error(problem);
            return nullptr;
        }
        auto t = library_.LoadTemplate(path);
        if (!t)
            Error("cannot load template '" + std::string(path) + "'");
        return t;
    }
    std::string CheckAssetPath(std::string_view path) override {
        return library_.CheckAssetPath(path);
    }

private:
    struct DeferredCheck {
        std::string path;
        std::function<bool(const Component&)> test;
        std::string jsonPath;
    };

    // Returns the problem as text, or "" when the reference holds. An empty test accepts any
    // object at the path. No component instances exist yet, so the test runs on each type's
    // prototype.
    std::string CheckNow(const std::string& objectPath,
                         const std::function<bool(const Component&)>& test) const {
        const auto it = paths_.find(objectPath);
        if (it == paths_.end()) {
            return "unresolved reference: no object at path '" + objectPath + "' in this file";
        }
        if (!test)
            return {};
        for (const ComponentDesc& c : it->second->components) {
            if (c.type && test(*c.type->prototype))
                return {};
        }
        return "unresolved reference: the object at '" + objectPath +
               "' has no component of the referenced type";
    }

    void ParseProps(const Json& j, ObjectProps& props, bool isOverride);
    void ParseComponent(const Json& j, ComponentDesc& c, const ObjectDesc* target);
    void ParseOverrides(const Json& j, ObjectDesc& d);

    AssetLibrary& library_;
    // Object path from the file's roots to its desc; for an instance, the desc of the template's
    // root. The pointers stay good while the template being filled lives, since it holds its
    // nested templates through instanceOf.
    std::unordered_map<std::string, const ObjectDesc*> paths_;
    std::vector<DeferredCheck> checks_;
};

// Fills only the properties the JSON gives correctly. A missing or faulty one stays unset, so
// ApplyProps leaves the object's value alone. With isOverride the name is not read.
void FileParser::ParseProps(const Json& j, ObjectProps& props, bool isOverride) {
    auto readOpt = [&](const char* key, auto& slot) {
        const auto it = j.find(key);
        if (it == j.end())
            return;
        PathScope scope(*this, key);
        typename std::remove_reference_t<decltype(slot)>::value_type v{};
        // Codecs report failure by adding an error, so an unchanged count means the value was
        // read. The same test guards component fields in ParseComponent.
        const std::size_t before = errors_->size();
        FieldCodec<decltype(v)>::Read(v, *it, *this);
        if (errors_->size() == before)
            slot = v;
    };
    if (!isOverride)
        readOpt("name", props.name);
    readOpt("active", props.active);
    readOpt("position", props.position);
    readOpt("rotation", props.rotation);
    readOpt("scale", props.scale);
    if (const auto it = j.find("tag"); it != j.end()) {
        PathScope scope(*this, "tag");
        if (!it->is_string()) {
            Error("expected a tag name");
        } else if (!ProjectSettings::Current().HasTag(it->get<std::string>())) {
            Error("unknown tag '" + it->get<std::string>() + "' (tags are listed in project.json)");
        } else {
            props.tag = it->get<std::string>();
        }
    }
    if (const auto it = j.find("layer"); it != j.end()) {
        PathScope scope(*this, "layer");
        // Layers are given by name only: the number 3 becomes -1 here and is refused like an
        // unknown name. The index found is what the template stores.
        const int layer =
            it->is_string() ? ProjectSettings::Current().NameToLayer(it->get<std::string>()) : -1;
        if (layer < 0) {
            Error("unknown layer " + detail::DescribeJson(*it) +
                  " (layers are listed in project.json)");
        } else {
            props.layer = layer;
        }
    }
}

// First pass: properties, nested templates and the tree of children. Components and overrides wait
// for ParseContents, except that a template instance is told here that it takes no components or
// children of its own.
void FileParser::ParseStructure(const Json& j, ObjectDesc& d) {
    if (!j.is_object()) {
        Error("expected an object, found " + detail::DescribeJson(j));
        return;
    }
    for (const auto& [key, value] : j.items()) {
        if (!IsOneOf(key, kObjectKeys)) {
            PathScope scope(*this, key);
            Error("unknown key '" + key + "'");
        }
    }
    ParseProps(j, d.props, false);
    if (const auto it = j.find("template"); it != j.end()) {
        PathScope scope(*this, "template");
        if (!it->is_string()) {
            Error("expected a template path");
        } else {
            // The nested file is loaded completely here, so its names and components are known
            // before this file is indexed and its overrides are checked.
            d.instanceOf = LoadTemplate(it->get<std::string>());
        }
        for (const char* key : {"components", "children"}) {
            if (j.contains(key)) {
                Error(std::string("a template instance takes no '") + key +
                      "'; change the template or use overrides");
            }
        }
        return;
    }
    if (const auto it = j.find("children"); it != j.end()) {
        PathScope scope(*this, "children");
        if (!it->is_array()) {
            Error("expected an array of objects");
            return;
        }
        // Sized once, before the recursion, with one desc per array item. An item that fails to
        // parse still keeps its place, so index i means the same object in the JSON and in the
        // tree during the second pass.
        d.children.resize(it->size());
        for (std::size_t i = 0; i < it->size(); ++i) {
            PathScope item(*this, i);
            ParseStructure((*it)[i], d.children[i]);
        }
    }
}

void FileParser::Index(const ObjectDesc& d, const std::string& parentPath) {
    const std::string path = JoinPath(parentPath, NameOf(d));
    const ObjectDesc& e = Effective(d);
    // emplace keeps the first object when two have the same path, and Build registers objects the
    // same way, so the check and the binding agree on which one is meant. The children of an
    // instance are those of its template, listed under the instance's own name.
    paths_.emplace(path, &e);
    for (const ObjectDesc& c : e.children)
        Index(c, path);
}

// With a target this is an override: the caller has already set c.type, and "type" is no special
// key. Without one the type is read from the JSON, and c.type stays null when that fails, which
// tells ParseContents to drop the component.
void FileParser::ParseComponent(const Json& j, ComponentDesc& c, const ObjectDesc* target) {
    if (!j.is_object()) {
        Error("expected a component object, found " + detail::DescribeJson(j));
        return;
    }
    const TypeInfo* type = nullptr;
    if (target) {
        type = c.type;  // an override: the type is the key it sits under
    } else {
        const auto it = j.find("type");
        PathScope scope(*this, "type");
        if (it == j.end() || !it->is_string()) {
            Error("a component needs a \"type\"");
            return;
        }
        type = TypeRegistry::Instance().Find(it->get<std::string>());
        if (!type) {
            Error("unknown component type '" + it->get<std::string>() + "'");
            return;
        }
        c.type = type;
    }
    // A throwaway instance that receives each value only to find out whether it can be read. What
    // is kept is the JSON value, which ApplyFields reads again into every real component built.
    const std::unique_ptr<Component> sample = type->create();
    for (const auto& [key, value] : j.items()) {
        if (key == "type" && !target)
            continue;
        PathScope scope(*this, key);
        if (key == "enabled") {
            if (!value.is_boolean()) {
                Error("expected true or false");
            } else {
                c.enabled = value.get<bool>();
            }
            continue;
        }
        const FieldInfo* field = type->FindField(key);
        if (!field) {
            Error("unknown field '" + key + "' of " + type->name);
            continue;
        }
        // A field with a bad value is left out while the component and its other fields stay, so
        // the built component keeps its default for that field.
        const std::size_t before = errors_->size();
        field->read(sample.get(), value, *this);
        if (errors_->size() == before)
            c.fields.push_back({field, value});
    }
}

// Needs d.instanceOf to be set; ParseContents makes sure of it. Paths are looked up in the
// template as its own file names things, so an instance's new name does not appear in them.
void FileParser::ParseOverrides(const Json& j, ObjectDesc& d) {
    PathScope scope(*this, "overrides");
    if (!j.is_object()) {
        Error("expected an object of template paths");
        return;
    }
    for (const auto& [path, body] : j.items()) {
        PathScope item(*this, path);
        const ObjectDesc* target = FindInTemplate(d.instanceOf->GetRoot(), path);
        if (!target) {
            Error("the template has no object at '" + path + "'");
            continue;
        }
        if (!body.is_object()) {
            Error("expected an object of properties and components");
            continue;
        }
        OverrideDesc o;
        o.path = std::string(TrimSlash(path));
        ParseProps(body, o.props, true);
        for (const auto& [key, value] : body.items()) {
            if (IsOneOf(key, kPropKeys)) {
                if (key == "name") {
                    PathScope k(*this, key);
                    Error("rename an instance with its own \"name\", not an override");
                }
                // Properties were taken by ParseProps above; what is left in the body must be
                // component types.
                continue;
            }
            PathScope k(*this, key);
            const TypeInfo* type = TypeRegistry::Instance().Find(key);
            if (!type) {
                Error("unknown component type '" + key + "'");
                continue;
            }
            // An override changes components and never adds one. BuildInstance would pass over a
            // missing component without a word, so it has to be reported here.
            const bool present =
                std::any_of(target->components.begin(), target->components.end(),
                            [type](const ComponentDesc& c) { return c.type == type; });
            if (!present) {
                Error("the object at '" + path + "' has no " + key);
                continue;
            }
            ComponentDesc c;
            c.type = type;
            ParseComponent(value, c, target);
            o.components.push_back(std::move(c));
        }
        d.overrides.push_back(std::move(o));
    }
}

// Second pass, over the same JSON and the tree ParseStructure made from it. Anything that is not
// an object was reported in the first pass and is skipped quietly.
void FileParser::ParseContents(const Json& j, ObjectDesc& d) {
    if (!j.is_object())
        return;
    if (d.instanceOf) {
        if (const auto it = j.find("overrides"); it != j.end())
            ParseOverrides(*it, d);
        return;
    }
    if (j.contains("overrides")) {
        PathScope scope(*this, "overrides");
        Error("overrides apply to template instances only");
    }
    if (const auto it = j.find("components"); it != j.end()) {
        PathScope scope(*this, "components");
        if (!it->is_array()) {
            Error("expected an array of components");
        } else {
            for (std::size_t i = 0; i < it->size(); ++i) {
                PathScope item(*this, i);
                ComponentDesc c;
                ParseComponent((*it)[i], c, nullptr);
                // A component of unknown type has nothing to create, and Build calls
                // cd.type->create() without a check, so it must not enter the list.
                if (c.type)
                    d.components.push_back(std::move(c));
            }
        }
    }
    if (const auto it = j.find("children"); it != j.end() && it->is_array()) {
        PathScope scope(*this, "children");
        // The second bound keeps the loop inside the children the first pass created.
        for (std::size_t i = 0; i < it->size() && i < d.children.size(); ++i) {
            PathScope item(*this, i);
            ParseContents((*it)[i], d.children[i]);
        }
    }
}

// ---- instantiation ----

struct BuildScope {
    // Objects built from one file by their path, and the references waiting to be bound among
    // them. Each template instance gets a scope of its own, so two instances of one template do
    // not bind to each other's objects. The pointers are raw: the objects must stay alive until
    // ResolveReferences has run.
    std::unordered_map<std::string, GameObject*> paths;
    std::vector<std::pair<std::string, std::function<std::string(GameObject*)>>> refs;
};

// The context for reading values into real components. It passes no error list to the base, since
// the same values were already checked by FileParser; its work is to collect references in the
// scope.
class BuildContext final : public ReadContext {
public:
    BuildContext(AssetLibrary* library, const std::string& file, BuildScope& scope)
        : ReadContext(file, nullptr), library_(library), scope_(scope) {}

    void DeferReference(std::string path, std::function<std::string(GameObject*)> bind) override {
        // The object may not be built yet, as when a component refers to a later sibling, so the
        // binding waits for ResolveReferences.
        scope_.refs.emplace_back(std::string(TrimSlash(path)), std::move(bind));
    }
    std::string CheckReference(std::string_view,
                               const std::function<bool(const Component&)>&) override {
        return {};  // checked when the file was parsed
    }
    std::shared_ptr<const ObjectTemplate> LoadTemplate(std::string_view path) override {
        return library_ ? library_->LoadTemplate(path) : nullptr;
    }
    std::string CheckAssetPath(std::string_view) override { return {}; }

private:
    AssetLibrary* library_;  // not owned: the runtime's service
    BuildScope& scope_;
};

// Sets only the properties given, so it serves a new object, an instance and an override alike.
// The active flag goes last, when the object's other properties are in place.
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

// Used for new components and again for overrides: fields not listed in the desc keep what they
// had.
void ApplyFields(Component& c, const ComponentDesc& d, ReadContext& ctx) {
    if (d.enabled)
        c.SetEnabled(*d.enabled);
    for (const FieldValue& f : d.fields)
        f.field->read(&c, f.value, ctx);
}

// Run once all objects of the scope exist. A path or component that does not fit leaves the field
// as it was. The list is emptied at the end, so no binding runs twice.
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

    // Builds parents before children, since a child needs its parent's transform and path. The
    // references of the whole subtree only gather in the scope; the caller must resolve them.
    GameObject* Build(const ObjectDesc& d, const std::string& file, Transform* parent,
                      BuildScope& scope, const std::string& parentPath) {
        if (d.instanceOf)
            return BuildInstance(d, file, parent, scope, parentPath);
        GameObject& o = runtime_.CreateObject(NameOf(d), parent);
        ApplyProps(o, d.props);
        const std::string path = JoinPath(parentPath, o.GetName());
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
    // Builds the template in a scope of its own, then applies what the instance changes, then
    // shows the objects to the outer file. Take a template root "Enemy" with a child "Gun", used
    // under "Level" with the name "Boss": the inner paths are "Enemy" and "Enemy/Gun", and the
    // outer ones become "Level/Boss" and "Level/Boss/Gun".
    GameObject* BuildInstance(const ObjectDesc& d, const std::string& file, Transform* parent,
                              BuildScope& outer, const std::string& parentPath) {
        const ObjectTemplate& t = *d.instanceOf;
        BuildScope inner;
        GameObject* root = Build(t.GetRoot(), t.file, parent, inner, "");
        // Copied before ApplyProps may rename the root, because the inner paths begin with the old
        // name and the overrides are looked up by it.
        const std::string rootName = root->GetName();
        // The template's own references are bound before the overrides are read. Those in
        // overrides go to the outer scope and are bound later, so an override's reference replaces
        // the template's.
        ResolveReferences(inner);
        ApplyProps(*root, d.props);
        // Overrides are written in the outer file, so their references are paths in that file and
        // join its scope.
        BuildContext ctx(library_, file, outer);
        for (const OverrideDesc& o : d.overrides) {
            const auto it = inner.paths.find(o.path.empty() ? rootName : rootName + "/" + o.path);
            if (it == inner.paths.end())
                continue;
            ApplyProps(*it->second, o.props);
            for (const ComponentDesc& cd : o.components) {
                // Only the first component of the type is changed; a second one on the same object
                // keeps the template's values.
                for (const auto& c : it->second->GetComponents()) {
                    if (TypeRegistry::Instance().Find(*c) == cd.type) {
                        ApplyFields(*c, cd, ctx);
                        break;
                    }
                }
            }
        }
        // The outer file reaches the instance's objects under the instance's own name.
        const std::string path = JoinPath(parentPath, root->GetName());
        for (const auto& [innerPath, object] : inner.paths) {
            // Cuts off the template root's name and puts the instance's path in its place. For
            // "Enemy/Gun" the slash is at 5 and the rest is "/Gun"; a path without a slash is the
            // root itself.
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

std::shared_ptr<const ObjectTemplate> AssetLibrary::LoadTemplate(std::string_view pathView) {
    const std::string path(TrimSlash(pathView));
    // The key has no leading slash, so both spellings of a path share one template, and a file is
    // parsed once however many others use it.
    if (const auto it = templates_.find(path); it != templates_.end())
        return it->second;
    // loading_ holds the files now being parsed, outermost first. If A uses B and B uses A, the
    // second request for A finds it here and stops, where it would otherwise recurse without end.
    if (std::find(loading_.begin(), loading_.end(), path) != loading_.end()) {
        AddError({path, "", "template includes itself"});
        return nullptr;
    }
    std::optional<Json> doc = ReadJson(path);
    if (!doc)
        return nullptr;
    // Must be matched by the pop below, so nothing between the two may return early; a path left
    // behind would make a later load of this file look like an include of itself.
    loading_.push_back(path);
    auto t = std::make_shared<ObjectTemplate>();
    t->file = path;
    // A list for this file alone. The parser compares its length before and after reading a value,
    // and errors from a nested template's load must not be counted there.
    LoadErrors errors;
    FileParser parser(*this, path, errors);
    // An "objects" key makes the file a scene with a list of roots; any other document is read as
    // one root object.
    const bool isScene = doc->is_object() && doc->contains("objects");
    if (isScene) {
        const Json& objects = (*doc)["objects"];
        ReadContext::PathScope scope(parser, "objects");
        if (!objects.is_array()) {
            parser.Error("expected an array of objects");
        } else {
            t->roots.resize(objects.size());
            for (std::size_t i = 0; i < objects.size(); ++i) {
                ReadContext::PathScope item(parser, i);
                parser.ParseStructure(objects[i], t->roots[i]);
            }
        }
        for (const auto& [key, value] : doc->items()) {
            if (key != "objects") {
                ReadContext::PathScope k(parser, key);
                parser.Error("unknown key '" + key + "' (a scene file holds \"objects\")");
            }
        }
    } else {
        t->roots.resize(1);
        parser.ParseStructure(*doc, t->roots[0]);
    }
    // All roots are indexed before any component is read, so that a reference may name an object
    // under another root.
    for (const ObjectDesc& r : t->roots)
        parser.Index(r, "");
    if (isScene && (*doc)["objects"].is_array()) {
        ReadContext::PathScope scope(parser, "objects");
        for (std::size_t i = 0; i < t->roots.size(); ++i) {
            ReadContext::PathScope item(parser, i);
            parser.ParseContents((*doc)["objects"][i], t->roots[i]);
        }
    } else if (!isScene) {
        parser.ParseContents(*doc, t->roots[0]);
    }
    parser.CheckDeferredReferences();
    loading_.pop_back();
    for (LoadError& e : errors)
        AddError(std::move(e));
    // The template is kept and returned even when it had errors, with the faulty parts left out.
    // Null is returned only for a file that could not be read or that includes itself.
    templates_.emplace(path, t);
    return t;
}

// All roots share one scope, so they can refer to each other. The references are bound after the
// last root is built and before the batch ends, so the components are wired up when EndLoadBatch
// receives the roots.
std::vector<GameObject*> InstantiateTemplate(const ObjectTemplate& t, Transform* parent) {
    Runtime& runtime = Runtime::Current();
    Builder builder(runtime);
    BuildScope scope;
    std::vector<GameObject*> roots;
    runtime.BeginLoadBatch();
    for (const ObjectDesc& d : t.roots)
        roots.push_back(builder.Build(d, t.file, parent, scope, ""));
    ResolveReferences(scope);
    runtime.EndLoadBatch(roots);
    return roots;
}

// Builds every root of the template and returns the first, so a scene file with three roots still
// creates all three. The check comes first because front() needs at least one root.
GameObject* InstantiateRoot(const ObjectTemplate& t, Transform* parent) {
    if (t.roots.empty())
        return nullptr;
    return InstantiateTemplate(t, parent).front();
}

// Answers from the parsed data, on the prototypes of the component types, without building an
// object. A root that is itself an instance is judged by the components of the template behind it.
// The test must not be empty here, unlike in CheckNow, because it is called unchecked.
bool detail::TemplateRootHas(const ObjectTemplate& t,
                             const std::function<bool(const Component&)>& test) {
    if (t.roots.empty())
        return false;
    for (const ComponentDesc& c : Effective(t.GetRoot()).components) {
        if (c.type && test(*c.type->prototype))
            return true;
    }
    return false;
}

}  // namespace Platform
