#pragma once
// Callback and CallbackList: the game's per-frame and event lists.
//
// A Callback is a parameterless operation with an identity: the target object
// plus the operation for a bound member function, the function itself for a
// free function, and the Callback value (and its copies) for a lambda. Two
// callbacks are equal when their identities are.
//
// A CallbackList keeps callbacks in order. Add appends, also a duplicate;
// Remove takes out the last equal entry, or nothing; Invoke runs the entries in
// order, and a change made while it runs applies from the next Invoke. A
// callback bound to a scene object whose object has been destroyed is skipped.

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/scene/Object.h"

namespace Platform {

class Callback {
public:
    Callback() = default;

    template <class T>
    static Callback Bind(T& target, void (T::*method)()) {
        Callback c;
        c.target_ = &target;
        static_assert(sizeof(method) <= sizeof(c.method_), "member pointer too large");
        std::memcpy(c.method_.data(), &method, sizeof(method));
        if constexpr (std::is_base_of_v<Object, T>)
            c.guard_ = target.GetId();
        c.invokeBound_ = &InvokeBound<T>;
        return c;
    }

    static Callback Function(void (*fn)()) {
        Callback c;
        std::memcpy(c.method_.data(), &fn, sizeof(fn));
        c.fn_ = fn;
        return c;
    }

    // A callback from any callable; it equals only itself and its copies.
    template <class F>
    static Callback Lambda(F&& f) {
        Callback c;
        c.lambdaId_ = NextLambdaId();
        c.fn_ = std::forward<F>(f);
        return c;
    }

    // A callable bound to a scene object: skipped once `owner` is destroyed.
    template <class F>
    static Callback Guarded(const Object& owner, F&& f) {
        Callback c = Lambda(std::forward<F>(f));
        c.guard_ = owner.GetId();
        return c;
    }

    void operator()() const {
        if (guard_.generation != 0 && !Object::Resolve(guard_))
            return;
        if (invokeBound_)
            invokeBound_(*this);
        else if (fn_)
            fn_();
    }
    [[nodiscard]] bool IsEmpty() const { return !invokeBound_ && !fn_; }

    bool operator==(const Callback& o) const {
        return target_ == o.target_ && method_ == o.method_ && lambdaId_ == o.lambdaId_;
    }

private:
    static std::uint64_t NextLambdaId();
    // A bound member function is called straight from the target and the method kept
    // below, with no function object (whose captures would sit apart on the heap).
    template <class T>
    static void InvokeBound(const Callback& c) {
        void (T::*method)();
        std::memcpy(&method, c.method_.data(), sizeof(method));
        (static_cast<T*>(const_cast<void*>(c.target_))->*method)();
    }

    void (*invokeBound_)(const Callback&) = nullptr;
    std::function<void()> fn_;
    const void* target_ = nullptr;
    std::array<unsigned char, 16> method_{};
    std::uint64_t lambdaId_ = 0;
    ObjectId guard_;
};

class CallbackList {
public:
    void Add(const Callback& c);
    void Remove(const Callback& c);
    // Replaces every entry by `c` (an empty callback leaves the list empty).
    void Assign(const Callback& c);
    void Clear() { entries_.reset(); }
    void Invoke() const;

    [[nodiscard]] bool IsEmpty() const { return !entries_; }
    [[nodiscard]] std::size_t Count() const { return entries_ ? entries_->size() : 0; }
    // The entries in order, as of now (what tests and snapshots read a state from).
    [[nodiscard]] std::vector<Callback> GetEntries() const {
        return entries_ ? *entries_ : std::vector<Callback>{};
    }

    // The shared callback that does nothing: what a stopped list holds.
    [[nodiscard]] static const Callback& Nothing();

private:
    // Copy on write: Invoke keeps the vector it started with alive and unchanged.
    std::shared_ptr<const std::vector<Callback>> entries_;
};

}  // namespace Platform
