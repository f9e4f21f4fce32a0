/*
 * Runs the registered benchmarks once through a reporter that stores raw samples, then turns those
 * samples into the printed comparisons. The command line is completed with defaults first, because
 * the library reads its flags only at initialisation. During the runs the reporter files each
 * repetition's time and counters under the benchmark's name. After shutdown each comparison looks
 * its sides up by name and works from their medians, so the reporter must outlive the runs.
 */
#include "SideBySide.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string_view>
#include <thread>

#include <unistd.h>

namespace Bench {

namespace {

// Keeps every repetition's figures while printing the usual table.
class Collector final : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so that what a script reads is plain.
    Collector() : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        // Every repetition is kept; only the aggregates are printed.
        std::vector<Run> shown;
        for (const Run& r : runs) {
            // A benchmark run once has no aggregates, so its single iteration run is shown
            // instead.
            if (r.run_type != Run::RT_Iteration || r.repetitions <= 1)
                shown.push_back(r);
            // Aggregates stay out of the samples, or the library's own mean and deviation would be
            // counted as repetitions; a failed run has no usable time.
            if (r.run_type != Run::RT_Iteration || r.error_occurred)
                continue;
            BenchmarkNameParts name = r.run_name;
            name.repetitions.clear();
            name.iterations.clear();  // a fixed count is part of the printed name
            Figures& f = figures[name.str()];
            f.times.push_back(r.GetAdjustedRealTime());
            f.unit = benchmark::GetTimeUnitString(r.time_unit);
            for (const auto& [counter, value] : r.counters)
                f.counters[counter].push_back(value.value);
        }
        // A batch made up only of repetitions leaves nothing to print.
        if (!shown.empty())
            ConsoleReporter::ReportRuns(shown);
    }

    using BenchmarkNameParts = benchmark::BenchmarkName;
    struct Figures {
        std::vector<double> times;
        std::string unit;
        std::map<std::string, std::vector<double>> counters;
    };
    std::map<std::string, Figures> figures;
};

// Takes a copy, so sorting leaves the stored samples in run order. An even count averages the
// middle two: {4, 1, 3, 2} sorts to 1, 2, 3, 4 and gives 0.5 * (2 + 3) = 2.5. No samples give 0.
double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

}  // namespace

bool HasFlag(int argc, char** argv, std::string_view flag) {
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]).starts_with(flag))
            return true;
    }
    return false;
}

std::string Conditions() {
    std::string load = "?";
    std::ifstream in("/proc/loadavg");
    double a = 0, b = 0, c = 0;
    // All three averages must parse; otherwise, as on a system without /proc, the load stays "?".
    if (in >> a >> b >> c) {
        char text[64];
        std::snprintf(text, sizeof text, "%.2f,%.2f,%.2f", a, b, c);
        load = text;
    }
    return "cores=" + std::to_string(std::thread::hardware_concurrency()) + " load=" + load;
}

int RunSideBySide(int argc, char** argv, const std::vector<Comparison>& comparisons) {
    // Defaults a caller may override on the command line.
    std::vector<std::string> extra;
    if (!HasFlag(argc, argv, "--benchmark_repetitions"))
        extra.emplace_back("--benchmark_repetitions=5");
    if (!HasFlag(argc, argv, "--benchmark_enable_random_interleaving"))
        extra.emplace_back("--benchmark_enable_random_interleaving=true");
    std::vector<char*> args(argv, argv + argc);
    // These pointers lead into the strings of extra, so extra must not grow or go away while args
    // is in use.
    for (std::string& e : extra)
        args.push_back(e.data());
    int count = static_cast<int>(args.size());
    // Initialize removes the flags it knows and lowers count, so whatever remains beyond the
    // program name is unrecognised.
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 2;
    std::printf("conditions before: %s\n", Conditions().c_str());
    std::fflush(stdout);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    std::printf("conditions after: %s\n", Conditions().c_str());
    for (const Comparison& c : comparisons) {
        const auto a = collector.figures.find(c.numerator);
        if (a == collector.figures.end())
            continue;  // filtered out
        auto figure = [&c](const Collector::Figures& f) {
            if (c.counter.empty())
                return Median(f.times);
            const auto it = f.counters.find(c.counter);
            return it == f.counters.end() ? 0.0 : Median(it->second);
        };
        const double top = figure(a->second);
        const std::string unit = c.counter.empty() ? " " + a->second.unit : "";
        if (c.denominator.empty()) {
            std::printf("figure %s = %.4g%s", c.name.c_str(), top, unit.c_str());
            if (c.goal > 0)
                std::printf(" (goal <= %g: %s)", c.goal, top <= c.goal ? "met" : "MISSED");
            std::printf(", median of %zu runs\n", a->second.times.size());
            continue;
        }
        const auto b = collector.figures.find(c.denominator);
        if (b == collector.figures.end())
            continue;
        // The medians are divided without conversion and only the numerator's unit is printed, so
        // both sides of a time comparison need the same time unit.
        const double bottom = figure(b->second);
        const double ratio = bottom > 0 ? top / bottom : 0;
        std::printf("ratio %s = %.4g / %.4g%s = %.3f", c.name.c_str(), top, bottom, unit.c_str(),
                    ratio);
        // The limit itself passes: 3 / 2 = 1.5 meets a goal of 1.5.
        if (c.goal > 0)
            std::printf(" (goal <= %g: %s)", c.goal, ratio <= c.goal ? "met" : "MISSED");
        std::printf(", median of %zu and %zu runs\n", a->second.times.size(),
                    b->second.times.size());
    }
    // A missed goal shows only in the text; the exit code is still 0.
    return 0;
}

}  // namespace Bench
