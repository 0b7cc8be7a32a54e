"""Runs small models around blk_lmsfilter through orvane.run_model, with the block's 41 dialog
values, and the NumPy reference of the adaptive filters written from their update equations.

Signals are one column of samples; with frames of F samples each step reads F rows."""

import json
import os
import tempfile

import numpy as np

import orvane

# Dialog defaults: LMS, 4 taps, µ from the dialog, no options, fixed-point settings that pass.
DEFAULTS = [
    1, 4, 1, 0.1, 1.0, 0.0,   # algorithm, L, step-size source, µ, leakage, initial weights
    0, 0, 0,                  # adapt input, reset mode, weights output
    0, 16, 15,                # step size
    0, 16, 15,                # leakage
    0, 32, 30,                # product output (u'u)
    0, 32, 30,                # second product output (W'u)
    0, 32, 30,                # third product output (mu*e)
    0, 32, 30,                # fourth product output (Q*u)
    0, 32, 16,                # fifth product output (quotient)
    0, 40, 30,                # accumulator (u'u)
    0, 40, 30,                # second accumulator (W'u)
    0, 16, 15,                # weights
    3, 2,                     # rounding, overflow
]
assert len(DEFAULTS) == 41

EPS = {np.float64: 2.0 ** -52, np.float32: 2.0 ** -23}


def value(v):
    a = np.asarray(v)
    if np.iscomplexobj(a):
        return {"real": value(a.real), "imag": value(a.imag)}
    if a.ndim == 0:
        return float(a)
    return [float(x) for x in a.ravel()]


def parameters(**settings):
    p = list(DEFAULTS)
    for key, v in settings.items():
        p[int(key[1:])] = v if isinstance(v, (int, float, dict)) else value(v)
    return p


def signal_source(folder, name, data, frame):
    data = np.asarray(data)
    if data.ndim == 1:
        data = data.reshape(-1, 1)
    np.save(os.path.join(folder, name + ".npy"), data)
    return {"name": name, "source": "file", "file": name + ".npy", "samples_per_frame": frame}


def run(params, x, d, frame=1, mu=None, adapt=None, reset=None, tune=(), weights=False,
        deliverable="blk_lmsfilter", steps=None, settings=None):
    """Source x, d (and µ, adapt, reset signals, one value per step) -> block -> sinks.

    Returns a dict with "y", "e" (and "w": one row per step) as arrays."""
    with tempfile.TemporaryDirectory() as folder:
        blocks = [signal_source(folder, "x", x, frame), signal_source(folder, "d", d, frame),
                  {"name": "f", "deliverable": deliverable, "parameters": params},
                  {"name": "y", "sink": "npy"}, {"name": "e", "sink": "npy"}]
        lines = [{"from": "x", "to": "f:1"}, {"from": "d", "to": "f:2"},
                 {"from": "f:1", "to": "y"}, {"from": "f:2", "to": "e"}]
        port = 3
        for name, sig in (("mu", mu), ("adapt", adapt), ("reset", reset)):
            if sig is None:
                continue
            blocks.append(signal_source(folder, name, np.asarray(sig).reshape(-1, 1), 1))
            lines.append({"from": name, "to": "f:%d" % port})
            port += 1
        if weights:
            blocks.append({"name": "w", "sink": "npy"})
            lines.append({"from": "f:3", "to": "w"})
        n = np.asarray(x).shape[0] // frame if steps is None else steps
        model = {"steps": n, "blocks": blocks, "lines": lines, "tune": list(tune)}
        if settings:
            model["settings"] = settings
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(model, f)
        return orvane.run_model(path)


def reference(alg, x, d, L, mu, leak=1.0, w0=None, adapt=None, resets=(), dtype=np.float64,
              frame=1):
    """Per-sample adaptive FIR: y = Σ w[m]·x(n−m) (w[m] weights the sample m steps back),
    e = d − y, then w ← λw + step, where the step is µ·e·conj(u) (LMS), µ·e·conj(u)/(E + ε)
    (normalized, E the energy of the last L samples), µ·sign(e)·u, µ·e·sign(u), µ·sign(e·u).

    mu and leak may be per-step sequences (tuning, or a step-size port); adapt is a per-step
    flag sequence; resets a set of steps at whose start the weights are reloaded. Returns
    outputs, errors and the weights after every step (newest-sample weight first)."""
    x = np.asarray(x)
    d = np.asarray(d)
    cplx = np.iscomplexobj(x) or np.iscomplexobj(d) or np.iscomplexobj(w0)
    ct = np.result_type(dtype, np.complex64) if cplx else dtype
    w0 = np.zeros(L, ct) if w0 is None else np.broadcast_to(np.asarray(w0, ct), (L,)).copy()
    w = w0.copy()
    hist = np.zeros(L, ct)  # hist[m] = x(n − m)
    n = len(x)
    steps = n // frame
    mus = np.broadcast_to(np.asarray(mu, np.float64), (steps,))
    leaks = np.broadcast_to(np.asarray(leak, np.float64), (steps,))
    adapts = np.ones(steps, bool) if adapt is None else np.asarray(adapt) > 0
    y = np.zeros(n, ct)
    e = np.zeros(n, ct)
    ws = np.zeros((steps, L), ct)
    eps = EPS[dtype]
    for k in range(steps):
        if k in resets:
            w = w0.copy()
        for i in range(k * frame, (k + 1) * frame):
            hist = np.roll(hist, 1)
            hist[0] = x[i]
            y[i] = np.sum(w * hist)
            e[i] = d[i] - y[i]
            if not adapts[k]:
                continue
            m, lam = mus[k], leaks[k]
            if alg == 1:
                step = m * e[i] * np.conj(hist)
            elif alg == 2:
                step = m * e[i] * np.conj(hist) / (np.sum(np.abs(hist) ** 2) + eps)
            elif alg == 3:
                step = m * np.sign(e[i]) * hist
            elif alg == 4:
                step = m * e[i] * np.sign(hist)
            else:
                step = m * np.sign(e[i] * hist)
            w = lam * w + step
        ws[k] = w
    return y, e, ws
