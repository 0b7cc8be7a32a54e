"""blk_normalize: u / (||u|| + b) and u / (||u||^2 + b) along a chosen dimension, against a
sequential model of the kernel (bit for bit) and numpy.linalg.norm (1e-15); tuning the bias;
fixed point (squared 2-norm) against an exact model, where a zero vector with bias 0 gives the
output type's saturated value rather than a trap; and the refusals."""

import os
import sys

import numpy as np
import pytest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "elementary"))
from math_model import FixedPoint, VariableFrames, error_of, integer_signal, run_block  # noqa: E402

rng = np.random.default_rng(31)


def params(bias=0.0, norm=1, over=1, dim=1, prod=(0, 32, 24), acc=(0, 32, 24), out=(0, 16, 12), rounding=1,
           overflow=2):
    return [bias, norm, over, dim, [], [], *prod, *acc, *out, rounding, overflow]


def sequential(v, bias, two_norm):
    """The kernel's order: s = |u|^2 + s, then one reciprocal and one product per element."""
    real = v.real.dtype.type
    s = real(0)
    for x in v:
        s = real(x.real * x.real + x.imag * x.imag) + s if np.iscomplexobj(v) else x * x + s
    root = np.sqrt(s) if two_norm else s
    scale = real(1) / (root + real(bias))
    return v * scale


@pytest.mark.parametrize("dtype", [np.float64, np.float32, np.complex128, np.complex64])
@pytest.mark.parametrize("norm", [1, 2])
@pytest.mark.parametrize("over, axis", [(1, 0), (2, 1)])
@pytest.mark.parametrize("logging", [False, True], ids=["", "range_logging"])
def test_against_sequential_model_and_numpy(dtype, norm, over, axis, logging):
    # Range logging runs floating data of the squared norm through the fixed-point cache.
    x = rng.standard_normal((2, 4, 3)).astype(dtype)
    if np.iscomplexobj(x):
        x = x + 1j * rng.standard_normal(x.shape).astype(dtype)
    settings = {"min_max_overflow_logging": 1} if logging else None
    (y,) = run_block("blk_normalize", params(bias=0.25, norm=norm, over=over), [x], settings=settings)
    y = y.reshape(x.shape)
    for s in range(2):
        expected = np.apply_along_axis(sequential, axis, x[s], 0.25, norm == 1)
        np.testing.assert_array_equal(y[s], expected)
        if dtype == np.float64:
            n = np.linalg.norm(x[s], axis=axis, keepdims=True)
            np.testing.assert_allclose(y[s], x[s] / ((n if norm == 1 else n ** 2) + 0.25), rtol=1e-15, atol=0)


@pytest.mark.parametrize("norm, bias, expected", [
    (2, 0.0, [0.12, 0.16]), (1, 0.0, [0.6, 0.8]), (1, 1.0, [3 / 6, 4 / 6]),
])
def test_documented_vectors(norm, bias, expected):
    (y,) = run_block("blk_normalize", params(bias=bias, norm=norm), [np.array([[3.0, 4.0]])])
    np.testing.assert_allclose(y.ravel(), expected, rtol=1e-15)


def test_zero_vector():
    (y,) = run_block("blk_normalize", params(bias=1.0), [np.zeros((1, 2))])
    assert y.ravel().tolist() == [0, 0]
    (y,) = run_block("blk_normalize", params(bias=0.0), [np.zeros((1, 2))])
    assert np.all(np.isnan(y))


def test_tuned_bias_takes_effect():
    x = np.tile(np.array([3.0, 4.0]), (3, 1))
    (y,) = run_block("blk_normalize", params(bias=0.0), [x], tune=[(1, 0, 5.0)])
    np.testing.assert_allclose(y.reshape(3, 2), [[0.6, 0.8], [0.3, 0.4], [0.3, 0.4]], rtol=1e-15)


def fixed_model(q, in_fl, bias_stored, out_fl, out_wl):
    """Squared 2-norm in a 32-bit accumulator of fraction 24 (exact here), then the quotient
    rounded up (popup 1: ceiling) and saturated to the output word."""
    acc = (q.astype(object) ** 2).sum() * 2 ** (24 - 2 * in_fl) + bias_stored
    hi, lo = 2 ** (out_wl - 1) - 1, -2 ** (out_wl - 1)
    out = []
    for v in q.astype(object):
        if acc == 0:
            out.append(0 if v == 0 else (hi if v > 0 else lo))
            continue
        num = v * 2 ** (24 - in_fl + out_fl)  # (v / 2^in_fl) / (acc / 2^24) in units of 2^-out_fl
        quotient = -((-num) // acc)
        out.append(max(lo, min(hi, quotient)))
    return np.array(out, dtype=float)


@pytest.mark.parametrize("bias", [0.0, 0.5])
def test_fixed_point_squared_norm(bias):
    q = np.round(rng.uniform(-1, 1, (3, 5, 1)) * 2 ** 10)
    (y,) = run_block("blk_normalize", params(bias=bias, norm=2), [FixedPoint(q / 2 ** 10, 16, 10)])
    for s in range(3):
        np.testing.assert_array_equal(y.reshape(q.shape)[s, :, 0], fixed_model(q[s, :, 0], 10, int(bias * 2 ** 24), 12, 16))


def test_fixed_point_zero_vector_and_saturation():
    q = np.array([[[0.0], [0.0]], [[1.0], [-1.0]]]) / 4
    (y,) = run_block("blk_normalize", params(bias=0.0, norm=2, out=(0, 16, 14)), [FixedPoint(q, 16, 10)])
    assert y.ravel()[:2].tolist() == [0, 0]  # 0 / 0 gives 0, whatever the overflow mode
    assert y.ravel()[2:].tolist() == [2 ** 15 - 1, -2 ** 15]  # 0.25 / 0.125 = 2 saturates


@pytest.mark.parametrize("settings, x, message", [
    (dict(norm=1), FixedPoint(np.ones((1, 2, 1)), 16, 10), "dsp:block:normNotSq2Norm"),
    (dict(over=3, dim=2), np.ones((1, 3)), "dsp:block:dimNotOne"),
    (dict(over=3, dim=3), np.ones((1, 2, 3)), "dspshared:block:dimExceedsSigDim"),
    (dict(bias=-1.0), np.ones((1, 3)), "dsphost:param:notAtLeast"),
    (dict(norm=3), np.ones((1, 3)), "dsphost:param:invalidPopup"),
    (dict(out=(0, 200, 0)), np.ones((1, 3)), "dspshared:block:fixptWdLenWrong"),
    (dict(out=(1, 16, 0)), FixedPoint(np.ones((1, 2, 1)), 16, 10), "dspshared:block:fixptOutTypeError"),
])
def test_refusals(settings, x, message):
    assert error_of("blk_normalize", params(**settings), [x]) == message


def test_fixed_point_division_by_a_zero_sum_saturates():
    # Squares of 2^-10 floor to 0 in an accumulator of fraction 12 (rounding popup 6: floor), so
    # the sum is 0 while the elements are not: the quotient is the output's largest magnitude.
    q = np.array([[[1.0], [-1.0]]]) / 2 ** 10
    (y,) = run_block("blk_normalize", params(bias=0.0, norm=2, acc=(0, 32, 12), rounding=6), [FixedPoint(q, 16, 10)])
    assert y.ravel().tolist() == [2 ** 15 - 1, -2 ** 15]


# A built-in integer input against the same values as fixed point of fraction length 0: (dtype,
# complex, product, accumulator and output settings, rounding popup, overflow popup). The squares
# and their sum have too few bits, so they round and overflow by the case's modes.
INTEGER_CASES = [
    (np.int8, False, (0, 12, -1), (0, 16, -3), (0, 16, 14), 4, 2),
    (np.int16, True, (0, 24, -3), (0, 20, -8), (0, 16, 20), 1, 2),
    (np.int32, False, (0, 40, -1), (0, 40, -2), (0, 32, 44), 7, 2),
]


@pytest.mark.parametrize("dtype, complex_, prod, acc, out, rounding, overflow", INTEGER_CASES,
                         ids=["%s%s" % (np.dtype(c[0]).name, "-complex" if c[1] else "") for c in INTEGER_CASES])
def test_integer_input_is_fixed_point_of_fraction_zero(dtype, complex_, prod, acc, out, rounding, overflow):
    info = np.iinfo(dtype)
    r = np.random.default_rng(np.dtype(dtype).itemsize)
    x = r.integers(info.min, info.max, (2, 4, 3), endpoint=True)
    if complex_:
        x = x + 1j * r.integers(info.min, info.max, x.shape, endpoint=True)
    p = params(norm=2, prod=prod, acc=acc, out=out, rounding=rounding, overflow=overflow)
    (y,) = run_block("blk_normalize", p, [integer_signal(x, dtype)], steps=2)
    (want,) = run_block("blk_normalize", p, [integer_signal(x, dtype, fixed_point=True)], steps=2)
    np.testing.assert_array_equal(y, want)
    (floor_wrap,) = run_block("blk_normalize", p[:-2] + [3, 1], [integer_signal(x, dtype, fixed_point=True)], steps=2)
    assert not np.array_equal(want, floor_wrap), "the case's modes must change the values"


ROWS = [5, 0, 2, 1, 3, 4, 5, 1]


@pytest.mark.parametrize("dtype", [np.float64, np.float32, np.complex128])
@pytest.mark.parametrize("norm", [1, 2])
@pytest.mark.parametrize("over, axis", [(1, 0), (2, 1)])
def test_variable_size_frames_against_sequential_model(dtype, norm, over, axis):
    """Frames of three channels with 5, 0, 2, 1, ... rows: each step normalizes its own rows and
    keeps their size."""
    x = rng.standard_normal((sum(ROWS), 3)).astype(dtype)
    if np.iscomplexobj(x):
        x = x + 1j * rng.standard_normal(x.shape)
    frames = VariableFrames(x, ROWS)
    (y,) = run_block("blk_normalize", params(bias=0.25, norm=norm, over=over), [frames])
    want = np.concatenate([np.apply_along_axis(sequential, axis, f, 0.25, norm == 1) if len(f) else f
                           for f in frames.steps()])
    assert y.dtype == x.dtype
    np.testing.assert_array_equal(y.reshape(want.shape), want)
