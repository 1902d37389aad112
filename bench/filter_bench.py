#!/usr/bin/env python3

# SPDX-FileCopyrightText: 2026 Zorvala Cirílico contributors
#
# SPDX-License-Identifier: GPL-3.0-or-later

"""The cirilico filter against the shell one-liners it replaces and against the pipe itself.

usage: filter_bench.py --cirilico PATH --scheme-scripts PATH --prose FILE [--mib N] [--runs N]

Writes a file of N MiB (default 256) of the benchmark prose repeated, reads it once into the
page cache, then times, each writing into a pipe that cat empties into /dev/null:

  cat FILE | cat > /dev/null                   the pipe's own cost, the floor
  cirilico FILE | cat > /dev/null
  uconv -f utf-8 -t utf-8 -x RULES FILE | ...  ICU's transliterator with the scheme's rules
  sed -f SCRIPT FILE | ...                     18 substitutions and one y command

The rules and the sed script are written out of the engine's tables (scheme_scripts), and
before any timing the output of each peer on the prose is checked equal to cirilico's. cat
and cirilico run --runs times, taking turns, and their medians count; uconv and sed, slower
by far, run once. Then the peak resident memory of cirilico (GNU time's -v), on the big file,
on a sixteenth of it, and on a letter-free file of the same size, which it spools.
"""
import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def timed(command):
    """Wall-clock and processor seconds (all children) of one shell pipeline."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(["bash", "-o", "pipefail", "-c", command], check=True)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return wall, cpu


def peak_rss_kib(command):
    done = subprocess.run(["/usr/bin/time", "-v", *command], stdout=subprocess.DEVNULL,
                          stderr=subprocess.PIPE, check=True, text=True)
    for line in done.stderr.splitlines():
        if "Maximum resident set size" in line:
            return int(line.split(":")[1])
    raise RuntimeError("GNU time reported no peak memory")


def write_repeated(path, piece, size):
    with open(path, "wb") as f:
        written = 0
        while written < size:
            chunk = piece[: size - written]
            f.write(chunk)
            written += len(chunk)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cirilico", required=True)
    parser.add_argument("--scheme-scripts", required=True)
    parser.add_argument("--prose", required=True)
    parser.add_argument("--mib", type=int, default=256)
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    for tool in ("uconv", "sed", "/usr/bin/time"):
        if not shutil.which(tool):
            sys.exit(f"filter_bench: {tool} is missing (packages icu-devtools, sed, time)")

    folder = tempfile.mkdtemp(prefix="cirilico-bench-")
    try:
        rules = subprocess.run([args.scheme_scripts, "--icu-rules"], capture_output=True,
                               check=True).stdout.decode()
        script = os.path.join(folder, "scheme.sed")
        with open(script, "wb") as f:
            f.write(subprocess.run([args.scheme_scripts, "--sed"], capture_output=True,
                                   check=True).stdout)
        # Whole lines: uconv drops a last line without a line break.
        with open(args.prose, "rb") as f:
            prose = f.read().rstrip(b"\n") + b"\n"
        sample = os.path.join(folder, "prose.txt")
        write_repeated(sample, prose, len(prose))
        env = dict(os.environ, LC_ALL="C.UTF-8")
        peers = {
            "cirilico": [args.cirilico],
            "uconv": ["uconv", "-f", "utf-8", "-t", "utf-8", "-x", rules],
            "sed": ["sed", "-f", script],
        }
        ours = subprocess.run([args.cirilico, sample], capture_output=True, check=True).stdout
        for name in ("uconv", "sed"):
            theirs = subprocess.run(peers[name] + [sample], capture_output=True, check=True,
                                    env=env).stdout
            if theirs != ours:
                sys.exit(f"filter_bench: {name}'s output on the prose differs from cirilico's; "
                         "timing them would compare different work")
        print(f"uconv and sed give cirilico's output on the prose ({len(prose)} bytes)")

        size = args.mib << 20
        big = os.path.join(folder, "big.txt")
        write_repeated(big, prose, size)
        subprocess.run(["cat", big], stdout=subprocess.DEVNULL, check=True)

        def pipeline(command):
            quoted = " ".join(f"'{part}'" if " " not in part and "'" not in part
                              else "'" + part.replace("'", "'\\''") + "'" for part in command)
            return f"LC_ALL=C.UTF-8 {quoted} '{big}' | cat > /dev/null"

        times = {"cat": [], "cirilico": []}
        for _ in range(args.runs):
            times["cat"].append(timed(f"cat '{big}' | cat > /dev/null"))
            times["cirilico"].append(timed(pipeline(peers["cirilico"])))
        for name in ("uconv", "sed"):
            times[name] = [timed(pipeline(peers[name]))]

        def median(name, index):
            return statistics.median(t[index] for t in times[name])

        base_wall, base_cpu = median("cirilico", 0), median("cirilico", 1)
        print(f"\n{args.mib} MiB of the prose, from the page cache, into a pipe "
              f"(medians of {args.runs} for cat and cirilico, one run for uconv and sed):")
        print(f"{'command':<10} {'wall s':>8} {'CPU s':>8} {'MB/s':>8}  ratio to cirilico "
              "(wall; CPU of the pipeline)")
        for name in ("cat", "cirilico", "uconv", "sed"):
            wall, cpu = median(name, 0), median(name, 1)
            print(f"{name:<10} {wall:8.3f} {cpu:8.3f} {size / wall / 1e6:8.1f}  "
                  f"{wall / base_wall:.2f}x; {cpu / base_cpu:.2f}x")
        cat_wall = median("cat", 0)
        print(f"\ncirilico takes {base_wall / cat_wall:.2f}x the time of cat | cat "
              "(target: at most 3x)")
        print(f"uconv takes {median('uconv', 0) / base_wall:.1f}x cirilico's time "
              "(target: at least 50x)")
        print(f"sed takes {median('sed', 0) / base_wall:.1f}x cirilico's time "
              "(target: at least 100x)")

        small = os.path.join(folder, "small.txt")
        write_repeated(small, prose, size // 16)
        letter_free = os.path.join(folder, "letter-free.txt")
        write_repeated(letter_free, b"'\" 12345 \xd0\x96\n", size)
        spool = os.path.join(folder, "spool")
        os.mkdir(spool)
        print("\nPeak resident memory of cirilico (target: at most 16 MiB):")
        for label, path in ((f"{args.mib // 16} MiB of prose", small),
                            (f"{args.mib} MiB of prose", big),
                            (f"{args.mib} MiB without a letter (spooled)", letter_free)):
            os.environ["TMPDIR"] = spool
            kib = peak_rss_kib([args.cirilico, path])
            print(f"  {label}: {kib / 1024:.1f} MiB")
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
