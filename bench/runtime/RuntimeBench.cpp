// Scene runtime costs: a frame of 1,000 components that each do a little real
// work (their frame hook runs their callback list, whose entry moves their
// object), loading a 1,000-object scene of them from JSON and tearing it down
// again, and instantiating a 50-object template (its teardown timed too):
//
//     build/release/bench/runtime/bench_runtime
//
// Each figure is the median of 5 repetitions (--benchmark_repetitions sets
// another count), printed with the machine's cores and load average.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "SideBySide.h"
#include "platform/data/AssetLibrary.h"
#include "platform/data/Instantiate.h"
#include "platform/data/Reflect.h"
#include "platform/log/Log.h"
#include "platform/scene/Callback.h"

namespace {

using namespace Platform;

// A mover as the game writes them: its frame hook runs its callback list, whose
// entry moves the object along z (a transform write).
class Walker : public Component {
public:
    float speed = 0.6f;  // units a second
    static void Reflect(TypeBuilder<Walker>& t) { t.Field("speed", &Walker::speed); }

    void Start() override { onUpdate_.Add(Callback::Bind(*this, &Walker::Move)); }
    void Update() override {
        if (!onUpdate_.IsEmpty())
            onUpdate_.Invoke();
    }

private:
    void Move() {
        Transform& t = GetTransform();
        t.SetPosition(t.GetPosition() + Vector3{0, 0, speed / 60});
    }
    CallbackList onUpdate_;
};

struct Assets {
    std::filesystem::path root;

    Assets() {
        root = std::filesystem::temp_directory_path() /
               ("roadguard-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(root / "scenes");
        std::filesystem::create_directories(root / "templates");
        Json scene = {{"objects", Json::array()}};
        for (int i = 0; i < 1000; ++i) {
            scene["objects"].push_back(
                {{"name", "Object " + std::to_string(i)},
                 {"position", {i % 10, 0, i / 10}},
                 {"components", Json::array({{{"type", "Walker"}, {"speed", 2}}})}});
        }
        std::ofstream(root / "scenes/Big.json") << scene.dump();
        // 50 objects: a root with 7 branches of 7 leaves each.
        Json tree = {{"name", "Tree"},
                     {"components", Json::array({{{"type", "Walker"}}})},
                     {"children", Json::array()}};
        for (int b = 0; b < 7; ++b) {
            Json branch = {{"name", "B" + std::to_string(b)},
                           {"components", Json::array({{{"type", "Walker"}}})},
                           {"children", Json::array()}};
            for (int l = 0; l < 6; ++l)
                branch["children"].push_back(
                    {{"name", "L" + std::to_string(l)}, {"position", {l, 0, 0}}});
            tree["children"].push_back(branch);
        }
        tree["children"].push_back({{"name", "Extra"}});
        std::ofstream(root / "templates/tree.json") << tree.dump();
    }
    ~Assets() { std::filesystem::remove_all(root); }
};

const Assets& GetAssets() {
    static const Assets assets;
    return assets;
}

void Setup() {
    Log::SetConsoleLevel(Log::Level::Error);
    TypeRegistry::Instance().Register<Walker>("Walker");
}

void BM_FrameOf1000Walkers(benchmark::State& state) {
    Setup();
    Runtime runtime;
    for (int i = 0; i < 1000; ++i)
        runtime.CreateObject("W").AddComponent<Walker>();
    runtime.Frame(1.0f / 60);  // starts
    for (auto _ : state)
        runtime.Frame(1.0f / 60);
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameOf1000Walkers)->Name("frame/1000 walkers")->Unit(benchmark::kMicrosecond);

void BM_LoadAndUnloadSceneOf1000Objects(benchmark::State& state) {
    Setup();
    Runtime runtime;
    for (auto _ : state) {
        AssetLibrary library(GetAssets().root);  // parse every time: a cold load
        auto scene = library.LoadScene("Big");
        InstantiateTemplate(*scene, nullptr);
        runtime.LoadSceneNow("Empty");  // the teardown: destroy hooks and freeing
    }
}
BENCHMARK(BM_LoadAndUnloadSceneOf1000Objects)
    ->Name("scene/load and unload 1000 objects")
    ->Unit(benchmark::kMillisecond);

void BM_Instantiate50ObjectTemplate(benchmark::State& state) {
    Setup();
    Runtime runtime;
    AssetLibrary library(GetAssets().root);
    const auto tree = library.LoadTemplate("templates/tree.json");
    Transform* parent = &runtime.CreateObject("Parent").GetTransform();
    int made = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(InstantiateRoot(*tree, parent));
        if (++made == 100) {
            // Tearing the copies down is part of their cost.
            runtime.LoadSceneNow("Empty");
            parent = &runtime.CreateObject("Parent").GetTransform();
            made = 0;
        }
    }
}
BENCHMARK(BM_Instantiate50ObjectTemplate)
    ->Name("template/instantiate 50 objects")
    ->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return Bench::RunSideBySide(
        argc, argv,
        {{.name = "a frame of 1,000 walkers", .numerator = "frame/1000 walkers", .goal = 20},
         {.name = "loading and unloading a 1,000-object scene",
          .numerator = "scene/load and unload 1000 objects"},
         {.name = "instantiating a 50-object template",
          .numerator = "template/instantiate 50 objects"}});
}
