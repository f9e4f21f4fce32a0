#pragma once
// What every render figure depends on besides our code, printed with it: the GL
// driver and its rasteriser threads, the cores this process may run on and the
// machine's load. Call with a current GL context.

#include <epoxy/gl.h>
#include <sched.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace Bench {

// The 1-minute load average, or -1 where the system does not say.
[[nodiscard]] inline double LoadAverage() {
    std::ifstream in("/proc/loadavg");
    double one = -1;
    in >> one;
    return in ? one : -1;
}

[[nodiscard]] inline int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) != 0)
        return -1;
    return CPU_COUNT(&set);
}

inline void PrintConditions(const char* when) {
    auto str = [](GLenum e) {
        const auto* s = reinterpret_cast<const char*>(glGetString(e));
        return s ? s : "?";
    };
    auto env = [](const char* name) {
        const char* v = std::getenv(name);
        return v ? v : "(unset)";
    };
    std::printf("conditions (%s): GL_VENDOR=%s; GL_RENDERER=%s; GL_VERSION=%s\n", when,
                str(GL_VENDOR), str(GL_RENDERER), str(GL_VERSION));
    std::printf(
        "conditions (%s): LP_NUM_THREADS=%s; SDL_VIDEODRIVER=%s; ROADGUARD_GLES=%s; usable "
        "cores %d; load average (1 min) %.2f\n",
        when, env("LP_NUM_THREADS"), env("SDL_VIDEODRIVER"), env("ROADGUARD_GLES"), UsableCores(),
        LoadAverage());
}

}  // namespace Bench
