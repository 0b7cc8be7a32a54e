"""blk_convcorr against numpy.convolve, numpy.correlate(u, v, 'full') and
scipy.signal.fftconvolve: both operations and domains, real and complex, single and double,
lengths 1, 2, powers of two and not, one or several channels on either input."""

import numpy as np
import pytest
from scipy import signal

from convcorr_model import error_of, params, run_block

LENGTHS = [(1, 1), (1, 5), (6, 1), (2, 2), (7, 3), (3, 8), (16, 16), (33, 64)]
CHANNELS = [(1, 1), (3, 3), (1, 3), (3, 1)]
KINDS = ["rr", "rc", "cr", "cc"]


def rand(rng, n, ch, is_complex, dtype):
    a = rng.standard_normal((n, ch))
    if is_complex:
        a = a + 1j * rng.standard_normal((n, ch))
        return a.astype(np.complex64 if dtype == np.float32 else np.complex128)
    return a.astype(dtype)


def reference(u, v, correlation):
    u, v = u.astype(np.complex128 if np.iscomplexobj(u) else np.float64), v.astype(
        np.complex128 if np.iscomplexobj(v) else np.float64)
    ch = max(u.shape[1], v.shape[1])
    cols = []
    for c in range(ch):
        a, b = u[:, c if u.shape[1] > 1 else 0], v[:, c if v.shape[1] > 1 else 0]
        cols.append(np.correlate(a, b, "full") if correlation else np.convolve(a, b))
    return np.stack(cols, axis=1), ch


def check(y, u, v, correlation, dtype):
    ref, ch = reference(u, v, correlation)
    y = np.asarray(y).reshape(ref.shape, order="F") if y.ndim == 1 else y.reshape(ref.shape)
    assert np.iscomplexobj(y) == (np.iscomplexobj(u) or np.iscomplexobj(v))
    assert y.dtype in ((np.float32, np.complex64) if dtype == np.float32 else (np.float64, np.complex128))
    tol = 1e-5 if dtype == np.float32 else 1e-12
    for c in range(ch):
        a, b = u[:, c if u.shape[1] > 1 else 0], v[:, c if v.shape[1] > 1 else 0]
        bound = tol * np.linalg.norm(a.astype(np.complex128)) * np.linalg.norm(b.astype(np.complex128))
        assert np.max(np.abs(y[:, c] - ref[:, c])) <= bound


@pytest.mark.parametrize("domain", [1, 2])
@pytest.mark.parametrize("correlation", [False, True])
@pytest.mark.parametrize("dtype", [np.float64, np.float32], ids=["double", "single"])
@pytest.mark.parametrize("kind", KINDS)
@pytest.mark.parametrize("n1,n2", LENGTHS)
def test_against_numpy(n1, n2, kind, dtype, correlation, domain):
    rng = np.random.default_rng(n1 * 100 + n2)
    for ch1, ch2 in CHANNELS:
        u = rand(rng, n1, ch1, kind[0] == "c", dtype)
        v = rand(rng, n2, ch2, kind[1] == "c", dtype)
        y = run_block(params(domain, correlation), [u, v])
        check(y, u, v, correlation, dtype)


def test_small_cases_exact():
    # (1, 2) with (3, 4): convolution (3, 10, 8), correlation lags -1, 0, 1 = (4, 11, 6);
    # 1 with j: convolution j, correlation -j.
    u, v = np.array([[1.0], [2.0]]), np.array([[3.0], [4.0]])
    for domain in (1, 2):
        np.testing.assert_allclose(run_block(params(domain), [u, v]).ravel(), [3, 10, 8], atol=1e-14)
        np.testing.assert_allclose(run_block(params(domain, True), [u, v]).ravel(), [4, 11, 6], atol=1e-14)
        one, j = np.array([[1.0]]), np.array([[1j]])
        assert run_block(params(domain), [one, j]).ravel()[0] == 1j
        assert run_block(params(domain, True), [one, j]).ravel()[0] == -1j


def test_one_dimensional_inputs():
    # Two vectors give a vector of rows1 + rows2 - 1; a scalar against a vector keeps its length.
    u, v = np.arange(1.0, 6.0), np.array([1.0, -2.0, 0.5])
    np.testing.assert_array_equal(run_block(params(1), [u, v]).ravel(), np.convolve(u, v))
    np.testing.assert_array_equal(run_block(params(1, True), [np.array([2.0]), u]).ravel(), 2 * u[::-1])


def test_long_convolution_matches_fftconvolve():
    rng = np.random.default_rng(5)
    u, v = rng.standard_normal((1000, 2)), rng.standard_normal((300, 2))
    ref = signal.fftconvolve(u, v, axes=0)
    for domain in (1, 2):
        y = run_block(params(domain), [u, v])
        assert np.max(np.abs(y - ref)) <= 1e-12 * np.linalg.norm(u) * np.linalg.norm(v)


def test_autocorrelation_peak_at_lag_zero():
    rng = np.random.default_rng(9)
    x = rng.standard_normal((40, 1)) + 1j * rng.standard_normal((40, 1))
    for domain in (1, 2):
        y = run_block(params(domain, True), [x, x]).ravel()
        assert np.argmax(y.real) == 39 and abs(y[39].imag) < 1e-12


@pytest.mark.parametrize("kind,expected_domain", [("rr", 1), ("rc", 2), ("cc", 2)])
def test_domain_chosen_by_cost(kind, expected_domain):
    # 100 by 100 rows: two real inputs cost 37888 in the frequency domain against 20000 direct
    # sums (time domain); one or two complex inputs cost 18944 or 9472 (frequency domain). The
    # two domains round differently, so the chosen one gives its bits exactly.
    rng = np.random.default_rng(3)
    u = rand(rng, 100, 1, kind[0] == "c", np.float64)
    v = rand(rng, 100, 1, kind[1] == "c", np.float64)
    auto = run_block(params(3), [u, v])
    chosen = run_block(params(expected_domain), [u, v])
    other = run_block(params(3 - expected_domain), [u, v])
    np.testing.assert_array_equal(auto, chosen)
    assert not np.array_equal(auto, other)


REFUSALS = [
    # name, dialog changes, inputs, message id
    ("product word length 0", dict(p5=0), None, "dspshared:block:fixptWdLenWrong"),
    ("accumulator word length 129", dict(p8=129), None, "dspshared:block:fixptWdLenWrong"),
    ("output fraction length 1.5", dict(p12=1.5), None, "dspshared:block:fixptFracLenNotInt1"),
    ("word length checked in mode 1", dict(p10=1, p11=200), None, "dspshared:block:fixptWdLenWrong"),
    ("product mode 6", dict(p4=6), None, "dsphost:param:invalidPopup"),
    ("rounding popup 8", dict(p13=8), None, "dsphost:param:invalidPopup"),
    ("overflow popup 3", dict(p14=3), None, "dsphost:param:invalidPopup"),
    ("channels differ", {}, [np.ones((5, 4)), np.ones((3, 2))], "dsp:block:inputDimsDiff"),
    ("fixed point in the frequency domain", dict(p0=2),
     [(np.ones((4, 1)), True, 16, 8), (np.ones((2, 1)), True, 16, 8)], "dsp:block:compDomainNotTime"),
    ("fixed point with the domain chosen by cost", dict(p0=3),
     [(np.ones((4, 1)), True, 16, 8), (np.ones((2, 1)), True, 16, 8)], "dsp:block:compDomainNotTime"),
    ("complex unsigned fixed point", {},
     [(np.ones((3, 1)) * (1 + 1j), False, 16, 8), (np.ones((2, 1)), False, 16, 8)], "dspshared:block:unsgnFixptNotReal"),
    ("output setting without a rule", dict(p10=5),
     [(np.ones((3, 1)), True, 16, 8), (np.ones((2, 1)), True, 16, 8)], "dspshared:block:failReadFixptSettings"),
    ("full-precision product above 128 bits", dict(p4=5, p7=5, p10=4),
     [(np.ones((3, 1)), True, 100, 8), (np.ones((2, 1)), True, 100, 8)], "dsphost:fixpt:prodOutWordLengthTooLarge"),
]


@pytest.mark.parametrize("name,changes,inputs,expected", REFUSALS, ids=[r[0] for r in REFUSALS])
def test_refusals(name, changes, inputs, expected):
    inputs = inputs or [np.ones((3, 1)), np.ones((2, 1))]
    assert error_of(params(**changes), inputs) == expected


def test_mode_two_settings_are_not_checked():
    # Modes 2..5 read no word or fraction length: bad values there pass.
    assert error_of(params(p4=2, p5=-3, p6=0.5), [np.ones((3, 1)), np.ones((2, 1))]) is None
