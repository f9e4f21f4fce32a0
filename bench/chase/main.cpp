// bench_chase [N] [FRAMES] [SIDES] [ROUNDS]: the chase scenario through our
// runtime and through bare Bullet, one line per mob count:
//   chase N=<n> frames=<F> runtime_fps=<r> bullet_fps=<b> overhead=<b/r> contacts=<c>
//         girl_z=<z> same=<yes|no>
// Each side runs ROUNDS times (default 5), the two taking turns, and each rate is
// the median of its side's runs. `same` says whether both worlds touched the
// same pairs in every step (their records of sorted pairs hash alike) and ended
// with the girl at the same place. Sanity figures of every run go to stderr as
// "chase-info" lines. SIDES "runtime" or "bullet" runs only that side (for
// profiling); "both" is the default.

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Chase.h"
#include "platform/log/Log.h"

namespace {

void Info(const char* which, int n, const Chase::Result& r) {
    std::fprintf(stderr,
                 "chase-info N=%d run=%s frames=%d wall_s=%.3f fps=%.1f contacts=%ld pairs=%ld "
                 "pair_hash=%016" PRIx64
                 " girl_z=%.2f player_z=%.2f mob_mean_z=%.2f mob_max_y=%.2f\n",
                 n, which, r.frames, r.seconds, r.Fps(), r.contacts, r.pairs, r.pairHash, r.girlZ,
                 r.playerZ, r.mobMeanZ, r.mobMaxY);
}

double MedianFps(std::vector<Chase::Result> runs) {
    if (runs.empty())
        return 0;
    std::vector<double> fps;
    for (const Chase::Result& r : runs)
        fps.push_back(r.Fps());
    std::sort(fps.begin(), fps.end());
    const std::size_t k = fps.size();
    return k % 2 ? fps[k / 2] : 0.5 * (fps[k / 2 - 1] + fps[k / 2]);
}

}  // namespace

int main(int argc, char** argv) {
    Platform::Log::SetConsoleLevel(Platform::Log::Level::Error);
    std::vector<int> counts = {50, 200, 1000};
    if (argc > 1)
        counts = {std::atoi(argv[1])};
    const int frames = argc > 2 ? std::atoi(argv[2]) : Chase::kFrames;
    const std::string sides = argc > 3 ? argv[3] : "both";
    const int rounds = argc > 4 ? std::atoi(argv[4]) : 5;
    if (counts[0] <= 0 || frames <= 0 || rounds <= 0 ||
        (sides != "both" && sides != "runtime" && sides != "bullet")) {
        std::fprintf(stderr, "usage: bench_chase [N] [FRAMES] [both|runtime|bullet] [ROUNDS]\n");
        return 2;
    }
    for (int n : counts) {
        // The sides take turns, so that a busy moment of the machine weighs on both alike.
        std::vector<Chase::Result> bullet, runtime;
        for (int round = 0; round < rounds; ++round) {
            if (sides != "runtime") {
                bullet.push_back(Chase::RunBullet(n, frames));
                Info("bullet", n, bullet.back());
            }
            if (sides != "bullet") {
                runtime.push_back(Chase::RunRuntime(n, frames));
                Info("runtime", n, runtime.back());
            }
        }
        // Every run of a side must be the run of every other: the scenario is fixed.
        auto alike = [](const Chase::Result& a, const Chase::Result& b) {
            return a.pairHash == b.pairHash && a.pairs == b.pairs && a.girlZ == b.girlZ &&
                   a.playerZ == b.playerZ;
        };
        bool same = true;
        const std::vector<Chase::Result>& all = runtime.empty() ? bullet : runtime;
        for (const auto* side : {&bullet, &runtime}) {
            for (const Chase::Result& r : *side)
                same = same && alike(r, all.front());
        }
        const double r = MedianFps(runtime), b = MedianFps(bullet);
        const Chase::Result& shown = all.front();
        std::printf(
            "chase N=%d frames=%d runtime_fps=%.1f bullet_fps=%.1f overhead=%.3f contacts=%ld "
            "girl_z=%.2f same=%s rounds=%d\n",
            n, frames, r, b, r > 0 ? b / r : 0.0, shown.contacts, shown.girlZ, same ? "yes" : "no",
            rounds);
        std::fflush(stdout);
    }
    return 0;
}
