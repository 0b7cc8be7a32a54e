"""blk_uniformenc in models: the worked examples, the code types that Bits selects, a NumPy model
of the encoding in double and in single precision, non-finite inputs and a Peak of 0, complex
input, the round trip through the uniform decoder to each cell's lower edge, the refusals, and
sob_uniformenc against the block."""

import os
import sys
import warnings

import numpy as np
import pytest

import orvane

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from codec_model import error_of, run  # noqa: E402

RNG = np.random.default_rng(4)
UNSIGNED, SIGNED = 1, 2


def encode(x, peak, bits, signedness):
    y, _ = run("blk_uniformenc", [peak, bits, signedness], [x])
    return y


def reference(x, peak, bits, signedness):
    """(x + Peak) * 2^Bits / (2 Peak), shifted for signed codes, limited, rounded down; every step
    in the input's precision."""
    f = x.dtype.type
    levels = np.ldexp(1.0, bits)
    lo_int, hi_int = (-int(levels) // 2, int(levels) // 2 - 1) if signedness == SIGNED else (0, int(levels) - 1)
    with np.errstate(all="ignore"):
        v = (x + f(peak)) * ((f(levels - 1) + f(1)) / (f(peak) + f(peak)))
        v = v - (f(levels / 2) if signedness == SIGNED else f(0))
        v = np.where(np.isnan(v) | (v < f(lo_int)), f(lo_int), np.minimum(v, f(hi_int)))
        return np.clip(np.floor(v).astype(np.int64), lo_int, hi_int)


@pytest.mark.parametrize("signedness,x,codes", [
    (UNSIGNED, [-1, -0.75, 0, 0.74, 0.75, 1, 5, -5], [0, 1, 4, 6, 7, 7, 7, 0]),
    (SIGNED, [-1, 0, 0.75, 1, -0.76, -0.75, 0.5, -5], [-4, 0, 3, 3, -4, -3, 2, -4]),
], ids=["unsigned", "signed"])
def test_worked_examples(signedness, x, codes):
    x = np.array([x, x])
    for dtype in (np.float64, np.float32):
        np.testing.assert_array_equal(encode(x.astype(dtype), 1.0, 3, signedness)[0], codes)


@pytest.mark.parametrize("bits,signedness,dtype", [
    (2, UNSIGNED, np.uint8), (8, SIGNED, np.int8), (9, UNSIGNED, np.uint16), (16, SIGNED, np.int16),
    (17, UNSIGNED, np.uint32), (32, SIGNED, np.int32)])
@pytest.mark.parametrize("single", [False, True], ids=["double", "single"])
def test_codes_against_the_model(bits, signedness, dtype, single):
    x = RNG.uniform(-1.3, 1.3, (6, 5)).astype(np.float32 if single else np.float64)
    y = encode(x, 1.2, bits, signedness)
    assert y.dtype == dtype
    np.testing.assert_array_equal(y, reference(x, 1.2, bits, signedness))


@pytest.mark.parametrize("dtype", [np.float64, np.float32])
def test_top_code_of_32_bits(dtype):
    x = np.array([[2.5, -2.5], [2.5, 7.0]], dtype)
    np.testing.assert_array_equal(encode(x, 2.5, 32, UNSIGNED), [[4294967295, 0], [4294967295, 4294967295]])


@pytest.mark.parametrize("dtype", [np.float64, np.float32])
def test_non_finite_inputs_and_zero_peak_give_defined_codes(dtype):
    x = np.array([[np.nan, np.inf, -np.inf, 0.5], [0.0, -0.5, 1e300 if dtype == np.float64 else 1e30, -1e30]], dtype)
    np.testing.assert_array_equal(encode(x, 1.0, 4, UNSIGNED), [[0, 15, 0, 12], [8, 4, 15, 0]])
    np.testing.assert_array_equal(encode(x, 1.0, 4, SIGNED), [[-8, 7, -8, 4], [0, -4, 7, -8]])
    # Peak 0: every positive sample is the top code, every other the bottom code.
    np.testing.assert_array_equal(encode(x, 0.0, 4, SIGNED), [[-8, 7, -8, 7], [-8, -8, 7, -8]])


def test_complex_input_encoded_part_by_part():
    x = RNG.uniform(-1, 1, (4, 3)) + 1j * RNG.uniform(-1, 1, (4, 3))
    y = encode(x, 1.0, 6, SIGNED)
    np.testing.assert_array_equal(y["real"], reference(x.real.copy(), 1.0, 6, SIGNED))
    np.testing.assert_array_equal(y["imag"], reference(x.imag.copy(), 1.0, 6, SIGNED))


@pytest.mark.parametrize("signedness,code_type", [(UNSIGNED, np.uint8), (SIGNED, np.int8)])
def test_round_trip_to_the_lower_cell_edge(signedness, code_type):
    peak, bits = 2.0, 5
    x = np.vstack([RNG.uniform(-peak, peak, (3, 8)), np.linspace(-peak, peak, 8, endpoint=False)])
    codes = encode(x, peak, bits, signedness).astype(code_type)
    y, _ = run("blk_uniformdec", [peak, bits, 1, 1], [codes])
    step = 2 * peak / 2 ** bits
    assert np.all(y <= x) and np.all(x < y + step)
    np.testing.assert_array_equal(y[-1], x[-1])  # samples on a lower edge come back exactly


@pytest.mark.parametrize("params,x,message", [
    ([1.0, 3, 1], np.zeros((2, 1), np.int16), "dspshared:block:inDataTypeNotFloat"),
    ([1.0, 1, 1], np.zeros((2, 1)), "dsphost:param:outOfRange"),
    ([-0.5, 3, 1], np.zeros((2, 1)), "dsphost:param:notAtLeast"),
    ([1.0, 3, 0], np.zeros((2, 1)), "dsphost:param:invalidPopup"),
], ids=["int16 input", "Bits 1", "Peak below 0", "signedness 0"])
def test_refusals(params, x, message):
    assert error_of("blk_uniformenc", params, [x]) == message


def test_system_object_equals_block():
    x = RNG.uniform(-1.5, 1.5, (5, 3)).astype(np.float32)
    block = encode(x, 1.0, 12, SIGNED)
    obj = orvane.SystemObject("sob_uniformenc", 1.0, 12, 2, frame_based=False)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        got = np.vstack([obj.step(row.reshape(1, -1)) for row in x])
    assert got.dtype == np.int16
    np.testing.assert_array_equal(got, block)
