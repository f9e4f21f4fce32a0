#pragma once
// Ref<T>: a weak handle to a game object or component. It reads as null once
// its target is destroyed (destruction happens at the end of the frame in
// which Destroy was called), so holding one across frames is always safe.
//
// Read a reference through Get() and test the pointer: a field filled from data
// is empty when the scene is broken, and the game skips what needs it. The
// dereferencing operators assert a live target; they are for tests and for code
// that has itself just set the reference, never for a field the data fills.

#include <cassert>
#include <type_traits>

#include "platform/scene/Object.h"

namespace Platform {

template <class T>
class Ref {
public:
    constexpr Ref() = default;
    constexpr Ref(std::nullptr_t) {}
    Ref(T* target)
        : id_(target ? static_cast<const Object*>(target)->GetId() : ObjectId{}),
          target_(target),
          seen_(Object::GetFreeCount()) {}
    Ref(T& target) : Ref(&target) {}
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : Ref(other.Get()) {}

    [[nodiscard]] T* Get() const {
        // While no object at all has been freed since the last look, the target is the
        // one seen then: the table is read only after a free (a crowd's rigs and mobs
        // read thousands of handles a frame, each table slot a likely cache miss).
        if (seen_ != Object::GetFreeCount()) {
            // static_cast is right: every T derives from Object without virtual inheritance.
            target_ = static_cast<T*>(Object::Resolve(id_));
            seen_ = Object::GetFreeCount();
        }
        return target_;
    }
    T* operator->() const {
        T* t = Get();
        assert(t && "dereferencing a null or destroyed reference");
        return t;
    }
    T& operator*() const { return *operator->(); }
    explicit operator bool() const { return Get() != nullptr; }
    [[nodiscard]] ObjectId GetId() const { return id_; }

    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    ObjectId id_;
    mutable T* target_ = nullptr;     // as of seen_
    mutable std::uint64_t seen_ = 0;  // Object::GetFreeCount() when target_ was read
};

}  // namespace Platform
