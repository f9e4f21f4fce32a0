/*
 * Keeps one TypeInfo per Add call and finds it by data name, by C++ type or from a live component.
 * The list owns the entries in registration order; both maps only point into it.
 */
#include "platform/data/TypeRegistry.h"

#include "platform/scene/Component.h"

namespace Platform {

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

TypeInfo& TypeRegistry::Add(std::string name, std::type_index type) {
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->type = type;
    TypeInfo& ref = *info;
    types_.push_back(std::move(info));
    // The key is a view of the entry's own name, so that name must not change once it is
    // registered.
    byName_[ref.name] = &ref;
    byType_[type] = &ref;
    return ref;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
    const auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::GetTypeNames() const {
    std::vector<std::string> names;
    names.reserve(types_.size());
    for (const auto& t : types_)
        names.push_back(t->name);
    return names;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    const auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(const Component& c) const {
    // An exact match on the object's dynamic type; base classes are not tried.
    return Find(std::type_index(typeid(c)));
}

}  // namespace Platform
