"""Builds and runs small models around blk_biquad through orvane.run_model, and the system
object of sob_sosfilter, with the block's 44 dialog values.

A model reads its signal from a .npy file: one row per sample, one column per channel; with
frames of F samples each step reads F rows. Sample-based processing reads one row per step (each
element a channel). The output sink comes back in the same layout.
"""

import json
import os
import tempfile

import numpy as np

import orvane

STRUCTURES = {"DF1": 0, "DF1T": 1, "DF2": 2, "DF2T": 3}

# Dialog defaults: dialog coefficients (one unit section), frame-based input, fixed-point
# settings that pass the checks.
DEFAULTS = [
    1, 3,                                # coefficient source, structure
    [[1, 0, 0, 1, 0, 0]], [1.0],         # section matrix, scale values
    0, 1,                                # unity optimisation, scale values present
    0, 0, 0,                             # initial conditions: states, numerator, denominator
    1,                                   # input processing: frame based
    1, 16, 15,                           # filter object: arithmetic, input WL, FL
    15, 15,                              # denominator coefficient FL, scale-value FL
    1, 1, 16, 15, 16, 15,                # section input/output modes, WL, FL
    1, 16, 15,                           # multiplicand
    15, 15, 15,                          # denominator product, accumulator, state FL
    0, 16, 15,                           # coefficients
    0, 32, 30,                           # product output
    0, 32, 30,                           # accumulator
    0, 16, 15,                           # state
    0, 16, 15,                           # output
    3, 1,                                # rounding, overflow
]
assert len(DEFAULTS) == 44


def value(v):
    """A dialog value for the model file: real or complex, scalar, vector or matrix."""
    a = np.asarray(v)
    if np.iscomplexobj(a):
        return {"real": value(a.real), "imag": value(a.imag)}
    if a.ndim == 0:
        return float(a)
    if a.ndim == 1:
        return [float(x) for x in a]
    return [[float(x) for x in row] for row in a]


def parameters(**settings):
    """The 44 dialog values with the named ones replaced (p<index>=value)."""
    p = list(DEFAULTS)
    for key, v in settings.items():
        p[int(key[1:])] = v if isinstance(v, (int, float, dict)) else value(v)
    return p


def run(params, signal, frame=1, coefficient_signals=(), steps=None, dtype=None):
    """Runs source -> biquad -> sink; returns the sink's samples (rows) by channels (columns).

    coefficient_signals: arrays fed to inputs 2, 3 (and 4), one row per step (the port's elements
    in column-major order)."""
    signal = np.asarray(signal)
    if dtype is not None:
        signal = signal.astype(dtype)
    with tempfile.TemporaryDirectory() as folder:
        np.save(os.path.join(folder, "x.npy"), signal)
        blocks = [{"name": "x", "source": "file", "file": "x.npy", "samples_per_frame": frame},
                  {"name": "f", "deliverable": "blk_biquad", "parameters": params},
                  {"name": "y", "sink": "npy"}]
        lines = [{"from": "x", "to": "f:1"}, {"from": "f", "to": "y"}]
        for i, c in enumerate(coefficient_signals):
            c = np.asarray(c)
            name = "c%d" % (i + 2)
            np.save(os.path.join(folder, name + ".npy"), c)
            blocks.insert(1, {"name": name, "source": "file", "file": name + ".npy"})
            lines.append({"from": name, "to": "f:%d" % (i + 2)})
        model = {"steps": steps if steps is not None else signal.shape[0] // frame,
                 "blocks": blocks, "lines": lines}
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(model, f)
        return orvane.run_model(path)["y"]
