"""scipy.signal.find_peaks on normal noise: prints nanoseconds per sample (best of five).
Usage: bench_find_peaks.py SAMPLES THRESHOLD (a threshold of 0 searches without one)."""

import sys
import time

import numpy as np
from scipy.signal import find_peaks

n, threshold = int(sys.argv[1]), float(sys.argv[2])
x = np.random.default_rng(20).standard_normal(n)
best = float("inf")
for _ in range(5):
    t0 = time.perf_counter()
    find_peaks(x, threshold=threshold if threshold > 0 else None)
    best = min(best, time.perf_counter() - t0)
print(best * 1e9 / n)
