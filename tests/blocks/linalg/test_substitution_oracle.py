"""blk_fwdbacksubst against scipy.linalg.solve_triangular: forward (lower) and backward (upper),
unit or dividing diagonal, a complex diagonal taken whole or by its real part, real and complex
A and B in every combination, several right-hand columns and a vector B; single precision bounded
by a 40-digit solution; and the refusals."""

import numpy as np
import pytest
from scipy import linalg

from linalg_model import error_of, run_block
import precise

PARAMS = [0, 0, 0, [], [], 2, 32, 30, 2, 32, 30, 2, 16, 15, 3, 1]


def params(unit=0, real_diag=0, backward=0, **kw):
    p = list(PARAMS)
    p[0], p[1], p[2] = unit, real_diag, backward
    for k, v in kw.items():
        p[int(k[1:])] = v
    return p


def triangular(rng, m, is_complex, backward):
    a = rng.standard_normal((m, m)) + (1j * rng.standard_normal((m, m)) if is_complex else 0)
    a = a + 4 * np.eye(m)  # well conditioned
    tri = np.triu(a) if backward else np.tril(a)
    # The other triangle is never read: fill it with NaN.
    other = np.tril(np.full((m, m), np.nan), -1) if backward else np.triu(np.full((m, m), np.nan), 1)
    return tri, tri + other


def solve(a, b, unit=0, real_diag=0, backward=0):
    x = run_block("blk_fwdbacksubst", params(unit, real_diag, backward), [a, b])[0]
    return x.reshape(np.shape(b)[0], -1)


COMBOS = [(ca, cb) for ca in (False, True) for cb in (False, True)]


@pytest.mark.parametrize("backward", [0, 1])
@pytest.mark.parametrize("a_complex,b_complex", COMBOS)
@pytest.mark.parametrize("m,n", [(1, 1), (3, 2), (8, 1), (17, 4), (64, 3)])
def test_against_scipy(m, n, a_complex, b_complex, backward):
    rng = np.random.default_rng(m * 10 + n)
    tri, a = triangular(rng, m, a_complex, backward)
    b = rng.standard_normal((m, n)) + (1j * rng.standard_normal((m, n)) if b_complex else 0)
    for unit in (0, 1):
        ref = linalg.solve_triangular(tri, b, lower=not backward, unit_diagonal=bool(unit))
        x = solve(a, b, unit=unit, backward=backward)
        assert np.iscomplexobj(x) == (a_complex or b_complex)
        np.testing.assert_allclose(x, ref, rtol=0, atol=1e-13 * max(1.0, np.max(np.abs(ref))))


@pytest.mark.parametrize("backward", [0, 1])
def test_real_part_of_a_complex_diagonal(backward):
    rng = np.random.default_rng(5)
    tri, a = triangular(rng, 6, True, backward)
    b = rng.standard_normal((6, 2)) + 1j * rng.standard_normal((6, 2))
    ref = linalg.solve_triangular(tri - 1j * np.diag(np.diag(tri).imag), b, lower=not backward)
    np.testing.assert_allclose(solve(a, b, real_diag=1, backward=backward), ref, rtol=0, atol=1e-13 * np.max(np.abs(ref)))
    # An exactly real diagonal gives the same values in the complex-diagonal mode.
    real = tri - 1j * np.diag(np.diag(tri).imag)
    np.testing.assert_allclose(solve(real, b, backward=backward), solve(real, b, real_diag=1, backward=backward),
                               rtol=1e-15)


def test_vector_right_hand_side_gives_a_column():
    tri = np.array([[2.0, 0], [1, 4]])
    x = run_block("blk_fwdbacksubst", params(), [tri, np.array([2.0, 9])])[0]
    np.testing.assert_array_equal(np.ravel(x), [1, 2])


def test_unit_diagonal_never_divides():
    a = np.array([[0.0, 0, 0], [2, np.nan, 0], [1, 3, 0]])
    np.testing.assert_array_equal(solve(a, np.array([[1.0], [2], [3]]), unit=1), [[1], [0], [2]])


def test_zero_diagonal_gives_ieee_results():
    x = solve(np.array([[0.0, 0], [1, 1]]), np.array([[1.0], [1]]))
    assert np.isinf(x[0, 0]) and np.isinf(x[1, 0])


@pytest.mark.parametrize("backward", [0, 1])
@pytest.mark.parametrize("is_complex", [False, True])
def test_single_bounded_by_exact(is_complex, backward):
    rng = np.random.default_rng(9)
    m = 24
    tri, _ = triangular(rng, m, is_complex, backward)
    tri = tri.astype(np.complex64 if is_complex else np.float32)
    b = rng.standard_normal((m, 2)).astype(np.float32)
    x = solve(tri, b, backward=backward)
    assert x.dtype == tri.dtype
    exact = precise.solve(tri.astype(complex if is_complex else float), b.astype(float))
    assert np.max(np.abs(x - exact)) <= 8 * m * np.finfo(np.float32).eps * max(1.0, np.max(np.abs(exact)))


REFUSALS = [
    ("A not square", params(), [np.ones((3, 2)), np.ones((3, 1))], "dspshared:block:inputNotSquareMatrix"),
    ("rows of A and B differ", params(), [np.eye(4), np.ones((3, 1))], "dsp:block:rowsUorBorXNotEqual"),
    ("unit diagonal box 2", params(unit=2), [np.eye(2), np.ones((2, 1))], "dsphost:param:invalidCheckbox"),
    ("product word length 129", params(p5=0, p6=129), [np.eye(2), np.ones((2, 1))],
     "dspshared:block:sgnFixptWdLenWrong1"),
    ("accumulator fraction length 0.5", params(p8=0, p10=0.5), [np.eye(2), np.ones((2, 1))],
     "dspshared:block:fixptFracLenNotInt1"),
    ("overflow popup 0", params(p15=0), [np.eye(2), np.ones((2, 1))], "dsphost:param:invalidPopup"),
    ("direction 2", params(backward=2), [np.eye(2), np.ones((2, 1))], "dsphost:param:invalidPopup"),
]


@pytest.mark.parametrize("p,inputs,expected", [r[1:] for r in REFUSALS], ids=[r[0] for r in REFUSALS])
def test_refusals(p, inputs, expected):
    assert error_of("blk_fwdbacksubst", p, inputs) == expected
