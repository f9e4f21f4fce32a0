#pragma once
// UiAtlas: the UI's pictures (sprites and labels) copied into one texture, so a whole
// canvas draws in one call instead of one per picture. Each picture sits with a border
// of its own edge pixels around it, so linear filtering at its edges reads what a
// texture of its own clamped to its edge would. Pictures are packed on first use and
// kept; when the atlas is full it starts afresh (the UI at once, with that frame's
// pictures; the next frame otherwise). A picture too large to fit is drawn from its own
// texture. Needs a current GL context.

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/render/AtlasPacker.h"

namespace Platform {

// A picture's place in the atlas, in texture coordinates (v down, as the UI's).
struct AtlasRegion {
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    // The atlas coordinates of (u, v) in the picture.
    [[nodiscard]] float U(float u) const { return u0 + u * (u1 - u0); }
    [[nodiscard]] float V(float v) const { return v0 + v * (v1 - v0); }
};

class UiAtlas {
public:
    using Pixels = std::shared_ptr<const std::vector<std::uint8_t>>;  // RGBA rows, top down
    static constexpr int kSize = 1024;

    UiAtlas();
    ~UiAtlas();
    UiAtlas(const UiAtlas&) = delete;
    UiAtlas& operator=(const UiAtlas&) = delete;

    // Starts a frame: an atlas that overflowed in the last one is emptied.
    void BeginFrame();
    // Empties it now (but for the white texel): what was drawn from it is drawn already.
    void Clear() { Reset(); }
    // Where the `width` x `height` picture `pixels` sits, copied in on first use; none
    // when it does not fit (this frame).
    [[nodiscard]] std::optional<AtlasRegion> Place(const Pixels& pixels, int width, int height);
    // A white texel, for the UI's untextured quads.
    [[nodiscard]] AtlasRegion White() const { return white_; }
    [[nodiscard]] unsigned GetId() const { return id_; }

private:
    void Reset();

    unsigned id_ = 0;
    AtlasPacker packer_{kSize, kSize};
    // By the pixels' address; holding them keeps the address from being reused.
    std::unordered_map<const void*, std::pair<Pixels, AtlasRegion>> placed_;
    AtlasRegion white_;
    bool overflowed_ = false;
};

}  // namespace Platform
