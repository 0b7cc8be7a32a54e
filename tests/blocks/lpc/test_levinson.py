"""blk_levinson against scipy.linalg.solve_toeplitz, the exact small cases of the recursion, the
single-precision path (its reciprocal taken in double), complex input through the normal
equations, and the refused settings."""

import numpy as np
import pytest
from scipy.linalg import solve_toeplitz

import orvane
from lpc_model import run_block, run_block_logged

# Outputs A and K (0 = 1), P (1), zero-power check (2), override (3), min/max, fixed-point
# settings, rounding, overflow.
def params(outputs=1, power=1, zero_check=0, override=4):
    return [outputs, power, zero_check, override, 0, 0, 0, 0, 0, 0,
            2, 16, 15, 2, 16, 15, 0, 32, 30, 0, 32, 30, 0, 16, 15, 3, 1]


def autocorrelations(rng, n, channels, steps, is_complex=False):
    """Biased autocorrelations of random signals: positive definite Toeplitz matrices."""
    r = np.zeros((steps, n, channels), dtype=complex if is_complex else float)
    for s in range(steps):
        for c in range(channels):
            x = rng.standard_normal(64)
            if is_complex:
                x = x + 1j * rng.standard_normal(64)
            full = np.correlate(x, x, "full")[63:63 + n]
            r[s, :, c] = full / 64
    return r


def run(r, nout=3, **kw):
    return run_block("blk_levinson", params(**kw), [r], outputs=nout)


@pytest.mark.parametrize("single", [False, True])
def test_against_solve_toeplitz(single):
    rng = np.random.default_rng(1)
    r = autocorrelations(rng, 9, 4, 3)
    dtype = np.float32 if single else np.float64
    a, k, p = run(r.astype(dtype))
    tol = 1e-5 if single else 1e-12
    for s in range(3):
        for c in range(4):
            rc = r[s, :, c].astype(dtype).astype(float)
            ref = solve_toeplitz(rc[:-1], -rc[1:])
            assert a[s, 0, c] == 1
            np.testing.assert_allclose(a[s, 1:, c], ref, rtol=tol, atol=tol * np.max(np.abs(ref)))
            assert k[s, -1, c] == pytest.approx(ref[-1], rel=tol, abs=tol)
            power = rc[0] + np.dot(ref, rc[1:])
            assert p[s, 0, c] == pytest.approx(power, rel=tol)


@pytest.mark.parametrize("r, a, k, p", [
    ([1, 0.5], [1, -0.5], [-0.5], 0.75),
    ([2, 1, 0.5], [1, -0.5, 0.0], [-0.5, 0.0], 1.5),
])
def test_exact_cases(r, a, k, p):
    ya, yk, yp = run(np.array(r, dtype=float).reshape(1, -1, 1))
    assert list(ya[0, :, 0]) == a
    assert list(yk[0, :, 0]) == k
    assert yp[0, 0, 0] == p
    if len(r) == 3:
        # -(1/E) is formed before the product with a zero accumulator: a negative zero.
        assert np.signbit(yk[0, 1, 0]) and np.signbit(ya[0, 2, 0])


def test_order_zero():
    a, p = run(np.array([[[3.0]]]), nout=2, outputs=2)
    assert a[0, 0, 0] == 1 and p[0, 0, 0] == 3


@pytest.mark.parametrize("zero_check", [1, 0])
def test_zero_power(zero_check):
    r = np.zeros((1, 3, 2))
    r[0, :, 1] = [1, 0.5, 0.25]
    a, k, p = run(r, zero_check=zero_check)
    ref = run(r[:, :, 1:])
    np.testing.assert_array_equal(a[0, :, 1], ref[0][0, :, 0])
    if zero_check:
        assert list(a[0, :, 0]) == [1, 0, 0] and list(k[0, :, 0]) == [0, 0] and p[0, 0, 0] == 0
    else:
        assert not np.all(np.isfinite(a[0, 1:, 0]))


@pytest.mark.parametrize("override, power, ports", [(3, 0, "K"), (3, 1, "KP"), (2, 1, "AP")])
def test_work_vector_codes(override, power, ports):
    """Without the A output the polynomial lives in one work vector shared by the channels."""
    rng = np.random.default_rng(2)
    r = autocorrelations(rng, 6, 3, 2)
    full = run(r)
    got = run_block("blk_levinson", params(power=power, override=override), [r], outputs=len(ports))
    want = {"A": full[0], "K": full[1], "P": full[2]}
    for name, y in zip(ports, got):
        np.testing.assert_array_equal(y, want[name])


def test_single_uses_double_reciprocal():
    """Bit for bit against the recursion written in float32, 1/E taken in double."""
    rng = np.random.default_rng(3)
    r = autocorrelations(rng, 12, 2, 1).astype(np.float32)
    a, k, p = run(r)
    f = np.float32
    for c in range(2):
        rc = r[0, :, c]
        n = len(rc)
        A = np.zeros(n, np.float32)
        e = f(rc[0])
        for j in range(1, n):
            acc = f(rc[j])
            for i in range(1, j):
                acc = f(f(A[i] * rc[j - i]) + acc)
            kj = f(-f(1.0 / np.float64(e))) * acc
            e = f(f(f(1) - f(kj * kj)) * e)
            for i in range(1, (j - 1) // 2 + 1):
                t = A[i]
                A[i] = f(f(A[j - i] * kj) + A[i])
                A[j - i] = f(f(t * kj) + A[j - i])
            if j % 2 == 0:
                m = j // 2
                A[m] = f(f(A[m] * kj) + A[m])
            A[j] = kj
        A[0] = 1
        np.testing.assert_array_equal(a[0, :, c], A)
        assert p[0, 0, c] == e


def test_complex_normal_equations():
    rng = np.random.default_rng(4)
    r = autocorrelations(rng, 7, 3, 2, is_complex=True)
    r[:, 0, :] += 1j * 0.25  # the error power starts from the real part of r[0]
    a, k, p = run(r)
    for s in range(2):
        for c in range(3):
            rc = r[s, :, c].copy()
            rc[0] = rc[0].real
            n = len(rc)
            # Hermitian Toeplitz: R[i, j] = r[i - j], r[-m] = conj(r[m]).
            R = np.array([[rc[i - j] if i >= j else np.conj(rc[j - i]) for j in range(n)] for i in range(n)])
            res = R @ a[s, :, c]
            scale = np.max(np.abs(rc))
            assert np.max(np.abs(res[1:])) < 1e-12 * scale
            assert abs(res[0] - p[s, 0, c]) < 1e-12 * scale
            assert np.isrealobj(p) or np.all(p.imag == 0)


@pytest.mark.parametrize("settings, r, message", [
    (dict(override=0), np.ones((1, 3, 1)), "dsphost:param:invalidPopup"),
    (dict(outputs=4), np.ones((1, 3, 1)), "dsphost:param:invalidPopup"),
    (dict(power=2), np.ones((1, 3, 1)), "dsphost:param:invalidCheckbox"),
    (dict(), np.ones((1, 1, 1)), "dsp:block:outReflecNotAllowed"),
])
def test_refusals(settings, r, message):
    with pytest.raises(orvane.HostError) as err:
        run(r, **settings)
    assert err.value.id == message


@pytest.mark.parametrize("index, value, message", [
    (11, 1, "dspshared:block:sgnFixptWdLenWrong1"),
    (26, 3, "dsphost:param:invalidPopup"),
    (25, 8, "dsphost:param:invalidPopup"),
])
def test_refused_fixed_point_settings(index, value, message):
    p = params()
    p[10] = 0
    p[index] = value
    with pytest.raises(orvane.HostError) as err:
        run_block("blk_levinson", p, [np.ones((1, 3, 1))], outputs=2)
    assert err.value.id == message


@pytest.mark.parametrize("settings, nout", [(dict(), 3), (dict(override=3, power=0), 1),
                                            (dict(override=2, power=1), 2)])
@pytest.mark.parametrize("dtype", [np.float64, np.complex64])
def test_system_object_matches_block(settings, nout, dtype):
    rng = np.random.default_rng(7)
    r = autocorrelations(rng, 5, 3, 2, is_complex=np.iscomplexobj(dtype(0))).astype(dtype)
    block = run_block("blk_levinson", params(**settings), [r], outputs=nout)
    obj = orvane.SystemObject("sob_levinson", *params(**settings))
    for s in range(2):
        got = obj.step(r[s])
        got = got if nout > 1 else (got,)
        for y, want in zip(got, block):
            np.testing.assert_array_equal(np.asarray(y).reshape(-1, 3), want[s].reshape(-1, 3))
    obj.release()


@pytest.mark.parametrize("dtype", [np.float64, np.float32])
@pytest.mark.parametrize("override, power", [(4, 1), (3, 1)])
def test_many_channels_match_one_at_a_time(dtype, override, power):
    """Real channels run eight at a time: every channel as when it runs alone, bit for bit,
    a zero-power channel among them included."""
    rng = np.random.default_rng(9)
    r = autocorrelations(rng, 7, 19, 2).astype(dtype)
    r[1, :, 5] = 0
    nout = 3 if override == 4 else 2
    together = run_block("blk_levinson", params(zero_check=1, override=override, power=power), [r], outputs=nout)
    for c in (0, 5, 8, 17, 18):
        alone = run_block("blk_levinson", params(zero_check=1, override=override, power=power), [r[:, :, c:c + 1]],
                          outputs=nout)
        for y, want in zip(together, alone):
            np.testing.assert_array_equal(y[:, :, c:c + 1], want)


def fixpt_params(a=(2, 16, 15), k=(2, 16, 15), p=(2, 16, 15), product=(0, 32, 28), acc=(0, 32, 28), rounding=3):
    v = params()
    v[10:13], v[13:16], v[16:19], v[19:22], v[22:25] = a, k, product, acc, p
    v[25] = rounding
    return v


Q14 = {"word_length": 16, "fraction_length": 14}


def test_fixed_point_exact_case():
    """r = [1, 0.5] in Q14: A = [1, -0.5], K = -0.5, P = 0.75 exactly, as stored integers."""
    a, k, p = run_block("blk_levinson", fixpt_params(), [np.array([1.0, 0.5]).reshape(1, 2, 1)], outputs=3,
                        fixed_point=Q14)
    assert list(a[0, :, 0]) == [16384, -8192] and k[0, 0, 0] == -8192 and p[0, 0, 0] == 12288


def test_fixed_point_a_zero_saturates():
    """With A's fraction length 15 of 16 bits, a[0] is 1 saturated: 32767."""
    a, _, _ = run_block("blk_levinson", fixpt_params(a=(0, 16, 15)), [np.array([1.0, 0.5]).reshape(1, 2, 1)],
                        outputs=3, fixed_point=Q14)
    assert list(a[0, :, 0]) == [32767, -16384]


def test_fixed_point_near_floating_point():
    rng = np.random.default_rng(12)
    r = autocorrelations(rng, 6, 4, 2)
    r = r / np.max(np.abs(r[:, 0, :])) * 1.5  # within Q14's range
    q = np.round(r * 2 ** 14) / 2 ** 14
    a, k, p = run_block("blk_levinson", fixpt_params(a=(0, 32, 24), k=(0, 32, 28), p=(0, 32, 28),
                                                     product=(0, 64, 52), acc=(0, 64, 52)),
                        [q], outputs=3, fixed_point=Q14)
    fa, fk, fp = run(q)
    np.testing.assert_allclose(a / 2.0 ** 24, fa, atol=1e-5)
    np.testing.assert_allclose(k / 2.0 ** 28, fk, atol=1e-6)
    np.testing.assert_allclose(p / 2.0 ** 28, fp, atol=1e-6)


# A built-in integer input is fixed point of its width with fraction length 0: the same stored
# integers as that fixed-point type, under the dialog's types and under "same as input".
@pytest.mark.parametrize("width", [8, 16])
@pytest.mark.parametrize("same_as_input", [False, True])
def test_integer_input_is_fixed_point_with_fraction_0(width, same_as_input):
    v = fixpt_params(a=(0, 16, 13), k=(0, 16, 15), p=(0, 16, 8), product=(0, 32, 20), acc=(0, 32, 20))
    v[26] = 2
    if same_as_input:
        v[10] = v[13] = v[16] = v[19] = v[22] = 2
    r = np.array([[4, 2, 1], [40, 20, 10], [8, -3, 2]]).T.reshape(1, 3, 3)
    ints = run_block("blk_levinson", v, [r], outputs=3, dtype={8: np.int8, 16: np.int16}[width])
    fixed = run_block("blk_levinson", v, [r.astype(float)], outputs=3,
                      fixed_point={"word_length": width, "fraction_length": 0})
    for y, want in zip(ints, fixed):
        np.testing.assert_array_equal(y, want)
    if not same_as_input:
        a, k, p = ints
        assert list(a[0, :, 0]) == [8192, -4096, 0] and list(k[0, :, 0]) == [-16384, 0] and p[0, 0, 0] == 768


def test_system_object_integer_input_is_fixed_point_with_fraction_0():
    v = fixpt_params(a=(0, 16, 13), k=(0, 16, 15), p=(0, 16, 8), product=(0, 32, 20), acc=(0, 32, 20))
    v[26] = 2
    obj = orvane.SystemObject("sob_levinson", *v)
    a, k, p = obj.step(np.array([4, 2, 1], np.int16).reshape(3, 1))
    obj.release()
    obj = orvane.SystemObject("sob_levinson", *v)
    fa, fk, fp = obj.step(orvane.fixed_point(np.array([4, 2, 1]).reshape(3, 1), True, 16, 0))
    obj.release()
    for y, want in ((a, fa), (k, fk), (p, fp)):
        np.testing.assert_array_equal(np.asarray(y.stored_integers), np.asarray(want.stored_integers))
    assert list(np.ravel(a.stored_integers)) == [8192, -4096, 0] and np.ravel(p.stored_integers)[0] == 768


@pytest.mark.parametrize("settings, message", [
    (dict(p=(0, 8, 7)), "dsp:block:outPWordLenError"),
    (dict(a=(1, 16, 15)), "dsp:block:outKFixptTypeError"),
    (dict(p=(1, 16, 15)), "dsp:block:outPFixptTypeError"),
])
def test_fixed_point_refusals(settings, message):
    with pytest.raises(orvane.HostError) as err:
        run_block("blk_levinson", fixpt_params(**settings), [np.array([1.0, 0.5]).reshape(1, 2, 1)], outputs=3,
                  fixed_point=Q14)
    assert err.value.id == message


# ---- Range logging: a real floating-point input runs the fixed-point recursion ----------------

def test_range_logging_runs_the_fixed_point_recursion():
    """r = [1, 0.5] with A given as 16 bits, fraction 15: the quantities keep the input's floating
    type, so a[0] is 1 (not 1 saturated in A's type). Every quantity's range is saved once, by
    label."""
    (a, k, p), labels = run_block_logged("blk_levinson", fixpt_params(a=(0, 16, 15)),
                                         [np.array([1.0, 0.5]).reshape(1, 2, 1)], outputs=3)
    assert list(a[0, :, 0]) == [1, -0.5] and k[0, 0, 0] == -0.5 and p[0, 0, 0] == 0.75
    assert labels == ["A", "Accumulator", "Input", "K", "P", "Product output"]


@pytest.mark.parametrize("dtype", [np.float64, np.float32])
@pytest.mark.parametrize("override, zero_check", [(4, 0), (3, 0), (4, 1)])
def test_range_logging_keeps_floating_bits(dtype, override, zero_check):
    """The logged run computes what the floating run computes, bit for bit, whatever the
    fixed-point settings. Several channels and frames (one channel with a zero power, checked or
    giving infinities and NaN), A in the output or in the work vector."""
    rng = np.random.default_rng(14)
    r = autocorrelations(rng, 6, 3, 2).astype(dtype)
    r[1, :, 1] = 0
    v = fixpt_params(product=(0, 16, 12), acc=(0, 16, 12))
    v[2], v[3] = zero_check, override
    nout = 3 if override == 4 else 2
    logged, _ = run_block_logged("blk_levinson", v, [r], outputs=nout)
    plain = run_block("blk_levinson", params(override=override, zero_check=zero_check), [r], outputs=nout)
    for y, want in zip(logged, plain):
        # Bits, but a NaN's sign: the compiler may commute the operands of a product of NaNs.
        assert y.dtype == want.dtype and np.array_equal(np.isnan(y), np.isnan(want))
        assert y[~np.isnan(y)].tobytes() == want[~np.isnan(want)].tobytes()


def test_range_logging_keeps_complex_input_in_floating_point():
    """The fixed-point recursion is real only: a complex input runs as without logging."""
    rng = np.random.default_rng(15)
    r = autocorrelations(rng, 4, 2, 1, is_complex=True)
    logged, labels = run_block_logged("blk_levinson", fixpt_params(), [r], outputs=3)
    for y, want in zip(logged, run(r)):
        np.testing.assert_array_equal(y, want)
    assert labels == []
