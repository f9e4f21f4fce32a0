#pragma once
// GroundCache: the ground heights below the blob shadows' casters, kept from frame to
// frame. Asking the ground (a physics ray for every caster) cost more than the rest of
// gathering a scene, and a crowd on the move asked hundreds a frame. The ground is flat
// over metres, so a height is asked again when its caster is more than kNearMetres (on
// any axis) from where it was last asked, and otherwise once every
// kReaskFrames frames, each caster on a frame of its own, so ground that appears or goes
// under a still caster (a bridge laid under it) shows within that many frames.
// Entries of casters not seen for a while are dropped. The entries sit in one open
// table (a crowd's thousand take some tens of kilobytes, which stay in the cache), not
// in nodes of their own scattered over the heap. No GL.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/math/Vector3.h"

namespace Platform {

class GroundCache {
public:
    using Probe = std::function<std::optional<float>(Vector3)>;
    static constexpr std::uint32_t kReaskFrames = 30;
    static constexpr float kNearMetres = 0.2f;

    // Starts a frame; entries unseen for a few turns go.
    void BeginFrame();
    // The ground height below `at` for the caster `key` (any pointer unique to it while it
    // lives): the probe's answer, asked now or kept from an earlier frame.
    [[nodiscard]] std::optional<float> HeightBelow(const void* key, Vector3 at, const Probe& probe);
    // Asks the memory, without waiting, for where `key`'s height most likely lies: for a
    // loop that will ask for it a few casters later.
    void Prefetch(const void* key) const {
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
        const void* key = nullptr;  // null: a free slot
        Vector3 at;
        std::optional<float> height;
        std::uint32_t asked = 0;  // the frame it was asked on
        std::uint32_t seen = 0;
    };
    // The slot of `key`, or the free slot where it goes (linear probing from its hash).
    [[nodiscard]] std::size_t SlotOf(const void* key) const;
    // Where `key`'s search starts: Fibonacci hashing, the top bits of the address (its low
    // bits are alignment) times 2^64 over the golden ratio, which spreads objects laid out
    // at a regular stride.
    [[nodiscard]] std::size_t FirstSlotOf(const void* key) const {
        return static_cast<std::size_t>(
            (static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(key)) >> 4) *
                0x9E3779B97F4A7C15ull >>
            shift_);
    }
    // Puts every entry in a table of `capacity` slots (a power of two).
    void Rebuild(std::size_t capacity);

    std::vector<Entry> slots_;  // at most half full
    int shift_ = 64;            // 64 less log2 of the slots' count: the hash's top bits
    std::size_t size_ = 0;
    std::uint32_t frame_ = 0;
};

}  // namespace Platform
