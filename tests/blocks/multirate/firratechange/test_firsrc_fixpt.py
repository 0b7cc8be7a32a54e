"""blk_firratechange (and sob_firratechange) with a fixed-point or built-in integer input against
exact integer models.

Input s16 with 14 fraction bits, coefficients s16 with 15: products are exact with 29 fraction
bits. With a wide accumulator and output nothing rounds and the output's stored integers are the
integer rate conversion itself; a 16-bit output rounds once per output and saturates. An integer
input is served as fixed point of fraction 0, FILTER in its own type."""

import json
import os
import tempfile

import numpy as np
import pytest

import orvane
from firsrc_model import parameters, system_object

IN_FRAC, COEF_FRAC, PROD_FRAC = 14, 15, 29
FLOOR, NEAREST = 3, 4


def run_block(params, x, frame, model_settings=None, fixed_input=True, fixed=(16, IN_FRAC)):
    """The block's output for input x in frames of `frame` rows; the input is fixed point with
    the lengths `fixed` unless fixed_input is false (x in its own numpy type)."""
    source = {"name": "x", "source": "file", "file": "x.npy", "samples_per_frame": frame}
    if fixed_input:
        source["fixed_point"] = {"word_length": fixed[0], "fraction_length": fixed[1]}
    with tempfile.TemporaryDirectory() as folder:
        np.save(os.path.join(folder, "x.npy"), x)
        model = {"steps": x.shape[0] // frame, "settings": model_settings or {},
                 "blocks": [source, {"name": "f", "deliverable": "blk_firratechange", "parameters": params},
                            {"name": "y", "sink": "npy"}],
                 "lines": [{"from": "x", "to": "f:1"}, {"from": "f", "to": "y"}]}
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(model, f)
        return orvane.run_model(path)["y"]


def settings(out_wl, out_fl, rounding=FLOOR, prod_fl=PROD_FRAC):
    return dict(p11=0, p12=16, p13=COEF_FRAC, p14=0, p15=32, p16=prod_fl, p17=0, p18=40, p19=prod_fl,
                p20=0, p21=out_wl, p22=out_fl, p23=rounding, p24=2)


def integer_conversion(h_int, x_int, L, M):
    rows, C = x_int.shape
    up = np.zeros((rows * L, C), dtype=np.int64)
    up[::L] = x_int
    full = np.stack([np.convolve(up[:, c], h_int.astype(np.int64))[:rows * L] for c in range(C)], axis=1)
    return full[::M]


@pytest.mark.parametrize("L,M", [(3, 2), (2, 3), (4, 1)])
def test_exact_where_nothing_rounds(L, M):
    rng = np.random.default_rng([L, M])
    h_int = rng.integers(-2**15, 2**15, 5 * L)
    x_int = rng.integers(-2**15, 2**15, (M * 12, 2))
    y = run_block(parameters(h_int / 2.0**COEF_FRAC, L, M, **settings(40, PROD_FRAC)), x_int / 2.0**IN_FRAC, M * 4)
    np.testing.assert_array_equal(y, integer_conversion(h_int, x_int, L, M))


@pytest.mark.parametrize("rounding", [FLOOR, NEAREST], ids=["floor", "nearest"])
def test_output_rounds_once_and_saturates(rounding):
    L, M, out_fl = 3, 2, 16
    rng = np.random.default_rng(5)
    h_int = rng.integers(-2**15, 2**15, 4 * L)
    x_int = rng.integers(-2**15, 2**15, (24, 2))
    y = run_block(parameters(h_int / 2.0**COEF_FRAC, L, M, **settings(16, out_fl, rounding)), x_int / 2.0**IN_FRAC, 4)
    acc = integer_conversion(h_int, x_int, L, M)
    shift = PROD_FRAC - out_fl
    q = acc >> shift if rounding == FLOOR else (acc + (1 << (shift - 1))) >> shift
    np.testing.assert_array_equal(y, np.clip(q, -2**15, 2**15 - 1))
    assert np.any(np.abs(q) > 2**15), "the case must saturate somewhere"


# Built-in integer input: (dtype, output word and fraction length, input bound). An output of
# 16 bits with 9 fraction bits holds little, so that input stays small; 40 bits take any input.
INTEGER_CASES = [(np.int16, 16, 9, 40), (np.int8, 16, 9, 40), (np.int16, 40, 10, 2**15), (np.int8, 40, 10, 2**7)]
INTEGER_IDS = ["%s-s%d_%d" % (np.dtype(c[0]).name, c[1], c[2]) for c in INTEGER_CASES]


def integer_case(dtype, out_wl, out_fl, bound, L, M):
    """Parameters, input and the exact stored integers of an integer-input case: products and
    sums exact with 15 fraction bits, rounded once (floor) to the output's fewer bits."""
    rng = np.random.default_rng([out_fl, np.dtype(dtype).itemsize, L, M])
    h_int = rng.integers(-2**15, 2**15, 4 * L)
    x = rng.integers(-bound, bound, (M * 8, 2)).astype(dtype)
    params = parameters(h_int / 2.0**COEF_FRAC, L, M, **settings(out_wl, out_fl, prod_fl=COEF_FRAC))
    top = 2**(out_wl - 1)
    exact = integer_conversion(h_int, x.astype(np.int64), L, M) >> (COEF_FRAC - out_fl)
    return params, x, np.clip(exact, -top, top - 1)


@pytest.mark.parametrize("L,M", [(3, 2), (2, 3)])
@pytest.mark.parametrize("dtype,out_wl,out_fl,bound", INTEGER_CASES, ids=INTEGER_IDS)
def test_integer_input_keeps_coefficient_type(dtype, out_wl, out_fl, bound, L, M):
    # The same values as a fixed-point input of fraction 0 give the same stored integers.
    params, x, expected = integer_case(dtype, out_wl, out_fl, bound, L, M)
    y = np.asarray(run_block(params, x, 2 * M, fixed_input=False)).astype(np.int64)
    fixed = run_block(params, x.astype(np.float64), 2 * M, fixed=(8 * x.itemsize, 0))
    np.testing.assert_array_equal(y, fixed)
    np.testing.assert_array_equal(y, expected)


@pytest.mark.parametrize("dtype,out_wl,out_fl,bound", INTEGER_CASES, ids=INTEGER_IDS)
def test_system_object_integer_input_keeps_coefficient_type(dtype, out_wl, out_fl, bound):
    L, M = 3, 2
    params, x, expected = integer_case(dtype, out_wl, out_fl, bound, L, M)
    integer, fixed = system_object(params), system_object(params)
    frames = range(0, x.shape[0], 2 * M)
    y = np.concatenate([integer.step(x[i:i + 2 * M]).stored_integers for i in frames]).astype(np.int64)
    z = np.concatenate([fixed.step(orvane.fixed_point(x[i:i + 2 * M], True, 8 * x.itemsize, 0)).stored_integers
                        for i in frames]).astype(np.int64)
    np.testing.assert_array_equal(y, z)
    np.testing.assert_array_equal(y, expected)


@pytest.mark.parametrize("dtype", [np.float64, np.float32, np.complex128, np.complex64])
@pytest.mark.parametrize("frame", [30, 300], ids=["small_work", "large_work"])
def test_range_logging_keeps_floating_bits(dtype, frame):
    """Range logging runs floating frames through the fixed-point cache, which must sum as the
    floating cache does: a large work's ring segments summed apart, a small one's in one run."""
    rng = np.random.default_rng(frame)
    params = parameters(h=rng.uniform(-1, 1, 60), L=5, M=3)
    x = rng.uniform(-1, 1, (2 * frame, 2))
    if np.dtype(dtype).kind == "c":
        x = x + 1j * rng.uniform(-1, 1, x.shape)
    outputs = [np.asarray(run_block(params, x.astype(dtype), frame, logging, fixed_input=False))
               for logging in ({}, {"min_max_overflow_logging": 1})]
    off, on = outputs
    assert off.dtype == on.dtype and off.tobytes() == on.tobytes()
