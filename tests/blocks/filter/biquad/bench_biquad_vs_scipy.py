#!/usr/bin/python3
"""Times the biquad frame kernels against scipy.signal.sosfilt on the same data.

Usage: bench_biquad_vs_scipy.py BENCH_PROGRAM  (the bench_biquad_kernels program of a build)

Writes 4 stable sections, 5 scale values and 64 channels of 4096 samples (real and imaginary
parts) to a temporary folder, runs the Google Benchmark program on them (BIQUAD_BENCH_DATA),
times sosfilt on the same values in this same run, and prints wall time per sample per section,
the parallel path's speed-up over serial and the ratio to sosfilt.
"""

import json
import os
import subprocess
import sys
import tempfile
import timeit

import numpy as np
from scipy import signal

SECTIONS, CHANNELS, LENGTH = 4, 64, 4096
WORK = SECTIONS * CHANNELS * LENGTH


def make_data(folder):
    rng = np.random.default_rng(2024)
    x = rng.uniform(-1, 1, (CHANNELS, LENGTH))
    xi = rng.uniform(-1, 1, (CHANNELS, LENGTH))
    r = rng.uniform(0.5, 0.9, SECTIONS)
    theta = rng.uniform(0.1, 3.0, SECTIONS)
    sos = np.column_stack([rng.uniform(-1, 1, (SECTIONS, 3)), np.ones(SECTIONS),
                           -2 * r * np.cos(theta), r * r])
    scale = rng.uniform(0.5, 1.5, SECTIONS + 1)
    for name, arr in (("x", x), ("xi", xi), ("sos", sos), ("scale", scale)):
        np.ascontiguousarray(arr, dtype=np.float64).tofile(os.path.join(folder, name + ".bin"))
    return x, xi, sos, scale


def run_benchmark(program, folder):
    env = dict(os.environ, BIQUAD_BENCH_DATA=folder)
    out = subprocess.run([program, "--benchmark_format=json", "--benchmark_repetitions=5",
                          "--benchmark_report_aggregates_only=true"],
                         env=env, check=True, capture_output=True, text=True).stdout
    result = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            name = b["run_name"].removesuffix("/real_time")
            result[name] = b["sec_per_sample_section"] * 1e9
    return result


def time_sosfilt(sos, data, repeats=7):
    zi = np.zeros((SECTIONS, CHANNELS, 2), dtype=data.dtype)
    runs = timeit.repeat(lambda: signal.sosfilt(sos, data, axis=-1, zi=zi), number=3, repeat=repeats)
    return float(np.median(runs)) / 3 / WORK * 1e9


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    program = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        x, xi, sos, scale = make_data(folder)
        kernels = run_benchmark(program, folder)

    folded = sos.copy()
    folded[:, :3] *= scale[:SECTIONS, None]  # scale values into the numerators; the last is extra work
    scipy_ns = {
        "double": time_sosfilt(folded, x),
        "single": time_sosfilt(folded.astype(np.float32), x.astype(np.float32)),
        "complex-double": time_sosfilt(folded, x + 1j * xi),
        "complex-single": time_sosfilt(folded.astype(np.float32), (x + 1j * xi).astype(np.complex64)),
    }

    print(f"{SECTIONS} sections, {CHANNELS} channels, {LENGTH} samples; "
          f"{os.cpu_count()} processors; ns per sample per section (medians)")
    print(f"{'case':34s} {'kernel':>8s} {'sosfilt':>8s} {'sosfilt/kernel':>15s}")
    for name, ns in kernels.items():
        structure, types, path = name.split("/")
        ref = scipy_ns.get(types)
        ratio = f"{ref / ns:15.2f}" if ref else f"{'':15s}"
        print(f"{name:34s} {ns:8.3f} {ref if ref else float('nan'):8.3f} {ratio}")
    for types in scipy_ns:
        serial, parallel = kernels.get(f"DF2T/{types}/serial"), kernels.get(f"DF2T/{types}/parallel")
        if serial and parallel:
            print(f"DF2T {types}: parallel speed-up over serial {serial / parallel:.2f}")


if __name__ == "__main__":
    main()
