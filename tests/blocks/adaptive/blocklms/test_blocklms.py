"""blk_blocklms against a NumPy reference of the block LMS rule (outputs and errors of a block
with the weights before its update; each weight moved once per block by µ·Σ e·conj(x)), real and
complex, double and single, with tuning, adapt and reset inputs; its refusals; and models
through `tessaryn codegen --check`."""

import json
import os
import subprocess
import sys
import tempfile

import numpy as np
import pytest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "lmsfilter"))
import orvane  # noqa: E402
from lms_model import run  # noqa: E402

TOL = {np.float64: 1e-10, np.float32: 1e-4}
TESSARYN = os.path.join(os.environ.get("TESSARYN_BUILD_DIR", "build"), "bin", "tessaryn")


def params(L=4, B=2, source=1, mu=0.05, leak=1.0, w0=0.0, adapt=0, reset=0, weights=1):
    w0 = np.asarray(w0)
    w = {"real": [float(v) for v in np.ravel(w0.real)], "imag": [float(v) for v in np.ravel(w0.imag)]} \
        if np.iscomplexobj(w0) else (float(w0) if w0.ndim == 0 else [float(v) for v in w0])
    return [L, B, source, mu, leak, 0, w, adapt, reset, weights]


def reference(x, d, L, B, mu, leak=1.0, w0=None, adapt=None, resets=(), frame=None):
    """Weights w[m] multiply x(n − m); per block the errors use the weights before its update."""
    x, d = np.asarray(x), np.asarray(d)
    frame = frame or B
    ct = np.result_type(x, d, np.asarray(0.0 if w0 is None else w0))
    w0 = np.zeros(L, ct) if w0 is None else np.broadcast_to(np.asarray(w0, ct), (L,)).copy()
    w = w0.copy()
    xp = np.concatenate([np.zeros(L - 1, ct), x])
    y = np.zeros(len(x), ct)
    steps = len(x) // frame
    mus = np.broadcast_to(np.asarray(mu, float), (steps,))
    adapts = np.ones(steps, bool) if adapt is None else np.asarray(adapt) > 0
    ws = np.zeros((steps, L), ct)
    for s in range(steps):
        if s in resets:
            w = w0.copy()
        for k in range(s * frame, (s + 1) * frame, B):
            u = np.array([xp[n + L - 1 - np.arange(L)] for n in range(k, k + B)])  # u[j, m] = x(n_j − m)
            y[k:k + B] = u @ w
            e = d[k:k + B] - y[k:k + B]
            if adapts[s]:
                w = leak * w + mus[s] * (e @ np.conj(u))
        ws[s] = w
    return y, d - y, ws


def close(got, want, dtype):
    want = np.asarray(want).ravel()
    np.testing.assert_allclose(np.asarray(got).ravel(), want, rtol=TOL[dtype],
                               atol=TOL[dtype] * max(1.0, float(np.max(np.abs(want)))))


@pytest.mark.parametrize("dtype", [np.float64, np.float32], ids=["double", "single"])
@pytest.mark.parametrize("L,B,frame,cplx", [(4, 2, 4, False), (7, 1, 3, False), (5, 4, 8, True), (3, 6, 6, True),
                                            (1, 3, 6, False)])
def test_against_reference(L, B, frame, cplx, dtype):
    rng = np.random.default_rng(L * 10 + B)
    ct = np.result_type(dtype, np.complex64) if cplx else dtype
    n = 24 * frame
    x = (rng.standard_normal(n) + (1j * rng.standard_normal(n) if cplx else 0)).astype(ct)
    d = (rng.standard_normal(n) + (1j * rng.standard_normal(n) if cplx else 0)).astype(ct)
    w0 = (rng.standard_normal(L) + (1j * rng.standard_normal(L) if cplx else 0)).astype(ct) * 0.2
    r = run(params(L, B, mu=0.03, leak=0.99, w0=w0), x, d, frame=frame, weights=True, deliverable="blk_blocklms")
    y, e, ws = reference(x, d, L, B, 0.03, 0.99, w0=w0, frame=frame)
    close(r["y"], y, dtype)
    close(r["e"], e, dtype)
    close(r["w"].reshape(-1, L), ws, dtype)


def test_tuning_adapt_and_reset():
    rng = np.random.default_rng(3)
    x, d = rng.standard_normal(48), rng.standard_normal(48)
    adapt = np.array([1, 1, 0, 0, 1, 1, 1, 0, 1, 1, 1, 1], np.int8)
    reset = np.array([0, 1, 1, 0, -1, 0, 2, 2, -3, 0, 0, 1], float)
    w0 = [0.3, -0.1, 0.2]
    r = run(params(3, 2, mu=0.05, w0=w0, adapt=1, reset=3), x, d, frame=4, adapt=adapt, reset=reset, weights=True,
            deliverable="blk_blocklms", tune=[{"step": 6, "block": "f", "parameter": 4, "value": 0.1}])
    mus = np.where(np.arange(12) < 6, 0.05, 0.1)
    y, e, ws = reference(x, d, 3, 2, mus, w0=w0, adapt=adapt, resets={1, 3, 5, 8, 9, 11}, frame=4)
    close(r["y"], y, np.float64)
    close(r["w"].reshape(-1, 3), ws, np.float64)


def test_worked_corners():
    # µ = 0, λ = 0.5: every weight halves once per block, not per sample.
    r = run(params(2, 2, mu=0.0, leak=0.5, w0=[1.0, 2.0]), np.ones(4), np.ones(4), frame=4, weights=True,
            deliverable="blk_blocklms")
    np.testing.assert_array_equal(r["w"].ravel(), [0.25, 0.5])
    # The first initial weight multiplies the current sample.
    r = run(params(2, 1, mu=0.0, w0=[2.0, 0.0]), [1.0, 3.0], [0.0, 0.0], frame=2, deliverable="blk_blocklms")
    np.testing.assert_array_equal(r["y"].ravel(), [2.0, 6.0])


def error_of(p, x=None, frame=8):
    x = np.ones(8) if x is None else x
    with pytest.raises(orvane.HostError) as raised:
        run(p, x, x, frame=frame, deliverable="blk_blocklms")
    return raised.value.id


REFUSALS = [
    ("frame 8, block 3", params(B=3), "dsp:block:frameLenNotBlkLen"),
    ("block size 0", params(B=0), "dsphost:param:notGreaterThan"),
    ("filter length 1.5", params(L=1.5), "dsphost:param:notInteger"),
    ("leakage above 1", params(leak=1.5), "dsphost:param:outOfRange"),
    ("negative step size", params(mu=-1.0), "dsphost:param:notAtLeast"),
    ("reset mode 5", params(reset=5), "dsphost:param:invalidPopup"),
    ("initial weights of wrong length", params(w0=[1.0, 2.0]), "dsp:block:initFilterWtsWrongSize"),
    ("empty initial weights", params()[:6] + [{"empty": [0, 0]}] + params()[7:], "dsp:block:initFilterWtsWrongSize"),
    ("complex initial weights, real input", params(w0=np.array([1j])), "dsp:block:initFilterWtsNotReal"),
]


@pytest.mark.parametrize("p,expected", [r[1:] for r in REFUSALS], ids=[r[0] for r in REFUSALS])
def test_refusals(p, expected):
    assert error_of(p) == expected


def test_refuses_integer_signals():
    assert error_of(params(), x=np.ones(8, np.int8)) == "dsphost:dataType:unsupported"


CODEGEN = [
    ("block form", dict(L=4, B=2), False, {}),
    ("sample form", dict(L=3, B=1), False, {}),
    ("complex, adapt and either-edge reset", dict(L=3, B=4, adapt=1, reset=3), True,
     dict(adapt=np.array([1, 0, 1, 1, 1, 1, 0, 1], np.uint8), reset=np.array([0, 1, 0, -1, 0, 0, 2, 0], float))),
    ("step-size port, level reset", dict(L=2, B=2, source=2, reset=4), False,
     dict(mu=np.full(8, 0.02), reset=np.array([0, 1, 0, 0, 1, 1, 0, 0], float))),
]


@pytest.mark.parametrize("settings,cplx,controls", [c[1:] for c in CODEGEN], ids=[c[0] for c in CODEGEN])
def test_generated_code_matches_simulation(settings, cplx, controls):
    rng = np.random.default_rng(1)
    frame, steps = 4, 8
    n = frame * steps
    sig = lambda: rng.standard_normal(n) + (1j * rng.standard_normal(n) if cplx else 0)  # noqa: E731
    with tempfile.TemporaryDirectory() as folder:
        blocks, lines = [], []
        for name, port, data, f in [("x", 1, sig(), frame), ("d", 2, sig(), frame)] + \
                [(k, 3 + i, v, 1) for i, (k, v) in enumerate(controls.items())]:
            np.save(os.path.join(folder, name + ".npy"), np.asarray(data).reshape(-1, 1))
            blocks.append({"name": name, "source": "file", "file": name + ".npy", "samples_per_frame": f})
            lines.append({"from": name, "to": "f:%d" % port})
        blocks.append({"name": "f", "deliverable": "blk_blocklms", "parameters": params(mu=0.03, leak=0.995, **settings)})
        for k, s in enumerate("yew"):
            blocks.append({"name": s, "sink": "npy"})
            lines.append({"from": "f:%d" % (k + 1), "to": s})
        path = os.path.join(folder, "blms.json")
        with open(path, "w") as f:
            json.dump({"steps": steps, "blocks": blocks, "lines": lines}, f)
        r = subprocess.run([TESSARYN, "codegen", path, "--out", os.path.join(folder, "out"), "--check"],
                           capture_output=True, text=True, timeout=300)
        assert r.returncode == 0, r.stdout + r.stderr


def test_unconnected_adapt_input_freezes_the_weights_in_simulation_and_generated_code():
    """The adapt option on with its port left unconnected: the grounded port reads 0, so neither
    the simulation nor the generated code (whose adapt argument is then a local set to 0) adapts."""
    rng = np.random.default_rng(6)
    w0 = [0.5, -0.25, 0.125]
    with tempfile.TemporaryDirectory() as folder:
        for name in "xd":
            np.save(os.path.join(folder, name + ".npy"), rng.standard_normal((16, 1)))
        model = {"steps": 4, "blocks": [
            {"name": "x", "source": "file", "file": "x.npy", "samples_per_frame": 4},
            {"name": "d", "source": "file", "file": "d.npy", "samples_per_frame": 4},
            {"name": "f", "deliverable": "blk_blocklms", "parameters": params(3, 2, w0=w0, adapt=1)},
            {"name": "y", "sink": "npy"}, {"name": "e", "sink": "npy"}, {"name": "w", "sink": "npy"}],
            "lines": [{"from": "x", "to": "f:1"}, {"from": "d", "to": "f:2"}, {"from": "f:1", "to": "y"},
                      {"from": "f:2", "to": "e"}, {"from": "f:3", "to": "w"}]}
        path = os.path.join(folder, "blms.json")
        with open(path, "w") as f:
            json.dump(model, f)
        w = orvane.run_model(path)["w"].reshape(-1, 3)
        np.testing.assert_array_equal(w, np.tile(w0, (4, 1)))
        r = subprocess.run([TESSARYN, "codegen", path, "--out", os.path.join(folder, "out"), "--check"],
                           capture_output=True, text=True, timeout=300)
        assert r.returncode == 0, r.stdout + r.stderr


@pytest.mark.parametrize("port", [1, 2], ids=["input", "desired"])
def test_variable_size_signals_are_refused(port):
    # The frame is cut into blocks of B samples fixed with the compiled frame length.
    sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "shared"))
    import varsize_frames as vf
    x = vf.stream([4, 2, 0], 1)
    sources = [vf.source("x", x, [4, 2, 0]), vf.source("d", x, [4, 2, 0])]
    del sources[2 - port]["rows_per_step"]  # the other input takes fixed frames of 4
    m = vf.model("blms", "blk_blocklms", params(weights=0), sources, outputs=2)
    with tempfile.TemporaryDirectory() as folder:
        with pytest.raises(orvane.HostError) as raised:
            orvane.run_model(vf.write(folder, m))
    assert raised.value.id == "dsphost:engine:variableSizeNotAccepted"
    assert "input %d" % port in str(raised.value)
