#!/usr/bin/env python3
"""Start-up time of the desktop game, from exec to the first main-menu frame on screen.

Runs `trinket --trace-start --frames 1` (offscreen) RUNS times in each of four ways, interleaved
so that a change in the machine's load falls on all of them alike: all cores and two cores
(LP_NUM_THREADS=2, pinned to cores 0 and 1), each with a warm shader cache (a private cache
directory filled by one run beforehand) and with an empty one (a fresh MESA_SHADER_CACHE_DIR for
every run, as on a machine that never ran the game).

The time is taken from this script's CLOCK_MONOTONIC just before the process is spawned to the
monotonic stamp the game prints on its "first frame drawn and presented" line, so it includes
fork, exec and the dynamic loading before main. Each stage's own share is the median of the
game's "+N ms" figures.

usage: bench/start-up.py [--binary build/app/desktop/trinket] [--runs 10]
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

LAST_STAGE = "first frame drawn and presented"
LINE = re.compile(r"start: (.*) \+([0-9.]+) ms \(at ([0-9.]+) ms\), resident ([0-9.]+) MiB, monotonic ([0-9.]+) ms")
GOALS = {"warm": 200.0, "empty": 300.0}


def run_once(binary, data_dir, cache_dir, two_cores):
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", MESA_SHADER_CACHE_DIR=cache_dir)
    env.pop("LP_NUM_THREADS", None)
    preexec = None
    if two_cores:
        env["LP_NUM_THREADS"] = "2"
        preexec = lambda: os.sched_setaffinity(0, {0, 1})  # noqa: E731
    cmd = [binary, "--trace-start", "--frames", "1", "--data-dir", data_dir]
    began = time.monotonic() * 1000.0
    done = subprocess.run(cmd, env=env, preexec_fn=preexec, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True, timeout=60)
    if done.returncode != 0:
        sys.exit(f"start-up: {' '.join(cmd)} exited {done.returncode}:\n{done.stdout}")
    stages = []
    for line in done.stdout.splitlines():
        m = LINE.search(line)
        if m:
            stages.append((m.group(1), float(m.group(2)), float(m.group(3)), float(m.group(4)), float(m.group(5))))
    last = [s for s in stages if s[0] == LAST_STAGE]
    if not last:
        sys.exit(f"start-up: no '{LAST_STAGE}' line from {' '.join(cmd)}:\n{done.stdout}")
    total = last[0][4] - began
    main_at = last[0][4] - last[0][2]  # the game's clock at main
    return {"total": total, "to_main": main_at - began, "stages": stages, "resident": last[0][3]}


def summary(values):
    return f"median {statistics.median(values):6.1f}  min {min(values):6.1f}  max {max(values):6.1f}"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", default="build/app/desktop/trinket")
    parser.add_argument("--runs", type=int, default=10)
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    if not os.access(binary, os.X_OK):
        sys.exit(f"start-up: no program at {binary}; build first")
    cores = len(os.sched_getaffinity(0))
    if not {0, 1} <= os.sched_getaffinity(0):
        sys.exit("start-up: cores 0 and 1 are not both available for the two-core runs")

    work = tempfile.mkdtemp(prefix="trinket-start-")
    try:
        data_dir = os.path.join(work, "data")
        warm_cache = os.path.join(work, "warm-cache")
        os.makedirs(data_dir)
        ways = [("all", "warm"), ("two", "warm"), ("all", "empty"), ("two", "empty")]
        # One run of each core setting fills the warm cache (llvmpipe keys its shaders by thread
        # count too) and writes the data folder's first settings.
        for two in (False, True):
            run_once(binary, data_dir, warm_cache, two)
        results = {w: [] for w in ways}
        for i in range(args.runs):
            for cores_way, cache in ways:
                cache_dir = warm_cache if cache == "warm" else os.path.join(work, f"empty-{cores_way}-{i}")
                results[(cores_way, cache)].append(run_once(binary, data_dir, cache_dir, cores_way == "two"))
                if cache == "empty":
                    shutil.rmtree(cache_dir, ignore_errors=True)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    print(f"start-up: {binary}, exec to '{LAST_STAGE}', {args.runs} runs each, interleaved; "
          f"this process may use {cores} core(s); load average {os.getloadavg()[0]:.1f} at the end")
    missed = False
    for way in ways:
        runs = results[way]
        totals = [r["total"] for r in runs]
        goal = GOALS[way[1]]
        median = statistics.median(totals)
        missed |= median >= goal
        label = f"{'all cores' if way[0] == 'all' else 'two cores'}, {way[1]} shader cache"
        print(f"start-up: {label:30s} ms: {summary(totals)}  (goal < {goal:.0f}: {'met' if median < goal else 'MISSED'})")
        print(f"start-up:   exec to main {statistics.median(r['to_main'] for r in runs):.1f} ms; resident at the frame "
              f"{statistics.median(r['resident'] for r in runs):.1f} MiB; stage medians:")
        names = [s[0] for s in runs[0]["stages"]]
        for n, name in enumerate(names):
            shares = [r["stages"][n][1] for r in runs if n < len(r["stages"]) and r["stages"][n][0] == name]
            print(f"start-up:     {statistics.median(shares):6.1f} ms  {name}")
    print("reproduce: bench/start-up.py   (each run: SDL_VIDEODRIVER=offscreen MESA_SHADER_CACHE_DIR=DIR "
          "build/app/desktop/trinket --trace-start --frames 1; two cores: LP_NUM_THREADS=2 taskset -c 0,1 ...)")
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
