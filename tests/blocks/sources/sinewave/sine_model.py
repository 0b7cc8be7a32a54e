"""Runs small models around blk_sinewave through orvane.run_model, and the references: the same
angles through Python's math module (the C library's sin, cos and fmod), in the order the block
forms them; single precision through NumPy float32."""

import json
import math
import os
import tempfile

import numpy as np

import orvane

DISCRETE, CONTINUOUS = 1, 2
REAL, COMPLEX = 1, 2
TRIG, TABLE, DIFF = 1, 2, 3
SPEED, MEMORY = 1, 2
RESET, CATCH_UP = 1, 2
TWO_PI = 6.283185307179586
TWO_PI_F = np.float32(6.2831855)


def value(v):
    if isinstance(v, dict):
        return v
    a = np.asarray(v, dtype=float)
    if a.ndim == 0:
        return float(a)
    if a.ndim == 1:
        return [float(x) for x in a]
    return [[float(x) for x in row] for row in a]


def parameters(amplitude=1.0, frequency=100.0, phase=0.0, mode=DISCRETE, complexity=REAL, method=TRIG, ts=1e-3,
               spf=1, reenable=RESET, table=SPEED, frame=1, custom=0, signed=1, dtype=0, wl=16, fl=15):
    return [value(amplitude), value(frequency), value(phase), mode, complexity, method, ts, spf, reenable, table,
            frame, custom, signed, dtype, wl, fl]


def model(params, steps, extra=None):
    m = {"steps": steps,
         "blocks": [{"name": "s", "deliverable": "blk_sinewave", "parameters": params}, {"name": "y", "sink": "npy"}],
         "lines": [{"from": "s", "to": "y"}]}
    if extra:
        m.update(extra)
    return m


def run(params, steps, extra=None, blocks=None, lines=None):
    m = model(params, steps, extra)
    if blocks:
        m["blocks"] += blocks
        m["lines"] += lines
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(m, f)
        return orvane.run_model(path)["y"]


def channel(v, c):
    v = np.atleast_1d(np.asarray(v, dtype=float))
    return float(v[c if v.size > 1 else 0])


def trig_reference(a, f, p, ts, spf, n, complex_out=False, single=False):
    """One channel, n samples of the trigonometric mode from time zero."""
    if single:
        f32, p32, a32 = np.float32(f), np.float32(p), np.float32(a)
        s = np.float32(math.fmod(float(np.float32(f32 * np.float32(0.0) * TWO_PI_F + p32)), float(TWO_PI_F)))
        if s < 0:
            s = np.float32(s + TWO_PI_F)
        w = np.float32(((ts * spf) * TWO_PI) / spf)
        inc = np.float32(w * f32)
        out = []
        for _ in range(n):
            sn = np.float32(math.sin(float(s)))
            if complex_out:
                out.append(complex(np.float32(a32 * np.float32(math.cos(float(s)))), np.float32(a32 * sn)))
            else:
                out.append(np.float32(a32 * sn))
            s = np.float32(s + inc)
            if s >= TWO_PI_F:
                s = np.float32(s - TWO_PI_F)
            elif s < 0:
                s = np.float32(s + TWO_PI_F)
        return np.array(out, dtype=np.complex64 if complex_out else np.float32)
    s = math.fmod(p + f * 0.0 * TWO_PI, TWO_PI)
    if s < 0:
        s += TWO_PI
    w = ((ts * spf) * TWO_PI) / spf
    inc = w * f
    out = []
    for _ in range(n):
        out.append(complex(a * math.cos(s), a * math.sin(s)) if complex_out else a * math.sin(s))
        s = s + inc
        if s >= TWO_PI:
            s = s - TWO_PI
        elif s < 0:
            s = s + TWO_PI
    return np.array(out)


def full_table(a, f, p, ts, spf):
    tsamp = ts * spf / int(spf)
    n = math.floor(1.0 / (abs(f) * tsamp) + 0.5)
    return [a * math.sin(i * f * TWO_PI * tsamp + p) for i in range(n)]


def quarter_table(a, f, ts, spf):
    tsamp = ts * spf / int(spf)
    n = math.floor(1.0 / (abs(f) * tsamp) + 0.5)
    return [a * math.sin(i * f * TWO_PI * tsamp) for i in range(n // 4 + 1)]


def quarter_walk(table, state, idx, n):
    """n outputs of one quarter-table walker from (state, idx): (value, negated) pairs."""
    out = []
    length = len(table)
    for _ in range(n):
        out.append((table[idx], bool(state & 2)))
        if state & 1:
            idx -= 1
            if idx == 0:
                state += 1
        else:
            idx += 1
            if idx == length - 1:
                state += 1
    return out


def quadrant(p):
    return int(math.floor(2 * p / 3.141592653589793)) % 4
