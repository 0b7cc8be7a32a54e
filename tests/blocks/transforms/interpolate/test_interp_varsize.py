"""The interpolation block on variable-size frames (the models of varsize_models/, which
`tessaryn codegen --check` also runs) and its system object on frames of changing rows: each
step interpolates its own rows (points clipped to them); an empty frame gives an empty output;
points from the port (new ones every step) take fixed-size frames only."""

import glob
import os
import sys
import tempfile

import numpy as np
import pytest

import orvane
from test_interp_oracle import fir_model, linear_model

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "shared"))
import varsize_frames as vf  # noqa: E402

MODELS = sorted(glob.glob(os.path.join(HERE, "varsize_models", "*.json")))


def per_step(frames, pts, method, filt):
    out = [np.zeros((0, f.shape[1])) if len(f) == 0 else
           (linear_model(f, pts) if method == 1 else fir_model(f, pts, filt)) for f in frames]
    return np.vstack(out)


def tolerance(dtype):
    return dict(rtol=1e-6, atol=1e-6) if dtype == np.float32 else dict(rtol=1e-13, atol=1e-13)


@pytest.mark.parametrize("path", MODELS, ids=[os.path.basename(p)[:-5] for p in MODELS])
def test_each_step_from_its_own_rows(path):
    m = vf.load(path)
    x, rows = vf.source_stream(m, "x")
    source, pts, method, filt, _ = next(b for b in m["blocks"] if b["name"] == "b")["parameters"]
    filt = np.asarray(filt)
    if source == 1:
        steps = [np.asarray(pts)] * len(rows)
    else:  # a new column of points every step
        p = np.asarray(next(b for b in m["blocks"] if b["name"] == "p")["value"])
        steps = np.split(p, len(rows))
    y = orvane.run_model(path)["y1"]
    expected = np.vstack([per_step([f], s, method, filt) for f, s in zip(vf.split(x, rows), steps)])
    assert y.shape == (sum(len(s) for s, r in zip(steps, rows) if r), 2)
    np.testing.assert_allclose(y, expected, **tolerance(x.dtype))


def test_system_object_on_frames_of_changing_rows():
    rows = [2, 5, 0, 1, 3, 4]  # the first frame below the largest sets the object up
    x = vf.stream(rows, 2, seed=3)
    pts = np.array([[1.0], [1.5], [2.25], [4.75]])
    obj = orvane.SystemObject("sob_interpolate", 1.0, pts, 1.0, np.ones((4, 2)), 1.0, variable_size=True,
                              max_shapes=[(5, 2)])
    frames = vf.split(x, rows)
    y = [obj.step(f) for f in frames]
    assert [f.shape for f in y] == [(0 if r == 0 else 4, 2) for r in rows]
    np.testing.assert_allclose(np.vstack(y), per_step(frames, pts, 1, None), rtol=1e-13, atol=1e-13)


def test_points_from_the_port_keep_their_size_in_a_variable_size_object():
    # The points set the output's rows: they come in frames of one size, also in an object made
    # for variable-size inputs, whose data input may change its rows.
    obj = orvane.SystemObject("sob_interpolate", 2.0, 1.0, 1.0, np.ones((4, 2)), 1.0, variable_size=True,
                              max_shapes=[(5, 2), (3, 1)])
    assert obj.step(np.ones((5, 2)), np.ones((3, 1))).shape == (3, 2)
    assert obj.step(np.ones((2, 2)), np.ones((3, 1))).shape == (3, 2)
    with pytest.raises(orvane.HostError) as raised:
        obj.step(np.ones((5, 2)), np.ones((2, 1)))
    assert raised.value.id == "dsphost:sysobj:variableSizeNotAccepted"
    assert "input 2" in str(raised.value)


def test_points_of_changing_size_are_refused_before_the_run():
    x = vf.stream([5, 3], 2)
    pts = vf.source("p", np.array([[1.0], [2.0], [3.0], [1.5], [2.5]]), [3, 2])
    m = vf.model("points", "blk_interpolate", [2, 1.0, 1, [[1.0, 1.0]], 1], [vf.source("x", x, [5, 3]), pts])
    with tempfile.TemporaryDirectory() as folder:
        with pytest.raises(orvane.HostError) as raised:
            orvane.run_model(vf.write(folder, m))
    assert raised.value.id == "dsphost:engine:variableSizeNotAccepted"
    assert "input 2" in str(raised.value)
