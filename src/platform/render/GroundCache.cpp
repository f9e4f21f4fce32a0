#include "platform/render/GroundCache.h"

#include <cmath>

namespace Platform {

namespace {

// A caster that moved less than this from where its height was asked keeps it. The ground
// under the game's things is flat over metres (road pieces, platforms), so a height asked a
// step away still holds; at a step's edge the blob follows within this distance.
constexpr float kNear = GroundCache::kNearMetres;
constexpr std::uint32_t kForgetFrames = 4 * GroundCache::kReaskFrames;

}  // namespace

void GroundCache::BeginFrame() {
    ++frame_;
    if (frame_ % kForgetFrames != 0)
        return;
    std::erase_if(entries_,
                  [this](const auto& e) { return frame_ - e.second.seen > kForgetFrames; });
}

std::optional<float> GroundCache::HeightBelow(const void* key, Vector3 at, const Probe& probe) {
    auto [it, fresh] = entries_.try_emplace(key);
    Entry& e = it->second;
    e.seen = frame_;
    const bool moved = std::fabs(at.x - e.at.x) > kNear || std::fabs(at.y - e.at.y) > kNear ||
                       std::fabs(at.z - e.at.z) > kNear;
    // Each caster's turn comes on a frame of its own, so the asks spread over the frames.
    const auto turn = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(key) >> 4);
    const bool due = (frame_ + turn) % kReaskFrames == 0 && e.asked != frame_;
    if (fresh || moved || due) {
        e.at = at;
        e.height = probe(at);
        e.asked = frame_;
    }
    return e.height;
}

}  // namespace Platform
