// Peak memory of a whole run: the game's program playing ten levels headless
// with its bot, started as a child process, its peak resident set (the kernel's
// count for that child) the figure; goal at most 80 MB.
//
//     build/release/bench/memory/bench_memory
//
// Each run starts from a fresh save, so every run plays the same ten levels. The
// run's time comes along; a run that fails, or whose report does not show ten
// ended levels, is an error, not a figure.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "ChildRun.h"
#include "SideBySide.h"

namespace {

namespace fs = std::filesystem;

// How many levels the run's report says ended.
int EndedLevels(const fs::path& report) {
    std::ifstream in(report);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str(), ended = "\"event\": \"finished\"";
    int count = 0;
    for (std::size_t at = s.find(ended); at != std::string::npos; at = s.find(ended, at + 1))
        ++count;
    return count;
}

void BM_Autoplay(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() /
                         ("roadguard-bench-memory-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    const int levels = static_cast<int>(state.range(0));
    double rss = 0;
    for (auto _ : state) {
        fs::remove(dir / "save.db");
        fs::remove(dir / "report.json");
        const Bench::ChildResult r = Bench::RunChild(
            {ROADGUARD_PROGRAM, "--headless", "--autoplay", "--levels", std::to_string(levels),
             "--save", (dir / "save.db").string(), "--report", (dir / "report.json").string()});
        if (!r.started || r.exitCode != 0 || EndedLevels(dir / "report.json") != levels) {
            state.SkipWithError("the autoplay run failed or ended early");
            break;
        }
        state.SetIterationTime(r.seconds);
        rss = r.maxRssMb;
    }
    fs::remove_all(dir);
    state.counters["max_rss_mb"] = rss;
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("memory/autoplay", BM_Autoplay)
        ->Arg(10)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    return Bench::RunSideBySide(argc, argv,
                                {{.name = "peak resident memory of a 10-level autoplay, MB",
                                  .numerator = "memory/autoplay/10/iterations:1/manual_time",
                                  .denominator = "",
                                  .goal = 80,
                                  .counter = "max_rss_mb"}});
}
