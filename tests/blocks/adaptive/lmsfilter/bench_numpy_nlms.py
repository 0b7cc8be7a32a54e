"""Normalized LMS, real, double, as a per-sample NumPy loop: prints nanoseconds per sample.
Usage: bench_numpy_nlms.py TAPS SAMPLES"""

import sys
import time

import numpy as np

L, n = int(sys.argv[1]), int(sys.argv[2])
rng = np.random.default_rng(0)
x, d = rng.standard_normal(n), rng.standard_normal(n)
w = np.zeros(L)
u = np.zeros(L)
mu, eps = 0.5, 2.0 ** -52
t0 = time.perf_counter()
for i in range(n):
    u[1:] = u[:-1]
    u[0] = x[i]
    e = d[i] - w @ u
    w += (mu * e / (u @ u + eps)) * u
t1 = time.perf_counter()
print((t1 - t0) * 1e9 / n)
