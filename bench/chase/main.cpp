// bench_chase [N] [FRAMES]: the chase scenario through our runtime and through
// bare Bullet, one line per mob count:
//   chase N=<n> frames=<F> runtime_fps=<r> bullet_fps=<b> overhead=<b/r> contacts=<c> girl_z=<z>
// Each side runs three times, taking turns, and the fastest run counts. Sanity
// figures of both sides go to stderr as "chase-info" lines. A third argument
// "runtime" or "bullet" runs only that side (for profiling).

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Chase.h"
#include "platform/log/Log.h"

namespace {

void Info(const char* which, int n, const Chase::Result& r) {
    std::fprintf(stderr,
                 "chase-info N=%d run=%s frames=%d wall_s=%.3f fps=%.1f contacts=%ld girl_z=%.2f "
                 "player_z=%.2f mob_mean_z=%.2f mob_max_y=%.2f\n",
                 n, which, r.frames, r.seconds, r.Fps(), r.contacts, r.girlZ, r.playerZ, r.mobMeanZ,
                 r.mobMaxY);
}

constexpr int kRounds = 3;

void Keep(Chase::Result& best, const Chase::Result& run) {
    if (best.frames == 0 || run.seconds < best.seconds)
        best = run;
}

}  // namespace

int main(int argc, char** argv) {
    Platform::Log::SetConsoleLevel(Platform::Log::Level::Error);
    std::vector<int> counts = {50, 200, 1000};
    if (argc > 1)
        counts = {std::atoi(argv[1])};
    const int frames = argc > 2 ? std::atoi(argv[2]) : Chase::kFrames;
    if (counts[0] <= 0 || frames <= 0) {
        std::fprintf(stderr, "usage: bench_chase [N] [FRAMES]\n");
        return 2;
    }
    const std::string only = argc > 3 ? argv[3] : "";
    for (int n : counts) {
        // The best of a few rounds, the two sides taking turns, so that a busy moment
        // of the machine does not decide the ratio.
        Chase::Result bullet, runtime;
        for (int round = 0; round < kRounds; ++round) {
            if (only != "runtime")
                Keep(bullet, Chase::RunBullet(n, frames));
            if (only != "bullet")
                Keep(runtime, Chase::RunRuntime(n, frames));
        }
        Info("bullet", n, bullet);
        Info("runtime", n, runtime);
        std::printf(
            "chase N=%d frames=%d runtime_fps=%.1f bullet_fps=%.1f overhead=%.3f contacts=%ld "
            "girl_z=%.2f\n",
            n, frames, runtime.Fps(), bullet.Fps(),
            runtime.Fps() > 0 ? bullet.Fps() / runtime.Fps() : 0.0, runtime.contacts,
            runtime.girlZ);
        std::fflush(stdout);
    }
    return 0;
}
