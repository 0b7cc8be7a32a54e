"""The delay block on variable-size frames (the models of varsize_models/, which
`tessaryn codegen --check` also runs): every step outputs as many rows as it takes, and the
stream of rows comes out delayed by each channel's delay, behind the initial conditions; delays that a frame
could reach are refused."""

import glob
import os
import sys
import tempfile

import numpy as np
import pytest

import orvane

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "shared"))
import varsize_frames as vf  # noqa: E402

MODELS = sorted(glob.glob(os.path.join(HERE, "varsize_models", "*.json")))


def ic_value(v):
    return complex(v["real"], v["imag"]) if isinstance(v, dict) else float(v)


@pytest.mark.parametrize("path", MODELS, ids=[os.path.basename(p)[:-5] for p in MODELS])
def test_stream_delayed_by_each_channel(path):
    m = vf.load(path)
    x, rows = vf.source_stream(m, "x")
    params = next(b for b in m["blocks"] if b["name"] == "b")["parameters"]
    delays = np.broadcast_to(np.asarray(params[1]), (x.shape[1],))
    ic = ic_value(params[4])
    fixed = "fixed_point" in m["blocks"][0]
    y = orvane.run_model(path)["y1"]
    if fixed:
        y = y / 2.0 ** 8  # stored integers of the source's type
    assert y.shape == x.shape
    for c, d in enumerate(delays):
        expected = np.concatenate([np.full(d, ic, dtype=x.dtype), x[:, c]])[:len(x)]
        np.testing.assert_array_equal(y[:, c], expected)


@pytest.mark.parametrize("units,delays", [(1, 4), (1, [6, 5]), (2, 2)],
                         ids=["within the frame", "one frame", "counted in frames"])
def test_delays_a_frame_can_reach_are_refused(units, delays):
    # A delay a frame of the largest size would reach, or one that grows with the frame, changes
    # its layout with the rows: refused before the run.
    x = vf.stream([5, 2], 2)
    m = vf.model("reach", "blk_delay", [units, delays, 0, 0, 0.0, 0, 1], [vf.source("x", x, [5, 2])])
    with tempfile.TemporaryDirectory() as folder:
        with pytest.raises(orvane.HostError) as raised:
            orvane.run_model(vf.write(folder, m))
    assert raised.value.id == "dsp:block:varSizeDelayNotBeyondFrame"
