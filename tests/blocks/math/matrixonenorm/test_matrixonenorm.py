"""blk_matrixonenorm: the largest column sum of magnitudes, against a sequential model (bit for
bit) and numpy.linalg.norm(x, 1); fixed point against an exact integer model; the refusals."""

import os
import sys

import numpy as np
import pytest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "elementary"))
from math_model import FixedPoint, error_of, run_block  # noqa: E402

rng = np.random.default_rng(5)


def params(acc=(0, 32, 12), out=(4, 16, 0), rounding=1, overflow=1):
    return [0, 0, *acc, *out, rounding, overflow]


def sequential(frame):
    """max over columns of the sums |x| + sum in the element precision, started at |x[0]|."""
    mag = np.hypot(frame.real, frame.imag) if np.iscomplexobj(frame) else np.abs(frame)
    best = mag.flat[0]
    for c in range(frame.shape[1]):
        s = mag.dtype.type(0)
        for r in range(frame.shape[0]):
            s = mag[r, c] + s
        if s > best:
            best = s
    return best


@pytest.mark.parametrize("dtype", [np.float64, np.float32, np.complex128, np.complex64])
def test_against_sequential_sums_and_numpy(dtype):
    x = rng.standard_normal((3, 7, 4)).astype(dtype)
    if np.iscomplexobj(x):
        x = x + 1j * rng.standard_normal(x.shape).astype(dtype)
    (y,) = run_block("blk_matrixonenorm", params(), [x])
    y = y.ravel()
    for s in range(3):
        assert y[s] == sequential(x[s])
        np.testing.assert_allclose(y[s], np.linalg.norm(x[s].astype(complex), 1), rtol=1e-6)


@pytest.mark.parametrize("x, expected", [
    (np.array([[[3.0], [-4.0]]]), 7.0),
    (np.array([[[1.0, -5.0], [-2.0, 3.0]]]), 8.0),
    (np.array([[[np.nan, 1.0], [1.0, 1.0]]]), np.nan),  # a NaN first element stays
    (np.array([[[1.0, 5.0], [np.nan, 1.0]]]), 6.0),    # a NaN column never wins
])
def test_cases(x, expected):
    (y,) = run_block("blk_matrixonenorm", params(), [x])
    np.testing.assert_array_equal(y.ravel(), [expected])


NEGATIVE_NAN = -np.abs(np.nan)


@pytest.mark.parametrize("dtype", [np.float64, np.float32])
@pytest.mark.parametrize("x", [
    [[np.nan, 1.0], [1.0, 1.0]],
    [[NEGATIVE_NAN, 1.0], [-1.0, 1.0]],
    [[1.0, 5.0], [np.nan, -1.0]],
    [[-2.0, 0.5], [1.0, NEGATIVE_NAN]],
    [[-0.3, 0.1], [0.7, -1e-3]],
])
def test_range_logging_keeps_floating_result(dtype, x):
    x = np.array([x], dtype)
    (off,) = run_block("blk_matrixonenorm", params(), [x])
    (on,) = run_block("blk_matrixonenorm", params(), [x], settings={"min_max_overflow_logging": 1})
    assert off.dtype == on.dtype and off.tobytes() == on.tobytes()


def test_complex_single():
    (y,) = run_block("blk_matrixonenorm", params(), [np.array([[[3 + 4j]]], np.complex64)])
    assert y.dtype == np.float32 and y.ravel()[0] == 5


def test_empty_input_gives_zero():
    (y,) = run_block("blk_matrixonenorm", params(), [np.zeros((2, 0))])
    np.testing.assert_array_equal(y.ravel(), [0.0, 0.0])


def test_fixed_point_exact():
    q = np.round(rng.uniform(-1, 1, (2, 5, 3)) * 2 ** 12)
    (y,) = run_block("blk_matrixonenorm", params(), [FixedPoint(q / 2 ** 12, 16, 12)])
    expected = np.abs(q).sum(axis=1).max(axis=1)  # stored integers of the 32-bit accumulator
    np.testing.assert_array_equal(y.ravel(), expected)


def test_fixed_point_output_saturates():
    q = np.full((1, 4, 1), 2 ** 14)  # column sum 4 in an 8-bit output of fraction 5: saturates
    (y,) = run_block("blk_matrixonenorm", params(out=(0, 8, 5), overflow=2), [FixedPoint(q / 2 ** 12, 16, 12)])
    assert y.ravel()[0] == 127


@pytest.mark.parametrize("settings, message", [
    (dict(acc=(7, 32, 12)), "dsphost:param:invalidPopup"),
    (dict(acc=(0, 200, 12)), "dspshared:block:fixptWdLenWrong"),
    (dict(out=(0, 16, 1.5)), "dspshared:block:fixptFracLenNotInt1"),
    (dict(rounding=8), "dsphost:param:invalidPopup"),
    (dict(overflow=0), "dsphost:param:invalidPopup"),
])
def test_parameter_refusals(settings, message):
    assert error_of("blk_matrixonenorm", params(**settings), [np.ones((1, 2, 2))]) == message


@pytest.mark.parametrize("settings, message", [
    (dict(out=(3, 16, 0)), "dspshared:block:outFixptTypeFailed"),
    (dict(out=(1, 16, 0)), "dspshared:block:fixptOutTypeError"),
])
def test_fixed_point_output_refusals(settings, message):
    assert error_of("blk_matrixonenorm", params(**settings), [FixedPoint(np.ones((1, 2, 2)), 16, 12)]) == message
