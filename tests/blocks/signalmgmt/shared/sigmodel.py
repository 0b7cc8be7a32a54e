"""Small models around the signal management blocks, run through orvane.run_model: sources from
numpy arrays (one row per sample; frame sources take samples_per_frame rows per step), one block
under test, npy sinks."""

import json
import os
import tempfile
import warnings

import numpy as np
import pytest

import orvane


def value(v):
    """A dialog value for the model file."""
    if isinstance(v, (dict, str)) or (isinstance(v, list) and any(isinstance(e, str) for e in v)):
        return v
    a = np.asarray(v)
    if np.iscomplexobj(a):
        return {"real": value(a.real), "imag": value(a.imag)}
    a = a.astype(float)
    if a.ndim == 0:
        return float(a)
    if a.size == 0:
        return {"empty": list(a.shape) if a.ndim == 2 else [0, 0]}
    if a.ndim == 1:
        return [float(x) for x in a]
    return [[float(x) for x in row] for row in a]


class Source:
    """frame: samples per frame of a frame-based source; rows: rows of a sample-based matrix per
    step (the frames of a source made sample based by blk_frameconvert); period: the source's
    sample period."""

    def __init__(self, data, frame=None, period=None, rows=None):
        self.data, self.frame, self.period, self.rows = np.asarray(data), frame, period, rows


def run(deliverable, params, inputs, steps, outputs=1, tasking=None, tune=None, extra_blocks=(), extra_lines=()):
    """inputs: Source objects (or arrays: one row per step) for the block's inputs in order.
    Returns the list of the sinks' arrays, one per output."""
    with tempfile.TemporaryDirectory() as folder:
        blocks = [{"name": "b", "deliverable": deliverable, "parameters": [value(p) for p in params]}]
        lines = []
        for i, s in enumerate(inputs):
            if not isinstance(s, Source):
                s = Source(s)
            name = "u%d" % i
            np.save(os.path.join(folder, name + ".npy"), s.data)
            b = {"name": name, "source": "file", "file": name + ".npy"}
            if s.frame is not None:
                b["samples_per_frame"] = s.frame
                b["frame"] = True
            if s.rows is not None:
                b["samples_per_frame"] = s.rows
                b["frame"] = True
            if s.period is not None:
                b["period"] = s.period
            blocks.append(b)
            if s.rows is not None:
                blocks.append({"name": name + "s", "deliverable": "blk_frameconvert", "parameters": [0.0, 2.0]})
                lines.append({"from": name, "to": name + "s"})
                name += "s"
            lines.append({"from": name, "to": "b:%d" % (i + 1)})
        for k in range(outputs):
            blocks.append({"name": "y%d" % k, "sink": "npy"})
            lines.append({"from": "b:%d" % (k + 1), "to": "y%d" % k})
        blocks += list(extra_blocks)
        lines += list(extra_lines)
        model = {"steps": steps, "blocks": blocks, "lines": lines}
        if tasking:
            model["tasking"] = tasking
        if tune:
            model["tune"] = tune
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(model, f)
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            sinks = orvane.run_model(path)
    return [sinks["y%d" % k] for k in range(outputs)]


def error_of(*args, **kw):
    """The message id (or, for a fixed text, the text) the run fails with."""
    with pytest.raises(orvane.HostError) as raised:
        run(*args, **kw)
    e = raised.value
    return e.args[-1] if e.id == "dsphost:engine:blockText" else e.id
