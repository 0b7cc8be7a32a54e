#!/usr/bin/python3
"""Times two host-callable functions against their NumPy/SciPy peers in one run.

Usage: PYTHONPATH=<build>/python bench_functions_vs_numpy.py

- fn_kalman_double, 6 states and 3 measurements over 10,000 steps, against the NumPy model of
  the same steps (kalman_reference.run: lu_factor/lu_solve gain);
- fn_vqdesign, 2^14 training vectors of 8 into 64 codewords, against scipy.cluster.vq.kmeans2
  run for the same number of iterations from the same codebook.
Prints the best and median of the repetitions (calls through orvane include the conversion of
arguments and results) and the ratio of the peer's best to ours.
"""

import os
import sys
import timeit

import numpy as np
from scipy.cluster.vq import kmeans2

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import orvane  # noqa: E402
from kalman_reference import problem, run  # noqa: E402


def measure(fn, repeat, number=1):
    times = np.array(timeit.repeat(fn, repeat=repeat, number=number)) / number
    return times.min(), np.median(times)


def report(name, ours, peer, peer_name):
    print(f"{name}: ours best {ours[0] * 1e3:.2f} ms (median {ours[1] * 1e3:.2f}), "
          f"{peer_name} best {peer[0] * 1e3:.2f} ms (median {peer[1] * 1e3:.2f}), "
          f"ratio {peer[0] / ours[0]:.1f}x")


def main():
    args = problem(n=6, m=3, c=2, F=1, T=10000, seed=3)
    ours = orvane.call("fn_kalman_double", *args, nargout=10)
    expected = run(*args)
    assert np.allclose(ours[0], expected[0], rtol=1e-10, atol=1e-10)
    report("Kalman 6x3, 10000 steps",
           measure(lambda: orvane.call("fn_kalman_double", *args, nargout=10), 20),
           measure(lambda: run(*args), 3), "NumPy")

    rng = np.random.default_rng(5)
    X = rng.standard_normal((8, 1 << 14))
    C = X[:, rng.choice(X.shape[1], 64, replace=False)].copy()
    codebook, D, _ = orvane.call("fn_vqdesign", X, C, 0, 1, 0, 20, 1, nargout=3)
    iterations = len(D)
    data, init = np.ascontiguousarray(X.T), np.ascontiguousarray(C.T)
    centroids, _ = kmeans2(data, init.copy(), iter=iterations, minit="matrix")
    print(f"vector quantizer: {iterations} iterations; codebooks agree to "
          f"{np.abs(centroids - codebook.T).max():.1e}")
    report("VQ design 2^14 x 8 into 64",
           measure(lambda: orvane.call("fn_vqdesign", X, C, 0, 1, 0, 20, 1, nargout=3), 10),
           measure(lambda: kmeans2(data, init.copy(), iter=iterations, minit="matrix"), 5),
           "kmeans2")


if __name__ == "__main__":
    main()
