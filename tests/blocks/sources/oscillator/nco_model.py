"""Runs small models around blk_oscillator through orvane.run_model, and an exact model of it in
Python integers: the W-bit accumulator with wrap-around, the offset, the pseudo-noise dither, the
phase quantization and its error, and the quarter-wave table in the output type."""

import json
import math
import os
import tempfile
from fractions import Fraction

import numpy as np

import orvane

DIALOG, PORT = 1, 2
SINE, COSINE, EXP, BOTH = 1, 2, 3, 4
DOUBLE, SINGLE, FIXED = 1, 2, 3


def parameters(inc=(1000,), offset=(0,), W=16, qerr=0, dither=0, dither_bits=3, order=5, mode=SINE, out=DOUBLE,
               out_wl=16, out_fl=14, quantize=0, Q=12, ts=1.0, spf=1, frame=1, inc_src=DIALOG, off_src=DIALOG):
    return [inc_src, [float(v) for v in inc], off_src, [float(v) for v in offset], W, qerr, dither, dither_bits,
            order, mode, out, out_wl, out_fl, 1, quantize, Q, ts, spf, frame]


def run(params, steps, sources=None, sinks=1, extra=None):
    """sources: {port number: (rows x channels array, fixed point dict or None, samples per frame)}."""
    blocks = [{"name": "s", "deliverable": "blk_oscillator", "parameters": params}]
    lines = []
    for k in range(sinks):
        blocks.append({"name": "y%d" % k, "sink": "npy"})
        lines.append({"from": "s:%d" % (k + 1), "to": "y%d" % k})
    with tempfile.TemporaryDirectory() as folder:
        for port, (data, fixed, spf) in (sources or {}).items():
            name = "u%d" % port
            np.save(os.path.join(folder, name + ".npy"), np.asarray(data, dtype=float))
            src = {"name": name, "source": "file", "file": name + ".npy"}
            if spf:
                src.update({"samples_per_frame": spf, "frame": True})
            if fixed:
                src["fixed_point"] = fixed
            blocks.append(src)
            lines.append({"from": name, "to": "s:%d" % port})
        m = {"steps": steps, "blocks": blocks, "lines": lines}
        if extra:
            m.update(extra)
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(m, f)
        result = orvane.run_model(path)
        return [result["y%d" % k] for k in range(sinks)]


def stored(a):
    """Stored integers of a sink: 16-byte containers (a last dimension of 16 bytes) as Python ints."""
    a = np.asarray(a)
    if a.dtype == np.uint8 and a.ndim >= 1 and a.shape[-1] == 16:
        flat = a.reshape(-1, 16)
        vals = [int.from_bytes(bytes(r), "little", signed=True) for r in flat]
        return np.array(vals, dtype=object).reshape(a.shape[:-1])
    return a.astype(object)


def wrap(x, w):
    x &= (1 << w) - 1
    return x - (1 << w) if x >> (w - 1) else x


def round_half_away(fr):
    n = math.floor(abs(fr) + Fraction(1, 2))
    return n if fr >= 0 else -n


def table(P, out, wl=16, fl=14):
    """The quarter wave in the output type: floats, or fixed-point stored integers."""
    L = 2 ** (P - 2)
    v = [math.sin(((i * 6.283185307179586) * 0.25) / L) for i in range(L + 1)]
    if out == DOUBLE:
        return v
    if out == SINGLE:
        return [np.float32(x) for x in v]
    hi, lo = 2 ** (wl - 1) - 1, -2 ** (wl - 1)
    return [max(lo, min(hi, round_half_away(Fraction(x) * 2 ** fl))) for x in v]


def dither_draw(state, pattern, order, bits):
    d = 0
    for r in range(bits - 1, -1, -1):
        d = (d + ((state & 1) << (r & 31))) & 0xFFFFFFFF
        parity = bin(state & pattern & ((1 << order) - 1)).count("1") & 1
        state = (state >> 1) + (parity << (order - 1))
    return (d - (1 << 32) if d >> 31 else d), state


PATTERNS = {2: 0x7, 3: 0xD, 4: 0x19, 5: 0x29, 6: 0x61, 7: 0xC1, 8: 0x171, 9: 0x221, 10: 0x481, 11: 0xA01,
            12: 0x1941, 13: 0x3601, 14: 0x6111, 15: 0xC001, 16: 0x1A011, 17: 0x24001, 18: 0x40801, 19: 0xE4001,
            20: 0x120001, 21: 0x280001, 22: 0x600001, 23: 0x840001, 24: 0x1C20001, 25: 0x2400001, 26: 0x7100001,
            27: 0xE400001, 28: 0x12000001, 29: 0x28000001, 30: 0x70000081, 31: 0x90000001}


def neg(x):
    return -x


def lookup(T, a, N, Q, mode):
    def sine():
        if a >= 0:
            return T[N - a] if a > Q else T[a]
        return neg(T[-a]) if a >= -Q else neg(T[a + N])

    def cosine():
        if a >= 0:
            return neg(T[a - Q]) if a > Q else T[Q - a]
        return T[a + Q] if a >= -Q else neg(T[-a - Q])

    if mode == SINE:
        return sine(), None
    if mode == COSINE:
        return cosine(), None
    if mode == EXP:
        return (cosine(), sine()), None
    return sine(), cosine()


def reference(inc, offset, W, steps, spf, mode=SINE, out=DOUBLE, out_wl=16, out_fl=14, quantize=False, Q=12,
              dither=False, dither_bits=3, order=5, offset_port=None):
    """Outputs per step (frames of spf samples, channel after channel): out0, out1, qerr lists of
    [step][sample][channel]."""
    C = len(inc)
    P = Q if quantize and W - Q > 0 else W
    L = W - P
    N, Qp = 2 ** (P - 1), 2 ** (P - 2)
    T = table(P, out, out_wl, out_fl)
    acc = [wrap(int(offset[c if len(offset) > 1 else 0]), W) for c in range(C)]
    state = 1
    y0, y1, qe = [], [], []
    for s in range(steps):
        f0 = [[None] * C for _ in range(spf)]
        f1 = [[None] * C for _ in range(spf)]
        fq = [[None] * C for _ in range(spf)]
        for i in range(C):
            for j in range(spf):
                t = acc[i]
                if offset_port is not None:
                    t += int(offset_port[s * spf + j][i])
                if dither:
                    d, state = dither_draw(state, PATTERNS[order], order, dither_bits)
                    t += d
                t = wrap(t, W)
                a = t >> L
                fq[j][i] = t & ((1 << L) - 1)
                f0[j][i], f1[j][i] = lookup(T, a, N, Qp, mode)
                acc[i] = wrap(acc[i] + int(inc[i]), W)
        y0.append(f0)
        y1.append(f1)
        qe.append(fq)
    return y0, y1, qe


def rows(frames):
    """[step][sample][channel] -> (steps * spf) x channels rows."""
    return [r for f in frames for r in f]
