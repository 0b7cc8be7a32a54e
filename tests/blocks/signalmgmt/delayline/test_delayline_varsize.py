"""The delay line on variable-size frames (the models of varsize_models/, which `tessaryn codegen
--check` also runs) and its system object on frames of changing rows: each step's M-row column
holds the M most recent samples of the stream of rows, ending with the current frame or just
before it, behind the initial conditions."""

import glob
import os
import subprocess
import sys

import numpy as np
import pytest

import orvane

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "shared"))
import varsize_frames as vf  # noqa: E402

TESSARYN = os.path.join(os.environ.get("TESSARYN_BUILD_DIR", "build"), "bin", "tessaryn")
MODELS = sorted(glob.glob(os.path.join(HERE, "varsize_models", "*.json")))


def history(ic, M, chans):
    """The M samples per channel before the first input, oldest first."""
    if isinstance(ic, dict):
        ic = complex(ic["real"], ic["imag"])
    a = np.asarray(ic)
    if a.size == 1:
        return np.full((M, chans), a.item())
    if a.size == M:
        return np.tile(a.reshape(M, 1), (1, chans))
    return a.reshape(M, chans)


def windows(x, rows, M, include, ic):
    """One M-row window per step, from the stream alone."""
    s = np.concatenate([history(ic, M, x.shape[1]).astype(x.dtype), x])
    out, n = [], 0
    for r in rows:
        end = n + r if include else n
        out.append(s[end:end + M])
        n += r
    return np.vstack(out)


@pytest.mark.parametrize("path", MODELS, ids=[os.path.basename(p)[:-5] for p in MODELS])
def test_windows_of_the_stream(path):
    m = vf.load(path)
    x, rows = vf.source_stream(m, "x")
    M, ic, include = next(b for b in m["blocks"] if b["name"] == "b")["parameters"][:3]
    y = orvane.run_model(path)["y1"]
    if "fixed_point" in m["blocks"][0]:
        y = y / 2.0 ** 8
    np.testing.assert_array_equal(y, windows(x, rows, M, include, ic))


def test_the_window_of_a_variable_size_input_is_recorded_without_sizes(tmp_path):
    """The output is M x channels at every step, so it is no variable-size signal: its sink writes
    no sizes file and the result lists no sizes for it."""
    path = MODELS[0]
    assert orvane.run_model(path).sizes == {}
    subprocess.run([TESSARYN, "sim", path, "--out", str(tmp_path)], check=True, capture_output=True)
    assert sorted(os.listdir(tmp_path)) == ["y1.npy"]


@pytest.mark.parametrize("M,include", [(3, 1), (7, 0), (2, 1)])
def test_system_object_on_frames_of_changing_rows(M, include):
    rows = [2, 5, 0, 1, 3, 4]  # the first frame below the largest sets the object up
    x = vf.stream(rows, 2, seed=M)
    obj = orvane.SystemObject("sob_delayline", M, 0.5, include, 0, 1, 1, variable_size=True, max_shapes=[(5, 2)])
    y = np.vstack([obj.step(f) for f in vf.split(x, rows)])
    np.testing.assert_array_equal(y, windows(x, rows, M, include, 0.5))
    with pytest.raises(orvane.HostError) as raised:
        obj.step(x[:2, :1])
    assert raised.value.id in ("dsp:system:varSizeChannelsNotSupported", "dsphost:sysobj:inputChanged")
