"""Writes the code-generation check models of blk_firratechange (run from this folder with the
host module on the path): rate pairs, complex data, large work and fixed point."""

import json
import sys

import numpy as np

sys.path.insert(0, "..")
from firsrc_model import parameters  # noqa: E402

rng = np.random.default_rng(42)


def sig(rows, cols, cplx=False):
    v = np.round(rng.uniform(-1, 1, (rows, cols)), 6)
    if cplx:
        return {"real": v.tolist(), "imag": np.round(rng.uniform(-1, 1, (rows, cols)), 6).tolist()}
    return v.tolist()


def h(n, cplx=False):
    v = np.round(rng.uniform(-1, 1, n), 6)
    return v + 1j * np.round(rng.uniform(-1, 1, n), 6) if cplx else v


def model(name, params, x, frame, steps, fixed=None):
    src = {"name": "x", "source": "signal", "value": x, "samples_per_frame": frame}
    if fixed:
        src["fixed_point"] = fixed
    m = {"steps": steps, "blocks": [src, {"name": "f", "deliverable": "blk_firratechange", "parameters": params},
                                    {"name": "y", "sink": "npy"}],
         "lines": [{"from": "x", "to": "f:1"}, {"from": "f", "to": "y"}]}
    with open(name + ".json", "w") as f:
        json.dump(m, f)


model("rate_3_2", parameters(h(12), 3, 2), sig(24, 2), 4, 6)
model("rate_2_3_complex", parameters(h(8, True), 2, 3), sig(24, 2, True), 6, 4)
model("rate_5_3_large_work", parameters(h(200), 5, 3), sig(600, 3), 300, 2)

FIXED = dict(p11=0, p12=16, p13=15, p14=0, p15=32, p16=29, p17=0, p18=24, p19=20, p20=0, p21=16, p22=12, p23=4,
             p24=2)
model("rate_3_2_fixed_point", parameters(h(12), 3, 2, **FIXED), sig(24, 2), 4, 6,
      fixed={"word_length": 16, "fraction_length": 14})


# Built-in integer input with coefficients of 15 fraction bits and an output of fewer: FILTER
# keeps its own type (the products are not formed with coefficients rounded to the output's
# fraction length). An output of 16 bits with 9 fraction bits holds little: the 16-bit input
# stays small.
def isig(rows, cols, cls, bound):
    return {"value": rng.integers(-bound, bound, (rows, cols)).tolist(), "class": cls}


INTEGER = dict(FIXED, p16=15, p18=40, p19=15, p22=9, p23=3)
model("int16_rate_3_2_output_fraction_9", parameters(h(12), 3, 2, **INTEGER), isig(24, 2, "int16", 40), 4, 6)
model("int8_rate_2_3_output_s40_10", parameters(h(8), 2, 3, **dict(INTEGER, p21=40, p22=10)),
      isig(24, 2, "int8", 128), 6, 4)
