"""blk_sort: values against numpy.sort, insertion-sort indices against the stable argsort,
quicksort indices by the permutation and ordering properties, complex keys re^2 + im^2 in the
element precision, the documented tie and NaN orders, fixed point, and the refusals."""

import os
import sys

import numpy as np
import pytest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "elementary"))
from math_model import FixedPoint, error_of, run_block  # noqa: E402

rng = np.random.default_rng(11)
QUICK, INSERTION = 1, 2


def params(direction=1, output=1, sort=QUICK, rounding=1, overflow=1):
    return [direction, output, sort, 0, 16, 15, 0, 32, 30, rounding, overflow]


def keys(x):
    if np.iscomplexobj(x):
        return x.real * x.real + x.imag * x.imag  # stays in the element precision
    return x


def data(dtype, shape):
    x = rng.standard_normal(shape).astype(dtype)
    if np.dtype(dtype).kind == "c":
        x = x + 1j * rng.standard_normal(shape).astype(dtype)
    return x


@pytest.mark.parametrize("dtype", [np.float64, np.float32, np.complex128, np.complex64])
@pytest.mark.parametrize("direction", [1, 2])
@pytest.mark.parametrize("sort", [QUICK, INSERTION])
def test_values_and_indices(dtype, direction, sort):
    x = data(dtype, (3, 37, 4))
    values, idx = run_block("blk_sort", params(direction, 1, sort), [x], outputs=2)
    values, idx = values.reshape(x.shape), idx.reshape(x.shape)
    assert idx.dtype == np.uint32
    for s in range(3):
        for c in range(4):
            ch = x[s, :, c]
            k = keys(ch)
            i = idx[s, :, c].astype(int) - 1
            assert sorted(i) == list(range(37))
            np.testing.assert_array_equal(values[s, :, c], ch[i])
            ordered = k[i] if direction == 1 else k[i][::-1]
            assert np.all(ordered[:-1] <= ordered[1:])
            if sort == INSERTION:
                stable = np.argsort(k, kind="stable")
                np.testing.assert_array_equal(i, stable if direction == 1 else stable[::-1])
            if not np.iscomplexobj(x):
                expected = np.sort(ch)
                np.testing.assert_array_equal(values[s, :, c], expected if direction == 1 else expected[::-1])


def test_values_only_and_indices_only_agree_with_both():
    x = data(np.float64, (2, 16, 3))
    both = run_block("blk_sort", params(2, 1, QUICK), [x], outputs=2)
    (values,) = run_block("blk_sort", params(2, 2, QUICK), [x])
    (idx,) = run_block("blk_sort", params(2, 3, QUICK), [x])
    np.testing.assert_array_equal(values, both[0])
    np.testing.assert_array_equal(idx, both[1])


@pytest.mark.parametrize("sort, direction, expected", [
    (QUICK, 1, [2, 4, 3, 1]), (INSERTION, 1, [2, 4, 1, 3]),
    (QUICK, 2, [1, 3, 4, 2]), (INSERTION, 2, [3, 1, 4, 2]),
])
def test_tie_orders(sort, direction, expected):
    (idx,) = run_block("blk_sort", params(direction, 3, sort), [np.array([[[2.0], [1.0], [2.0], [1.0]]])])
    assert idx.ravel().tolist() == expected


@pytest.mark.parametrize("sort, x, expected", [
    (QUICK, [np.nan, 1, 2], [1, np.nan, 2]),
    (INSERTION, [1, np.nan, 0], [1, np.nan, 0]),
])
def test_nan_orders(sort, x, expected):
    (y,) = run_block("blk_sort", params(1, 2, sort), [np.array(x, float).reshape(1, -1, 1)])
    np.testing.assert_array_equal(y.ravel(), expected)


def test_equal_keys_keep_input_order_in_insertion_sort():
    x = np.array([1, -1, 1j, 0.5], complex).reshape(1, 4, 1)
    (idx,) = run_block("blk_sort", params(1, 3, INSERTION), [x])
    assert idx.ravel().tolist() == [4, 1, 2, 3]


def test_one_sample_per_channel():
    x = data(np.float64, (2, 1, 5))  # a row: five channels of one sample
    values, idx = run_block("blk_sort", params(2, 1, INSERTION), [x], outputs=2)
    np.testing.assert_array_equal(values.reshape(x.shape), x)
    assert np.all(idx == 1)


@pytest.mark.parametrize("sort", [QUICK, INSERTION])
def test_fixed_point(sort):
    q = np.round(rng.uniform(-1, 1, (2, 9, 2)) * 2 ** 12) / 2 ** 12
    values, idx = run_block("blk_sort", params(2, 1, sort), [FixedPoint(q, 16, 12)], outputs=2)
    values, idx = values.reshape(q.shape) / 2 ** 12, idx.reshape(q.shape)  # stored integers
    np.testing.assert_array_equal(values, -np.sort(-q, axis=1))
    for s in range(2):
        for c in range(2):
            np.testing.assert_array_equal(q[s, idx[s, :, c].astype(int) - 1, c], values[s, :, c])


@pytest.mark.parametrize("settings, message", [
    (dict(direction=3), "dsphost:param:invalidPopup"),
    (dict(output=4), "dsphost:param:invalidPopup"),
    (dict(sort=0), "dsphost:param:invalidPopup"),
    (dict(rounding=9), "dsphost:param:invalidPopup"),
    (dict(overflow=3), "dsphost:param:invalidPopup"),
])
def test_refusals(settings, message):
    assert error_of("blk_sort", params(**settings), [np.ones((1, 3, 1))], outputs=2 if settings.get("output", 1) == 1 else 1) == message



@pytest.mark.parametrize("dtype", [np.float64, np.float32])
@pytest.mark.parametrize("direction", [1, 2])
def test_long_channels_with_repeated_values(dtype, direction):
    x = np.round(rng.standard_normal((2, 300, 2)) * 4).astype(dtype)  # many equal keys
    x[0, 5, 0] = np.inf
    x[1, 7, 1] = -np.inf
    (values,) = run_block("blk_sort", params(direction, 2, QUICK), [x])
    expected = np.sort(x, axis=1)
    np.testing.assert_array_equal(values.reshape(x.shape), expected if direction == 1 else expected[:, ::-1])


@pytest.mark.parametrize("sort", [QUICK, INSERTION])
@pytest.mark.parametrize("direction", [1, 2])
def test_long_channels_indices(sort, direction):
    x = rng.standard_normal((2, 200, 2))  # distinct keys
    x[1, :, 1] = np.round(x[1, :, 1] * 3)  # and a channel full of ties
    idx, = run_block("blk_sort", params(direction, 3, sort), [x])
    idx = idx.reshape(x.shape).astype(int) - 1
    for s in range(2):
        for c in range(2):
            k = x[s, :, c]
            i = idx[s, :, c]
            if s == 1 and c == 1:
                ordered = k[i] if direction == 1 else k[i][::-1]
                assert sorted(i) == list(range(200)) and np.all(ordered[:-1] <= ordered[1:])
                if sort == INSERTION:
                    stable = np.argsort(k, kind="stable")
                    np.testing.assert_array_equal(i, stable if direction == 1 else stable[::-1])
            else:
                a = np.argsort(k, kind="stable")
                np.testing.assert_array_equal(i, a if direction == 1 else a[::-1])


@pytest.mark.parametrize("dtype", [np.complex128, np.complex64])
@pytest.mark.parametrize("sort", [QUICK, INSERTION])
@pytest.mark.parametrize("direction", [1, 2])
def test_range_logging_keeps_complex_order(dtype, sort, direction):
    # Small integer parts: many equal magnitudes, and real parts that order otherwise.
    ints = np.random.default_rng(5)
    x = (ints.integers(-3, 4, (3, 9, 2)) + 1j * ints.integers(-3, 4, (3, 9, 2))).astype(dtype)
    off = run_block("blk_sort", params(direction, 1, sort), [x], outputs=2)
    on = run_block("blk_sort", params(direction, 1, sort), [x], outputs=2,
                   settings={"min_max_overflow_logging": 1})
    for a, b in zip(off, on):
        assert a.dtype == b.dtype and a.tobytes() == b.tobytes()
