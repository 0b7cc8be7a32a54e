"""blk_biquad refusals: one table of bad dialog values and the message id each gets, and the
mended corners (scale-value counts in every configuration, an empty scale-value parameter, the
separate form in the block build, one-dimensional or wrongly shaped coefficient ports)."""

import json
import os
import tempfile

import numpy as np
import pytest

import orvane
from biquad_model import parameters, run

SOS2 = [[1, 0.5, 0.2, 1, -0.3, 0.1], [1, -0.4, 0.3, 1, 0.2, 0.05]]


def error_of(params, x=None, frame=4):
    x = np.ones((8, 2)) if x is None else x
    with pytest.raises(orvane.HostError) as raised:
        run(params, x, frame=frame)
    return raised.value.id


REFUSALS = [
    ("structure 4", dict(p1=4), "dsphost:param:invalidPopup"),
    ("input processing 3", dict(p9=3), "dsphost:param:invalidPopup"),
    ("section matrix 2 x 5", dict(p2=[[1, 0, 0, 1, 0], [1, 0, 0, 1, 0]]), "dsp:block:sosMatNotMx6"),
    ("a0 zero in the second row", dict(p2=[SOS2[0], [1, 0, 0, 0, 0.2, 0]]), "dsp:block:leadDenomCoeffZero"),
    ("complex a0 with zero real part", dict(p2={"real": [[1, 0, 0, 0, 0, 0]], "imag": [[0, 0, 0, 1, 0, 0]]}),
     "dsp:block:leadDenomCoeffZero"),
    ("3 scale values, 2 sections, unity optimisation", dict(p2=SOS2, p3=[1, 2, 3, 4], p4=1),
     "dsp:block:scaleValNotScalarOrWrongLen"),
    ("2 scale values, 2 sections, no unity optimisation", dict(p2=SOS2, p3=[1, 2], p4=0),
     "dsp:block:scaleValNotScalarOrWrongLen"),
    ("separate form in the block build", dict(p0=5), "dsp:block:invalidCoeffSource"),
    ("coefficient word length 1", dict(p27=1, p28=1), "dspshared:block:sgnFixptWdLenWrong1"),
    ("coefficient fraction length 3.5", dict(p27=0, p29=3.5), "dspshared:block:fixptFracLenNotInt1"),
    ("section input mode 4", dict(p15=4), "dsp:block:secInModeArgNotValid"),
    ("section input mode 2.5", dict(p15=2.5), "dsp:block:secInModeArgNotValid"),
    ("section output mode 0", dict(p16=0), "dsp:block:secOutModeArgNotValid"),
    ("DF1T multiplicand mode 0", dict(p1=1, p21=0), "dsp:block:invalidTapSumMode"),
    ("rounding popup 8", dict(p42=8), "dsphost:param:invalidPopup"),
    ("overflow popup 3", dict(p43=3), "dsphost:param:invalidPopup"),
    ("initial conditions of 3 values, 2 sections", dict(p2=SOS2, p6=[1, 2, 3]), "dsp:block:incorrectFilterICDims"),
    ("numerator initial conditions 2LC as a vector", dict(p1=0, p2=SOS2, p7=[0] * 8), "dsp:block:incorrectFilterNumICDims"),
    ("denominator initial conditions wrong", dict(p1=1, p2=SOS2, p8=[0] * 5), "dsp:block:incorrectFilterDenICDims"),
    ("complex initial conditions, real output", dict(p6={"real": [0.0], "imag": [1.0]}),
     "dspshared:block:initCondCmplxInputReal"),
]


@pytest.mark.parametrize("settings,expected", [(s, e) for _, s, e in REFUSALS], ids=[n for n, _, _ in REFUSALS])
def test_refusals(settings, expected):
    assert error_of(parameters(**settings)) == expected


def test_accepted_corners():
    x = np.ones((8, 2))
    # Structure 0 looks at no state or multiplicand setting; other structures skip the
    # multiplicand; rounding popup 7 passes; a0 = 0.5 passes.
    run(parameters(p1=0, p36=9, p21=0), x, frame=4)
    run(parameters(p1=3, p21=0, p42=7), x, frame=4)
    run(parameters(p2=[[1, 0, 0, 0.5, 0, 0]]), x, frame=4)
    # 2 x L x C initial conditions as a matrix are accepted.
    run(parameters(p2=SOS2, p6=np.zeros((4, 2))), x, frame=4)


def test_empty_scale_values_are_refused_in_a_run():
    assert error_of(parameters(p3={"empty": [0, 0]})) == "dsp:block:scaleValNotScalarOrWrongLen"


def run_with_coefficient_ports(numerator, denominator):
    """The block fed its numerator and denominator from constants (scale values from the dialog)."""
    params = parameters(p0=2, p5=2)
    with tempfile.TemporaryDirectory() as folder:
        np.save(os.path.join(folder, "x.npy"), np.ones((4, 1)))
        model = {"steps": 1,
                 "blocks": [{"name": "x", "source": "file", "file": "x.npy", "samples_per_frame": 4},
                            {"name": "n", "source": "constant", "value": numerator},
                            {"name": "d", "source": "constant", "value": denominator},
                            {"name": "f", "deliverable": "blk_biquad", "parameters": params},
                            {"name": "y", "sink": "npy"}],
                 "lines": [{"from": "x", "to": "f:1"}, {"from": "n", "to": "f:2"}, {"from": "d", "to": "f:3"},
                           {"from": "f", "to": "y"}]}
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(model, f)
        return orvane.run_model(path)


def test_one_dimensional_numerator_port():
    with pytest.raises(orvane.HostError) as raised:
        run_with_coefficient_ports([1.0, 0.0, 0.0], [[0.0], [0.0]])
    assert raised.value.id == "dspshared:block:inputNot2D"


def test_numerator_port_of_the_wrong_shape_says_the_shape_needed():
    with pytest.raises(orvane.HostError) as raised:
        run_with_coefficient_ports([[1.0, 1.0], [0.0, 0.0]], [[0.0, 0.0], [0.0, 0.0]])
    assert raised.value.id == "dsp:block:biquadNumeratorWrongSize"
    assert "three rows" in raised.value.message and "one column per section" in raised.value.message
