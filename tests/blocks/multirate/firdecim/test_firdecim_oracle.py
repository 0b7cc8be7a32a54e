"""blk_firdecim in models against scipy.signal.upfirdn(h, x, down=D), floating point.

Both structures, single and double precision, real and complex data and coefficients, frame- and
sample-based processing over several channels, every input offset, frame lengths and
coefficient counts that are and are not multiples of D, phase lengths 1, 2, 3 and more,
coefficients from the port, and multirate processing in both tasking modes with the output
timing checked. Tolerances are relative to the largest reference value.
"""

import numpy as np
import pytest
from scipy import signal

from firdecim_model import DF, FRAME, MULTIRATE, SAMPLE, SINGLE_RATE, TDF, parameters, run

TOLERANCE = {False: 1e-12, True: 1e-5}
TYPE_SETS = [(s, i, c) for s in (False, True) for i in (False, True) for c in (False, True)]
TYPE_IDS = ["%s-%sin-%scoef" % ("single" if s else "double", "c" if i else "r", "c" if c else "r")
            for s, i, c in TYPE_SETS]


def rand(rng, shape, is_complex):
    v = rng.uniform(-1, 1, shape)
    return v + 1j * rng.uniform(-1, 1, shape) if is_complex else v


def dtype_for(single, is_complex):
    if single:
        return np.complex64 if is_complex else np.float32
    return np.complex128 if is_complex else np.float64


def held(v, single):
    v = np.asarray(v)
    if not single:
        return v
    return v.astype(np.complex64 if np.iscomplexobj(v) else np.float32).astype(v.dtype)


def reference(h, x, D, offset=0, structure=DF):
    """upfirdn along the rows. The direct form's first output follows the input of phase D-1,
    which the offset moves; the transposed form always starts a block at the first input."""
    o = offset % D if structure == DF else 0
    xp = np.concatenate([np.zeros((o,) + x.shape[1:], dtype=x.dtype), x]) if o else x
    y = signal.upfirdn(np.asarray(h, dtype=np.complex128), xp.astype(np.complex128), down=D, axis=0)
    return y[1:] if o else y


def assert_close(y, ref, single):
    y = np.asarray(y)
    ref = ref[:y.shape[0]]
    assert y.shape == ref.shape, (y.shape, ref.shape)
    scale = max(np.max(np.abs(ref)), 1e-30)
    err = np.max(np.abs(y.astype(np.complex128) - ref))
    assert err <= TOLERANCE[single] * scale, "relative error %g" % (err / scale)


@pytest.mark.parametrize("single,cin,ccoef", TYPE_SETS, ids=TYPE_IDS)
@pytest.mark.parametrize("processing", [FRAME, SAMPLE], ids=["frame", "sample"])
@pytest.mark.parametrize("structure", [DF, TDF], ids=["df", "tdf"])
def test_every_structure_and_type_set(structure, processing, single, cin, ccoef):
    rng = np.random.default_rng([structure, processing, single, cin, ccoef])
    D, N = 3, 11  # N not a multiple of D: m = 4
    h = rand(rng, N, ccoef)
    x = rand(rng, (48, 3), cin).astype(dtype_for(single, cin))
    rate = SINGLE_RATE if processing == FRAME else MULTIRATE
    y = run(parameters(h=h, D=D, rate=rate, processing=processing, structure=structure), x,
            frame=12 if processing == FRAME else 1)
    assert y.dtype == dtype_for(single, cin or ccoef)
    assert_close(y, reference(held(h, single), x, D), single)


# Phase lengths 1, 2, 3 and more; coefficient counts that are and are not multiples of D; the
# dot-product and vector-primitive kernels from their thresholds on (36 and 90 for real double).
SHAPES = [(4, 4), (4, 3), (3, 6), (3, 5), (2, 6), (5, 23), (4, 144), (2, 179), (1, 7), (1, 1)]


@pytest.mark.parametrize("D,N", SHAPES, ids=["D%d-N%d" % s for s in SHAPES])
@pytest.mark.parametrize("processing", [FRAME, SAMPLE], ids=["frame", "sample"])
@pytest.mark.parametrize("structure", [DF, TDF], ids=["df", "tdf"])
def test_phase_lengths(structure, processing, D, N):
    rng = np.random.default_rng([D, N, structure, processing])
    h = rng.uniform(-1, 1, N)
    x = rng.uniform(-1, 1, (10 * D * 4, 2))
    rate = SINGLE_RATE if processing == FRAME or D == 1 else MULTIRATE
    y = run(parameters(h=h, D=D, rate=rate, processing=processing, structure=structure), x,
            frame=2 * D if processing == FRAME else 1)
    assert_close(y, reference(h, x, D), False)


@pytest.mark.parametrize("offset", range(0, 9))
@pytest.mark.parametrize("structure", [DF, TDF], ids=["df", "tdf"])
def test_every_input_offset(structure, offset):
    rng = np.random.default_rng(offset)
    D, h = 4, rng.uniform(-1, 1, 10)
    x = rng.uniform(-1, 1, (64, 2))
    y = run(parameters(h=h, D=D, offset=offset, structure=structure), x, frame=8)
    assert_close(y, reference(h, x, D, offset, structure), False)


@pytest.mark.parametrize("structure", [DF, TDF], ids=["df", "tdf"])
@pytest.mark.parametrize("frame", [2, 5, 7])
def test_arbitrary_frame_lengths(structure, frame):
    """Frames that are not multiples of D: the output length varies from step to step and the
    open period carries over."""
    rng = np.random.default_rng(frame)
    D, h = 3, rng.uniform(-1, 1, 8)
    x = rng.uniform(-1, 1, (frame * 12, 2))
    y = run(parameters(h=h, D=D, structure=structure, p29=1), x, frame=frame)
    assert_close(y, reference(h, x, D, 0, structure), False)


@pytest.mark.parametrize("ccoef", [False, True], ids=["rcoef", "ccoef"])
@pytest.mark.parametrize("processing", [FRAME, SAMPLE], ids=["frame", "sample"])
@pytest.mark.parametrize("structure", [DF, TDF], ids=["df", "tdf"])
def test_coefficients_from_the_port(structure, processing, ccoef):
    """The polyphase buffer is rebuilt from the port before every step."""
    rng = np.random.default_rng([structure, processing, ccoef])
    D, N, steps = 3, 7, 16
    h = rand(rng, N, ccoef)
    frame = 6 if processing == FRAME else 1
    x = rng.uniform(-1, 1, (frame * steps, 2))
    rate = SINGLE_RATE if processing == FRAME else MULTIRATE
    y = run(parameters(D=D, rate=rate, processing=processing, structure=structure, p0=2), x, frame=frame,
            coefficient_signal=np.tile(h, (steps, 1)))
    assert_close(y, reference(h, x, D), False)


@pytest.mark.parametrize("tasking", ["single", "multi"])
@pytest.mark.parametrize("structure", [DF, TDF], ids=["df", "tdf"])
def test_multirate_frames_lag_one_output_frame(structure, tasking):
    """The output period is D input periods; the first output frame holds the initial
    conditions, then each output frame holds the D input frames before it."""
    rng = np.random.default_rng(7)
    D, F, h = 4, 8, rng.uniform(-1, 1, 9)
    x = rng.uniform(-1, 1, (F * D * 5, 2))
    y = run(parameters(h=h, D=D, rate=MULTIRATE, structure=structure, ic=7.0), x, frame=F, tasking=tasking)
    ref = reference(h, x, D)
    assert y.shape[0] == 5 * F
    assert np.all(y[:F] == 7.0)
    assert_close(y[F:], ref[:4 * F], False)


@pytest.mark.parametrize("tasking", ["single", "multi"])
@pytest.mark.parametrize("structure", [DF, TDF], ids=["df", "tdf"])
def test_multirate_samples_have_no_latency(structure, tasking):
    rng = np.random.default_rng(8)
    D, h = 3, rng.uniform(-1, 1, 7)
    x = rng.uniform(-1, 1, (30, 4))
    y = run(parameters(h=h, D=D, rate=MULTIRATE, processing=SAMPLE, structure=structure), x, frame=1,
            tasking=tasking)
    assert y.shape[0] == 10
    assert_close(y, reference(h, x, D), False)


def test_transposed_form_ignores_the_offset():
    rng = np.random.default_rng(9)
    h, x = rng.uniform(-1, 1, 6), rng.uniform(-1, 1, (24, 1))
    a = run(parameters(h=h, D=3, offset=0, structure=TDF), x, frame=6)
    b = run(parameters(h=h, D=3, offset=2, structure=TDF), x, frame=6)
    assert np.array_equal(a, b)


def test_multirate_with_decimation_one_is_single_rate():
    rng = np.random.default_rng(10)
    h, x = rng.uniform(-1, 1, 5), rng.uniform(-1, 1, (12, 2))
    a = run(parameters(h=h, D=1, rate=MULTIRATE), x, frame=4)
    b = run(parameters(h=h, D=1, rate=SINGLE_RATE), x, frame=4)
    assert np.array_equal(a, b)
    assert_close(a, reference(h, x, 1), False)


def test_example_model():
    """examples/models/decimate_two_tones.json against upfirdn of its own signal file."""
    import json
    import os
    import orvane
    folder = os.path.join(os.environ["TESSARYN_SOURCE_DIR"], "examples", "models")
    path = os.path.join(folder, "decimate_two_tones.json")
    with open(path) as f:
        h = json.load(f)["blocks"][1]["parameters"][1]
    x = np.load(os.path.join(folder, "two_tones.npy"))
    y = orvane.run_model(path)["decimated"]
    assert y.shape == (512, 1)
    assert_close(y, reference(h, x, 4), False)


@pytest.mark.parametrize("structure", [DF, TDF], ids=["df", "tdf"])
def test_tuned_coefficients_take_effect_at_the_next_step(structure):
    """The dialog coefficients are tunable: the polyphase run-time parameter is rebuilt, and the
    periods that start after the tuning use the new coefficients."""
    import json
    import os
    import tempfile
    import orvane
    from firdecim_model import model_dict
    rng = np.random.default_rng(12)
    h1, h2 = rng.uniform(-1, 1, 6), rng.uniform(-1, 1, 6)
    x = rng.uniform(-1, 1, (64, 2))
    with tempfile.TemporaryDirectory() as folder:
        np.save(os.path.join(folder, "x.npy"), x)
        m = model_dict(parameters(h=h1, D=2, structure=structure), 8, 8)
        m["tune"] = [{"step": 3, "block": "f", "parameter": 2, "value": h2.tolist()}]
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(m, f)
        y = orvane.run_model(path)["y"]
        m["tune"][0]["value"] = h2[:4].tolist()
        with open(path, "w") as f:
            json.dump(m, f)
        with pytest.raises(orvane.HostError) as raised:
            orvane.run_model(path)
        assert raised.value.id == "dsp:block:polyPhCoefWrongNum"
        assert "tuning" in raised.value.message
    before, after = reference(h1, x, 2), reference(h2, x, 2)
    assert_close(y[:12], before[:12], False)
    if structure == DF:
        # The direct form keeps past inputs: every period that starts after the tuning is the
        # new filter's (with offset 0 the period ending at the step's first sample began before).
        assert_close(y[13:], after[13:32], False)
    else:
        # The transposed form keeps partial sums formed with the old coefficients for a while.
        assert_close(y[12 + 3:], after[12 + 3:32], False)
