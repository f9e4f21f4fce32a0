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

    // The live object behind an id, or null once it has been destroyed. Inline: every
    // Ref read is one (a crowd's rigs and mobs read thousands a frame).
    [[nodiscard]] static Object* Resolve(ObjectId id) {
        // Slot 0 never holds an object, so a default id reads as null here too.
        if (id.index >= slotCount_)
            return nullptr;
        const Slot& s = slots_[id.index];
        return s.generation == id.generation ? s.object : nullptr;
    }

private:
    struct Slot {
        Object* object = nullptr;
        std::uint32_t generation = 1;
    };
    // The table's slots as Resolve reads them, updated whenever the table grows.
    static inline const Slot* slots_ = nullptr;
    static inline std::uint32_t slotCount_ = 0;
    friend struct ObjectTable;

    ObjectId id_;
};

}  // namespace Platform
