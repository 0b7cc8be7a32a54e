#!/usr/bin/python3
"""Times the digital filter's FIR (64 taps) and section (4 sections) kernels on 8 double channels
beside the 512-bit lane references and scipy's lfilter and sosfilt, in one run.

Usage: bench_vs_scipy.py BENCH_PROGRAM  (the digitalfilter_kernels_benchmark program of a build)

Prints ns per sample per tap (FIR) or per section, best and median of the repetitions (other work
on the machine shows in the medians). The section walk also runs on frames of 1000 samples beside
1024, whose channel rows all fall in the same cache sets.
"""

import json
import os
import subprocess
import sys
import timeit

import numpy as np
from scipy import signal

CHANNELS, LENGTH, TAPS, SECTIONS = 8, 1024, 64, 4
CASES = ("firDirectForm<double>/channels:8/path:1", "firDirectForm<double>/channels:8/path:2",
         "firReference/interleaved:0", "firReference/interleaved:1",
         "sos<double>/channels:8/path:1/form:3", "sos<double>/channels:8/path:2/form:3",
         "sosReference/interleaved:0", "sosReference/interleaved:1",
         "sosFrameLength/channels:8/path:2/form:3/frame:1000", "sosFrameLength/channels:8/path:2/form:3/frame:1024")


def run_benchmark(program, repetitions=7):
    pattern = "^(" + "|".join(c.replace("<", "[<]").replace(">", "[>]") for c in CASES) + ")$"
    out = subprocess.run([program, "--benchmark_format=json", f"--benchmark_filter={pattern}",
                          f"--benchmark_repetitions={repetitions}", "--benchmark_min_time=0.1"],
                         check=True, capture_output=True, text=True).stdout
    runs = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "iteration":
            runs.setdefault(b["run_name"], []).append(b["per_sample_tap"] * 1e9)
    return {name: (min(v), float(np.median(v))) for name, v in runs.items()}


def time_scipy(call, work, repeats=7):
    per = np.array(timeit.repeat(call, number=5, repeat=repeats)) / 5 / work * 1e9
    return float(per.min()), float(np.median(per))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    kernels = run_benchmark(sys.argv[1])
    rng = np.random.default_rng(1)
    x = rng.uniform(-1, 1, (CHANNELS, LENGTH))
    h = rng.uniform(-1, 1, TAPS) / TAPS
    zi = np.zeros((CHANNELS, TAPS - 1))
    sos = np.tile([0.2, 0.4, 0.2, 1.0, -0.5, 0.25], (SECTIONS, 1))
    szi = np.zeros((SECTIONS, CHANNELS, 2))
    scipy_ns = {
        "scipy lfilter": time_scipy(lambda: signal.lfilter(h, [1.0], x, axis=-1, zi=zi), CHANNELS * LENGTH * TAPS),
        "scipy sosfilt": time_scipy(lambda: signal.sosfilt(sos, x, axis=-1, zi=szi), CHANNELS * LENGTH * SECTIONS),
    }
    print(f"{CHANNELS} double channels of {LENGTH} samples, one core; load average {os.getloadavg()[0]:.1f}")
    print(f"{'case (ns per sample per tap or section)':48s} {'best':>7s} {'median':>7s}")
    for name, (best, median) in list(kernels.items()) + list(scipy_ns.items()):
        print(f"{name:48s} {best:7.3f} {median:7.3f}")


if __name__ == "__main__":
    main()
