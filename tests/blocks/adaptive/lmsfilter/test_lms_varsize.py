"""The LMS filter on variable-size frames (the models of varsize_models/, which `tessaryn codegen
--check` also runs) and its system object on frames of changing rows: the filter adapts sample by
sample across the steps, so the stream of outputs and errors is the one of frames of one sample;
fixed point refuses a variable-size input."""

import glob
import os
import sys
import tempfile

import numpy as np
import pytest

import orvane
from lms_model import parameters, reference, run
from test_lms_sysobj import object_parameters

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "shared"))
import varsize_frames as vf  # noqa: E402

MODELS = sorted(glob.glob(os.path.join(HERE, "varsize_models", "*.json")))


@pytest.mark.parametrize("path", MODELS, ids=[os.path.basename(p)[:-5] for p in MODELS])
def test_stream_adapts_across_the_steps(path):
    m = vf.load(path)
    x, rows = vf.source_stream(m, "x")
    d, _ = vf.source_stream(m, "d")
    params = next(b for b in m["blocks"] if b["name"] == "b")["parameters"]
    out = orvane.run_model(path)
    y, e = out["y1"].ravel(), out["y2"].ravel()
    # Bit for bit the block on frames of one sample...
    single = run(params, x, d, frame=1)
    np.testing.assert_array_equal(y, single["y"].ravel())
    np.testing.assert_array_equal(e, single["e"].ravel())
    # ...and close to the update equations.
    ry, re, _ = reference(params[0], x[:, 0], d[:, 0], params[1], params[3], dtype=x.real.dtype.type)
    tol = 1e-5 if x.real.dtype == np.float32 else 1e-12
    np.testing.assert_allclose(y, ry, rtol=tol, atol=tol)
    np.testing.assert_allclose(e, re, rtol=tol, atol=tol)


def test_system_object_on_frames_of_changing_rows():
    rows = [2, 5, 0, 1, 3, 4]  # the first frame below the largest sets the object up
    x, d = vf.stream(rows, 1, seed=5), vf.stream(rows, 1, seed=6)
    obj = orvane.SystemObject("sob_lmsfilter", *object_parameters(p0=2, p1=3, p3=0.5), variable_size=True,
                              max_shapes=[(5, 1), (5, 1)])
    steps = [obj.step(a, b) for a, b in zip(vf.split(x, rows), vf.split(d, rows))]
    assert [s[0].shape for s in steps] == [(r, 1) for r in rows]
    ry, re, _ = reference(2, x[:, 0], d[:, 0], 3, 0.5)
    np.testing.assert_allclose(np.vstack([s[0] for s in steps]).ravel(), ry, rtol=1e-12, atol=1e-12)
    np.testing.assert_allclose(np.vstack([s[1] for s in steps]).ravel(), re, rtol=1e-12, atol=1e-12)


def test_fixed_point_refuses_a_variable_size_input():
    x = vf.stream([5, 2], 1, "fixed")
    m = vf.model("fixed", "blk_lmsfilter", parameters(), [vf.source("x", x, [5, 2], "fixed"),
                                                          vf.source("d", x, [5, 2], "fixed")], outputs=2)
    with tempfile.TemporaryDirectory() as folder:
        with pytest.raises(orvane.HostError) as raised:
            orvane.run_model(vf.write(folder, m))
    assert raised.value.id == "dspshared:block:varDimLMSFixPtNotSupported"
