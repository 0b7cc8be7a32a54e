"""blk_lmsfilter refusals: one table of bad settings and the message id each gets, and the port
layout the options give."""

import json
import os
import tempfile

import numpy as np
import pytest

import orvane
from lms_model import parameters, run


def error_of(params, x=None, d=None, frame=4, **run_args):
    x = np.ones(8) if x is None else x
    d = np.ones(8) if d is None else d
    with pytest.raises(orvane.HostError) as raised:
        run(params, x, d, frame=frame, **run_args)
    return raised.value.id


C = np.ones(8) + 1j

REFUSALS = [
    ("algorithm 6", dict(p0=6), {}, "dsphost:param:invalidPopup"),
    ("reset mode 5", dict(p7=5), {}, "dsphost:param:invalidPopup"),
    ("filter length 0", dict(p1=0), {}, "dsphost:param:notGreaterThan"),
    ("filter length 2.5", dict(p1=2.5), {}, "dsphost:param:notInteger"),
    ("negative step size", dict(p3=-0.1), {}, "dsphost:param:notAtLeast"),
    ("leakage 1.0001", dict(p4=1.0001), {}, "dsphost:param:outOfRange"),
    ("state word length 1", dict(p36=0, p37=1), {}, "dspshared:block:sgnFixptWdLenWrong1"),
    ("accumulator fraction length 1.5", dict(p31=40, p32=1.5), {}, "dspshared:block:fixptFracLenNotInt1"),
    ("rounding popup 8", dict(p39=8), {}, "dsphost:param:invalidPopup"),
    ("initial weights L + 1", dict(p5=[1.0, 2.0, 3.0, 4.0, 5.0]), {}, "dsp:block:initFilterWtsWrongSize"),
    ("empty initial weights", dict(p5={"empty": [0, 0]}), {}, "dsp:block:initFilterWtsWrongSize"),
    ("complex initial weights, real input", dict(p5={"real": [0.0], "imag": [1.0]}), {}, "dsp:block:initFilterWtsNotReal"),
    ("complex signal, sign-error", dict(p0=3), dict(x=C, d=C), "dsp:block:lmsModesComplex"),
    ("complex signal, sign-sign", dict(p0=5), dict(x=C, d=C), "dsp:block:lmsModesComplex"),
    # Propagation gives the desired input the signal's type first, so the engine refuses the line.
    ("double input, single desired", {}, dict(d=np.ones(8, np.float32)), "dsphost:engine:portMismatch"),
    ("two-column input", {}, dict(x=np.ones((8, 2)), d=np.ones((8, 2))), "dsp:block:dataInputsNotSclOrColVec"),
]


@pytest.mark.parametrize("settings,signals,expected", [r[1:] for r in REFUSALS], ids=[r[0] for r in REFUSALS])
def test_refusals(settings, signals, expected):
    assert error_of(parameters(**settings), **signals) == expected


def test_accepted_corners():
    x = np.ones(8)
    # µ of exactly 0 and leakage of exactly 0 or 1 pass; with the step size from a port a
    # negative dialog value is not looked at; a scalar initial weight serves any length.
    for p in (dict(p3=0.0), dict(p4=0.0), dict(p4=1.0), dict(p5=0.5, p1=9)):
        run(parameters(**p), x, x, frame=4)
    run(parameters(p2=2, p3=-1.0), x, x, frame=4, mu=[0.1, 0.1])
    # Modes 2..5 and -1, -2 validate neither length; mode 1 only the word length.
    run(parameters(p9=2, p10=1, p11=0.5, p36=-2, p37=200), x, x, frame=4)
    run(parameters(p9=1, p10=16, p11=0.5), x, x, frame=4)
    # Complex signals and complex initial weights with LMS and normalized LMS.
    run(parameters(p0=2, p5={"real": [0.0], "imag": [1.0]}), C, C, frame=4)


def test_weights_output_must_be_an_L_vector():
    # The weights output's dimensions follow L, whatever the input's frame.
    r = run(parameters(p1=6, p8=1), np.ones(8), np.ones(8), frame=4, weights=True)
    assert r["w"].shape[-1] == 6
