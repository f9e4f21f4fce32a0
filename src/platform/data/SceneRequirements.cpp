/*
 * Checks a scene's list of required component types against the objects in its template. The
 * components are counted once over the whole tree, then each listed name is looked up and compared
 * with its count, so `t.roots` must be filled before the call. A bad entry is reported at its own
 * path and the rest are still checked.
 */
#include "platform/data/SceneRequirements.h"

#include <algorithm>
#include <string>
#include <unordered_map>

#include "platform/data/Reflect.h"
#include "platform/data/TemplatePaths.h"
#include "platform/data/TypeRegistry.h"

namespace Platform::detail {

namespace {

// How many components of each type the objects under `d` hold, template instances included.
void CountComponents(const ObjectDesc& d, std::unordered_map<const TypeInfo*, int>& counts) {
    // Both loops walk the effective description instead of `d`, which is how components from
    // template instances get counted.
    const ObjectDesc& e = Effective(d);
    for (const ComponentDesc& c : e.components) {
        if (c.type)
            ++counts[c.type];
    }
    for (const ObjectDesc& child : e.children)
        CountComponents(child, counts);
}

}  // namespace

void ReadSceneRequirements(const Json& list, ObjectTemplate& t, LoadErrors& errors) {
    if (!list.is_array()) {
        errors.push_back({t.file, "/requires",
                          "expected a list of component type names, found " + DescribeJson(list)});
        return;
    }
    std::unordered_map<const TypeInfo*, int> counts;
    for (const ObjectDesc& root : t.roots)
        CountComponents(root, counts);
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string jsonPath = "/requires/" + std::to_string(i);
        const Json& entry = list[i];
        if (!entry.is_string()) {
            errors.push_back(
                {t.file, jsonPath, "expected a component type name, found " + DescribeJson(entry)});
            continue;
        }
        const std::string name = entry.get<std::string>();
        const TypeInfo* type = TypeRegistry::Instance().Find(name);
        if (!type) {
            errors.push_back({t.file, jsonPath, "unknown component type '" + name + "'"});
            continue;
        }
        // A repeat is dropped here, so `requiredTypes` holds each type once and its count is
        // judged once.
        if (std::find(t.requiredTypes.begin(), t.requiredTypes.end(), type) !=
            t.requiredTypes.end()) {
            errors.push_back({t.file, jsonPath, name + " is listed twice"});
            continue;
        }
        // Recorded before the count is judged, so a type with none or several is still listed as
        // required. Only a type with none also goes into `missingTypes`; two of a type give just
        // an error.
        t.requiredTypes.push_back(type);
        const auto it = counts.find(type);
        const int count = it == counts.end() ? 0 : it->second;
        if (count == 0) {
            t.missingTypes.push_back(type);
            errors.push_back(
                {t.file, jsonPath, "the scene has no " + name + ", which it requires"});
        } else if (count > 1) {
            // Only the last one created would be reached; the others' data would go unused.
            errors.push_back({t.file, jsonPath,
                              "the scene has " + std::to_string(count) + " " + name +
                                  " components; it requires exactly one"});
        }
    }
}

}  // namespace Platform::detail
