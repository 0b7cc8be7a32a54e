"""Reference wavelet trees from scipy.signal.lfilter over whole streams: analysis keeps the
filtered samples at even positions, synthesis upsamples by 2 (a zero after every sample),
filters and adds both branches. Subband order: at every node the highpass child first."""

import numpy as np
from scipy import signal


def analyze(x, h):
    return signal.lfilter(h, 1, x, axis=0)[::2]


def upsample(x):
    u = np.zeros((2 * x.shape[0],) + x.shape[1:], dtype=x.dtype)
    u[::2] = x
    return u


def synthesize(approx, detail, lo, hi):
    return signal.lfilter(lo, 1, upsample(approx), axis=0) + signal.lfilter(hi, 1, upsample(detail), axis=0)


def dwt_streams(x, lo, hi, levels, symmetric):
    """The subband streams of x (samples x channels): asymmetric D1 .. DL, AL; symmetric the 2^L
    leaves in order."""
    if symmetric:
        nodes = [x]
        for _ in range(levels):
            nodes = [child for n in nodes for child in (analyze(n, hi), analyze(n, lo))]
        return nodes
    bands, a = [], x
    for _ in range(levels):
        bands.append(analyze(a, hi))
        a = analyze(a, lo)
    return bands + [a]


def idwt_stream(bands, lo, hi, levels, symmetric):
    if symmetric:
        nodes = list(bands)
        while len(nodes) > 1:
            nodes = [synthesize(nodes[2 * j + 1], nodes[2 * j], lo, hi) for j in range(len(nodes) // 2)]
        return nodes[0]
    a = bands[levels]
    for k in range(levels - 1, -1, -1):
        a = synthesize(a, bands[k], lo, hi)
    return a


def frames_of(stream, frames):
    """A stream split into `frames` equal frames (first axis)."""
    return np.split(stream, frames, axis=0)


def stacked(bands_frame):
    """Subbands of one frame stacked in each channel column (the one-port layout)."""
    return np.concatenate(bands_frame, axis=0)


def rand(rng, shape, kind):
    a = rng.standard_normal(shape)
    if kind in ("complex128", "complex64"):
        a = a + 1j * rng.standard_normal(shape)
    return a.astype(kind)
