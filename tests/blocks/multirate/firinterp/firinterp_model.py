"""Builds and runs small models around blk_firinterp through orvane.run_model, with the block's
28 dialog values, and the reference: scipy.signal.upfirdn(h, x, up=L) with the block's polyphase
coefficient order converted explicitly.

A model reads its signal from a .npy file: one row per sample, one column per channel. Columns as
channels read F rows per step; elements as channels read one row per step. The sink comes back in
the same layout, at the block's output rate.
"""

import json
import os
import subprocess
import tempfile

import numpy as np
from scipy import signal

import orvane

DEFAULTS = [
    1, [1.0], 2, 1, 1, 0.0,             # source, coefficients, L, rate, processing, IC
    1, 16, 15,                          # filter object: arithmetic, input WL, FL
    0, 0, 0, 0,                         # not read
    0, 16, 15,                          # first coefficient
    0, 32, 30,                          # product output
    0, 32, 30,                          # accumulator
    0, 16, 15,                          # output
    3, 1,                               # rounding, overflow
    0,                                  # multithreading
]
assert len(DEFAULTS) == 28

SINGLE_RATE, MULTIRATE = 1, 2
COLUMNS, ELEMENTS = 1, 2
TOLERANCE = {False: 1e-12, True: 1e-5}


def value(v):
    if isinstance(v, dict):
        return v
    a = np.asarray(v)
    if np.iscomplexobj(a):
        return {"real": value(a.real), "imag": value(a.imag)}
    if a.ndim == 0:
        return float(a)
    if a.ndim == 1:
        return [float(x) for x in a]
    return [[float(x) for x in row] for row in a]


def polyphase(h, L):
    """Natural-order taps to the block's order: phase j holds h[j], h[j+L], ..., zero-padded to
    P = ceil(N/L) taps."""
    h = np.asarray(h)
    P = -(-len(h) // L)
    padded = np.zeros(L * P, dtype=h.dtype)
    padded[:len(h)] = h
    return padded.reshape(P, L).T.reshape(-1)


def parameters(h=None, L=None, rate=None, processing=None, ic=None, **settings):
    """The 28 dialog values; h in natural order (converted to the block's polyphase order)."""
    p = list(DEFAULTS)
    if L is not None:
        p[2] = value(L)
    if h is not None:
        p[1] = value(polyphase(h, int(np.real(p[2]) if not isinstance(p[2], dict) else 1)))
    for index, v in ((3, rate), (4, processing), (5, ic)):
        if v is not None:
            p[index] = value(v)
    for key, v in settings.items():
        p[int(key[1:])] = value(v)
    return p


def run(params, x, frame=1, steps=None, coefficient_signal=None, tasking=None, settings=None, env=None):
    """Runs source -> blk_firinterp -> sink. In multirate processing the source runs every L base
    steps (the output at the base rate), and steps counts base steps. With env the model runs in
    `tessaryn sim` with that environment added (feature flags are read when the libraries load)."""
    x = np.asarray(x)
    L = int(params[2]) if isinstance(params[2], (int, float)) else 1
    slow = params[3] == MULTIRATE and L > 1
    with tempfile.TemporaryDirectory() as folder:
        np.save(os.path.join(folder, "x.npy"), x)
        source = {"name": "x", "source": "file", "file": "x.npy", "samples_per_frame": frame}
        if slow:
            source["period"] = L
        blocks = [source,
                  {"name": "f", "deliverable": "blk_firinterp", "parameters": params},
                  {"name": "y", "sink": "npy"}]
        lines = [{"from": "x", "to": "f:1"}, {"from": "f", "to": "y"}]
        if coefficient_signal is not None:
            np.save(os.path.join(folder, "h.npy"), np.asarray(coefficient_signal))
            blocks.insert(1, {"name": "h", "source": "file", "file": "h.npy", **({"period": L} if slow else {})})
            lines.append({"from": "h", "to": "f:2"})
        if steps is None:
            steps = x.shape[0] // frame * (L if slow else 1)
        m = {"steps": steps, "blocks": blocks, "lines": lines}
        if tasking:
            m["tasking"] = tasking
        if settings:
            m["settings"] = settings
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(m, f)
        if env is None:
            return orvane.run_model(path)["y"]
        subprocess.run([os.path.join(os.environ["TESSARYN_BUILD_DIR"], "bin", "tessaryn"), "sim", path, "--out",
                        folder], check=True, capture_output=True, env=dict(os.environ, **env))
        return np.load(os.path.join(folder, "y.npy"))


def reference(h, x, L, M=1):
    """upfirdn along the rows, cut to the block's output count (len(x) * L / M)."""
    x = np.asarray(x).astype(np.complex128)
    tail = np.zeros((len(h) // L + 1,) + x.shape[1:], dtype=x.dtype)
    y = signal.upfirdn(np.asarray(h, dtype=np.complex128), np.concatenate([x, tail]), up=L, down=M, axis=0)
    return y[:-(-x.shape[0] * L // M)]


def assert_close(y, ref, single):
    y = np.asarray(y)
    ref = ref[:y.shape[0]]
    assert y.shape == ref.shape, (y.shape, ref.shape)
    scale = max(np.max(np.abs(ref)), 1e-30)
    err = np.max(np.abs(y.astype(np.complex128) - ref))
    assert err <= TOLERANCE[single] * scale, "relative error %g" % (err / scale)
