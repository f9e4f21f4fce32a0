#!/usr/bin/env python3
"""Two builds of bench_level side by side, in turns.

    bench/level/vs.py OTHER_BUILD [--runs N] [--filter REGEX] [--build BUILD]

runs BUILD's bench_level (default: build/release of this checkout) and OTHER_BUILD's
(the same program built from another commit, e.g. a worktree of the commit before a
change) one after the other, N times each (default 5), the first side alternating,
each run one repetition of every benchmark the filter keeps (--benchmark_filter). For
every benchmark it prints each side's median over its N runs of the frame time and of
the step and rest counters, the ratio of the medians, and the median of the runs'
pairwise ratios (a run and the other side's run next to it); then the load average
before and after and the cores. A figure needs the same benchmark on both sides.
"""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def conditions():
    with open("/proc/loadavg") as f:
        load = ",".join(f.read().split()[:3])
    return f"cores={os.cpu_count()} load={load}"


def run(binary, flt):
    with tempfile.NamedTemporaryFile(suffix=".json") as out:
        subprocess.run(
            [binary, f"--benchmark_filter={flt}", "--benchmark_repetitions=1",
             f"--benchmark_out={out.name}", "--benchmark_out_format=json"],
            check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(out.name) as f:
            data = json.load(f)
    figures = {}
    for b in data["benchmarks"]:
        if b.get("run_type") != "iteration":
            continue
        figures[b["run_name"]] = {
            "frame_ms": b["real_time"] if b["time_unit"] == "ms" else b["real_time"] / 1e6,
            "step_ms": b.get("step_ms"),
            "others_ms": b.get("others_ms"),
            "girl_dz": b.get("girl_dz"),
        }
    return figures


def main():
    p = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    p.add_argument("other", help="the other build folder (its bench/level/bench_level)")
    p.add_argument("--build", default=os.path.join(ROOT, "build", "release"))
    p.add_argument("--runs", type=int, default=5)
    p.add_argument("--filter", default="level/stress")
    a = p.parse_args()
    sides = {"this": os.path.join(a.build, "bench", "level", "bench_level"),
             "other": os.path.join(a.other, "bench", "level", "bench_level")}
    for name, binary in sides.items():
        if not os.access(binary, os.X_OK):
            sys.exit(f"no {binary}: build it first (cmake --build --preset release)")
    print(f"this:  {sides['this']}\nother: {sides['other']}")
    print(f"conditions before: {conditions()}", flush=True)
    results = {"this": [], "other": []}
    for i in range(a.runs):
        order = ["this", "other"] if i % 2 == 0 else ["other", "this"]
        for side in order:
            results[side].append(run(sides[side], a.filter))
    print(f"conditions after: {conditions()}")
    names = [n for n in results["this"][0] if n in results["other"][0]]
    for n in names:
        print(n)
        for key in ("frame_ms", "step_ms", "others_ms"):
            mine = [r[n][key] for r in results["this"]]
            theirs = [r[n][key] for r in results["other"]]
            if None in mine or None in theirs:
                continue
            pairs = [x / y for x, y in zip(mine, theirs) if y > 0]
            print(f"  {key:9} this {statistics.median(mine):8.3f}  other "
                  f"{statistics.median(theirs):8.3f}  ratio of medians "
                  f"{statistics.median(mine) / statistics.median(theirs):.3f}  median of pairs "
                  f"{statistics.median(pairs):.3f}  (this {min(mine):.3f}..{max(mine):.3f}, "
                  f"other {min(theirs):.3f}..{max(theirs):.3f}; {a.runs} runs each)")
        dz = {s: results[s][0][n]["girl_dz"] for s in results}
        print(f"  girl walked {dz['this']:.2f} (this) and {dz['other']:.2f} (other) units")


if __name__ == "__main__":
    main()
