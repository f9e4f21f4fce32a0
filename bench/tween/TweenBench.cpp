// The tween engine's frame cost: 10,000 running tweens advanced by one frame,
// each on its own object, as plain moves and as a mix of every common kind.
// An empty frame of the same runtime is the baseline.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/log/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/tween/TweenEngine.h"
#include "platform/tween/Tweens.h"

namespace {

using namespace Platform;

constexpr float kFrame = 1.0f / 60.0f;
constexpr float kForever = 1e9f;  // seconds: no tween ends while the benchmark runs

// Builds the objects and starts their tweens in the constructor, so that a benchmark which creates
// its World before the loop times only the frames.
struct World {
    explicit World(int count, bool mixed) {
        Log::SetConsoleLevel(Log::Level::Error);
        InstallTweens(runtime);
        // Sized in full before the tweens start: the getters and setters below keep raw pointers
        // to the elements, and growing the vector later would leave them dangling.
        values.resize(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            GameObject& o = runtime.CreateObject("T");
            Transform& t = o.GetTransform();
            // Plain runs take case 0 for every object. Mixed runs rotate through the five kinds,
            // so 10,000 objects give 2,000 of each.
            switch (mixed ? i % 5 : 0) {
                case 0:
                    Tweens::MoveZ(t, 100, kForever);
                    break;
                case 1:
                    Tweens::Move(t, {1, 2, 3}, kForever).SetEase(Ease::InOutSine);
                    break;
                case 2:
                    Tweens::Rotate(t, {0, 180, 0}, kForever);
                    break;
                case 3:
                    // The empty callback does no work of its own, so what it adds is the cost of
                    // having one.
                    Tweens::Scale(t, 2.0f, kForever).OnUpdate([] {});
                    break;
                default: {
                    float* v = &values[static_cast<std::size_t>(i)];
                    Tweens::To(
                        o, [v] { return *v; }, [v](float x) { *v = x; }, 1, kForever);
                }
            }
        }
    }
    Runtime runtime;
    std::vector<float> values;
};

void BM_EmptyFrame(benchmark::State& state) {
    // No objects and no tweens, but the tween engine is still installed, so its idle cost is part
    // of the baseline.
    World world(0, false);
    for (auto _ : state)
        world.runtime.Frame(kFrame);
}

void BM_AdvanceMoveTweens(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)), false);
    for (auto _ : state)
        world.runtime.Frame(kFrame);
    // One item is one tween advanced by one frame: 10,000 per iteration with the argument
    // registered below.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_AdvanceMixedTweens(benchmark::State& state) {
    World world(static_cast<int>(state.range(0)), true);
    for (auto _ : state)
        world.runtime.Frame(kFrame);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_EmptyFrame);
BENCHMARK(BM_AdvanceMoveTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AdvanceMixedTweens)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
