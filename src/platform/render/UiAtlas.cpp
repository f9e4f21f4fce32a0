/*
 * Place takes each picture in: it checks the size, answers repeats from placed_, and otherwise
 * asks the packer for a spot, pads the pixels through Bordered and uploads them into the one
 * texture. A picture that finds no spot only raises overflowed_; the emptying waits for the next
 * BeginFrame or an explicit Clear, so regions handed out earlier in the frame keep pointing at
 * their own pixels. Reset puts the white texel back each time, so White has a region from
 * construction on.
 */
#include "platform/render/UiAtlas.h"

#include <algorithm>

#include "platform/render/GlApi.h"

namespace Platform {

namespace {

constexpr int kBorder = 1;  // linear filtering reads one texel past a picture's edge

// `pixels` (w x h) with a border of its edge texels around it, (w + 2) x (h + 2).
std::vector<std::uint8_t> Bordered(const std::vector<std::uint8_t>& pixels, int w, int h) {
    const int bw = w + 2 * kBorder, bh = h + 2 * kBorder;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(bw) * static_cast<std::size_t>(bh) * 4);
    for (int y = 0; y < bh; ++y) {
        // Clamping repeats the outer rows: with h = 3, y runs 0..4 and sy reads 0, 0, 1, 2, 2.
        // Needs w and h of at least 1, which Place checks first.
        const int sy = std::clamp(y - kBorder, 0, h - 1);
        for (int x = 0; x < bw; ++x) {
            const int sx = std::clamp(x - kBorder, 0, w - 1);
            const std::size_t from = (static_cast<std::size_t>(sy) * static_cast<std::size_t>(w) +
                                      static_cast<std::size_t>(sx)) *
                                     4;
            const std::size_t to = (static_cast<std::size_t>(y) * static_cast<std::size_t>(bw) +
                                    static_cast<std::size_t>(x)) *
                                   4;
            std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(from), 4,
                        out.begin() + static_cast<std::ptrdiff_t>(to));
        }
    }
    return out;
}

}  // namespace

UiAtlas::UiAtlas() {
    glGenTextures(1, &id_);
    glBindTexture(GL_TEXTURE_2D, id_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // Only level 0 exists, and GL's default minifying filter expects mipmaps, so the texture would
    // be incomplete without this.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    Reset();
}

UiAtlas::~UiAtlas() {
    glDeleteTextures(1, &id_);
}

void UiAtlas::Reset() {
    placed_.clear();
    packer_.Clear();
    overflowed_ = false;
    // The white texel first, where its border keeps filtering white.
    static const auto white =
        std::make_shared<const std::vector<std::uint8_t>>(std::vector<std::uint8_t>(4, 255));
    const std::optional<AtlasRegion> w = Place(white, 1, 1);
    // Read at the texel's centre only, so filtering never reaches past it.
    white_ = {(w->u0 + w->u1) / 2, (w->v0 + w->v1) / 2, (w->u0 + w->u1) / 2, (w->v0 + w->v1) / 2};
}

void UiAtlas::BeginFrame() {
    if (overflowed_)
        Reset();
}

std::optional<AtlasRegion> UiAtlas::Place(const Pixels& pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0 ||
        pixels->size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return std::nullopt;
    // Found by address alone, so a buffer must keep one shape: the same pixels asked for as 4 x 2
    // and then 2 x 4 get the first region back.
    if (const auto it = placed_.find(pixels.get()); it != placed_.end())
        return it->second.second;
    const std::optional<AtlasSpot> spot = packer_.Place(width + 2 * kBorder, height + 2 * kBorder);
    if (!spot) {
        overflowed_ = true;
        return std::nullopt;
    }
    const std::vector<std::uint8_t> bordered = Bordered(*pixels, width, height);
    glBindTexture(GL_TEXTURE_2D, id_);
    // RGBA rows are multiples of 4 bytes, so this alignment reads the tightly packed rows without
    // gaps.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, spot->x, spot->y, width + 2 * kBorder, height + 2 * kBorder,
                    GL_RGBA, GL_UNSIGNED_BYTE, bordered.data());
    constexpr float kInv = 1.0f / static_cast<float>(kSize);
    // The region leaves the border out: a 30 x 10 picture at spot (0, 0) takes 32 x 12 texels, and
    // its region runs from 1/1024 to 31/1024 across and 1/1024 to 11/1024 down.
    const AtlasRegion region{static_cast<float>(spot->x + kBorder) * kInv,
                             static_cast<float>(spot->y + kBorder) * kInv,
                             static_cast<float>(spot->x + kBorder + width) * kInv,
                             static_cast<float>(spot->y + kBorder + height) * kInv};
    placed_.emplace(pixels.get(), std::pair{pixels, region});
    return region;
}

}  // namespace Platform
