// Whole levels through the game as it runs headless (every game component, the
// UI, tweens, animation and physics; no drawing):
//
//     build/release/bench/level/bench_level
//
// - level/stress/<N>: a generated level of one straight road of 400 units with N
//   mobs (50, 200, 1,000, 3,000) all running at the girl while she walks her
//   path, the boy standing by. So that she keeps walking, mobs on the layer
//   "Enemy" pass through her. A frame is 1/60 s; the counters say how much of it
//   the physics step takes and how much everything else adds to the step's own
//   time (goal at 200 mobs: at most 15 %).
// - level/spread/<N>: the same with the road as long as N mobs need to stand as
//   far apart as 200 do on 400 units (2 units of road a mob): a crowd that grows
//   without growing denser.
// - level/reload: a reload of the game scene between two shipped levels (level
//   1 and level 2 in turn), its teardown, the load and the new level's first
//   frame timed (goal: at most two frames of a 60 Hz budget, 33.3 ms).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "SideBySide.h"
#include "app/GameHost.h"
#include "core/GameManager.h"
#include "core/Level.h"
#include "core/LevelHandler.h"
#include "core/SaveLoadManager.h"
#include "girl/GirlBehaviour.h"
#include "mobs/Mob.h"
#include "platform/data/Json.h"
#include "platform/data/ProjectSettings.h"
#include "platform/log/Log.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Runtime.h"
#include "ui/UIManager.h"

namespace {

namespace fs = std::filesystem;
using Game::Scripts::Core::GameManager;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kRoadEnd = 400;
constexpr float kRoadPerMob = 2;  // level/spread: 200 mobs' spacing on the 400-unit road

// A folder of its own for each run's level and save.
struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() /
               ("roadguard-bench-level-" + std::to_string(std::random_device{}()));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

// The shipped first level, stretched: one straight road of `roadEnd` units, the girl's
// path along it, the finish at its end and N mobs in five columns spread over it.
fs::path WriteStressLevel(const fs::path& dir, int mobs, float roadEnd) {
    using Platform::Json;
    Json level = Json::parse(std::ifstream(fs::path(ROADGUARD_ASSETS_DIR) / "levels/Level1.json"));
    Json children = Json::array();
    for (Json& c : level["children"]) {
        const std::string name = c.value("name", "");
        if (name.rfind("Road", 0) == 0 || name == "Kerbs" || name == "Water" || name == "Islands")
            continue;  // replaced by one long road
        if (name == "Escort") {
            Json points = Json::array();
            for (float z = 12; z < roadEnd - 10; z += 12)
                points.push_back({0, 0, z});
            c["overrides"]["Path"]["SplineFollower"]["points"] = points;
            c["overrides"]["End Point"]["position"] = {0, 0, roadEnd};
        } else if (name == "Finish" || name == "Last Point") {
            c["position"] = {0, 0, roadEnd - 4};
        } else if (name == "End Position") {
            c["position"] = {0, 0, roadEnd + 4};
        } else if (name == "Level End Mob") {
            c["position"] = {-5, 0, roadEnd + 8};
        } else if (name == "Diamonds") {
            c["children"] = Json::array();
        } else if (name == "Mobs") {
            Json list = Json::array();
            const int rows = (mobs + 4) / 5;
            for (int i = 0; i < mobs; ++i) {
                const int row = i / 5, column = i % 5;
                const float z = rows <= 1 ? 20.0f
                                          : 20.0f + (roadEnd - 40.0f) * static_cast<float>(row) /
                                                        static_cast<float>(rows - 1);
                list.push_back({{"template", "templates/Mob.json"},
                                {"name", "Mob " + std::to_string(i)},
                                {"position", {-6.0f + 3.0f * static_cast<float>(column), 0, z}}});
            }
            c["children"] = list;
        }
        children.push_back(c);
    }
    children.push_back(
        {{"name", "Road"},
         {"layer", "Ground"},
         {"position", {0, -0.5f, roadEnd / 2 - 15}},
         {"scale", {14, 1, roadEnd + 30}},
         {"components",
          Json::array({{{"type", "MeshRenderer"}, {"mesh", "Box"}, {"color", "#545961"}},
                       {{"type", "BoxCollider"}}})}});
    level["children"] = children;
    const fs::path file = dir / "Stress.json";
    std::ofstream(file) << level.dump(1);
    return file;
}

// One headless run of the game, as the program makes it.
struct Run;
// A measured frame (its own function, for profilers to tell it from the set-up's).
[[gnu::noinline]] void MeasuredFrame(Run& run);

struct Run {
    TempDir dir;
    std::unique_ptr<App::GameHost> host;

    explicit Run(const std::string& testLevel, std::optional<int> level = {}) {
        Platform::Log::SetConsoleLevel(Platform::Log::Level::Error);
        GameManager::CanStart = GameManager::IsRunning = GameManager::IsLevelEnd = false;
        App::Options o;
        o.headless = true;
        o.seed = 1;
        o.savePath = (dir.path / "save.db").string();
        o.testLevelFile = testLevel;
        o.level = level;
        host = std::make_unique<App::GameHost>(o);
        if (!host->Setup())
            host.reset();
    }
    ~Run() {
        host.reset();
        LevelHandler::SetTestLevelOverride({});
    }
    void Frame() { host->RunFrame(kFrame); }
    Platform::Runtime& Runtime() { return host->GetRuntime(); }
};

void MeasuredFrame(Run& run) {
    run.Frame();
}

// range(0): the mobs; `spread`: the road as long as they need at 200 mobs' spacing.
void BM_StressLevel(benchmark::State& state, bool spread) {
    const int mobs = static_cast<int>(state.range(0));
    const float road = spread ? kRoadPerMob * static_cast<float>(mobs) : kRoadEnd;
    TempDir levelDir;
    Run run(WriteStressLevel(levelDir.path, mobs, road).string());
    if (!run.host) {
        state.SkipWithError("the game did not start");
        return;
    }
    for (int i = 0; i < 5; ++i)
        run.Frame();
    auto* ui = UIManager::Get();
    if (!ui) {
        state.SkipWithError("no UI manager");
        return;
    }
    ui->StartGame();
    for (int i = 0; i < 600 && !GameManager::IsRunning; ++i)
        run.Frame();
    // Every mob runs at her from now on, through her.
    const int enemy = Platform::LayerMask::NameToLayer("Enemy");
    const int girl = Platform::LayerMask::NameToLayer("Girl");
    Platform::Physics::IgnoreLayerCollision(enemy, girl);
    int active = 0;
    run.Runtime().ForEachObject([&active](const Platform::GameObject& o) {
        if (auto* mob = o.GetComponent<::Mob>()) {
            mob->Activate();
            ++active;
        }
    });
    for (int i = 0; i < 60; ++i)
        run.Frame();
    const Platform::PhysicsWorld* world = run.Runtime().GetService<Platform::PhysicsWorld>();
    const double stepBefore = world->GetStepSeconds();
    auto girlZ = [] {
        const GirlBehaviour* walker = GirlBehaviour::Get();
        return walker ? walker->GetTransform().GetPosition().z : 0.0f;
    };
    const float girlBefore = girlZ();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state)
        MeasuredFrame(run);
    const double frames =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double step = world->GetStepSeconds() - stepBefore;
    const auto n = static_cast<double>(state.iterations());
    state.counters["mobs"] = active;
    state.counters["step_ms"] = 1e3 * step / n;
    state.counters["others_ms"] = 1e3 * (frames - step) / n;
    state.counters["others_per_step"] = step > 0 ? (frames - step) / step : 0;
    state.counters["running"] = GameManager::IsRunning;
    state.counters["girl_dz"] = girlZ() - girlBefore;  // she walked this far meanwhile
}

void BM_Reload(benchmark::State& state) {
    Run run("", 0);
    if (!run.host) {
        state.SkipWithError("the game did not start");
        return;
    }
    for (int i = 0; i < 30; ++i)
        run.Frame();
    int next = 1;
    for (auto _ : state) {
        // As the result panel's button does, with the saved level written first.
        SaveLoadManager::SetLevel(next);
        next = 1 - next;
        run.Runtime().LoadScene("Game");
        run.Frame();  // the old scene torn down, the new one loaded at the end of the frame
        run.Frame();  // the new level's first frame: its start hooks
        state.PauseTiming();
        // The level asked for is the one that came.
        const LevelHandler* handler = LevelHandler::Get();
        const Level* level = handler ? handler->GetLevel() : nullptr;
        const std::string expected = "Level " + std::to_string(2 - next);
        if (!level || level->GetGameObject().GetName() != expected) {
            state.SkipWithError(("the reload did not bring " + expected).c_str());
            break;
        }
        for (int i = 0; i < 10; ++i)
            run.Frame();
        state.ResumeTiming();
    }
}

}  // namespace

int main(int argc, char** argv) {
    // 10 s of game time; ROADGUARD_BENCH_FRAMES sets another count (to profile the frames
    // rather than the set-up), which renames the figures.
    const char* frames = std::getenv("ROADGUARD_BENCH_FRAMES");
    const int count = frames ? std::max(1, std::atoi(frames)) : 600;
    for (int mobs : {50, 200, 1000, 3000}) {
        benchmark::RegisterBenchmark("level/stress", BM_StressLevel, false)
            ->Arg(mobs)
            ->Iterations(count)
            ->Unit(benchmark::kMillisecond);
    }
    for (int mobs : {1000, 3000}) {
        benchmark::RegisterBenchmark("level/spread", BM_StressLevel, true)
            ->Arg(mobs)
            ->Iterations(count)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("level/reload", BM_Reload)
        ->Iterations(20)
        ->Unit(benchmark::kMillisecond);
    return Bench::RunSideBySide(
        argc, argv,
        {{.name = "all but the physics step, over the step's own time, at 50 mobs",
          .numerator = "level/stress/50/iterations:600",
          .denominator = "",
          .goal = 0,
          .counter = "others_per_step"},
         {.name = "all but the physics step, over the step's own time, at 200 mobs",
          .numerator = "level/stress/200/iterations:600",
          .denominator = "",
          .goal = 0.15,
          .counter = "others_per_step"},
         {.name = "all but the physics step, over the step's own time, at 1000 mobs",
          .numerator = "level/stress/1000/iterations:600",
          .denominator = "",
          .goal = 0,
          .counter = "others_per_step"},
         {.name = "the frame at 3000 mobs, ms (one 60 Hz frame: 16.7)",
          .numerator = "level/stress/3000/iterations:600",
          .denominator = "",
          .goal = 1000.0 / 60.0},
         {.name = "reload between two shipped levels, ms (two 60 Hz frames: 33.3)",
          .numerator = "level/reload/iterations:20",
          .denominator = "",
          .goal = 1000.0 / 30.0}});
}
