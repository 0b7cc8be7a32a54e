"""blk_difference against numpy.diff (bit for bit: one subtraction per element), running mode
against numpy.diff of the concatenated stream with a zero before it, fixed point against an
exact integer model with saturation or wrapping, and the refusals."""

import os
import sys

import numpy as np
import pytest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "elementary"))
from math_model import FixedPoint, VariableFrames, error_of, integer_signal, run_block  # noqa: E402

rng = np.random.default_rng(21)


def params(running=1, choice=1, dim=1, acc=(2, 16, 12), out=(2, 16, 12), rounding=1, overflow=1):
    return [running, choice, dim, [], [], *acc, *out, rounding, overflow]


def data(dtype, shape):
    x = rng.standard_normal(shape)
    if np.dtype(dtype).kind == "c":
        x = x + 1j * rng.standard_normal(shape)
    return x.astype(dtype)


@pytest.mark.parametrize("dtype", [np.float64, np.float32, np.complex128, np.complex64])
@pytest.mark.parametrize("choice, axis", [(1, 0), (2, 1), (3, 0)])
def test_matrix_against_numpy_diff(dtype, choice, axis):
    x = data(dtype, (3, 5, 4))
    (y,) = run_block("blk_difference", params(choice=choice, dim=1), [x])
    expected = np.stack([np.diff(f, axis=axis) for f in x])
    assert y.dtype == expected.dtype
    np.testing.assert_array_equal(y.reshape(expected.shape), expected)


def test_vector_against_numpy_diff():
    x = data(np.float64, (4, 6))  # a 1-D vector of six elements per step
    (y,) = run_block("blk_difference", params(), [x])
    np.testing.assert_array_equal(y.reshape(4, 5), np.diff(x, axis=1))


@pytest.mark.parametrize("dtype", [np.float64, np.complex64])
def test_running_mode_over_the_stream(dtype):
    x = data(dtype, (4, 3, 2))  # frames of three rows, two columns
    (y,) = run_block("blk_difference", params(running=2), [x])
    for c in range(2):
        stream = x[:, :, c].ravel()
        expected = np.diff(np.concatenate([[0], stream])).astype(dtype)
        np.testing.assert_array_equal(y.reshape(x.shape)[:, :, c].ravel(), expected)


def test_running_mode_of_one_row():
    x = data(np.float64, (5, 1, 3))  # len 1: each output is u minus the last value of its column
    (y,) = run_block("blk_difference", params(running=2), [x])
    expected = np.diff(np.concatenate([np.zeros((1, 3)), x[:, 0, :]]), axis=0)
    np.testing.assert_array_equal(y.reshape(5, 3), expected)


@pytest.mark.parametrize("overflow", [1, 2])
def test_fixed_point_narrow_accumulator(overflow):
    q = np.round(rng.uniform(-1, 1, (3, 6, 2)) * 2 ** 12)
    acc, out = (0, 12, 10), (0, 16, 10)  # the accumulator has 1 integer bit: differences overflow
    (y,) = run_block("blk_difference", params(acc=acc, out=out, overflow=overflow), [FixedPoint(q / 2 ** 12, 16, 12)])
    d = np.diff(q, axis=1)
    # Into the accumulator (fraction 10): round to nearest ties up (popup 1 is ceiling? no: code 2)
    a = np.ceil(d / 4)  # rounding popup 1: host code 2, ceiling
    lo, hi = -2 ** 11, 2 ** 11 - 1
    a_first = np.ceil(q[:, 1:, :] / 4)  # acc = u[k+1] converted, then acc -= u[k] converted
    a_second = np.ceil(q[:, :-1, :] / 4)
    if overflow == 2:
        a = np.clip(np.clip(a_first, lo, hi) - a_second, lo, hi)
    else:
        wrap = lambda v: (v - lo) % 2 ** 12 + lo  # noqa: E731
        a = wrap(wrap(a_first) - a_second)
    np.testing.assert_array_equal(y.reshape(d.shape), a)


def test_fixed_point_running():
    q = np.round(rng.uniform(-0.5, 0.5, (3, 4, 2)) * 2 ** 12)
    (y,) = run_block("blk_difference", params(running=2, acc=(0, 32, 12), out=(4, 32, 12)),
                     [FixedPoint(q / 2 ** 12, 16, 12)])
    for c in range(2):
        np.testing.assert_array_equal(y.reshape(q.shape)[:, :, c].ravel(),
                                      np.diff(np.concatenate([[0], q[:, :, c].ravel()])))


@pytest.mark.parametrize("settings, x, message", [
    (dict(), np.ones((1, 1)), "dsp:block:vecWidthLessThanTwo"),
    (dict(choice=2), np.ones((1, 4)), "dsp:block:diffNotAlongColsOrFirstDim"),
    (dict(), np.ones((1, 1, 4)), "dsp:block:inLessThanTwoRows"),
    (dict(choice=2), np.ones((1, 4, 1)), "dsp:block:inLessThanTwoCols"),
    (dict(choice=3, dim=3), np.ones((1, 4, 3)), "dspshared:block:dimExceedsSigDim"),
    (dict(running=2, choice=2), np.ones((1, 3, 4)), "dsp:block:runDiffNotAlongFirstDim"),
    (dict(running=3), np.ones((1, 3, 4)), "dsphost:param:invalidPopup"),
    (dict(dim=0), np.ones((1, 3, 4)), "dsphost:param:notAtLeast"),
    (dict(acc=(0, 200, 0)), np.ones((1, 3, 4)), "dspshared:block:fixptWdLenWrong"),
    (dict(rounding=8), np.ones((1, 3, 4)), "dsphost:param:invalidPopup"),
])
def test_refusals(settings, x, message):
    assert error_of("blk_difference", params(**settings), [x]) == message


@pytest.mark.parametrize("dtype, fixed_point, message", [
    ("int16", True, "dspshared:block:sgnFixptWdLenWrong1"),
    ("int8", False, "dspshared:block:sgnFixptWdLenWrong1"),  # a signed integer is signed fixed point
    ("int16", False, "dspshared:block:sgnFixptWdLenWrong1"),
    ("int32", False, "dspshared:block:sgnFixptWdLenWrong1"),
    ("uint8", False, None),  # an unsigned accumulator may have one bit
])
def test_signed_input_refuses_a_one_bit_accumulator(dtype, fixed_point, message):
    x = integer_signal(np.array([[[1], [3], [7]]]), dtype, fixed_point)
    assert error_of("blk_difference", params(acc=(0, 1, 0), out=(4, 16, 8)), [x]) == message


def test_fixed_point_output_mode_3_leaves_no_type():
    assert error_of("blk_difference", params(out=(3, 16, 0)), [FixedPoint(np.ones((1, 3, 1)), 16, 12)]) == \
        "dspshared:block:outFixptTypeFailed"


ROWS = [5, 0, 2, 1, 3, 4, 5, 1]


@pytest.mark.parametrize("dtype", [np.float64, np.float32, np.complex128])
@pytest.mark.parametrize("choice, axis", [(1, 0), (2, 1)])
def test_variable_size_frames_against_numpy_diff(dtype, choice, axis):
    """Frames of three channels with 5, 0, 2, 1, ... rows: each step's differences of its own rows
    (down the rows: one row fewer, none for 0 or 1 row; across the channels: two channels)."""
    frames = VariableFrames(data(dtype, (sum(ROWS), 3)), ROWS)
    (y,) = run_block("blk_difference", params(choice=choice, dim=1), [frames])
    want = np.concatenate([np.diff(f, axis=axis) for f in frames.steps()])
    assert y.dtype == want.dtype
    np.testing.assert_array_equal(y.reshape(want.shape), want)


def test_running_mode_refuses_variable_size_frames():
    frames = VariableFrames(data(np.float64, (sum(ROWS), 3)), ROWS)
    assert error_of("blk_difference", params(running=2), [frames]) == "dsp:block:runDiffYInNotFixedSize"
