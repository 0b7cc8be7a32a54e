"""Builds and runs small models around blk_vardelay through orvane.run_model.

The data input comes from a .npy file: one row per sample, one column per channel; frames of F
samples read F rows per step (columns as channels), sample-based processing reads one row per step
(each element a channel). The delay input is a constant, or a file read the same way.
"""

import json
import os
import tempfile

import numpy as np

import orvane

WHOLE, LINEAR, FIR, FARROW = 0, 1, 2, 3

# Dialog defaults: linear interpolation, maximum delay 10, columns as channels, no filter, zero
# initial conditions, fixed-point settings that pass the checks.
DEFAULTS = [
    1, 10, 1, [], 0.0,      # mode, maximum delay, input processing, filter, initial conditions
    0, 4, 8, 0, 1, 1, 0,    # unused, Farrow length, points per sample, unused, small-delay actions, no DFT
    0, 16, 15,              # coefficients
    0, 32, 30,              # accumulator polyval
    0, 32, 30,              # product polyval
    0, 32, 30,              # product output
    0, 32, 30,              # accumulator
    0, 32, 30,              # multiplicand polyval
    0, 16, 15,              # output
    3, 1,                   # rounding, overflow
]
assert len(DEFAULTS) == 35


def value(v):
    """A dialog value for the model file: a scalar, a matrix or an N-D array (column-major list)."""
    a = np.asarray(v, dtype=float)
    if a.ndim == 0:
        return float(a)
    if a.size == 0:
        return {"empty": [0, 0]}
    if a.ndim == 1:
        return [float(x) for x in a]
    return [[float(x) for x in row] for row in a]


def parameters(**settings):
    """The 35 dialog values with the named ones replaced (p<index>=value)."""
    p = list(DEFAULTS)
    for key, v in settings.items():
        p[int(key[1:])] = v if isinstance(v, (int, float, dict)) else value(v)
    return p


def run(params, x, delay, frame=1, delay_frame=None, sample_based=False, delay_as_row=False, rows_per_step=None,
        delay_rows_per_step=None, steps=None, settings=None):
    """Runs (data, delay) -> blk_vardelay -> sink; returns the sink's rows by columns.

    delay: an array read one row per step (a one-dimensional signal of its row's width), or
    delay_frame rows per step as a frame; delay_as_row reads one row per step as a 1 x K matrix.
    A scalar is held for every step. rows_per_step (delay_rows_per_step): variable-size frames of
    the data (delay) input, that many rows at each step, at most frame (delay_frame) rows.
    settings: the model's settings (range logging, say)."""
    x = np.asarray(x)
    if steps is None:
        steps = x.shape[0] if sample_based else x.shape[0] // frame
    d = np.asarray(delay)
    if d.ndim == 0:
        d = np.full((steps, 1), d, dtype=float)
    with tempfile.TemporaryDirectory() as folder:
        np.save(os.path.join(folder, "x.npy"), x)
        np.save(os.path.join(folder, "d.npy"), d)
        data = {"name": "x", "source": "file", "file": "x.npy"}
        if not sample_based:
            data["samples_per_frame"] = frame
            data["frame"] = True
        dly = {"name": "d", "source": "file", "file": "d.npy"}
        if delay_frame is not None:
            dly["samples_per_frame"] = delay_frame
            dly["frame"] = True
        elif delay_as_row:
            dly["frame"] = True
        if rows_per_step is not None:
            data["rows_per_step"] = list(rows_per_step)
        if delay_rows_per_step is not None:
            dly["rows_per_step"] = list(delay_rows_per_step)
        blocks = [data, dly,
                  {"name": "v", "deliverable": "blk_vardelay", "parameters": params},
                  {"name": "y", "sink": "npy"}]
        lines = [{"from": "x", "to": "v:1"}, {"from": "d", "to": "v:2"}, {"from": "v", "to": "y"}]
        model = {"steps": steps, "blocks": blocks, "lines": lines}
        if settings:
            model["settings"] = settings
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(model, f)
        return orvane.run_model(path)["y"]
