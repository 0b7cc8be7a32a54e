"""blk_vardelay in models against independent references in NumPy and SciPy.

Whole-sample delays against history concatenation (bit for bit); linear interpolation against
x0 + f (x1 - x0) in the same precision and against numpy.interp; FIR interpolation against
scipy.signal.upfirdn of the prototype whose phases the filter columns are; Farrow interpolation
against exact cubic signals with cubic Lagrange coefficients and against
scipy.interpolate.BarycentricInterpolator. Several channels, one delay for all, per channel, per
sample and per sample and channel, frames split over steps, initial conditions.
"""

import numpy as np
import pytest
from scipy import interpolate, signal

from vardelay_model import FARROW, FIR, LINEAR, WHOLE, parameters, run

RNG = np.random.default_rng(7)


def extended(x, history):
    """The history (oldest first, the same for every channel) followed by the input."""
    h = np.repeat(np.asarray(history, dtype=x.dtype).reshape(-1, 1), x.shape[1], axis=1)
    return np.concatenate([h, x], axis=0)


def per_sample(delays, shape):
    """Delays as one value per output sample and channel."""
    d = np.asarray(delays, dtype=float)
    if d.ndim == 0:
        return np.full(shape, float(d))
    if d.shape == shape:
        return d
    if d.ndim == 1 and d.size == shape[1]:
        return np.broadcast_to(d, shape).copy()
    return np.repeat(d.reshape(-1, 1), shape[1], axis=1)


def whole_reference(x, delays, maximum, history):
    """Output n is input n - D, D = trunc(v + 0.5) clipped to [0, maximum]."""
    M = len(history)
    ext = extended(x, history)
    D = np.clip(np.trunc(per_sample(delays, x.shape) + 0.5), 0, maximum).astype(int)
    n = np.arange(x.shape[0])[:, None] + M
    return np.take_along_axis(ext, n - D, axis=0)


def split(delays, shape, lo, hi):
    """Integer delays and fractions after clipping to [lo, hi]."""
    v = per_sample(delays, shape)
    fl = np.floor(v)
    d = np.where(fl < lo, lo, np.where(fl >= hi, hi, fl)).astype(int)
    f = np.where((fl < lo) | (fl >= hi), 0.0, v - fl)
    return d, f


WHOLE_CASES = [
    # name, frame, channels, delays (per step rows / constant), maximum, history
    ("constant delay, frames of 4, 2 channels", 4, 2, 3.0, 6, np.arange(1, 7.0)),
    ("rounding of non-integer delays", 1, 3, [[2.5], [2.49], [0.5], [-0.7], [7.2], [1.0]], 5, np.arange(1, 6.0)),
    ("clipped to the maximum", 4, 1, 40.0, 5, -np.arange(1, 6.0)),
    ("delay longer than the frame", 3, 2, 5.0, 9, np.arange(9.0)),
]


@pytest.mark.parametrize("frame,chans,delays,maximum,history", [c[1:] for c in WHOLE_CASES],
                         ids=[c[0] for c in WHOLE_CASES])
def test_whole_sample_against_history(frame, chans, delays, maximum, history):
    steps = 6
    x = RNG.standard_normal((steps * frame, chans))
    d = np.asarray(delays, dtype=float)
    y = run(parameters(p0=WHOLE, p1=maximum, p4=history), x, d, frame=frame)
    ref_delays = d if d.ndim == 0 else np.repeat(d, frame, axis=0)
    np.testing.assert_array_equal(y, whole_reference(x, ref_delays, maximum, history))


def test_whole_sample_per_sample_delays_across_channels():
    # A column of F delays per step serves both channels; the frame is split over steps.
    frame, steps, M = 4, 5, 7
    x = RNG.standard_normal((frame * steps, 2))
    d = RNG.integers(0, M + 3, (frame * steps, 1)).astype(float)
    y = run(parameters(p0=WHOLE, p1=M), x, d, frame=frame, delay_frame=frame)
    np.testing.assert_array_equal(y, whole_reference(x, d[:, 0], M, np.zeros(M)))


def test_whole_sample_sample_based_per_channel_delays():
    M, steps = 6, 12
    x = RNG.standard_normal((steps, 3))
    d = RNG.integers(0, M + 1, (steps, 3)).astype(float)
    y = run(parameters(p0=WHOLE, p1=M, p2=2), x, d, sample_based=True)
    np.testing.assert_array_equal(y, whole_reference(x, d, M, np.zeros(M)))


def test_whole_sample_without_direct_feedthrough():
    # The smallest delay becomes the frame length.
    frame, M = 4, 8
    x = RNG.standard_normal((frame * 6, 2))
    y = run(parameters(p0=WHOLE, p1=M, p11=1), x, 1.0, frame=frame)
    np.testing.assert_array_equal(y, whole_reference(x, float(frame), M, np.zeros(M)))


def linear_reference(x, delays, lo, hi, history):
    L1 = len(history)
    ext = extended(x, history)
    d, f = split(delays, x.shape, lo, hi)
    f = f.astype(x.dtype)
    n = np.arange(x.shape[0])[:, None] + L1
    x0 = np.take_along_axis(ext, n - d, axis=0)
    x1 = np.take_along_axis(ext, n - d - 1, axis=0)
    acc = x1 - x0
    return x0 + acc * f


LINEAR_CASES = [
    ("double, one delay, frames of 5", np.float64, 5, 2, lambda s: RNG.uniform(0, 12, (s, 1))),
    ("single, one delay", np.float32, 4, 3, lambda s: RNG.uniform(0, 12, (s, 1))),
    ("double, per-sample column", np.float64, 4, 2, lambda s: RNG.uniform(-1, 12, (4 * s, 1))),
    ("single, per sample and channel", np.float32, 3, 2, lambda s: RNG.uniform(0, 11, (3 * s, 2))),
]


@pytest.mark.parametrize("dtype,frame,chans,make", [c[1:] for c in LINEAR_CASES], ids=[c[0] for c in LINEAR_CASES])
def test_linear_in_the_same_precision(dtype, frame, chans, make):
    steps, M = 6, 10
    x = RNG.standard_normal((frame * steps, chans)).astype(dtype)
    history = RNG.standard_normal(M).astype(dtype)
    d = make(steps)
    per_frame = d.shape[0] == steps * frame
    y = run(parameters(p0=LINEAR, p1=M, p4=history), x, d.astype(dtype),
            frame=frame, delay_frame=frame if per_frame else None)
    ref_d = d if per_frame else np.repeat(d, frame, axis=0)
    ref_d = ref_d[:, 0] if ref_d.shape[1] == 1 else ref_d
    ref = linear_reference(x, ref_d.astype(dtype).astype(float), 0, M, history)
    assert y.dtype == dtype
    np.testing.assert_array_equal(y, ref)


def test_linear_on_variable_size_frames():
    # Frames of 4, 2, 0, 3, 1 and 4 rows with a delay per sample in frames of the same rows: the
    # delayed stream is that of the samples one after another.
    rows, M = [4, 2, 0, 3, 1, 4], 10
    n = sum(rows)
    x = RNG.standard_normal((n, 2))
    d = RNG.uniform(-1, M + 1, (n, 1))
    history = RNG.standard_normal(M)
    y = run(parameters(p0=LINEAR, p1=M, p4=history), x, d, frame=4, delay_frame=4, rows_per_step=rows,
            delay_rows_per_step=rows, steps=len(rows))
    np.testing.assert_array_equal(y, linear_reference(x, d[:, 0], 0, M, history))


def test_linear_against_numpy_interp_with_clipping():
    M, steps = 8, 40
    x = RNG.standard_normal((steps, 1))
    d = np.concatenate([RNG.uniform(0, M, steps - 4), [-3.0, np.inf, M + 0.5, -np.inf]])
    y = run(parameters(p0=LINEAR, p1=M, p2=2), x, d.reshape(-1, 1), sample_based=True)
    t = np.arange(steps) - np.clip(d, 0, M)
    ref = np.interp(t, np.arange(steps), x[:, 0], left=0.0)
    np.testing.assert_allclose(y[:, 0], ref, rtol=0, atol=1e-12)


def fir_bank(m, P):
    """A prototype low-pass of m * P taps and its polyphase matrix: column q holds h[q::P]."""
    h = signal.firwin(m * P, 1.0 / P) * P
    return h, np.stack([h[q::P] for q in range(P)], axis=1)


FIR_LAYOUTS = [
    # name, channels, delay layout: "step" one delay per step, "sample" one per sample shared by
    # the channels, "channel" one per channel and step (elements as channels)
    ("one channel, one delay per step", 1, "step"),
    ("3 channels, one delay per step", 3, "step"),
    ("2 channels, a delay per sample", 2, "sample"),
    ("3 channels, a delay per channel", 3, "channel"),
]


@pytest.mark.parametrize("chans,layout", [c[1:] for c in FIR_LAYOUTS], ids=[c[0] for c in FIR_LAYOUTS])
def test_fir_against_upfirdn_of_the_prototype(chans, layout):
    m, P, M = 8, 16, 20
    frame, steps = (1, 24) if layout == "channel" else (4, 8)
    h, H = fir_bank(m, P)
    x = RNG.standard_normal((frame * steps, chans))
    L1 = M + m // 2
    history = RNG.standard_normal(L1)
    shape = {"step": (steps, 1), "sample": (frame * steps, 1), "channel": (steps, chans)}[layout]
    whole = RNG.integers(m // 2 - 1, M - 1, shape)
    d = whole + (RNG.integers(0, P, shape) + 0.2) / P
    if layout == "channel":
        y = run(parameters(p0=FIR, p1=M, p2=2, p3=H, p4=history, p7=P), x, d, sample_based=True)
    else:
        y = run(parameters(p0=FIR, p1=M, p3=H, p4=history, p7=P), x, d,
                frame=frame, delay_frame=frame if layout == "sample" else None)
    dd = per_sample(np.repeat(d, frame, axis=0) if layout == "step" else d, x.shape)
    ph = np.floor((dd - np.floor(dd)) * P + 0.5).astype(int)
    di = np.floor(dd).astype(int)
    n = np.arange(frame * steps)
    ext = extended(x, history)
    for c in range(chans):
        up = signal.upfirdn(h, ext[:, c], up=P)
        ref = up[(n + L1 + m // 2 - 1 - di[:, c]) * P + ph[:, c]]
        np.testing.assert_allclose(y[:, c], ref, rtol=0, atol=1e-12 * np.max(np.abs(ref)))


def test_fir_on_variable_size_frames_with_one_delay_per_step():
    # Three channels side by side (the shared-delay step), frames of varying length, empty ones too.
    m, P, M = 8, 16, 20
    rows = [4, 1, 0, 3, 4, 2, 0, 4]
    n = sum(rows)
    h, H = fir_bank(m, P)
    x = RNG.standard_normal((n, 3))
    L1 = M + m // 2
    history = RNG.standard_normal(L1)
    d = RNG.integers(m // 2 - 1, M - 1, (len(rows), 1)) + (RNG.integers(0, P, (len(rows), 1)) + 0.2) / P
    y = run(parameters(p0=FIR, p1=M, p3=H, p4=history, p7=P), x, d, frame=4, rows_per_step=rows, steps=len(rows))
    dd = np.repeat(d[:, 0], rows)
    ph = np.floor((dd - np.floor(dd)) * P + 0.5).astype(int)
    di = np.floor(dd).astype(int)
    k = np.arange(n)
    ext = extended(x, history)
    assert y.shape == (n, 3)
    for c in range(3):
        up = signal.upfirdn(h, ext[:, c], up=P)
        ref = up[(k + L1 + m // 2 - 1 - di) * P + ph]
        np.testing.assert_allclose(y[:, c], ref, rtol=0, atol=1e-12 * np.max(np.abs(ref)))


def test_fir_phase_rounding_up_carries_a_sample():
    # A fraction whose phase rounds to P uses phase 0 one sample further back.
    m, P, M = 4, 4, 12
    _, H = fir_bank(m, P)
    x = RNG.standard_normal((16, 1))
    carried = run(parameters(p0=FIR, p1=M, p3=H, p7=P), x, 5.9, frame=4)
    whole = run(parameters(p0=FIR, p1=M, p3=H, p7=P), x, 6.0, frame=4)
    np.testing.assert_array_equal(carried, whole)


def lagrange_farrow(N):
    """Farrow matrix of order N - 1 Lagrange interpolation: column i holds the coefficients of
    f^(N-1-i); sample k of the window lies k - (N-1)//2 samples behind the integer delay."""
    e = np.arange(N) - (N - 1) // 2
    C = np.zeros((N, N))
    for k in range(N):
        others = np.delete(e, k)
        basis = np.poly(others) / np.prod(e[k] - others)  # highest power first
        C[k, :] = basis
    return C


def test_farrow_reproduces_a_cubic_exactly():
    N, M, frame, steps = 4, 12, 5, 6
    poly = np.array([0.01, -0.2, 0.5, 1.0])
    t = np.arange(-(M + N // 2), frame * steps, dtype=float)
    sig = np.polyval(poly, t / 10)
    history, x = sig[: M + N // 2], sig[M + N // 2:].reshape(-1, 1)
    d = RNG.uniform(1, M - 2, (frame * steps, 1))
    y = run(parameters(p0=FARROW, p1=M, p3=lagrange_farrow(N), p4=history), x, d, frame=frame, delay_frame=frame)
    ref = np.polyval(poly, (np.arange(frame * steps) - d[:, 0]) / 10)
    np.testing.assert_allclose(y[:, 0], ref, rtol=0, atol=1e-12)


def test_farrow_against_barycentric_interpolation():
    N, M, steps = 4, 10, 30
    x = RNG.standard_normal((steps, 2))
    history = RNG.standard_normal(M + N // 2)
    ext = extended(x, history)
    d = RNG.uniform(1, M - 1, (steps, 2))
    y = run(parameters(p0=FARROW, p1=M, p2=2, p3=lagrange_farrow(N), p4=history), x, d, sample_based=True)
    L1 = M + N // 2
    for n in range(steps):
        for c in range(2):
            di, f = int(np.floor(d[n, c])), d[n, c] - np.floor(d[n, c])
            behind = di + np.arange(N) - (N - 1) // 2  # samples behind the current one
            pts = ext[L1 + n - behind, c]
            value = interpolate.BarycentricInterpolator(behind.astype(float), pts)(di + f)
            assert abs(y[n, c] - value) <= 1e-12 * max(1.0, abs(value))


def test_several_taps_of_one_channel():
    # A delay input of F rows and 3 columns gives three outputs per sample, one per tap (the
    # initial condition must then be one value).
    M, frame, steps = 10, 4, 6
    x = RNG.standard_normal((frame * steps, 1))
    history = np.full(M, 0.3)
    d = RNG.uniform(0, M + 1, (frame * steps, 3))
    y = run(parameters(p0=LINEAR, p1=M, p4=0.3), x, d, frame=frame, delay_frame=frame)
    assert y.shape == (frame * steps, 3)
    for t in range(3):
        np.testing.assert_array_equal(y[:, t], linear_reference(x, d[:, t], 0, M, history)[:, 0])


@pytest.mark.parametrize("mode", [WHOLE, LINEAR])
def test_maximum_delay_below_the_frame_length(mode):
    # The update keeps only the newest samples of a frame longer than the buffer.
    frame, M = 5, 2
    x = RNG.standard_normal((frame * 6, 2))
    d = RNG.uniform(0, M + 1, (frame * 6, 1))
    y = run(parameters(p0=mode, p1=M), x, d, frame=frame, delay_frame=frame)
    ref = whole_reference(x, d[:, 0], M, np.zeros(M)) if mode == WHOLE else linear_reference(x, d[:, 0], 0, M, np.zeros(M))
    np.testing.assert_array_equal(y, ref)


def test_linear_without_direct_feedthrough():
    # The smallest delay becomes the frame length; the update stores the frame.
    frame, M = 4, 10
    x = RNG.standard_normal((frame * 8, 2))
    d = RNG.uniform(0, M + 2, (8, 1))
    y = run(parameters(p0=LINEAR, p1=M, p11=1), x, d, frame=frame)
    np.testing.assert_array_equal(y, linear_reference(x, np.repeat(d[:, 0], frame), frame, M, np.zeros(M)))


def test_one_history_value_per_channel():
    # With one history sample per channel, a row of initial conditions gives each channel its own.
    x = RNG.standard_normal((5, 3))
    ic = np.array([[0.5, -1.5, 2.5]])
    y = run(parameters(p0=WHOLE, p1=1, p2=2, p4=ic), x, np.ones((5, 3)), sample_based=True)
    np.testing.assert_array_equal(y, np.vstack([ic, x[:-1]]))
