"""Builds and runs small models around blk_digitalfilter through orvane.run_model.

A model reads its signal (and, for coefficients from ports, its coefficient signals) from .npy
files in a temporary folder: one row per sample, one column per channel; with frames of L samples
each step reads L rows. The filter's output sink comes back in the same layout.
"""

import json
import os
import tempfile

import numpy as np

import orvane

# Dialog defaults: dialog FIR direct form, frame-based input, fixed-point settings that pass the
# checks. Positions are the block's dialog order.
DEFAULTS = [
    1, 1, 0, 0, 0,                       # source, type, structure, per-sample, a0 is one
    [1.0], [1.0], [0.5],                 # numerator, denominator, reflection
    [[1], [0], [0], [0], [0]], [1, 1],   # section matrix, scale values
    0, 0, 0,                             # initial conditions (all, numerator side, pole side)
    1,                                   # input processing: frame based
    1, 16, 15, 15, 15,                   # filter object: arithmetic, input WL/FL, den FL, scale FL
    1, 16, 15,                           # tap sum
    1, 16, 16, 15, 16, 15,               # section input/output
    1, 16, 15,                           # multiplicand
    15, 15, 15,                          # denominator product output, accumulator, state FL
    0, 16, 15,                           # coefficients
    0, 32, 30,                           # product output
    0, 32, 30,                           # accumulator
    0, 16, 15,                           # state
    0, 16, 15,                           # output
    3, 1,                                # rounding, overflow
]

FILTER_TYPES = {"iir": 0, "fir": 1, "allpole": 2, "sos": 3}
STRUCTURES = {"DF": 0, "TDF": 1, "DF1": 2, "DF1T": 3, "DF2": 4, "DF2T": 5, "lattice": 6,
              "sym": 7, "antisym": 8}


def value(v):
    """A dialog value for the model file: real or complex, scalar, vector or matrix."""
    a = np.asarray(v)
    if np.iscomplexobj(a):
        return {"real": value(a.real), "imag": value(a.imag)}
    if a.ndim == 0:
        return float(a)
    if a.ndim == 1:
        return [float(x) for x in a]
    return [[float(x) for x in row] for row in a]


def parameters(**settings):
    """The 51 dialog values with the named ones replaced (p<index>=value); a dict is a model
    value as it stands ({"empty": [0, 0]})."""
    p = list(DEFAULTS)
    for key, v in settings.items():
        p[int(key[1:])] = v if isinstance(v, (int, float, dict)) else value(v)
    return p


def run(params, signal, frame=1, coefficient_signals=(), tune=(), steps=None, dtype=None, coefficient_frame=None,
        fixed_point=None, settings=None):
    """Runs source -> filter -> sink; returns the sink's samples (rows) by channels (columns).

    signal: rows are samples, columns channels. coefficient_signals: arrays fed to inputs 2 and 3,
    one row per step (their columns are the port's elements), or frames of `coefficient_frame` rows
    when it is given. tune: (step, parameter index, value). fixed_point: (word length, fraction
    length) of a signed fixed-point signal (and coefficient signals) holding the values given;
    a fixed-point output comes back as its stored integers. settings: the model's settings.
    """
    signal = np.asarray(signal)
    if dtype is not None:
        signal = signal.astype(dtype)
    with tempfile.TemporaryDirectory() as folder:
        np.save(os.path.join(folder, "x.npy"), signal)
        fixed = {} if fixed_point is None else {
            "fixed_point": {"signed": True, "word_length": fixed_point[0], "fraction_length": fixed_point[1]}}
        blocks = [{"name": "x", "source": "file", "file": "x.npy", "samples_per_frame": frame, **fixed},
                  {"name": "f", "deliverable": "blk_digitalfilter", "parameters": params},
                  {"name": "y", "sink": "npy"}]
        lines = [{"from": "x", "to": "f:1"}, {"from": "f", "to": "y"}]
        for i, c in enumerate(coefficient_signals):
            c = np.asarray(c)
            if dtype is not None:
                c = c.astype(dtype)
            name = "c%d" % (i + 2)
            np.save(os.path.join(folder, name + ".npy"), c)
            source = {"name": name, "source": "file", "file": name + ".npy", **fixed}
            if coefficient_frame:
                source["samples_per_frame"] = coefficient_frame
            blocks.insert(1, source)
            lines.append({"from": name, "to": "f:%d" % (i + 2)})
        model = {"steps": steps if steps is not None else signal.shape[0] // frame, "settings": settings or {},
                 "blocks": blocks, "lines": lines,
                 "tune": [{"step": s, "block": "f", "parameter": i + 1, "value": value(v)}
                          for s, i, v in tune]}
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(model, f)
        return orvane.run_model(path)["y"]
