"""blk_sinewave in models against the same angles through the C library's sin, cos and fmod (as
Python's math module calls them), bit for bit where the order of operations is fixed; the
analytic signal within a bound that grows with the sample count; the differential recursion's
amplitude held over long runs; the table-lookup modes against tables built in the stated order."""

import math

import numpy as np
import pytest

from sine_model import (COMPLEX, CONTINUOUS, DIFF, MEMORY, TABLE, TRIG, TWO_PI, channel, full_table, parameters,
                        quadrant, quarter_table, quarter_walk, run, trig_reference)

A = [1.0, 2.5, -0.75]
F = [100.0, 37.0, -250.0]
P = [0.5, -1.0, 7.0]


@pytest.mark.parametrize("single", [False, True], ids=["double", "single"])
@pytest.mark.parametrize("cplx", [False, True], ids=["real", "complex"])
def test_continuous_is_the_sine_of_the_task_time(single, cplx):
    y = run(parameters(A, F, P, mode=CONTINUOUS, complexity=COMPLEX if cplx else 1, dtype=1 if single else 0), 9)
    assert y.shape == (9, 3)
    for k in range(9):
        t = float(k)  # a continuous-only model runs at the base period 1
        for c in range(3):
            a, f, p = A[c], F[c], P[c]
            if single:
                w = np.float32(t * TWO_PI)
                x = np.float32(np.float32(w * np.float32(f)) + np.float32(p))
                s, co = np.float32(math.sin(float(x))), np.float32(math.cos(float(x)))
                ref = complex(np.float32(co * np.float32(a)), np.float32(s * np.float32(a))) if cplx else \
                    np.float32(s * np.float32(a))
            else:
                x = (t * TWO_PI) * f + p
                ref = complex(math.cos(x) * a, math.sin(x) * a) if cplx else math.sin(x) * a
            assert y[k, c] == ref, (k, c)


@pytest.mark.parametrize("single", [False, True], ids=["double", "single"])
@pytest.mark.parametrize("cplx", [False, True], ids=["real", "complex"])
@pytest.mark.parametrize("spf", [1, 16])
def test_trigonometric_mode_bit_for_bit(single, cplx, spf):
    steps, ts = 40 // spf + 3, 1e-3
    y = run(parameters(A, F, P, method=TRIG, complexity=COMPLEX if cplx else 1, ts=ts, spf=spf, frame=1,
                       dtype=1 if single else 0), steps)
    assert y.shape == (steps * spf, 3)
    for c in range(3):
        ref = trig_reference(A[c], F[c], P[c], ts, spf, steps * spf, cplx, single)
        np.testing.assert_array_equal(y[:, c], ref)


def test_trigonometric_analytic_signal_stays_within_a_growing_bound():
    # A phase step that is not a binary fraction: the accumulated phase drifts by rounding only.
    ts, n, f, p, a = 1.0 / 3000.0, 20000, 123.0, 0.3, 1.7
    y = run(parameters(a, f, p, method=TRIG, complexity=COMPLEX, ts=ts, spf=1000, frame=1), n // 1000)[:, 0]
    k = np.arange(n)
    exact = a * np.exp(1j * (2 * np.pi * f * k * ts + p))
    eps = np.finfo(float).eps
    bound = a * (k + 1) * 16 * eps * 2 * np.pi
    assert np.all(np.abs(y - exact) <= bound)


def test_trigonometric_negative_frequency_wraps_from_below_zero():
    ts, spf = 1e-3, 8
    y = run(parameters(1.0, -125.0, 0.0, method=TRIG, ts=ts, spf=spf), 3)[:, 0]
    np.testing.assert_array_equal(y, trig_reference(1.0, -125.0, 0.0, ts, spf, 24))


@pytest.mark.parametrize("single", [False, True], ids=["double", "single"])
def test_differential_mode_keeps_its_amplitude(single):
    a, f, p, ts, spf, steps = 2.0, 123.0, 0.25, 1.0 / 3000.0, 1000, 100
    y = run(parameters(a, f, p, method=DIFF, complexity=COMPLEX, ts=ts, spf=spf, frame=1, dtype=1 if single else 0),
            steps)[:, 0]
    eps = np.finfo(np.float32 if single else float).eps
    assert np.max(np.abs(np.abs(y.astype(complex)) - a)) <= 16 * eps * a
    # The phase drifts at most by rounding per sample.
    k = np.arange(steps * spf)
    err = np.abs(y - a * np.exp(1j * (2 * np.pi * f * k * ts + p)))
    assert np.all(err <= a * (k + 1) * 8 * eps)


def test_differential_first_sample_is_the_phase_offset():
    a, f, p = 1.5, [50.0, 20.0], [0.7, -0.2]
    y = run(parameters(a, f, p, method=DIFF, ts=1e-3, spf=4), 1)
    for c in range(2):
        assert y[0, c] == pytest.approx(a * math.sin(p[c]), abs=1e-15)
        assert y[1, c] == pytest.approx(a * math.sin(2 * math.pi * f[c] * 1e-3 + p[c]), abs=1e-14)


@pytest.mark.parametrize("cplx", [False, True], ids=["real", "complex"])
@pytest.mark.parametrize("single", [False, True], ids=["double", "single"])
def test_full_period_tables_bit_for_bit(cplx, single):
    a, f, p, ts, spf, steps = [1.0, 3.0], [125.0, 250.0], [0.3, -2.0], 1e-3, 5, 6
    y = run(parameters(a, f, p, method=TABLE, complexity=COMPLEX if cplx else 1, ts=ts, spf=spf,
                       dtype=1 if single else 0), steps)
    for c in range(2):
        tsamp = ts * spf / spf
        n = math.floor(1.0 / (f[c] * tsamp) + 0.5)
        xs = [i * f[c] * TWO_PI * tsamp + p[c] for i in range(n)]
        if cplx:
            table = [complex(a[c] * math.cos(x), a[c] * math.sin(x)) for x in xs]
        else:
            table = full_table(a[c], f[c], p[c], ts, spf)
        ref = np.array([table[k % n] for k in range(steps * spf)])
        if single:
            ref = ref.astype(np.complex64 if cplx else np.float32)
        np.testing.assert_array_equal(y[:, c], ref)


@pytest.mark.parametrize("phase", [0.0, math.pi / 2, -math.pi / 2, 3 * math.pi / 2, math.pi])
def test_quarter_period_tables_walk_up_and_down(phase):
    a, f, ts, spf, steps = 2.0, 125.0, 1e-3, 8, 3
    y = run(parameters(a, f, phase, method=TABLE, table=MEMORY, ts=ts, spf=spf), steps)[:, 0]
    table = quarter_table(a, f, ts, spf)
    q = quadrant(phase)
    walk = quarter_walk(table, q, len(table) - 1 if q & 1 else 0, steps * spf)
    ref = np.array([-v if neg else v for v, neg in walk])
    np.testing.assert_array_equal(y, ref)
    # The table gives the sine of the phase at every sample, to rounding.
    k = np.arange(steps * spf)
    np.testing.assert_allclose(y, a * np.sin(2 * np.pi * f * k * ts + phase), atol=1e-14)


def test_quarter_period_complex_output_starts_at_the_peak():
    a, f, ts = 1.0, 125.0, 1e-3
    y = run(parameters(a, f, 0.0, method=TABLE, table=MEMORY, complexity=COMPLEX, ts=ts, spf=8), 2)[:, 0]
    k = np.arange(16)
    assert y[0] == complex(1.0, 0.0)
    np.testing.assert_allclose(y, np.exp(2j * np.pi * f * k * ts), atol=1e-15)


@pytest.mark.parametrize("quarter", [False, True], ids=["full", "quarter"])
def test_shared_table_scales_each_channel(quarter):
    a, f, ts, spf, steps = [1.0, -2.0, 0.5], 125.0, 1e-3, 4, 5
    kw = dict(table=MEMORY) if quarter else {}
    y = run(parameters(a, f, 0.0, method=TABLE, ts=ts, spf=spf, **kw), steps)
    one = run(parameters(1.0, f, 0.0, method=TABLE, ts=ts, spf=spf, **kw), steps)[:, 0]
    for c in range(3):
        np.testing.assert_array_equal(y[:, c], one * a[c])


def test_integer_table_output_negates_in_its_type():
    f, ts, spf = 125.0, 1e-3, 8
    y = run(parameters(30000.0, f, 0.0, method=TABLE, table=MEMORY, ts=ts, spf=spf, dtype=4), 2)[:, 0]
    assert y.dtype == np.int16
    table = [int(math.floor(abs(v) + 0.5)) * (1 if v >= 0 else -1) for v in quarter_table(30000.0, f, ts, spf)]
    walk = quarter_walk(table, 0, 0, 16)
    np.testing.assert_array_equal(y, [-v if neg else v for v, neg in walk])


@pytest.mark.parametrize("spf, step", [(4, 2), (1, 4)], ids=["frames", "samples"])
def test_tuning_restarts_the_phase_at_the_time_of_the_next_step(spf, step):
    # Tuned values are processed before the step they first serve: the phase is set again at that
    # step's time (step * frame), so the wave goes on without jumping back by a frame.
    p = parameters(1.0, 100.0, 0.0, method=TRIG, ts=1e-3, spf=spf)
    steps = 2 * step
    y = run(p, steps, extra={"tune": [{"step": step, "block": "s", "parameter": 1, "value": 3.0}]})[:, 0]
    n = step * spf
    np.testing.assert_array_equal(y[:n], trig_reference(1.0, 100.0, 0.0, 1e-3, spf, n))
    np.testing.assert_array_equal(y[n:], trig_reference(3.0, 100.0, (100.0 * (n * 1e-3)) * TWO_PI, 1e-3, spf,
                                                        steps * spf - n))
