"""blk_lufactor against scipy.linalg.lu_factor (real: same pivots, same factors), P A = L U and
|det A| for complex input, singular and borderline matrices, single precision bounded by a
40-digit reference with the block's own pivots, and the dialog refusals."""

import numpy as np
import pytest
from scipy import linalg

from linalg_model import error_of, run_block
import precise

# singular output on, lower factor in the output type, fixed-point settings that pass the checks
PARAMS = [1, 1, [], [], 2, 32, 30, 2, 32, 30, 2, 16, 15, 3, 1]
SIZES = [1, 2, 3, 5, 8, 16, 33, 64]


def params(**kw):
    p = list(PARAMS)
    for k, v in kw.items():
        p[int(k[1:])] = v
    return p


def rand(rng, n, is_complex, dtype=None):
    a = rng.standard_normal((n, n))
    if is_complex:
        a = a + 1j * rng.standard_normal((n, n))
    return a if dtype is None else a.astype(dtype)


def unpack(lu):
    n = lu.shape[0]
    return np.tril(lu, -1) + np.eye(n), np.triu(lu)


@pytest.mark.parametrize("n", SIZES)
def test_real_matches_lapack(n):
    a = rand(np.random.default_rng(n), n, False)
    y, p, s = run_block("blk_lufactor", PARAMS, [a], 3)
    y = y.reshape(n, n)
    ref, piv = linalg.lu_factor(a)
    perm = np.arange(n)
    for i, j in enumerate(piv):
        perm[[i, j]] = perm[[j, i]]
    np.testing.assert_array_equal(p, perm + 1)
    growth = max(1.0, np.max(np.abs(ref)))
    np.testing.assert_allclose(y, ref, rtol=0, atol=1e-13 * growth)
    assert not s[0]


@pytest.mark.parametrize("n", SIZES)
def test_complex_factors_permuted_matrix(n):
    a = rand(np.random.default_rng(100 + n), n, True)
    y, p = run_block("blk_lufactor", params(p0=0), [a], 2)
    y = y.reshape(n, n)
    L, U = unpack(y)
    perm = p.astype(int) - 1
    assert sorted(perm) == list(range(n))
    scale = max(1.0, np.max(np.abs(U)))
    np.testing.assert_allclose(L @ U, a[perm], rtol=0, atol=1e-13 * scale * n)
    # Pivoting by squared magnitude keeps every multiplier within the unit disc.
    assert np.all(np.abs(np.tril(y, -1)) <= 1 + 1e-15)
    assert np.isclose(np.prod(np.abs(np.diag(U))), abs(np.linalg.det(a)), rtol=1e-11)


@pytest.mark.parametrize("is_complex", [False, True])
@pytest.mark.parametrize("n", [1, 4, 16, 64])
def test_single_precision_bounded_by_exact_factors(n, is_complex):
    a = rand(np.random.default_rng(200 + n), n, is_complex, np.complex64 if is_complex else np.float32)
    y, p, s = run_block("blk_lufactor", PARAMS, [a], 3)
    y = y.reshape(n, n)
    assert y.dtype == a.dtype and p.dtype == np.float32
    exact = precise.lu_nopivot(a.astype(complex if is_complex else float)[p.astype(int) - 1])
    bound = 8 * n * np.finfo(np.float32).eps * max(1.0, np.max(np.abs(exact)))
    assert np.max(np.abs(y - exact)) <= bound


CASES = [
    # name, matrix, packed result, pivots, singular
    ("swap", [[0, 1], [1, 0]], [[1, 0], [0, 1]], [2, 1], False),
    ("zero first column", [[0, 0], [0, 1]], [[0, 0], [0, 1]], [1, 2], True),
    ("rank one", [[1, 2], [2, 4]], [[2, 4], [0.5, 0]], [2, 1], True),
    ("tie keeps upper row", [[1, 3], [-1, 5]], [[1, 3], [-1, 8]], [1, 2], False),
    ("1 x 1 zero", [[0]], [[0]], [1], True),
    ("1 x 1", [[-3]], [[-3]], [1], False),
]


@pytest.mark.parametrize("a,packed,piv,singular", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_hand_cases(a, packed, piv, singular):
    y, p, s = run_block("blk_lufactor", PARAMS, [np.array(a, dtype=float)], 3)
    np.testing.assert_array_equal(y.reshape(len(a), len(a)), packed)
    np.testing.assert_array_equal(p, piv)
    assert bool(s[0]) == singular


def test_complex_pivot_by_squared_magnitude():
    # |1+1i|^2 = 2: 1.5 (2.25) below it takes the pivot, 1.4 (1.96) does not.
    for below, piv in ((1.5, [2, 1]), (1.4, [1, 2])):
        a = np.array([[1 + 1j, 1], [below, 2]])
        _, p = run_block("blk_lufactor", params(p0=0), [a], 2)
        np.testing.assert_array_equal(p, piv)


REFUSALS = [
    ("singular output 0.5", dict(p0=0.5), None, "dsp:block:singStatWrongValue"),
    ("singular output 2", dict(p0=2), None, "dsp:block:singStatWrongValue"),
    ("singular output nan", dict(p0="nan"), None, "dsp:block:singStatWrongValue"),
    ("singular output vector", dict(p0=[1, 1]), None, "dsp:block:singStatWrongValue"),
    ("product word length 1", dict(p4=0, p5=1), None, "dspshared:block:sgnFixptWdLenWrong1"),
    ("accumulator word length 129", dict(p7=1, p8=129), None, "dspshared:block:sgnFixptWdLenWrong1"),
    ("output fraction length 3.5", dict(p10=0, p12=3.5), None, "dspshared:block:fixptFracLenNotInt1"),
    ("rounding popup 8", dict(p13=8), None, "dsphost:param:invalidPopup"),
    ("overflow popup 3", dict(p14=3), None, "dsphost:param:invalidPopup"),
    ("3 x 4 input", {}, np.ones((3, 4)), "dspshared:block:inputNotSquareMatrix"),
]


@pytest.mark.parametrize("settings,a,expected", [r[1:] for r in REFUSALS], ids=[r[0] for r in REFUSALS])
def test_refusals(settings, a, expected):
    a = np.eye(2) if a is None else a
    assert error_of("blk_lufactor", params(**settings), [a], 3 if params(**settings)[0] == 1 else 2) == expected


def test_mode_two_skips_length_checks():
    run_block("blk_lufactor", params(p4=2, p5=1, p6=0.5), [np.eye(2)], 3)
