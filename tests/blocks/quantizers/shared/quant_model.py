"""Runs one quantizer block in a small model through orvane.run_model.

Each input is either an array of steps x rows x channels (a file source, one frame per step, of
the array's dtype) or a Const (a constant source: a vector or matrix, optionally of another numeric
class). Each output comes back as steps x rows x channels.
"""

import json
import os
import tempfile
import warnings

import numpy as np

import orvane


class Const:
    """A constant input port value: a vector or matrix of the given numeric class."""

    def __init__(self, value, cls=None):
        self.value = np.asarray(value)
        self.cls = cls


def value(v, cls=None):
    """A dialog or constant value for the model file."""
    a = np.asarray(v)
    if a.size == 0:
        plain = {"empty": list(a.shape) if a.ndim == 2 else [1, 0]}
        return plain
    if a.ndim == 0:
        plain = ["nan"] if np.isnan(a) else float(a)
    elif a.ndim == 1:
        plain = [float(x) for x in a]
    else:
        plain = [[float(x) for x in row] for row in a]
    return {"class": cls, "value": plain} if cls else plain


def write_model(folder, deliverable, params, inputs, outputs, steps, fixed_point=None, tune=None):
    blocks, lines = [], []
    for i, x in enumerate(inputs):
        name = "x%d" % i
        if isinstance(x, Const):
            blocks.append({"name": name, "source": "constant", "value": value(x.value, x.cls)})
        else:
            np.save(os.path.join(folder, name + ".npy"), x.reshape(x.shape[0] * x.shape[1], x.shape[2]))
            blocks.append({"name": name, "source": "file", "file": name + ".npy", "samples_per_frame": x.shape[1]})
            if fixed_point is not None:
                blocks[-1]["fixed_point"] = fixed_point
        lines.append({"from": name, "to": "b:%d" % (i + 1)})
    blocks.append({"name": "b", "deliverable": deliverable,
                   "parameters": [p if isinstance(p, (int, dict)) else value(p) for p in params]})
    for j in range(outputs):
        blocks.append({"name": "y%d" % j, "sink": "npy"})
        lines.append({"from": "b:%d" % (j + 1), "to": "y%d" % j})
    model = {"steps": steps, "blocks": blocks, "lines": lines}
    if tune:
        model["tune"] = [{"step": s, "block": "b", "parameter": p + 1, "value": value(v)} for s, p, v in tune]
    path = os.path.join(folder, "model.json")
    with open(path, "w") as f:
        json.dump(model, f)
    return path


def run_block(deliverable, params, inputs, outputs=1, fixed_point=None, tune=None, keep=None):
    """Returns the outputs (steps x rows x channels each) and the warnings the run raised.
    With keep set to a folder, the model is written there and kept (for code-generation checks)."""
    steps = next((x.shape[0] for x in inputs if not isinstance(x, Const)), 1)
    with tempfile.TemporaryDirectory() as tmp:
        folder = keep or tmp
        path = write_model(folder, deliverable, params, inputs, outputs, steps, fixed_point, tune)
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            result = orvane.run_model(path)
    out = []
    for j in range(outputs):
        y = np.asarray(result["y%d" % j])
        out.append(y.reshape(steps, -1, y.shape[-1] if y.ndim > 1 else 1))
    return out, [str(w.message) for w in caught]


def host_error(deliverable, params, inputs, outputs=1, **kw):
    """The HostError a run raises (its id and message)."""
    try:
        run_block(deliverable, params, inputs, outputs, **kw)
    except orvane.HostError as e:
        return e
    raise AssertionError("the run did not fail")


def run_logged(deliverable, params, inputs, outputs=1):
    """run_block through `tessaryn sim` with the host's range logging on (floating inputs take
    the fixed-point caches); also returns the labels of the block's saved min/max logs, in the
    order they were saved."""
    import subprocess
    steps = next((x.shape[0] for x in inputs if not isinstance(x, Const)), 1)
    with tempfile.TemporaryDirectory() as folder:
        path = write_model(folder, deliverable, params, inputs, outputs, steps)
        with open(path) as f:
            model = json.load(f)
        model["settings"] = {"min_max_overflow_logging": 1}
        with open(path, "w") as f:
            json.dump(model, f)
        tool = os.path.join(os.environ["TESSARYN_BUILD_DIR"], "bin", "tessaryn")
        printed = subprocess.run([tool, "sim", path, "--out", folder], capture_output=True, text=True,
                                 check=True).stdout
        out = []
        for j in range(outputs):
            y = np.load(os.path.join(folder, "y%d.npy" % j))
            out.append(y.reshape(steps, -1, y.shape[-1] if y.ndim > 1 else 1))
    labels = [line.split(": ")[1] for line in printed.splitlines() if line.startswith("model/b: ")]
    return out, labels
