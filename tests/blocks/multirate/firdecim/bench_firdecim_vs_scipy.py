#!/usr/bin/python3
"""Times the decimation kernels against scipy.signal.upfirdn in one run.

Usage: bench_firdecim_vs_scipy.py BENCH_PROGRAM  (the bench_firdecim program of a build)

Decimation by 4 with 64 taps, double, 8 channels of 2^16 samples: runs the Google Benchmark
program, times upfirdn on the same sizes, and prints ns per output per tap (best and median of
the repetitions) with the ratio to upfirdn, the parallel speed-up on 64 channels (frames of 2^16
samples and of 4096) beside that of a plain read-and-write pass over the same data (the memory
ceiling), and the machine's load averages before and after (the machine is shared: compare runs
at low load).
"""

import json
import os
import subprocess
import sys
import timeit

import numpy as np
from scipy import signal

D, TAPS, LENGTH, CHANNELS = 4, 64, 1 << 16, 8


def run_benchmark(program, repetitions=5):
    out = subprocess.run([program, "--benchmark_format=json", f"--benchmark_repetitions={repetitions}"],
                         check=True, capture_output=True, text=True).stdout
    runs = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "iteration":
            runs.setdefault(b["run_name"].removesuffix("/real_time"), []).append(b["ns_per_output_tap"])
    return {name: (min(v), float(np.median(v))) for name, v in runs.items()}


def time_upfirdn(repeats=5):
    rng = np.random.default_rng(1)
    x, h = rng.uniform(-1, 1, (CHANNELS, LENGTH)), rng.uniform(-1, 1, TAPS)
    work = CHANNELS * (LENGTH // D) * TAPS
    runs = np.array(timeit.repeat(lambda: signal.upfirdn(h, x, down=D, axis=-1), number=3, repeat=repeats)) / 3
    per = runs / work * 1e9
    return float(per.min()), float(np.median(per))


def main():
    load_before = os.getloadavg()
    results = run_benchmark(sys.argv[1])
    scipy_best, scipy_median = time_upfirdn()
    load_after = os.getloadavg()
    print(f"{'upfirdn (scipy)':40s} {scipy_best:8.4f} {scipy_median:8.4f} ns per output per tap")
    for name, (best, median) in results.items():
        print(f"{name:40s} {best:8.4f} {median:8.4f}   upfirdn / this: {scipy_best / best:6.2f}")
    for length in (LENGTH, 4096):
        serial, parallel = results.get(f"BM_Accelerated/64/0/{length}"), results.get(f"BM_Accelerated/64/1/{length}")
        one, many = results.get(f"BM_StreamCeiling/64/0/{length}"), results.get(f"BM_StreamCeiling/64/1/{length}")
        if serial and parallel:
            print(f"64 channels of {length}: parallel speed-up {serial[0] / parallel[0]:.2f} best, "
                  f"{serial[1] / parallel[1]:.2f} median", end="")
            if one and many:
                print(f"; plain read-and-write pass {one[0] / many[0]:.2f}, the parallel kernel at "
                      f"{many[0] / parallel[0]:.0%} of that pass's speed", end="")
            print()
    print("load averages before: {:.1f} {:.1f} {:.1f}, after: {:.1f} {:.1f} {:.1f}".format(*load_before, *load_after))


if __name__ == "__main__":
    main()
