"""blk_delay refusals: one table of bad settings and the message id each gets, including the
mended corners (non-integer, NaN and oversized delays, short initial conditions)."""

import json
import os
import warnings

import numpy as np
import pytest

import orvane
from delay_model import ELEMENTS, FRAMES, parameters, run


def error_of(params, x=None, frame=4, **kw):
    x = np.ones((8, 2)) if x is None else x
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        with pytest.raises(orvane.HostError) as raised:
            run(params, x, frame=frame, **kw)
    return raised.value.id


REFUSALS = [
    ("negative delay", dict(delays=-1), {}, "dsphost:param:outOfRange"),
    ("non-integer delay", dict(delays=2.6), {}, "dsphost:param:notInteger"),
    ("NaN delay", dict(delays=["nan"]), {}, "dsphost:param:notInteger"),
    ("delay line beyond int32", dict(delays=[2.0**30, 2.0**30]), {}, "dsp:block:delayLineTooLong"),
    ("units popup 3", dict(units=3), {}, "dsphost:param:invalidPopup"),
    ("reset popup 5", dict(reset=5), {}, "dsphost:param:invalidPopup"),
    ("delay count not the channels", dict(delays=[1, 2, 3]), {}, "dsp:block:delayLenNotNumChans"),
    ("delay matrix on frames", dict(delays=np.ones((2, 2))), {}, "dsp:block:delayNotScalarInputFrame"),
    ("delays on a scalar input", dict(delays=[1, 2], processing=ELEMENTS), dict(x=np.ones((4, 1)), frame=None),
     "dsp:block:delayNotScalarInputScalar"),
    ("delay vector of the wrong length", dict(delays=[1, 2], processing=ELEMENTS), dict(x=np.ones((4, 3)), frame=None),
     "dsp:block:delayVecLenNotInputLen"),
    ("two values for one", dict(ic=[0.0, 0.0]), {}, "dsp:block:initCondNotScalar"),
    ("per channel, wrong count", dict(per_channel=1, ic=[1.0, 2.0, 3.0]), {}, "dsp:block:initCondWrongLen"),
    ("per channel, a matrix", dict(per_channel=1, ic=np.ones((2, 2))), {}, "dsp:block:initCondInDimMismatch"),
    ("along the line, delays differ", dict(delays=[3, 4], per_element=1, ic=[1.0, 2, 3]), {},
     "dsp:block:delaysDifferent"),
    ("along the line, wrong length", dict(delays=3, per_element=1, ic=[1.0, 2]), {}, "dsp:block:initCondLenNotDelay"),
    ("along the line in frames", dict(units=FRAMES, delays=2, per_element=1, ic=np.arange(7.0)), {},
     "dsp:block:initCondLenNotDelayXSmps"),
    ("full history transposed", dict(delays=2, per_channel=1, per_element=1, ic=np.ones((3, 2))),
     dict(x=np.ones((8, 3))), "dsp:block:initCondDimNotDelayChans"),
    ("full history, delays differ", dict(delays=[2, 3], per_channel=1, per_element=1, ic=np.ones((5, 1))), {},
     "dsp:block:initCondNotCellDiffDelays"),
    ("complex values, real input", dict(ic={"real": [[1.0]], "imag": [[1.0]]}), {},
     "dspshared:block:initCondCmplxInputReal"),
]


@pytest.mark.parametrize("settings,inputs,expected", [c[1:] for c in REFUSALS], ids=[c[0] for c in REFUSALS])
def test_refusals(settings, inputs, expected):
    assert error_of(parameters(**settings), **inputs) == expected


CATALOG = os.path.join(os.path.dirname(__file__), "..", "..", "..", "..", "host", "engine", "catalog",
                       "dsp_block_delayline.json")
with open(CATALOG) as f:
    # Warning texts up to the hint, by key: a warning reaches Python as its catalog text.
    LEADS = {k.split(":")[-1]: v.split("{2}")[0] for k, v in json.load(f)["messages"].items() if "{2}" in v}


HINT = "simulate the model 'model' and compare the output of this block with results you trust"


def upgrade_warnings(params, x, frame):
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        run(params, x, frame=frame)
    texts = [str(w.message) for w in caught if issubclass(w.category, orvane.HostWarning)]
    assert all(t.endswith(HINT) for t in texts)
    return [key for t in texts for key, lead in LEADS.items() if lead in t]


UPGRADES = [
    ("scalar delay, one value", dict(delays=2), 4, []),
    ("delays in frames with both boxes", dict(units=FRAMES, delays=[2, 2], per_channel=1, per_element=1,
                                              ic=np.ones((8, 2))), 4, ["NonScalarDelay", "DelayFrameUnits"]),
    ("frame based, per channel", dict(delays=2, per_channel=1, ic=[1.0, 2.0]), 4, ["DelayFBDiffICEachChan"]),
    ("frame based, along the line", dict(delays=2, per_element=1, ic=[1.0, 2.0]), 4, ["DelayFBDiffICAlongPipeline"]),
    ("sample based, per channel", dict(delays=2, per_channel=1, ic=[1.0, 2.0], processing=ELEMENTS), None,
     ["DelaySBDiffICEachChan"]),
    ("sample based, full", dict(delays=2, per_channel=1, per_element=1, ic=np.ones((2, 2)), processing=ELEMENTS),
     None, ["DelaySBFull"]),
]


@pytest.mark.parametrize("settings,frame,expected", [c[1:] for c in UPGRADES], ids=[c[0] for c in UPGRADES])
def test_upgrade_warnings(settings, frame, expected):
    # Both check boxes on frame-based input warn of nothing about the initial conditions; on
    # sample-based input they warn once. The link names the model.
    assert upgrade_warnings(parameters(**settings), np.ones((8, 2)), frame) == expected
