#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Start-up to the first frame of programs, side by side in one run.

    xvfb-run -a -s "-screen 0 1920x1200x24" bench/startup_bench.py BEFORE AFTER [RUNS]
    xvfb-run -a -s "-screen 0 1920x1200x24" bench/startup_bench.py NAME=PROGRAM ... [RUNS]

The first form compares two builds of zorvala-cirilico. Each repetition starts every case once,
in shuffled order, on the same X server: BEFORE with a warm disk cache of shaders (its home's
cache filled by one start before the first repetition, as on every start after a user's first),
BEFORE with an empty cache (a user's first start) and AFTER, each in a home of its own.

The second form starts each named program once per repetition, in shuffled order, each in an
empty home of its own, and prints every program's median as a ratio to the last one's (such
as app=build/app/zorvala-cirilico bare=build/bench/bare_window: the app against the bare
window, which keeps its shader caches off the disk as the app does).

The time is from the start of the process to the toolkit's report of the first frame
rendered and swapped (the threaded render loop's timing, qt.scenegraph.time.renderloop; the
loop first reports a pass with nothing to draw, all its times 0 ms, which does not count).
Prints the median and the range of each case over RUNS repetitions (default 9), and the
median of the part of it that the first frame's own drawing took (the loop's "frame rendered
in" figure: synchronising, rendering and swapping), the rest being the process's start, the
window's making and its exposure.
"""

import os
import random
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

FRAME_REPORT = re.compile(rb"frame rendered in (\d+)ms, sync=(\d+), render=(\d+), swap=(\d+)")


def first_frame_seconds(program, home):
    env = dict(os.environ)
    env["HOME"] = home
    env["XDG_CACHE_HOME"] = os.path.join(home, ".cache")
    env["XDG_RUNTIME_DIR"] = home
    env["QT_LOGGING_RULES"] = "qt.scenegraph.time.renderloop=true"
    start = time.monotonic()
    process = subprocess.Popen([program], env=env, stderr=subprocess.PIPE,
                               stdout=subprocess.DEVNULL)
    try:
        for line in process.stderr:
            report = FRAME_REPORT.search(line)
            if report and any(int(figure) for figure in report.groups()):
                return time.monotonic() - start, int(report.group(1)) / 1000
        raise RuntimeError(f"{program} ended before its first frame")
    finally:
        process.terminate()
        process.wait()


def cold(program, scratch):
    home = tempfile.mkdtemp(dir=scratch)
    try:
        return first_frame_seconds(program, home)
    finally:
        shutil.rmtree(home)


def main():
    arguments = sys.argv[1:]
    runs = 9
    if arguments and arguments[-1].isdigit():
        runs = int(arguments.pop())
    named = bool(arguments) and all("=" in argument for argument in arguments)
    if not named and len(arguments) != 2:
        sys.exit(__doc__)
    scratch = tempfile.mkdtemp(prefix="startup-bench-")
    try:
        if named:
            cases = {}
            for argument in arguments:
                name, program = argument.split("=", 1)
                cases[name] = lambda program=program: cold(program, scratch)
        else:
            before, after = arguments
            warm_home = os.path.join(scratch, "warm")
            os.mkdir(warm_home)
            first_frame_seconds(before, warm_home)
            cases = {
                "before, warm cache": lambda: first_frame_seconds(before, warm_home),
                "before, empty cache": lambda: cold(before, scratch),
                "after (no cache)": lambda: cold(after, scratch),
            }

        times = {name: [] for name in cases}
        frames = {name: [] for name in cases}
        for _ in range(runs):
            order = list(cases)
            random.shuffle(order)
            for name in order:
                seconds, frame = cases[name]()
                times[name].append(seconds)
                frames[name].append(frame)
        medians = {}
        for name, seconds in times.items():
            ms = [s * 1000 for s in seconds]
            medians[name] = statistics.median(ms)
            frame = statistics.median(frames[name]) * 1000
            print(f"{name:22} median {medians[name]:7.1f} ms"
                  f"  (min {min(ms):.1f}, max {max(ms):.1f}, {runs} runs),"
                  f" the first frame's drawing {frame:.0f} ms")
        if named and len(cases) > 1:
            baseline = list(cases)[-1]
            for name in list(cases)[:-1]:
                print(f"{name} / {baseline}: {medians[name] / medians[baseline]:.2f}x")
    finally:
        shutil.rmtree(scratch)

if __name__ == "__main__":
    main()
