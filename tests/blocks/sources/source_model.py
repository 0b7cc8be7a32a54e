"""Runs one source, counter or peak-finder block in a small model through orvane.run_model:
inline signal sources for its inputs (numeric class kept), the block, one npy sink per output."""

import json
import os
import tempfile
import warnings

import numpy as np

import orvane

_CLASSES = {np.float64: "double", np.float32: "single", np.int8: "int8", np.uint8: "uint8", np.int16: "int16",
            np.uint16: "uint16", np.int32: "int32", np.uint32: "uint32", np.bool_: "logical"}


def _value(a):
    a = np.asarray(a)
    rows = a.reshape(a.shape[0], -1)
    if a.dtype == np.bool_:
        rows = rows.astype(np.float64)
    return {"class": _CLASSES[a.dtype.type], "value": rows.tolist()}


def _param(p):
    if isinstance(p, np.ndarray):
        return p.tolist()
    if isinstance(p, dict) and "empty" in p:
        return p
    return p


def model(deliverable, params, inputs=(), outputs=1, steps=1, frame=1, tune=None):
    """inputs: arrays of (samples, channels); frame: samples per frame of every input (or a list)."""
    blocks, lines = [], []
    frames = frame if isinstance(frame, list) else [frame] * len(inputs)
    for k, x in enumerate(inputs):
        name = "x%d" % k
        blocks.append({"name": name, "source": "signal", "value": _value(x), "samples_per_frame": frames[k]})
        lines.append({"from": name, "to": "b:%d" % (k + 1)})
    blocks.append({"name": "b", "deliverable": deliverable, "parameters": [_param(p) for p in params]})
    for k in range(outputs):
        blocks.append({"name": "y%d" % k, "sink": "npy"})
        lines.append({"from": "b:%d" % (k + 1), "to": "y%d" % k})
    m = {"steps": steps, "blocks": blocks, "lines": lines}
    if tune:
        m["tune"] = tune
    return m


def run(deliverable, params, inputs=(), outputs=1, steps=1, frame=1, tune=None, keep=None):
    """The sinks' recordings (one array per output) and the warnings raised. keep: a folder to
    write the model into (for code-generation checks)."""
    m = model(deliverable, params, inputs, outputs, steps, frame, tune)
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(keep or folder, "model.json")
        with open(path, "w") as f:
            json.dump(m, f)
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            result = orvane.run_model(path)
    return [result["y%d" % k] for k in range(outputs)], [str(w.message) for w in caught]


def error_of(deliverable, params, inputs=(), **kw):
    """The message id of the error a run raises (None when it runs)."""
    try:
        run(deliverable, params, inputs, **kw)
    except orvane.HostError as e:
        return e.id
    return None
