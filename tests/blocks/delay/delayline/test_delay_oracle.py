"""blk_delay in models against NumPy history concatenation, bit for bit: every initial-condition
layout, delays of 0, within and beyond a frame, in samples and in frames, frame and sample based,
several channels and types, and reset events of every kind at chosen steps."""

import numpy as np
import pytest

from delay_model import (ELEMENTS, EITHER, FALLING, FRAMES, NONZERO, RISING, events, parameters,
                         reference, run)

RNG = np.random.default_rng(20)


def histories(delays, chans, ic, per_channel, per_element):
    """Each channel's history, output first."""
    d = np.broadcast_to(np.asarray(delays), (chans,))
    ic = np.asarray(ic, dtype=float)
    out = []
    for c in range(chans):
        if per_channel and per_element:
            out.append(ic.reshape(-1, chans, order="C")[:, c] if ic.ndim == 2 else ic[c * d[c]:(c + 1) * d[c]])
        elif per_element:
            out.append(ic.ravel())
        elif per_channel:
            out.append(np.full(d[c], ic.ravel()[c]))
        else:
            out.append(np.full(d[c], float(ic)))
    return out


CASES = [
    # name, frame, chans, delays (samples), units factor, per_channel, per_element, ic
    ("delays 0, 2 and 6 across a frame of 4", 4, 3, [0, 2, 6], None, 0, 0, 7.0),
    ("delay 1 and 9, per channel", 4, 2, [1, 9], None, 1, 0, [-1.0, 2.0]),
    ("delay equal to the frame", 4, 2, 4, None, 0, 0, 3.0),
    ("whole frames, two blocks, per channel", 4, 2, 8, None, 1, 0, [5.0, 6.0]),
    ("whole frames, along the line", 4, 2, 8, None, 0, 1, np.arange(1.0, 9.0)),
    ("whole frames, full history", 3, 2, 6, None, 1, 1, np.arange(12.0).reshape(6, 2)),
    ("delay 3 along the line", 4, 2, 3, None, 0, 1, [1.0, 2.0, 3.0]),
    ("delay 5 full history (ring)", 2, 3, 5, None, 1, 1, np.arange(15.0).reshape(5, 3)),
    ("delays in frames 1 and 2", 3, 2, [3, 6], 3, 1, 0, [8.0, 9.0]),
    ("single-sample frames, delay 3", 1, 2, 3, None, 0, 0, -2.0),
]


@pytest.mark.parametrize("frame,chans,delays,units,pc,pe,ic", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_frame_based_against_history(frame, chans, delays, units, pc, pe, ic):
    steps = 7
    x = RNG.standard_normal((steps * frame, chans))
    dialog_delays = np.asarray(delays) // units if units else delays
    p = parameters(units=FRAMES if units else 1, delays=dialog_delays, per_channel=pc, per_element=pe, ic=ic)
    y = run(p, x, frame=frame)
    np.testing.assert_array_equal(y, reference(x, frame, histories(delays, chans, ic, pc, pe)))


@pytest.mark.parametrize("dtype", [np.float32, np.int16, np.complex128], ids=str)
def test_element_types_and_complexity(dtype):
    frame, chans = 4, 2
    x = (RNG.standard_normal((6 * frame, chans)) * 100).astype(dtype)
    if np.iscomplexobj(x):
        x = x + 1j * RNG.standard_normal(x.shape)
    y = run(parameters(delays=[3, 6], per_channel=1, ic=[4.0, -5.0]), x, frame=frame)
    np.testing.assert_array_equal(y, reference(x, frame, histories([3, 6], chans, [4.0, -5.0], 1, 0)))


def test_sample_based_channels():
    # One row per step, each element a channel with its own delay.
    x = RNG.standard_normal((9, 3))
    y = run(parameters(delays=[0, 2, 5], per_channel=1, ic=[1.0, 2.0, 3.0], processing=ELEMENTS), x)
    np.testing.assert_array_equal(y.reshape(x.shape), reference(x, 1, histories([0, 2, 5], 3, [1.0, 2.0, 3.0], 1, 0)))


RESET = [0, 1, 1, 0, -1, 0, 0, 2, 0, -3, -3, 1]
RESET_CASES = [
    ("rising", RISING), ("falling", FALLING), ("either", EITHER), ("non-zero", NONZERO),
]


@pytest.mark.parametrize("layout", [("ring and short", [2, 6], 1), ("frame layout", 8, 0)], ids=lambda l: l[0])
@pytest.mark.parametrize("mode", [c[1] for c in RESET_CASES], ids=[c[0] for c in RESET_CASES])
def test_reset_refills_the_line(mode, layout):
    _, delays, pc = layout
    frame, chans = 4, 2
    ic = [10.0, 20.0] if pc else 10.0
    x = RNG.standard_normal((len(RESET) * frame, chans))
    y = run(parameters(delays=delays, per_channel=pc, ic=ic, reset=mode), x, frame=frame, reset=RESET)
    fired = events(RESET, mode)
    assert fired, "the reset sequence must fire in every mode"
    np.testing.assert_array_equal(y, reference(x, frame, histories(delays, chans, ic, pc, 0), fired))


@pytest.mark.parametrize("r,mode,expected", [
    ([-1, 0, 1, 0, -1, 0, -1], RISING, {1, 5}), ([-1, 0, 1, 0, -1, 0, -1], FALLING, {3, 6}),
    ([-1, 0, 1, 0, -1, 0, -1], EITHER, {1, 3, 5, 6}), ([-1, 0, 1, 0, -1, 0, -1], NONZERO, {0, 2, 4, 6}),
    ([-1, 0, 0, 1], RISING, {1, 3}), ([1, 0, 0, -1], FALLING, {1, 3}), ([0, 1, 1, 0], EITHER, {1, 3})])
def test_edge_model(r, mode, expected):
    # Hand-worked: reaching zero fires once, leaving it the same way at the next step does not
    # fire again, staying at zero for a step forgets how it was reached.
    assert events(r, mode) == expected
