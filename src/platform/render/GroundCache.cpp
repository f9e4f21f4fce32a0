#include "platform/render/GroundCache.h"

#include <algorithm>
#include <cmath>

namespace Platform {

namespace {

// A caster that moved less than this from where its height was asked keeps it. The ground
// under the game's things is flat over metres (road pieces, platforms), so a height asked a
// step away still holds; at a step's edge the blob follows within this distance.
constexpr float kNear = GroundCache::kNearMetres;
constexpr std::uint32_t kForgetFrames = 4 * GroundCache::kReaskFrames;

}  // namespace

std::size_t GroundCache::SlotOf(ObjectId key) const {
    const std::size_t mask = slots_.size() - 1;
    std::size_t i = FirstSlotOf(key);
    while (!IsFree(slots_[i]) && !(slots_[i].key == key))
        i = (i + 1) & mask;
    return i;
}

void GroundCache::Rebuild(std::size_t capacity) {
    std::vector<Entry> old = std::move(slots_);
    slots_.assign(capacity, Entry{});
    shift_ = 64;
    for (std::size_t c = capacity; c > 1; c >>= 1)
        --shift_;
    for (const Entry& e : old) {
        if (!IsFree(e))
            slots_[SlotOf(e.key)] = e;
    }
}

void GroundCache::BeginFrame() {
    ++frame_;
    if (frame_ % kForgetFrames != 0 || size_ == 0)
        return;
    // Removing from an open table breaks its probe chains: build it again without them.
    for (Entry& e : slots_) {
        if (!IsFree(e) && frame_ - e.seen > kForgetFrames) {
            e.key = ObjectId{};
            --size_;
        }
    }
    Rebuild(slots_.size());
}

std::optional<float> GroundCache::HeightBelow(ObjectId key, Vector3 at, const Probe& probe) {
    if (2 * (size_ + 1) > slots_.size())
        Rebuild(std::max<std::size_t>(64, 2 * slots_.size()));
    Entry& e = slots_[SlotOf(key)];
    const bool fresh = IsFree(e);
    if (fresh) {
        e = Entry{};
        e.key = key;
        ++size_;
    }
    e.seen = frame_;
    const bool moved = std::fabs(at.x - e.at.x) > kNear || std::fabs(at.y - e.at.y) > kNear ||
                       std::fabs(at.z - e.at.z) > kNear;
    // Each caster's turn comes on a frame of its own, so the asks spread over the frames.
    const std::uint32_t turn = key.index;
    const bool due = (frame_ + turn) % kReaskFrames == 0 && e.asked != frame_;
    if (fresh || moved || due) {
        e.at = at;
        e.height = probe(at);
        e.asked = frame_;
    }
    return e.height;
}

}  // namespace Platform
