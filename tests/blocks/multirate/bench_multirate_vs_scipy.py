#!/usr/bin/python3
"""Times the interpolation and rate-conversion kernels against scipy in one run.

Usage: bench_multirate_vs_scipy.py BENCH_FIRINTERP BENCH_FIRSRC [ROUNDS]  (the programs of a build)

Double, 8 channels of 2^16 samples: interpolation by 4 with 64 taps against upfirdn(up=4); rate
conversion 3/2 with 72 taps against upfirdn(up=3, down=2) and resample_poly(3, 2) with the same
taps. Prints ns per output per polyphase tap (best and median of the repetitions), the ratio of
each scipy peer's best to this best, and the parallel speed-ups on 64 channels. The programs and
the peers take turns for ROUNDS rounds (default 3) and each figure is over all of them, so that on a
machine whose speed changes from minute to minute both sides are timed in the same phases.
"""

import json
import subprocess
import sys
import timeit

import numpy as np
from scipy import signal

LENGTH, CHANNELS = 1 << 16, 8


def run_benchmark(program, repetitions=5):
    out = subprocess.run([program, "--benchmark_format=json", f"--benchmark_repetitions={repetitions}"],
                         check=True, capture_output=True, text=True).stdout
    runs = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("run_type") == "iteration":
            runs.setdefault(b["run_name"].removesuffix("/real_time"), []).append(b["ns_per_output_tap"])
    return {name: (min(v), float(np.median(v))) for name, v in runs.items()}


def time_peer(fn, work, repeats=5):
    runs = np.array(timeit.repeat(fn, number=2, repeat=repeats)) / 2
    per = runs / work * 1e9
    return float(per.min()), float(np.median(per))


def show(results, peers, parallel_pairs):
    for name, (best, median) in peers.items():
        print(f"{name:44s} {best:8.4f} {median:8.4f} ns per output per tap")
    for name, (best, median) in results.items():
        ratios = "  ".join(f"{peer[0] / best:6.2f}" for peer in peers.values())
        print(f"{name:44s} {best:8.4f} {median:8.4f}   peer / this: {ratios}")
    for serial_name, parallel_name in parallel_pairs:
        serial, parallel = results.get(serial_name), results.get(parallel_name)
        if serial and parallel:
            print(f"parallel speed-up on 64 channels, {parallel_name}: best {serial[0] / parallel[0]:.2f},"
                  f" median {serial[1] / parallel[1]:.2f}")


def rounds(count, program, peer_fns):
    """Programs and peers in turn, `count` times: per name all best/median pairs of the rounds."""
    results, peers = {}, {}
    for _ in range(count):
        for name, (fn, work) in peer_fns.items():
            peers.setdefault(name, []).append(time_peer(fn, work))
        for name, figures in run_benchmark(program).items():
            results.setdefault(name, []).append(figures)
    over = lambda runs: (min(b for b, _ in runs), float(np.median([m for _, m in runs])))
    return ({n: over(v) for n, v in results.items()}, {n: over(v) for n, v in peers.items()})


def main():
    count = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    rng = np.random.default_rng(1)
    x = rng.uniform(-1, 1, (CHANNELS, LENGTH))
    h64, h72 = rng.uniform(-1, 1, 64), rng.uniform(-1, 1, 72)
    print("interpolation by 4, 64 taps")
    results, interp = rounds(count, sys.argv[1], {
        "upfirdn up=4 (scipy)": (lambda: signal.upfirdn(h64, x, up=4, axis=-1), CHANNELS * LENGTH * 4 * 16)})
    show(results, interp, [("BM_InterpolatorAccelerated/64/0", "BM_InterpolatorAccelerated/64/1")])
    print("rate conversion 3/2, 72 taps")
    work = CHANNELS * LENGTH * 3 // 2 * 24
    results, peers = rounds(count, sys.argv[2], {
        "upfirdn up=3 down=2 (scipy)": (lambda: signal.upfirdn(h72, x, up=3, down=2, axis=-1), work),
        "resample_poly 3/2 (scipy)": (lambda: signal.resample_poly(x, 3, 2, axis=-1, window=h72), work)})
    show(results, peers, [("BM_RateConverterLanes/64/1/0", "BM_RateConverterLanes/64/1/1"),
                          ("BM_RateConverterLanes/64/1/0", "BM_RateConverterLanes/64/1/2"),
                          ("BM_RateConverterLanes/64/1/0", "BM_RateConverterLanes/64/1/3"),
                          ("BM_RateConverterChannelLanes<double>/64/1/65536/0",
                           "BM_RateConverterChannelLanesParallel/64/1/0"),
                          ("BM_RateConverterChannelLanes<double>/64/1/65536/0",
                           "BM_RateConverterChannelLanesParallel/64/1/1"),
                          ("BM_RateConverterAccelerated/64/0", "BM_RateConverterAccelerated/64/1")])


if __name__ == "__main__":
    main()
