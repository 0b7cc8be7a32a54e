"""Runs blk_firratechange in models and sob_firratechange as a system object, with the 26 (27)
dialog values, and the reference: scipy.signal.upfirdn(h, x, up=L, down=M) with the block's
polyphase coefficient order converted explicitly."""

import json
import os
import subprocess
import tempfile

import numpy as np
from scipy import signal

import orvane

DEFAULTS = [
    1, [1.0], 3, 2,                     # source, coefficients, L, M
    0, 16, 15,                          # filter object: arithmetic, input WL, FL
    0, 0, 0, 0,                         # not read
    0, 16, 15,                          # first coefficient
    0, 32, 30,                          # product output
    0, 32, 30,                          # accumulator
    0, 16, 15,                          # output
    3, 1,                               # rounding, overflow
    0,                                  # arbitrary frame lengths
]
assert len(DEFAULTS) == 26
TOLERANCE = {False: 1e-12, True: 1e-5}


def value(v):
    if isinstance(v, dict):
        return v
    a = np.asarray(v)
    if np.iscomplexobj(a):
        return {"real": value(a.real), "imag": value(a.imag)}
    if a.ndim == 0:
        return float(a)
    return [float(x) for x in a]


def polyphase(h, L):
    """Natural-order taps (a multiple of L of them) to the block's order: branch p holds h[p],
    h[p+L], ..."""
    h = np.asarray(h)
    return h.reshape(-1, L).T.reshape(-1)


def parameters(h=None, L=3, M=2, **settings):
    p = list(DEFAULTS)
    p[2], p[3] = value(L), value(M)
    if h is not None:
        p[1] = value(polyphase(h, L))
    for key, v in settings.items():
        p[int(key[1:])] = value(v)
    return p


def run(params, x, frame, steps=None, env=None):
    """Runs source -> blk_firratechange -> sink; with env, in `tessaryn sim` with that environment
    added (feature flags are read when the libraries load)."""
    x = np.asarray(x)
    with tempfile.TemporaryDirectory() as folder:
        np.save(os.path.join(folder, "x.npy"), x)
        m = {"steps": steps if steps is not None else x.shape[0] // frame,
             "blocks": [{"name": "x", "source": "file", "file": "x.npy", "samples_per_frame": frame},
                        {"name": "f", "deliverable": "blk_firratechange", "parameters": params},
                        {"name": "y", "sink": "npy"}],
             "lines": [{"from": "x", "to": "f:1"}, {"from": "f", "to": "y"}]}
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(m, f)
        if env is None:
            return orvane.run_model(path)["y"]
        subprocess.run([os.path.join(os.environ["TESSARYN_BUILD_DIR"], "bin", "tessaryn"), "sim", path, "--out",
                        folder], check=True, capture_output=True, env=dict(os.environ, **env))
        return np.load(os.path.join(folder, "y.npy"))


def system_object(params, extra=0):
    """The object of the same dialog values (complex values as numpy arrays)."""
    def arg(v):
        if isinstance(v, dict):
            return np.asarray(v["real"]) + 1j * np.asarray(v["imag"])
        return np.asarray(v, dtype=float)
    return orvane.SystemObject("sob_firratechange", *[arg(v) for v in params], float(extra))


def reference(h, x, L, M):
    """upfirdn along the rows, cut to the block's output count (len(x) * L / M rounded up)."""
    x = np.asarray(x).astype(np.complex128)
    tail = np.zeros((len(h) // L + M,) + x.shape[1:], dtype=x.dtype)
    y = signal.upfirdn(np.asarray(h, dtype=np.complex128), np.concatenate([x, tail]), up=L, down=M, axis=0)
    return y[:-(-x.shape[0] * L // M)]


def assert_close(y, ref, single):
    y = np.asarray(y)
    ref = ref[:y.shape[0]]
    assert y.shape == ref.shape, (y.shape, ref.shape)
    scale = max(np.max(np.abs(ref)), 1e-30)
    err = np.max(np.abs(y.astype(np.complex128) - ref))
    assert err <= TOLERANCE[single] * scale, "relative error %g" % (err / scale)
