#pragma once
// ObjectTemplate: a parsed scene, template or level file, ready to instantiate
// without touching JSON syntax again. A template or level file holds one root
// object; a scene file holds a list of roots. Built and cached by AssetLibrary.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/Json.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace Platform {

struct FieldInfo;
struct TypeInfo;
class ObjectTemplate;

struct FieldValue {
    const FieldInfo* field;
    Json value;
};

struct ComponentDesc {
    const TypeInfo* type = nullptr;
    std::optional<bool> enabled;
    std::vector<FieldValue> fields;
};

// The longest name an object may have. Every object's path in a file carries the
// names of the objects above it, and the parser and the builder keep a path per
// object, so an unbounded name would cost its length once for every object below.
inline constexpr std::size_t kMaxObjectNameBytes = 256;
// The most objects one file may make, counting those its template instances make.
// A level of the game makes under a thousand; without a limit a few bytes could
// make millions (a long list of "{}"), or, through templates that instance each
// other ten times over, more than any memory holds.
inline constexpr std::size_t kMaxObjectsPerFile = 50000;

// Object properties; on a template instance or an override, only those given apply.
struct ObjectProps {
    std::optional<std::string> name;
    std::optional<std::string> tag;
    std::optional<int> layer;
    std::optional<bool> active;
    std::optional<Vector3> position;
    std::optional<Quaternion> rotation;
    std::optional<Vector3> scale;
};

struct OverrideDesc {
    std::string path;  // inside the template, relative to its root ("" is the root)
    ObjectProps props;
    std::vector<ComponentDesc> components;  // fields set on the first component of each type
};

struct ObjectDesc {
    ObjectProps props;
    std::vector<ComponentDesc> components;
    std::vector<ObjectDesc> children;
    std::shared_ptr<const ObjectTemplate> instanceOf;  // set for a template instance
    std::vector<OverrideDesc> overrides;               // template instances only
};

class ObjectTemplate {
public:
    std::string file;  // relative to assets/
    std::vector<ObjectDesc> roots;
    // Scene files only: the single-instance types its "requires" lists, and those
    // of them the file lacks (each one a load error; see SceneRequirements.h).
    std::vector<const TypeInfo*> requiredTypes;
    std::vector<const TypeInfo*> missingTypes;
    // Types on the root whose check of the whole template failed (TypeBuilder::CheckTemplate):
    // a field that needs a template of such a type refuses this one.
    std::vector<const TypeInfo*> failedChecks;
    // The objects an instance of this file makes (at most kMaxObjectsPerFile).
    std::size_t objectCount = 0;

    [[nodiscard]] const ObjectDesc& GetRoot() const { return roots.front(); }
};

}  // namespace Platform
