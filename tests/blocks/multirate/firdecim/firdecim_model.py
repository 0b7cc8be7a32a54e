"""Builds and runs small models around blk_firdecim through orvane.run_model, with the block's 30
dialog values.

A model reads its signal from a .npy file: one row per sample, one column per channel. Frame-based
processing reads F rows per step; sample-based processing reads one row per step (each element a
channel). The sink comes back in the same layout, at the block's output rate.
"""

import json
import os
import tempfile

import numpy as np

import orvane

# Dialog defaults: dialog coefficients [1], D = 2, single rate, frame based, offset 0, direct form,
# fixed-point settings that pass the checks.
DEFAULTS = [
    1, [1.0], 2, 1, 1, 0, 0.0, 1,       # source, coefficients, D, rate, processing, offset, IC, structure
    1, 16, 15,                          # filter object: arithmetic, input WL, FL
    0, 0, 0, 0,                         # not read
    0, 16, 15,                          # first coefficient
    0, 32, 30,                          # product output
    0, 32, 30,                          # accumulator
    0, 16, 15,                          # output
    3, 1,                               # rounding, overflow
    0,                                  # arbitrary frame lengths
]
assert len(DEFAULTS) == 30

DF, TDF = 1, 2
SINGLE_RATE, MULTIRATE = 1, 2
FRAME, SAMPLE = 1, 2


def value(v):
    """A dialog value for the model file: real or complex, scalar, vector or matrix."""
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


def parameters(h=None, D=None, rate=None, processing=None, offset=None, ic=None, structure=None, **settings):
    """The 30 dialog values; named ones, then p<index>=value overrides."""
    p = list(DEFAULTS)
    for index, v in ((1, h), (2, D), (3, rate), (4, processing), (5, offset), (6, ic), (7, structure)):
        if v is not None:
            p[index] = value(v)
    for key, v in settings.items():
        p[int(key[1:])] = value(v)
    return p


def model_dict(params, frame, steps, coefficient_signal=None, tasking=None, settings=None):
    blocks = [{"name": "x", "source": "file", "file": "x.npy", "samples_per_frame": frame},
              {"name": "f", "deliverable": "blk_firdecim", "parameters": params},
              {"name": "y", "sink": "npy"}]
    lines = [{"from": "x", "to": "f:1"}, {"from": "f", "to": "y"}]
    if coefficient_signal is not None:
        blocks.insert(1, {"name": "h", "source": "file", "file": "h.npy"})
        lines.append({"from": "h", "to": "f:2"})
    m = {"steps": steps, "blocks": blocks, "lines": lines}
    if tasking:
        m["tasking"] = tasking
    if settings:
        m["settings"] = settings
    return m


def run(params, signal, frame=1, steps=None, coefficient_signal=None, tasking=None, settings=None):
    """Runs source -> blk_firdecim -> sink; returns the sink's samples (rows) by channels.

    coefficient_signal: one row per step, the coefficient port's elements."""
    signal = np.asarray(signal)
    with tempfile.TemporaryDirectory() as folder:
        np.save(os.path.join(folder, "x.npy"), signal)
        if coefficient_signal is not None:
            np.save(os.path.join(folder, "h.npy"), np.asarray(coefficient_signal))
        model = model_dict(params, frame, steps if steps is not None else signal.shape[0] // frame,
                           coefficient_signal, tasking, settings)
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(model, f)
        return orvane.run_model(path)["y"]
