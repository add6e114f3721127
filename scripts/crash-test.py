#!/usr/bin/env python3
"""Kills trinket-sim --autoplay with SIGKILL, right after a settings write and at random times,
and checks after each kill that the progress on disk still holds together; then runs two copies
on one data folder. Seeded: the same seed makes the same choices.

Usage: scripts/crash-test.py [--sim PATH] [--kills N] [--seed S] [--restarts R]

After each kill:
  - settings.json (if any) is a JSON object the game loads without a complaint: a fresh
    trinket-sim on the folder dumps it and logs no settings error; nothing was set aside;
  - a stored "SavedLevel" L > 0 stands with its reward: "TotalPoint" > 0 and "TotalGold" = 25 L
    less 100 for each continue paid (so 25 L - gold is a non-negative multiple of 100);
  - progress never goes back: level and points are at least what the last check saw;
  - no temporary file of a dead writer survives the next start.
"""
import argparse
import ctypes
import json
import os
import random
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

WIN_COIN = 25
CONTINUE_PRICE = 100
IN_MOVED_TO = 0x00000080
IN_CLOSE_WRITE = 0x00000008

libc = ctypes.CDLL(None, use_errno=True)


class FolderWatch:
    """Counts renames onto settings.json in one folder, through inotify."""

    def __init__(self, folder):
        self.fd = libc.inotify_init1(os.O_NONBLOCK | os.O_CLOEXEC)
        if self.fd < 0:
            raise OSError(ctypes.get_errno(), "inotify_init1")
        if libc.inotify_add_watch(self.fd, folder.encode(), IN_MOVED_TO) < 0:
            raise OSError(ctypes.get_errno(), "inotify_add_watch")

    def wait_writes(self, count, deadline):
        """True once `count` writes have landed, False at the deadline."""
        seen = 0
        while seen < count:
            left = deadline - time.monotonic()
            if left <= 0:
                return False
            ready, _, _ = select.select([self.fd], [], [], left)
            if not ready:
                continue
            data = os.read(self.fd, 65536)
            offset = 0
            while offset < len(data):
                _, mask, _, length = struct.unpack_from("iIII", data, offset)
                name = data[offset + 16:offset + 16 + length].rstrip(b"\0")
                offset += 16 + length
                if mask & IN_MOVED_TO and name == b"settings.json":
                    seen += 1
        return True

    def close(self):
        os.close(self.fd)


def fail(message):
    print("crash-test: FAILED: " + message, file=sys.stderr)
    sys.exit(1)


def stored_by_the_game(sim, folder):
    """The settings as a fresh trinket-sim reads them, and its settings complaints."""
    run = subprocess.run([sim, "--script", "-", "--data-dir", folder, "--log"], input="dump\n",
                         capture_output=True, text=True, timeout=120)
    if run.returncode != 0:
        fail(f"a fresh run on {folder} exits {run.returncode}: {run.stderr.strip()}")
    complaints = [l for l in run.stderr.splitlines() if "settings:" in l and "[error]" in l]
    return json.loads(run.stdout.splitlines()[-1])["settings"], complaints


def check_folder(sim, folder, last, what):
    path = os.path.join(folder, "settings.json")
    if os.path.exists(path):
        with open(path, "rb") as f:
            text = f.read()
        try:
            on_disk = json.loads(text)
        except ValueError as error:
            fail(f"{what}: settings.json is torn ({error}): {text[:200]!r}")
        if not isinstance(on_disk, dict):
            fail(f"{what}: settings.json is no object: {text[:200]!r}")
    stored, complaints = stored_by_the_game(sim, folder)
    if complaints:
        fail(f"{what}: the game complains about the file: {complaints}")
    aside = [n for n in os.listdir(folder) if ".bad-" in n]
    if aside:
        fail(f"{what}: a file was set aside: {aside}")
    temps = [n for n in os.listdir(folder) if n.startswith("settings.json.tmp")]
    if temps:
        fail(f"{what}: temporary files of dead writers survive a start: {temps}")

    level = stored.get("SavedLevel", 0)
    gold = stored.get("TotalGold", 0)
    points = stored.get("TotalPoint", 0)
    if level > 0:
        if "TotalPoint" not in stored or points <= 0:
            fail(f"{what}: level {level} is stored without its points: {stored}")
        owed = WIN_COIN * level - gold
        if owed < 0 or owed % CONTINUE_PRICE != 0:
            fail(f"{what}: level {level} is stored with gold {gold}, which no run of wins and paid "
                 f"continues gives: {stored}")
    if level < last["level"] or points < last["points"]:
        fail(f"{what}: progress went back from {last} to {stored}")
    last["level"], last["points"] = level, points
    return stored


def crash_runs(sim, kills, restarts, rng):
    """`kills` kills in runs of `restarts` starts each on one fresh folder."""
    done = after_write = 0
    highest = 0
    while done < kills:
        folder = tempfile.mkdtemp(prefix="trinket-crash-")
        last = {"level": 0, "points": 0}
        try:
            for _ in range(restarts):
                if done >= kills:
                    break
                seed = rng.randrange(1, 1 << 30)
                watch = FolderWatch(folder)
                game = subprocess.Popen([sim, "--autoplay", "--levels", "100000", "--seed", str(seed),
                                         "--data-dir", folder],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                if rng.random() < 0.6:
                    writes = rng.randint(1, 4)
                    how = f"right after write {writes}"
                    if not watch.wait_writes(writes, time.monotonic() + 60):
                        how += " (never came; killed at 60 s)"
                    after_write += 1
                else:
                    pause = rng.uniform(0.0, 0.6)
                    how = f"after {pause:.3f} s"
                    time.sleep(pause)
                game.send_signal(signal.SIGKILL)
                game.wait()
                watch.close()
                done += 1
                stored = check_folder(sim, folder, last, f"kill {done} ({how}, seed {seed})")
                highest = max(highest, stored.get("SavedLevel", 0))
        finally:
            shutil.rmtree(folder, ignore_errors=True)
    return done, after_write, highest


def two_copies(sim, rounds):
    """A second copy on a folder in use refuses at once and leaves the first one's file whole."""
    for n in range(rounds):
        folder = tempfile.mkdtemp(prefix="trinket-two-")
        try:
            watch = FolderWatch(folder)
            first = subprocess.Popen([sim, "--autoplay", "--levels", "100000", "--seed", str(n + 1),
                                      "--data-dir", folder],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            if not watch.wait_writes(1, time.monotonic() + 60):
                fail("the first copy never wrote its settings")
            watch.close()
            started = time.monotonic()
            second = subprocess.run([sim, "--autoplay", "--levels", "3", "--data-dir", folder],
                                    capture_output=True, text=True, timeout=60)
            if second.returncode == 0 or "in use" not in second.stderr:
                fail(f"a second copy on a folder in use ran: exit {second.returncode}, {second.stderr!r}")
            if time.monotonic() - started > 5:
                fail("the second copy took more than 5 s to refuse")
            if first.poll() is not None:
                fail("the first copy stopped while the second was refused")
            first.send_signal(signal.SIGKILL)
            first.wait()
            check_folder(sim, folder, {"level": 0, "points": 0}, f"two copies, round {n + 1}")
        finally:
            shutil.rmtree(folder, ignore_errors=True)
    return rounds


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--sim", default=os.path.join(here, "..", "build", "app", "sim", "trinket-sim"))
    parser.add_argument("--kills", type=int, default=120)
    parser.add_argument("--restarts", type=int, default=6, help="starts on one folder before a fresh one")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--two-copies", type=int, default=5, help="rounds of the two-copies test")
    args = parser.parse_args()
    if not os.access(args.sim, os.X_OK):
        fail(f"no trinket-sim at {args.sim}; build first")
    rng = random.Random(args.seed)
    started = time.monotonic()
    kills, after_write, highest = crash_runs(args.sim, args.kills, args.restarts, rng)
    rounds = two_copies(args.sim, args.two_copies)
    print(f"crash-test: {kills} kills ({after_write} right after a settings write, "
          f"{kills - after_write} at random times), highest level stored {highest}; "
          f"{rounds} rounds of two copies on one folder; all checks held "
          f"(seed {args.seed}, {time.monotonic() - started:.1f} s)")


if __name__ == "__main__":
    main()
