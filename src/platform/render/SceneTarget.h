#pragma once
// Private to platform/render: SceneTarget, the offscreen picture the 3-D scene
// is drawn into when it is drawn at less than the screen's resolution (a colour
// and a depth buffer of the scaled size), then stretched over the game's
// viewport with linear filtering before the UI is drawn on top at full
// resolution. Needs a current GL context; its GL objects go with it.

namespace Platform {

class SceneTarget {
public:
    SceneTarget() = default;
    ~SceneTarget();
    SceneTarget(const SceneTarget&) = delete;
    SceneTarget& operator=(const SceneTarget&) = delete;

    // Binds a target of `width` x `height` for drawing (made or resized as needed)
    // and sets the viewport and scissor to all of it. False, with GL as it was,
    // when this GL cannot make one; the caller then draws straight to the screen.
    [[nodiscard]] bool Begin(int width, int height);
    // Stretches the picture over the default framebuffer's rectangle (GL's bottom-left
    // origin) and binds the default framebuffer again.
    void End(int x, int y, int width, int height) const;
    [[nodiscard]] int GetWidth() const { return width_; }
    [[nodiscard]] int GetHeight() const { return height_; }

private:
    void Destroy();

    unsigned framebuffer_ = 0, colour_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
    bool unsupported_ = false;  // this GL refused a target once: never try again
};

}  // namespace Platform
