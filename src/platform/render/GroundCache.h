#pragma once
// GroundCache: the ground heights below the blob shadows' casters, kept from frame to
// frame. Asking the ground (a physics ray for every caster) cost more than the rest of
// gathering a scene, and a crowd on the move asked hundreds a frame. The ground is flat
// over metres, so a height is asked again when its caster is more than kNearMetres (on
// any axis) from where it was last asked, and otherwise once every
// kReaskFrames frames, each caster on a frame of its own, so ground that appears or goes
// under a still caster (a bridge laid under it) shows within that many frames.
// Entries of casters not seen for a while are dropped. A caster is named by its object's
// id, a slot of the object table and its generation: an address or a slot is handed out
// again once its object is freed, and a new caster there must not inherit the height the
// freed one was given. The entries sit in one open
// table (a crowd's thousand take some tens of kilobytes, which stay in the cache), not
// in nodes of their own scattered over the heap. No GL.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/math/Vector3.h"
#include "platform/scene/Object.h"

namespace Platform {

class GroundCache {
public:
    using Probe = std::function<std::optional<float>(Vector3)>;
    static constexpr std::uint32_t kReaskFrames = 30;
    static constexpr float kNearMetres = 0.2f;

    // Starts a frame; entries unseen for a few turns go.
    void BeginFrame();
    // The ground height below `at` for the caster `key` (its object's id): the probe's
    // answer, asked now or kept from an earlier frame.
    [[nodiscard]] std::optional<float> HeightBelow(ObjectId key, Vector3 at, const Probe& probe);
    // Asks the memory, without waiting, for where `key`'s height most likely lies: for a
    // loop that will ask for it a few casters later.
    void Prefetch(ObjectId key) const {
        if (!slots_.empty())
            __builtin_prefetch(&slots_[FirstSlotOf(key)]);
    }
    // Forgets every height (a new probe, or ground the caller knows has changed).
    void Clear() {
        slots_.clear();
        size_ = 0;
    }
    [[nodiscard]] std::size_t GetSize() const { return size_; }

private:
    struct Entry {
        ObjectId key;  // generation 0 (no object's): a free slot
        Vector3 at;
        std::optional<float> height;
        std::uint32_t asked = 0;  // the frame it was asked on
        std::uint32_t seen = 0;
    };
    // The slot of `key`, or the free slot where it goes (linear probing from its hash).
    [[nodiscard]] std::size_t SlotOf(ObjectId key) const;
    // Where `key`'s search starts: Fibonacci hashing, the top bits of its table slot times
    // 2^64 over the golden ratio, which spreads objects made one after another (whose slots
    // are often consecutive). Live objects never share a slot.
    [[nodiscard]] std::size_t FirstSlotOf(ObjectId key) const {
        return static_cast<std::size_t>(std::uint64_t{key.index} * 0x9E3779B97F4A7C15ull >> shift_);
    }
    [[nodiscard]] static bool IsFree(const Entry& e) { return e.key.generation == 0; }
    // Puts every entry in a table of `capacity` slots (a power of two).
    void Rebuild(std::size_t capacity);

    std::vector<Entry> slots_;  // at most half full
    int shift_ = 64;            // 64 less log2 of the slots' count: the hash's top bits
    std::size_t size_ = 0;
    std::uint32_t frame_ = 0;
};

}  // namespace Platform
