"""blk_vardelay on fixed-point data against an exact-integer model of its linear step: the
delay's integer part and its fraction bits, the difference in the input's type, the product in
the product-output type, the sum in the accumulator type, the output conversion (rounding to
floor, wrapping overflow); and the word-length refusal of a setting that names no length."""

import json
import os
import tempfile

import numpy as np
import pytest

import orvane
from vardelay_model import FARROW, FIR, LINEAR, parameters

RNG = np.random.default_rng(5)


def run_fixed(params, x_int, d_int, frame, steps, delay_type=(16, 8), data="Q15"):
    """Data Q15 (16 bits; "Q0": fraction length 0; "int16": the built-in integer) and signed delays
    (word and fraction length, Q8 in 16 bits by default), given as stored integers."""
    word, fraction = delay_type
    if data == "int16":
        x = {"name": "x", "source": "signal", "value": {"value": x_int.tolist(), "class": "int16"}}
    else:
        scale = 15 if data == "Q15" else 0
        x = {"name": "x", "source": "signal", "value": (x_int / 2.0 ** scale).tolist(),
             "fixed_point": {"word_length": 16, "fraction_length": scale, "signed": True}}
    with tempfile.TemporaryDirectory() as folder:
        blocks = [dict(x, samples_per_frame=frame, frame=True),
                  {"name": "d", "source": "signal", "value": (d_int / 2.0 ** fraction).tolist(),
                   "fixed_point": {"word_length": word, "fraction_length": fraction, "signed": True}},
                  {"name": "v", "deliverable": "blk_vardelay", "parameters": params},
                  {"name": "y", "sink": "npy"}]
        lines = [{"from": "x", "to": "v:1"}, {"from": "d", "to": "v:2"}, {"from": "v", "to": "y"}]
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump({"steps": steps, "blocks": blocks, "lines": lines}, f)
        return orvane.run_model(path)["y"]


def wrap(v, bits):
    m = 1 << bits
    v = np.asarray(v, dtype=object) % m
    return np.where(v >= m // 2, v - m, v)


def linear_model(x, d_int, M, frame):
    """Stored integers of the output for one channel, zero history."""
    ext = np.concatenate([np.zeros(M, dtype=np.int64), x]).astype(object)
    out = []
    for n in range(len(x)):
        v = int(d_int[n // frame])
        whole = v >> 8
        if whole < 0:
            d, f = 0, 0
        elif whole >= M:
            d, f = M, 0
        else:
            d, f = whole, (v & 0xFF) << 8          # fraction: unsigned Q16
        x0, x1 = int(ext[M + n - d]), int(ext[M + n - d - 1])
        acc_in = int(wrap(x1 - x0, 16))            # Q15
        prod = int(wrap((acc_in * f) >> 1, 32))   # Q31 product floored into Q30
        prod = int(wrap(prod + (x0 << 15), 32))   # plus x0 in Q30
        out.append(int(wrap(prod >> 15, 16)))     # Q15, floor, wrap
    return np.array(out)


def fixed_params(**settings):
    base = dict(p0=LINEAR, p1=6, p12=0, p13=16, p14=15, p21=0, p22=32, p23=30, p24=0, p25=32, p26=30,
                p30=0, p31=16, p32=15, p33=3, p34=1)
    base.update(settings)
    return parameters(**base)


def test_linear_matches_the_integer_model():
    frame, steps, M = 4, 8, 6
    x = RNG.integers(-2 ** 15, 2 ** 15, frame * steps)
    d = RNG.integers(-256, (M + 1) * 256, steps)
    y = run_fixed(fixed_params(p1=M), x.reshape(-1, 1), d.reshape(-1, 1), frame, steps)
    # The sink gives the stored integers.
    np.testing.assert_array_equal(np.asarray(y).ravel(), linear_model(x, d, M, frame))


@pytest.mark.parametrize("settings,name", [
    (dict(p21=4), "product output"),
    (dict(p0=FARROW, p3=np.eye(4), p27=4), "state"),
], ids=["product output of mode 4", "Farrow multiplicand of mode 4"])
def test_setting_without_a_word_length_is_refused(settings, name):
    with pytest.raises(orvane.HostError) as raised:
        run_fixed(fixed_params(**settings), np.zeros((8, 1), dtype=np.int64), np.zeros((2, 1), dtype=np.int64), 4, 2)
    assert raised.value.id == "dspshared:block:sgnFixptWdLenWrong1"
    assert name in raised.value.args


def test_fir_runs_on_fixed_point_data():
    H = np.full((4, 4), 0.25)
    frame, steps = 4, 4
    x = np.full(frame * steps, 2 ** 13, dtype=np.int64)
    y = run_fixed(fixed_params(p0=FIR, p3=H, p7=4), x.reshape(-1, 1), np.full((steps, 1), 3 * 256), frame, steps)
    # A constant 0.25 through taps summing to 1 once the zero history has passed (stored Q15).
    np.testing.assert_array_equal(np.asarray(y).ravel()[8:], 2 ** 13)


@pytest.mark.parametrize("mode", [dict(p0=FIR, p3=np.full((4, 4), 0.25), p7=4), dict(p0=FARROW, p3=np.eye(4))],
                         ids=["fir", "farrow"])
def test_integer_data_is_fixed_point_with_fraction_0(mode):
    """int16 data gives the stored integers of the same values in 16 bits with fraction length 0:
    the filter keeps its coefficient type (in the data's integer type it rounded to zeros)."""
    frame, steps = 4, 6
    x = RNG.integers(-3000, 3000, (frame * steps, 1))
    d = RNG.integers(0, 5 * 256, (steps, 1))
    ints = run_fixed(fixed_params(**mode), x, d, frame, steps, data="int16")
    fixed = run_fixed(fixed_params(**mode), x, d, frame, steps, data="Q0")
    np.testing.assert_array_equal(ints, fixed)
    assert np.any(np.asarray(ints) != 0)


def test_fraction_near_one_wraps_to_zero():
    # Coefficient word length 4 and rounding to nearest: a delay of 3 + 255/256 keeps its integer
    # part 3 while its fraction rounds to 16/16 and wraps to 0, so the output is the sample 3
    # behind, not nearly 4 behind.
    frame, steps, M = 4, 4, 6
    x = np.arange(1, frame * steps + 1, dtype=np.int64) * 64
    d = np.full(steps, 3 * 256 + 255)
    y = run_fixed(fixed_params(p1=M, p13=4, p33=4), x.reshape(-1, 1), d.reshape(-1, 1), frame, steps)
    np.testing.assert_array_equal(np.asarray(y).ravel(), np.concatenate([np.zeros(3, dtype=np.int64), x[:-3]]))


def test_delay_type_narrower_than_the_maximum_delay():
    # A 4-bit whole-number delay holds 7 but not the maximum delay 9: a delay of 7 delays by 7
    # samples; it is not taken for the maximum.
    frame, steps, M = 4, 4, 9
    x = np.arange(1, frame * steps + 1, dtype=np.int64) * 64
    d = np.array([7, 2, 7, 0])
    y = run_fixed(fixed_params(p1=M), x.reshape(-1, 1), d.reshape(-1, 1), frame, steps, delay_type=(4, 0))
    n = np.arange(frame * steps)
    behind = n - d[n // frame]
    np.testing.assert_array_equal(np.asarray(y).ravel(), np.where(behind >= 0, x[np.maximum(behind, 0)], 0))
