#pragma once
// TypeRegistry: every component type the data may name. Each layer registers
// its types explicitly at start-up (RegisterPlatformTypes, then the game's),
// so the list of types is plain code, not static-initialisation magic.

#include <memory>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/data/TypeInfo.h"

namespace Platform {

template <class T>
class TypeBuilder;

class TypeRegistry {
public:
    [[nodiscard]] static TypeRegistry& Instance();

    // Registers T under `name` by calling T::Reflect(TypeBuilder<T>&); again is a no-op.
    template <class T>
    void Register(std::string name);

    [[nodiscard]] const TypeInfo* Find(std::string_view name) const;
    [[nodiscard]] const TypeInfo* Find(std::type_index type) const;
    [[nodiscard]] const TypeInfo* Find(const Component& c) const;
    [[nodiscard]] const std::vector<std::unique_ptr<TypeInfo>>& GetTypes() const { return types_; }
    // Every registered name, for the hint at an unknown one.
    [[nodiscard]] std::vector<std::string> GetTypeNames() const;

private:
    TypeInfo& Add(std::string name, std::type_index type);

    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string_view, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
};

}  // namespace Platform
