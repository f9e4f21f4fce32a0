#include "platform/scene/Callback.h"

#include <new>

namespace Platform {

// A list's entries lie side by side after their count: a mob's per-frame list of three
// fits two cache lines.
static_assert(sizeof(Callback) <= 40, "a callback is at most five words");

void Callback::InvokeShared(const Callback& c) {
    static_cast<const Shared*>(c.target_)->fn();
}

void Callback::ReleaseShared() {
    auto* shared = static_cast<Shared*>(const_cast<void*>(target_));
    if (--shared->refs == 0)
        delete shared;
}

namespace {

// Entries start on a cache line: a short list is read in one or two.
constexpr std::align_val_t kEntriesAlignment{64};

}  // namespace

CallbackList::Entries* CallbackList::Make(const Entries* from, std::uint32_t skip,
                                          const Callback* extra) {
    // kKeepAll lies above any real count, so it takes nothing off.
    const std::uint32_t kept = from ? from->count - (skip < from->count ? 1 : 0) : 0;
    const std::uint32_t total = kept + (extra ? 1 : 0);
    if (total == 0)
        return nullptr;
    void* memory = ::operator new(sizeof(Entries) + total * sizeof(Callback), kEntriesAlignment);
    // The one reference belongs to the caller, which passes it to Replace.
    auto* e = new (memory) Entries{1, 0};
    // Counted as each is made, so that a throwing copy frees only what was made.
    try {
        for (std::uint32_t i = 0; from && i < from->count; ++i) {
            if (i != skip)
                new (&e->At(e->count++)) Callback(from->At(i));
        }
        if (extra)
            new (&e->At(e->count++)) Callback(*extra);
    } catch (...) {
        Free(e);
        throw;
    }
    return e;
}

void CallbackList::Free(Entries* e) {
    for (std::uint32_t i = 0; i < e->count; ++i)
        e->At(i).~Callback();
    e->~Entries();
    ::operator delete(e, kEntriesAlignment);
}

// The new block is complete before the old one is dropped, so a throwing copy leaves the list
// unchanged.
void CallbackList::Add(const Callback& c) {
    Replace(Make(entries_, kKeepAll, &c));
}

void CallbackList::Remove(const Callback& c) {
    if (!entries_)
        return;
    // One past the match, so 0 means none: removing A from A, B, A stops at last = 3 and skips
    // index 2.
    std::uint32_t last = entries_->count;
    while (last > 0 && !(entries_->At(last - 1) == c))
        --last;
    if (last > 0)
        Replace(Make(entries_, last - 1, nullptr));  // all but the last equal entry
}

void CallbackList::Assign(const Callback& c) {
    Replace(c.IsEmpty() ? nullptr : Make(nullptr, kKeepAll, &c));
}

std::vector<Callback> CallbackList::GetEntries() const {
    std::vector<Callback> out;
    if (entries_) {
        out.reserve(entries_->count);
        for (std::uint32_t i = 0; i < entries_->count; ++i)
            out.push_back(entries_->At(i));
    }
    return out;
}

const Callback& CallbackList::Nothing() {
    static const Callback nothing = Callback::Lambda([] {});
    return nothing;
}

}  // namespace Platform
