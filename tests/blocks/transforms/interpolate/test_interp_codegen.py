"""blk_interpolate through `tessaryn codegen --check`: the generated library function, compiled
and run over the same inputs, matches the simulation bit for bit in both modes, with points from
the dialog or the port, shared or per channel, double and single, and clips silently."""

import json
import os
import subprocess
import tempfile

import numpy as np
import pytest

TESSARYN = os.path.join(os.environ.get("TESSARYN_BUILD_DIR", "build"), "bin", "tessaryn")
MODELS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "models")


def codegen(model):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "m.json")
        with open(path, "w") as f:
            json.dump(model, f)
        r = subprocess.run([TESSARYN, "codegen", path, "--out", os.path.join(folder, "out"), "--check"],
                           capture_output=True, text=True, timeout=300)
        assert r.returncode == 0, r.stdout + r.stderr
        assert "check passed" in r.stdout and "bit for bit" in r.stdout, r.stdout
        with open(os.path.join(folder, "out", "m.c")) as f:
            return f.read()


def matrix(a, cls):
    return {"class": cls, "real": [[float(v) for v in row] for row in a]}


def model(x, pts, mode, filt, source, cls="double", blocks=1, range_mode=1):
    dialog_pts = pts if source == 1 else np.ones((1, 1))
    bl = [{"name": "u", "source": "constant", "frame": True, "value": matrix(x, cls)}]
    lines = [{"from": "u", "to": "b0:1"}]
    if source == 2:
        bl.append({"name": "p", "source": "signal", "value": matrix(pts, cls), "samples_per_frame": pts.shape[0] // 2})
        lines.append({"from": "p", "to": "b0:2"})
    for k in range(blocks):
        bl.append({"name": "b%d" % k, "deliverable": "blk_interpolate",
                   "parameters": [source, dialog_pts.tolist(), mode, filt.tolist(), range_mode]})
        bl.append({"name": "y%d" % k, "sink": "npy"})
        lines.append({"from": "b%d:1" % k, "to": "y%d" % k})
        if k:
            lines.append({"from": "u", "to": "b%d:1" % k})
    return {"steps": 2, "blocks": bl, "lines": lines}


X = np.random.default_rng(3).standard_normal((10, 3))
FILT = np.random.default_rng(4).standard_normal((4, 3))
ODD = np.random.default_rng(5).standard_normal((3, 2))


@pytest.mark.parametrize("cls", ["double", "single"])
@pytest.mark.parametrize("mode,filt", [(1, FILT), (2, FILT), (2, ODD)], ids=["linear", "fir", "fir_odd_rows"])
@pytest.mark.parametrize("source,channels", [(1, 1), (1, 3), (2, 1)], ids=["dialog", "dialog_perchannel", "port"])
def test_generated_code_matches_the_simulation(source, channels, mode, filt, cls):
    rng = np.random.default_rng(channels + mode)
    pts = rng.uniform(-2.0, 13.0, (8, channels))
    pts[:3, 0] = [1.0, 10.0, 9.5]  # the ends, and the last admissible window
    code = codegen(model(X, pts, mode, filt, source, cls))
    name = "interp" + ("FIR_" if mode == 2 else "Bilinear_") + ("MultiChan_" if channels == 1 else "")
    assert name in code


def test_two_blocks_share_one_function_and_never_report_range():
    pts = np.array([[0.0], [2.5], [11.0]])
    code = codegen(model(X, pts, 1, FILT, 1, blocks=2, range_mode=2))
    assert code.count("void interpBilinear_MultiChan_D(double *out") == 1
    assert code.count("interpBilinear_MultiChan_D(&") == 2


@pytest.mark.parametrize("name", sorted(os.listdir(MODELS)))
def test_model_files(name):
    with open(os.path.join(MODELS, name)) as f:
        codegen(json.load(f))
