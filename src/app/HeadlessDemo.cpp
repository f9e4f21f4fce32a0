#include "app/HeadlessDemo.h"

#include <cstdio>

#include "app/GameHost.h"
#include "core/GameManager.h"
#include "platform/input/PointerInput.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace App {

namespace {

// The menu fades in over its first 0.2 s; tap after that.
constexpr double kTapTime = 0.5;

void QueueTapOnPlay(GameHost& host) {
    Platform::Runtime& runtime = host.GetRuntime();
    Platform::GameObject* play =
        runtime.GetActiveScene().FindByPath("/Canvas/Main Menu/Play Button");
    auto* rect = play ? play->GetComponent<Platform::RectTransform>() : nullptr;
    auto* input = runtime.GetService<Platform::PointerInput>();
    if (!rect || !input) {
        std::puts("demo: the main menu has no play button; the scene runs as it is");
        return;
    }
    const Platform::Vector2 at = rect->GetScreenRect().Center();
    input->AddReplayEvents({{Platform::PointerEventType::Down, at, kTapTime},
                            {Platform::PointerEventType::Up, at, kTapTime + 0.05}});
    std::printf("demo: tapping PLAY at (%.0f, %.0f) at %.1f s\n", at.x, at.y, kTapTime);
}

}  // namespace

int RunHeadlessDemo(Options options) {
    options.headless = true;
    if (!options.maxSeconds)
        options.maxSeconds = 30;
    GameHost host(options);
    if (!host.Setup())
        return kExitFailure;
    if (options.inputFile.empty())
        QueueTapOnPlay(host);
    const int code = host.RunHeadless();
    const RunReport& report = host.GetReport();
    std::printf("demo: %.1f s of game time in %ld frames; %zu level(s) started; the game is %s\n",
                host.GetGameTime(), host.GetRuntime().GetClock().frameCount,
                report.GetLevels().size(),
                Game::Scripts::Core::GameManager::IsRunning ? "running" : "not running");
    return code;
}

}  // namespace App
