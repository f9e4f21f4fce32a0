// Parsing of scene, template and level files into ObjectTemplates.
//
// Parsing runs in two passes over a file: the first reads the object tree
// (names, children, nested templates), so that the second can check every
// object reference against the whole file while it reads the components.
// Each component's fields are read once into a detached sample instance, which
// is how wrong value types are found without building the scene.

#include "platform/data/TemplateParser.h"

#include <algorithm>
#include <unordered_map>

#include "platform/data/AssetLibrary.h"
#include "platform/data/FileAccess.h"
#include "platform/data/NearestName.h"
#include "platform/data/ProjectSettings.h"
#include "platform/data/Reflect.h"
#include "platform/data/SceneRequirements.h"
#include "platform/data/TemplatePaths.h"

namespace Platform {

using detail::Effective;
using detail::FindInTemplate;
using detail::JoinPath;
using detail::NameOf;
using detail::TrimSlash;

namespace {

// The keys ParseStructure accepts on an object of the file; any other key is reported with a hint
// drawn from this list. A key that the parser learns to read must be added here too, or files that
// use it get an error.
const char* const kObjectKeys[] = {"name",     "tag",      "layer",    "active",
                                   "position", "rotation", "scale",    "components",
                                   "children", "template", "overrides"};
// In the body of an override these keys are properties, and every other key is looked up as a
// component type. "name" is listed, although an override may not set it, so that ParseOverrides
// can answer it with its own message.
const char* const kPropKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale"};

// The text written under `key` of an object or component, to name it in error paths
// (the start of a name too long to be one).
std::string NameWritten(const Json& j, const char* key) {
    // A value that is not an object, a missing key and a value that is not a string all give an
    // empty string, so callers can pass any array entry before its shape has been checked.
    const auto it = j.is_object() ? j.find(key) : j.end();
    if (it == j.end() || !it->is_string())
        return {};
    const auto& text = it->get_ref<const std::string&>();
    return text.size() <= kMaxObjectNameBytes ? text : text.substr(0, 32) + "...";
}

template <std::size_t N>
bool IsOneOf(std::string_view key, const char* const (&keys)[N]) {
    // The string_view on the left makes this compare the text of the keys and not their addresses.
    return std::find(std::begin(keys), std::end(keys), key) != std::end(keys);
}

// Reads one file and serves as the context its field readers report to. The calls must come in
// this order: ParseStructure on every root, Index on every root, ParseContents on every root, then
// CheckDeferredReferences. ParseContents fills the tree that ParseStructure sized, and the
// reference checks need both the indexed paths and the finished component lists.
class FileParser final : public ReadContext {
public:
    FileParser(AssetLibrary& library, std::string file, LoadErrors& errors)
        : ReadContext(std::move(file), &errors), library_(library) {}

    void ParseStructure(const Json& j, ObjectDesc& d);
    void ParseContents(const Json& j, ObjectDesc& d);
    void Index(const ObjectDesc& d, const std::string& parentPath);
    // Adds `count` objects to what the file makes; false (said once) past the limit.
    [[nodiscard]] bool CountObjects(std::size_t count);
    [[nodiscard]] std::size_t GetObjectCount() const { return objects_; }

    // Nothing is deferred here: fields are read into a sample that is dropped when ParseComponent
    // returns, so there is no lasting reference to fill in.
    void DeferReference(std::string, std::function<std::string(GameObject*)>) override {}
    // References are checked once the whole file is read (see CheckDeferredReferences),
    // because an object later in the file may carry the referenced component.
    std::string CheckReference(std::string_view objectPath,
                               const std::function<bool(const Component&)>& test) override {
        // The current paths are copied along with the test, because the scopes that make them up
        // have closed by the time the check runs. The empty result only means that no problem is
        // known yet.
        checks_.push_back(
            {std::string(TrimSlash(objectPath)), test, CurrentPath(), CurrentNamedPath()});
        return {};
    }
    void CheckDeferredReferences() {
        for (const DeferredCheck& c : checks_) {
            if (std::string problem = CheckNow(c.path, c.test); !problem.empty()) {
                // Pushed with the recorded paths, so the error points at the field that holds the
                // reference and not at wherever the parser stands when the checks run.
                errors_->push_back({file_, c.jsonPath, std::move(problem), c.namedPath});
            }
        }
        checks_.clear();
    }
    std::shared_ptr<const ObjectTemplate> LoadTemplate(std::string_view path) override {
        // Each failure reports one error and gives null. The cycle is looked for before the load,
        // so a template that includes itself is answered with its chain of files and is not loaded
        // again from here.
        if (std::string problem = library_.CheckAssetPath(path); !problem.empty()) {
            Error(problem);
            return nullptr;
        }
        if (std::string cycle = library_.DescribeCycle(path); !cycle.empty()) {
            Error("template '" + std::string(TrimSlash(path)) + "' includes itself: " + cycle);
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
    AssetLibrary* GetLibrary() override { return &library_; }

private:
    struct DeferredCheck {
        std::string path;
        std::function<bool(const Component&)> test;
        std::string jsonPath;
        std::string namedPath;
    };

    std::string CheckNow(const std::string& objectPath,
                         const std::function<bool(const Component&)>& test) const {
        // The lookup is exact, on the trimmed path that CheckReference stored and the paths that
        // Index built.
        const auto it = paths_.find(objectPath);
        if (it == paths_.end()) {
            std::vector<std::string> known;
            for (const auto& [path, desc] : paths_)
                known.push_back(path);
            std::sort(known.begin(), known.end());  // the same hint whatever the map's order
            return "unresolved reference: no object at path '" + objectPath + "' in this file" +
                   DidYouMean(objectPath, known);
        }
        // Without a test the reference is to the object itself, so finding the path is enough.
        if (!test)
            return {};
        for (const ComponentDesc& c : it->second->components) {
            // No component of the file has been built, so the test runs on the type's prototype.
            // It can therefore tell what type a component is, but not what values the file gives
            // its fields.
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
    // Points into the tree being parsed and into loaded templates. The vectors of roots and
    // children must not change size once Index has run, or these pointers dangle; adding
    // components to an object is fine, and the checks see them through the pointer.
    std::unordered_map<std::string, const ObjectDesc*> paths_;
    std::vector<DeferredCheck> checks_;
    std::size_t objects_ = 0;  // that the file makes so far
    bool tooMany_ = false;
};

void FileParser::ParseProps(const Json& j, ObjectProps& props, bool isOverride) {
    // Reads one optional property into a temporary and stores it only if the error count did not
    // grow. A position with one bad part thus leaves the slot unset instead of half filled. A
    // missing key leaves the slot as it was.
    auto readOpt = [&](const char* key, auto& slot) {
        const auto it = j.find(key);
        if (it == j.end())
            return;
        PathScope scope(*this, key);
        typename std::remove_reference_t<decltype(slot)>::value_type v{};
        const std::size_t before = errors_->size();
        FieldCodec<decltype(v)>::Read(v, *it, *this);
        if (errors_->size() == before)
            slot = v;
    };
    if (!isOverride)
        readOpt("name", props.name);
    if (props.name && props.name->size() > kMaxObjectNameBytes) {
        PathScope scope(*this, "name");
        Error("a name may be at most " + std::to_string(kMaxObjectNameBytes) +
              " bytes long, this one is " + std::to_string(props.name->size()) +
              "; the object goes without it");
        props.name.reset();
    }
    readOpt("active", props.active);
    readOpt("position", props.position);
    readOpt("rotation", props.rotation);
    readOpt("scale", props.scale);
    if (const auto it = j.find("tag"); it != j.end()) {
        PathScope scope(*this, "tag");
        if (!it->is_string()) {
            Error("expected a tag name, found " + detail::DescribeJson(*it));
        } else if (!ProjectSettings::Current().HasTag(it->get<std::string>())) {
            Error("unknown tag '" + it->get<std::string>() + "' (tags are listed in project.json)" +
                  DidYouMean(it->get<std::string>(), ProjectSettings::Current().GetTags()));
        } else {
            props.tag = it->get<std::string>();
        }
    }
    if (const auto it = j.find("layer"); it != j.end()) {
        PathScope scope(*this, "layer");
        // The -1 for a value that is not a string is only a filler: the type is tested first
        // below, so such a value gets the message about its type and not the one about an unknown
        // layer.
        const int layer =
            it->is_string() ? ProjectSettings::Current().NameToLayer(it->get<std::string>()) : -1;
        if (!it->is_string()) {
            Error("expected a layer name, found " + detail::DescribeJson(*it));
        } else if (layer < 0) {
            Error("unknown layer '" + it->get<std::string>() +
                  "' (layers are listed in project.json)" +
                  DidYouMean(it->get<std::string>(), ProjectSettings::Current().GetLayers()));
        } else {
            props.layer = layer;
        }
    }
}

bool FileParser::CountObjects(std::size_t count) {
    // Written as a subtraction so that a huge count cannot overflow a sum. It relies on objects_
    // never passing the limit, which holds because objects_ grows only here. With a limit of 10
    // and 8 objects made, a count of 2 is taken and gives 10, while a count of 3 is refused and
    // leaves 8, so a smaller count may still fit afterwards.
    if (count <= kMaxObjectsPerFile - objects_) {
        objects_ += count;
        return true;
    }
    if (!tooMany_) {
        Error("the file makes more than " + std::to_string(kMaxObjectsPerFile) +
              " objects, the most one file may make; the objects from here on are left out");
        tooMany_ = true;
    }
    return false;
}

// First pass over one object: its properties, its nested template and its children, but no
// components. When it returns early, d stays in its parent's vector as an empty entry, which keeps
// the positions in the tree equal to those in the JSON array for ParseContents.
void FileParser::ParseStructure(const Json& j, ObjectDesc& d) {
    if (!j.is_object()) {
        Error("expected an object, found " + detail::DescribeJson(j));
        return;
    }
    // The object itself; a template instance counts what its template makes instead.
    if (!j.contains("template") && !CountObjects(1))
        return;
    // An unknown key is reported without stopping, so one run finds the other problems of the
    // object as well.
    for (const auto& [key, value] : j.items()) {
        if (!IsOneOf(key, kObjectKeys)) {
            PathScope scope(*this, key);
            Error("unknown key '" + key + "'" +
                  DidYouMean(key, {std::begin(kObjectKeys), std::end(kObjectKeys)}));
        }
    }
    ParseProps(j, d.props, false);
    if (const auto it = j.find("template"); it != j.end()) {
        PathScope scope(*this, "template");
        if (!it->is_string()) {
            Error("expected a template path");
        } else {
            d.instanceOf = LoadTemplate(it->get<std::string>());
            // The template's objectCount already includes its root, which stands for the instance
            // itself. If the whole template does not fit, the instance loses it entirely; it is
            // not cut part way.
            if (d.instanceOf && !CountObjects(d.instanceOf->objectCount))
                d.instanceOf = nullptr;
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
        // Room is made only for the children the file may still make.
        const std::size_t room = std::min(it->size(), kMaxObjectsPerFile - objects_);
        if (room < it->size())
            (void)CountObjects(it->size());
        // Sized once before the loop, because the recursion holds references to the elements.
        d.children.resize(room);
        for (std::size_t i = 0; i < room; ++i) {
            PathScope item(*this, i, NameWritten((*it)[i], "name"));
            ParseStructure((*it)[i], d.children[i]);
        }
    }
}

void FileParser::Index(const ObjectDesc& d, const std::string& parentPath) {
    // The name comes from d, while the components and children come from Effective(d). The objects
    // inside a template instance are therefore listed below the name the instance has in this
    // file.
    const std::string path = JoinPath(parentPath, NameOf(d));
    const ObjectDesc& e = Effective(d);
    // Siblings with the same name share a path, and emplace keeps the first one, so a reference to
    // that path is checked against the first in file order.
    paths_.emplace(path, &e);
    for (const ObjectDesc& c : e.children)
        Index(c, path);
}

// Reads a component of an object when target is null, or an override of one when it is not. For an
// override the caller must have set c.type already; only the presence of target matters here, its
// contents are not read.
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
            Error("unknown component type '" + it->get<std::string>() + "'" +
                  DidYouMean(it->get<std::string>(), TypeRegistry::Instance().GetTypeNames()));
            return;
        }
        // Set only once the type is known. ParseContents takes a null type as the sign that the
        // entry has to be dropped.
        c.type = type;
    }
    const std::unique_ptr<Component> sample = type->create();
    for (const auto& [key, value] : j.items()) {
        // In an override "type" has no special meaning, because the key above it names the type,
        // so there it goes through the field lookup like other keys.
        if (key == "type" && !target)
            continue;
        PathScope scope(*this, key);
        // Handled ahead of the field lookup because it belongs to the component entry and not to
        // the type's declared fields. A declared field with this name could not be set from a
        // file.
        if (key == "enabled") {
            if (!value.is_boolean()) {
                Error("expected true or false, found " + detail::DescribeJson(value));
            } else {
                c.enabled = value.get<bool>();
            }
            continue;
        }
        const FieldInfo* field = type->FindField(key);
        if (!field) {
            std::vector<std::string> known = type->GetFieldNames();
            known.emplace_back("enabled");
            Error("unknown field '" + key + "' of " + type->name + DidYouMean(key, known));
            continue;
        }
        // Kept even when part of it is broken: the build reads it again and keeps
        // what is valid (the other entries of a list, the other fields of a record),
        // as the sample did, without reporting the problems a second time.
        field->read(sample.get(), value, *this);
        c.fields.push_back({field, value});
    }
    if (target)
        return;  // an override sets only what it changes
    // Tests only that the key is there. A required field with a bad value was reported when it was
    // read and is not reported again as missing.
    for (const FieldInfo& f : type->fields) {
        if (f.rule.required && !j.contains(f.name))
            Error("missing field '" + f.name + "' of " + type->name);
    }
}

// Requires d.instanceOf to be set, since the paths are looked up in that template. Each key is the
// path of an object in the template, and its value holds the properties and components to change.
// A bad entry is reported and skipped, and the rest are still read.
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
                // ParseProps has already read this key from the same body.
                continue;
            }
            PathScope k(*this, key);
            const TypeInfo* type = TypeRegistry::Instance().Find(key);
            if (!type) {
                // A misspelled property such as "postion" ends up here as an unknown component
                // type, so the property keys join the type names that the hint can choose from.
                std::vector<std::string> known = TypeRegistry::Instance().GetTypeNames();
                known.insert(known.end(), std::begin(kPropKeys), std::end(kPropKeys));
                Error("unknown component type '" + key + "'" + DidYouMean(key, known));
                continue;
            }
            // An override changes components the template's object already has and cannot add one.
            // This is also why the reference checks may use the template's own component list for
            // an instance.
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

// Second pass, on the same JSON and the same tree entry that ParseStructure was given. An instance
// takes only overrides here, and its own component list stays empty.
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
                PathScope item(*this, i, NameWritten((*it)[i], "type"));
                ComponentDesc c;
                ParseComponent((*it)[i], c, nullptr);
                // A component without a known type is left out, so positions in d.components can
                // differ from those in the JSON array. Error paths use the JSON position.
                if (c.type)
                    d.components.push_back(std::move(c));
            }
        }
    }
    if (const auto it = j.find("children"); it != j.end() && it->is_array()) {
        PathScope scope(*this, "children");
        // Bounded by both sizes, because d.children is shorter than the array when the object
        // limit cut it.
        for (std::size_t i = 0; i < it->size() && i < d.children.size(); ++i) {
            PathScope item(*this, i, NameWritten((*it)[i], "name"));
            ParseContents((*it)[i], d.children[i]);
        }
    }
}

}  // namespace

// Returns a template even when the file has problems, so the caller has to look at errors to know
// whether it is sound. A file with a top-level "objects" key is a scene with any number of roots;
// any other document is read as a single root object.
std::shared_ptr<const ObjectTemplate> detail::ParseTemplate(AssetLibrary& library,
                                                            const std::string& path,
                                                            const Json& document,
                                                            LoadErrors& errors) {
    const Json* doc = &document;
    auto t = std::make_shared<ObjectTemplate>();
    t->file = path;
    FileParser parser(library, path, errors);
    const bool isScene = doc->is_object() && doc->contains("objects");
    if (isScene) {
        const Json& objects = (*doc)["objects"];
        ReadContext::PathScope scope(parser, "objects");
        if (!objects.is_array()) {
            parser.Error("expected an array of objects");
        } else {
            // Sized to match the array once, before anything refers to the elements: the index
            // keeps their addresses, and the second pass pairs roots[i] with objects[i].
            t->roots.resize(objects.size());
            for (std::size_t i = 0; i < objects.size(); ++i) {
                ReadContext::PathScope item(parser, i, NameWritten(objects[i], "name"));
                parser.ParseStructure(objects[i], t->roots[i]);
            }
        }
        for (const auto& [key, value] : doc->items()) {
            if (key != "objects" && key != "requires") {
                ReadContext::PathScope k(parser, key);
                parser.Error("unknown key '" + key +
                             "' (a scene file holds \"objects\" and \"requires\")");
            }
        }
    } else {
        t->roots.resize(1);
        parser.ParseStructure(*doc, t->roots[0]);
    }
    for (const ObjectDesc& r : t->roots)
        parser.Index(r, "");
    if (isScene && (*doc)["objects"].is_array()) {
        ReadContext::PathScope scope(parser, "objects");
        for (std::size_t i = 0; i < t->roots.size(); ++i) {
            ReadContext::PathScope item(parser, i, NameWritten((*doc)["objects"][i], "name"));
            parser.ParseContents((*doc)["objects"][i], t->roots[i]);
        }
    } else if (!isScene) {
        parser.ParseContents(*doc, t->roots[0]);
    }
    // Must follow the contents of every root, because a reference in the first root may need a
    // component that is read with the last one.
    parser.CheckDeferredReferences();
    // This is what a file using the template adds to its own count. A root with two plain children
    // gives 3, so a scene with two instances of it counts 6.
    t->objectCount = parser.GetObjectCount();
    if (isScene) {
        if (const auto it = doc->find("requires"); it != doc->end())
            detail::ReadSceneRequirements(*it, *t, errors);
    } else {
        // What the root's types ask of the whole file (a level of its boy and girl).
        for (const ComponentDesc& c : Effective(t->roots[0]).components) {
            // The check is optional for a type. It is handed the whole template, so it has to run
            // after the contents are read and the tree is complete.
            if (!c.type || !c.type->checkTemplate)
                continue;
            const std::vector<std::string> problems = c.type->checkTemplate(*t);
            // The JSON path is empty because the problem concerns the file as a whole and not one
            // value in it.
            for (const std::string& problem : problems)
                errors.push_back({path, "", problem});
            if (!problems.empty())
                t->failedChecks.push_back(c.type);
        }
    }
    return t;
}

bool detail::TemplateFailsCheck(const ObjectTemplate& t,
                                const std::function<bool(const Component&)>& test) {
    // Looks only at the types whose whole-file check reported something in ParseTemplate. A scene
    // has none, since those checks are run for single-root files only.
    return std::any_of(t.failedChecks.begin(), t.failedChecks.end(),
                       [&test](const TypeInfo* type) { return test(*type->prototype); });
}

bool detail::TemplateRootHas(const ObjectTemplate& t,
                             const std::function<bool(const Component&)>& test) {
    // A scene with an empty or malformed "objects" list has no root to ask.
    if (t.roots.empty())
        return false;
    // Goes through Effective because a root that is itself a template instance has no components
    // in its own list.
    for (const ComponentDesc& c : Effective(t.GetRoot()).components) {
        if (c.type && test(*c.type->prototype))
            return true;
    }
    return false;
}

}  // namespace Platform
