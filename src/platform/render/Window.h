#pragma once
// Window: the game's window with its GL context (OpenGL 3.3 core, or GLES 3.0
// where that is all there is), opened through SDL. Portrait 540x960 by
// default, resizable and high-DPI aware.
//
// The game draws into the viewport: the whole drawable, or, where the drawable
// is wider than `maxAspect` (width / height), a centred strip of that aspect
// with bars left and right, so a landscape window shows the portrait game
// rather than a stretched one. The screen size the game sees (Platform::Screen)
// is the viewport's size in pixels and follows resizes.
//
// PumpEvents turns SDL's events into the app's callbacks: pointer presses,
// moves and releases from the mouse's left button and from the first finger (released
// when the last finger lifts, so a second finger left resting keeps the hold),
// in pixels from the top-left of the viewport (so a press left of it has a
// negative x); visibility changes (minimised or focus lost: hidden; restored
// or focused: shown); a lost GL device (the browser took the WebGL context
// away, or SDL reports a device reset: every GL object is gone); and closing,
// which makes PumpEvents return false. With SDL_VIDEODRIVER=offscreen it renders
// without any display. Only one window exists at a time.
//
// In the browser the drawable is the canvas's own buffer, at most
// kMaxPixelRatio device pixels per CSS pixel: a phone's full resolution costs
// its GPU more than the picture gains, and the UI is sharp at two.

#include <functional>
#include <memory>
#include <string>

namespace Platform {

// The most device pixels per CSS pixel the browser's canvas gets.
inline constexpr double kMaxPixelRatio = 2.0;

struct WindowDesc {
    std::string title = "Roadguard";
    int width = 540;
    int height = 960;
    bool hidden = false;  // screenshots and benchmarks need no visible window
    bool vsync = true;
    // Refuse SDL's fallback to its offscreen driver when no display answers (a stale
    // DISPLAY): a window nobody sees is no window to play in.
    bool requireDisplay = false;
    // The widest viewport, as width / height; 0 lets the game fill any window.
    float maxAspect = 0;
};

// A rectangle of drawable pixels, from the top-left.
struct WindowViewport {
    int x = 0, y = 0, width = 0, height = 0;
    constexpr bool operator==(const WindowViewport&) const = default;
};

enum class WindowPointer { Down, Move, Up };

// The GL device's state as the device handler hears it.
enum class WindowDevice {
    Lost,      // nothing can be drawn until it is back (the browser's context loss)
    Restored,  // back, empty: every shader, buffer and texture must be made again
};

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
    // Sleeps until an event arrives or `timeoutMs` passes, then handles what came,
    // as PumpEvents does. For a minimised window, which has nothing to draw.
    [[nodiscard]] bool WaitEvents(int timeoutMs);
    // Whether the window is minimised (or hidden): nothing it draws would be seen.
    [[nodiscard]] bool IsMinimised() const;
    void SetPointerHandler(std::function<void(WindowPointer, float x, float y)> handler);
    // `shown` false when the game goes out of sight, true when it comes back.
    void SetVisibilityHandler(std::function<void(bool shown)> handler);
    // Called from PumpEvents when the GL device is lost and when it is back. SDL's
    // device reset on the desktop is a loss and a restore at once.
    void SetDeviceHandler(std::function<void(WindowDevice)> handler);
    // Whether the device is lost now (and nothing drawn would be seen).
    [[nodiscard]] bool IsDeviceLost() const;

    // Sets Platform::Screen to the viewport's size again (after something else set it).
    void UpdateScreenSize();
    [[nodiscard]] int GetDrawableWidth() const;
    [[nodiscard]] int GetDrawableHeight() const;
    // Where the game draws inside the drawable.
    [[nodiscard]] WindowViewport GetViewport() const;
    // The viewport for a drawable of this size: all of it, or the centred strip of
    // `maxAspect` where it is wider (0: all of it, whatever its shape).
    [[nodiscard]] static WindowViewport FitViewport(int drawableWidth, int drawableHeight,
                                                    float maxAspect);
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
