#pragma once
// Private to platform/physics: DirtySet, what code or tweens moved since the last step
// (the watches on their Transforms mark them), so that the step's sync visits those and
// nothing else. Bodies are a bit each by their slot, so they are visited in slot order
// (their re-entries into Bullet's world come in the same order on every run); standalone
// colliders are a list, each marked `dirty` while it is in it.
//
// Validate checks that no bit is set while the set says none is, and that every marked
// collider is listed.

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

struct BodyState;
struct ColliderState;

class DirtySet {
public:
    void Mark(std::size_t bodySlot) {
        const std::size_t word = bodySlot >> 6;
        if (bodies_.size() <= word)
            bodies_.resize(word + 1, 0);
        bodies_[word] |= std::uint64_t{1} << (bodySlot & 63);
        anyBody_ = true;
    }
    void Unmark(std::size_t bodySlot) {
        const std::size_t word = bodySlot >> 6;
        if (word < bodies_.size())
            bodies_[word] &= ~(std::uint64_t{1} << (bodySlot & 63));
    }
    [[nodiscard]] bool IsMarked(std::size_t bodySlot) const {
        const std::size_t word = bodySlot >> 6;
        return word < bodies_.size() && ((bodies_[word] >> (bodySlot & 63)) & 1u);
    }
    // Hands every marked body slot to `visit` in slot order, unmarking it first.
    template <class Visit>
    void TakeBodies(Visit&& visit);

    void Mark(ColliderState& s);
    // The marked standalone colliders, in the order they were marked; the list starts
    // afresh (a collider whose mark was cleared meanwhile is in it still: skip those).
    [[nodiscard]] std::vector<ColliderState*> TakeStatics() {
        std::vector<ColliderState*> list;
        list.swap(statics_);
        return list;
    }
    [[nodiscard]] bool HasStatics() const { return !statics_.empty(); }

    [[nodiscard]] bool Lists(const ColliderState& s) const;

    // "" while the marks agree, else the first problem (the world checks that each
    // collider marked `dirty` is listed).
    [[nodiscard]] std::string Validate() const;

private:
    std::vector<std::uint64_t> bodies_;
    bool anyBody_ = false;
    std::vector<ColliderState*> statics_;
};

template <class Visit>
void DirtySet::TakeBodies(Visit&& visit) {
    if (!anyBody_)
        return;
    anyBody_ = false;
    for (std::size_t word = 0; word < bodies_.size(); ++word) {
        while (bodies_[word] != 0) {
            const int bit = std::countr_zero(bodies_[word]);
            bodies_[word] &= bodies_[word] - 1;
            visit(word * 64 + static_cast<std::size_t>(bit));
        }
    }
}

}  // namespace Platform
