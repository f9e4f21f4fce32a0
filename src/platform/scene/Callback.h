#pragma once
// Callback and CallbackList: the game's per-frame and event lists.
//
// A Callback is a parameterless operation with an identity: the target object
// plus the operation for a bound member function, and the Callback value (and its
// copies) for a lambda. Two callbacks are equal when their identities are.
//
// A CallbackList keeps callbacks in order. Add appends, also a duplicate;
// Remove takes out the last equal entry, or nothing; Invoke runs the entries in
// order, and a change made while it runs applies from the next Invoke. A
// callback bound to a scene object whose object has been destroyed is skipped.

#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/scene/Object.h"

namespace Platform {

class Callback {
public:
    Callback() = default;
    Callback(const Callback& o) : Callback(o, Share{}) {}
    Callback(Callback&& o) noexcept : Callback(o, Take{}) {}
    Callback& operator=(const Callback& o) {
        Callback copy(o);
        Swap(copy);
        return *this;
    }
    Callback& operator=(Callback&& o) noexcept {
        Callback taken(std::move(o));
        Swap(taken);
        return *this;
    }
    ~Callback() { Release(); }

    template <class T>
    static Callback Bind(T& target, void (T::*method)()) {
        Callback c;
        c.target_ = &target;
        // A member pointer converted to another class's and back is the one it was.
        c.method_ = reinterpret_cast<Method>(method);
        if constexpr (std::is_base_of_v<Object, T>)
            c.guard_ = target.GetId();
        c.invoke_ = &InvokeBound<T>;
        return c;
    }

    // A callback from any callable; it equals only itself and its copies (which share
    // the callable).
    template <class F>
    static Callback Lambda(F&& f) {
        Callback c;
        c.target_ = new Shared{1, std::function<void()>(std::forward<F>(f))};
        c.invoke_ = &InvokeShared;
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
        if (invoke_)
            invoke_(*this);
    }
    [[nodiscard]] bool IsEmpty() const { return !invoke_; }

    bool operator==(const Callback& o) const {
        return target_ == o.target_ && method_ == o.method_;
    }

private:
    // A lambda's callable, shared by the callback and its copies (one thread's lists).
    struct Shared {
        std::uint32_t refs;
        std::function<void()> fn;
    };
    struct Share {};
    struct Take {};
    Callback(const Callback& o, Share)
        : invoke_(o.invoke_), target_(o.target_), method_(o.method_), guard_(o.guard_) {
        if (IsShared())
            ++static_cast<Shared*>(const_cast<void*>(target_))->refs;
    }
    Callback(Callback& o, Take)
        : invoke_(o.invoke_), target_(o.target_), method_(o.method_), guard_(o.guard_) {
        o.invoke_ = nullptr;
        o.target_ = nullptr;
    }
    void Swap(Callback& o) noexcept {
        std::swap(invoke_, o.invoke_);
        std::swap(target_, o.target_);
        std::swap(method_, o.method_);
        std::swap(guard_, o.guard_);
    }
    [[nodiscard]] bool IsShared() const { return invoke_ == &InvokeShared; }
    void Release() {
        if (IsShared())
            ReleaseShared();
    }
    void ReleaseShared();

    // A bound member function is called straight from the target and the method kept
    // below, with no function object (whose captures would sit apart on the heap).
    template <class T>
    static void InvokeBound(const Callback& c) {
        const auto method = reinterpret_cast<void (T::*)()>(c.method_);
        (static_cast<T*>(const_cast<void*>(c.target_))->*method)();
    }
    static void InvokeShared(const Callback& c);

    // Small, as a list's entries lie side by side: a mob's per-frame list of three
    // fits two cache lines with its count.
    // Any member function pointer's type: what a bound one is kept as (see Bind).
    class Erased;
    using Method = void (Erased::*)();

    void (*invoke_)(const Callback&) = nullptr;  // null: the empty callback
    const void* target_ = nullptr;               // the bound object, or a lambda's Shared (owned)
    Method method_ = nullptr;                    // the bound member function
    ObjectId guard_;
};

class CallbackList {
public:
    CallbackList() = default;
    CallbackList(const CallbackList& o) : entries_(o.entries_) { Hold(entries_); }
    CallbackList& operator=(const CallbackList& o) {
        Hold(o.entries_);
        Drop(entries_);
        entries_ = o.entries_;
        return *this;
    }
    ~CallbackList() { Drop(entries_); }

    void Add(const Callback& c);
    void Remove(const Callback& c);
    // Replaces every entry by `c` (an empty callback leaves the list empty).
    void Assign(const Callback& c);
    void Clear() { Replace(nullptr); }
    void Invoke() const {
        Entries* running = entries_;
        if (!running)
            return;
        // Held while it runs: a change made meanwhile builds new entries.
        Hold(running);
        for (std::uint32_t i = 0; i < running->count; ++i)
            running->At(i)();
        Drop(running);
    }

    [[nodiscard]] bool IsEmpty() const { return !entries_; }
    [[nodiscard]] std::size_t Count() const { return entries_ ? entries_->count : 0; }
    // The entries in order, as of now (what tests and snapshots read a state from).
    [[nodiscard]] std::vector<Callback> GetEntries() const;

    // The shared callback that does nothing: what a stopped list holds.
    [[nodiscard]] static const Callback& Nothing();

private:
    // The entries, never changed once made, in one allocation with their count and the
    // number of lists and runs that hold them (one thread's lists). Counted here rather
    // than by a shared_ptr to a vector (and a lambda's callable likewise): with those, a
    // frame of bench_runtime's 1,000 walkers, each running its list, took 8.2 to 8.8 µs
    // of CPU time against 7.4 to 7.8 µs (6 runs each in turns, Release, load about 30):
    // an Invoke's two atomic count changes and a second allocation to read.
    struct Entries {
        std::uint32_t refs;
        std::uint32_t count;
        [[nodiscard]] Callback& At(std::uint32_t i) {
            return reinterpret_cast<Callback*>(this + 1)[i];
        }
        [[nodiscard]] const Callback& At(std::uint32_t i) const {
            return reinterpret_cast<const Callback*>(this + 1)[i];
        }
    };
    static_assert(sizeof(Entries) % alignof(Callback) == 0);
    static constexpr std::uint32_t kKeepAll = ~std::uint32_t{0};
    // New entries: those of `from` (null: none) but the one at `skip`, then `extra`.
    static Entries* Make(const Entries* from, std::uint32_t skip, const Callback* extra);
    static void Hold(Entries* e) {
        if (e)
            ++e->refs;
    }
    static void Drop(Entries* e) {
        if (e && --e->refs == 0)
            Free(e);
    }
    static void Free(Entries* e);
    void Replace(Entries* next) {
        Drop(entries_);
        entries_ = next;
    }

    Entries* entries_ = nullptr;
};

}  // namespace Platform
