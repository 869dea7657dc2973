#!/usr/bin/python3
"""obrobka --report beside the tools a user would pick instead, on the same
files: GNU datamash and one awk process computing the same sums.

Each pair of commands runs in turn, A B then B A, RUNS times after a warm-up,
and the ratio A/B of their wall times is taken pair by pair, so that a drift
of the machine's speed during the run moves both sides alike. The figure is
the median of the ratios, with the medians of each side's times.

  tests/perf/batch_perf.py BUILD_DIR [RUNS]

The data is made in BUILD_DIR/perf-batch (on the build's disk, where the
reports' sync is a real one): a file of 2 pairs, 1,000 files of 100 pairs,
and one of 32767 pairs. obrobka appends its reports to Obrob.txt there, as
a user's results file grows: it is made by the warm-up and kept, so that
each run appends to a file that exists and syncs it once.
"""

import os
import random
import shutil
import statistics
import subprocess
import sys
import time

AWK_SUMS = r"""
function out() {
    if (n < 2) return
    mx = sx / n; my = sy / n
    dx = sxx - n * mx * mx; dy = syy - n * my * my
    r = (dx > 0 && dy > 0) ? (sxy - n * mx * my) / sqrt(dx * dy) : 0
    printf "%s: %d pairs, r = %f, means %f %f, dispersions %f %f\n", f, n, r, mx, my, dx / (n - 1), dy / (n - 1)
}
FNR == 1 { out(); f = FILENAME; n = sx = sy = sxx = syy = sxy = 0 }
{ n++; sx += $1; sy += $2; sxx += $1 * $1; syy += $2 * $2; sxy += $1 * $2 }
END { out() }
"""

DATAMASH = ["datamash", "-W", "mean", "1", "mean", "2", "svar", "1", "svar", "2", "sstdev", "1", "sstdev", "2",
            "ppearson", "1:2"]


def write_pairs(path, count, rng):
    with open(path, "w") as out:
        for _ in range(count):
            out.write("%d.%02d %d.%02d\n" % (rng.randint(-999, 999), rng.randint(0, 99),
                                            rng.randint(-999, 999), rng.randint(0, 99)))


def run(command, folder, stdin_path, before):
    if before:
        before()
    stdin = open(stdin_path, "rb") if stdin_path else subprocess.DEVNULL
    try:
        started = time.perf_counter_ns()
        done = subprocess.run(command, cwd=folder, stdin=stdin, stdout=subprocess.DEVNULL,
                              stderr=subprocess.PIPE, check=False)
        elapsed = time.perf_counter_ns() - started
    finally:
        if stdin_path:
            stdin.close()
    if done.returncode != 0:
        sys.exit("batch_perf: %s failed (%d): %s" % (command[0], done.returncode, done.stderr.decode()))
    return elapsed / 1e9


def paired(name, a, b, folder, runs):
    """a and b: (label, command, stdin file or None, action before the run)."""
    for _ in range(2):
        run(a[1], folder, a[2], a[3])
        run(b[1], folder, b[2], b[3])
    a_times, b_times, ratios = [], [], []
    for i in range(runs):
        order = (a, b) if i % 2 == 0 else (b, a)
        times = {}
        for side in order:
            times[side[0]] = run(side[1], folder, side[2], side[3])
        a_times.append(times[a[0]])
        b_times.append(times[b[0]])
        ratios.append(times[a[0]] / times[b[0]])
    print("%-34s %-10s %9.2f ms  %-10s %9.2f ms  ratio %.2f (%.2f to %.2f)" % (
        name, a[0], statistics.median(a_times) * 1e3, b[0], statistics.median(b_times) * 1e3,
        statistics.median(ratios), min(ratios), max(ratios)))
    sys.stdout.flush()


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 21
    program = os.path.join(build, "obrobka")
    for tool in ("datamash", "awk"):
        if shutil.which(tool) is None:
            sys.exit("batch_perf: %s is missing (scripts/deps.sh perf)" % tool)
    folder = os.path.join(build, "perf-batch")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    rng = random.Random(22)
    write_pairs(os.path.join(folder, "two.txt"), 2, rng)
    write_pairs(os.path.join(folder, "largest.txt"), 32767, rng)
    many = ["f%04d.txt" % i for i in range(1000)]
    for name in many:
        write_pairs(os.path.join(folder, name), 100, rng)
    awk = shutil.which("awk")
    print("obrobka --report beside its peers, %d paired runs each (medians; ratio obrobka/peer, its range)" % runs)
    print("awk is %s" % os.path.realpath(awk))
    paired("2 pairs", ("obrobka", [program, "--report", "two.txt"], None, None),
           ("datamash", DATAMASH, os.path.join(folder, "two.txt"), None), folder, runs)
    paired("2 pairs", ("obrobka", [program, "--report", "two.txt"], None, None),
           ("awk", [awk, AWK_SUMS, "two.txt"], None, None), folder, runs)
    paired("1,000 files of 100 pairs, one run", ("obrobka", [program, "--report"] + many, None, None),
           ("awk", [awk, AWK_SUMS] + many, None, None), folder, runs)
    paired("32767 pairs", ("obrobka", [program, "--report", "largest.txt"], None, None),
           ("datamash", DATAMASH, os.path.join(folder, "largest.txt"), None), folder, runs)
    paired("32767 pairs", ("obrobka", [program, "--report", "largest.txt"], None, None),
           ("awk", [awk, AWK_SUMS, "largest.txt"], None, None), folder, runs)
    shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
