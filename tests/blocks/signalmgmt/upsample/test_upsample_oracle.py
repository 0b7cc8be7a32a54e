"""blk_upsample against numpy.repeat and zero insertion (scipy.signal.upfirdn), bit for bit:
single-rate frames, multirate streams in both tasking modes (the multitasking stream is the
single-rate stream of the initial-condition frame followed by the input, one input period late),
several channels and types, and the refusals."""

import os
import sys

import numpy as np
import pytest
from scipy.signal import upfirdn

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "shared"))
import varsize_models as vs  # noqa: E402
from sigmodel import Source, error_of, run  # noqa: E402

RNG = np.random.default_rng(26)
ZERO_INSERTION, REPETITION = 1, 0
SINGLE_RATE, MULTIRATE = 1, 2


def params(N, D=0, ic=0.0, rate=SINGLE_RATE, mode=ZERO_INSERTION, channels=1):
    return [N, D, ic, rate, mode, channels]


def zero_insert(x, N, D):
    """Per column: x[k] at row k*N + D, zeros elsewhere."""
    y = upfirdn([1], x, N, axis=0)
    y = np.vstack([y, np.zeros((N - 1, x.shape[1]), dtype=y.dtype)])[: x.shape[0] * N]
    return np.roll(y, D, axis=0).astype(x.dtype)


def stream(x, N, D, mode):
    return np.repeat(x, N, axis=0) if mode == REPETITION else zero_insert(x, N, D)


@pytest.mark.parametrize("N,D,mode,F", [
    (3, 1, ZERO_INSERTION, 1), (3, 0, ZERO_INSERTION, 4), (4, 3, ZERO_INSERTION, 2),
    (3, 2, REPETITION, 4), (2, 0, REPETITION, 1),
])
def test_single_rate_frames(N, D, mode, F):
    steps, chans = 5, 3
    x = RNG.standard_normal((steps * F, chans))
    y, = run("blk_upsample", params(N, D, 0.0, SINGLE_RATE, mode), [Source(x, frame=F)], steps)
    assert y.shape == (steps * F * N, chans)
    np.testing.assert_array_equal(y, stream(x, N, D, mode))


def test_zero_insertion_offset_examples():
    # [a b] with N = 3: D = 1 gives [0 a 0 0 b 0], D = 0 gives [a 0 0 b 0 0].
    x = np.array([[2.0], [5.0]])
    y1, = run("blk_upsample", params(3, 1), [Source(x, frame=2)], 1)
    y0, = run("blk_upsample", params(3, 0), [Source(x, frame=2)], 1)
    np.testing.assert_array_equal(y1.ravel(), [0, 2, 0, 0, 5, 0])
    np.testing.assert_array_equal(y0.ravel(), [2, 0, 0, 5, 0, 0])


@pytest.mark.parametrize("dtype", [np.float32, np.int8, np.complex128, np.uint16], ids=str)
def test_types_and_complex_zeros(dtype):
    x = (RNG.standard_normal((8, 2)) * 40).astype(dtype)
    if np.iscomplexobj(x):
        x = x + 1j * RNG.standard_normal(x.shape)
    y, = run("blk_upsample", params(3, 2), [Source(x, frame=4)], 2)
    assert y.dtype == x.dtype
    np.testing.assert_array_equal(y, zero_insert(x, 3, 2))


MULTIRATE_CASES = [
    # F, N, D, mode
    (1, 2, 1, ZERO_INSERTION), (1, 3, 0, ZERO_INSERTION), (4, 2, 1, ZERO_INSERTION), (3, 3, 2, ZERO_INSERTION),
    (1, 3, 0, REPETITION), (4, 2, 0, REPETITION), (2, 3, 1, REPETITION),
]


def run_multirate(x, F, N, D, mode, tasking, ic=0.0):
    frames = x.shape[0] // F
    y, = run("blk_upsample", params(N, D, ic, MULTIRATE, mode), [Source(x, period=N, rows=F)], frames * N,
             tasking=tasking)
    return y.reshape(frames * N * F, -1)


@pytest.mark.parametrize("F,N,D,mode", MULTIRATE_CASES)
def test_multirate_single_tasking_is_the_single_rate_stream(F, N, D, mode):
    if mode == REPETITION and D and F > 1:
        pytest.skip("the repetition phase only shifts frames of one sample")
    x = RNG.standard_normal((6 * F, 2))
    y = run_multirate(x, F, N, D, mode, "single")
    np.testing.assert_array_equal(y, stream(x, N, D if mode == ZERO_INSERTION else 0, mode))


@pytest.mark.parametrize("F,N,D,mode", MULTIRATE_CASES)
@pytest.mark.parametrize("ic", [0.5, "per element"])
def test_multirate_multitasking_is_one_input_period_late(F, N, D, mode, ic):
    if mode == REPETITION and D and F > 1:
        pytest.skip("the repetition phase only shifts frames of one sample")
    x = RNG.standard_normal((6 * F, 2))
    first = np.full((F, 2), 0.5) if ic == 0.5 else RNG.standard_normal((F, 2))
    y = run_multirate(x, F, N, D, mode, "multi", ic=0.5 if ic == 0.5 else first)
    late = np.vstack([first, x])[: x.shape[0]]
    np.testing.assert_array_equal(y, stream(late, N, D if mode == ZERO_INSERTION else 0, mode))


def test_empty_initial_condition_gives_zeros():
    x = RNG.standard_normal((4, 1)) + 3
    y = run_multirate(x, 1, 2, 0, REPETITION, "multi", ic=np.zeros((0, 0)))
    np.testing.assert_array_equal(y.ravel(), np.repeat(np.concatenate([[0.0], x.ravel()[:3]]), 2))


def test_factor_one_is_a_copy_in_every_mode():
    x = RNG.standard_normal((8, 2))
    for rate in (SINGLE_RATE, MULTIRATE):
        for mode in (ZERO_INSERTION, REPETITION):
            y, = run("blk_upsample", params(1, 0, 0.0, rate, mode), [Source(x, frame=4)], 2)
            np.testing.assert_array_equal(y, x)


REFUSALS = [
    ("factor 0", params(0), "dsphost:param:notAtLeast"),
    ("factor beyond a host int", params(2.0 ** 31), "dsphost:param:integerOutOfRange"),
    ("factor 2.5", params(2.5), "dsphost:param:notInteger"),
    ("offset equal to the factor", params(3, 3), "dsphost:param:outOfRange"),
    ("rate popup 3", params(2, 0, 0.0, 3), "dsphost:param:invalidPopup"),
    ("single rate, every element a channel", params(3, 0, 0.0, SINGLE_RATE, ZERO_INSERTION, 2),
     "dsp:block:upsampleSingleRateNeedsColumns"),
    ("two initial values for six elements", params(2, 0, [1.0, 2.0], MULTIRATE), "dspshared:block:initCondWrongDims"),
    ("complex initial value, real input", params(2, 0, 1 + 1j, MULTIRATE), "dspshared:block:initCondCmplxInputReal"),
]


@pytest.mark.parametrize("p,expected", [r[1:] for r in REFUSALS], ids=[r[0] for r in REFUSALS])
def test_refusals(p, expected):
    source = Source(np.zeros((8, 3)), frame=2) if p[3] == SINGLE_RATE else Source(np.zeros((8, 3)), period=2, rows=2)
    assert error_of("blk_upsample", p, [source], 4) == expected


def test_unconnected_output_takes_its_size_from_the_input():
    # Found by the model fuzzer: the kernels wrote N samples per input sample into an output the
    # host had sized by default.
    x = RNG.standard_normal((9, 3))
    run("blk_upsample", params(2, 0, 0.0, SINGLE_RATE, REPETITION), [Source(x, frame=3)], 3, outputs=0)


VARSIZE = vs.model_files(os.path.join(os.path.dirname(__file__), "codegen_models"))


@pytest.mark.parametrize("path", VARSIZE, ids=vs.model_ids(VARSIZE))
def test_variable_size_frames_upsample_their_current_rows(path):
    """Single rate, row counts changing every step (0 and 1 included): each step's output is the
    upsampled stream of that step's rows alone, N times as many rows."""
    m = vs.load(path)
    u = vs.block(m, "u") if any(b["name"] == "u" for b in m["blocks"]) else m["blocks"][0]
    N, D, _, rate, mode, _ = vs.block(m, "b")["parameters"]
    assert rate == SINGLE_RATE
    frames = vs.frames(u, m["steps"])
    if "fixed_point" in u:
        scale = 2.0 ** u["fixed_point"]["fraction_length"]
        frames = [np.round(f * scale) for f in frames]  # the source rounds to nearest (no ties here)
    expected = np.concatenate([stream(f, int(N), int(D), mode) if len(f) else f for f in frames])
    sinks = vs.run(path)
    y = vs.numeric(sinks["y0"] if "y0" in sinks else sinks["y"])
    assert y.shape == expected.shape
    np.testing.assert_array_equal(y, expected)
