#!/usr/bin/python3
"""Times the FIR-mode fractional delay kernel against a vectorised NumPy formulation in one run.

Usage: bench_vardelay_vs_numpy.py BENCH_PROGRAM  (the bench_vardelay program of a build)

8 channels of double, 16 taps, 64 phases, a delay that changes every sample, frames of 1024
samples: runs the Google Benchmark program, times NumPy on the same sizes (integer part and phase
of every delay, a gather of every window, one product-sum per output), and prints ns per output
sample (best and median) of NumPy and of each kernel benchmark, with the ratios.
"""

import json
import subprocess
import sys
import timeit

import numpy as np

CHANNELS, FRAME, TAPS, PHASES, MAX_DELAY = 8, 1024, 16, 64, 100


def run_benchmark(program, repetitions=5):
    """Best and median ns per output of each benchmark of the program."""
    out = subprocess.run([program, "--benchmark_format=json", f"--benchmark_repetitions={repetitions}"],
                         check=True, capture_output=True, text=True).stdout
    runs = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "iteration":
            runs.setdefault(b["run_name"], []).append(b["ns_per_output"])
    return {name: (min(v), float(np.median(v))) for name, v in runs.items()}


def numpy_step(ext, delays, H):
    """Outputs of one frame: ext holds the history (MAX_DELAY + TAPS/2 rows) and the frame."""
    hist = ext.shape[0] - FRAME
    di = np.floor(delays).astype(np.int64)
    ph = np.floor((delays - di) * PHASES + 0.5).astype(np.int64)
    di += ph == PHASES
    ph %= PHASES
    newest = hist + np.arange(FRAME) + TAPS // 2 - 1 - di
    idx = newest[:, None] - np.arange(TAPS)[None, :]
    windows = ext[idx]                     # FRAME x TAPS x CHANNELS
    return np.einsum("ntc,nt->nc", windows, H[ph])


def time_numpy(repeats=5):
    rng = np.random.default_rng(1)
    ext = rng.uniform(-1, 1, (MAX_DELAY + TAPS // 2 + FRAME, CHANNELS))
    delays = rng.uniform(TAPS // 2 - 1, MAX_DELAY, FRAME)
    H = rng.uniform(-1, 1, (PHASES, TAPS)) / TAPS
    runs = np.array(timeit.repeat(lambda: numpy_step(ext, delays, H), number=20, repeat=repeats)) / 20
    per = runs / (FRAME * CHANNELS) * 1e9
    return float(per.min()), float(np.median(per))


def main():
    kernels = run_benchmark(sys.argv[1])
    np_best, np_median = time_numpy()
    print(f"{'':44s} {'best':>8s} {'median':>8s}")
    print(f"{'NumPy vectorised':44s} {np_best:8.3f} {np_median:8.3f} ns per output sample")
    for name, (best, median) in kernels.items():
        print(f"{name:44s} {best:8.3f} {median:8.3f} ns per output sample"
              f"   NumPy / this (best, median): {np_best / best:6.2f} {np_median / median:6.2f}")


if __name__ == "__main__":
    main()
