"""blk_chirp in models: against scipy.signal.chirp within the first sweep for each method (1e-9
absolute in double), against a Python model of the block's own order of operations for period
wraps, phase continuation and bidirectional sweeps, frames split over steps, single precision,
tuning, the guarded corners, the refusals, and sob_chirp against the block."""

import os
import sys
import warnings

import numpy as np
import pytest
from scipy.signal import chirp

import orvane

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from source_model import error_of, run  # noqa: E402

COS, LINEAR, LOG, QUAD = 1, 2, 3, 4
TWO_PI = 6.283185307179586


def params(kind, f0, f1, tg, T, phase=0.0, ts=1e-3, N=10, mode=1, single=1):
    return [kind, mode, f0, f1, tg, T, phase, ts, N, single, 1]


def simulate(p, samples):
    N = p[8]
    (y,), _ = run("blk_chirp", p, steps=samples // N)
    return y.ravel()


def model(kind, f0, f1, tg, T, phase, ts, n, bidirectional):
    """The block's sweep in double, sample by sample, with its wrap and direction rule."""
    d = abs(f1 - f0)
    rev = f1 <= f0
    if kind in (COS, LINEAR):
        B = d / tg
        M = f0 if f1 > f0 else f0 - B * T
        P = B * T * T + T * M if kind == COS else 0.5 * T * B * T + T * M
    elif kind == LOG:
        M, B = f1 / f0, tg / np.log(f1 / f0)
        P = (M ** (T / tg) - 1) * (f0 * B)
    else:
        B, M = (d / (tg * tg), f0) if f1 > f0 else (d / (2 * T - tg) / tg, f0 - d / (2 * T - tg) / tg * T * T)
        P = (B / 3) * T ** 3 + T * M

    def theta(t, rev):
        u = T - t
        w = TWO_PI
        if kind == COS:
            return w * B * t * t + w * M * t if not rev else w * P - u * (w * B) * u - u * (w * M)
        if kind == LINEAR:
            b = w * B * 0.5
            return b * t * t + w * M * t if not rev else w * P - u * (w * M) - u * b * u
        if kind == QUAD:
            a = w * B / 3
            return t ** 3 * a + w * M * t if not rev else w * P - u * (w * M) - u ** 3 * a
        c = w * B * f0
        return (M ** (t / tg) - 1) * c if not rev else w * P - (M ** (u / tg) - 1) * c

    out, t, acc = [], 0.0, 0.0
    for _ in range(n):
        th = theta(t, rev)
        th = th - np.trunc(th / TWO_PI) * TWO_PI
        out.append(np.cos(th + acc + phase))
        t += ts
        if t > T + 2.220446049250313e-16:
            t -= T
            if t > T + 2.220446049250313e-16:  # a sweep shorter than a sample: whole periods
                t -= np.floor(t / T) * T
                while t > T + 2.220446049250313e-16:
                    t -= T
            acc = (th + acc) - np.trunc((th + acc) / TWO_PI) * TWO_PI
            if bidirectional:
                rev = not rev
    return np.array(out)


@pytest.mark.parametrize("method,kind", [("linear", LINEAR), ("logarithmic", LOG), ("quadratic", QUAD)])
@pytest.mark.parametrize("f0,f1", [(10.0, 100.0), (120.0, 15.0)], ids=["up", "down"])
def test_first_sweep_against_scipy(method, kind, f0, f1):
    if kind == LOG and f1 < f0:
        pytest.skip("a logarithmic sweep needs f1 above f0")
    # A quadratic down-sweep runs time-reversed: its vertex lies at the sweep time, which equals
    # the target time here.
    reversed_quad = kind == QUAD and f1 < f0
    tg, T = (1.0, 1.0) if reversed_quad else (0.8, 1.0)
    y = simulate(params(kind, f0, f1, tg, T, N=10), 1000)
    t = np.arange(1000) * 1e-3
    ref = chirp(t, f0, tg, f1, method, vertex_zero=not reversed_quad)
    np.testing.assert_allclose(y, ref, rtol=0, atol=1e-9)


def test_swept_cosine_first_sweep():
    y = simulate(params(COS, 5.0, 50.0, 1.0, 1.0, phase=0.3), 1000)
    t = np.arange(1000) * 1e-3
    np.testing.assert_allclose(y, np.cos(TWO_PI * (5.0 + 45.0 * t) * t + 0.3), rtol=0, atol=1e-9)


@pytest.mark.parametrize("kind", [COS, LINEAR, LOG, QUAD])
@pytest.mark.parametrize("mode", [1, 2], ids=["one-way", "bidirectional"])
def test_wraps_and_directions_against_the_model(kind, mode):
    f0, f1, tg, T, ts = 20.0, 90.0, 0.25, 0.3, 1e-3
    y = simulate(params(kind, f0, f1, tg, T, 0.5, ts, N=8, mode=mode), 1600)
    np.testing.assert_allclose(y, model(kind, f0, f1, tg, T, 0.5, ts, 1600, mode == 2), rtol=0, atol=1e-9)


def test_single_precision_follows_double():
    y = simulate(params(LINEAR, 10.0, 100.0, 1.0, 1.0, single=2), 500)
    assert y.dtype == np.float32
    np.testing.assert_allclose(y, chirp(np.arange(500) * 1e-3, 10, 1, 100), atol=2e-3)


def test_log_sweep_with_equal_frequencies_is_defined():
    # The guard leaves B and M at 0: a constant output of cos(initial phase), the same every run.
    a = simulate(params(LOG, 50.0, 50.0, 1.0, 1.0, phase=0.2), 40)
    np.testing.assert_array_equal(a, np.full(40, a[0]))
    np.testing.assert_allclose(a[0], np.cos(0.2), rtol=0, atol=1e-15)


def test_sweep_shorter_than_a_sample_keeps_time_in_range():
    # T = Ts / 2: the block's time wraps by whole periods instead of drifting upwards.
    ts = 1e-3
    y = simulate(params(LINEAR, 10.0, 20.0, 0.5e-3, 0.5e-3, ts=ts, N=10), 200)
    np.testing.assert_allclose(y, model(LINEAR, 10.0, 20.0, 0.5e-3, 0.5e-3, 0, ts, 200, False),
                               rtol=0, atol=1e-9)


def test_large_phase_stays_finite_and_exact():
    # A 1 MHz sweep over 1e4 s: phases far beyond the int32 range are reduced in floating point.
    p = params(LINEAR, 1e6, 1e6 + 1.0, 1e4, 1e4, ts=0.37, N=4)
    (y,), _ = run("blk_chirp", p, steps=5)
    np.testing.assert_allclose(y.ravel(), model(LINEAR, 1e6, 1e6 + 1.0, 1e4, 1e4, 0, 0.37, 20, False),
                               rtol=0, atol=1e-6)


def test_tuning_recomputes_the_sweep():
    p = params(LINEAR, 10.0, 100.0, 1.0, 1.0, N=10)
    tune = [{"step": 5, "block": "b", "parameter": 4, "value": 200.0}]
    (y,), _ = run("blk_chirp", p, steps=10, tune=tune)
    assert np.all(np.isfinite(y)) and not np.array_equal(y.ravel(), simulate(p, 100))


@pytest.mark.parametrize("p,message", [
    (params(LINEAR, 10, 100, 2.0, 1.0), "dsp:block:targetTimeWrongValue"),
    (params(LINEAR, 10, 100, 0.0, 1.0), "dsphost:param:notGreaterThan"),
    (params(LOG, 100, 10, 1.0, 1.0), "dsp:block:initialFreqWrongValue"),
    (params(LINEAR, -1, 100, 1.0, 1.0), "dsphost:param:notAtLeast"),
    (params(LINEAR, 10, 100, 1.0, 1.0, ts=0.0), "dsphost:param:notGreaterThan"),
    (params(5, 10, 100, 1.0, 1.0), "dsphost:param:invalidPopup"),
], ids=["target after sweep", "target time 0", "log down", "negative f0", "sample time 0", "kind 5"])
def test_refusals(p, message):
    assert error_of("blk_chirp", p) == message


def test_target_time_equal_to_sweep_time_is_accepted():
    assert error_of("blk_chirp", params(LINEAR, 10, 100, 1.0, 1.0)) is None


def test_system_object_equals_block():
    p = params(QUAD, 30.0, 5.0, 0.2, 0.25, 0.1, N=5, mode=2)
    block = simulate(p, 500)
    obj = orvane.SystemObject("sob_chirp", *p)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        got = np.concatenate([np.asarray(obj.step()).ravel() for _ in range(100)])
    np.testing.assert_array_equal(got, block)
