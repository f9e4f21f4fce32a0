#include "platform/render/AtlasPacker.h"

namespace Platform {

std::optional<AtlasSpot> AtlasPacker::Place(int w, int h) {
    if (w <= 0 || h <= 0 || w > width_ || h > height_)
        return std::nullopt;
    // The lowest shelf it fits on without wasting more than a third of the shelf's height.
    Shelf* best = nullptr;
    for (Shelf& s : shelves_) {
        if (s.height >= h && s.height * 2 <= h * 3 && s.used + w <= width_ &&
            (!best || s.height < best->height))
            best = &s;
    }
    if (!best) {
        if (top_ + h > height_)
            return std::nullopt;
        shelves_.push_back({top_, h, 0});
        top_ += h;
        best = &shelves_.back();
    }
    const AtlasSpot spot{best->used, best->y};
    best->used += w;
    return spot;
}

void AtlasPacker::Clear() {
    shelves_.clear();
    top_ = 0;
}

}  // namespace Platform
