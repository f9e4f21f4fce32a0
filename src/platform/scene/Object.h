#pragma once
// Object: the identity shared by game objects and components. Every live
// object holds a slot in one process-wide table; a handle (Ref) names the slot
// and its generation, so a handle to a destroyed object reads as null instead
// of dangling. Objects are owned by their scene (game objects) or their game
// object (components), never by handles.

#include <cstdint>

namespace Platform {

struct ObjectId {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;  // 0 never names a live object

    constexpr bool operator==(const ObjectId&) const = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    [[nodiscard]] ObjectId GetId() const { return id_; }

    // The live object behind an id, or null once it has been destroyed.
    [[nodiscard]] static Object* Resolve(ObjectId id);

private:
    ObjectId id_;
};

}  // namespace Platform
