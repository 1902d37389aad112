#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""Prints each benchmark's median time as a ratio to a baseline from the same run.

usage: ratios.py RESULTS.json BASELINE [NAME ...]

RESULTS.json is Google Benchmark's --benchmark_format=json output, run with repetitions so
that median aggregates exist. Without NAMEs, every benchmark is compared with BASELINE. The
ratio is of wall-clock times; the ratio of CPU times follows it, since on a shared machine the
wall clock also counts the time other work held the core.
"""
import json
import sys


def medians(path):
    with open(path, encoding="utf-8") as f:
        runs = json.load(f)["benchmarks"]
    out = {}
    for run in runs:
        if run.get("aggregate_name") == "median":
            out[run["run_name"]] = run
    if not out:  # a single repetition has no aggregates
        for run in runs:
            out.setdefault(run["run_name"], run)
    return out


def main():
    found = medians(sys.argv[1])
    base_name = sys.argv[2]
    names = sys.argv[3:] or [n for n in found if n != base_name]
    base = found[base_name]["real_time"]
    base_cpu = found[base_name]["cpu_time"]
    unit = found[base_name]["time_unit"]
    print(f"baseline {base_name}: {base:.4g} {unit} (median)")
    scale = {"ns": 1e-3, "us": 1, "ms": 1e3, "s": 1e6}
    for name in names:
        run = found[name]
        t = run["real_time"] * scale[run["time_unit"]] / scale[unit]
        cpu = run["cpu_time"] * scale[run["time_unit"]] / scale[unit]
        rate = run.get("bytes_per_second")
        extra = f", {rate / (1 << 20):.1f} MiB/s" if rate else ""
        print(f"{name}: {t / base:.2f}x the baseline's time ({t:.4g} {unit}{extra}); "
              f"CPU time {cpu / base_cpu:.2f}x")


if __name__ == "__main__":
    main()
