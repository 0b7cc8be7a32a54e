#!/usr/bin/python3
"""Times the biquad frame kernels against scipy.signal.sosfilt on the same data.

Usage: bench_biquad_vs_scipy.py BENCH_PROGRAM  (the bench_biquad_kernels program of a build)

Writes 4 stable sections, 5 scale values and 64 channels of 4096 samples (real and imaginary
parts) to a temporary folder, runs the Google Benchmark program on them (BIQUAD_BENCH_DATA),
times sosfilt on the same values in this same run, and prints wall time per sample per section,
the parallel path's speed-up over serial and the ratio to sosfilt, best and median of
the repetitions (other work on the machine shows in the medians).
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


def run_benchmark(program, folder, repetitions=10):
    """ns per sample per section of each benchmark: (best, median) over the repetitions."""
    env = dict(os.environ, BIQUAD_BENCH_DATA=folder)
    out = subprocess.run([program, "--benchmark_format=json", f"--benchmark_repetitions={repetitions}"],
                         env=env, check=True, capture_output=True, text=True).stdout
    runs = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "iteration":
            name = b["run_name"].removesuffix("/real_time")
            runs.setdefault(name, []).append(b["sec_per_sample_section"] * 1e9)
    return {name: (min(v), float(np.median(v))) for name, v in runs.items()}


def time_sosfilt(sos, data, repeats=10):
    """ns per sample per section of sosfilt: (best, median) over the repeats."""
    zi = np.zeros((SECTIONS, CHANNELS, 2), dtype=data.dtype)
    runs = np.array(timeit.repeat(lambda: signal.sosfilt(sos, data, axis=-1, zi=zi), number=3, repeat=repeats))
    per = runs / 3 / WORK * 1e9
    return float(per.min()), float(np.median(per))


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

    print(f"{SECTIONS} sections, {CHANNELS} channels, {LENGTH} samples; {os.cpu_count()} processors; "
          f"load average {os.getloadavg()[0]:.1f}")
    print("ns per sample per section, best and median of the repetitions")
    print(f"{'case':32s} {'kernel':>15s} {'sosfilt':>15s} {'sosfilt/kernel (best)':>22s}")
    for name, (best, median) in kernels.items():
        types = name.split("/")[1]
        ref = scipy_ns.get(types)
        ref_text = f"{ref[0]:6.3f} {ref[1]:6.3f}  " if ref else f"{'':15s}"
        ratio = f"{ref[0] / best:22.2f}" if ref else ""
        print(f"{name:32s} {best:6.3f} {median:6.3f}   {ref_text}{ratio}")
    for types in list(scipy_ns) + ["double/256ch"]:
        kind, _, channels = types.partition("/")
        suffix = "/" + channels if channels else ""
        serial, parallel = kernels.get(f"DF2T/{kind}/serial{suffix}"), kernels.get(f"DF2T/{kind}/parallel{suffix}")
        if serial and parallel:
            print(f"DF2T {types}: parallel speed-up over serial {serial[0] / parallel[0]:.2f} (best), "
                  f"{serial[1] / parallel[1]:.2f} (median)")

if __name__ == "__main__":
    main()
