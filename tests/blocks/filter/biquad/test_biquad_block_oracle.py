"""blk_biquad in models against scipy.signal.sosfilt, floating point.

Every structure, double and single precision, real and complex input and coefficients, frame- and
sample-based processing over several channels. Scale values are folded into the sections of the
reference (scale value k multiplies section k's numerator, the last one the output). Initial
conditions become sosfilt's zi: the transposed direct form II states are zi; direct form I states
(past section inputs and outputs) go through lfiltic; the direct form II and transposed direct
form I states are built from a past of the section's internal signal w, whose inputs and outputs
go through lfiltic. Tolerances are relative to the largest reference value.
"""

import numpy as np
import pytest
from scipy import signal

from biquad_model import STRUCTURES, parameters, run

TOLERANCE = {False: 1e-12, True: 2e-5}
COMBINATIONS = [(s, i, c) for s in (False, True) for i in (False, True) for c in (False, True)]
COMBO_IDS = ["%s-%sin-%scoef" % ("single" if s else "double", "c" if i else "r", "c" if c else "r")
             for s, i, c in COMBINATIONS]


def rand(rng, shape, is_complex):
    v = rng.uniform(-1, 1, shape)
    return v + 1j * rng.uniform(-1, 1, shape) if is_complex else v


def stable_section(rng, is_complex):
    """b0 b1 b2 1 a1 a2 with poles inside radius 0.9."""
    b = rand(rng, 3, is_complex)
    r = rng.uniform(0.2, 0.9, 2)
    ang = rng.uniform(-np.pi, np.pi, 2)
    poles = r * np.exp(1j * ang)
    if not is_complex:
        poles = np.array([poles[0], np.conj(poles[0])])
    a = np.poly(poles)
    a = a if is_complex else a.real
    return np.concatenate([b, a])


def sos_matrix(rng, sections, is_complex):
    return np.array([stable_section(rng, is_complex) for _ in range(sections)])


def dtype_for(single, is_complex):
    if single:
        return np.complex64 if is_complex else np.float32
    return np.complex128 if is_complex else np.float64


def held(v, single):
    """Values as the filter holds them (single precision for a single input)."""
    v = np.asarray(v)
    if not single:
        return v
    return v.astype(np.complex64 if np.iscomplexobj(v) else np.float32).astype(v.dtype)


def reference(sos, scale, x, zi=None):
    """sosfilt along the rows with the scale values folded into the sections."""
    sos = np.array(sos, dtype=np.complex128)
    n = sos.shape[0]
    scale = np.asarray(scale, dtype=float)
    if scale.size == 1:
        scale = np.concatenate([scale, np.ones(n)])
    sos[:, 3] = 1.0
    sos[:, :3] *= scale[:n, None]
    if zi is None:
        y = signal.sosfilt(sos, x.astype(np.complex128), axis=0)
    else:
        y = signal.sosfilt(sos, x.astype(np.complex128), axis=0, zi=zi)[0]
    return y * scale[n]


def assert_close(y, ref, single):
    y = np.asarray(y)
    assert y.shape == ref.shape
    scale = max(np.max(np.abs(ref)), 1e-30)
    err = np.max(np.abs(y.astype(np.complex128) - ref))
    assert err <= TOLERANCE[single] * scale, "relative error %g" % (err / scale)


def run_filter(structure, sos, scale, x, frame, frame_based=True, **settings):
    params = parameters(p1=STRUCTURES[structure], p2=sos, p3=scale, p9=1 if frame_based else 2, **settings)
    return run(params, x, frame=frame if frame_based else 1)


@pytest.mark.parametrize("single,cin,ccoef", COMBINATIONS, ids=COMBO_IDS)
@pytest.mark.parametrize("frame_based", [True, False], ids=["frame", "sample"])
@pytest.mark.parametrize("structure", list(STRUCTURES))
def test_every_form_and_type_set(structure, frame_based, single, cin, ccoef):
    rng = np.random.default_rng(hash((structure, frame_based, single, cin, ccoef)) % 2**32)
    sos = sos_matrix(rng, 3, ccoef)
    scale = [0.5, 2.0, 1.0, 0.75]
    x = rand(rng, (32, 5), cin).astype(dtype_for(single, cin))
    y = run_filter(structure, sos, scale, x, frame=8, frame_based=frame_based)
    assert y.dtype == dtype_for(single, cin or ccoef)
    assert_close(y, reference(held(sos, single), held(scale, single), x), single)


# ---- Initial conditions ----------------------------------------------------------------------

def zi_from_w_history(sos, w):
    """zi of sosfilt for each section whose internal signal had the past w[k] = (w1, w2) (older
    values zero): its past inputs and outputs through lfiltic."""
    zi = np.zeros((sos.shape[0], 2), dtype=np.complex128)
    for k, (b0, b1, b2, _, a1, a2) in enumerate(sos):
        w1, w2 = w[k]
        x_past = [w1 + a1 * w2, w2]
        y_past = [b0 * w1 + b1 * w2, b0 * w2]
        zi[k] = signal.lfiltic([b0, b1, b2], [1, a1, a2], y_past, x_past)
    return zi


def initial_states(structure, sos, rng):
    """(dialog initial conditions per channel as the block's parameters want them, zi)."""
    L = sos.shape[0]
    if structure == "DF2T":
        s = rng.uniform(-1, 1, (L, 2))
        return {"p6": s.reshape(-1)}, s
    if structure == "DF1":
        xs = rng.uniform(-1, 1, (L, 2))  # past section inputs, newest first
        ys = rng.uniform(-1, 1, (L, 2))  # past section outputs
        zi = np.array([signal.lfiltic(r[:3], [1, r[4], r[5]], ys[k], xs[k]) for k, r in enumerate(sos)])
        return {"p7": xs.reshape(-1), "p8": ys.reshape(-1)}, zi
    w = rng.uniform(-1, 1, (L, 2))
    zi = zi_from_w_history(sos, w)
    if structure == "DF2":
        return {"p6": w.reshape(-1)}, zi
    # Transposed direct form I: numerator pair z0 = b1 w1 + b2 w2, z1 = b2 w1; denominator pair
    # p0 = a1 w1 + a2 w2, p1 = a2 w1.
    z = np.array([[r[1] * w[k][0] + r[2] * w[k][1], r[2] * w[k][0]] for k, r in enumerate(sos)])
    p = np.array([[r[4] * w[k][0] + r[5] * w[k][1], r[5] * w[k][0]] for k, r in enumerate(sos)])
    return {"p7": z.reshape(-1), "p8": p.reshape(-1)}, zi


@pytest.mark.parametrize("frame_based", [True, False], ids=["frame", "sample"])
@pytest.mark.parametrize("structure", list(STRUCTURES))
def test_initial_conditions_through_lfiltic(structure, frame_based):
    rng = np.random.default_rng(7 + STRUCTURES[structure])
    sos = sos_matrix(rng, 2, False)
    ics, zi = initial_states(structure, sos, rng)
    x = rng.uniform(-1, 1, (24, 3))
    y = run_filter(structure, sos, [1.0], x, frame=6, frame_based=frame_based, **ics)
    zi3 = np.repeat(zi[:, :, None], 3, axis=2)  # (sections, 2, channels): the same in each
    ref = reference(sos, [1.0], x, zi=zi3)
    assert_close(y, ref, False)


def test_initial_conditions_per_channel_and_scalar():
    rng = np.random.default_rng(3)
    sos = sos_matrix(rng, 2, False)
    C = 3
    states = rng.uniform(-1, 1, (4, C))  # 2L x C: a column per channel
    x = rng.uniform(-1, 1, (12, C))
    y = run_filter("DF2T", sos, [1.0], x, frame=4, p6=states)
    zi = states.reshape(2, 2, C)  # (section, state, channel)
    assert_close(y, reference(sos, [1.0], x, zi=zi), False)
    # One value fills every state of every channel.
    y = run_filter("DF2T", sos, [1.0], x, frame=4, p6=0.25)
    assert_close(y, reference(sos, [1.0], x, zi=np.full((2, 2, C), 0.25)), False)


# ---- Channels, ports, scale values -----------------------------------------------------------

@pytest.mark.parametrize("single", [False, True], ids=["double", "single"])
def test_many_channels_parallel_equals_one_channel_at_a_time(single):
    """64 channels of 64-sample frames take the parallel path; each channel alone is serial."""
    rng = np.random.default_rng(11)
    sos = sos_matrix(rng, 4, False)
    x = rng.uniform(-1, 1, (128, 64)).astype(np.float32 if single else np.float64)
    y = run_filter("DF2T", sos, [1.0], x, frame=64)
    assert_close(y, reference(held(sos, single), [1.0], x), single)
    for c in (0, 17, 63):
        alone = run_filter("DF2T", sos, [1.0], x[:, c:c + 1], frame=64)
        np.testing.assert_array_equal(y[:, c:c + 1], alone)


def test_leading_denominator_is_not_used():
    rng = np.random.default_rng(5)
    sos = sos_matrix(rng, 2, False)
    halved = sos.copy()
    halved[:, 3] = 0.5
    x = rng.uniform(-1, 1, (16, 2))
    np.testing.assert_array_equal(run_filter("DF2", sos, [1.0], x, frame=4),
                                  run_filter("DF2", halved, [1.0], x, frame=4))


@pytest.mark.parametrize("structure", list(STRUCTURES))
def test_unity_scale_values_are_skipped_with_the_same_result(structure):
    rng = np.random.default_rng(9)
    sos = sos_matrix(rng, 2, False)
    x = rng.uniform(-1, 1, (16, 2))
    for scale in ([2.0, 1.0, 1.0], [0.5, 1.0, 3.0], [1.0]):
        on = run_filter(structure, sos, scale, x, frame=4, p4=1)
        off = run_filter(structure, sos, scale, x, frame=4, p4=0)
        np.testing.assert_array_equal(on, off)
        assert_close(on, reference(sos, scale, x), False)


def constant(name, value):
    return {"name": name, "source": "constant", "value": value}


def run_with_ports(structure, sos, scale, x, frame):
    """Coefficients from input ports 2..4 (constants): numerator 3 x L, denominator 2 x L, scale
    values 1 x (L + 1) when given."""
    import json, os, tempfile
    import orvane
    num = [[float(v) for v in row] for row in sos[:, :3].T]
    den = [[float(v) for v in row] for row in sos[:, 4:].T]
    params = parameters(p0=2, p1=STRUCTURES[structure], p5=1 if scale is not None else 2)
    with tempfile.TemporaryDirectory() as folder:
        np.save(os.path.join(folder, "x.npy"), x)
        blocks = [{"name": "x", "source": "file", "file": "x.npy", "samples_per_frame": frame},
                  constant("n", num), constant("d", den),
                  {"name": "f", "deliverable": "blk_biquad", "parameters": params},
                  {"name": "y", "sink": "npy"}]
        lines = [{"from": "x", "to": "f:1"}, {"from": "n", "to": "f:2"}, {"from": "d", "to": "f:3"},
                 {"from": "f", "to": "y"}]
        if scale is not None:
            blocks.insert(3, constant("s", [[float(v) for v in scale]]))
            lines.append({"from": "s", "to": "f:4"})
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump({"steps": x.shape[0] // frame, "blocks": blocks, "lines": lines}, f)
        return orvane.run_model(path)["y"]


@pytest.mark.parametrize("structure", list(STRUCTURES))
def test_coefficients_from_ports(structure):
    rng = np.random.default_rng(13)
    sos = sos_matrix(rng, 3, False)
    x = rng.uniform(-1, 1, (16, 2))
    scale = [0.5, 2.0, 1.0, 0.75]
    assert_close(run_with_ports(structure, sos, scale, x, 4), reference(sos, scale, x), False)
    # Three inputs: no scale value is applied.
    assert_close(run_with_ports(structure, sos, None, x, 4), reference(sos, [1.0], x), False)


def test_example_lowpass_model():
    """The example model low-pass filters its signal file through two sections."""
    import json
    import os
    import orvane
    folder = os.path.join(os.environ.get("TESSARYN_SOURCE_DIR", "../../../.."), "examples", "models")
    path = os.path.join(folder, "lowpass_biquad.json")
    with open(path) as f:
        sos = np.array(json.load(f)["blocks"][1]["parameters"][2])
    x = np.load(os.path.join(folder, "two_tones.npy"))
    assert_close(orvane.run_model(path)["filtered"], reference(sos, [1.0], x), False)
