"""Writes the code-generation models of the autocorrelation block (models/*.json): each runs the
block on a few frames of random input, with one all-zero channel where the scaling is unity at
zero lag. Run again to regenerate; the seeds fix the values."""

import json
import os

import numpy as np


def params(max_lag, scaling, domain, all_lags=0, prod=(5, 32, 0), acc=(5, 32, 0), out=(4, 32, 0)):
    return [all_lags, max_lag, scaling, domain, 0, 0, *prod, *acc, *out, 1, 2]


def model(name, rows, channels, p, cls="double", cplx=False, fixed=None, zero_channel=None, seed=0):
    rng = np.random.default_rng(seed)
    steps = 3
    re = np.round(rng.standard_normal((steps * rows, channels)), 6)
    im = np.round(rng.standard_normal((steps * rows, channels)), 6)
    if cls.startswith("int"):
        re = np.round(re * 20)
    if fixed:
        re = np.round(re * 64) / 256
        im = np.round(im * 64) / 256
    if zero_channel is not None:
        re[:, zero_channel] = 0
        im[:, zero_channel] = 0
    value = {"class": cls, "real": re.tolist()}
    if cplx:
        value["imag"] = im.tolist()
    source = {"name": "x", "source": "signal", "value": value, "samples_per_frame": rows}
    if fixed:
        source["fixed_point"] = fixed
    m = {"steps": steps,
         "blocks": [source, {"name": "acf", "deliverable": "blk_autocorr", "parameters": p},
                    {"name": "y", "sink": "npy"}],
         "lines": [{"from": "x", "to": "acf:1"}, {"from": "acf:1", "to": "y"}]}
    with open(os.path.join(os.path.dirname(__file__), "models", name + ".json"), "w") as f:
        json.dump(m, f)


Q8 = {"word_length": 16, "fraction_length": 8}
model("acf_time_real_unbiased", 7, 3, params(4, 3, 1), seed=1)
model("acf_time_complex_single_unity", 6, 2, params(5, 4, 1), cls="single", cplx=True, zero_channel=1, seed=2)
model("acf_time_real_unity_zero_channel", 5, 2, params(3, 4, 1), zero_channel=0, seed=3)
model("acf_fft_real_three_channels_biased", 9, 3, params(6, 2, 2), seed=4)
model("acf_fft_real_one_channel_single", 2, 1, params(1, 1, 2), cls="single", seed=5)
model("acf_fft_real_two_channels_all_lags", 12, 2, params(0, 1, 2, all_lags=1), seed=6)
model("acf_fft_complex_unity", 10, 3, params(7, 4, 2), cplx=True, zero_channel=2, seed=7)
model("acf_fft_complex_single_unbiased", 5, 2, params(4, 3, 2), cls="single", cplx=True, seed=8)
model("acf_fixed_time_none", 6, 2, params(4, 1, 1, prod=(0, 32, 16), acc=(0, 40, 16)), fixed=Q8, seed=9)
model("acf_fixed_time_biased", 6, 2, params(3, 2, 1, prod=(0, 32, 16), acc=(0, 40, 16), out=(0, 16, 12)),
      fixed=Q8, seed=10)
model("acf_fixed_time_unity_zero_channel", 5, 2, params(3, 4, 1, out=(0, 16, 14)), fixed=Q8, zero_channel=1,
      seed=11)
model("acf_int16_time_internal_rules", 6, 3, params(4, 1, 1), cls="int16", seed=12)
model("acf_fixed_time_complex_biased", 6, 2, params(3, 2, 1, prod=(0, 32, 16), acc=(0, 40, 16), out=(0, 16, 12)),
      cplx=True, fixed=Q8, seed=17)


# Built-in integer inputs over their whole range, with lag products and sums of too few bits that
# round and overflow by modes other than floor and wrap (rounding popup, overflow popup last).
def integer_model(name, cls, cplx, scaling, prod, acc, out, rounding, overflow, seed):
    rng = np.random.default_rng(seed)
    info = np.iinfo(cls)
    re = rng.integers(info.min, info.max, (18, 2), endpoint=True)
    im = rng.integers(info.min, info.max, (18, 2), endpoint=True)
    value = {"class": cls, "real": re.tolist()}
    if cplx:
        value["imag"] = im.tolist()
    p = params(3, scaling, 1, prod=prod, acc=acc, out=out)[:-2] + [rounding, overflow]
    m = {"steps": 3,
         "blocks": [{"name": "x", "source": "signal", "value": value, "samples_per_frame": 6},
                    {"name": "acf", "deliverable": "blk_autocorr", "parameters": p}, {"name": "y", "sink": "npy"}],
         "lines": [{"from": "x", "to": "acf:1"}, {"from": "acf:1", "to": "y"}]}
    with open(os.path.join(os.path.dirname(__file__), "models", name + ".json"), "w") as f:
        json.dump(m, f)


integer_model("acf_int8_nearest_saturate", "int8", False, 1, (0, 13, -1), (0, 14, -2), (0, 8, -3), 4, 2, seed=13)
integer_model("acf_int16_complex_biased_ceiling", "int16", True, 2, (0, 29, -1), (0, 30, -2), (0, 16, -3), 1, 2,
              seed=14)
integer_model("acf_int32_unbiased_nearest_wrap", "int32", False, 3, (0, 61, -1), (0, 62, -2), (0, 32, -3), 4, 1,
              seed=15)
integer_model("acf_int16_unity_round", "int16", False, 4, (0, 29, -1), (0, 30, -2), (0, 16, 14), 5, 2, seed=16)
