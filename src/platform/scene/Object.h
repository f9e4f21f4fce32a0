#pragma once
// Object: the identity shared by game objects and components. Every live
// object holds a slot in one process-wide table; a handle (Ref) names the slot
// and its generation, so a handle to a destroyed object reads as null instead
// of dangling. Objects are owned by their scene (game objects) or their game
// object (components), never by handles.

#include <cstddef>
#include <cstdint>
#include <new>

#include "platform/scene/ObjectMemory.h"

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

    // Game objects and components are laid out by ObjectMemory (what a level makes
    // together lies together); over-aligned ones come from the ordinary heap.
    static void* operator new(std::size_t bytes) { return ObjectMemory::Allocate(bytes); }
    static void operator delete(void* p, std::size_t bytes) noexcept {
        ObjectMemory::Free(p, bytes);
    }
    static void* operator new(std::size_t bytes, std::align_val_t align) {
        return ::operator new(bytes, align);
    }
    static void operator delete(void* p, std::size_t /*bytes*/, std::align_val_t align) noexcept {
        // The unsized form: clang declares the sized one only with -fsized-deallocation.
        ::operator delete(p, align);
    }

    [[nodiscard]] ObjectId GetId() const { return id_; }
    // Objects freed so far in the process: while it stays the same, every live object
    // a handle has seen is live still.
    [[nodiscard]] static std::uint64_t GetFreeCount() { return freeCount_; }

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
    static inline std::uint64_t freeCount_ = 0;
    friend struct ObjectTable;

    ObjectId id_;
};

}  // namespace Platform
