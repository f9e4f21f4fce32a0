// Start-up: the time from starting the game's program to the end of the first
// frame that shows the main menu (its panel fading in), the program's exit
// included, next to the peer engine starting its own project to its first frame
// and exiting:
//
//     build/release/bench/startup/bench_startup                   # headless and offscreen
//     xvfb-run -a -s "-screen 0 1280x1024x24" build/release/bench/startup/bench_startup
//                                                                 # and both in a window
//
// - startup/ours/headless: `roadguard --headless --max-seconds 0.03`: two frames of
//   1/60 s; the main menu fades in from the second.
// - startup/ours/offscreen: the window loop drawing through SDL's offscreen driver,
//   `--max-seconds 0.01`: the first frame runs at once, the second after the loop's
//   16.6 ms pacing wait, and shows the menu.
// - startup/ours/window: the same in a window of the X display (when there is one).
// - startup/peer/headless: the peer's headless program on its benchmark project, as
//   the peer's run.sh starts it, with no mobs and no frames: it builds its scene and
//   quits in its first frame.
// - startup/peer/window: the peer's windowed program (the headless one's name without
//   "-server"), the same project in a 540x960 window of the X display, with its
//   renderer.
//
// Every side runs the same number of times (11 unless --benchmark_repetitions says
// otherwise), all shuffled together; each side ran once untimed first, so that
// every timed run finds its files cached and its save or user folder made. The
// figure of each side is the median. ROADGUARD_PEER_DIR names the peer's folder
// (default: shared/peer/godot beside the repository), ROADGUARD_PEER_WINDOWED its
// windowed program.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <regex>
#include <string>

#include "ChildRun.h"
#include "SideBySide.h"

namespace {

namespace fs = std::filesystem;

struct TempDir {
    fs::path path;
    TempDir() {
        path = fs::temp_directory_path() /
               ("roadguard-bench-startup-" + std::to_string(std::random_device{}()));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
};

struct Side {
    std::vector<std::string> argv;
    std::map<std::string, std::string> env;
};

TempDir& Scratch() {
    static TempDir dir;
    return dir;
}

Side Ours(const std::string& mode) {
    Side s{.argv = {ROADGUARD_PROGRAM, "--save", (Scratch().path / "save.db").string()}, .env = {}};
    if (mode == "headless") {
        s.argv.insert(s.argv.end(), {"--headless", "--max-seconds", "0.03"});
    } else {
        s.argv.insert(s.argv.end(), {"--max-seconds", "0.01"});
        if (mode == "offscreen")
            s.env["SDL_VIDEODRIVER"] = "offscreen";
    }
    return s;
}

// The peer's program as its run.sh names it ("command -v NAME"), or empty.
std::string PeerHeadlessName(const fs::path& dir) {
    std::ifstream in(dir / "run.sh");
    const std::regex command(R"(command -v ([A-Za-z0-9_.+-]+))");
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, command))
            return m[1];
    }
    return {};
}

fs::path PeerDir() {
    if (const char* dir = std::getenv("ROADGUARD_PEER_DIR"))
        return dir;
    return ROADGUARD_PEER_DEFAULT_DIR;
}

std::optional<Side> Peer(bool windowed) {
    const fs::path dir = PeerDir();
    std::string name = PeerHeadlessName(dir);
    if (name.empty())
        return std::nullopt;
    if (windowed) {
        const char* own = std::getenv("ROADGUARD_PEER_WINDOWED");
        const std::string suffix = "-server";
        if (own)
            name = own;
        else if (name.ends_with(suffix))
            name.resize(name.size() - suffix.size());
        else
            return std::nullopt;
    }
    const std::string program = Bench::FindProgram(name);
    if (program.empty())
        return std::nullopt;
    const fs::path home = Scratch().path / (windowed ? "peer-window" : "peer-headless");
    // As the peer's run.sh runs it: private user folders, a locale it knows, no audio.
    Side s{.argv = {program, "--path", (dir / "project").string(), "--fixed-fps", "50",
                    "--audio-driver", "Dummy"},
           .env = {{"HOME", home.string()},
                   {"XDG_DATA_HOME", (home / "data").string()},
                   {"XDG_CONFIG_HOME", (home / "config").string()},
                   {"XDG_CACHE_HOME", (home / "cache").string()},
                   {"LANG", "en_US.UTF-8"},
                   {"BENCH_N", "0"},
                   {"BENCH_FRAMES", "0"}}};
    fs::create_directories(home);
    if (windowed)
        s.argv.insert(s.argv.end(), {"--resolution", "540x960"});
    return s;
}

void BM_Start(benchmark::State& state, const Side& side) {
    double rss = 0;
    for (auto _ : state) {
        const Bench::ChildResult r = Bench::RunChild(side.argv, side.env);
        if (!r.started || r.exitCode != 0) {
            state.SkipWithError(("the program failed: " + side.argv[0]).c_str());
            return;
        }
        state.SetIterationTime(r.seconds);
        rss = r.maxRssMb;
    }
    state.counters["max_rss_mb"] = rss;
}

}  // namespace

int main(int argc, char** argv) {
    const bool display = std::getenv("DISPLAY") != nullptr;
    std::vector<std::pair<std::string, Side>> sides = {
        {"startup/ours/headless", Ours("headless")}, {"startup/ours/offscreen", Ours("offscreen")}};
    if (display)
        sides.emplace_back("startup/ours/window", Ours("window"));
    if (auto peer = Peer(false))
        sides.emplace_back("startup/peer/headless", *peer);
    else
        std::fprintf(stderr, "bench_startup: no peer found in %s (ROADGUARD_PEER_DIR)\n",
                     PeerDir().c_str());
    if (display) {
        if (auto peer = Peer(true))
            sides.emplace_back("startup/peer/window", *peer);
        else
            std::fprintf(stderr,
                         "bench_startup: no windowed peer program (ROADGUARD_PEER_WINDOWED)\n");
    }
    for (const auto& [name, side] : sides) {
        // Untimed: the files cached, the save and user folders made.
        const Bench::ChildResult warm = Bench::RunChild(side.argv, side.env);
        if (!warm.started || warm.exitCode != 0)
            std::fprintf(stderr, "bench_startup: %s failed (exit %d)\n", name.c_str(),
                         warm.exitCode);
        benchmark::RegisterBenchmark(name.c_str(), BM_Start, side)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=11";
    if (!Bench::HasFlag(argc, argv, "--benchmark_repetitions"))
        args.push_back(repetitions.data());
    const std::string suffix = "/iterations:1/manual_time";
    return Bench::RunSideBySide(
        static_cast<int>(args.size()), args.data(),
        {{.name = "start-up to the first menu frame, headless, ours over the peer's",
          .numerator = "startup/ours/headless" + suffix,
          .denominator = "startup/peer/headless" + suffix,
          .goal = 0.5},
         {.name = "start-up to the first menu frame, ours offscreen over the peer in a window",
          .numerator = "startup/ours/offscreen" + suffix,
          .denominator = "startup/peer/window" + suffix,
          .goal = 0.5},
         {.name = "start-up to the first menu frame, both in a window of the same display",
          .numerator = "startup/ours/window" + suffix,
          .denominator = "startup/peer/window" + suffix,
          .goal = 0.5}});
}
