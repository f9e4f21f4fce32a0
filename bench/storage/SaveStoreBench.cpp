// Save-store cost: 1,000 writes, each its own committed transaction, against
// the in-memory store as the floor. The database lives in $TMPDIR (or /tmp),
// so the figure depends on that file system's fsync.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/log/Log.h"
#include "platform/storage/MemoryKeyValueStore.h"
#include "platform/storage/SaveStore.h"

namespace {

// Sets both the writes per pass and the length of the key list. WriteAll indexes the list up to
// kWrites - 1, so MakeKeys must return at least that many keys.
constexpr int kWrites = 1000;

// Only 50 distinct names come out: i = 1, 51 and 101 all give "priozes_1". The strings are built
// ahead of the timed loops, so formatting them costs the figures nothing.
std::vector<std::string> MakeKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < kWrites; ++i)
        keys.push_back("priozes_" + std::to_string(i % 50));
    return keys;
}

std::filesystem::path MakeTempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "roadguard-bench-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the buffer must be writable and holds the real folder
    // name afterwards. Failure gives an empty path, which the callers test for.
    if (mkdtemp(pattern.data()) == nullptr)
        return {};
    return pattern;
}

// Best of the repetitions: the floor the machine allows, least disturbed by other load.
double Min(const std::vector<double>& v) {
    // Needs at least one value, since the end iterator is dereferenced for an empty list; Measured
    // asks for five repetitions.
    return *std::min_element(v.begin(), v.end());
}

// Every figure: milliseconds of real time, the fastest of five repetitions.
void Measured(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Repetitions(5)
        ->ComputeStatistics("min", Min)
        ->ReportAggregatesOnly();
}

// Later writes replace earlier ones under the same name, so a pass leaves "priozes_1" at 951, its
// last i.
void WriteAll(Platform::KeyValueStore& store, const std::vector<std::string>& keys) {
    for (int i = 0; i < kWrites; ++i)
        store.SetInt(keys[static_cast<std::size_t>(i)], i);
}

void BM_SaveStore1000CommittedWrites(benchmark::State& state) {
    Platform::Log::SetConsoleLevel(Platform::Log::Level::Error);
    const auto dir = MakeTempDir();
    if (dir.empty())
        return state.SkipWithError("no temporary folder");
    const auto keys = MakeKeys();
    {
        // Opened once, outside the timed loop. The enclosing block ends the store's lifetime
        // before its folder is removed below.
        const auto store = Platform::OpenSaveStore(dir / "save.db");
        for (auto _ : state)
            WriteAll(*store, keys);
        benchmark::DoNotOptimize(store->GetInt("priozes_1", 0));
    }
    state.SetItemsProcessed(state.iterations() * kWrites);
    std::error_code ec;
    // With the error code, a failed removal is ignored instead of throwing out of the benchmark.
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_SaveStore1000CommittedWrites)->Apply(Measured);

void BM_MemoryStore1000Writes(benchmark::State& state) {
    const auto keys = MakeKeys();
    Platform::MemoryKeyValueStore store;
    for (auto _ : state)
        WriteAll(store, keys);
    benchmark::DoNotOptimize(store.GetInt("priozes_1", 0));
    state.SetItemsProcessed(state.iterations() * kWrites);
}
BENCHMARK(BM_MemoryStore1000Writes)->Apply(Measured);

void BM_SaveStore1000Reads(benchmark::State& state) {
    Platform::Log::SetConsoleLevel(Platform::Log::Level::Error);
    const auto dir = MakeTempDir();
    if (dir.empty())
        return state.SkipWithError("no temporary folder");
    const auto keys = MakeKeys();
    {
        const auto store = Platform::OpenSaveStore(dir / "save.db");
        // Filled before timing starts, so the loop measures reads alone. Each of the 50 names is
        // then read 20 times per pass.
        WriteAll(*store, keys);
        for (auto _ : state) {
            int sum = 0;
            for (const auto& k : keys)
                sum += store->GetInt(k, 0);
            benchmark::DoNotOptimize(sum);
        }
    }
    state.SetItemsProcessed(state.iterations() * kWrites);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}
BENCHMARK(BM_SaveStore1000Reads)->Apply(Measured);

}  // namespace

BENCHMARK_MAIN();
