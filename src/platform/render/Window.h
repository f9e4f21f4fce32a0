#pragma once
// Window: the game's window with its GL context (OpenGL 3.3 core, or GLES 3.0
// where that is all there is), opened through SDL. Portrait 540x960 by
// default, resizable and high-DPI aware; the screen size the game sees
// (Platform::Screen) is the drawable size in pixels and follows resizes.
// PumpEvents turns SDL's events into the app's callbacks: pointer presses,
// moves and releases from the mouse's left button and from the first finger
// (pixels from the top-left of the drawable); visibility changes (minimised or
// focus lost: hidden; restored or focused: shown); and closing, which makes
// PumpEvents return false. With SDL_VIDEODRIVER=offscreen it renders without
// any display. Only one window exists at a time.

#include <functional>
#include <memory>
#include <string>

namespace Platform {

struct WindowDesc {
    std::string title = "Roadguard";
    int width = 540;
    int height = 960;
    bool hidden = false;  // screenshots and benchmarks need no visible window
    bool vsync = true;
    // Refuse SDL's fallback to its offscreen driver when no display answers (a stale
    // DISPLAY): a window nobody sees is no window to play in.
    bool requireDisplay = false;
};

enum class WindowPointer { Down, Move, Up };

class Window {
public:
    // Opens the window and its context, or logs why not and returns null.
    [[nodiscard]] static std::unique_ptr<Window> Open(const WindowDesc& desc);
    // Whether there is somewhere to show a window: a display server, or a video
    // driver chosen on purpose through SDL_VIDEODRIVER (offscreen counts).
    [[nodiscard]] static bool HasDisplay();

    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Handles every pending event; false once the window has been closed.
    [[nodiscard]] bool PumpEvents();
    void SetPointerHandler(std::function<void(WindowPointer, float x, float y)> handler);
    // `shown` false when the game goes out of sight, true when it comes back.
    void SetVisibilityHandler(std::function<void(bool shown)> handler);

    // Sets Platform::Screen to the drawable size again (after something else set it).
    void UpdateScreenSize();
    [[nodiscard]] int GetDrawableWidth() const;
    [[nodiscard]] int GetDrawableHeight() const;
    // Whether the context is GLES rather than desktop GL (shaders differ in their header).
    [[nodiscard]] bool IsGles() const;
    // Shows the frame drawn since the last call.
    void Present();

    struct Impl;

private:
    explicit Window(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace Platform
