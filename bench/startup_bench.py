#!/usr/bin/env python3
# SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Start-up to the first frame of two builds of the window, side by side in one run.

    xvfb-run -a -s "-screen 0 1920x1200x24" bench/startup_bench.py BEFORE AFTER [RUNS]

BEFORE and AFTER are programs (two builds of zorvala-cirilico). Each repetition starts every
case once, in shuffled order, on the same X server: BEFORE with a warm disk cache of shaders
(its home's cache filled by one start before the first repetition, as on every start after a
user's first), BEFORE with an empty cache (a user's first start) and AFTER, each in a home of
its own. The time is from the start of the process to the toolkit's report of the first frame
rendered and swapped (the threaded render loop's timing, qt.scenegraph.time.renderloop; the
loop first reports a pass with nothing to draw, all its times 0 ms, which does not count).
Prints the median and the range of each case over RUNS repetitions (default 9).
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
                return time.monotonic() - start
        raise RuntimeError(f"{program} ended before its first frame")
    finally:
        process.terminate()
        process.wait()


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    before, after = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) == 4 else 9
    scratch = tempfile.mkdtemp(prefix="startup-bench-")
    try:
        warm_home = os.path.join(scratch, "warm")
        os.mkdir(warm_home)
        first_frame_seconds(before, warm_home)
        cases = {
            "before, warm cache": lambda: first_frame_seconds(before, warm_home),
            "before, empty cache": lambda: cold(before),
            "after (no cache)": lambda: cold(after),
        }

        def cold(program):
            home = tempfile.mkdtemp(dir=scratch)
            try:
                return first_frame_seconds(program, home)
            finally:
                shutil.rmtree(home)

        times = {name: [] for name in cases}
        for _ in range(runs):
            order = list(cases)
            random.shuffle(order)
            for name in order:
                times[name].append(cases[name]())
        for name, seconds in times.items():
            ms = [s * 1000 for s in seconds]
            print(f"{name:22} median {statistics.median(ms):7.1f} ms"
                  f"  (min {min(ms):.1f}, max {max(ms):.1f}, {runs} runs)")
    finally:
        shutil.rmtree(scratch)


if __name__ == "__main__":
    main()
