"""Runs a multirate block on a variable-size file source: frames whose row count changes every
step (0 and 1 rows among them), in simulation or under `tessaryn codegen --check`, and reports
the rows the sink recorded (every step's current rows, one after another)."""

import json
import os
import subprocess
import sys
import tempfile

import numpy as np

import orvane

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../shared"))
from varsize_frames import ROWS, split  # noqa: E402


def rand(rng, shape, cplx):
    """Uniform values in [-1, 1); complex when cplx (the real parts drawn first)."""
    v = rng.uniform(-1, 1, shape)
    return v + 1j * rng.uniform(-1, 1, shape) if cplx else v


def taps_and_stream(rng, n, ccoef, dtype, rows, channels):
    """n random taps (complex when ccoef), then a sum(rows) x channels stream in dtype; under
    single precision the taps are the single-precision values (kept in double) the block uses."""
    h = rand(rng, n, ccoef)
    if dtype in (np.float32, np.complex64):
        h = h.astype(np.complex64 if ccoef else np.float32).astype(h.dtype)
    x = rand(rng, (sum(rows), channels), np.iscomplexobj(dtype(0))).astype(dtype)
    return h, x


def model_dict(deliverable, params, rows, fixed=None, settings=None, coefficients=None, period=None):
    source = {"name": "x", "source": "file", "file": "x.npy", "samples_per_frame": max(rows),
              "rows_per_step": list(rows)}
    if period:
        source["period"] = period
    if fixed:
        source["fixed_point"] = {"word_length": fixed[0], "fraction_length": fixed[1]}
    blocks = [source, {"name": "f", "deliverable": deliverable, "parameters": params}, {"name": "y", "sink": "npy"}]
    lines = [{"from": "x", "to": "f:1"}, {"from": "f", "to": "y"}]
    if coefficients is not None:
        blocks.insert(1, {"name": "h", "source": "file", "file": "h.npy", "samples_per_frame": max(coefficients[1]),
                          "rows_per_step": list(coefficients[1])})
        lines.append({"from": "h", "to": "f:2"})
    m = {"steps": len(rows), "blocks": blocks, "lines": lines}
    if settings:
        m["settings"] = settings
    return m


def run(deliverable, params, x, rows=ROWS, fixed=None, settings=None, env=None, codegen=False, coefficients=None,
        period=None):
    """The sink's rows in simulation; with codegen, runs `tessaryn codegen --check` instead and
    returns (passed, its output). env: variables added for the run (feature flags are read when
    the libraries load, so a run with env goes through the command)."""
    x = np.asarray(x)
    assert x.shape[0] == sum(rows)
    with tempfile.TemporaryDirectory() as folder:
        np.save(os.path.join(folder, "x.npy"), x)
        if coefficients is not None:
            np.save(os.path.join(folder, "h.npy"), np.asarray(coefficients[0]))
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(model_dict(deliverable, params, rows, fixed, settings, coefficients, period), f)
        if not codegen and env is None:
            return orvane.run_model(path)["y"]
        tool = os.path.join(os.environ["TESSARYN_BUILD_DIR"], "bin", "tessaryn")
        out = os.path.join(folder, "out")
        command = [tool, "codegen", path, "--check", "--out", out] if codegen else [tool, "sim", path, "--out", out]
        r = subprocess.run(command, capture_output=True, text=True, env=dict(os.environ, **(env or {})))
        if codegen:
            return r.returncode == 0 and "check passed" in r.stdout, r.stdout + r.stderr
        assert r.returncode == 0, r.stdout + r.stderr
        return np.load(os.path.join(out, "y.npy"))


def refusal(deliverable, params, x, rows=ROWS, coefficients=None, period=None):
    """The message id that stops the run."""
    try:
        run(deliverable, params, x, rows, coefficients=coefficients, period=period)
    except orvane.HostError as e:
        return e.id
    return None


def assert_accelerated_same(deliverable, params, x, env):
    """With the feature variables env the simulation records the same stream as without, and the
    generated code for accelerated simulation passes its check."""
    np.testing.assert_array_equal(run(deliverable, params, x, env=env), run(deliverable, params, x))
    ok, text = run(deliverable, params, x, env=env, settings={"code_for": "accelerated_simulation"}, codegen=True)
    assert ok, text


def coefficient_port_refusal(deliverable, params, taps):
    """The message id that stops a run whose coefficient port takes a variable-size signal (taps
    rows at every step) and whose input takes ROWS."""
    x = np.ones((sum(ROWS), 2))
    h = np.ones((taps * len(ROWS), 1))
    return refusal(deliverable, params, x, coefficients=(h, [taps] * len(ROWS)))


def step_frames(obj, x, rows, *extra):
    """Steps a system object with the consecutive frames of x of the given row counts; returns
    the outputs, each as the object gave it."""
    return [np.asarray(obj.step(frame, *extra)) for frame in split(x, rows)]
