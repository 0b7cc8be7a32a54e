"""Runs one matrix block in a one-step model through orvane.run_model: constant sources feed its
inputs (double, single or complex matrices), one npy sink per output."""

import json
import os
import tempfile

import numpy as np

import orvane


def constant(a):
    a = np.asarray(a)
    cls = "single" if a.dtype in (np.float32, np.complex64) else "double"

    def number(v):
        # Non-finite values are written as the model file's "nan", "inf", "-inf".
        return v if np.isfinite(v) else ("nan" if np.isnan(v) else ("inf" if v > 0 else "-inf"))

    def grid(v):
        return [[number(float(x)) for x in row] for row in np.atleast_2d(v)]

    if np.iscomplexobj(a):
        return {"class": cls, "real": grid(a.real), "imag": grid(a.imag)}
    return {"class": cls, "real": grid(a)}


def source(i, x):
    """A constant source; x may be (array, word length, fraction length) for a signed fixed-point
    signal."""
    if isinstance(x, tuple):
        a, wl, fl = x
        return {"name": "u%d" % i, "source": "constant", "value": constant(a),
                "fixed_point": {"word_length": wl, "fraction_length": fl}}
    return {"name": "u%d" % i, "source": "constant", "value": constant(x)}


def model(deliverable, params, inputs, outputs):
    blocks = [source(i, x) for i, x in enumerate(inputs)]
    blocks.append({"name": "b", "deliverable": deliverable, "parameters": params})
    lines = [{"from": "u%d" % i, "to": "b:%d" % (i + 1)} for i in range(len(inputs))]
    for k in range(outputs):
        blocks.append({"name": "y%d" % k, "sink": "npy"})
        lines.append({"from": "b:%d" % (k + 1), "to": "y%d" % k})
    return {"steps": 1, "blocks": blocks, "lines": lines}


def run_block(deliverable, params, inputs, outputs=1, settings=None):
    """Returns the list of outputs of one step (the step axis removed); settings are the model's
    (such as a data-type override)."""
    with tempfile.TemporaryDirectory() as folder:
        blocks = [source(i, x) for i, x in enumerate(inputs)]
        blocks.append({"name": "b", "deliverable": deliverable, "parameters": params})
        lines = [{"from": "u%d" % i, "to": "b:%d" % (i + 1)} for i in range(len(inputs))]
        for k in range(outputs):
            blocks.append({"name": "y%d" % k, "sink": "npy"})
            lines.append({"from": "b:%d" % (k + 1), "to": "y%d" % k})
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump({"steps": 1, "settings": settings or {}, "blocks": blocks, "lines": lines}, f)
        result = orvane.run_model(path)
    return [result["y%d" % k][0] for k in range(outputs)]


def error_of(deliverable, params, inputs, outputs=1):
    """The message id the model run raises."""
    try:
        run_block(deliverable, params, inputs, outputs)
    except orvane.HostError as e:
        return e.id
    return None
