"""Runs one block of the sum and product family in a small model through orvane.run_model.

An input is a Source: a signal of samples x channels emitted frame by frame (frame based, a
rows x channels matrix per step) or sample by sample (a 1-D vector of the channels per step).
Each output comes back as one array per step: (steps, rows, cols) for frames and matrices,
(steps, width) for vectors.
"""

import json
import os
import tempfile

import numpy as np

import orvane


class Source:
    def __init__(self, signal, per_frame=1, frame=None, period=None, fixed_point=None):
        signal = np.asarray(signal)
        self.signal = signal.reshape(-1, 1) if signal.ndim == 1 else signal
        self.per_frame = per_frame
        self.frame = per_frame > 1 if frame is None else frame
        self.period = period
        self.fixed_point = fixed_point


def frames(x, fixed_point=None):
    """A source emitting x[s] (rows x cols) at step s, frame based."""
    x = np.asarray(x)
    steps, rows, cols = x.shape
    return Source(x.reshape(steps * rows, cols), per_frame=rows, frame=True, fixed_point=fixed_point)


def samples(x, period=None, fixed_point=None):
    """A source emitting the vector x[s] at step s, sample based."""
    x = np.asarray(x)
    return Source(x.reshape(x.shape[0], -1), period=period, fixed_point=fixed_point)


def write_model(folder, deliverable, params, inputs, steps, tasking=None, settings=None):
    blocks, lines = [], []
    for i, src in enumerate(inputs):
        name = "x%d" % i
        np.save(os.path.join(folder, name + ".npy"), src.signal)
        b = {"name": name, "source": "file", "file": name + ".npy", "samples_per_frame": src.per_frame,
             "frame": src.frame}
        if src.period is not None:
            b["period"] = src.period
        if src.fixed_point is not None:
            b["fixed_point"] = src.fixed_point
        blocks.append(b)
        lines.append({"from": name, "to": "b:%d" % (i + 1)})
    blocks.append({"name": "b", "deliverable": deliverable, "parameters": params})
    blocks.append({"name": "y", "sink": "npy"})
    lines.append({"from": "b:1", "to": "y"})
    model = {"steps": steps, "blocks": blocks, "lines": lines}
    if tasking:
        model["tasking"] = tasking
    if settings:
        model["settings"] = settings
    path = os.path.join(folder, "model.json")
    with open(path, "w") as f:
        json.dump(model, f)
    return path


def run(deliverable, params, inputs, steps, out_rows=None, **kw):
    """The block's output per step. out_rows: rows of a frame-based output (reshaped to
    (steps, rows, cols))."""
    with tempfile.TemporaryDirectory() as folder:
        y = np.asarray(orvane.run_model(write_model(folder, deliverable, params, inputs, steps, **kw))["y"])
    if out_rows is not None:
        return y.reshape(-1, out_rows, y.shape[-1])
    return y
