#!/usr/bin/env python3
"""Peak memory of the desktop game on the largest level against the bare-draw program.

The game plays level 30 with 29 item kinds (87 objects) at 540x960 for FRAMES fixed frames,
offscreen, with no sound device. Two yardsticks: `trinket-render-demo --size 540x960 --frames 300`,
our renderer drawing a small play-like scene with no game, engine, physics or sound (the goal's
baseline); and `bench_bare_draw`, the level's own meshes at their settled places (captured once
from the same seed) through one plain shader and nothing else, which shows what the software
driver alone costs for this heap. Each runs RUNS times on all cores and on two (LP_NUM_THREADS=2,
pinned to cores 0 and 1), interleaved so that the machine's load falls on all alike. The peak is the kernel's peak resident size of the
process (ru_maxrss from wait4, what `/usr/bin/time -f %M` prints). One more game run per core
setting with --memory-report shows where the memory goes.

usage: bench/memory.py [--build build] [--runs 5] [--frames 960]
"""
import argparse
import json
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

EVENTS = "set int SavedLevel 30\nset int HowToSeen 1\nboot\nframes 30\npress PlayButton\n"
KINDS = 29


def run(cmd, two_cores, cwd):
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy")
    env.pop("LP_NUM_THREADS", None)
    preexec = None
    if two_cores:
        env["LP_NUM_THREADS"] = "2"
        preexec = lambda: os.sched_setaffinity(0, {0, 1})  # noqa: E731
    p = subprocess.Popen(cmd, env=env, cwd=cwd, preexec_fn=preexec, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                         text=True)
    out = p.stdout.read()
    _, status, usage = os.wait4(p.pid, 0)
    p.returncode = os.waitstatus_to_exitcode(status)
    if p.returncode != 0:
        sys.exit(f"memory: {' '.join(cmd)} exited {p.returncode}:\n{out[-3000:]}")
    return usage.ru_maxrss / 1024.0, out


def game_command(build, work, seed, frames, extra=()):
    data = tempfile.mkdtemp(prefix="data-", dir=work)
    events = os.path.join(work, "events.txt")
    return [os.path.join(build, "app/desktop/trinket"), "--data-dir", data, "--seed", str(seed), "--window", "540x960",
            "--events", events, "--frames", str(frames), *extra]


def kinds(build, work, seed):
    state = os.path.join(work, "state.json")
    run(game_command(build, work, seed, 40, ["--state", state]), False, work)
    with open(state) as f:
        return json.load(f)["gm"]["itemNo"]


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--build", default="build")
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--frames", type=int, default=960)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    if not {0, 1} <= os.sched_getaffinity(0):
        sys.exit("memory: cores 0 and 1 are not both available for the two-core runs")
    work = tempfile.mkdtemp(prefix="trinket-memory-")
    try:
        with open(os.path.join(work, "events.txt"), "w") as f:
            f.write(EVENTS)
        # The seed decides the generated level; 15 has 29 kinds today, else look for one.
        seed = next((s for s in [15, *range(1, 200)] if kinds(build, work, s) == KINDS), None)
        if seed is None:
            sys.exit(f"memory: no seed below 200 gives level 30 with {KINDS} kinds")
        demo = [os.path.join(build, "app/desktop/trinket-render-demo"), "--size", "540x960", "--frames", "300", "--out",
                os.path.join(work, "demo.png")]
        capture = os.path.join(work, "heap.bin")
        run([os.path.join(build, "bench/bench_bare_draw"), "--capture", capture, "--seed", str(seed)], False, work)
        bare = [os.path.join(build, "bench/bench_bare_draw"), "--draw", capture, "--size", "540x960", "--frames", "300"]
        peaks = {(what, two): [] for what in ("game", "demo", "bare") for two in (False, True)}
        for _ in range(args.runs):
            for two in (False, True):
                peaks[("game", two)].append(run(game_command(build, work, seed, args.frames), two, work)[0])
                peaks[("demo", two)].append(run(demo, two, work)[0])
                peaks[("bare", two)].append(run(bare, two, work)[0])
        reports = {two: run(game_command(build, work, seed, args.frames, ["--memory-report"]), two, work)[1]
                   for two in (False, True)}
    finally:
        shutil.rmtree(work, ignore_errors=True)

    print(f"memory: peak resident size, {args.runs} runs each, interleaved; level 30 with {KINDS} kinds (seed {seed}), "
          f"{args.frames} frames at 540x960; this process may use {len(os.sched_getaffinity(0))} core(s); load "
          f"average {os.getloadavg()[0]:.1f} at the end")
    for two in (False, True):
        game, demo = peaks[("game", two)], peaks[("demo", two)]
        gap = statistics.median(game) - statistics.median(demo)
        label = "two cores" if two else "all cores"
        bare = peaks[("bare", two)]
        print(f"memory: {label}: game median {statistics.median(game):6.1f} MiB (min {min(game):.1f}, max {max(game):.1f}); "
              f"render demo median {statistics.median(demo):6.1f} MiB (min {min(demo):.1f}, max {max(demo):.1f}); "
              f"game - demo {gap:+.1f} MiB (goal: under 100 MiB, or within 30 MiB of the render demo: "
              f"{'met' if statistics.median(game) < 100 or gap <= 30 else 'MISSED'})")
        bare_gap = statistics.median(game) - statistics.median(bare)
        print(f"memory: {label}: the heap's own meshes, bare, median {statistics.median(bare):6.1f} MiB "
              f"(min {min(bare):.1f}, max {max(bare):.1f}): the software driver alone for this heap; "
              f"game - that {bare_gap:+.1f} MiB (within 30 MiB of it: {'met' if bare_gap <= 30 else 'MISSED'})")
    for two in (False, True):
        print(f"memory: where it goes, {'two cores' if two else 'all cores'} (one run with --memory-report):")
        for line in reports[two].splitlines():
            if line.startswith("memory:"):
                print("  " + line)
    print("reproduce: bench/memory.py   (each game run: SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy /usr/bin/time -f %M "
          "build/app/desktop/trinket --seed SEED --window 540x960 --events EVENTS --frames 960, EVENTS setting level 30 "
          "and pressing play; render demo: trinket-render-demo --size 540x960 --frames 300; the heap bare: "
          "bench_bare_draw --capture FILE --seed SEED, then bench_bare_draw --draw FILE --size 540x960 --frames 300; two cores: "
          "LP_NUM_THREADS=2 taskset -c 0,1 ...)")


if __name__ == "__main__":
    main()
