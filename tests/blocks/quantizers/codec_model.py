"""Runs one quantizer decoder, uniform codec or G.711 block in a small model through
orvane.run_model: inline signal sources (numeric class kept), the block, one sink. Warnings the
run raised are returned with the outputs."""

import json
import os
import tempfile
import warnings

import numpy as np

import orvane


def _value(a):
    a = np.asarray(a)
    cls = {np.float64: "double", np.float32: "single", np.int8: "int8", np.uint8: "uint8", np.int16: "int16",
           np.uint16: "uint16", np.int32: "int32", np.uint32: "uint32", np.bool_: "logical"}[a.dtype.type]
    rows = a.reshape(a.shape[0], -1).tolist()
    if a.dtype.kind == "f":  # non-finite numbers are written as the model format's strings
        rows = [[v if np.isfinite(v) else ("nan" if np.isnan(v) else ("inf" if v > 0 else "-inf")) for v in r]
                for r in rows]
    return {"class": cls, "value": rows}


def param(p):
    if isinstance(p, np.ndarray):
        return p.tolist()
    return p


def model(deliverable, params, inputs, frame=1, steps=None, tune=None, frame_based=False, fixed_point=None):
    """inputs: arrays of (samples, channels), at least two rows (a single row would be read as
    one channel); frame > 1 or frame_based makes them frame based. A frame may be a list, one
    per input. fixed_point: per input, None or {"signed", "word_length", "fraction_length"} (the
    values are then real-world numbers)."""
    blocks, lines = [], []
    frames = frame if isinstance(frame, list) else [frame] * len(inputs)
    for k, x in enumerate(inputs):
        name = "x%d" % k
        src = {"name": name, "samples_per_frame": frames[k]}
        if np.iscomplexobj(x):
            src.update({"source": "file", "file": name + ".npy"})
        else:
            src.update({"source": "signal", "value": _value(x)})
        if frame_based:
            src["frame"] = True
        if fixed_point and fixed_point[k]:
            src["fixed_point"] = fixed_point[k]
        blocks.append(src)
        lines.append({"from": name, "to": "b:%d" % (k + 1)})
    blocks.append({"name": "b", "deliverable": deliverable, "parameters": [param(p) for p in params]})
    blocks.append({"name": "y", "sink": "npy"})
    lines.append({"from": "b:1", "to": "y"})
    m = {"steps": steps or np.asarray(inputs[0]).shape[0] // frames[0], "blocks": blocks, "lines": lines}
    if tune:
        m["tune"] = tune
    return m


def run(deliverable, params, inputs, frame=1, steps=None, tune=None, frame_based=False, fixed_point=None):
    """The sink's recording and the warnings raised. Complex inputs are saved beside the model
    and read as file sources."""
    m = model(deliverable, params, inputs, frame, steps, tune, frame_based, fixed_point)
    with tempfile.TemporaryDirectory() as folder:
        for k, x in enumerate(inputs):
            if np.iscomplexobj(x):
                np.save(os.path.join(folder, "x%d.npy" % k), x)
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(m, f)
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            y = orvane.run_model(path)["y"]
    return y, [str(w.message) for w in caught]


def error_of(deliverable, params, inputs, **kw):
    """The message id of the error a run raises (None when it runs)."""
    try:
        run(deliverable, params, inputs, **kw)
    except orvane.HostError as e:
        return e.id
    return None
