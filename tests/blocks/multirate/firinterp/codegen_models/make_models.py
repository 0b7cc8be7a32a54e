"""Writes the code-generation check models of blk_firinterp (run from this folder with the host
module on the path): frame and sample based, single-rate and multirate in both tasking modes,
coefficients from the port, complex data, fixed point."""

import json
import sys

import numpy as np

sys.path.insert(0, "..")
from firinterp_model import ELEMENTS, MULTIRATE, parameters  # noqa: E402

rng = np.random.default_rng(42)


def sig(rows, cols, cplx=False):
    v = np.round(rng.uniform(-1, 1, (rows, cols)), 6)
    if cplx:
        return {"real": v.tolist(), "imag": np.round(rng.uniform(-1, 1, (rows, cols)), 6).tolist()}
    return v.tolist()


def h(n, cplx=False):
    v = np.round(rng.uniform(-1, 1, n), 6)
    return v + 1j * np.round(rng.uniform(-1, 1, n), 6) if cplx else v


def model(name, params, x, frame, steps, tasking=None, port=None, period=None):
    src = {"name": "x", "source": "signal", "value": x, "samples_per_frame": frame}
    if period:
        src["period"] = period
    m = {"steps": steps, "blocks": [src, {"name": "f", "deliverable": "blk_firinterp", "parameters": params},
                                    {"name": "y", "sink": "npy"}],
         "lines": [{"from": "x", "to": "f:1"}, {"from": "f", "to": "y"}]}
    if port is not None:
        m["blocks"].insert(1, {"name": "h", "source": "constant", "value": port})
        m["lines"].append({"from": "h", "to": "f:2"})
    if tasking:
        m["tasking"] = tasking
    with open(name + ".json", "w") as f:
        json.dump(m, f)


model("frames_single_rate", parameters(h=h(11), L=3), sig(24, 2), 4, 6)
model("short_frames_complex", parameters(h=h(21, True), L=2), sig(24, 2, True), 3, 8)
model("frames_coefficient_port", parameters(L=3, p0=2), sig(24, 2), 6, 4, port=h(7).tolist())
model("frames_multirate", parameters(h=h(13), L=4, rate=MULTIRATE), sig(24, 2), 6, 16, period=4)
model("frames_multirate_multitasking", parameters(h=h(13), L=4, rate=MULTIRATE, ic=0.5), sig(24, 2), 6, 16,
      tasking="multi", period=4)
model("samples_multirate", parameters(h=h(10), L=3, rate=MULTIRATE, processing=ELEMENTS), sig(12, 3), 1, 36,
      period=3)
model("samples_two_taps_multitasking", parameters(h=h(6), L=3, rate=MULTIRATE, processing=ELEMENTS), sig(12, 2),
      1, 36, tasking="multi", period=3)

FIXED = dict(p13=0, p14=16, p15=15, p16=0, p17=32, p18=29, p19=0, p20=24, p21=20, p22=0, p23=16, p24=12, p25=4,
             p26=2)
S16 = {"word_length": 16, "fraction_length": 14}


def fixed_model(name, params, x, frame, steps, tasking=None, period=None):
    model(name, params, x, frame, steps, tasking=tasking, period=period)
    with open(name + ".json") as f:
        m = json.load(f)
    m["blocks"][0]["fixed_point"] = S16
    with open(name + ".json", "w") as f:
        json.dump(m, f)


fixed_model("fixed_point_frames", parameters(h=h(11), L=3, **FIXED), sig(24, 2), 4, 6)
fixed_model("fixed_point_samples_multirate", parameters(h=h(10), L=3, rate=MULTIRATE, processing=ELEMENTS, **FIXED),
            sig(12, 2), 1, 36, period=3)
# Frames of one sample: the delay line (four past inputs) shifts within itself.
fixed_model("fixed_point_single_sample_frames", parameters(h=h(13), L=3, **FIXED), sig(12, 2), 1, 12)


# Built-in integer input with coefficients of 15 fraction bits and an output of fewer: the
# coefficients keep their own type (the products are not formed with coefficients rounded to
# the output's fraction length). An output of 16 bits with 9 fraction bits holds little: the
# 16-bit input stays small.
def isig(rows, cols, cls, bound):
    return {"value": rng.integers(-bound, bound, (rows, cols)).tolist(), "class": cls}


INTEGER = dict(FIXED, p18=15, p20=40, p21=15, p24=9, p25=3)
model("int16_frames_output_fraction_9", parameters(h=h(11), L=3, **INTEGER), isig(24, 2, "int16", 40), 4, 6)
model("int8_samples_multirate_output_s40_10",
      parameters(h=h(10), L=3, rate=MULTIRATE, processing=ELEMENTS, **dict(INTEGER, p23=40, p24=10)),
      isig(12, 2, "int8", 128), 1, 36, period=3)
