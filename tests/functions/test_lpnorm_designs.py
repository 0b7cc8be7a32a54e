"""fn_firlpnorm and fn_iirgroupdelay: designs checked with scipy.signal.freqz and group_delay
against their targets and the error they report, minimum-phase zeros with numpy.roots, and the
starting designs (refusals: test_refusals.py)."""

import math
import os
import subprocess
import sys

import numpy as np
import pytest
from scipy.signal import freqz, group_delay, remez

import orvane

EMPTY = np.zeros((0, 0))
LOWPASS = dict(edges=np.array([0, 0.4, 0.5, 1.0]), f=np.array([0, 0.4, 0.5, 1.0]),
               a=np.array([1, 1, 0, 0.0]), w=np.array([1, 1, 4, 4.0]))


def fir(N, p, density=16, initial=EMPTY, minphase=0, design=LOWPASS):
    return orvane.call("fn_firlpnorm", float(N), design["edges"], design["f"], design["a"], design["w"],
                       np.array(p, float), float(density), initial, float(minphase), nargout=2)


def factored_to_poly(gain, coeffs):
    poly = np.array([gain])
    for k in range(0, len(coeffs) - 1, 2):
        poly = np.convolve(poly, [1.0, coeffs[k], coeffs[k + 1]])
    if len(coeffs) % 2:
        poly = np.convolve(poly, [1.0, coeffs[-1]])
    return poly


def fir_grid(N, design, density):
    bands = design["edges"].reshape(-1, 2)
    widths = bands[:, 1] - bands[:, 0]
    M = density * (N + 1)
    counts = [int(np.floor(w / widths.sum() * M + 0.5)) for w in widths[:-1]]
    counts.append(M - sum(counts))
    return np.concatenate([lo * np.pi + np.arange(n) * (hi - lo) * np.pi / (n - 1)
                           for (lo, hi), n in zip(bands, counts)])


@pytest.mark.parametrize("N,minphase", [(20, 0), (21, 0), (20, 1), (15, 1)])
def test_fir_error_is_the_p_norm_of_the_freqz_magnitude(N, minphase):
    p, density = 32, 16
    h, err = fir(N, [p, p], density, minphase=minphase)
    h = h.ravel()
    poly = factored_to_poly(h[0], h[1:]) if minphase else h
    grid = fir_grid(N, LOWPASS, density)
    _, H = freqz(poly, worN=grid)
    D = np.interp(grid, np.pi * LOWPASS["f"], LOWPASS["a"])
    W = np.interp(grid, np.pi * LOWPASS["f"], LOWPASS["w"])
    E = W * np.abs(np.abs(H) - D)
    A = E.max()
    assert err[0, 0] == pytest.approx(np.sum((E / A) ** p) ** (1 / p) * A, rel=1e-8)
    # A working lowpass: the weighted error stays near the reported norm on a dense band grid.
    dense = np.concatenate([np.linspace(0, 0.4, 300), np.linspace(0.5, 1, 300)]) * np.pi
    _, Hd = freqz(poly, worN=dense)
    Ed = np.interp(dense, np.pi * LOWPASS["f"], LOWPASS["w"]) * np.abs(
        np.abs(Hd) - np.interp(dense, np.pi * LOWPASS["f"], LOWPASS["a"]))
    assert Ed.max() < 1.2 * err[0, 0] < 0.3
    if minphase:
        assert np.abs(np.roots(poly)).max() <= 1 + 1e-9


def test_fir_continuation_meets_a_two_band_target():
    h, err = fir(30, [2, 128], minphase=1)
    poly = factored_to_poly(h[0, 0], h[0, 1:])
    _, H = freqz(poly, worN=np.pi * np.array([0.0, 0.2, 0.4, 0.5, 0.75, 1.0]))
    np.testing.assert_allclose(np.abs(H[:3]), 1, atol=0.05)
    assert (np.abs(H[3:]) < 0.02).all()
    assert np.abs(np.roots(poly)).max() <= 1 + 1e-9


def test_fir_starting_designs_and_reflection():
    # pmin > pmax: no descent; error 0. Direct mode starts from the product of the initial zero
    # pairs, N // 2 of them shared among the bands by width, evenly inside each band.
    for N in (6, 7):
        h, err = fir(N, [4, 2])
        assert err[0, 0] == 0
        first = int(np.floor(0.4 / 0.9 * (N // 2) + 0.5))
        expected = np.array([1.0])
        for lo, hi, z in ((0, 0.4, first), (0.5, 1.0, N // 2 - first)):
            for l in range(1, z + 1):
                c = np.cos((lo + l * (hi - lo) / (z + 1)) * np.pi)
                expected = np.convolve(expected, [1, -1.6 * c, 0.64])
        expected = np.concatenate([expected, np.zeros(N + 1 - len(expected))])
        np.testing.assert_allclose(h[0], expected, atol=1e-15)
    # Minimum phase, no descent: a pair of radius 1.25 comes back at 0.8 with the gain times
    # 1.5625; a double root at 2 (cosine parameter 1) comes back split and reflected to 0.5.
    a = 0.3
    initial = np.array([1.0, -2 * 1.25 * a, 1.25 ** 2, -4.0, 4.0])
    h, err = fir(4, [4, 2], initial=initial, minphase=1)
    np.testing.assert_allclose(h[0], [1.5625 * 4, -2 * 0.8 * a, 0.64, -1.0, 0.25], rtol=1e-14)
    _, H0 = freqz(factored_to_poly(1.0, initial[1:]), worN=16)
    _, H1 = freqz(factored_to_poly(h[0, 0], h[0, 1:]), worN=16)
    np.testing.assert_allclose(np.abs(H1), np.abs(H0), rtol=1e-12)


UNWEIGHTED = dict(LOWPASS, w=np.ones(4))


def band_responses(h):
    _, P = freqz(h, worN=np.pi * np.linspace(0, 0.4, 1000))
    _, S = freqz(h, worN=np.pi * np.linspace(0.5, 1, 1000))
    return np.abs(P), np.abs(S)


@pytest.mark.parametrize("p", [[2, 2], [2, 128]])
def test_fir_order_128_direct_design_stays_finite(p):
    # The start (64 zero pairs' product) has coefficients near 1e10: the quadratic form of |H|^2
    # rounds below 0 at hundreds of grid points, which once made every coefficient NaN and
    # reported an error of 0 (or -1 for p = 2 alone).
    h, err = fir(128, p, design=UNWEIGHTED)
    h = h.ravel()
    assert np.isfinite(h).all() and 0 < err[0, 0] < 1
    P, S = band_responses(h)
    if p[1] == 128:
        assert 20 * np.log10(S.max()) <= -30
        assert np.abs(P - 1).max() <= 0.1


def test_fir_direct_design_beats_the_linear_phase_equiripple():
    # The magnitude alone is fitted, so the near-minimax design at p = 128 is at least as good as
    # the linear-phase equiripple filter of the same order (which fixes the phase too).
    h, _ = fir(32, [2, 128], design=UNWEIGHTED)
    P, S = band_responses(h.ravel())
    Pr, Sr = band_responses(remez(33, [0, 0.2, 0.25, 0.5], [1, 0]))
    assert max(np.abs(P - 1).max(), S.max()) <= max(np.abs(Pr - 1).max(), Sr.max())


def test_fir_start_outside_the_range_of_doubles_is_refused():
    # |H|^2 of these coefficients overflows: the descent has nowhere to go.
    with pytest.raises(orvane.HostError) as raised:
        fir(4, [2, 8], initial=np.full(5, 1e200))
    assert raised.value.id == "dsp:quasinewton:ZebErr"
    assert "exponent 2" in raised.value.message


def test_fir_start_too_far_in_scale_is_refused():
    # The 128 zero pairs' product has coefficients near 1e37: every step (tens at most) vanishes
    # in rounding, and the design once handed back that start (or NaN) as its result.
    with pytest.raises(orvane.HostError) as raised:
        fir(256, [2, 128], design=UNWEIGHTED)
    assert raised.value.id == "dsp:quasinewton:ZebErr"
    assert "no step changes the weighted error" in raised.value.message


def test_fir_double_zero_at_the_origin_is_kept():
    # A factor 1 + 0 z^-1 + 0 z^-2 has radius 0 and no angle: it comes back as given.
    h, _ = fir(4, [4, 2], initial=np.array([2.0, 0.0, 0.0, -0.5, 0.25]), minphase=1)
    np.testing.assert_array_equal(h, [[2.0, 0.0, 0.0, -0.5, 0.25]])


def test_fir_target_met_exactly_reports_zero():
    design = dict(edges=np.array([0, 1.0]), f=np.array([0, 1.0]), a=np.array([1, 1.0]), w=np.ones(2))
    h, err = fir(2, [2, 8], initial=np.array([1.0, 0, 0]), design=design)
    assert err[0, 0] == 0
    np.testing.assert_array_equal(h, [[1, 0, 0]])


F = np.linspace(0, 0.6, 25)
DELAY = dict(edges=np.array([0, 0.6]), f=F, D=5 * np.exp(-((F - 0.3) / 0.15) ** 2))
EQUALIZER = dict(edges=np.array([0, 0.6]), f=F, D=8 - 6 * (F / 0.6) ** 2)


def iir(N, p, R=0.99, density=20, offset=0.0, initial=EMPTY, design=DELAY, w=None):
    w = np.ones_like(design["f"]) if w is None else w
    return orvane.call("fn_iirgroupdelay", float(N), design["edges"], design["f"], design["D"], w, R,
                       np.array(p, float), float(density), offset, initial, nargout=2)


def allpass_delay(coeffs, omega):
    A = factored_to_poly(1.0, coeffs.ravel())
    return group_delay((A[::-1], A), omega)[1], np.abs(np.roots(A)) if len(A) > 1 else np.zeros(0)


@pytest.mark.parametrize("design,N,R,tol", [(EQUALIZER, 8, 0.99, 0.02), (DELAY, 10, 0.6, 0.05),
                                         (DELAY, 6, 0.99, 0.05)])
def test_iir_group_delay_follows_the_target(design, N, R, tol):
    omega = np.pi * np.linspace(0, 0.6, 400)
    target = np.interp(omega, np.pi * design["f"], design["D"])
    a0, off0 = iir(N, [4, 2], R, design=design)
    a, off = iir(N, [2, 128], R, design=design)
    gd0, _ = allpass_delay(a0, omega)
    gd, radii = allpass_delay(a, omega)
    err0 = np.abs(gd0 - (target + off0[0, 0])).max()
    err = np.abs(gd - (target + off[0, 0])).max()
    assert err < tol < 0.1 * err0
    assert radii.max() <= R * (1 + 1e-12)


def test_iir_starting_designs():
    # No descent: the initial offset, and an initial denominator returned as given.
    initial = np.array([-0.5, 0.81, 0.3, 0.25])
    a, off = iir(4, [8, 2], offset=2.5, initial=initial)
    np.testing.assert_allclose(a[0], initial, rtol=1e-14, atol=1e-16)
    assert off[0, 0] == 2.5
    # The placed poles stay inside 0.95 R.
    a, _ = iir(8, [8, 2], R=0.9)
    _, radii = allpass_delay(a, np.zeros(1))
    assert radii.max() < 0.95 * 0.9 + 1e-12
    # A real pole cannot be designed, but is returned untouched when no descent runs.
    with pytest.raises(orvane.HostError) as raised:
        iir(5, [2, 8])
    assert (raised.value.id, raised.value.message) == ("dsp:geval:ZebErr", "First-order sections not supported")
    a, _ = iir(5, [8, 2])
    assert a.shape == (1, 5)


def test_iir_start_off_its_bounds_is_moved_onto_them_and_designed():
    # A double pole at z = 1 (cosine parameter 1, radius 1) has no finite group delay at w = 0;
    # the first active-set update moves it onto the bounds, where the design goes on (its
    # not-finite objective once poisoned the first Hessian into a conditioning error).
    a, off = iir(4, [2, 8], initial=np.array([-2.0, 1.0, -0.5, 0.81]))
    gd, radii = allpass_delay(a, np.pi * np.linspace(0, 0.6, 400))
    assert np.isfinite(a).all() and np.isfinite(off[0, 0]) and np.isfinite(gd).all()
    assert radii.max() <= 0.99 * (1 + 1e-12)


def test_iir_pole_on_the_unit_circle_at_a_grid_point_is_refused():
    # R = 1 keeps the pole pair at radius 1 and angle 0.4 pi, the first grid point of the second
    # band: its group delay there is 0/0. The pole's cosine must be the very value the design
    # takes at that grid point, the C library's cos(0.4 * pi): numpy's vectorised cos may differ
    # from it in the last bit, which puts the pole next to the grid point, not on it.
    design = dict(DELAY, edges=np.array([0, 0.3, 0.4, 0.6]))
    initial = np.array([-0.5, 0.81, -2 * math.cos(0.4 * math.pi), 1.0])
    with pytest.raises(orvane.HostError) as raised:
        iir(4, [2, 8], R=1.0, initial=initial, design=design)
    assert raised.value.id == "dsp:newton:ZebErr"
    assert "exponent 2" in raised.value.message and "not finite" in raised.value.message


def test_iir_design_is_the_same_on_any_number_of_library_threads():
    """The Newton steps' rcond, eig and inv run on the calling thread: the design is bit for bit
    the same whatever thread count the linear algebra library is given."""
    script = ("import sys, numpy as np, orvane\n"
              "F = np.linspace(0, 0.6, 25)\n"
              "a, off = orvane.call('fn_iirgroupdelay', 20.0, np.array([0, 0.6]), F, 8 - 6 * (F / 0.6) ** 2,"
              " np.ones_like(F), 0.99, np.array([2, 128.0]), 20.0, 0.0, np.zeros((0, 0)), nargout=2)\n"
              "sys.stdout.write((a.tobytes() + off.tobytes()).hex())\n")
    runs = [subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, check=True,
                           env=dict(os.environ, OPENBLAS_NUM_THREADS=threads)).stdout for threads in ("1", "4")]
    assert runs[0] and runs[0] == runs[1]
