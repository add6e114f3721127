#!/usr/bin/env python3
"""Soak: trinket-sim --autoplay for many levels (by default the ASan + UBSan build, where any
report ends the run with an error), resident memory sampled over the run and reported for the
first and the last 50 levels.

Usage: scripts/soak.py [--sim PATH] [--levels N] [--seed S] [--every SECONDS]
"""
import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time


def resident_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sim", default=os.path.join(here, "..", "build-debug", "app", "sim", "trinket-sim"))
    parser.add_argument("--levels", type=int, default=300)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--every", type=float, default=0.25, help="seconds between memory samples")
    parser.add_argument("--window", type=int, default=50, help="levels in each reported window")
    args = parser.parse_args()
    if not os.access(args.sim, os.X_OK):
        sys.exit(f"soak: no trinket-sim at {args.sim}; build the debug preset first")

    env = dict(os.environ)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    data = tempfile.mkdtemp(prefix="trinket-soak-")
    started = time.monotonic()
    game = subprocess.Popen([args.sim, "--autoplay", "--levels", str(args.levels), "--seed", str(args.seed),
                             "--data-dir", data], stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, env=env)
    levels_done = 0
    lines = []
    samples = []  # (level being played, KiB)
    errors = []

    def read_errors():
        errors.extend(game.stderr)

    reader = threading.Thread(target=read_errors, daemon=True)
    reader.start()

    def sample():
        while game.poll() is None:
            kib = resident_kib(game.pid)
            if kib is not None:
                samples.append((levels_done, kib))
            time.sleep(args.every)

    sampler = threading.Thread(target=sample, daemon=True)
    sampler.start()
    for line in game.stdout:
        lines.append(line)
        if line.startswith('{"level"'):
            levels_done += 1
    code = game.wait()
    sampler.join()
    reader.join()
    seconds = time.monotonic() - started

    reports = [l for l in errors if "Sanitizer" in l or "runtime error" in l]
    if code != 0 or reports:
        sys.stderr.write("".join(errors[-60:]))
        sys.exit(f"soak: FAILED: exit {code}, {len(reports)} sanitizer line(s)")

    def window(first, last):
        kib = [k for level, k in samples if first <= level < last]
        if not kib:
            return "no samples"
        return (f"median {statistics.median(kib) / 1024:.1f} MiB, max {max(kib) / 1024:.1f} MiB "
                f"({len(kib)} samples)")

    summary = json.loads(lines[-1]).get("summary", {}) if lines else {}
    n = args.window
    print(f"soak: {levels_done} levels ({summary.get('won', '?')} won) in {seconds:.0f} s, exit 0, no sanitizer report")
    print(f"soak: resident memory, levels 0-{n - 1}: {window(0, n)}")
    print(f"soak: resident memory, levels {levels_done - n}-{levels_done - 1}: {window(levels_done - n, levels_done)}")
    print(f"soak: command: {' '.join([args.sim, '--autoplay', '--levels', str(args.levels), '--seed', str(args.seed)])}")
    subprocess.run(["rm", "-rf", data])


if __name__ == "__main__":
    main()
