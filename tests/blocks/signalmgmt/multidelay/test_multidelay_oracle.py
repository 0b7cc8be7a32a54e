"""blk_multidelay against NumPy history shifts, bit for bit: delays per channel and per frame
sample, shorter and longer than the frame, scalar, vector and per-channel initial conditions,
sample-based channels, reset events, and the refusals (fixed texts)."""

import os
import sys

import numpy as np
import pytest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "shared"))
import varsize_models as vs  # noqa: E402
from sigmodel import Source, error_of, run  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "shared"))
from varsize_frames import refusal  # noqa: E402

RNG = np.random.default_rng(108)


def history(ic, dmax, chans, per_channel=False):
    """Each channel's history, oldest first: h[c][i] is the sample i - dmax."""
    ic = np.asarray(ic, dtype=float)
    if ic.size == 1:
        return np.full((chans, dmax), float(ic))
    if per_channel:
        return ic.reshape(1, chans).T.repeat(dmax, axis=1)
    return np.tile(ic.ravel()[:dmax], (chans, 1))


def reference(x, F, delays, h, per_sample=False, resets=()):
    """y[n] = x[n - d] per channel, reading the history for n < d; restarted at reset steps."""
    n_total, chans = x.shape
    dmax = h.shape[1]
    y = np.empty_like(x)
    starts = sorted({0} | {k * F for k in resets})
    bounds = starts + [n_total]
    for a, b in zip(bounds[:-1], bounds[1:]):
        for c in range(chans):
            s = np.concatenate([h[c].astype(x.dtype), x[a:, c]])
            for n in range(a, b):
                d = delays[(n - a) % F] if per_sample else delays[c]
                y[n, c] = s[n - a - d + dmax]
    return y


CASES = [
    # name, F, chans, delays (dialog), per_sample, ic, per-channel ic
    ("per channel, short and long", 4, 3, [[0, 2, 6]], False, 7.0, False),
    ("per channel, beyond the frame, vector", 3, 2, [[3, 5]], False, np.arange(1.0, 8.0), False),
    ("per sample, short", 4, 2, [[0], [1], [2], [3]], True, np.arange(1.0, 5.0), False),
    ("one delay beyond the frame", 2, 3, 5, False, -1.0, False),
    ("unit delay, one value per channel", 2, 2, 1, False, [[5.0, 6.0]], True),
    ("zero delay", 3, 2, 0, False, 0.0, False),
]


@pytest.mark.parametrize("F,chans,delays,per_sample,ic,pc", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_frames_against_history_shifts(F, chans, delays, per_sample, ic, pc):
    steps = 7
    x = RNG.standard_normal((steps * F, chans))
    y, = run("blk_multidelay", [delays, ic, 0], [Source(x, frame=F)], steps)
    flat = np.ravel(delays)
    d = flat if (per_sample or flat.size > 1) else np.full(chans, flat[0])
    h = history(ic, int(flat.max()), chans, pc)
    np.testing.assert_array_equal(y, reference(x, F, d, h, per_sample))


def test_sample_based_elements_are_channels():
    x = RNG.standard_normal((9, 3))
    y, = run("blk_multidelay", [[[1, 2, 4]], 0.5, 0], [x], 9)
    np.testing.assert_array_equal(y.reshape(x.shape), reference(x, 1, [1, 2, 4], history(0.5, 4, 3)))


@pytest.mark.parametrize("dtype", [np.int16, np.complex128, np.float32], ids=str)
def test_types(dtype):
    x = (RNG.standard_normal((12, 2)) * 30).astype(dtype)
    if np.iscomplexobj(x):
        x = x + 1j * RNG.standard_normal(x.shape)
    y, = run("blk_multidelay", [[[1, 5]], 2.0, 0], [Source(x, frame=3)], 4)
    assert y.dtype == x.dtype
    np.testing.assert_array_equal(y, reference(x, 3, [1, 5], history(2.0, 5, 2)))


@pytest.mark.parametrize("mode,reset,events", [
    (4, [0, 0, 1, 0, 0, 2, 0, 0], {2, 5}),
    (1, [0, 0, 1, 1, 0, 0, 1, 0], {2, 6}),
])
def test_reset_events_refill_the_history(mode, reset, events):
    F, chans = 2, 2
    x = RNG.standard_normal((len(reset) * F, chans))
    r = np.array(reset, dtype=float).reshape(-1, 1)
    y, = run("blk_multidelay", [[[1, 3]], 9.0, mode], [Source(x, frame=F), r], len(reset))
    np.testing.assert_array_equal(y, reference(x, F, [1, 3], history(9.0, 3, chans), resets=events))


REFUSALS = [
    ("negative delay", [-1, 0.0, 0], "The delay argument must contain integer values >= 0."),
    ("fractional delay", [1.5, 0.0, 0], "The delay argument must contain integer values >= 0."),
    ("complex delay", [1 + 1j, 0.0, 0], "The delay argument must be real integers."),
    ("reset mode 5", [1, 0.0, 5], "The valid choices for reset port are None=0, Rising=1, Falling=2, Either=3 and "
                                  "Non-zero=4"),
    ("vector of the wrong length", [[[3, 5]], [1.0, 2.0], 0],
     "For vector initial conditions, the length must equal the maximum block delay plus the framesize minus one (6)."),
    ("short delays, wrong length", [[[0, 5]], [1.0, 2.0], 0],
     "The length of the initial conditions vector must equal one more than the maximum block delay (6) when the Delay "
     "parameter contains delays less than the framesize."),
    ("a matrix", [[[3, 5]], np.ones((2, 3)), 0], "Initial conditions must be specified as a vector or a 3-D matrix."),
    ("unit delay, wrong count", [1, [[1.0, 2.0, 3.0]], 0],
     "For initial conditions with frame-based inputs and unit delay, the first dimension must equal 1 and the second "
     "dimension should equal the number of input channels."),
    ("three delays for two channels", [[[1, 2, 3]], 0.0, 0], "dsp:block:delayInputLensDiffer"),
]


@pytest.mark.parametrize("p,expected", [r[1:] for r in REFUSALS], ids=[r[0] for r in REFUSALS])
def test_refusals(p, expected):
    assert error_of("blk_multidelay", p, [Source(np.zeros((6, 2)), frame=2)], 3) == expected


VARSIZE = vs.model_files(os.path.join(os.path.dirname(__file__), "codegen_models"))


@pytest.mark.parametrize("path", VARSIZE, ids=vs.model_ids(VARSIZE))
def test_variable_size_frames_delay_the_stream_of_their_current_rows(path):
    """Row counts 5, 0, 2, 1, 3, 4, 5, 1: every channel is the stream of the current rows
    delayed (a delay per sample follows the sample's row within its frame), the history coming
    from the scalar initial condition."""
    m = vs.load(path)
    frames = vs.frames(vs.block(m, "u"), m["steps"])
    x = vs.input_stream(m)
    delays, ic, _ = vs.block(m, "b")["parameters"]
    d = np.atleast_2d(np.asarray(delays, dtype=int))
    per_sample = d.shape[0] > 1
    row = np.concatenate([np.arange(len(f)) for f in frames])
    chans = x.shape[1]
    expected = np.empty_like(x)
    for n in range(len(x)):
        for c in range(chans):
            k = d[row[n], 0] if per_sample else d[0, c if d.size > 1 else 0]
            expected[n, c] = x[n - k, c] if n >= k else ic
    y = vs.numeric(vs.run(path)["y0"])
    assert y.shape == x.shape
    np.testing.assert_array_equal(y, expected)


def test_variable_size_sample_based_input_may_not_change_its_channels():
    """A sample-based input has one channel per element: a step with fewer elements than the
    buffers were made for stops the run with an id, instead of delaying the wrong channels."""
    m = {"steps": 3, "blocks": [
        {"name": "u", "source": "signal", "value": [[1.0, 2.0]] * 6, "samples_per_frame": 2, "frame": True,
         "rows_per_step": [2, 1, 2]},
        {"name": "s", "deliverable": "blk_frameconvert", "parameters": [0.0, 2.0]},
        {"name": "b", "deliverable": "blk_multidelay", "parameters": [1, 0.0, 0]},
        {"name": "y", "sink": "npy"}],
        "lines": [{"from": "u", "to": "s"}, {"from": "s", "to": "b"}, {"from": "b", "to": "y"}]}
    assert refusal(m).id == "dspshared:block:varSizeChannelsNotSupported"
