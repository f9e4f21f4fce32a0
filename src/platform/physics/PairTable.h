#pragma once
// Private to platform/physics: PairTable, the world's touching pairs. Two colliders
// touching (or overlapping, for a trigger) are a pair from the step they meet until they
// part or one of them leaves the world; each pair lives in a slot of this table, and
// both sides list it (ColliderState::pairs, a PairLink each) so that a collider's
// partners are found without a search of the table. A freed slot is taken again by the
// next new pair, its generation bumped, so a PairRef kept in a list reads as stale.
// The table also keeps the lists each step makes of its pairs: the ones found touching,
// by the step's parity (a step checks the last step's list for pairs that ended), and
// the frozen ones a waking body revived.
//
// Validate checks what the rest rests on: a live pair's sides list it at the places it
// records, with each other's slot; a free slot has no sides and is listed free once.

#include <cstdint>
#include <string>
#include <vector>

namespace Platform {

struct ColliderState;

// A pair slot as a step's lists hold it: stale once the slot is freed.
struct PairRef {
    std::uint32_t pair = 0;
    std::uint32_t generation = 0;
};

// A pair as one of its sides lists it.
struct PairLink {
    std::uint32_t other = 0;  // the other side's collider slot
    std::uint32_t pair = 0;   // slot in the PairTable
};

// A pair whose two sides sleep is frozen: kept as it is, looked at again only when a
// side wakes, so resting bodies cost nothing in a step.
struct ContactPair {
    ColliderState* sides[2] = {nullptr, nullptr};  // null while the slot is free
    std::uint32_t at[2] = {0, 0};                  // its place in each side's list
    std::uint32_t generation = 0;                  // bumped when the slot is freed
    long seen = -1;                                // the last step it was found touching
    bool trigger = false;
    bool frozen = false;
};

class PairTable {
public:
    // The pair of `a` and `b`, or null (the side with fewer pairs is searched).
    [[nodiscard]] ContactPair* Find(const ColliderState& a, const ColliderState& b);
    // A new pair of `a` and `b`, listed by both, in the slot freed last (or a new one).
    ContactPair& Add(ColliderState& a, ColliderState& b, bool trigger);
    // Ends a pair: both sides stop listing it and its slot is free, a new generation.
    void Free(ContactPair& p);

    [[nodiscard]] ContactPair& At(std::uint32_t slot) { return pairs_[slot]; }
    [[nodiscard]] std::uint32_t SlotOf(const ContactPair& p) const {
        return static_cast<std::uint32_t>(&p - pairs_.data());
    }
    [[nodiscard]] PairRef RefOf(const ContactPair& p) const { return {SlotOf(p), p.generation}; }
    // The pair a reference names, or null once its slot was freed (or never was one).
    [[nodiscard]] ContactPair* Get(PairRef ref) {
        if (ref.pair >= pairs_.size())
            return nullptr;
        ContactPair& p = pairs_[ref.pair];
        return p.generation == ref.generation && p.sides[0] ? &p : nullptr;
    }

    // The pairs found touching in `step`, kept until the step after next reuses the list.
    [[nodiscard]] std::vector<PairRef>& SeenIn(long step) { return seen_[step & 1]; }
    // A frozen pair looked at again in this step, as if it had touched in the last one.
    void Revive(ContactPair& p) {
        p.frozen = false;
        revived_.push_back(RefOf(p));
    }
    [[nodiscard]] const std::vector<PairRef>& GetRevived() const { return revived_; }
    void ClearRevived() { revived_.clear(); }

    // "" while the table and its sides' lists agree, else the first problem found;
    // ValidateLinks checks one collider's list against the table (the world asks it of
    // every collider, so that pairs and links are one-to-one).
    [[nodiscard]] std::string Validate() const;
    [[nodiscard]] std::string ValidateLinks(const ColliderState& s) const;

private:
    std::vector<ContactPair> pairs_;  // slots
    std::vector<std::uint32_t> free_;
    std::vector<PairRef> seen_[2];  // pairs found touching, by step parity
    std::vector<PairRef> revived_;  // frozen pairs of what woke, checked in this step
};

}  // namespace Platform
