"""blk_lufactor in fixed point on small hand-checked cases (signed 16-bit input and output with 8
fraction bits, 32/16 product and accumulator, floor rounding): the multipliers in the output
format or in the fraction-only lower format, the input converted into another output format,
a singular matrix, the pivot vector as uint32."""

import numpy as np
import pytest

from linalg_model import error_of, run_block

# singular output, lower scaling, min, max, product 0/32/16, accumulator 0/32/16, output 0/16/8,
# rounding popup 3 (floor), overflow popup 1
PARAMS = [1, 1, [], [], 0, 32, 16, 0, 32, 16, 0, 16, 8, 3, 1]


def params(**kw):
    p = list(PARAMS)
    for k, v in kw.items():
        p[int(k[1:])] = v
    return p


CASES = [
    # name, settings, input fraction length, matrix, packed raw output, pivots, singular
    # m = 1/3 -> floor(256/3) = 85; u = 2 - 85/256 * 4 = 0.671875 -> 172.
    ("shared lower", {}, 8, [[1, 2], [3, 4]], [[768, 1024], [85, 172]], [2, 1], False),
    # m = floor(32768/3) = 10922 in 16/15; u = 2 - 10922/32768 * 4 -> floor(170.69) = 170.
    ("separate lower", dict(p1=0), 8, [[1, 2], [3, 4]], [[768, 1024], [10922, 170]], [2, 1], False),
    # Input 16/8 converted to output 16/10 before factoring: 3 -> 3072.
    ("output 16/10", dict(p12=10), 8, [[1, 2], [3, 4]], [[3072, 4096], [341, 684]], [2, 1], False),
    ("zero column", {}, 8, [[0, 1], [0, 2]], [[0, 256], [0, 512]], [1, 2], True),
]


@pytest.mark.parametrize("settings,fl,a,raw,piv,singular", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_hand_checked(settings, fl, a, raw, piv, singular):
    y, p, s = run_block("blk_lufactor", params(**settings), [(np.array(a, dtype=float), 16, fl)], 3)
    assert y.dtype == np.int16 and p.dtype == np.uint32
    np.testing.assert_array_equal(y.reshape(2, 2), raw)
    np.testing.assert_array_equal(np.ravel(p), piv)
    assert bool(np.ravel(s)[0]) == singular


@pytest.mark.parametrize("a", [[[1, 2], [3, 4]], [[2, 1], [1, 3]], [[0, 1], [0, 2]]])
def test_scaled_doubles_compute_in_double(a):
    # Under the scaled-double override fixed-point ports hold doubles and the factorization runs in
    # double: the result equals the floating-point block's on the same values.
    a = np.array(a, dtype=float)
    y, p, s = run_block("blk_lufactor", PARAMS, [(a, 16, 8)], 3, settings={"data_type_override": "scaled_doubles"})
    yd, pd, sd = run_block("blk_lufactor", PARAMS, [a], 3)
    assert y.dtype == np.float64
    np.testing.assert_array_equal(y, yd)
    np.testing.assert_array_equal(p, pd)
    assert bool(np.ravel(s)[0]) == bool(np.ravel(sd)[0])


def test_most_negative_value_wraps_when_negated():
    # -128 is the most negative 16/8 value: its negation wraps to -128 (overflow popup 1), so 1.5
    # below it becomes the pivot.
    _, p, _ = run_block("blk_lufactor", PARAMS, [(np.array([[-128.0, 0], [1.5, 1]]), 16, 8)], 3)
    np.testing.assert_array_equal(np.ravel(p), [2, 1])
    _, p, _ = run_block("blk_lufactor", params(p14=2), [(np.array([[-128.0, 0], [1.5, 1]]), 16, 8)], 3)
    np.testing.assert_array_equal(np.ravel(p), [1, 2])


def test_complex_fixed_point_refused():
    a = np.array([[1 + 1j, 0], [0, 1]])
    assert error_of("blk_lufactor", PARAMS, [(a, 16, 8)], 3) == "dspshared:block:inputFixptLgCplxNotSupp"
