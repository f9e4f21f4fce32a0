#!/usr/bin/env bash
# Usage: bench/level/run.sh [REPETITIONS]
# The whole-game figures in one go, from the release build: a stress level's frame
# by mob count and a reload (bench_level), start-up next to the peer engine
# (bench_startup, in a virtual X display when there is none, so that both sides
# also run in a window) and the peak memory of a ten-level autoplay
# (bench_memory). Each program prints its table, its `figure`/`ratio` lines and the
# conditions (cores, load average) before and after; this script prints those
# lines again at the end, with the build type. REPETITIONS sets every program's
# repetitions (default: each program's own, 5 and 11 for start-up).
# ROADGUARD_PEER_DIR names the peer's folder (default: shared/peer/godot beside
# the repository).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BUILD="${BUILD:-$ROOT/build/release}"
export ROADGUARD_PEER_DIR="${ROADGUARD_PEER_DIR:-$ROOT/../shared/peer/godot}"
for p in level/bench_level startup/bench_startup memory/bench_memory; do
  [ -x "$BUILD/bench/$p" ] || {
    echo "build it first: cmake --preset release && cmake --build --preset release" >&2; exit 1; }
done
args=()
[ $# -gt 0 ] && args+=("--benchmark_repetitions=$1")
out="$(mktemp)"
trap 'rm -f "$out"' EXIT
"$BUILD/bench/level/bench_level" "${args[@]}" | tee -a "$out"
if [ -n "${DISPLAY:-}" ]; then
  "$BUILD/bench/startup/bench_startup" "${args[@]}" | tee -a "$out"
else
  xvfb-run -a -s "-screen 0 1280x1024x24" "$BUILD/bench/startup/bench_startup" "${args[@]}" | tee -a "$out"
fi
"$BUILD/bench/memory/bench_memory" "${args[@]}" | tee -a "$out"
echo
echo "build type: $(sed -n 's/^CMAKE_BUILD_TYPE:STRING=//p' "$BUILD/CMakeCache.txt")"
grep -E '^(figure|ratio|conditions) ' "$out"
