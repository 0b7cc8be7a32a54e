"""blk_uniformdec in models: the worked examples, every code type in both limiting modes against
an exact-integer NumPy model of y = (c + W) * T - Peak (in the output's precision), complex codes,
the refusals, and sob_uniformdec against the block."""

import os
import sys
import warnings

import numpy as np
import pytest

import orvane

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from codec_model import error_of, run  # noqa: E402

RNG = np.random.default_rng(3)
CODE_TYPES = [np.int8, np.uint8, np.int16, np.uint16, np.int32, np.uint32]
SATURATE, WRAP = 1, 2


def reference(codes, peak, bits, saturate, single):
    c = codes.astype(np.int64)
    signed = np.iinfo(codes.dtype).min < 0
    span = 1 << bits
    if signed:
        lo, hi = -(span >> 1), (span >> 1) - 1
        c = np.clip(c, lo, hi) if saturate else ((c - lo) % span) + lo
    else:
        c = np.minimum(c, span - 1) if saturate else c % span
    f = np.float32 if single else np.float64
    step = f(np.ldexp(f(peak), 1 - bits))
    offset = f(span >> 1) if signed else f(0)
    return (c.astype(f) + offset) * step - f(peak)


def decode(codes, peak, bits, mode, single=False):
    y, _ = run("blk_uniformdec", [peak, bits, 2 if single else 1, mode], [codes])
    return y


@pytest.mark.parametrize("dtype,codes,saturated,wrapped", [
    (np.uint8, [0, 1, 4, 7, 9], [-1, -0.75, 0, 0.75, 0.75], [-1, -0.75, 0, 0.75, -0.75]),
    (np.int8, [-4, 0, 3, 5, -5], [-1, 0, 0.75, 0.75, -1], [-1, 0, 0.75, -0.75, 0.75]),
    (np.uint32, [0, 7, 9, 4294967295, 8], [-1, 0.75, 0.75, 0.75, 0.75], [-1, 0.75, -0.75, 0.75, -1]),
    (np.int32, [-4, 3, 5, -5, 2147483647], [-1, 0.75, 0.75, -1, 0.75], [-1, 0.75, -0.75, 0.75, -0.25]),
], ids=["uint8", "int8", "uint32 (wrapped modulo 2^Bits)", "int32 (wrapped modulo 2^Bits)"])
def test_worked_examples(dtype, codes, saturated, wrapped):
    x = np.array([codes, codes], dtype=dtype)
    np.testing.assert_array_equal(decode(x, 1.0, 3, SATURATE)[0], saturated)
    np.testing.assert_array_equal(decode(x, 1.0, 3, WRAP)[0], wrapped)


@pytest.mark.parametrize("dtype", CODE_TYPES, ids=lambda t: t.__name__)
@pytest.mark.parametrize("bits", [2, 7, 16, 31])
@pytest.mark.parametrize("single", [False, True], ids=["double", "single"])
def test_every_code_type_against_the_model(dtype, bits, single):
    info = np.iinfo(dtype)
    codes = RNG.integers(info.min, info.max, (4, 6), endpoint=True).astype(dtype)
    codes[0, :2] = info.min, info.max
    for mode in (SATURATE, WRAP):
        y = decode(codes, 2.5, bits, mode, single)
        assert y.dtype == (np.float32 if single else np.float64)
        np.testing.assert_array_equal(y, reference(codes, 2.5, bits, mode == SATURATE, single))


def test_complex_codes_decoded_part_by_part():
    re = np.array([[-4, 5], [3, 0]], np.int16)
    im = np.array([[2, -9], [-4, 1]], np.int16)
    obj = orvane.SystemObject("sob_uniformdec", 1.0, 3, 1, 2)
    y = obj.step(orvane.complex_integer(re, im))
    np.testing.assert_array_equal(y.real, reference(re, 1.0, 3, False, False))
    np.testing.assert_array_equal(y.imag, reference(im, 1.0, 3, False, False))


@pytest.mark.parametrize("params,codes,message", [
    ([1.0, 1, 1, 1], np.zeros((2, 1), np.uint8), "dsphost:param:outOfRange"),
    ([1.0, 33, 1, 1], np.zeros((2, 1), np.uint8), "dsphost:param:outOfRange"),
    ([-1.0, 3, 1, 1], np.zeros((2, 1), np.uint8), "dsphost:param:notAtLeast"),
    ([["nan"], 3, 1, 1], np.zeros((2, 1), np.uint8), "dsphost:param:isNaN"),
    ([1.0, 3, 3, 1], np.zeros((2, 1), np.uint8), "dsphost:param:invalidPopup"),
    ([1.0, 3, 1, 3], np.zeros((2, 1), np.uint8), "dsphost:param:invalidPopup"),
    ([1.0, 3, 1, 1], np.zeros((2, 1)), "dspshared:block:inDataTypeNotInteger"),
], ids=["Bits 1", "Bits 33", "Peak below 0", "Peak NaN", "output type 3", "mode 3", "double codes"])
def test_refusals(params, codes, message):
    assert error_of("blk_uniformdec", params, [codes]) == message


def test_system_object_equals_block():
    codes = RNG.integers(-40, 40, (5, 3)).astype(np.int8)
    block = decode(codes, 0.5, 5, WRAP, single=True)
    obj = orvane.SystemObject("sob_uniformdec", 0.5, 5, 2, 2, frame_based=False)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        got = np.vstack([obj.step(row.reshape(1, -1)) for row in codes])
    np.testing.assert_array_equal(got, block)
