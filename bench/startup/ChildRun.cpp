/*
 * Finds programs on the search path and runs one at a time to its end, measuring wall time and
 * peak memory. RunChild builds the environment and argument arrays, spawns the program with its
 * standard streams on /dev/null and blocks in wait4, which returns the exit status and that
 * child's own resource usage together. Failure comes back by value: an empty path, or a result
 * returned before started is set.
 */
#include "ChildRun.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Bench {

std::string FindProgram(const std::string& name) {
    namespace fs = std::filesystem;
    if (name.find('/') != std::string::npos)
        return access(name.c_str(), X_OK) == 0 ? name : std::string();
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');) {
        // An empty PATH entry means the current directory, so ":/bin" tries "./name" first.
        const fs::path p = fs::path(dir.empty() ? "." : dir) / name;
        if (access(p.c_str(), X_OK) == 0)
            return p.string();
    }
    return {};
}

ChildResult RunChild(const std::vector<std::string>& argv,
                     const std::map<std::string, std::string>& env) {
    ChildResult result;
    if (argv.empty())
        return result;
    // The environment: the caller's, with `env` replacing or adding entries.
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string key = entry.substr(0, entry.find('='));
        if (!env.contains(key))
            entries.push_back(entry);
    }
    for (const auto& [key, value] : env)
        entries.push_back(key + "=" + value);
    std::vector<char*> envp, args;
    // These pointers lead into the strings of entries, which must not grow or go away before the
    // spawn.
    for (std::string& e : entries)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<std::string> argCopy = argv;
    for (std::string& a : argCopy)
        args.push_back(a.data());
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return result;
    int status = 0;
    rusage usage{};
    // A signal can interrupt the wait while the child still runs, so EINTR waits again.
    while (wait4(pid, &status, 0, &usage) < 0) {
        if (errno != EINTR)
            return result;
    }
    result.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    result.started = true;
    // A child ended by a signal has no exit code and gets -1.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // For example, 50,000 KiB becomes 51.2 MB.
    result.maxRssMb = static_cast<double>(usage.ru_maxrss) * 1024.0 / 1e6;  // ru_maxrss: KiB
    return result;
}

}  // namespace Bench
