#pragma once
// The windowed runs of the game: play in a window, and --screenshot, which
// draws the frame at game time --at through a hidden window (SDL's offscreen
// driver when there is no display, so it works on machines without one).

#include <optional>

#include "app/Options.h"
#include "platform/render/Renderer.h"

namespace App {

// A frame longer than this (a breakpoint, a stalled machine, a tab that was
// hidden) counts as this long, so the game never leaps through walls after a pause.
constexpr float kMaxFrameTime = 0.1f;

// The pieces every windowed loop shares (the desktop's and the browser's):
// the window's pointer events go to the runtime's PointerInput; blob shadows
// fall on the physics ground; the renderer draws the options' assets.
void FeedPointer(Platform::Runtime& runtime, Platform::Window& window);
void UsePhysicsGround(Platform::RenderService& render);
[[nodiscard]] Platform::RendererDesc RendererFor(const Options& options);

// Whether a window can be shown here (a display, or SDL_VIDEODRIVER set on purpose).
[[nodiscard]] bool CanOpenWindow();
// Plays in a window until it is closed or a limit of the options is reached;
// returns the exit code, or nothing when no window could be opened (the caller
// runs the headless demo instead).
[[nodiscard]] std::optional<int> RunWindowed(const Options& options);
// Runs at the fixed frame time and writes the screenshot at --at; goes on headless
// to --max-seconds when that is later. Returns the exit code.
[[nodiscard]] int RunScreenshot(const Options& options);

}  // namespace App
