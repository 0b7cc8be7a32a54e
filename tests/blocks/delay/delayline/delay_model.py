"""Builds and runs small models around blk_delay through orvane.run_model, and the references:
per channel the initial-condition history followed by the input, with a refill at every reset
event (the edge rules modelled on signs)."""

import json
import os
import tempfile

import numpy as np

import orvane

SAMPLES, FRAMES = 1, 2
COLUMNS, ELEMENTS = 1, 2
NONE, RISING, FALLING, EITHER, NONZERO = range(5)


def value(v):
    """A dialog value: numbers and arrays as rows; dicts and lists holding "nan" pass as they are."""
    if isinstance(v, dict) or (isinstance(v, list) and any(isinstance(e, str) for e in v)):
        return v
    a = np.asarray(v, dtype=float)
    if a.ndim == 0:
        return float(a)
    if a.size == 0:
        return {"empty": [0, 0]}
    if a.ndim == 1:
        return [float(x) for x in a]
    return [[float(x) for x in row] for row in a]


def parameters(units=SAMPLES, delays=1.0, per_channel=0, per_element=0, ic=0.0, reset=NONE,
               processing=COLUMNS):
    return [units, value(delays), per_channel, per_element, value(ic), reset, processing]


def source(folder, name, data, frame=None, period=None):
    np.save(os.path.join(folder, name + ".npy"), data)
    s = {"name": name, "source": "file", "file": name + ".npy"}
    if frame is not None:
        s["samples_per_frame"] = frame
        s["frame"] = True
    if period is not None:
        s["period"] = period
    return s


def run(params, x, frame=None, reset=None, reset_period=None, steps=None, tasking=None):
    """x: one row per sample (frame rows per step) or, with frame None, one row per step whose
    elements are channels. reset: one value per reset sample. Returns the sink's rows."""
    x = np.asarray(x)
    n = steps if steps is not None else (x.shape[0] // frame if frame else x.shape[0])
    with tempfile.TemporaryDirectory() as folder:
        blocks = [source(folder, "x", x, frame), {"name": "d", "deliverable": "blk_delay", "parameters": params},
                  {"name": "y", "sink": "npy"}]
        lines = [{"from": "x", "to": "d:1"}, {"from": "d", "to": "y"}]
        if reset is not None:
            blocks.append(source(folder, "r", np.asarray(reset, dtype=float).reshape(-1, 1), period=reset_period))
            lines.append({"from": "r", "to": "d:2"})
        model = {"steps": n, "blocks": blocks, "lines": lines}
        if tasking:
            model["tasking"] = tasking
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(model, f)
        return orvane.run_model(path)["y"]


def events(r, mode):
    """Steps at which the detector fires, from the signs of the reset samples."""
    r = np.asarray(r, dtype=float).ravel()
    if mode == NONZERO:
        return {n for n, v in enumerate(r) if v != 0}
    s = np.where(np.isnan(r), 0, np.sign(r))
    fired = set()
    zero_by = None  # the reported event that brought the signal to zero, if any
    for n in range(1, len(s)):
        p, c = s[n - 1], s[n]
        if p == c:
            zero_by = None  # the memory of how zero was reached lasts one step
            continue
        rising = (p < 0 <= c) or (p == 0 and c > 0 and zero_by != "rising")
        falling = (p > 0 >= c) or (p == 0 and c < 0 and zero_by != "falling")
        kind = None
        if rising and mode in (RISING, EITHER):
            kind = "rising"
        elif falling and mode in (FALLING, EITHER):
            kind = "falling"
        if kind:
            fired.add(n)
        zero_by = kind if c == 0 else None
    return fired


def reference(x, frame, histories, resets=()):
    """Per channel: the history (output first) followed by the input, restarted at every reset
    step. x has one row per sample, one column per channel."""
    x = np.asarray(x)
    y = np.empty_like(x)
    starts = sorted({0} | {k * frame for k in resets})
    bounds = starts + [x.shape[0]]
    for a, b in zip(bounds[:-1], bounds[1:]):
        for c in range(x.shape[1]):
            h = np.asarray(histories[c], dtype=x.dtype)
            y[a:b, c] = np.concatenate([h, x[a:, c]])[: b - a]
    return y
