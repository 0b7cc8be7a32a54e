"""blk_firdecim refusals: one table of bad dialog values and the message id each gets, and the
mended corners (no coefficients whatever D is, the fixed-point settings checked whatever the
arbitrary-frame-length flag holds, structures beyond the two laid out)."""

import numpy as np
import pytest

import orvane
from firdecim_model import MULTIRATE, SAMPLE, SINGLE_RATE, parameters, run


def error_of(params, x=None, frame=4, **kw):
    x = np.ones((8, 2)) if x is None else x
    with pytest.raises(orvane.HostError) as raised:
        run(params, x, frame=frame, **kw)
    return raised.value.id


REFUSALS = [
    ("coefficient source 6", dict(p0=6), "dsphost:param:invalidPopup"),
    ("rate option 3", dict(rate=3), "dsphost:param:invalidPopup"),
    ("input processing 0", dict(processing=0), "dsphost:param:invalidPopup"),
    ("structure 3", dict(structure=3), "dsphost:param:invalidPopup"),
    ("decimation factor 0", dict(D=0), "dsphost:param:notGreaterThan"),
    ("decimation factor -2", dict(D=-2), "dsphost:param:notGreaterThan"),
    ("decimation factor 2.5", dict(D=2.5), "dsphost:param:notInteger"),
    ("decimation factor [2, 2]", dict(D=[2, 2]), "dsphost:param:notScalar"),
    ("input offset -1", dict(offset=-1), "dsphost:param:notAtLeast"),
    ("no coefficients, D = 3", dict(h={"empty": [0, 0]}, D=3), "dsp:block:polyPhCoefWrongNum"),
    ("filter object arithmetic 7", dict(p0=3, p8=7), "dsphost:param:invalidPopup"),
    ("filter object word length 1", dict(p0=3, p8=2, p9=1), "dsphost:param:outOfRange"),
    ("coefficient word length 1", dict(p15=0, p16=1), "dspshared:block:sgnFixptWdLenWrong1"),
    ("accumulator fraction length 0.5", dict(p21=0, p23=0.5), "dspshared:block:fixptFracLenNotInt1"),
    ("rounding 9 with arbitrary lengths empty", dict(p27=9, p29={"empty": [0, 0]}), "dsphost:param:invalidPopup"),
    ("overflow 3", dict(p28=3), "dsphost:param:invalidPopup"),
    ("sample based, single rate, D = 3", dict(D=3, processing=SAMPLE, rate=SINGLE_RATE),
     "dspshared:block:sameSmpRateErr"),
    ("input rows not a multiple of D", dict(D=3), "dsp:block:inFrameSizDecMltArbErr"),
    ("three initial conditions for 8 elements", dict(rate=MULTIRATE, ic=[1, 2, 3]), "dsp:block:outBufIntCondWrongDims"),
    ("complex initial condition, real output", dict(rate=MULTIRATE, ic={"real": [1.0], "imag": [1.0]}),
     "dsp:block:cpxOutBufInitCondNotAllow"),
]


@pytest.mark.parametrize("settings,expected", [(s, e) for _, s, e in REFUSALS], ids=[n for n, _, _ in REFUSALS])
def test_refusals(settings, expected):
    assert error_of(parameters(**settings)) == expected


def test_setting_errors_name_the_setting():
    with pytest.raises(orvane.HostError) as raised:
        run(parameters(p21=0, p22=200), np.ones((8, 1)), frame=4)
    assert raised.value.id == "dspshared:block:sgnFixptWdLenWrong1"
    assert raised.value.args[1] == "accumulator"


def test_zero_width_coefficient_port():
    assert error_of(parameters(p0=2), coefficient_signal=np.zeros((2, 0))) == "dsp:block:polyPhCoefWrongNum"


def test_accepted_corners():
    x = np.ones((8, 2))
    # Mode 1 checks no fraction length; modes 2 to 5 check neither length; coefficient source 4
    # leaves the filter-object arithmetic unchecked; one or every initial condition is accepted.
    run(parameters(p15=1, p17=0.5), x, frame=4)
    run(parameters(p18=5, p19=-3, p20=0.5), x, frame=4)
    run(parameters(p0=4, p8=7), x, frame=4)
    run(parameters(rate=MULTIRATE, ic=list(range(8))), x, frame=4)


def test_filter_object_source_5_warns_and_filters():
    x = np.ones((8, 2))
    with pytest.warns(orvane.HostWarning, match="FIRDecimMFILTWarning|filter object"):
        y = run(parameters(p0=5, h=[1.0, 1.0]), x, frame=4)
    assert np.all(y[0] == 1.0) and np.all(y[1:] == 2.0)  # the first output sees one input
