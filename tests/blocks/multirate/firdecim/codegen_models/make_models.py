"""Writes the code-generation check models of blk_firdecim (run from this folder with the host
module on the path): both structures, floating and fixed point, frame and sample based,
single-rate and multirate in both tasking modes."""

import json
import sys

import numpy as np

sys.path.insert(0, "..")
from firdecim_model import DF, MULTIRATE, SAMPLE, TDF, parameters  # noqa: E402

rng = np.random.default_rng(42)


def sig(rows, cols, cplx=False):
    v = np.round(rng.uniform(-1, 1, (rows, cols)), 6)
    if cplx:
        return {"real": v.tolist(), "imag": np.round(rng.uniform(-1, 1, (rows, cols)), 6).tolist()}
    return v.tolist()


def h(n, cplx=False):
    v = np.round(rng.uniform(-1, 1, n), 6)
    if cplx:
        return {"real": v.tolist(), "imag": np.round(rng.uniform(-1, 1, n), 6).tolist()}
    return v.tolist()


def model(name, params, x, frame, steps, tasking=None, fixed=None, port=None):
    src = {"name": "x", "source": "signal", "value": x, "samples_per_frame": frame}
    if fixed:
        src["fixed_point"] = fixed
    m = {"steps": steps, "blocks": [src, {"name": "f", "deliverable": "blk_firdecim", "parameters": params},
                                    {"name": "y", "sink": "npy"}],
         "lines": [{"from": "x", "to": "f:1"}, {"from": "f", "to": "y"}]}
    if port is not None:
        m["blocks"].insert(1, {"name": "h", "source": "constant", "value": port})
        m["lines"].append({"from": "h", "to": "f:2"})
    if tasking:
        m["tasking"] = tasking
    with open(name + ".json", "w") as f:
        json.dump(m, f)


FIXED = dict(p15=0, p16=16, p17=15, p18=0, p19=32, p20=29, p21=0, p22=24, p23=20, p24=0, p25=16, p26=12,
             p27=4, p28=2)
S16 = {"word_length": 16, "fraction_length": 14}

model("df_frames_single_rate", parameters(h=h(11), D=3, offset=1, structure=DF), sig(36, 2), 6, 6)
model("df_two_tap_complex_coefficients", parameters(h=h(6, True), D=3, structure=DF), sig(24, 2), 6, 4)
model("df_one_tap_complex_frames", parameters(h=h(4), D=4, structure=DF), sig(24, 2, True), 8, 3)
model("tdf_complex_frames", parameters(h=h(10, True), D=4, offset=2, structure=TDF), sig(32, 2, True), 8, 4)
model("tdf_fixed_point_frames", parameters(h=h(13), D=4, structure=TDF, **dict(FIXED, p28=1)), sig(32, 2), 8, 4,
      fixed=S16)
model("df_samples_multirate", parameters(h=h(9), D=3, rate=MULTIRATE, processing=SAMPLE, structure=DF),
      sig(30, 3), 1, 30)
model("tdf_samples_multirate_multitasking",
      parameters(h=h(9, True), D=3, rate=MULTIRATE, processing=SAMPLE, structure=TDF), sig(30, 3), 1, 30,
      tasking="multi")
model("tdf_frames_multirate", parameters(h=h(13), D=4, rate=MULTIRATE, structure=TDF, ic=0.5), sig(64, 2), 8, 8)
model("df_frames_multirate_multitasking",
      parameters(h=h(13), D=4, rate=MULTIRATE, structure=DF, ic=list(range(16))), sig(64, 2), 8, 8,
      tasking="multi")
model("df_fixed_point_frames", parameters(h=h(11), D=3, structure=DF, **FIXED), sig(36, 2), 6, 6, fixed=S16)
model("tdf_fixed_point_samples_multirate",
      parameters(h=h(11), D=3, rate=MULTIRATE, processing=SAMPLE, structure=TDF, **FIXED), sig(30, 2), 1, 30,
      fixed=S16)
model("df_frames_coefficient_port", parameters(D=3, structure=DF, p0=2), sig(36, 2), 6, 6, port=h(8))
model("tdf_samples_coefficient_port", parameters(D=2, rate=MULTIRATE, processing=SAMPLE, structure=TDF, p0=2),
      sig(20, 2), 1, 20, port=h(7, True))
model("df_long_complex_frames", parameters(h=h(14, True), D=3, offset=2, structure=DF), sig(96, 2, True), 48, 2)
model("df_frames_multirate_empty_initial_conditions",
      parameters(h=h(7), D=2, rate=MULTIRATE, structure=DF, ic={"empty": [0, 0]}), sig(32, 2), 4, 8)
# Built-in integer input: the fixed-point run time with the accumulator and states in the
# accumulator type.
def isig(rows, cols, cls):
    return {"value": rng.integers(-3000, 3000, (rows, cols)).tolist(), "class": cls}


model("tdf_int16_samples_multirate",
      parameters(h=h(9), D=3, rate=MULTIRATE, processing=SAMPLE, structure=TDF, **FIXED), isig(30, 2, "int16"), 1, 30)
model("df_int32_frames", parameters(h=h(11), D=3, structure=DF, **FIXED), isig(36, 2, "int32"), 6, 6)


# Phase lengths at the run time's dot-product threshold (double real 36, single real 31, mixed
# double 16, complex single 9): generated code sums the state spans as that kernel does.
def single(v):
    return dict(v, **{"class": "single"}) if isinstance(v, dict) else {"value": v, "class": "single"}


model("df_dot_products_double", parameters(h=h(72), D=2, structure=DF), sig(96, 2), 48, 2)
model("df_dot_products_single", parameters(h=h(93), D=3, structure=DF), single(sig(96, 2)), 48, 2)
model("df_dot_products_complex_input", parameters(h=h(48), D=3, offset=1, structure=DF), sig(96, 2, True), 24, 4)
model("df_dot_products_complex_single_multirate",
      parameters(h=h(36, True), D=4, rate=MULTIRATE, structure=DF), single(sig(96, 2, True)), 16, 6)
