"""blk_cicfilter in models: the filtered signal against exact integer convolution, and refusals."""
import json
import os
import sys
import tempfile

import numpy as np
import pytest

import orvane
from cic_model import exact_decimator, exact_interpolator, lengths, stepwise_model

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shared"))
from varsize_frames import refusal  # noqa: E402

DECIM, INTERP = 1, 3


def parameters(ftype=DECIM, R=4, M=1, N=3, mode=1, secw=(24,), secf=(15,), wout=24, fout=15, ic=0.0,
               interp_rate=1, interp_processing=1, decim_processing=1, source=1, framing=0):
    return [source, ftype, R, M, N, framing, mode, [float(v) for v in secw], [float(v) for v in secf],
            wout, fout, ic, interp_rate, interp_processing, decim_processing, 16, 15]


def run(params, x, frame, steps=None, tasking=None, period=None, override=None, fixed=True):
    with tempfile.TemporaryDirectory() as folder:
        np.save(os.path.join(folder, "x.npy"), x)
        model = {"steps": steps if steps is not None else x.shape[0] // frame,
                 "blocks": [{"name": "x", "source": "file", "file": "x.npy", "samples_per_frame": frame,
                             **({"fixed_point": {"word_length": 16, "fraction_length": 15}} if fixed else {}),
                             **({"period": period} if period else {})},
                            {"name": "f", "deliverable": "blk_cicfilter", "parameters": params},
                            {"name": "y", "sink": "npy"}],
                 "lines": [{"from": "x", "to": "f:1"}, {"from": "f", "to": "y"}]}
        if tasking:
            model["tasking"] = tasking
        if override:
            model["settings"] = {"data_type_override": override}
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(model, f)
        return orvane.run_model(path)["y"]


def stored(y):
    """The sink's stored integers of the output type."""
    return np.asarray(y).astype(np.int64)


def integers(seed, rows, channels):
    rng = np.random.default_rng(seed)
    return rng.integers(-2**15, 2**15, (rows, channels))


@pytest.mark.parametrize("N, R, M", [(1, 2, 1), (3, 4, 2), (5, 8, 1), (2, 16, 2)])
def test_single_rate_decimator_frames_equal_exact_filter(N, R, M):
    xi = integers(N * R, 6 * R, 2)
    y = run(parameters(DECIM, R, M, N), xi / 2**15, frame=2 * R)
    got = stored(y)
    for c in range(2):
        assert got[:, c].tolist() == exact_decimator([int(v) for v in xi[:, c]], R, M, N)


@pytest.mark.parametrize("N, R, M", [(1, 2, 1), (3, 4, 2), (4, 8, 1)])
def test_single_rate_interpolator_frames_equal_exact_filter(N, R, M):
    xi = integers(N + R, 12, 2)
    y = run(parameters(INTERP, R, M, N), xi / 2**15, frame=3)
    got = stored(y)
    for c in range(2):
        assert got[:, c].tolist() == exact_interpolator([int(v) for v in xi[:, c]], R, M, N)


@pytest.mark.parametrize("ftype, mode, kw", [
    (DECIM, 2, dict(wout=12)),
    (DECIM, 3, dict(secw=(30, 28, 26, 24, 22, 20), wout=14)),
    (INTERP, 4, dict(secw=(18, 18, 19, 20, 21, 22), secf=(15, 14, 14, 13, 13, 12), wout=16, fout=10)),
])
def test_narrowed_sections_follow_the_stepwise_model(ftype, mode, kw):
    N, R, M = 3, 4, 1
    xi = integers(13, 8 * R, 1)
    frame = 2 * R if ftype == DECIM else 2
    y = run(parameters(ftype, R, M, N, mode, **kw), xi / 2**15, frame=frame)
    W, F, wout, fout = lengths(ftype, R, M, N, mode, 16, 15, **{k: list(v) if isinstance(v, tuple) else v
                                                                for k, v in kw.items()})
    x = [int(v) for v in xi[:, 0]]
    assert stored(y)[:, 0].tolist() == stepwise_model(x, ftype == DECIM, R, M, N, 16, 15, W, F, wout, fout)


@pytest.mark.parametrize("ftype", [DECIM, INTERP])
def test_complex_input_filters_both_parts(ftype):
    N, R, M = 3, 4, 2
    rows = 8 * R if ftype == DECIM else 8
    a, b = integers(21, rows, 2), integers(22, rows, 2)
    y = np.asarray(run(parameters(ftype, R, M, N), (a + 1j * b) / 2**15, frame=2 * R if ftype == DECIM else 2))
    exact = exact_decimator if ftype == DECIM else exact_interpolator
    for part, x in (("real", a), ("imag", b)):
        for c in range(2):
            assert y[part][:, c].astype(np.int64).tolist() == exact([int(v) for v in x[:, c]], R, M, N)


def test_single_rate_interpolator_elements_as_channels():
    # Each element of a sample-based vector becomes a column of R output samples.
    N, R, M = 2, 4, 2
    xi = integers(14, 6, 3)
    y = run(parameters(INTERP, R, M, N, interp_processing=2), xi / 2**15, frame=1)
    got = stored(y)  # steps by R by elements
    assert got.shape == (6, R, 3)
    for c in range(3):
        exact = exact_interpolator([int(v) for v in xi[:, c]], R, M, N)
        assert got[:, :, c].reshape(-1).tolist() == exact


def wide_stored(y):
    """Stored integers of a type wider than 64 bits: the sink gives each value's 16 bytes."""
    y = np.asarray(y)
    return [[int.from_bytes(bytes(y[r, c]), "little", signed=True) for c in range(y.shape[1])]
            for r in range(y.shape[0])]


def test_wide_sections_equal_exact_filter():
    # 16 + 10 log2(64) = 76-bit sections and output.
    N, R, M = 10, 32, 2
    xi = integers(23, 6 * R, 1)
    got = wide_stored(run(parameters(DECIM, R, M, N), xi / 2**15, frame=2 * R))
    assert [row[0] for row in got] == exact_decimator([int(v) for v in xi[:, 0]], R, M, N)


REFUSALS = [
    ("filter type 2", dict(ftype=2), "dsp:block:zeroLatCICNotSupport1"),
    ("filter type 4", dict(ftype=4), "dsp:block:zeroLatCICNotSupport"),
    ("filter type 5", dict(ftype=5), "dsphost:param:invalidPopup"),
    ("R = 0", dict(R=0), "dsphost:param:notGreaterThan"),
    ("N = 2^31 - 1", dict(N=2**31 - 1), "dsphost:param:notAtMost"),
    ("mode 5", dict(mode=5), "dsphost:param:invalidPopup"),
    ("initial condition 1", dict(ic=1.0), "dsp:block:initCondNotZero"),
    ("three section word lengths", dict(mode=3, secw=(20, 20, 20)), "dsp:block:wlParamNotMatchNumSections"),
    ("section word length 129", dict(mode=3, secw=(129,)), "dsphost:param:outOfRange"),
    ("output word length 1", dict(mode=2, wout=1), "dsphost:param:outOfRange"),
    ("growth past 128 bits", dict(R=4, N=60), "dsp:block:secWdLenNotInRange"),
    ("rows not a multiple of R", dict(R=3), "dsp:block:inputNotMultDecFac"),
    ("filter object input word length 12", dict(source=2, mode=4, secw=(30,), secf=(15,)),
     None),
    ("multirate interpolator, frame input", dict(ftype=INTERP, interp_rate=2), "dsp:block:inpNotMainInFrmSzSet"),
]


@pytest.mark.parametrize("settings, expected", [(s, e) for _, s, e in REFUSALS], ids=[n for n, _, _ in REFUSALS])
def test_refusals(settings, expected):
    params = parameters(**settings)
    if expected is None:  # the filter object's input word length differs from the port's 16
        params[15], expected = 12, "dsp:block:inFltWdLenMismatch"
    with pytest.raises(orvane.HostError) as raised:
        run(params, np.zeros((8, 1)), frame=4)
    assert raised.value.id == expected


@pytest.mark.parametrize("tasking", ["single", "multi"])
def test_multirate_decimator_equals_exact_filter(tasking):
    N, R, M = 3, 4, 2
    xi = integers(11, 8 * R, 3)
    y = run(parameters(DECIM, R, M, N, decim_processing=2), xi / 2**15, frame=1, tasking=tasking)
    got = stored(y)
    for c in range(3):
        assert got[:, c].tolist() == exact_decimator([int(v) for v in xi[:, c]], R, M, N)


@pytest.mark.parametrize("tasking", ["single", "multi"])
def test_multirate_interpolator_filters_every_element(tasking):
    # A sample-based column of three elements: each element is a channel of its own. In a
    # multitasking model the output task reads the input latched at the previous input step.
    N, R, M = 2, 3, 1
    xi = integers(12, 8, 3)
    y = run(parameters(INTERP, R, M, N, interp_rate=2), xi / 2**15, frame=1, steps=8 * R, tasking=tasking,
            period=R)
    got = stored(y)
    lag = R if tasking == "multi" else 0
    for c in range(3):
        exact = [0] * lag + exact_interpolator([int(v) for v in xi[:, c]], R, M, N)
        assert got[:, c].tolist() == exact[:got.shape[0]]



@pytest.mark.parametrize("ftype, kw, frame, tasking", [
    (DECIM, dict(), 8, None),
    (DECIM, dict(mode=3, secw=(30, 28, 26, 24, 22, 20), wout=14), 8, None),
    (INTERP, dict(), 2, None),
    (INTERP, dict(interp_rate=2, interp_processing=2), 1, "multi"),
])
def test_scaled_doubles_compute_the_exact_filter(ftype, kw, frame, tasking):
    # Under the scaled-double override nothing rounds or wraps: every mode gives the exact
    # filter on the real-world values, whatever the section lengths.
    N, R, M = 3, 4, 2
    xi = integers(31, 8 * R, 2 if tasking is None else 1)
    multirate = tasking is not None
    y = run(parameters(ftype, R, M, N, **kw), xi / 2**15, frame=frame, tasking=tasking,
            steps=8 * R * R if multirate else None, period=R if multirate else None,
            override="scaled_doubles")
    got = np.asarray(y, dtype=np.float64) * 2**15
    lag = R if multirate else 0
    for c in range(xi.shape[1]):
        x = [int(v) for v in xi[:, c]]
        exact = exact_decimator(x, R, M, N) if ftype == DECIM else exact_interpolator(x, R, M, N)
        exact = [0] * lag + exact
        assert got[:, c].tolist() == [float(v) for v in exact[:got.shape[0]]]


@pytest.mark.parametrize("override, expected", [
    ("scaled_doubles", None),
    ("double", "dsphost:dataType:unsupported"),
    ("single", "dsphost:dataType:unsupported"),
])
def test_overrides_on_integer_input(override, expected):
    # An int16 input keeps its type under every override; the sections and output follow it:
    # scaled doubles compute the exact filter, a floating output is refused.
    N, R, M = 3, 4, 2
    xi = integers(41, 8 * R, 1).astype(np.int16)
    params = parameters(DECIM, R, M, N, mode=3, secw=(18, 17, 16, 15, 14, 13), wout=12)
    if expected:
        with pytest.raises(orvane.HostError) as raised:
            run(params, xi, frame=8, override=override, fixed=False)
        assert raised.value.id == expected
        return
    y = run(params, xi, frame=8, override=override, fixed=False)
    assert np.asarray(y)[:, 0].tolist() == [float(v) for v in exact_decimator([int(v) for v in xi[:, 0]], R, M, N)]


def test_extreme_fraction_lengths_run():
    # Given fraction lengths at the ends of the int range: each conversion shifts everything out
    # (floor to 0 or -1) or in (wrap to 0) without overflowing a shift count.
    N, R, M = 3, 3, 2
    xi = integers(51, 6 * R, 1)
    params = parameters(DECIM, R, M, N, mode=4, secw=(40, 40, 40, 40, 40, 40),
                        secf=(15, 14, -2**31, 2**31 - 1, 11, 10), wout=24, fout=-2**31)
    y = stored(run(params, xi / 2**15, frame=2 * R))
    assert y.shape == (6, 1)
    assert set(y[:, 0].tolist()) <= {0, -1}


def test_unconnected_input_under_double_override_is_refused():
    # The default int8 input gives a floating output type under the double override.
    model = {"steps": 2, "settings": {"data_type_override": "double"},
             "blocks": [{"name": "f", "deliverable": "blk_cicfilter", "parameters": parameters()},
                        {"name": "y", "sink": "npy"}],
             "lines": [{"from": "f", "to": "y"}]}
    error = refusal(model)
    assert error.id == "dsphost:dataType:unsupported"


@pytest.mark.parametrize("ftype, rate", [(DECIM, 1), (DECIM, 2), (INTERP, 1)],
                         ids=["single-rate decimator", "multirate decimator", "interpolator"])
def test_variable_size_input_is_refused(ftype, rate):
    # The filter runs on frames of the compiled length: a variable-size signal stops the model
    # before the run, naming the block's input.
    rows = [4, 0, 2, 4]
    model = {"steps": len(rows),
             "blocks": [{"name": "x", "source": "signal", "value": [[0.25, -0.5]] * sum(rows), "samples_per_frame": 4,
                         "rows_per_step": rows, "fixed_point": {"word_length": 16, "fraction_length": 15}},
                        {"name": "f", "deliverable": "blk_cicfilter",
                         "parameters": parameters(ftype, R=2, N=2, decim_processing=rate)},
                        {"name": "y", "sink": "npy"}],
             "lines": [{"from": "x", "to": "f:1"}, {"from": "f", "to": "y"}]}
    error = refusal(model)
    assert error.id == "dsphost:engine:variableSizeNotAccepted"
    assert "f: input 1 takes fixed-size signals only" in str(error)
