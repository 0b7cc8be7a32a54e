"""blk_fwdbacksubst in fixed point on small hand-checked cases: 16-bit inputs with 8 fraction
bits, a 16/8 output, wide products and accumulator, so that only the stores and the divisions
round. The expected values are exact rationals rounded by the dialog's rounding mode."""

from fractions import Fraction
import math

import numpy as np
import pytest

from linalg_model import error_of, run_block

# unit diagonal, real diagonal, direction; product 32/16, accumulator 40/16, output 16/8
PARAMS = [0, 0, 0, [], [], 0, 32, 16, 0, 40, 16, 0, 16, 8, 1, 1]
A = [[2, 0.5, -1.25], [1, 4, 0.75], [0.5, -1, 3]]
B = [[1, 2], [3, -4], [5, 6.5]]
# Rounding popups: 1 ceiling, 3 floor, 4 nearest with ties toward +inf.
ROUND = {1: math.ceil, 3: math.floor, 4: lambda v: math.floor(v + Fraction(1, 2))}


def expected(a, b, unit, backward, rnd, fl=8):
    m = len(a)
    q = lambda v: Fraction(rnd(v * 2 ** fl), 2 ** fl)
    x = [[None] * len(b[0]) for _ in range(m)]
    rows = range(m - 1, -1, -1) if backward else range(m)
    for i in range(len(b[0])):
        for k in rows:
            others = range(k + 1, m) if backward else range(k)
            acc = Fraction(b[k][i]) - sum(Fraction(a[k][j]) * x[j][i] for j in others)
            x[k][i] = q(acc if unit else acc / Fraction(a[k][k]))
    return np.array([[int(v * 2 ** fl) for v in row] for row in x])


@pytest.mark.parametrize("rounding", [1, 3, 4])
@pytest.mark.parametrize("backward", [0, 1])
@pytest.mark.parametrize("unit", [0, 1])
def test_hand_checked(unit, backward, rounding):
    p = list(PARAMS)
    p[0], p[2], p[14] = unit, backward, rounding
    y = run_block("blk_fwdbacksubst", p, [(np.array(A), 16, 8), (np.array(B), 16, 8)])[0]
    assert y.dtype == np.int16
    np.testing.assert_array_equal(y, expected(A, B, unit, backward, ROUND[rounding]))


def test_output_saturates():
    # 100 / 0.5 = 200 does not fit a 16/8 output (largest 127.996): saturation (overflow popup
    # 2) gives 0x7fff.
    p = list(PARAMS)
    p[15] = 2
    y = run_block("blk_fwdbacksubst", p, [(np.array([[0.5]]), 16, 8), (np.array([[100.0]]), 16, 8)])[0]
    assert np.ravel(y)[0] == 32767


def test_complex_diagonal_refused_on_the_fixed_point_path():
    a = np.array([[2 + 1j, 0], [1, 4]])
    assert error_of("blk_fwdbacksubst", PARAMS, [(a, 16, 8), (np.ones((2, 1)), 16, 8)]) == "dsp:block:inputDiagonalNotReal"


def test_fixed_point_with_floating_point_refused():
    assert error_of("blk_fwdbacksubst", PARAMS, [(np.eye(2), 16, 8), np.ones((2, 1))]) in (
        "dspshared:block:inputOutputTypesDiffer", "dsphost:dataType:portConflict")
