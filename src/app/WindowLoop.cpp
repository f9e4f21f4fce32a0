#include "app/WindowLoop.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "app/GameHost.h"
#include "app/Registration.h"
#include "platform/input/PointerInput.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace App {

namespace {

constexpr double kTimeEpsilon = 1e-6;
// How long a minimised window sleeps between looks at its events.
constexpr int kMinimisedWaitMs = 100;

}  // namespace

void FeedPointer(Platform::Runtime& runtime, Platform::Window& window) {
    window.SetPointerHandler([&runtime](Platform::WindowPointer type, float x, float y) {
        Platform::PointerInput* input = runtime.GetService<Platform::PointerInput>();
        if (!input)
            return;
        switch (type) {
            case Platform::WindowPointer::Down:
                input->PointerDown(x, y);
                break;
            case Platform::WindowPointer::Move:
                input->PointerMove(x, y);
                break;
            case Platform::WindowPointer::Up:
                input->PointerUp(x, y);
                break;
        }
    });
}

// Blob shadows fall on the ground and platform colliders below an object; where there
// is none (a level without colliders, the edge of the road), on the road's plane y = 0.
void UsePhysicsGround(Platform::RenderService& render) {
    const Platform::LayerMask ground = Platform::LayerMask::GetMask({"Ground", "PlatformPart"});
    render.GetRenderer().SetGroundProbe([ground](Platform::Vector3 p) -> std::optional<float> {
        Platform::RaycastHit hit;
        if (Platform::Physics::Raycast(Platform::Ray(p, Platform::Vector3::Down()), 200, ground,
                                       hit, Platform::QueryTriggerInteraction::Ignore)) {
            return hit.point.y;
        }
        return 0.0f;
    });
}

Platform::RendererDesc RendererFor(const Options& options) {
    return {.assetsRoot = options.assetsDir.empty() ? DefaultAssetsDir() : options.assetsDir,
            .fontPath = {}};
}

bool CanOpenWindow() {
    return Platform::Window::HasDisplay();
}

std::optional<int> RunWindowed(const Options& options) {
    // The window comes first and goes last: the renderer's GL objects die with the runtime.
    std::unique_ptr<Platform::Window> window =
        Platform::Window::Open({.title = "Roadguard",
                                .width = options.screenWidth,
                                .height = options.screenHeight,
                                .hidden = false,
                                .vsync = true,
                                .requireDisplay = true,
                                .maxAspect = kWidestAspect});
    if (!window)
        return std::nullopt;
    GameHost host(options);
    if (!host.Setup())
        return kExitFailure;
    window->UpdateScreenSize();  // the drawable's pixels, which high-DPI screens multiply
    Platform::Runtime& runtime = host.GetRuntime();
    Platform::RenderService* render =
        Platform::InstallRenderer(runtime, *window, RendererFor(options));
    if (!render)
        return kExitFailure;
    UsePhysicsGround(*render);
    FeedPointer(runtime, *window);
    window->SetVisibilityHandler([&host](bool shown) { host.SetShown(shown); });
    // SDL's device reset: the GL objects are gone; the renderer makes them again.
    window->SetDeviceHandler([render](Platform::WindowDevice change) {
        if (change == Platform::WindowDevice::Restored)
            (void)render->Rebuild();
    });

    auto last = std::chrono::steady_clock::now();
    while (window->PumpEvents() && !host.ShouldStop()) {
        if (window->IsMinimised()) {
            // Nothing drawn would be seen and the game is paused: wait for the window to
            // come back rather than drawing at 60 frames a second. No frame runs meanwhile,
            // so a recording and its replay skip the same stretch.
            if (!window->WaitEvents(kMinimisedWaitMs))
                break;
            last = std::chrono::steady_clock::now();
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        const float dt = std::min(kMaxFrameTime, std::chrono::duration<float>(now - last).count());
        last = now;
        host.RunFrame(dt);
        // Where vsync does not hold frames back (a virtual display), stop at 60 per second.
        const auto next = now + std::chrono::microseconds(16'600);
        if (std::chrono::steady_clock::now() < next)
            std::this_thread::sleep_until(next);
    }
    return host.Finish();
}

int RunScreenshot(const Options& options) {
    if (!CanOpenWindow())
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    std::unique_ptr<Platform::Window> window =
        Platform::Window::Open({.title = "Roadguard",
                                .width = options.screenWidth,
                                .height = options.screenHeight,
                                .hidden = true,
                                .vsync = false,
                                .maxAspect = kWidestAspect});
    if (!window)
        return kExitFailure;
    GameHost host(options);
    if (!host.Setup())
        return kExitFailure;
    window->UpdateScreenSize();
    Platform::Runtime& runtime = host.GetRuntime();
    Platform::RenderService* render =
        Platform::InstallRenderer(runtime, *window, RendererFor(options), false);
    if (!render)
        return kExitFailure;
    UsePhysicsGround(*render);

    bool ok = true;
    auto shoot = [&] {
        render->RequestScreenshot(options.screenshotFile, [&ok](bool written) { ok = written; });
        render->RenderFrame(runtime);
        if (ok)
            Platform::Log::Info("screenshot at {:.3f} s written to {}", host.GetGameTime(),
                                options.screenshotFile);
    };
    bool shot = false;
    // Frame 0 is the loaded scene, before any frame has run.
    if (options.screenshotAt <= 0) {
        runtime.Frame(0);
        shoot();
        shot = true;
    }
    while (!host.ShouldStop() && (!shot || options.maxSeconds || options.maxLevels)) {
        // SDL turns SIGINT and SIGTERM into a quit event: an interrupted run stops.
        if (!window->PumpEvents()) {
            Platform::Log::Error("interrupted at {:.3f} s; no screenshot written",
                                 host.GetGameTime());
            (void)host.Finish();
            return kExitFailure;
        }
        host.RunFrame(options.frameTime);
        if (!shot && host.GetGameTime() + kTimeEpsilon >= options.screenshotAt) {
            shoot();
            shot = true;
        }
    }
    if (!shot) {
        Platform::Log::Warning("the run ended before --at {}; the screenshot shows its end",
                               options.screenshotAt);
        shoot();
    }
    const int code = host.Finish();
    return ok ? code : kExitFailure;
}

}  // namespace App
