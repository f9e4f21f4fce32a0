/*
 * Turns the running scene into a single JSON value. Take walks the runtime's objects and has
 * Describe write each one's state and pose, then the fields of its registered components through
 * their FieldInfo writers. The object extensions run on each finished record, and the statics
 * readers run once after the objects. Both sets of callbacks sit in one store shared by the whole
 * process, so a callback must be added before the first snapshot that should show its data.
 */
#include "platform/data/Snapshot.h"

#include <map>
#include <vector>

#include "platform/data/ProjectSettings.h"
#include "platform/data/Reflect.h"
#include "platform/scene/Runtime.h"

namespace Platform {

namespace {

struct Extensions {
    std::vector<std::function<void(const GameObject&, Json&)>> objects;
    std::map<std::string, std::function<Json()>> statics;
};

// Built on the first call, so a registration made during static initialisation works whatever
// order the source files are initialised in.
Extensions& GetExtensions() {
    static Extensions e;
    return e;
}

Json Describe(const GameObject& o) {
    const Transform& t = o.GetTransform();
    Json record = {{"path", t.GetPath()},
                   {"active", o.IsActiveSelf()},
                   {"activeInHierarchy", o.IsActiveInHierarchy()},
                   {"tag", o.GetTag()},
                   {"layer", ProjectSettings::Current().LayerToName(o.GetLayer())},
                   {"position", FieldCodec<Vector3>::Write(t.GetPosition())},
                   {"rotation", FieldCodec<Vector3>::Write(t.GetEulerAngles())},
                   {"scale", FieldCodec<Vector3>::Write(t.GetLocalScale())}};
    Json components = Json::array();
    for (const auto& c : o.GetComponents()) {
        const TypeInfo* type = TypeRegistry::Instance().Find(*c);
        if (!type)
            continue;  // the Transform and unregistered helpers
        Json fields = Json::object();
        for (const FieldInfo& f : type->fields)
            fields[f.name] = f.write(c.get());
        components.push_back(
            {{"type", type->name}, {"enabled", c->IsEnabled()}, {"fields", std::move(fields)}});
    }
    record["components"] = std::move(components);
    // Extensions run last and in the order they were added, so each sees the complete record,
    // including what earlier extensions wrote.
    for (const auto& extend : GetExtensions().objects)
        extend(o, record);
    return record;
}

}  // namespace

Json Snapshot::Take(const Runtime& runtime) {
    Json objects = Json::array();
    runtime.ForEachObject([&objects](const GameObject& o) {
        if (!o.IsBeingDestroyed())
            objects.push_back(Describe(o));
    });
    Json statics = Json::object();
    for (const auto& [name, read] : GetExtensions().statics)
        statics[name] = read();
    return {{"time", runtime.GetClock().time},
            {"objects", std::move(objects)},
            {"statics", std::move(statics)}};
}

void Snapshot::AddObjectExtension(std::function<void(const GameObject&, Json&)> extension) {
    GetExtensions().objects.push_back(std::move(extension));
}

void Snapshot::AddStatics(std::string name, std::function<Json()> read) {
    // A second reader under the same name replaces the first.
    GetExtensions().statics[std::move(name)] = std::move(read);
}

}  // namespace Platform
