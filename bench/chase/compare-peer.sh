#!/usr/bin/env bash
# Usage: bench/chase/compare-peer.sh [N...]   (default: 50 200 1000; ROUNDS=5 by default)
# Runs the chase scenario through our runtime, through bare Bullet and through
# the peer engine's project of the same scenario, taking turns: in each of
# ROUNDS rounds bench_chase runs one round of both its sides, then the peer
# runs once. Every rate is the median of its ROUNDS runs, so all three figures
# are the same statistic of the same number of runs, taken in turns:
#   peer N=<n> rounds=<k> runtime_fps=<r> bullet_fps=<b> overhead=<b/r> peer_fps=<g> ratio=<r/g> same=<yes|no>
# (`same`: every round of bench_chase found both worlds touching the same pairs in
# every step.) The conditions (cores, load average) are printed before and after.
# BENCH and PEER override the two programs (the release build's bench_chase and
# the shared peer's run.sh beside the repository); FRAMES the frame count.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BENCH="${BENCH:-$ROOT/build/release/bench/chase/bench_chase}"
PEER="${PEER:-$ROOT/../shared/peer/godot/run.sh}"
ROUNDS="${ROUNDS:-5}"
FRAMES="${FRAMES:-3000}"
[ -x "$BENCH" ] || { echo "build it first: cmake --preset release && cmake --build --preset release" >&2; exit 1; }
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(50 200 1000)
field() { sed -n "s/.* $1=\([0-9.a-z]*\).*/\1/p"; }
median() { sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
conditions() { echo "conditions $1: cores=$(nproc) load=$(cut -d' ' -f1-3 /proc/loadavg | tr ' ' ',')"; }
conditions before
for n in "${counts[@]}"; do
  ours=() bare=() peer=() same=yes
  for ((round = 1; round <= ROUNDS; round++)); do
    line="$("$BENCH" "$n" "$FRAMES" both 1)"
    echo "$line"
    ours+=("$(echo "$line" | field runtime_fps)")
    bare+=("$(echo "$line" | field bullet_fps)")
    [ "$(echo "$line" | field same)" = yes ] || same=no
    line="$("$PEER" "$n" "$FRAMES")"
    echo "$line"
    peer+=("$(echo "$line" | field frames_per_s)")
  done
  r="$(printf '%s\n' "${ours[@]}" | median)"
  b="$(printf '%s\n' "${bare[@]}" | median)"
  g="$(printf '%s\n' "${peer[@]}" | median)"
  awk -v n="$n" -v k="$ROUNDS" -v r="$r" -v b="$b" -v g="$g" -v s="$same" 'BEGIN {
    printf "peer N=%s rounds=%s runtime_fps=%.1f bullet_fps=%.1f overhead=%.3f peer_fps=%.1f ratio=%.2f same=%s\n",
           n, k, r, b, b / r, g, r / g, s }'
done
conditions after
