#!/usr/bin/env python3
"""Runs every program of bench/programs on zelph and its peers (Duktape, MuJS,
Lua 5.4), checks that they all print the same checksum, and prints the median
run times and the geometric-mean ratios of zelph to each peer, then the peak
resident memory of each program per engine (the largest over its runs).

usage: compare.py ZELPH [RUNS [PROGRAM...]]
"""
import math
import os
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAMS = os.path.join(HERE, "programs")


def timed(command):
    """The wall time, output and peak resident set (KiB) of one run. GNU time
    measures the resident set: a child forked from this Python process would
    count Python's own pages as its peak."""
    with tempfile.NamedTemporaryFile() as peak:
        start = time.perf_counter()
        done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", peak.name] + command,
                              capture_output=True, text=True)
        elapsed = time.perf_counter() - start
        if done.returncode != 0:
            sys.exit(f"{' '.join(command)} failed ({done.returncode}):\n{done.stdout}{done.stderr}")
        return elapsed, done.stdout.strip(), int(open(peak.name).read().split()[-1])


def main():
    zelph = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    with open(os.path.join(HERE, "prelude.js")) as f:
        prelude = f.read()
    names = sorted(n[:-3] for n in os.listdir(PROGRAMS) if n.endswith(".js"))
    if len(sys.argv) > 3:
        names = [n for n in names if n in sys.argv[3:]]
    engines = ["zelph", "duktape", "mujs", "lua"]
    medians = {}
    peaks = {}
    with tempfile.TemporaryDirectory() as scratch:
        for name in names:
            js = os.path.join(PROGRAMS, name + ".js")
            with open(js) as f:
                combined = os.path.join(scratch, name + ".js")
                with open(combined, "w") as out:
                    out.write(prelude + f.read())
            commands = {
                "zelph": [zelph, "run", js],
                "duktape": ["duk", combined],
                "mujs": ["mujs", combined],
                "lua": ["lua5.4", os.path.join(PROGRAMS, name + ".lua")],
            }
            times = {e: [] for e in engines}
            outputs = {}
            peaks[name] = {e: 0 for e in engines}
            # Interleaved, so that a slow phase of the machine hits every engine.
            for _ in range(runs):
                for e in engines:
                    t, out, peak = timed(commands[e])
                    times[e].append(t)
                    outputs[e] = out
                    peaks[name][e] = max(peaks[name][e], peak)
            if len(set(outputs.values())) != 1:
                sys.exit(f"{name}: the engines disagree: {outputs}")
            medians[name] = {e: statistics.median(times[e]) for e in engines}

    print(f"{'program':12} {'zelph s':>9} {'duktape s':>10} {'mujs s':>9} {'lua s':>9}"
          f" {'z/duk':>7} {'z/mujs':>7} {'z/lua':>7}")
    for name in names:
        m = medians[name]
        print(f"{name:12} {m['zelph']:9.3f} {m['duktape']:10.3f} {m['mujs']:9.3f} {m['lua']:9.3f}"
              f" {m['zelph'] / m['duktape']:7.2f} {m['zelph'] / m['mujs']:7.2f} {m['zelph'] / m['lua']:7.2f}")
    for peer in ["duktape", "mujs", "lua"]:
        ratio = math.exp(statistics.mean(math.log(medians[n]["zelph"] / medians[n][peer]) for n in names))
        print(f"geometric mean zelph/{peer}: {ratio:.2f}")

    print()
    print(f"{'program':12} {'zelph MiB':>9} {'duktape MiB':>11} {'mujs MiB':>9} {'lua MiB':>9}  (peak resident)")
    for name in names:
        p = peaks[name]
        print(f"{name:12} {p['zelph'] / 1024:9.1f} {p['duktape'] / 1024:11.1f} {p['mujs'] / 1024:9.1f} {p['lua'] / 1024:9.1f}")


if __name__ == "__main__":
    main()
