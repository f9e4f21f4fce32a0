// Level render benchmark: plays shipped levels (and a stress level of 1,000 mobs) with the
// built-in bot at 540x960 in a hidden offscreen window and draws every frame, splitting each
// drawn frame's wall time into the renderer's own CPU time, the time inside GL calls and the
// tail (present + glFinish) where the software rasteriser finishes the pixels; prints the
// draw calls and triangles per frame beside them. Each level runs in a process of its own.
//
//     build/release/bench/render/bench_render_level [LEVEL|stress ...] [--seconds S]
//         [--mobs N] [--still FRAMES] [--write-stress FILE]

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/GameHost.h"
#include "app/Options.h"
#include "app/WindowLoop.h"
#include "platform/data/Json.h"
#include "platform/log/Log.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

#include "Conditions.h"
#include "FrameSplit.h"
#include "GlTiming.h"

namespace fs = std::filesystem;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmFrames = 30;  // shaders, textures and labels made, not measured
constexpr int kLevels = 15;

struct Settings {
    double seconds = 20;
    int mobs = 1000;
    int still = 0;  // frames drawn of the last moment after play, the game stopped
};

// The first level's road with `mobs` mobs standing in a grid on it, a metre apart across
// and 0.85 along (their capsules are 0.8 wide), from z = 12 on. Their detection spheres
// shrink to 1.5 so a thousand of them do not make a million trigger pairs: the figure is
// the renderer's, and the crowd only stirs where the boy and the girl walk into it.
bool WriteStressLevel(const fs::path& file, int mobs) {
    std::ifstream in(fs::path(ROADGUARD_ASSETS_DIR) / "levels" / "Level1.json");
    Platform::Json level = Platform::Json::parse(in, nullptr, false);
    if (level.is_discarded())
        return false;
    level["name"] = "Level 1";  // the boy's references name the level's root
    for (Platform::Json& child : level["children"]) {
        if (child.value("name", "") != "Mobs")
            continue;
        child["children"] = Platform::Json::array();
        constexpr int kColumns = 13;
        for (int i = 0; i < mobs; ++i) {
            const float x = static_cast<float>(i % kColumns) - 6.0f;
            const float z = 12.0f + 0.85f * static_cast<float>(i / kColumns);
            child["children"].push_back(
                {{"template", "templates/Mob.json"},
                 {"name", "Mob " + std::to_string(i)},
                 {"position", {x, 0, z}},
                 {"overrides", {{"Detection", {{"SphereCollider", {{"radius", 1.5}}}}}}}});
        }
    }
    std::ofstream out(file, std::ios::trunc);
    out << level.dump(1) << '\n';
    return static_cast<bool>(out);
}

struct Counts {
    std::vector<double> drawCalls, triangles, instances, culled;
};

void PrintCounts(const char* name, std::vector<double>& v) {
    std::printf(" %s %.0f median, %.0f max;", name, Bench::Quantile(v, 0.5),
                *std::max_element(v.begin(), v.end()));
}

// Plays `levelFile` for the settings' seconds, drawing every frame; prints one summary.
int RunLevel(const std::string& label, const std::string& levelFile, const Settings& settings) {
    if (!Platform::Window::HasDisplay())
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    Platform::Log::SetConsoleLevel(Platform::Log::Level::Warning);
    App::Options options;
    options.testLevelFile = levelFile;
    options.autoplay = true;
    options.seed = 1;
    options.assetsDir = ROADGUARD_ASSETS_DIR;
    const fs::path save =
        fs::temp_directory_path() / ("roadguard-bench-render-" + std::to_string(::getpid()));
    options.savePath = save.string();
    std::unique_ptr<Platform::Window> window =
        Platform::Window::Open({.title = "bench",
                                .width = options.screenWidth,
                                .height = options.screenHeight,
                                .hidden = true,
                                .vsync = false,
                                .maxAspect = App::kWidestAspect});
    if (!window)
        return 1;
    int code = 0;
    {
        App::GameHost host(options);
        if (!host.Setup())
            return 1;
        window->UpdateScreenSize();
        Platform::Runtime& runtime = host.GetRuntime();
        Platform::RenderService* service =
            Platform::InstallRenderer(runtime, *window, App::RendererFor(options), false);
        if (!service)
            return 1;
        App::UsePhysicsGround(*service);
        Platform::Renderer& renderer = service->GetRenderer();
        const double loadBefore = Bench::LoadAverage();

        std::vector<Bench::FrameSplit> frames;
        Counts counts;
        const int total = static_cast<int>(settings.seconds / kFrame);
        for (int i = 0; i < total && window->PumpEvents(); ++i) {
            host.RunFrame(kFrame);
            const Bench::FrameSplit split =
                Bench::TimeFrame([&] { renderer.Render(runtime); }, [&] { window->Present(); });
            if (i == 0)
                Bench::GlTiming::Install();  // every entry point has been resolved
            if (i < kWarmFrames)
                continue;
            frames.push_back(split);
            const Platform::RenderStats& s = renderer.GetStats();
            counts.drawCalls.push_back(s.drawCalls);
            counts.triangles.push_back(s.triangles);
            counts.instances.push_back(s.instances);
            counts.culled.push_back(s.culled);
        }
        // The last moment again and again, the game stopped: a fixed scene, and a profile
        // of the renderer alone.
        std::vector<Bench::FrameSplit> still;
        for (int i = 0; i < settings.still; ++i) {
            still.push_back(
                Bench::TimeFrame([&] { renderer.Render(runtime); }, [&] { window->Present(); }));
        }
        Bench::GlTiming::Remove();
        if (!still.empty()) {
            const Bench::SplitSummary sum = Bench::Summarise(still);
            const Bench::FrameSplit &m = sum.median, &p = sum.p95;
            const Platform::RenderStats& s = renderer.GetStats();
            std::printf(
                "%s, last moment drawn %zu times: %d draw calls, %d triangles, %d shapes, %d "
                "culled\n  ms/frame median (p95): own %.3f (%.3f) | GL calls %.3f (%.3f) = upload "
                "%.3f + draw %.3f + state %.3f | present+finish %.2f (%.2f) | frame %.2f (%.2f)\n",
                label.c_str(), still.size(), s.drawCalls, s.triangles, s.instances, s.culled, m.own,
                p.own, m.Gl(), p.Gl(), m.upload, m.draw, m.state, m.tail, p.tail, m.frame, p.frame);
        }
        if (frames.empty()) {
            std::printf("%s: no frame drawn\n", label.c_str());
            code = 1;
        } else {
            const Bench::SplitSummary sum = Bench::Summarise(frames);
            const Bench::FrameSplit &m = sum.median, &p = sum.p95;
            std::printf("%s: %zu frames, load average %.1f to %.1f;", label.c_str(), frames.size(),
                        loadBefore, Bench::LoadAverage());
            PrintCounts("draw calls", counts.drawCalls);
            PrintCounts("triangles", counts.triangles);
            PrintCounts("shapes drawn", counts.instances);
            PrintCounts("culled", counts.culled);
            std::printf(
                "\n  ms/frame median (p95): own %.3f (%.3f) | GL calls %.3f (%.3f) = upload "
                "%.3f + draw %.3f + state %.3f, %d calls | present+finish %.2f (%.2f) | "
                "frame %.2f (%.2f)\n",
                m.own, p.own, m.Gl(), p.Gl(), m.upload, m.draw, m.state, m.glCalls, m.tail, p.tail,
                m.frame, p.frame);
        }
        std::fflush(stdout);
    }
    std::error_code ec;
    fs::remove(save, ec);
    return code;
}

// Runs RunLevel in a child process, so each level starts from a fresh process's state
// and GL context.
int RunInChild(const std::string& label, const std::string& levelFile, const Settings& settings) {
    std::fflush(stdout);
    const pid_t pid = ::fork();
    if (pid < 0)
        return 1;
    if (pid == 0)
        std::_Exit(RunLevel(label, levelFile, settings));
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
    Settings settings;
    std::vector<std::string> which;
    std::string writeStress;
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--seconds" && i + 1 < argc) {
            settings.seconds = std::atof(argv[++i]);
        } else if (a == "--mobs" && i + 1 < argc) {
            settings.mobs = std::atoi(argv[++i]);
        } else if (a == "--still" && i + 1 < argc) {
            settings.still = std::atoi(argv[++i]);
        } else if (a == "--write-stress" && i + 1 < argc) {
            writeStress = argv[++i];
        } else if (a == "stress" || (!a.empty() && a[0] != '-')) {
            which.emplace_back(a);
        } else {
            std::fprintf(stderr,
                         "usage: bench_render_level [LEVEL|stress ...] [--seconds S] [--mobs N] "
                         "[--still FRAMES] [--write-stress FILE]\n");
            return 2;
        }
    }
    if (settings.seconds <= 0 || settings.mobs < 0 || settings.still < 0) {
        std::fprintf(stderr, "--seconds must be above 0, --mobs and --still at least 0\n");
        return 2;
    }
    if (!writeStress.empty())
        return WriteStressLevel(writeStress, settings.mobs) ? 0 : 1;
    if (which.empty()) {
        for (int l = 1; l <= kLevels; ++l)
            which.push_back(std::to_string(l));
        which.emplace_back("stress");
    }
    {
        // The conditions, from a context of the same kind the levels draw with.
        if (!Platform::Window::HasDisplay())
            setenv("SDL_VIDEODRIVER", "offscreen", 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            auto window = Platform::Window::Open(
                {.title = "bench", .width = 540, .height = 960, .hidden = true, .vsync = false});
            if (window)
                Bench::PrintConditions("start");
            std::fflush(stdout);
            std::_Exit(window ? 0 : 1);
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    std::printf(
        "540x960 offscreen, %.0f s of bot play per level at 60 frames/s, every frame "
        "drawn, the first %d not counted; clock pair %.0f ns per timed GL call\n",
        settings.seconds, kWarmFrames, Bench::GlTiming::ClockPairNs());
    int failed = 0;
    const fs::path stressFile =
        fs::temp_directory_path() / ("roadguard-stress-" + std::to_string(::getpid()) + ".json");
    for (const std::string& w : which) {
        if (w == "stress") {
            if (!WriteStressLevel(stressFile, settings.mobs)) {
                std::fprintf(stderr, "cannot write the stress level\n");
                ++failed;
                continue;
            }
            failed += RunInChild("stress (" + std::to_string(settings.mobs) + " mobs)",
                                 stressFile.string(), settings) != 0;
        } else {
            const int n = std::atoi(w.c_str());
            if (n < 1 || n > kLevels) {
                std::fprintf(stderr, "no level '%s' (1 to %d, or stress)\n", w.c_str(), kLevels);
                ++failed;
                continue;
            }
            failed += RunInChild("level " + w, "levels/Level" + w + ".json", settings) != 0;
        }
    }
    std::error_code ec;
    fs::remove(stressFile, ec);
    return failed ? 1 : 0;
}
