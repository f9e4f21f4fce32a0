#pragma once
// TypeInfo: what the data layer knows of a component type: its name in the
// data, how to make one, its serialized fields and its callable operations.
// Declared once per type in its Reflect function (see Reflect.h) and shared by
// loading, validation, snapshots and the scene-event binder.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/data/ArgValue.h"
#include "platform/data/FieldRule.h"
#include "platform/data/Json.h"

namespace Platform {

class Component;
class ObjectTemplate;
class ReadContext;

struct FieldInfo {
    std::string name;
    // Reads the JSON value into the field of `object`; problems go to the context.
    std::function<void(void* object, const Json& value, ReadContext& ctx)> read;
    std::function<Json(const void* object)> write;
    FieldRule rule;  // also applied inside `read`; kept here for the checks of whole objects
};

struct OperationInfo {
    std::string name;
    std::vector<ArgKind> params;
    bool isStatic = false;
    // `target` is null for a static operation.
    std::function<void(Component* target, const std::vector<ArgValue>& args)> invoke;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    // One instance kept for type tests (is a component of this type also a T?).
    std::unique_ptr<Component> prototype;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    // What a template whose root carries this type must hold as a whole (a level
    // needs its boy and girl): the problems, none when it is fine. May be empty.
    std::function<std::vector<std::string>(const ObjectTemplate&)> checkTemplate;

    [[nodiscard]] const FieldInfo* FindField(std::string_view field) const {
        for (const FieldInfo& f : fields) {
            if (f.name == field)
                return &f;
        }
        return nullptr;
    }
    [[nodiscard]] std::vector<std::string> GetFieldNames() const {
        std::vector<std::string> names;
        for (const FieldInfo& f : fields)
            names.push_back(f.name);
        return names;
    }
    [[nodiscard]] const OperationInfo* FindOperation(std::string_view op) const {
        for (const OperationInfo& o : operations) {
            if (o.name == op)
                return &o;
        }
        return nullptr;
    }
};

// The field list of a plain struct used as a field value (a prize rule, a clip key...)
// or read as a whole data file (an animation controller, the project settings).
struct StructInfo {
    std::string name;  // for messages ("unknown field 'x' of AnimatorState"); may be ""
    std::vector<FieldInfo> fields;

    [[nodiscard]] std::vector<std::string> GetFieldNames() const {
        std::vector<std::string> names;
        for (const FieldInfo& f : fields)
            names.push_back(f.name);
        return names;
    }

    [[nodiscard]] const FieldInfo* FindField(std::string_view field) const {
        for (const FieldInfo& f : fields) {
            if (f.name == field)
                return &f;
        }
        return nullptr;
    }
};

}  // namespace Platform
