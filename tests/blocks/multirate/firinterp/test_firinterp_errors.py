"""blk_firinterp refusals: one table of bad settings and the message id each gets, and the mended
corners (no coefficients, a triggered input with multirate buffering)."""

import numpy as np
import pytest

import orvane
from firinterp_model import ELEMENTS, MULTIRATE, SINGLE_RATE, parameters, run


def error_of(params, x=None, frame=4, **kw):
    x = np.ones((8, 2)) if x is None else x
    with pytest.raises(orvane.HostError) as raised:
        run(params, x, frame=frame, **kw)
    return raised.value


REFUSALS = [
    ("coefficient source 6", dict(p0=6), "dsphost:param:invalidPopup"),
    ("rate option 3", dict(rate=3), "dsphost:param:invalidPopup"),
    ("input processing 0", dict(processing=0), "dsphost:param:invalidPopup"),
    ("interpolation factor 0", dict(L=0), "dsphost:param:notGreaterThan"),
    ("interpolation factor -2", dict(L=-2), "dsphost:param:notGreaterThan"),
    ("interpolation factor 2.5", dict(L=2.5), "dsphost:param:notInteger"),
    ("interpolation factor [2, 2]", dict(L=[2, 2]), "dsphost:param:notScalar"),
    ("multithreading 2", dict(p27=2), "dsphost:param:invalidPopup"),
    ("no coefficients", dict(p1={"empty": [0, 0]}), "dsp:block:polyPhCoefWrongNum"),
    ("filter object arithmetic 7", dict(p0=3, p6=7), "dsphost:param:invalidPopup"),
    ("filter object word length 129", dict(p0=5, p6=2, p7=129), "dsphost:param:outOfRange"),
    ("coefficient word length 1", dict(p13=0, p14=1), "dspshared:block:sgnFixptWdLenWrong1"),
    ("output fraction length 0.5", dict(p22=0, p24=0.5), "dspshared:block:fixptFracLenNotInt1"),
    ("rounding 8", dict(p25=8), "dsphost:param:invalidPopup"),
    ("overflow 3", dict(p26=3), "dsphost:param:invalidPopup"),
    ("elements as channels, single rate", dict(processing=ELEMENTS, rate=SINGLE_RATE),
     "dsp:block:maintainRateNotSupported"),
    ("complex initial condition, real output", dict(rate=MULTIRATE, ic={"real": [1.0], "imag": [1.0]}),
     "dsp:block:cpxOutBufInitCondNotAllow"),
]


@pytest.mark.parametrize("settings,expected", [(s, e) for _, s, e in REFUSALS], ids=[n for n, _, _ in REFUSALS])
def test_refusals(settings, expected):
    assert error_of(parameters(**settings)).id == expected


def test_setting_errors_name_the_setting():
    e = error_of(parameters(p19=0, p20=200))
    assert e.id == "dspshared:block:sgnFixptWdLenWrong1" and e.args[1] == "accumulator"


def test_zero_width_coefficient_port():
    assert error_of(parameters(p0=2), coefficient_signal=np.zeros((2, 0))).id == "dsp:block:polyPhCoefWrongNum"


def test_initial_conditions_of_the_wrong_count_in_multitasking():
    # Three values for 2 channels x 4 rows x L = 2 outputs of a step; single-tasking never reads them.
    p = parameters(h=[1.0, 1.0], L=2, rate=MULTIRATE, ic=[1.0, 2.0, 3.0])
    assert error_of(p, tasking="multi").id == "dsp:block:outBufIntCondWrongDims"
    run(p, np.ones((8, 2)), frame=4, tasking="single")


def test_accepted_corners():
    x = np.ones((8, 2))
    # Mode 1 checks no fraction length; other modes check neither length; source 4 leaves the
    # filter-object arithmetic unchecked; source 5 warns.
    run(parameters(p13=1, p15=0.5), x, frame=4)
    run(parameters(p16=5, p17=-3, p18=0.5), x, frame=4)
    run(parameters(p0=4, p6=7), x, frame=4)
    with pytest.warns(orvane.HostWarning):
        run(parameters(p0=5, h=[1.0, 1.0]), x, frame=4)
