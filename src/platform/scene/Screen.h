#pragma once
// Screen: the size of the game's screen in pixels (the window's drawable size,
// or --screen in headless runs). Portrait 540x960 until set.

namespace Platform {

class Screen {
public:
    [[nodiscard]] static int Width() { return width_; }
    [[nodiscard]] static int Height() { return height_; }
    static void SetSize(int width, int height) {
        width_ = width;
        height_ = height;
    }

private:
    inline static int width_ = 540;
    inline static int height_ = 960;
};

}  // namespace Platform
