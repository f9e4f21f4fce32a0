#pragma once
// ChildRun: starts a program as a child process, waits for it and says how long
// it took and how much memory it held. For benchmarks of whole runs (start-up,
// peak memory), where what is measured must include the program's own loading.
//
// Wall time runs from just before the spawn to the moment the child has been
// reaped; memory is the child's peak resident set as the kernel counts it
// (getrusage's ru_maxrss of that child alone). The child's output is discarded.

#include <map>
#include <string>
#include <vector>

namespace Bench {

struct ChildResult {
    bool started = false;  // false: the program could not be run
    int exitCode = -1;     // -1 when it died of a signal
    double seconds = 0;
    double maxRssMb = 0;  // MB of 10^6 bytes
};

// Runs `argv` (argv[0] a path, or a name looked up in PATH) with the caller's
// environment plus `env` (a value set here wins).
[[nodiscard]] ChildResult RunChild(const std::vector<std::string>& argv,
                                   const std::map<std::string, std::string>& env = {});

// The program's path if it can be found in PATH (or is a path to an executable).
[[nodiscard]] std::string FindProgram(const std::string& name);

}  // namespace Bench
