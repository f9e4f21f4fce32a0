// roadguard in the browser. The page (web/index.html) loads this program with
// its assets packed beside it and the save folder read from the browser's
// persistent storage (web/pre.js). main opens the canvas's WebGL 2 context,
// sets the game up and hands the frame loop to the browser: one frame per
// animation frame, which the browser stops while the tab is hidden. While the
// browser has taken the WebGL context away no frame runs (the game clock
// stands still); when it gives it back the renderer makes its GL objects again
// and the game plays on from where it was. The scene's resolution follows the
// frames' pace (RenderScale).
//
// The page reaches the running game through the exported roadguard_* functions
// below (a snapshot for tests, the run report, ending a level from a test).

#include <emscripten.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "app/GameHost.h"
#include "app/Options.h"
#include "app/WindowLoop.h"
#include "core/GameManager.h"
#include "platform/audio/Audio.h"
#include "platform/data/Json.h"
#include "platform/data/Snapshot.h"
#include "platform/device/Haptics.h"
#include "platform/log/Log.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "services/AnalyticsHandler.h"

namespace {

namespace fs = std::filesystem;

// What the save folder held when it was last copied to the browser's storage:
// the names, sizes and change times of its files.
std::string SaveFolderState(const fs::path& folder) {
    std::string state;
    std::error_code ec;
    for (const fs::directory_entry& e : fs::directory_iterator(folder, ec)) {
        const auto size =
            static_cast<unsigned long long>(e.is_regular_file(ec) ? e.file_size(ec) : 0);
        const auto changed =
            static_cast<long long>(e.last_write_time(ec).time_since_epoch().count());
        state += e.path().filename().string() + ':' + std::to_string(size) + ':' +
                 std::to_string(changed) + ';';
    }
    return state;
}

struct WebRun {
    std::unique_ptr<Platform::Window> window;
    std::unique_ptr<App::GameHost> host;
    Platform::RenderService* render = nullptr;  // owned by the host's runtime
    int losses = 0;                             // times the browser took the context
    fs::path saveFolder;
    std::string savedState;
    std::string text;  // the last text handed to the page; valid until the next call
    double lastMs = 0;
    bool firstFrame = true;
    bool finished = false;
};

WebRun* run = nullptr;

// Copies the save folder to the browser's storage when a write changed it:
// every SQLite commit and analytics line, within the frame that made it.
void PersistIfChanged() {
    const std::string state = SaveFolderState(run->saveFolder);
    if (state == run->savedState)
        return;
    run->savedState = state;
    EM_ASM(if (Module.roadguardPersist) Module.roadguardPersist(););
}

void Frame() {
    if (run->finished)
        return;
    const double now = emscripten_get_now();
    const float interval = static_cast<float>((now - run->lastMs) / 1000.0);
    const float dt = std::min(App::kMaxFrameTime, interval);
    run->lastMs = now;
    (void)run->window->PumpEvents();
    if (run->window->IsDeviceLost())
        return;  // nothing to draw with: the game waits, its clock stopped
    if (run->render && !run->firstFrame)
        run->render->AddFrameInterval(interval);
    run->host->RunFrame(run->firstFrame ? 0.0f : dt);
    PersistIfChanged();
    if (run->firstFrame) {
        run->firstFrame = false;
        EM_ASM(if (Module.roadguardFirstFrame) Module.roadguardFirstFrame(););
    }
    if (run->host->ShouldStop()) {
        run->finished = true;
        emscripten_cancel_main_loop();
        (void)run->host->Finish();
        PersistIfChanged();
    }
}

}  // namespace

extern "C" {

// The snapshot the command line's --dump writes, as JSON text.
EMSCRIPTEN_KEEPALIVE const char* roadguard_snapshot() {
    if (!run || !run->host)
        return "null";
    run->text = Platform::Snapshot::Take(run->host->GetRuntime()).dump();
    return run->text.c_str();
}

// The run report so far (the command line's --report), as JSON text.
EMSCRIPTEN_KEEPALIVE const char* roadguard_report() {
    if (!run || !run->host)
        return "null";
    const Platform::Clock& clock = run->host->GetRuntime().GetClock();
    run->text = run->host->GetReport()
                    .ToJson(clock.frameCount, clock.time, emscripten_get_now() / 1000.0,
                            run->host->GetRuntime().GetSceneLoadCount(),
                            run->host->GetRuntime().GetService<Platform::Haptics>())
                    .dump();
    return run->text.c_str();
}

// The renderer's state, as JSON text: whether the GL context is lost, how often it
// was lost and rebuilt, the drawable's size and the scene's share of it.
EMSCRIPTEN_KEEPALIVE const char* roadguard_render_state() {
    if (!run || !run->render)
        return "null";
    run->text =
        Platform::Json{
            {"lost", run->window->IsDeviceLost()},
            {"losses", run->losses},
            {"rebuilds", run->render->GetRebuildCount()},
            {"drawable", {run->window->GetDrawableWidth(), run->window->GetDrawableHeight()}},
            {"sceneScale", run->render->GetRenderer().GetSceneScale()}}
            .dump();
    return run->text.c_str();
}

// Ends the level being played as won (nonzero) or lost, as its end would:
// a test's way to the result panel before the game can be won by hand.
EMSCRIPTEN_KEEPALIVE int roadguard_end_level(int won) {
    using Game::Scripts::Core::GameManager;
    if (!run || !GameManager::CanStart)
        return 0;
    if (won)
        GameManager::OnLevelCompleted();
    else
        GameManager::OnLevelFailed();
    return 1;
}

}  // extern "C"

int main() {
    // A page has no command line: the game starts one way, its save in the folder that
    // web/pre.js keeps in the browser's storage. (Leaving the parser out spares every
    // download about 60 kB.)
    App::Options options;
    options.savePath = "/save/save.db";

    run = new WebRun();
    // The canvas's size comes from the page's style sheet; these are only its first guess.
    run->window = Platform::Window::Open({.title = "Roadguard",
                                          .width = options.screenWidth,
                                          .height = options.screenHeight,
                                          .hidden = false,
                                          .vsync = true});
    if (!run->window) {
        EM_ASM(if (Module.roadguardFailed) Module.roadguardFailed("no WebGL 2 context"););
        return App::kExitFailure;
    }
    run->host = std::make_unique<App::GameHost>(options);
    if (!run->host->Setup()) {
        EM_ASM(if (Module.roadguardFailed) Module.roadguardFailed("the game could not start"););
        return App::kExitFailure;
    }
    run->window->UpdateScreenSize();
    Platform::Runtime& runtime = run->host->GetRuntime();
    Platform::RenderService* render =
        Platform::InstallRenderer(runtime, *run->window, App::RendererFor(options));
    if (!render)
        return App::kExitFailure;
    App::UsePhysicsGround(*render);
    App::FeedPointer(runtime, *run->window);
    run->render = render;
    render->SetAdaptiveScale(true);
    run->window->SetDeviceHandler([](Platform::WindowDevice change) {
        if (change == Platform::WindowDevice::Lost) {
            ++run->losses;
            Platform::Log::Warning("the browser took the WebGL context away; the game waits");
            return;
        }
        // Extensions a context had are gone with it; ask for them again.
        EM_ASM(if (GL.currentContext && GL.initExtensions) GL.initExtensions(GL.currentContext););
        if (!run->render->Rebuild())
            EM_ASM(if (Module.roadguardFailed)
                       Module.roadguardFailed("the restored WebGL context cannot draw"););
    });
    run->window->SetVisibilityHandler([](bool shown) {
        AnalyticsHandler::OnAppVisibilityChanged(shown);
        if (auto* audio = run->host->GetRuntime().GetService<Platform::Audio>())
            audio->SetPaused(!shown);
        PersistIfChanged();
    });
    run->saveFolder = fs::path(options.savePath).parent_path();
    run->lastMs = emscripten_get_now();
    Platform::Log::Info("running in the browser; the save is {}", options.savePath);
    // 0: at the browser's animation-frame rate; false: main returns and the game lives on.
    emscripten_set_main_loop(Frame, 0, false);
    return App::kExitOk;
}
