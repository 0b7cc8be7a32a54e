"""Runs one elementary math block in a small model through orvane.run_model.

Each input is an array of steps x rows x channels (one frame per step) written to a signal
file; a 1-D input is given as steps x width with frame=False (one sample of `width` channels per
step). An input may be a FixedPoint(...) wrapper for a signed or unsigned fixed-point signal, or
VariableFrames(...) for a variable-size frame whose row count changes every step.
A dict is a source block written as it stands (its name is set here). Each output comes back as an array of steps x (output shape).
"""

import json
import os
import sys
import tempfile

import numpy as np

import orvane

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../shared"))
from varsize_frames import split  # noqa: E402


class FixedPoint:
    def __init__(self, values, word_length, fraction_length, signed=True):
        self.values = np.asarray(values, dtype=float)
        self.format = {"word_length": word_length, "fraction_length": fraction_length, "signed": signed}


class VariableFrames:
    """samples x channels emitted as frames of rows[k] rows at step k (at most max(rows))."""

    def __init__(self, signal, rows, fixed_point=None):
        self.signal = np.asarray(signal)
        self.rows = list(rows)
        self.fixed_point = fixed_point

    def steps(self):
        """The frames, step by step."""
        return split(self.signal, self.rows)


def write_model(folder, deliverable, params, inputs, outputs, tune=None, settings=None, steps=None):
    blocks, lines = [], []
    for i, x in enumerate(inputs):
        if isinstance(x, dict):  # a source block written as it stands (a constant, say)
            blocks.append(dict(x, name="x%d" % i))
            lines.append({"from": "x%d" % i, "to": "b:%d" % (i + 1)})
            continue
        if isinstance(x, VariableFrames):
            np.save(os.path.join(folder, "x%d.npy" % i), x.signal)
            block = {"name": "x%d" % i, "source": "file", "file": "x%d.npy" % i, "samples_per_frame": max(x.rows),
                     "frame": True, "rows_per_step": x.rows}
            if x.fixed_point:
                block["fixed_point"] = x.fixed_point
            steps = steps or len(x.rows)
            blocks.append(block)
            lines.append({"from": "x%d" % i, "to": "b:%d" % (i + 1)})
            continue
        fixed = None
        if isinstance(x, FixedPoint):
            fixed, x = x.format, x.values
        x = np.asarray(x)
        name = "x%d" % i
        block = {"name": name, "source": "file", "file": name + ".npy"}
        if x.ndim == 3:
            np.save(os.path.join(folder, name + ".npy"), x.reshape(x.shape[0] * x.shape[1], x.shape[2]))
            block["samples_per_frame"] = x.shape[1]
            block["frame"] = True
        else:
            np.save(os.path.join(folder, name + ".npy"), x.reshape(x.shape[0], -1))
        if fixed is not None:
            block["fixed_point"] = fixed
        steps = steps or x.shape[0]
        blocks.append(block)
        lines.append({"from": name, "to": "b:%d" % (i + 1)})
    blocks.append({"name": "b", "deliverable": deliverable, "parameters": params})
    for j in range(outputs):
        blocks.append({"name": "y%d" % j, "sink": "npy"})
        lines.append({"from": "b:%d" % (j + 1), "to": "y%d" % j})
    model = {"steps": steps or 1, "blocks": blocks, "lines": lines}
    if tune:
        model["tune"] = [{"step": step, "block": "b", "parameter": index + 1, "value": value}
                         for step, index, value in tune]
    if settings:
        model["settings"] = settings
    path = os.path.join(folder, "model.json")
    with open(path, "w") as f:
        json.dump(model, f)
    return path


def run_block(deliverable, params, inputs, outputs=1, tune=None, settings=None, steps=None):
    """Returns the list of outputs, each with the step axis first. tune: (step, zero-based
    parameter index, model-file value) triples; settings: the model's settings; steps: the
    model's steps when only source blocks (dicts) feed it."""
    with tempfile.TemporaryDirectory() as folder:
        result = orvane.run_model(write_model(folder, deliverable, params, inputs, outputs, tune, settings, steps))
    return [np.asarray(result["y%d" % j]) for j in range(outputs)]


def error_of(deliverable, params, inputs, outputs=1):
    """The message id the run raises (None when it runs)."""
    try:
        run_block(deliverable, params, inputs, outputs)
    except orvane.HostError as e:
        return e.id
    return None


def integer_signal(x, dtype, fixed_point=False):
    """A frame-based signal source of whole numbers x (steps x rows x channels, real or complex) in
    the built-in integer class dtype or, with fixed_point, as signed fixed point of that class's
    width with fraction length 0 (the same values)."""
    x = np.asarray(x)
    flat = x.reshape(x.shape[0] * x.shape[1], x.shape[2])
    if np.iscomplexobj(flat):
        value = {"real": flat.real.astype(int).tolist(), "imag": flat.imag.astype(int).tolist()}
    else:
        value = {"value": flat.astype(int).tolist()}
    source = {"source": "signal", "value": value, "samples_per_frame": x.shape[1], "frame": True}
    if fixed_point:
        source["fixed_point"] = {"signed": True, "word_length": 8 * np.dtype(dtype).itemsize, "fraction_length": 0}
    else:
        value["class"] = np.dtype(dtype).name
    return source
