#!/usr/bin/env bash
# Usage: bench/chase/compare-peer.sh [N...]   (default: 50 200 1000)
# Runs bench_chase and the peer engine's run of the same scenario one after the other
# for each N (each the best of three runs: bench_chase takes its own best, the
# peer is run three times) and prints our runtime's rate over the peer's:
#   peer N=<n> runtime_fps=<r> peer_fps=<p> ratio=<r/p>
# BENCH and PEER override the two programs (the release build's bench_chase and
# the shared peer's run.sh beside the repository).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
BENCH="${BENCH:-$ROOT/build/release/bench/chase/bench_chase}"
PEER="${PEER:-$ROOT/../shared/peer/godot/run.sh}"
[ -x "$BENCH" ] || { echo "build it first: cmake --preset release && cmake --build --preset release" >&2; exit 1; }
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(50 200 1000)
field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }
for n in "${counts[@]}"; do
  ours="$("$BENCH" "$n")"
  echo "$ours"
  g=0
  for round in 1 2 3; do
    peer="$("$PEER" "$n")"
    echo "$peer"
    g="$(echo "$peer" | field frames_per_s | awk -v best="$g" '{ print ($1 > best ? $1 : best) }')"
  done
  r="$(echo "$ours" | field runtime_fps)"
  echo "peer N=$n runtime_fps=$r peer_fps=$g ratio=$(awk -v r="$r" -v g="$g" 'BEGIN { printf "%.2f", r / g }')"
done
