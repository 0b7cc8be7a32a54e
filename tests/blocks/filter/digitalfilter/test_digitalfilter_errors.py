"""blk_digitalfilter's refusals, one table: a configuration and the message id it gets from the
parameter checks, the port and work-width methods, the initial conditions or start. Then the
mended corners: empty initial conditions, re-initialisation during a run, link escaping."""

import json
import os
import tempfile

import numpy as np
import pytest

import orvane
from digitalfilter_model import FILTER_TYPES, STRUCTURES, parameters, run

X = np.arange(24.0).reshape(8, 3) / 10
SOS2 = [[1, 1], [0.5, 0.5], [0.1, 0.1], [0.2, 0.2], [0.1, 0.1]]
EMPTY = {"empty": [0, 0]}


def fir(**kw):
    return parameters(p1=1, p2=0, **kw)


def iir(structure, **kw):
    settings = dict(p1=0, p2=STRUCTURES[structure], p5=[1.0, 0.5], p6=[1.0, -0.5])
    settings.update(kw)
    return parameters(**settings)


def with_raw(params, **raw):
    """Parameters with model values given as they stand (strings, {"empty": ...})."""
    for key, v in raw.items():
        params[int(key[1:])] = v
    return params


CASES = [
    # Parameter checks.
    ("source popup 4", parameters(p0=4), {}, "dsphost:param:invalidPopup"),
    ("structure popup 9", parameters(p2=9), {}, "dsphost:param:invalidPopup"),
    ("FIR in direct form I", parameters(p1=1, p2=3), {}, "dsp:block:invalidFirFiltStruct"),
    ("sections from input ports", parameters(p0=2, p1=3, p2=4),
     {"coefficient_signals": [np.ones((8, 5))]}, "dsp:block:sosCoeffsFromPortsNotSupported"),
    ("section matrix of 6 rows", parameters(p1=3, p2=4, p8=SOS2 + [[0, 0]], p9=[1, 1, 1]), {},
     "dsp:block:sosMatNotMx6"),
    ("2 sections, 2 scale values", parameters(p1=3, p2=4, p8=SOS2, p9=[1, 1]), {},
     "dsp:block:scaleValNotScalarOrWrongLen"),
    ("a0 zero", iir("DF2", p6=[0.0, 1.0]), {}, "dsp:block:firstDenCoeffZero"),
    ("a0 0+0i", iir("DF2", p6=np.array([0.0, 1.0]) + 0j * np.array([0, 1])), {},
     "dsp:block:firstDenCoeffZero"),
    ("all-pole a0 zero", parameters(p1=2, p2=0, p6=[0.0, 0.5]), {}, "dsp:block:firstDenCoeffZero"),
    ("coefficient WL 1", fir(p35=1), {}, "dspshared:block:sgnFixptWdLenWrong1"),
    ("coefficient WL 129", fir(p35=129), {}, "dspshared:block:sgnFixptWdLenWrong1"),
    ("output FL 1.5", fir(p48=1.5), {}, "dspshared:block:fixptFracLenNotInt1"),
    ("IIR denominator FL 0.5", iir("DF2", p17=0.5), {}, "dsp:block:denFracLenNotInt"),
    ("SOS scale FL 0.5", parameters(p1=3, p2=4, p8=SOS2, p9=[1, 1, 1], p18=0.5), {},
     "dsp:block:scaleFracLenNotInt"),
    ("tap sum mode 2.5", parameters(p1=1, p2=7, p5=[1, 2, 1], p19=2.5), {},
     "dsp:block:invalidTapSumMode"),
    ("tap sum WL 129", parameters(p1=1, p2=7, p5=[1, 2, 1], p19=2, p20=129), {},
     "dsp:block:tapSumWordLenWrong"),
    ("multiplicand mode 4", iir("DF1T", p28=4), {}, "dsp:block:invalidTapSumMode"),
    ("section mode 0", parameters(p1=3, p2=4, p8=SOS2, p9=[1, 1, 1], p22=0), {},
     "dsp:block:sectIoModeArgInvalid"),
    ("section WL 1", parameters(p1=3, p2=4, p8=SOS2, p9=[1, 1, 1], p22=2, p23=1), {},
     "dsp:block:secIOWordLenWrongVal"),
    ("rounding popup 8", fir(p49=8), {}, "dsphost:param:invalidPopup"),
    ("filter object input WL 1", parameters(p0=3, p14=2, p15=1), {},
     "dsp:block:dfiltInWordLenOutRange"),
    # Work widths.
    ("symmetric FIR of one tap", parameters(p1=1, p2=7, p5=[2.0]), {},
     "dsp:block:scalarNumeratorsNotAllowed"),
    ("complex initial conditions, real output", fir(p10=np.array([1 + 1j])), {},
     "dspshared:block:initCondCmplxInputReal"),
    ("per-sample sets not a multiple of the frame", parameters(p0=2, p1=1, p2=0, p3=1),
     {"frame": 4, "coefficient_signals": [np.ones((2, 10))]}, "dsp:block:numCoefsNotMultiple"),
    ("numerator and denominator ports of different complexity",
     parameters(p0=2, p1=0, p2=4, p4=1),
     {"coefficient_signals": [np.ones((8, 2)), np.ones((8, 2)) + 1j]},
     "dsp:block:numDenomCplxtyDiffer"),
    ("empty FIR numerator", fir(p5=EMPTY), {}, "dsp:block:emptyCoefficients"),
    ("empty reflection coefficients", parameters(p1=2, p2=6, p7=EMPTY), {},
     "dsp:block:emptyCoefficients"),
    ("empty symmetric numerator", parameters(p1=1, p2=7, p5=EMPTY), {},
     "dsp:block:emptyCoefficients"),
    ("empty IIR numerator", iir("DF2", p5=EMPTY), {}, "dsp:block:emptyCoefficients"),
    # Initial conditions.
    ("FIR initial conditions of 3 for 4 states", fir(p5=[1, 2, 3, 4, 5], p10=[1, 2, 3]), {},
     "dspshared:block:initCondWrongDims"),
    ("DF1 numerator conditions of 2 for 3", iir("DF1", p5=[1, 2, 3, 4], p11=[1, 2]), {},
     "dsp:block:numInitCondWrongDims"),
    ("DF1 denominator conditions of 2 for 1", iir("DF1", p12=[1, 2]), {},
     "dsp:block:denInitCondWrongDims"),
    ("sections: 6 values for 3 channels of 4", parameters(p1=3, p2=4, p8=SOS2, p9=[1, 1, 1],
                                                         p10=[1, 2, 3, 4, 5, 6]), {},
     "dspshared:block:initCondWrongDims"),
    # Start.
    ("IIR in direct form", iir("DF"), {}, "dsp:block:invalidIirFiltStruct2"),
    ("all-pole in direct form II", parameters(p1=2, p2=4, p6=[1, 0.5]), {},
     "dsp:block:invalidIirFiltStruct1"),
    ("sections in lattice form", parameters(p1=3, p2=6, p8=SOS2, p9=[1, 1, 1]), {},
     "dsp:block:biquadFiltStructInvalid"),
]


@pytest.mark.parametrize("params,options,expected", [c[1:] for c in CASES],
                         ids=[c[0] for c in CASES])
def test_refusals(params, options, expected):
    with pytest.raises(orvane.HostError) as raised:
        run(params, X if "frame" not in options else np.zeros((8, 3)), **options)
    assert raised.value.id == expected


def test_accepted_edges():
    """The neighbours of the refusals pass: a0 of 0+1i, WL 2 and 128, 3 scale values for 2."""
    for params in [iir("DF2", p6=np.array([1j, 0.5])),
                   fir(p35=2), fir(p35=128),
                   parameters(p1=3, p2=4, p8=SOS2, p9=[1, 1, 1]),
                   parameters(p1=1, p2=7, p5=[1, 2, 1], p19=2, p20=128)]:
        assert run(params, X).shape == X.shape


@pytest.mark.parametrize("params", [
    fir(p5=[1, -2, 3], p10=EMPTY),
    iir("DF1", p11=EMPTY, p12=EMPTY),
    iir("DF2T", p10=EMPTY),
    parameters(p1=3, p2=2, p8=SOS2, p9=[1, 1, 1], p10=EMPTY, p11=EMPTY, p12=EMPTY),
    parameters(p1=3, p2=5, p8=SOS2, p9=[1, 1, 1], p10=EMPTY),
], ids=["FIR", "IIR DF1", "IIR DF2T", "sections DF1", "sections DF2T"])
def test_empty_initial_conditions_are_zero_states(params):
    zero_ic = [0 if isinstance(v, dict) else v for v in params]
    np.testing.assert_array_equal(run(params, X), run(zero_ic, X))


def run_enabled(params, x, enable):
    """The filter in an enabled subsystem: it runs while enable (one value per step) is > 0 and
    is re-initialised when enabled again."""
    with tempfile.TemporaryDirectory() as folder:
        np.save(os.path.join(folder, "x.npy"), x)
        np.save(os.path.join(folder, "e.npy"), np.asarray(enable, dtype=float)[:, None])
        model = {"steps": len(enable), "blocks": [
            {"name": "x", "source": "file", "file": "x.npy"},
            {"name": "e", "source": "file", "file": "e.npy"},
            {"name": "f", "deliverable": "blk_digitalfilter", "parameters": params,
             "enabled_by": "e"},
            {"name": "y", "sink": "npy"}],
            "lines": [{"from": "x", "to": "f"}, {"from": "f", "to": "y"}]}
        path = os.path.join(folder, "m.json")
        with open(path, "w") as f:
            json.dump(model, f)
        return orvane.run_model(path)["y"]


@pytest.mark.parametrize("kind", ["FIR DF", "FIR sym", "IIR DF1", "IIR DF2", "all-pole DF"])
def test_reinitialised_filter_restarts_like_a_fresh_run(kind):
    """Re-initialisation lays the states out for write position 0 and resets the position."""
    params = {
        "FIR DF": fir(p5=[1, 2, 3, 4, 5], p10=[1, -2, 3, -4], p13=2),
        "FIR sym": parameters(p1=1, p2=7, p5=[1, 2, 3, 2, 1], p10=[1, -2, 3, -4], p13=2),
        "IIR DF1": iir("DF1", p5=[1, 2, 3], p11=[1, -2], p12=[0.5], p13=2),
        "IIR DF2": iir("DF2", p5=[1, 2, 3], p10=[1, -2], p13=2),
        "all-pole DF": parameters(p1=2, p2=0, p6=[1, -0.5, 0.25], p10=[1, -2], p13=2),
    }[kind]
    x = np.sin(np.arange(14.0))[:, None] + np.arange(14.0)[:, None] / 7
    enable = [1, 1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1]
    y = run_enabled(params, x, enable)
    fresh = run(params, x[4:])
    np.testing.assert_array_equal(y[4:], fresh)


def test_upgrade_warning_tells_how_to_check_the_model():
    """Per-sample coefficient updates with frame-based input warn, with the plain upgrade hint."""
    with pytest.warns(orvane.HostWarning) as warned:
        run(parameters(p0=2, p1=1, p2=0, p3=1), np.zeros((4, 1)), frame=4,
            coefficient_signals=[np.ones((1, 4))])
    hint = "to check the model, simulate the model 'model' and compare the output of this block"
    texts = [str(w.message) for w in warned if hint in str(w.message)]
    assert len(texts) == 1 and texts[0].startswith("block 'model/f': ")


def test_per_sample_coefficient_matrix_has_a_column_per_sample():
    """Three taps for each of the 4 samples of a frame: a 3 x 4 coefficient frame filters, each
    sample with its own column; a 4 x 3 frame is refused with a text saying what is needed."""
    x = np.arange(1.0, 5.0)[:, None]
    taps = np.array([[1.0, 0.0, 2.0, 1.0], [0.0, 1.0, 0.0, 1.0], [0.0, 0.0, 0.0, 1.0]])
    params = parameters(p0=2, p1=1, p2=0, p3=1)
    y = run(params, x, frame=4, coefficient_signals=[taps], coefficient_frame=3)
    np.testing.assert_array_equal(y.ravel(), [1.0, 1.0, 6.0, 4.0 + 3.0 + 2.0])
    with pytest.raises(orvane.HostError) as raised:
        run(params, x, frame=4, coefficient_signals=[np.ones((4, 3))], coefficient_frame=4)
    assert raised.value.id == "dsp:block:coefMatrixWrongRows"
    assert "one column per sample" in raised.value.message


def run_asked(params, asks, through):
    """Runs an 8-by-1 signal through the filter into a block that asks for the output size
    `asks` ([rows, columns]). With `through`, a pass-through listed after the filter feeds it, so
    the engine settles the filter's output from behind before its input."""
    blocks = [{"name": "x", "source": "signal", "value": [[0.1 * k] for k in range(8)], "samples_per_frame": 8},
              {"name": "f", "deliverable": "blk_digitalfilter", "parameters": params},
              {"name": "ask", "deliverable": "tst_eng_fixed", "parameters": [-1, asks, 0, 0]}]
    lines = [{"from": "f", "to": "ask"}]
    if through:
        blocks.append({"name": "through", "deliverable": "tst_eng_passthrough", "parameters": []})
        lines += [{"from": "x", "to": "through"}, {"from": "through", "to": "f:1"}]
    else:
        lines.append({"from": "x", "to": "f:1"})
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "asked.json")
        with open(path, "w") as f:
            json.dump({"steps": 2, "blocks": blocks, "lines": lines}, f)
        orvane.run_model(path)


@pytest.mark.parametrize("params", [fir(p5=[1, -2, 3]), iir("DF2T"), fir(p5=[1, -2, 3], p13=2)],
                         ids=["FIR", "IIR DF2T", "FIR elements as channels"])
@pytest.mark.parametrize("asks,through", [([2, 2], True), ([8, 2], True), ([4, 1], True), ([2, 2], False)],
                         ids=["2x2 from behind", "8x2 from behind", "4x1 from behind", "2x2 after the input"])
def test_output_size_asked_from_behind_must_be_the_inputs(params, asks, through):
    """The output has the input's size: an output size settled from behind reaches the input, so an
    8-by-1 input is refused on its line instead of being filtered into a smaller output buffer."""
    with pytest.raises(orvane.HostError) as raised:
        run_asked(params, asks, through)
    assert raised.value.id == "dsphost:engine:portMismatch"


def test_output_size_asked_from_behind_that_fits_runs():
    run_asked(fir(p5=[1, -2, 3]), [8, 1], True)
    run_asked(fir(p5=[1, -2, 3]), [8, 1], False)
