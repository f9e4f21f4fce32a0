#pragma once
// Private to platform/physics: LayerCounts, how many colliders on bodies are on each
// layer, solid and trigger apart, and a bit per layer that has any. A query on layers
// no collider on a body is on can only be answered by a static collider (StaticIndex).
// The world counts a collider as it attaches to a body, counts it again when its watch
// sees it on another layer, and uncounts it as it detaches; Validate checks the bits
// against the counts (the world checks the counts against its colliders).

#include <array>
#include <cstdint>
#include <string>

namespace Platform {

class LayerCounts {
public:
    void Count(int layer, bool trigger) {
        if (CountsOf(trigger)[static_cast<std::size_t>(layer)]++ == 0)
            LayersOf(trigger) |= std::uint32_t{1} << layer;
    }
    void Uncount(int layer, bool trigger) {
        if (--CountsOf(trigger)[static_cast<std::size_t>(layer)] == 0)
            LayersOf(trigger) &= ~(std::uint32_t{1} << layer);
    }
    // A bit per layer with at least one collider of the kind on a body.
    [[nodiscard]] std::uint32_t GetSolidLayers() const { return solidLayers_; }
    [[nodiscard]] std::uint32_t GetTriggerLayers() const { return triggerLayers_; }
    [[nodiscard]] std::uint32_t GetCount(int layer, bool trigger) const {
        return (trigger ? triggerCounts_ : solidCounts_)[static_cast<std::size_t>(layer)];
    }

    // "" while each layer's bit says whether its count is above zero.
    [[nodiscard]] std::string Validate() const {
        for (int layer = 0; layer < 32; ++layer) {
            const std::uint32_t bit = std::uint32_t{1} << layer;
            if (((solidLayers_ & bit) != 0) != (GetCount(layer, false) > 0) ||
                ((triggerLayers_ & bit) != 0) != (GetCount(layer, true) > 0))
                return "layer " + std::to_string(layer) + "'s bit disagrees with its count";
        }
        return "";
    }

private:
    std::array<std::uint32_t, 32>& CountsOf(bool trigger) {
        return trigger ? triggerCounts_ : solidCounts_;
    }
    std::uint32_t& LayersOf(bool trigger) { return trigger ? triggerLayers_ : solidLayers_; }

    std::uint32_t solidLayers_ = 0;
    std::uint32_t triggerLayers_ = 0;
    std::array<std::uint32_t, 32> solidCounts_{};
    std::array<std::uint32_t, 32> triggerCounts_{};
};

}  // namespace Platform
