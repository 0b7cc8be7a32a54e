"""blk_firinterp with a fixed-point or built-in integer input against exact integer models.

Input s16 with 14 fraction bits, coefficients s16 with 15: products are exact with 29 fraction
bits. With a wide accumulator and output nothing rounds and the output's stored integers are the
integer interpolation itself; a 16-bit output rounds once per output and saturates. An integer
input is served as fixed point of fraction 0, its coefficients in their own type."""

import json
import os
import tempfile

import numpy as np
import pytest

import orvane
from firinterp_model import COLUMNS, ELEMENTS, MULTIRATE, SINGLE_RATE, parameters

IN_FRAC, COEF_FRAC, PROD_FRAC = 14, 15, 29
FLOOR, NEAREST = 3, 4


def run_fixpt(params, x, frame, period=None, fixed=(16, IN_FRAC)):
    """The block's output for input x; fixed = (word length, fraction length) of a fixed-point
    input, or None for x in its own numpy type."""
    with tempfile.TemporaryDirectory() as folder:
        np.save(os.path.join(folder, "x.npy"), x)
        src = {"name": "x", "source": "file", "file": "x.npy", "samples_per_frame": frame}
        if fixed:
            src["fixed_point"] = {"word_length": fixed[0], "fraction_length": fixed[1]}
        if period:
            src["period"] = period
        model = {"steps": x.shape[0] // frame * (period or 1),
                 "blocks": [src, {"name": "f", "deliverable": "blk_firinterp", "parameters": params},
                            {"name": "y", "sink": "npy"}],
                 "lines": [{"from": "x", "to": "f:1"}, {"from": "f", "to": "y"}]}
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(model, f)
        return orvane.run_model(path)["y"]


def settings(out_wl, out_fl, rounding=FLOOR, prod_fl=PROD_FRAC):
    return dict(p13=0, p14=16, p15=COEF_FRAC, p16=0, p17=32, p18=prod_fl, p19=0, p20=40, p21=prod_fl,
                p22=0, p23=out_wl, p24=out_fl, p25=rounding, p26=2)


def integer_interpolation(h_int, x_int, L):
    rows, C = x_int.shape
    up = np.zeros((rows * L, C), dtype=np.int64)
    up[::L] = x_int
    return np.stack([np.convolve(up[:, c], h_int.astype(np.int64))[:rows * L] for c in range(C)], axis=1)


# (processing, rate, N, frame): frames of 2 are shorter than the delay line (N = 13, 10 and
# L = 3 keep 4 and 3 past inputs), so the line shifts within itself.
CASES = [(COLUMNS, SINGLE_RATE, 7, 4), (COLUMNS, SINGLE_RATE, 13, 4), (COLUMNS, MULTIRATE, 10, 4),
         (COLUMNS, SINGLE_RATE, 13, 2), (COLUMNS, MULTIRATE, 10, 2), (ELEMENTS, MULTIRATE, 7, 1),
         (ELEMENTS, MULTIRATE, 5, 1)]


@pytest.mark.parametrize("processing,rate,N,frame", CASES, ids=["%s-%s-N%d-F%d" % c for c in CASES])
def test_exact_where_nothing_rounds(processing, rate, N, frame):
    L = 3
    rng = np.random.default_rng(N)
    h_int = rng.integers(-2**15, 2**15, N)
    x_int = rng.integers(-2**15, 2**15, (12, 2))
    params = parameters(h=h_int / 2.0**COEF_FRAC, L=L, rate=rate, processing=processing, **settings(40, PROD_FRAC))
    y = run_fixpt(params, x_int / 2.0**IN_FRAC, frame, period=L if rate == MULTIRATE else None)
    np.testing.assert_array_equal(y, integer_interpolation(h_int, x_int, L))


@pytest.mark.parametrize("rounding", [FLOOR, NEAREST], ids=["floor", "nearest"])
def test_output_rounds_once_and_saturates(rounding):
    L, out_fl = 2, 16
    rng = np.random.default_rng(5)
    h_int = rng.integers(-2**15, 2**15, 8)
    x_int = rng.integers(-2**15, 2**15, (16, 2))
    y = run_fixpt(parameters(h=h_int / 2.0**COEF_FRAC, L=L, **settings(16, out_fl, rounding)), x_int / 2.0**IN_FRAC, 4)
    acc = integer_interpolation(h_int, x_int, L)
    shift = PROD_FRAC - out_fl
    q = acc >> shift if rounding == FLOOR else (acc + (1 << (shift - 1))) >> shift
    np.testing.assert_array_equal(y, np.clip(q, -2**15, 2**15 - 1))
    assert np.any(np.abs(q) > 2**15), "the case must saturate somewhere"


# Built-in integer input: (dtype, output word and fraction length, input bound). An output of
# 16 bits with 9 fraction bits holds little, so that input stays small; 40 bits take any input.
INTEGER_CASES = [(np.int16, 16, 9, 40), (np.int8, 16, 9, 40), (np.int16, 40, 10, 2**15), (np.int8, 40, 10, 2**7)]


@pytest.mark.parametrize("processing,rate,frame", [(COLUMNS, SINGLE_RATE, 4), (ELEMENTS, MULTIRATE, 1)],
                         ids=["frames", "samples"])
@pytest.mark.parametrize("dtype,out_wl,out_fl,bound", INTEGER_CASES,
                         ids=["%s-s%d_%d" % (np.dtype(c[0]).name, c[1], c[2]) for c in INTEGER_CASES])
def test_integer_input_keeps_coefficient_type(dtype, out_wl, out_fl, bound, processing, rate, frame):
    # Integer input (fraction 0) times coefficients of 15 fraction bits: exact products and sums
    # with 15 fraction bits, rounded once to the output's fewer bits. The same values as a
    # fixed-point input of fraction 0 give the same stored integers.
    L, N = 3, 10
    rng = np.random.default_rng([out_fl, np.dtype(dtype).itemsize])
    h_int = rng.integers(-2**15, 2**15, N)
    x = rng.integers(-bound, bound, (12, 2)).astype(dtype)
    params = parameters(h=h_int / 2.0**COEF_FRAC, L=L, rate=rate, processing=processing,
                        **settings(out_wl, out_fl, prod_fl=COEF_FRAC))
    period = L if rate == MULTIRATE else None
    y = np.asarray(run_fixpt(params, x, frame, period=period, fixed=None)).astype(np.int64)
    fixed = run_fixpt(params, x.astype(np.float64), frame, period=period, fixed=(8 * x.itemsize, 0))
    np.testing.assert_array_equal(y, fixed)
    top = 2**(out_wl - 1)
    exact = integer_interpolation(h_int, x.astype(np.int64), L) >> (COEF_FRAC - out_fl)
    np.testing.assert_array_equal(y, np.clip(exact, -top, top - 1))
