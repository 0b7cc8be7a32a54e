"""blk_vardelay refusals: one table of bad settings and the message id each gets, and the mended
corners (filter shapes that would divide by zero or read past the coefficients, NaN, infinite,
huge and unsigned delays in the whole-sample mode, NaN delays while interpolating)."""

import json
import os
import tempfile
import warnings

import numpy as np
import pytest

import orvane
from vardelay_model import FARROW, FIR, LINEAR, WHOLE, parameters, run

H8 = np.ones((8, 4)) / 8


def error_of(params, x=None, delay=1.0, **kw):
    x = np.ones((8, 2)) if x is None else x
    with pytest.raises(orvane.HostError) as raised:
        run(params, x, delay, **kw)
    return raised.value.id


REFUSALS = [
    ("mode 4", dict(p0=4), {}, "dsphost:param:invalidPopup"),
    ("input processing 3", dict(p2=3), {}, "dsphost:param:invalidPopup"),
    ("complex filter", dict(p0=FIR, p3={"real": [[1.0], [1.0]], "imag": [[0.0], [1.0]]}), {},
     "dsp:block:interpFilterNotRealDbl"),
    ("FIR with an empty filter", dict(p0=FIR, p3=[]), {}, "dsp:block:interpFilterNotRealDbl"),
    ("FIR with one row", dict(p0=FIR, p3=[[1.0, 0.5]]), {}, "dsp:block:interpFilterNotRealDbl"),
    ("Farrow with a 4 x 2 matrix", dict(p0=FARROW, p3=np.ones((4, 2))), {}, "dsp:block:interpFilterNotRealDbl"),
    ("maximum delay 65536", dict(p1=65536), {}, "dsphost:param:outOfRange"),
    ("maximum delay -1", dict(p1=-1), {}, "dsphost:param:outOfRange"),
    ("FIR with 1 point per sample", dict(p0=FIR, p3=H8, p7=1), {}, "dsphost:param:outOfRange"),
    ("Farrow length 1", dict(p0=FARROW, p3=np.eye(2), p6=1), {}, "dsphost:param:notAtLeast"),
    ("word length 1", dict(p21=0, p22=1), {}, "dspshared:block:sgnFixptWdLenWrong1"),
    ("fraction length 2.5", dict(p21=0, p23=2.5), {}, "dspshared:block:fixptFracLenNotInt1"),
    ("rounding popup 8", dict(p33=8), {}, "dsphost:param:invalidPopup"),
    ("frame longer than the maximum without feedthrough", dict(p1=3, p11=1), dict(frame=4), "dsp:block:maxDelayWrongVal"),
    ("FIR minimum above the maximum", dict(p0=FIR, p1=2, p3=H8), {}, "dsp:block:maxDelayLEMinDelay"),
    ("FIR vector initial conditions of the wrong length", dict(p0=FIR, p1=5, p3=H8, p4=[1.0, 2, 3, 4]), {},
     "dsp:block:vfdInitCondVecLenWrongMH"),
    ("whole-sample vector of the wrong length", dict(p0=WHOLE, p1=5, p4=[1.0, 2, 3, 4]), {},
     "dsp:block:vfdInitCondVecLenWrongM"),
    ("initial-condition matrix", dict(p1=5, p4=np.ones((2, 3))), {}, "dsp:block:initCondNotVecOr3D"),
    ("one history sample given as a column", dict(p0=WHOLE, p1=1, p4=np.ones((2, 1))), {},
     "dsp:block:vfdInitCondNotRowVec"),
    ("delay row of the wrong length", dict(p0=WHOLE), dict(x=np.ones((8, 3)), delay=np.ones((2, 2)), frame=4,
                                                          delay_as_row=True), "dsp:block:rowVecDelayWrongSz"),
    ("delay column of the wrong length", dict(p0=WHOLE), dict(x=np.ones((8, 3)), delay=np.ones((6, 1)), frame=4,
                                                             delay_frame=3), "dsp:block:colVecDelayWrongSz"),
    ("sample based: delays of another width", dict(p2=2), dict(x=np.ones((4, 3)), delay=np.ones((4, 2)),
                                                               sample_based=True), "dsp:block:delayInputLensDiffer"),
]


@pytest.mark.parametrize("settings,inputs,expected", [c[1:] for c in REFUSALS], ids=[c[0] for c in REFUSALS])
def test_refusals(settings, inputs, expected):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        assert error_of(parameters(**settings), **inputs) == expected


def test_vector_length_message_carries_the_history_length():
    with pytest.raises(orvane.HostError) as raised:
        run(parameters(p0=WHOLE, p1=100, p4=[1.0, 2.0]), np.ones((4, 1)), 1.0, frame=4)
    assert raised.value.id == "dsp:block:vfdInitCondVecLenWrongM"
    assert 100 in list(raised.value.args) or "100" in str(raised.value)


@pytest.mark.parametrize("delay_type", ["fixed point", "boolean"])
def test_whole_sample_delay_of_a_type_without_integer_read(delay_type):
    """Mode 0 reads delays of the eight numeric built-in types only. A fixed-point or boolean
    delay is refused by the delay port's type check as types propagate, naming the port, in the
    model and in the object alike; the start's own check of the type is never reached."""
    delay = {"name": "d", "source": "signal", "value": [[2.0], [3.0]]}
    if delay_type == "fixed point":
        delay["fixed_point"] = {"signed": True, "word_length": 16, "fraction_length": 4}
        step_delay = orvane.fixed_point(np.array([[32]], dtype=np.int16), True, 16, 4)
    else:
        delay["value"] = {"class": "logical", "value": [[1], [0]]}
        step_delay = np.array([[True]])
    params = parameters(p0=WHOLE)
    model = {"steps": 2, "blocks": [{"name": "x", "source": "signal", "value": [[1.0], [2.0]]}, delay,
                                    {"name": "v", "deliverable": "blk_vardelay", "parameters": params},
                                    {"name": "y", "sink": "npy"}],
             "lines": [{"from": "x", "to": "v:1"}, {"from": "d", "to": "v:2"}, {"from": "v", "to": "y"}]}
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(model, f)
        with pytest.raises(orvane.HostError) as raised:
            orvane.run_model(path, out=folder)
    assert raised.value.id == "dsphost:dataType:unsupported" and "'delay'" in str(raised.value)
    values = [np.asarray(v, dtype=float) if isinstance(v, list) else v for v in params]
    with pytest.raises(orvane.HostError) as raised:
        orvane.SystemObject("sob_vardelay", *values).step(np.array([[1.0]]), step_delay)
    assert raised.value.id == "dsphost:dataType:unsupported" and "'delay'" in str(raised.value)


@pytest.mark.parametrize("dtype,delay,expected", [
    (np.float64, np.nan, 2),           # NaN: the minimum delay
    (np.float64, np.inf, 6),           # the maximum
    (np.float64, 1e12, 6),
    (np.float64, -1e12, 2),            # the minimum (the frame length without feedthrough)
    (np.float32, np.float32(3e9), 6),
    (np.uint32, 0x80000000, 6),        # an unsigned delay beyond int32 is large, not negative
], ids=["nan", "inf", "1e12", "-1e12", "single 3e9", "uint32 2^31"])
def test_whole_sample_delays_out_of_range(dtype, delay, expected):
    x = np.arange(1, 17, dtype=float).reshape(16, 1)
    d = np.full((8, 1), delay, dtype=dtype)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        y = run(parameters(p0=WHOLE, p1=6, p11=1), x, d, frame=2)
    ref = np.concatenate([np.zeros(expected), x[:, 0]])[:16]
    np.testing.assert_array_equal(y[:, 0], ref)


# Range logging sends a floating input down the fixed-point cache, which must stop at a NaN delay
# as the floating kernels do.
@pytest.mark.parametrize("dtype", [np.float64, np.float32])
@pytest.mark.parametrize("settings", [None, {"min_max_overflow_logging": 1}], ids=["", "range logging"])
def test_nan_delay_is_reported_while_interpolating(dtype, settings):
    with pytest.raises(orvane.HostError) as raised:
        run(parameters(p0=LINEAR), np.ones((8, 1), dtype), np.array([[1.0], [np.nan]], dtype), frame=4,
            settings=settings)
    assert raised.value.id == "dsp:block:delayInputIsNaN"


def test_variable_size_object_refuses_initial_conditions_its_copy_would_read_past():
    # A variable-size input skips the dialog's size checks of the initial conditions; the copy at
    # set-up then checks what it reads (a 2x1x3 array, read past its end before).
    farrow = np.array([[-1 / 6, 0.5, -1 / 3, 0.0], [0.5, -1.0, -0.5, 1.0], [-0.5, 0.5, 1.0, 0.0],
                       [1 / 6, 0.0, -1 / 6, 0.0]])
    p = [3, 12, 1, farrow, np.ones((2, 1, 3)), 0, 4, 8, 0, 1, 1, 0, 0, 16, 15] + [0, 32, 30] * 5 + [0, 16, 15, 3, 1]
    obj = orvane.SystemObject("sob_vardelay", *p, variable_size=True)
    with pytest.raises(orvane.HostError) as raised:
        obj.step(np.ones((8, 2)), np.array([[3.25]]))
    assert raised.value.id == "dsp:system:initCond3DWrongSize"
    p[4] = 0.5  # a scalar fills the history
    y = orvane.SystemObject("sob_vardelay", *p, variable_size=True).step(np.ones((8, 2)), np.array([[3.25]]))
    assert y.shape == (8, 2)
