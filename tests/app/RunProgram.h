#pragma once
// Runs the roadguard program as a user would, with its save in a folder of the
// test's own (never the user's), and captures what it printed.

#include <cstdio>
#include <filesystem>
#include <string>

namespace RoadguardTest {

struct ProgramResult {
    int exitCode;
    std::string output;  // stdout and stderr together
};

// `args` are appended after "--save <saveDir>/save.db" unless they name a save themselves
// or `saveDir` is empty (for a test whose environment points the default save elsewhere);
// `prefix` comes before the program (an `env ...` that changes its environment).
inline ProgramResult RunRoadguard(const std::filesystem::path& saveDir, const std::string& args,
                                  const std::string& prefix = "") {
    const std::string saveArg = args.find("--save") == std::string::npos && !saveDir.empty()
                                    ? " --save " + (saveDir / "save.db").string()
                                    : "";
    const std::string command =
        prefix + " " + std::string(ROADGUARD_BINARY) + saveArg + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    const int status = pclose(pipe);
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, output};
}

}  // namespace RoadguardTest
