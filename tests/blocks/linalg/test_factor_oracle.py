"""blk_ldlfactor and blk_cholesky against numpy's Cholesky factor C (A = C C'): Cholesky gives
R = C' above the diagonal and R' below it; LDL' gives D = diag(C)^2 on the diagonal, L = C / diag(C)
below and L' above. Single precision is bounded by a 40-digit reference. Matrices that are not
positive definite (where numpy refuses) end the run with the dialog's action: silent, warning or
error, leaving the partly factored matrix."""

import warnings

import numpy as np
import pytest

import orvane
from linalg_model import error_of, run_block
import precise

LDL_PARAMS = [2, [], [], 2, 16, 15, 2, 32, 30, 2, 32, 30, 2, 16, 15, 3, 1]
SIZES = [1, 2, 3, 7, 16, 31, 64]


def hpd(rng, n, is_complex):
    g = rng.standard_normal((n, n))
    if is_complex:
        g = g + 1j * rng.standard_normal((n, n))
    return g @ g.conj().T + n * np.eye(n)


def ldl(a, action=2):
    p = list(LDL_PARAMS)
    p[0] = action
    return run_block("blk_ldlfactor", p, [a])[0].reshape(a.shape)


def chol(a, action=2):
    return run_block("blk_cholesky", [action], [a])[0].reshape(a.shape)


def expected_cholesky(a):
    r = np.linalg.cholesky(a).conj().T
    return np.triu(r) + np.tril(r.conj().T, -1)


def expected_ldl(a):
    c = np.linalg.cholesky(a)
    d = np.diag(c).real
    L = c / d
    return np.tril(L, -1) + np.tril(L, -1).conj().T + np.diag(d * d)


@pytest.mark.parametrize("is_complex", [False, True])
@pytest.mark.parametrize("n", SIZES)
def test_double_against_numpy(n, is_complex):
    a = hpd(np.random.default_rng(n + 50 * is_complex), n, is_complex)
    scale = np.max(np.abs(a))
    np.testing.assert_allclose(chol(a), expected_cholesky(a), rtol=0, atol=1e-13 * np.sqrt(scale))
    np.testing.assert_allclose(ldl(a), expected_ldl(a), rtol=0, atol=1e-13 * scale)


@pytest.mark.parametrize("is_complex", [False, True])
@pytest.mark.parametrize("n", [2, 9, 32])
def test_single_bounded_by_exact(n, is_complex):
    a = hpd(np.random.default_rng(300 + n), n, is_complex).astype(np.complex64 if is_complex else np.float32)
    exact_r = precise.cholesky_upper(a.astype(complex if is_complex else float))
    y = chol(a)
    assert y.dtype == a.dtype
    bound = 8 * n * np.finfo(np.float32).eps * np.max(np.abs(exact_r))
    assert np.max(np.abs(np.triu(y) - exact_r)) <= bound
    assert np.max(np.abs(np.tril(y, -1) - np.tril(exact_r.conj().T, -1))) <= bound
    d = np.diag(exact_r).real
    exact_ldl = np.triu(exact_r / d[:, None], 1)
    exact_ldl = exact_ldl + exact_ldl.conj().T + np.diag(d * d)
    assert np.max(np.abs(ldl(a) - exact_ldl)) <= 4 * bound * np.max(d)


def test_only_one_triangle_is_read():
    a = hpd(np.random.default_rng(7), 4, True)
    noisy = a + np.diag(1j * np.arange(1, 5))  # imaginary parts on the diagonal are ignored
    np.testing.assert_array_equal(chol(np.triu(noisy) + np.tril(np.full((4, 4), np.nan), -1)), chol(a))
    np.testing.assert_array_equal(ldl(np.tril(noisy) + np.triu(np.full((4, 4), np.nan), 1)), ldl(a))


HAND = [
    # name, matrix, Cholesky output, LDL' output
    ("2 x 2", [[4, 2], [2, 3]], [[2, 1], [1, np.sqrt(2)]], [[4, 0.5], [0.5, 2]]),
    ("1 x 1", [[9]], [[3]], [[9]]),
]


@pytest.mark.parametrize("a,r,l", [h[1:] for h in HAND], ids=[h[0] for h in HAND])
def test_hand_cases(a, r, l):
    a = np.array(a, dtype=float)
    np.testing.assert_allclose(chol(a), r, rtol=1e-15)
    np.testing.assert_allclose(ldl(a), l, rtol=1e-15)


NOT_POSITIVE = [
    ("indefinite", [[1, 2], [2, 1]]),
    ("1 x 1 zero", [[0]]),
    ("1 x 1 negative", [[-1]]),
    ("singular", [[1, 1], [1, 1]]),
]


@pytest.mark.parametrize("a", [c[1] for c in NOT_POSITIVE], ids=[c[0] for c in NOT_POSITIVE])
@pytest.mark.parametrize("block", ["blk_cholesky", "blk_ldlfactor"])
def test_not_positive_definite_actions(block, a):
    a = np.array(a, dtype=float)
    with pytest.raises(np.linalg.LinAlgError):
        np.linalg.cholesky(a)
    run = chol if block == "blk_cholesky" else ldl
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        run(a, action=1)
    with pytest.warns(orvane.HostWarning, match="inMatrixNotPosDef|positive definite"):
        run(a, action=2)
    params = [3] if block == "blk_cholesky" else [3] + LDL_PARAMS[1:]
    assert error_of(block, params, [a]) == "dsp:block:inMatrixNotPosDef"


def test_partial_result_after_a_non_positive_pivot():
    # Column 1 fails: column 0 is finished (LDL': D(0) = 1, L(1,0) = 2), the rest is the input.
    a = np.array([[1.0, 2], [2, 1]])
    np.testing.assert_array_equal(ldl(a, action=1), a)
    np.testing.assert_array_equal(chol(a, action=1), a)
    b = np.array([[4.0, 2, 0], [2, 1, 0], [0, 0, 1]])
    np.testing.assert_array_equal(chol(b, action=1), [[2, 1, 0], [1, 1, 0], [0, 0, 1]])


REFUSALS = [
    ("action 2.5", 2.5, None), ("action 0", 0, None), ("action 4", 4, None), ("action vector", [2, 2], None),
    ("action complex", {"real": [2.0], "imag": [1.0]}, None),
]


@pytest.mark.parametrize("action", [r[1] for r in REFUSALS], ids=[r[0] for r in REFUSALS])
@pytest.mark.parametrize("block", ["blk_cholesky", "blk_ldlfactor"])
def test_action_refusals(block, action):
    params = [action] if block == "blk_cholesky" else [action] + LDL_PARAMS[1:]
    assert error_of(block, params, [np.eye(2)]) == "dsp:block:nonPosDefSettingWrong"


LDL_REFUSALS = [
    ("intermediate product word length 1", {3: 0, 4: 1}, "dspshared:block:sgnFixptWdLenWrong1"),
    ("output fraction length 0.5", {12: 0, 14: 0.5}, "dspshared:block:fixptFracLenNotInt1"),
    ("rounding 0", {15: 0}, "dsphost:param:invalidPopup"),
]


@pytest.mark.parametrize("changes,expected", [r[1:] for r in LDL_REFUSALS], ids=[r[0] for r in LDL_REFUSALS])
def test_ldl_setting_refusals(changes, expected):
    p = list(LDL_PARAMS)
    for k, v in changes.items():
        p[k] = v
    assert error_of("blk_ldlfactor", p, [np.eye(2)]) == expected


@pytest.mark.parametrize("block,params", [("blk_cholesky", [2]), ("blk_ldlfactor", LDL_PARAMS)])
def test_non_square_input_refused(block, params):
    assert error_of(block, params, [np.ones((3, 2))]) == "dspshared:block:inputNotSquareMatrix"
