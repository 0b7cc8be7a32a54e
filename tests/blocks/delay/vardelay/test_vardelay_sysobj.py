"""sob_vardelay, the system-object build of the variable fractional delay source: the same results
as the block for every mode (its interpolating modes read the current frame straight from the
input and store it at the update), frames of varying length, and the channel guard."""

import warnings

import numpy as np
import pytest

import orvane
from test_vardelay_oracle import fir_bank, lagrange_farrow, linear_reference
from vardelay_model import FARROW, FIR, LINEAR, WHOLE, parameters, run

RNG = np.random.default_rng(11)
M = 12
_, H = fir_bank(8, 8)

MODES = [
    ("whole sample", dict(p0=WHOLE, p1=M)),
    ("linear", dict(p0=LINEAR, p1=M)),
    ("FIR", dict(p0=FIR, p1=M, p3=H, p7=8)),
    ("FIR, small-delay action 2", dict(p0=FIR, p1=M, p3=H, p7=8, p9=2)),
    ("Farrow", dict(p0=FARROW, p1=M, p3=lagrange_farrow(4))),
    ("Farrow, small-delay action 2", dict(p0=FARROW, p1=M, p3=lagrange_farrow(4), p10=2)),
]


def object_parameters(**settings):
    p = parameters(**settings)
    return [np.asarray(v, dtype=float) if isinstance(v, list) else v for v in p]


def step_frames(obj, x, d, frame):
    return np.vstack([obj.step(x[i:i + frame], d[i:i + frame]) for i in range(0, x.shape[0], frame)])


@pytest.mark.parametrize("settings", [m[1] for m in MODES], ids=[m[0] for m in MODES])
def test_object_equals_block(settings):
    frame, steps = 4, 8
    x = RNG.standard_normal((frame * steps, 2))
    # The object refuses a history vector in the whole-sample mode (see below): a scalar there.
    history = {FIR: RNG.standard_normal(M + H.shape[0] // 2), FARROW: RNG.standard_normal(M + 2),
               LINEAR: RNG.standard_normal(M), WHOLE: 0.75}[settings["p0"]]
    settings = dict(settings, p4=history)
    d = RNG.uniform(0, M + 1, (frame * steps, 1))
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        block = run(parameters(**settings), x, d, frame=frame, delay_frame=frame)
        obj = orvane.SystemObject("sob_vardelay", *object_parameters(**settings))
        y = step_frames(obj, x, d, frame)
    np.testing.assert_array_equal(y, block)


@pytest.mark.parametrize("mode", [LINEAR, FARROW])
def test_frames_of_varying_length(mode):
    settings = dict(p0=mode, p1=M) if mode == LINEAR else dict(p0=mode, p1=M, p3=lagrange_farrow(4))
    x = RNG.standard_normal((16, 2))
    delay = np.array([[3.25]])
    obj = orvane.SystemObject("sob_vardelay", *object_parameters(**settings), variable_size=True,
                              max_shapes=[(8, 2), (1, 1)])
    y = np.vstack([obj.step(x[a:b], delay) for a, b in ((0, 8), (8, 13), (13, 16))])
    block = run(parameters(**settings), x, 3.25, frame=1)
    np.testing.assert_allclose(y, block, rtol=0, atol=1e-15)
    with pytest.raises(orvane.HostError) as raised:
        obj.step(x[:4, :1], delay)
    assert raised.value.id == "dsp:system:varSizeChannelsNotSupported"


@pytest.mark.parametrize("settings,expected", [
    (dict(p0=FIR, p3=[[1.0, 2.0]]), "dsp:system:interpFilterNotRealDbl"),
    (dict(p0=WHOLE, p1=3, p4=[1.0, 2.0, 3.0]), "dsp:system:VarDelayFBFull"),
    (dict(p0=WHOLE, p1=3, p2=2, p4=[1.0, 2.0, 3.0]), "dsp:system:VarDelaySBFull"),
], ids=["filter of one row", "whole-sample history vector", "whole-sample history vector, sample based"])
def test_refusals_have_no_block_path(settings, expected):
    with pytest.raises(orvane.HostError) as raised:
        obj = orvane.SystemObject("sob_vardelay", *object_parameters(**settings))
        obj.step(np.ones((4, 1)), np.ones((1, 1)))
    assert raised.value.id == expected
    assert raised.value.args == ()
    if expected.startswith("dsp:system:VarDelay"):
        # A shape refusal of the initial conditions: the text names them, not a full buffer.
        assert "initial conditions" in raised.value.message


def test_several_taps_of_several_channels():
    # A delay input of rows x channels x taps: one output plane per tap, each sample and channel
    # with its own delay.
    frame, steps, taps = 4, 5, 3
    x = RNG.standard_normal((frame * steps, 2))
    d = RNG.uniform(0, M + 1, (frame * steps, 2, taps))
    obj = orvane.SystemObject("sob_vardelay", *object_parameters(p0=LINEAR, p1=M))
    y = np.concatenate([np.asarray(obj.step(x[i:i + frame], d[i:i + frame])) for i in range(0, frame * steps, frame)])
    assert y.shape == (frame * steps, 2, taps)
    for t in range(taps):
        np.testing.assert_array_equal(y[:, :, t], linear_reference(x, d[:, :, t], 0, M, np.zeros(M)))


def test_guard_keeps_the_counts_of_the_first_step():
    # The object compares with the previous step, not with the largest sizes: one channel of two
    # possible runs as the one-channel block does, and a second channel later is refused.
    settings = dict(p0=LINEAR, p1=M)
    x = RNG.standard_normal((12, 1))
    delay = np.array([[2.5]])
    obj = orvane.SystemObject("sob_vardelay", *object_parameters(**settings), variable_size=True,
                              max_shapes=[(8, 2), (1, 1)])
    y = np.vstack([obj.step(x[a:b], delay) for a, b in ((0, 5), (5, 5), (5, 12))])
    np.testing.assert_allclose(y, run(parameters(**settings), x, 2.5, frame=1), rtol=0, atol=1e-15)
    with pytest.raises(orvane.HostError) as raised:
        obj.step(np.ones((4, 2)), delay)
    assert raised.value.id == "dsp:system:varSizeChannelsNotSupported"


def test_guard_refuses_a_change_of_taps():
    x = RNG.standard_normal((4, 2))
    obj = orvane.SystemObject("sob_vardelay", *object_parameters(p0=LINEAR, p1=M), variable_size=True,
                              max_shapes=[(4, 2), (4, 2, 3)])
    first = np.asarray(obj.step(x, np.full((4, 2, 2), 1.5)))
    assert first.shape == (4, 2, 2)
    with pytest.raises(orvane.HostError) as raised:
        obj.step(x, np.full((4, 2, 3), 1.5))
    assert raised.value.id == "dsp:system:NumDelayPerChannelChanged"


# A polyphase bank whose whole-delay phase picks the centred sample; the other phases are not
# used by whole delays (and differ, so that a wrong phase shows).
IMPULSE_BANK = np.vstack([np.eye(8)[3], np.ones((7, 8))]).T
WHOLE_DELAY_EXACT = [m for m in MODES if m[1]["p0"] in (LINEAR, FARROW)] + [
    ("FIR", dict(p0=FIR, p1=M, p3=IMPULSE_BANK, p7=8)),
    ("FIR, small-delay action 2", dict(p0=FIR, p1=M, p3=IMPULSE_BANK, p7=8, p9=2))]


@pytest.mark.parametrize("settings", [m[1] for m in WHOLE_DELAY_EXACT], ids=[m[0] for m in WHOLE_DELAY_EXACT])
def test_fixed_point_object_on_whole_delays(settings):
    # Integer data take the fixed-point cache, with the filter in the coefficient setting's type
    # (16 bits, 8 fraction bits: the 0 and 1 of whole delays are exact). Whole delays within the
    # limits give the delayed samples exactly, frame after frame (the output stores the frame,
    # the update moves the write position), and the object reports the settings it resolved.
    frame, steps = 4, 6
    x = RNG.integers(-100, 100, (frame * steps, 2)).astype(np.int16)
    d = RNG.integers(3, M + 1, (frame * steps, 1)).astype(np.int16)
    lengths = dict(p12=0, p13=16, p14=8, p21=0, p22=32, p23=16, p24=0, p25=32, p26=16, p15=0, p16=32, p17=16, p18=0, p19=32, p20=16,
                   p27=0, p28=32, p29=16, p30=2)
    obj = orvane.SystemObject("sob_vardelay", *object_parameters(**settings, **lengths))
    y = np.asarray(step_frames(obj, x, d, frame))
    assert y.dtype == np.int16
    history = np.vstack([np.zeros((M, 2), dtype=np.int16), x])
    n = np.arange(frame * steps)
    np.testing.assert_array_equal(y, history[M + n - d[:, 0]])
    info = obj.compiled_data_info()
    assert sorted(info) == sorted(["CoefficientsDataType", "ProductPolynomialValueDataType",
                                   "AccumulatorPolynomialValueDataType", "MultiplicandPolynomialValueDataType",
                                   "ProductDataType", "AccumulatorDataType", "OutputDataType"])
    np.testing.assert_array_equal(info["AccumulatorDataType"], [[1, 32, 16]])
    np.testing.assert_array_equal(info["OutputDataType"], [[1, 16, 0]])


def test_floating_object_reports_no_fixed_point_settings():
    obj = orvane.SystemObject("sob_vardelay", *object_parameters(p0=LINEAR, p1=M))
    obj.step(np.ones((4, 1)), np.ones((1, 1)))
    assert obj.compiled_data_info() == {}
