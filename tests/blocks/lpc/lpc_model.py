"""Runs one linear prediction block in a small model through orvane.run_model.

Each input is an array of steps x rows x channels (one frame per step); each output comes back
the same way. A 1-D port of C elements is one row of C values per step.
"""

import json
import os
import subprocess
import tempfile

import numpy as np

import orvane


def value(v):
    """A dialog value for the model file."""
    a = np.asarray(v)
    if a.ndim == 0:
        return float(a)
    if a.ndim == 1:
        return [float(x) for x in a]
    return [[float(x) for x in row] for row in a]


def write_model(folder, deliverable, params, inputs, outputs, fixed_point=None, settings=None):
    """Writes the inputs and the model file into folder; returns the model file's path."""
    blocks, lines = [], []
    for i, x in enumerate(inputs):
        name = "x%d" % i
        np.save(os.path.join(folder, name + ".npy"), x.reshape(x.shape[0] * x.shape[1], x.shape[2]))
        blocks.append({"name": name, "source": "file", "file": name + ".npy",
                       "samples_per_frame": x.shape[1]})
        if fixed_point is not None:
            blocks[-1]["fixed_point"] = fixed_point
        lines.append({"from": name, "to": "b:%d" % (i + 1)})
    blocks.append({"name": "b", "deliverable": deliverable,
                   "parameters": [p if isinstance(p, (int, float)) else value(p) for p in params]})
    for j in range(outputs):
        blocks.append({"name": "y%d" % j, "sink": "npy"})
        lines.append({"from": "b:%d" % (j + 1), "to": "y%d" % j})
    model = {"steps": inputs[0].shape[0], "blocks": blocks, "lines": lines}
    if settings:
        model["settings"] = settings
    path = os.path.join(folder, "model.json")
    with open(path, "w") as f:
        json.dump(model, f)
    return path


def shaped(result, inputs, outputs):
    steps, channels = inputs[0].shape[0], inputs[0].shape[2]
    out = []
    for j in range(outputs):
        y = np.asarray(result["y%d" % j])
        out.append(y.reshape(steps, -1, channels) if channels else y)
    return out


def run_block(deliverable, params, inputs, outputs=1, dtype=None, fixed_point=None):
    """inputs: arrays of shape (steps, rows, channels). Returns a list of output arrays of shape
    (steps, rows, channels)."""
    inputs = [np.asarray(x) if dtype is None else np.asarray(x).astype(dtype) for x in inputs]
    with tempfile.TemporaryDirectory() as folder:
        result = orvane.run_model(write_model(folder, deliverable, params, inputs, outputs, fixed_point))
    return shaped(result, inputs, outputs)


def run_block_logged(deliverable, params, inputs, outputs=1):
    """run_block through `tessaryn sim` with the host's range logging on; also returns the labels
    of the block's saved min/max logs, in the order they were saved."""
    inputs = [np.asarray(x) for x in inputs]
    with tempfile.TemporaryDirectory() as folder:
        path = write_model(folder, deliverable, params, inputs, outputs, settings={"min_max_overflow_logging": 1})
        tool = os.path.join(os.environ["TESSARYN_BUILD_DIR"], "bin", "tessaryn")
        printed = subprocess.run([tool, "sim", path, "--out", folder], capture_output=True, text=True,
                                 check=True).stdout
        result = {"y%d" % j: np.load(os.path.join(folder, "y%d.npy" % j)) for j in range(outputs)}
    labels = [line.split(": ")[1] for line in printed.splitlines() if line.startswith("model/b: ")]
    return shaped(result, inputs, outputs), labels
