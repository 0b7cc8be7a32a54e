"""blk_idwt in models: the same results as sob_idwt over frames fed by signal sources (one port
and one port per subband, both trees), and the block build's refusals with the block path."""

import json
import os
import sys
import tempfile

import numpy as np
import pytest
import pywt

import orvane

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shared"))
import varsize_frames as vf  # noqa: E402

W = pywt.Wavelet("db4")
LO, HI = list(W.rec_lo), list(W.rec_hi)


def value(a):
    grid = lambda v: [[float(x) for x in row] for row in v]  # noqa: E731
    if np.iscomplexobj(a):
        return {"class": "double", "real": grid(a.real), "imag": grid(a.imag)}
    return {"class": "double", "real": grid(a)}


def run(params, streams, frame_rows, steps):
    blocks = [{"name": "u%d" % i, "source": "signal", "value": value(s), "samples_per_frame": r}
              for i, (s, r) in enumerate(zip(streams, frame_rows))]
    blocks += [{"name": "b", "deliverable": "blk_idwt", "parameters": params}, {"name": "y", "sink": "npy"}]
    lines = [{"from": "u%d" % i, "to": "b:%d" % (i + 1)} for i in range(len(streams))]
    lines.append({"from": "b:1", "to": "y"})
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump({"steps": steps, "blocks": blocks, "lines": lines}, f)
        return orvane.run_model(path)["y"]


@pytest.mark.parametrize("symmetric", [False, True], ids=["asym", "sym"])
@pytest.mark.parametrize("multiport", [False, True], ids=["column", "ports"])
@pytest.mark.parametrize("is_complex", [False, True], ids=["real", "complex"])
def test_block_matches_the_system_object(symmetric, multiport, is_complex):
    levels, N, C, steps = 2, 8, 2, 4
    params = [LO, HI, levels, 2 if symmetric else 1, 2 if multiport else 1, 1]
    rows = [N >> levels] * 4 if symmetric else [N // 2, N // 4, N // 4]
    rng = np.random.default_rng(9)
    bands = [rng.standard_normal((r * steps, C)) for r in rows]
    if is_complex:
        bands = [b + 1j * rng.standard_normal(b.shape) for b in bands]
    obj = orvane.SystemObject("sob_idwt", np.array(LO), np.array(HI), *map(float, params[2:]))
    want = []
    for s in range(steps):
        frame = [b[s * r:(s + 1) * r] for b, r in zip(bands, rows)]
        want.append(obj.step(*frame) if multiport else obj.step(np.concatenate(frame)))
    if multiport:
        got = run(params, bands, rows, steps)
    else:
        # One stacked signal per frame: the bands of each frame one above the other.
        stacked = np.concatenate([np.concatenate([b[s * r:(s + 1) * r] for b, r in zip(bands, rows)])
                                  for s in range(steps)])
        got = run(params, [stacked], [N], steps)
    np.testing.assert_array_equal(np.reshape(got, (steps, N, C)), np.array(want))


def error_of(params, streams, rows):
    try:
        run(params, streams, rows, 1)
    except orvane.HostError as e:
        return e.id
    return None


def test_refusals_name_the_block():
    real, cplx = np.ones((2, 1)), np.ones((2, 1)) + 1j
    # Input 0 real: the other subband takes its complexity, so a complex source no longer fits.
    assert error_of([LO, HI, 1, 1, 2, 1], [real, cplx], [2, 2]) == "dsphost:engine:portMismatch"
    cfilt = {"class": "double", "real": [1.0, 1.0], "imag": [1.0, 0.0]}
    assert error_of([cfilt, HI, 1, 1, 1, 1], [np.ones((4, 1))], [4]) == "dsp:block:firCoeffsCmplxtyDiffer"
    assert error_of([LO, HI, 31, 1, 1, 1], [np.ones((4, 1))], [4]).startswith("dsphost:param:")
    assert error_of([LO, HI, 2, 1, 1, 1], [np.ones((6, 1))], [6]) == "dsp:block:rowsInNot2PowLvls"
    assert error_of([cfilt, cfilt, 1, 1, 1, 1], [np.ones((4, 1))], [4]) == "dsp:block:inputFilterComplexityDiffer"


def test_variable_size_subbands_are_refused():
    # The subbands' rows are fixed multiples of the tree's levels.
    params = [LO, HI, 1, 1, 2, 1]
    band = np.ones((8, 2))
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "model.json")
        blocks = [{"name": "u%d" % i, "source": "signal", "value": value(band), "samples_per_frame": 4,
                   "frame": True, **({"rows_per_step": [4, 2]} if i == 1 else {})} for i in range(2)]
        blocks += [{"name": "b", "deliverable": "blk_idwt", "parameters": params}, {"name": "y", "sink": "npy"}]
        lines = [{"from": "u0", "to": "b:1"}, {"from": "u1", "to": "b:2"}, {"from": "b:1", "to": "y"}]
        with open(path, "w") as f:
            json.dump({"steps": 2, "blocks": blocks, "lines": lines}, f)
        with pytest.raises(orvane.HostError) as raised:
            orvane.run_model(path)
    assert raised.value.id == "dsphost:engine:variableSizeNotAccepted"
    assert "input 2" in str(raised.value)
    obj = orvane.SystemObject("sob_idwt", np.array(LO), np.array(HI), 1.0, 1.0, 1.0, 1.0, variable_size=True,
                              max_shapes=[(8, 2)])
    obj.step(band)
    with pytest.raises(orvane.HostError) as raised:
        obj.step(band[: band.shape[0] // 2])
    assert raised.value.id == "dsphost:sysobj:variableSizeNotAccepted"


def message_of(model):
    refused = vf.refusal(model)
    return refused.id, str(refused).rsplit(": ", 1)[1]


def output_asked_for(rows, levels):
    """The block's output asked for `rows` rows by the block it feeds; the pass-through block
    listed after it leaves its input to be settled from that output."""
    return {"steps": 1, "blocks": [
        {"name": "u", "source": "signal", "value": value(np.ones((8, 1))), "samples_per_frame": 4},
        {"name": "b", "deliverable": "blk_idwt", "parameters": [LO, HI, levels, 1, 1, 1]},
        {"name": "t", "deliverable": "tst_eng_passthrough", "parameters": []},
        {"name": "f", "deliverable": "tst_eng_fixed", "parameters": [-1, [rows, 1], 0, 0]}],
        "lines": [{"from": "u", "to": "t:1"}, {"from": "t:1", "to": "b:1"}, {"from": "b:1", "to": "f:1"}]}


# The row check of the output names the power of 2 it checks, 2^L for the whole frame: 6 rows at
# L = 2 are even, and still refused.
def test_output_row_refusal_names_the_divisor():
    assert message_of(output_asked_for(6, 2)) == (
        "dsp:block:rowsOutNot2PowLvls",
        "The rows of output 0 (counted from 0) do not fit the number of levels (2^2 must divide them)")


def test_system_object_row_refusal_names_its_arguments():
    # L = 3, one port per subband: input 0 holds 6 rows, which 2^2 does not divide.
    obj = orvane.SystemObject("sob_idwt", np.array(LO), np.array(HI), 3.0, 1.0, 2.0, 1.0)
    with pytest.raises(orvane.HostError) as raised:
        obj.step(np.zeros((6, 1)), np.zeros((3, 1)), np.zeros((2, 1)), np.zeros((2, 1)))
    assert raised.value.id == "dsp:system:rowsInNotMultPow2"
    assert raised.value.args == ("0", "2")
    assert str(raised.value).endswith(": The rows of input 0 (counted from 0) must be divisible by 2^2")
