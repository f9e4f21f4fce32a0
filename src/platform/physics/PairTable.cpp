/*
 * Keeps touching pairs in reusable slots, with a link to each pair in both colliders' own lists.
 * Add and Free change the slot and the two lists together, and each pair records its place in
 * either list, so Free needs no search. Freed slots go on a stack that Add draws from before
 * growing the table. The two validators check the agreement from opposite ends, one from the slots
 * and the other from a collider's links.
 */
#include "platform/physics/PairTable.h"

#include <string>

#include "platform/physics/PhysicsWorldImpl.h"

namespace Platform {

// Either list will do, since Add links a pair from both sides; on equal sizes the list of `a` is
// searched.
ContactPair* PairTable::Find(const ColliderState& a, const ColliderState& b) {
    // The side with fewer pairs is searched: a body's collider rather than the ground.
    const bool fromA = a.pairs.size() <= b.pairs.size();
    const ColliderState& from = fromA ? a : b;
    const std::uint32_t other = fromA ? b.index : a.index;
    for (const PairLink& link : from.pairs) {
        if (link.other == other)
            return &pairs_[link.pair];
    }
    return nullptr;
}

// Does not look for an existing pair, so the caller must know that the two differ and are not
// paired yet.
ContactPair& PairTable::Add(ColliderState& a, ColliderState& b, bool trigger) {
    std::uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(pairs_.size());
        // Growing may move the whole table, so ContactPair pointers and references taken earlier
        // must not be used after an Add; slots and PairRefs stay good.
        pairs_.emplace_back();
    }
    ContactPair& p = pairs_[slot];
    p.sides[0] = &a;
    p.sides[1] = &b;
    // The places are read before the links are pushed, when each list's size is the index its new
    // link will get.
    p.at[0] = static_cast<std::uint32_t>(a.pairs.size());
    p.at[1] = static_cast<std::uint32_t>(b.pairs.size());
    p.seen = -1;
    p.trigger = trigger;
    p.frozen = false;
    a.pairs.push_back({.other = b.index, .pair = slot});
    b.pairs.push_back({.other = a.index, .pair = slot});
    return p;
}

void PairTable::Free(ContactPair& p) {
    const std::uint32_t slot = SlotOf(p);
    for (int side = 0; side < 2; ++side) {
        std::vector<PairLink>& list = p.sides[side]->pairs;
        const std::uint32_t at = p.at[side];
        // The last link fills the gap, and the pair it names must learn its new place: removing
        // place 1 of 4 moves the link at 3 to 1 and sets that pair's place to 1. If the link is
        // already last, it is just popped.
        if (at + 1 != list.size()) {
            list[at] = list.back();
            ContactPair& moved = pairs_[list[at].pair];
            moved.at[moved.sides[0] == p.sides[side] ? 0 : 1] = at;
        }
        list.pop_back();
    }
    p.sides[0] = p.sides[1] = nullptr;
    // Add leaves the generation alone, so a reference made at generation 4 stays stale when the
    // slot is used again at 5.
    ++p.generation;
    free_.push_back(slot);
}

// The free list is read first, because the walk over the slots needs listedFree to tell a properly
// freed slot from a lost one.
std::string PairTable::Validate() const {
    std::vector<bool> listedFree(pairs_.size(), false);
    for (const std::uint32_t slot : free_) {
        if (slot >= pairs_.size() || pairs_[slot].sides[0] || listedFree[slot])
            return "pair slot " + std::to_string(slot) + " is listed free but is not";
        listedFree[slot] = true;
    }
    for (std::uint32_t slot = 0; slot < pairs_.size(); ++slot) {
        const ContactPair& p = pairs_[slot];
        const std::string name = "pair " + std::to_string(slot);
        if (!p.sides[0] || !p.sides[1]) {
            if (p.sides[0] || p.sides[1] || !listedFree[slot])
                return name + " is half free, or free and not listed";
            continue;
        }
        if (p.sides[0] == p.sides[1])
            return name + " pairs a collider with itself";
        for (int side = 0; side < 2; ++side) {
            const ColliderState& self = *p.sides[side];
            const ColliderState& other = *p.sides[1 - side];
            if (!self.component || !other.component)
                return name + " has a side that left the world";
            if (p.at[side] >= self.pairs.size() || self.pairs[p.at[side]].pair != slot ||
                self.pairs[p.at[side]].other != other.index)
                return name + " is not where it says in its side's list";
        }
    }
    // Only the slot's range is checked: a stale reference is allowed here, as Get turns it into
    // null.
    for (const auto* list : {&seen_[0], &seen_[1], &revived_}) {
        for (const PairRef& ref : *list) {
            if (ref.pair >= pairs_.size())
                return "a step's list names pair slot " + std::to_string(ref.pair) +
                       ", past the table";
        }
    }
    return "";
}

std::string PairTable::ValidateLinks(const ColliderState& s) const {
    for (std::uint32_t i = 0; i < s.pairs.size(); ++i) {
        const PairLink& link = s.pairs[i];
        if (link.pair >= pairs_.size())
            return "collider " + std::to_string(s.index) + " lists a pair past the table";
        const ContactPair& p = pairs_[link.pair];
        const int side = p.sides[0] == &s ? 0 : p.sides[1] == &s ? 1 : -1;
        // Comparing places also catches a pair listed twice: with links at 2 and 5 and a recorded
        // place of 2, the one at 5 fails.
        if (side < 0 || p.at[side] != i)
            return "collider " + std::to_string(s.index) + " lists pair " +
                   std::to_string(link.pair) + ", which does not list it there";
    }
    return "";
}

}  // namespace Platform
