"""blk_digitalfilter in models against scipy.signal, floating point.

Every structure, double and single precision, real and complex input and coefficients, three
channels in frames of four samples split over several steps. References: lfilter (with lfiltic for
direct-form initial conditions), sosfilt with the scale values folded into the sections, lattices
through the step-up recursion, and direct time-varying sums for per-sample coefficient sets and
tuning. Tolerances are relative to the largest reference value: 1e-12 in double, 1e-5 in single.
"""

import numpy as np
import pytest
from scipy import signal

from digitalfilter_model import FILTER_TYPES, STRUCTURES, parameters, run

TOLERANCE = {np.float64: 1e-12, np.float32: 1e-5}
CHANNELS = 3
FRAME = 4
STEPS = 6


def rand(rng, shape, is_complex):
    v = rng.uniform(-1, 1, shape)
    return v + 1j * rng.uniform(-1, 1, shape) if is_complex else v


def input_signal(rng, is_complex, samples=FRAME * STEPS):
    return rand(rng, (samples, CHANNELS), is_complex)


def stable_denominator(rng, order, is_complex):
    poles = 0.8 * rng.uniform(0.2, 1, order) * np.exp(1j * rng.uniform(-np.pi, np.pi, order))
    if not is_complex:
        poles = np.concatenate([poles[: order // 2], np.conj(poles[: order // 2])])
        if order % 2:
            poles = np.concatenate([poles, [0.5]])
    a = np.poly(poles)
    return a if is_complex else a.real


def step_up(k):
    """Polynomial a (a0 = 1) of reflection coefficients k1..kK."""
    a = np.array([1.0 + 0j])
    for ki in k:
        ext = np.concatenate([a, [0]])
        a = ext + ki * np.conj(ext[::-1])
    return a


def dtype_for(single, is_complex):
    base = np.float32 if single else np.float64
    return (np.complex64 if single else np.complex128) if is_complex else base


def assert_close(y, ref, single):
    y = np.asarray(y)
    assert y.shape == ref.shape
    tol = TOLERANCE[np.float32 if single else np.float64]
    scale = max(np.max(np.abs(ref)), 1e-30)
    err = np.max(np.abs(y.astype(np.complex128) - ref))
    assert err <= tol * scale, "relative error %g" % (err / scale)


def lfilter_channels(b, a, x, zi=None):
    if zi is None:
        return signal.lfilter(b, a, x, axis=0)
    return signal.lfilter(b, a, x, axis=0, zi=zi)[0]


# Type combinations: (single, complex input, complex coefficients).
COMBINATIONS = [(s, i, c) for s in (False, True) for i in (False, True) for c in (False, True)]
COMBO_IDS = ["%s-%sin-%scoef" % ("single" if s else "double", "c" if i else "r", "c" if c else "r")
             for s, i, c in COMBINATIONS]


def rounded(v, single):
    """Coefficients as the filter holds them: in single precision when the input is single."""
    v = np.asarray(v)
    if not single:
        return v
    return v.astype(np.complex64 if np.iscomplexobj(v) else np.float32).astype(v.dtype)


def run_case(params, x, single, is_complex, **kw):
    return run(params, x, frame=FRAME, dtype=dtype_for(single, is_complex), **kw)


@pytest.mark.parametrize("single,cin,ccoef", COMBINATIONS, ids=COMBO_IDS)
@pytest.mark.parametrize("structure", ["DF", "TDF"])
def test_fir(structure, single, cin, ccoef):
    rng = np.random.default_rng(11)
    b = rand(rng, 7, ccoef)
    x = input_signal(rng, cin)
    y = run_case(parameters(p1=FILTER_TYPES["fir"], p2=STRUCTURES[structure], p5=b), x, single, cin)
    xr = x.astype(dtype_for(single, cin)).astype(np.complex128)
    assert_close(y, lfilter_channels(rounded(b, single), [1.0], xr), single)


@pytest.mark.parametrize("single,cin,ccoef", COMBINATIONS, ids=COMBO_IDS)
@pytest.mark.parametrize("structure,taps", [("sym", 7), ("sym", 6), ("antisym", 7),
                                            ("antisym", 6)])
def test_symmetric_fir(structure, taps, single, cin, ccoef):
    rng = np.random.default_rng(12)
    half = rand(rng, (taps + 1) // 2, ccoef)
    sign = 1 if structure == "sym" else -1
    b = np.concatenate([half, sign * half[: taps // 2][::-1]])
    if structure == "antisym" and taps % 2:
        b[taps // 2] = 0
    x = input_signal(rng, cin)
    y = run_case(parameters(p1=FILTER_TYPES["fir"], p2=STRUCTURES[structure], p5=b), x, single, cin)
    xr = x.astype(dtype_for(single, cin)).astype(np.complex128)
    assert_close(y, lfilter_channels(rounded(b, single), [1.0], xr), single)


@pytest.mark.parametrize("single,cin,ccoef", COMBINATIONS, ids=COMBO_IDS)
@pytest.mark.parametrize("kind", ["fir", "allpole"])
def test_lattice(kind, single, cin, ccoef):
    rng = np.random.default_rng(13)
    k = 0.7 * rand(rng, 5, ccoef) / (np.sqrt(2) if ccoef else 1)
    x = input_signal(rng, cin)
    y = run_case(parameters(p1=FILTER_TYPES[kind], p2=STRUCTURES["lattice"], p7=k), x, single, cin)
    a = step_up(rounded(k, single))
    xr = x.astype(dtype_for(single, cin)).astype(np.complex128)
    ref = lfilter_channels(a, [1.0], xr) if kind == "fir" else lfilter_channels([1.0], a, xr)
    assert_close(y, ref, single)


@pytest.mark.parametrize("single,cin,ccoef", COMBINATIONS, ids=COMBO_IDS)
@pytest.mark.parametrize("structure", ["DF", "TDF"])
@pytest.mark.parametrize("a0", [1.0, 2.0])
def test_allpole(structure, a0, single, cin, ccoef):
    rng = np.random.default_rng(14)
    a = a0 * stable_denominator(rng, 4, ccoef)
    x = input_signal(rng, cin)
    y = run_case(parameters(p1=FILTER_TYPES["allpole"], p2=STRUCTURES[structure], p6=a), x, single,
                 cin)
    xr = x.astype(dtype_for(single, cin)).astype(np.complex128)
    assert_close(y, lfilter_channels([1.0], rounded(a, single), xr), single)


@pytest.mark.parametrize("single,cin,ccoef", COMBINATIONS, ids=COMBO_IDS)
@pytest.mark.parametrize("structure", ["DF1", "DF1T", "DF2", "DF2T"])
@pytest.mark.parametrize("a0", [1.0, 2.0])
def test_iir(structure, a0, single, cin, ccoef):
    rng = np.random.default_rng(15)
    b = rand(rng, 4, ccoef)
    a = a0 * stable_denominator(rng, 5, ccoef)
    x = input_signal(rng, cin)
    y = run_case(parameters(p1=FILTER_TYPES["iir"], p2=STRUCTURES[structure], p5=b, p6=a), x,
                 single, cin)
    xr = x.astype(dtype_for(single, cin)).astype(np.complex128)
    assert_close(y, lfilter_channels(rounded(b, single), rounded(a, single), xr), single)


def sections(rng, m, is_complex):
    """5 x m section matrix (b0 b1 b2 a1 a2 per column) of stable sections."""
    cols = []
    for _ in range(m):
        b = rand(rng, 3, is_complex)
        a = stable_denominator(rng, 2, is_complex)
        cols.append(np.concatenate([b, a[1:]]))
    return np.array(cols).T


def sosfilt_reference(sos5, g, x):
    m = sos5.shape[1]
    sos = np.zeros((m, 6), dtype=np.complex128)
    for s in range(m):
        sos[s, :3] = g[s] * sos5[:3, s]
        sos[s, 3] = 1.0
        sos[s, 4:] = sos5[3:, s]
    return g[m] * signal.sosfilt(sos, x, axis=0)


@pytest.mark.parametrize("single,cin,ccoef", COMBINATIONS, ids=COMBO_IDS)
@pytest.mark.parametrize("structure", ["DF1", "DF1T", "DF2", "DF2T"])
def test_sections(structure, single, cin, ccoef):
    rng = np.random.default_rng(16)
    sos5 = sections(rng, 4, ccoef)
    g = rand(rng, 5, ccoef) + 1.5
    x = input_signal(rng, cin)
    y = run_case(parameters(p1=FILTER_TYPES["sos"], p2=STRUCTURES[structure], p8=sos5, p9=g), x,
                 single, cin)
    xr = x.astype(dtype_for(single, cin)).astype(np.complex128)
    assert_close(y, sosfilt_reference(rounded(sos5, single), rounded(g, single), xr), single)


# ---- Initial conditions ---------------------------------------------------------------------

@pytest.mark.parametrize("per_channel", [False, True])
def test_fir_initial_conditions(per_channel):
    rng = np.random.default_rng(21)
    b = rand(rng, 5, False)
    ic = rand(rng, (CHANNELS, 4), False)
    if not per_channel:
        ic[:] = ic[0]
    x = input_signal(rng, False)
    y = run(parameters(p1=1, p2=0, p5=b, p10=ic.ravel() if per_channel else ic[0]), x, frame=FRAME)
    # State values are the past inputs, most recent first.
    ref = np.column_stack([signal.lfilter(b, [1.0], x[:, c], zi=signal.lfiltic(b, [1.0], [], ic[c]))[0]
                           for c in range(CHANNELS)])
    assert_close(y, ref, False)


@pytest.mark.parametrize("structure", ["DF1", "DF1T"])
def test_iir_direct_form_one_initial_conditions(structure):
    """Past inputs and outputs, most recent first, as lfiltic takes them."""
    rng = np.random.default_rng(22)
    b = rand(rng, 4, False)
    a = stable_denominator(rng, 3, False)
    xi = rand(rng, 3, False)
    yi = rand(rng, 3, False)
    x = input_signal(rng, False)
    y = run(parameters(p1=0, p2=STRUCTURES[structure], p5=b, p6=a, p11=xi, p12=yi), x, frame=FRAME)
    if structure == "DF1":
        zi = signal.lfiltic(b, a, yi, xi)
        ref = lfilter_channels(b, a, x, zi=np.tile(zi[:, None], (1, CHANNELS)))
        assert_close(y, ref, False)
    else:
        # The transposed form's states are partial sums: zero input, zero states give the plain
        # response, and the initial states only add their own zero-input response.
        y0 = run(parameters(p1=0, p2=STRUCTURES[structure], p5=b, p6=a), x, frame=FRAME)
        assert_close(y0, lfilter_channels(b, a, x), False)
        assert not np.allclose(y, y0)


@pytest.mark.parametrize("kind", ["iir DF2T", "fir TDF"])
def test_transposed_initial_conditions_are_lfilter_states(kind):
    """The transposed forms keep lfilter's own states: initial conditions are its zi."""
    rng = np.random.default_rng(24)
    b = rand(rng, 4, False)
    a = stable_denominator(rng, 3, False) if kind.startswith("iir") else np.array([1.0])
    zi = rand(rng, (3, CHANNELS), False)
    x = input_signal(rng, False)
    settings = dict(p1=0, p2=5, p5=b, p6=a) if kind.startswith("iir") else dict(p1=1, p2=1, p5=b)
    y = run(parameters(p10=zi.T.ravel(), **settings), x, frame=FRAME)
    assert_close(y, lfilter_channels(b, a, x, zi=zi), False)


def test_sections_initial_conditions_repeat_per_channel():
    rng = np.random.default_rng(23)
    sos5 = sections(rng, 2, False)
    ic = rand(rng, 4, False)
    x = input_signal(rng, False)
    y = run(parameters(p1=3, p2=STRUCTURES["DF2"], p8=sos5, p9=[1, 1, 1], p10=ic), x, frame=FRAME)
    y_all = run(parameters(p1=3, p2=STRUCTURES["DF2"], p8=sos5, p9=[1, 1, 1],
                           p10=np.tile(ic, CHANNELS)), x, frame=FRAME)
    np.testing.assert_array_equal(y, y_all)


# ---- Coefficients from ports, per-sample sets, tuning ---------------------------------------

def direct_fir(h_per_sample, x):
    """y[n] = sum_k h_n[k] x[n-k], h_n the set in use at sample n."""
    n_taps = h_per_sample.shape[1]
    y = np.zeros(x.shape, dtype=np.complex128)
    for n in range(x.shape[0]):
        for k in range(min(n_taps, n + 1)):
            y[n] += h_per_sample[n, k] * x[n - k]
    return y


def direct_df1(b_per_sample, a_per_sample, x):
    y = np.zeros(x.shape, dtype=np.complex128)
    for n in range(x.shape[0]):
        b, a = b_per_sample[n], a_per_sample[n]
        acc = sum(b[k] * x[n - k] for k in range(len(b)) if n - k >= 0)
        acc = acc - sum(a[k] * y[n - k] for k in range(1, len(a)) if n - k >= 0)
        y[n] = acc / a[0]
    return y


def test_fir_coefficients_from_port_one_set_per_frame():
    rng = np.random.default_rng(31)
    h = rand(rng, (STEPS, 5), False)
    x = input_signal(rng, False)
    y = run(parameters(p0=2, p1=1, p2=0, p3=0), x, frame=FRAME, coefficient_signals=[h])
    assert_close(y, direct_fir(np.repeat(h, FRAME, axis=0), x), False)


def test_fir_coefficients_from_port_one_set_per_sample():
    rng = np.random.default_rng(32)
    taps = 4
    h = rand(rng, (STEPS * FRAME, taps), False)
    x = input_signal(rng, False)
    y = run(parameters(p0=2, p1=1, p2=0, p3=1), x, frame=FRAME,
            coefficient_signals=[h.reshape(STEPS, FRAME * taps)])  # a frame's sets in a row
    assert_close(y, direct_fir(h, x), False)


@pytest.mark.parametrize("kind,structure", [("fir", "lattice"), ("allpole", "lattice"),
                                            ("allpole", "DF"), ("fir", "TDF")])
def test_equal_sets_per_sample_match_one_set_per_frame(kind, structure):
    rng = np.random.default_rng(34)
    taps = 3
    k = 0.5 * rand(rng, (STEPS, taps), False)
    if kind == "allpole" and structure == "DF":
        k[:, 0] = 1.0
    x = input_signal(rng, False)
    common = dict(p0=2, p1=FILTER_TYPES[kind], p2=STRUCTURES[structure], p4=1)
    per_frame = run(parameters(p3=0, **common), x, frame=FRAME, coefficient_signals=[k])
    per_sample = run(parameters(p3=1, **common), x, frame=FRAME,
                     coefficient_signals=[np.tile(k, (1, FRAME))])
    np.testing.assert_array_equal(per_sample, per_frame)


@pytest.mark.parametrize("per_sample", [False, True])
def test_iir_coefficients_from_ports(per_sample):
    rng = np.random.default_rng(33)
    sets = STEPS * FRAME if per_sample else STEPS
    b = rand(rng, (sets, 3), False)
    a = np.array([np.concatenate([[1.0], stable_denominator(rng, 2, False)[1:]]) for _ in range(sets)])
    x = input_signal(rng, False)
    shape = (STEPS, -1)
    y = run(parameters(p0=2, p1=0, p2=STRUCTURES["DF1"], p3=int(per_sample), p4=1), x, frame=FRAME,
            coefficient_signals=[b.reshape(shape), a.reshape(shape)])
    rep = 1 if per_sample else FRAME
    assert_close(y, direct_df1(np.repeat(b, rep, axis=0), np.repeat(a, rep, axis=0), x), False)


def first_tuned_sample(h_before, h_after, x, y):
    """The sample from which the output follows the tuned coefficients."""
    for n in range(x.shape[0]):
        hs = np.vstack([np.repeat(h_before[None], n, 0), np.repeat(h_after[None], x.shape[0] - n, 0)])
        if np.allclose(direct_fir(hs, x), y, rtol=0, atol=1e-12):
            return n
    return None


def test_fir_tuning_mid_run():
    rng = np.random.default_rng(41)
    b1, b2 = rand(rng, 5, False), rand(rng, 5, False)
    x = input_signal(rng, False)
    y = run(parameters(p1=1, p2=0, p5=b1), x, frame=FRAME, tune=[(3, 5, b2)])
    n = first_tuned_sample(b1, b2, x, y)
    assert n is not None and n % FRAME == 0 and 0 < n < x.shape[0]


@pytest.mark.parametrize("structure", ["DF1", "DF1T", "DF2", "DF2T"])
def test_iir_tuning_a0_away_from_one(structure):
    """The kernel that ignores a0 must not survive a tuned a0 other than one. The tuning falls
    while the input is still zero, so afterwards the output is a fresh run's."""
    rng = np.random.default_rng(42)
    b = rand(rng, 3, False)
    x = input_signal(rng, False)
    quiet = 3 * FRAME
    x[:quiet] = 0
    y = run(parameters(p1=0, p2=STRUCTURES[structure], p5=b, p6=[1.0, -0.5]), x, frame=FRAME,
            tune=[(2, 6, [2.0, -1.0])])
    ref = np.zeros(x.shape)
    ref[quiet:] = lfilter_channels(b, [2.0, -1.0], x[quiet:])
    assert_close(y, ref, False)


def test_allpole_tuning_a0_to_one():
    rng = np.random.default_rng(43)
    x = input_signal(rng, False)
    y = run(parameters(p1=2, p2=0, p6=[2.0, -0.4]), x, frame=FRAME, tune=[(2, 6, [1.0, -0.2])])
    ys = run(parameters(p1=2, p2=0, p6=[2.0, -0.4]), x, frame=FRAME)
    n = next(i for i in range(x.shape[0]) if not np.allclose(y[i], ys[i]))
    a_per_sample = np.array([[2.0, -0.4]] * n + [[1.0, -0.2]] * (x.shape[0] - n))
    assert_close(y, direct_df1(np.ones((x.shape[0], 1)), a_per_sample, x), False)


def test_sample_based_channels_match_frame_based():
    rng = np.random.default_rng(51)
    b = rand(rng, 6, False)
    x = input_signal(rng, False)
    y_frames = run(parameters(p1=1, p2=0, p5=b), x, frame=FRAME)
    y_samples = run(parameters(p1=1, p2=0, p5=b, p13=2), x, frame=1)
    np.testing.assert_array_equal(y_frames, y_samples)


def test_example_lowpass_model():
    """The example model filters its signal file with the numerator in its own dialog."""
    import json
    import os
    import orvane
    folder = os.path.join(os.environ.get("TESSARYN_SOURCE_DIR", "../../../.."), "examples", "models")
    path = os.path.join(folder, "lowpass_digitalfilter.json")
    with open(path) as f:
        b = json.load(f)["blocks"][1]["parameters"][5]
    x = np.load(os.path.join(folder, "two_tones.npy"))
    y = orvane.run_model(path)["filtered"]
    assert_close(y, signal.lfilter(b, [1.0], x, axis=0), False)


@pytest.mark.parametrize("kind", ["fir sym", "fir lattice", "allpole TDF", "sections DF1T",
                                  "sections DF2"])
def test_tuning_while_silent_equals_a_fresh_run(kind):
    """Every cache re-reads its tuned coefficients; tuned while the input is still zero, the
    output afterwards is that of a fresh run with the new values."""
    rng = np.random.default_rng(44)
    x = input_signal(rng, False)
    quiet = 3 * FRAME
    x[:quiet] = 0
    sos_a, sos_b = sections(rng, 2, False), sections(rng, 2, False)
    setups = {
        "fir sym": (dict(p1=1, p2=7, p5=[1, 2, 2, 1]), 5, [0.5, -1, -1, 0.5]),
        "fir lattice": (dict(p1=1, p2=6, p7=[0.5, 0.2]), 7, [-0.3, 0.6]),
        "allpole TDF": (dict(p1=2, p2=1, p6=[1, -0.5]), 6, [2, 0.5]),
        "sections DF1T": (dict(p1=3, p2=3, p8=sos_a, p9=[1, 2, 1]), 8, sos_b),
        "sections DF2": (dict(p1=3, p2=4, p8=sos_a, p9=[1, 2, 1]), 9, [0.5, 1, 3]),
    }
    settings, index, new = setups[kind]
    y = run(parameters(**settings), x, frame=FRAME, tune=[(2, index, new)])
    fresh_settings = dict(settings)
    fresh_settings["p%d" % index] = new
    fresh = run(parameters(**fresh_settings), x[quiet:], frame=FRAME)
    np.testing.assert_array_equal(y[:quiet], 0)
    np.testing.assert_array_equal(y[quiet:], fresh)
