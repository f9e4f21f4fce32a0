#pragma once
// SideBySide: runs a program's Google Benchmarks so that figures compared with
// each other are measured alike, and prints the comparisons.
//
// Every benchmark runs the same number of repetitions (5 unless
// --benchmark_repetitions says otherwise), and the repetitions of all of them
// are shuffled together (random interleaving), so the sides of a comparison
// take turns on the machine. A comparison is the median of one side's
// repetitions over the median of the other's, printed after the usual table as
//
//     ratio <name> = <a> / <b> = <value> (goal <= <limit>: met | MISSED), median of <n> runs each
//
// with the conditions every figure depends on (cores, load average) before and
// after the runs. A comparison may name a counter of the benchmarks instead of
// their time: then the counter's medians compare (or, without a denominator, the
// numerator's counter is the figure).

#include <string>
#include <string_view>
#include <vector>

namespace Bench {

struct Comparison {
    std::string name;
    std::string numerator;         // a benchmark's name as Google Benchmark prints it
    std::string denominator = {};  // the same, or empty to print the numerator's figure alone
    double goal = 0;               // the ratio must stay at or below this; 0: no goal
    std::string counter = {};      // compare this counter's medians instead of the times
};

// Runs every registered benchmark as above; returns the process's exit code.
int RunSideBySide(int argc, char** argv, const std::vector<Comparison>& comparisons);

// "cores=15 load=4.21,3.90,3.10": what a shared machine's figures depend on.
[[nodiscard]] std::string Conditions();

// Whether the command line holds an argument starting with `flag` (a flag given by the user
// wins over the runner's own default).
[[nodiscard]] bool HasFlag(int argc, char** argv, std::string_view flag);

}  // namespace Bench
