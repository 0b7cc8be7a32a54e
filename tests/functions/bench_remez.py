"""The peer of bench_lpnorm: scipy.signal.remez on the same lowpass (passband 0..0.4, stopband
0.5..1, unit weights), linear phase, ORDER + 1 taps. Prints the median seconds per design, the
stopband peak in dB and the largest passband deviation, or "0 0 0" when remez does not converge.
Usage: bench_remez.py ORDER"""

import sys
import time

import numpy as np
from scipy.signal import freqz, remez

order = int(sys.argv[1])
times = []
try:
    for _ in range(5):
        t0 = time.perf_counter()
        h = remez(order + 1, [0, 0.2, 0.25, 0.5], [1, 0])
        times.append(time.perf_counter() - t0)
except ValueError:
    print("0 0 0", flush=True)
    sys.exit(0)
_, P = freqz(h, worN=np.pi * np.linspace(0, 0.4, 2000))
_, S = freqz(h, worN=np.pi * np.linspace(0.5, 1, 2000))
print(np.median(times), 20 * np.log10(np.abs(S).max()), np.abs(np.abs(P) - 1).max())
