"""blk_biquad and sob_sosfilter with variable-size frames: each step filters the current rows of
its frame (0 rows included) and carries the section states to the next, so the output stream is
the filter of the input stream whatever the row count of each step; the output keeps each step's
size. Frame-based processing only: with elements as channels, and on the coefficient ports, a
variable-size signal is refused before the run."""

import json
import os
import tempfile

import numpy as np
import pytest

import orvane
from biquad_model import STRUCTURES, parameters
from test_biquad_block_oracle import reference
from test_biquad_sysobj import object_parameters

ROWS = [5, 0, 2, 1, 3, 4, 5, 1]
SOS = np.array([[0.5, 0.25, -0.125, 1, -0.5, 0.25], [0.25, 0.5, 0.25, 1, 0.25, 0.125]])
SOS_COMPLEX = SOS + 1j * np.array([[0.125, -0.25, 0, 0, 0.125, -0.25], [0, 0.25, 0.125, 0, -0.125, 0]])
SCALE = [0.5, 0.75, 0.5]


def run(params, x, rows=None, frame=5, fixed=None, coefficients=()):
    """source (variable-size frames of `rows` rows, at most `frame`; fixed frames of `frame` rows
    without rows) -> blk_biquad -> sink; the sink's rows by channels."""
    with tempfile.TemporaryDirectory() as folder:
        np.save(os.path.join(folder, "x.npy"), x)
        src = {"name": "x", "source": "file", "file": "x.npy", "samples_per_frame": frame}
        if rows is not None:
            src["rows_per_step"] = rows
        if fixed:
            src["fixed_point"] = {"word_length": fixed[0], "fraction_length": fixed[1]}
        blocks = [src, {"name": "f", "deliverable": "blk_biquad", "parameters": params},
                  {"name": "y", "sink": "npy"}]
        lines = [{"from": "x", "to": "f:1"}, {"from": "f", "to": "y"}]
        for i, c in enumerate(coefficients):
            blocks.append(dict(c, name="c%d" % i))
            lines.append({"from": "c%d" % i, "to": "f:%d" % (i + 2)})
        steps = len(rows) if rows is not None else x.shape[0] // frame
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump({"steps": steps, "blocks": blocks, "lines": lines}, f)
        return np.asarray(orvane.run_model(path)["y"])


def stream(kind, channels, seed):
    rng = np.random.default_rng(seed)
    n = sum(ROWS)
    if kind == "int16":
        return rng.integers(-3000, 3000, (n, channels)).astype(np.int16)
    x = np.round(rng.uniform(-0.5, 0.5, (n, channels)) * 2**12) / 2**12
    if kind == "complex":
        x = x + 1j * np.round(rng.uniform(-0.5, 0.5, (n, channels)) * 2**12) / 2**12
    return x.astype(np.float32) if kind == "single" else x


KINDS = ["double", "single", "complex", "int16", "fixed point"]


@pytest.mark.parametrize("kind", KINDS)
@pytest.mark.parametrize("structure", list(STRUCTURES))
def test_each_step_filters_its_current_rows(structure, kind):
    channels = 3 if kind in ("double", "int16") else 2
    x = stream(kind, channels, [STRUCTURES[structure], KINDS.index(kind)])
    sos = SOS_COMPLEX if kind == "complex" else SOS
    params = parameters(p1=STRUCTURES[structure], p2=sos, p3=SCALE)
    fixed = (16, 12) if kind == "fixed point" else None
    y = run(params, x, ROWS, fixed=fixed)
    assert y.shape == (sum(ROWS), channels)
    if kind in ("int16", "fixed point"):
        # The fixed-point arithmetic of a sample does not depend on the frame it comes in: the
        # whole stream as one fixed-size frame is the oracle, bit for bit.
        np.testing.assert_array_equal(y, run(params, x, frame=x.shape[0], fixed=fixed))
        assert np.count_nonzero(y) > y.size // 2
        if kind == "fixed point":  # and the output (16 bits, 15 fraction bits) follows sosfilt
            assert np.max(np.abs(y * 2.0**-15 - reference(sos, SCALE, x).real)) < 2**-8
    else:
        ref = reference(sos, SCALE, x.astype(complex))
        ref = ref if kind == "complex" else ref.real
        tol = 1e-5 if kind == "single" else 1e-12
        np.testing.assert_allclose(y, ref, rtol=0, atol=tol)


def test_elements_as_channels_refuse_a_variable_size_signal():
    x = stream("double", 2, 1)
    with pytest.raises(orvane.HostError) as raised:
        run(parameters(p2=SOS, p3=SCALE, p9=2), x, ROWS)
    assert raised.value.id == "dsphost:engine:variableSizeNotAccepted"
    assert "input 1" in raised.value.message


def test_coefficient_ports_refuse_a_variable_size_signal():
    num = {"source": "signal", "value": [[0.5], [0.25], [0.125], [0.5], [0.25]], "samples_per_frame": 3,
           "rows_per_step": [3, 2, 3]}
    den = {"source": "constant", "value": [[0.25], [0.125]]}
    x = np.ones((15, 2))
    with pytest.raises(orvane.HostError) as raised:
        run(parameters(p0=2, p5=2), x, coefficients=[num, den])
    assert raised.value.id == "dsphost:engine:variableSizeNotAccepted"
    assert "input 2" in raised.value.message


@pytest.mark.parametrize("kind", ["double", "single", "complex", "int16", "fixed point"])
@pytest.mark.parametrize("structure", list(STRUCTURES))
def test_object_steps_frames_whose_rows_change(structure, kind):
    x = stream(kind, 2, [7, STRUCTURES[structure], KINDS.index(kind)])
    sos = SOS_COMPLEX if kind == "complex" else SOS
    obj = orvane.SystemObject("sob_sosfilter", *object_parameters(p1=STRUCTURES[structure], p2=sos, scale=SCALE),
                              variable_size=True, max_shapes=[(5, 2)])
    edges = np.cumsum([0] + ROWS)
    frames = []
    for a, b in zip(edges[:-1], edges[1:]):
        f = x[a:b]
        if kind == "fixed point":
            f = orvane.fixed_point(np.round(f * 2**12).astype(np.int16), True, 16, 12)
        out = obj.step(f)
        frames.append(out.stored_integers if kind in ("int16", "fixed point") else np.asarray(out))
    for rows, f in zip(ROWS, frames):
        assert f.shape == (rows, 2)
    y = np.vstack(frames)
    if kind in ("int16", "fixed point"):
        block = run(parameters(p1=STRUCTURES[structure], p2=sos, p3=SCALE), x, frame=x.shape[0],
                    fixed=(16, 12) if kind == "fixed point" else None)
        np.testing.assert_array_equal(y, block)
    else:
        ref = reference(sos, SCALE, x.astype(complex))
        ref = ref if kind == "complex" else ref.real
        np.testing.assert_allclose(y, ref, rtol=0, atol=1e-5 if kind == "single" else 1e-12)


def test_sample_based_object_refuses_a_frame_of_another_size():
    obj = orvane.SystemObject("sob_sosfilter", *object_parameters(p2=SOS, scale=SCALE, p9=2), variable_size=True,
                              frame_based=False)
    obj.step(np.ones((1, 3)))
    with pytest.raises(orvane.HostError) as raised:
        obj.step(np.ones((1, 2)))
    assert raised.value.id.startswith("dsphost:sysobj:")


@pytest.mark.parametrize("structure", list(STRUCTURES))
def test_fixed_point_object_set_up_from_a_frame_smaller_than_its_largest(structure):
    # The values are bound to the ports' whole buffers, not to the first frame's rows.
    rows = [1, 5, 0, 2, 4]
    x = stream("fixed point", 2, [11, STRUCTURES[structure]])[:sum(rows)]
    obj = orvane.SystemObject("sob_sosfilter", *object_parameters(p1=STRUCTURES[structure], p2=SOS, scale=SCALE),
                              variable_size=True, max_shapes=[(5, 2)])
    edges = np.cumsum([0] + rows)
    y = np.vstack([obj.step(orvane.fixed_point(np.round(x[a:b] * 2**12).astype(np.int16), True, 16, 12)).stored_integers
                   for a, b in zip(edges[:-1], edges[1:])])
    block = run(parameters(p1=STRUCTURES[structure], p2=SOS, p3=SCALE), x, frame=x.shape[0], fixed=(16, 12))
    np.testing.assert_array_equal(y, block)
