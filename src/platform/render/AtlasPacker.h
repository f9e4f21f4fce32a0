#pragma once
// AtlasPacker: places rectangles in a fixed-size atlas on shelves, rows of rising
// height filled left to right; nothing is freed one at a time, the caller clears the
// whole atlas when it is full. Pixels, top-left origin. No GL.

#include <optional>
#include <vector>

namespace Platform {

struct AtlasSpot {
    int x = 0, y = 0;
};

class AtlasPacker {
public:
    AtlasPacker(int width, int height) : width_(width), height_(height) {}
    // A free place for a `w` x `h` rectangle, none when the atlas has no room left for it
    // (or it is larger than the atlas, or empty).
    [[nodiscard]] std::optional<AtlasSpot> Place(int w, int h);
    void Clear();
    [[nodiscard]] int GetWidth() const { return width_; }
    [[nodiscard]] int GetHeight() const { return height_; }

private:
    struct Shelf {
        int y, height, used;
    };
    int width_, height_;
    int top_ = 0;  // below the last shelf
    std::vector<Shelf> shelves_;
};

}  // namespace Platform
