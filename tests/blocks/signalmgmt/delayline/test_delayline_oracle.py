"""blk_delayline against sliding_window_view of each channel's initial conditions followed by its
stream, bit for bit: lines shorter and longer than the frame, with and without the current input,
scalar, vector and matrix initial conditions, several channels and types, the enable input, and the
refusals."""

import os
import sys

import numpy as np
import pytest
from numpy.lib.stride_tricks import sliding_window_view

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "shared"))
from sigmodel import Source, error_of, run  # noqa: E402

RNG = np.random.default_rng(28)


def params(M, ic=0.0, include=0, enable=0, out_buffer=1, frame_out=1):
    return [M, ic, include, enable, out_buffer, frame_out]


def history(ic, M, chans):
    ic = np.asarray(ic)
    if ic.size == 1:
        return np.full((M, chans), ic.ravel()[0])
    if ic.ndim == 2 and min(ic.shape) > 1:
        return ic
    return np.repeat(ic.reshape(-1, 1), chans, axis=1)


def reference(x, F, M, ic, include, steps):
    """Output column of each step: the M samples ending before the frame (or with it)."""
    chans = x.shape[1]
    s = np.vstack([history(ic, M, chans).astype(x.dtype), x])
    out = []
    for k in range(steps):
        start = k * F + (F if include else 0)
        out.append(np.stack([sliding_window_view(s[:, c], M)[start] for c in range(chans)], axis=1))
    return np.vstack(out)


CASES = [
    # M, F, chans, include, ic
    (4, 1, 1, 0, 0.0),
    (4, 1, 1, 1, 0.0),
    (4, 1, 2, 1, [1.0, 2.0, 3.0, 4.0]),
    (5, 2, 2, 0, -1.5),                                  # circular, offset 0, 2, 4, 1, 3
    (5, 2, 3, 1, np.arange(15.0).reshape(5, 3)),         # 2F < M with the current input
    (6, 4, 2, 1, np.arange(6.0)),                        # F < M <= 2F with the current input
    (6, 4, 2, 0, np.arange(12.0).reshape(6, 2)),         # F < M without it
    (3, 3, 2, 0, 2.0),                                   # F = M
    (3, 3, 2, 1, 2.0),
    (2, 3, 2, 1, 9.0),                                   # frame longer than the line, stateless
    (2, 5, 2, 0, [7.0, 8.0]),                            # frame longer, previous frame's tail
    (7, 1, 3, 0, np.arange(21.0).reshape(7, 3)),
]


@pytest.mark.parametrize("M,F,chans,include,ic", CASES)
def test_against_sliding_windows(M, F, chans, include, ic):
    steps = 9
    x = RNG.standard_normal((steps * F, chans))
    y, = run("blk_delayline", params(M, ic, include), [Source(x, frame=F)], steps)
    np.testing.assert_array_equal(y, reference(x, F, M, ic, include, steps))


@pytest.mark.parametrize("dtype", [np.float32, np.int16, np.complex128, np.uint8], ids=str)
def test_types_and_complexity(dtype):
    M, F, steps = 5, 2, 6
    x = (RNG.standard_normal((steps * F, 2)) * 50).astype(dtype)
    if np.iscomplexobj(x):
        x = x + 1j * RNG.standard_normal(x.shape)
    y, = run("blk_delayline", params(M, 3.0, 1), [Source(x, frame=F)], steps)
    assert y.dtype == x.dtype
    np.testing.assert_array_equal(y, reference(x, F, M, 3.0, 1, steps))


def test_one_dimensional_input_is_one_channel():
    M, W, steps = 6, 4, 5
    x = RNG.standard_normal((steps, W))  # one row per step: a 1-D vector of W samples
    y, = run("blk_delayline", params(M, 0.5, 0), [x], steps)
    np.testing.assert_array_equal(y.reshape(-1, 1), reference(x.reshape(-1, 1), W, M, 0.5, 0, steps))


def test_disabled_steps_keep_the_output_while_the_line_advances():
    M, F, steps = 4, 1, 8
    x = np.arange(1.0, steps + 1).reshape(-1, 1)
    enable = np.array([1, 1, 0, 0, 1, 0, 1, 1], dtype=bool).reshape(-1, 1)
    y, = run("blk_delayline", params(M, 0.0, 0, enable=1), [Source(x, frame=F), enable], steps)
    full = reference(x, F, M, 0.0, 0, steps).reshape(steps, M)
    expected, last = [], np.zeros(M)
    for k in range(steps):
        if enable[k, 0]:
            last = full[k]
        expected.append(last)
    np.testing.assert_array_equal(y.reshape(steps, M), np.array(expected))


@pytest.mark.parametrize("frame_out", [0, 1], ids=["sample-based output", "frame-based output"])
def test_output_frame_status_follows_its_parameter_not_the_input(frame_out):
    # A frame-based input: the sink lays out a frame-based output as frames down the rows and a
    # sample-based one as one M x channels matrix per step.
    M, F, chans, steps = 3, 2, 2, 2
    x = RNG.standard_normal((steps * F, chans))
    y, = run("blk_delayline", params(M, 0.0, 0, frame_out=frame_out), [Source(x, frame=F)], steps)
    expected = reference(x, F, M, 0.0, 0, steps)
    if frame_out:
        np.testing.assert_array_equal(y, expected)
    else:
        np.testing.assert_array_equal(y, expected.reshape(steps, M, chans))


REFUSALS = [
    ("size 0", params(0), "dsphost:param:notGreaterThan"),
    ("size -3", params(-3), "dsphost:param:notGreaterThan"),
    ("size 2.5", params(2.5), "dsphost:param:notInteger"),
    ("size beyond a host int", params(2.0 ** 31), "dsphost:param:integerOutOfRange"),
    ("two sizes", params([2, 3]), "dsphost:param:notScalar"),
    ("vector of 3 for a line of 4", params(4, [1.0, 2.0, 3.0]), "dsp:block:initCondVecWrongSize"),
    ("matrix of the wrong shape", params(4, np.ones((4, 3))), "dsp:block:initCondMatWrongSize"),
    ("complex values, real input", params(4, 1 + 2j), "dspshared:block:initCondCmplxInputReal"),
    ("check box 2", params(4, 0.0, 2), "dsphost:param:invalidCheckbox"),
]


@pytest.mark.parametrize("p,expected", [r[1:] for r in REFUSALS], ids=[r[0] for r in REFUSALS])
def test_refusals(p, expected):
    assert error_of("blk_delayline", p, [Source(np.zeros((8, 2)), frame=2)], 4) == expected
