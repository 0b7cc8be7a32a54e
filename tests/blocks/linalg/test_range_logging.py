"""Floating inputs while the host logs min/max-overflow ranges: real inputs run on the
fixed-point caches, whose values stay floating, so the outputs are those of the floating-point
run and the ranges are saved by label."""

import json
import os
import subprocess
import tempfile

import numpy as np
import pytest

from linalg_model import model

TESSARYN = os.path.join(os.environ.get("TESSARYN_BUILD_DIR", "build"), "bin", "tessaryn")
LU = [1, 1, [], [], 2, 32, 30, 2, 32, 30, 2, 16, 15, 3, 1]
LDL = [1, [], [], 2, 16, 15, 2, 32, 30, 2, 32, 30, 2, 16, 15, 3, 1]
FBS = [0, 0, 0, [], [], 2, 32, 30, 2, 32, 30, 2, 16, 15, 3, 1]


def logging_model(deliverable, params, inputs, outputs, logging=True):
    m = model(deliverable, params, inputs, outputs)
    if logging:
        m["settings"] = {"min_max_overflow_logging": 1}
    return m


def tessaryn(command, m, outputs=0):
    """The finished process and the outputs of one step (sim only)."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "m.json")
        with open(path, "w") as f:
            json.dump(m, f)
        out = os.path.join(folder, "out")
        extra = ["--check"] if command == "codegen" else []
        r = subprocess.run([TESSARYN, command, path, "--out", out] + extra, capture_output=True, text=True,
                           timeout=300)
        ys = [np.load(os.path.join(out, "y%d.npy" % k)) for k in range(outputs)] if r.returncode == 0 else []
    return r, ys


def simulate(deliverable, params, inputs, outputs, logging):
    """The outputs of one step and the labels the block logged."""
    r, ys = tessaryn("sim", logging_model(deliverable, params, inputs, outputs, logging), outputs)
    assert r.returncode == 0, r.stdout + r.stderr
    return ys, {line.split(": ")[1] for line in r.stdout.splitlines() if line.startswith("m/b: ")}


def spd(n, dtype, seed):
    a = np.random.default_rng(seed).standard_normal((n, n))
    return (a @ a.T + n * np.eye(n)).astype(dtype)


def lower(n, dtype, seed):
    return (np.tril(np.random.default_rng(seed).standard_normal((n, n))) + 3 * np.eye(n)).astype(dtype)


CASES = [
    # name, deliverable, parameters, inputs, outputs, labels saved under logging
    ("LU double", "blk_lufactor", LU, [np.random.default_rng(1).standard_normal((5, 5))], 3,
     {"Accumulator", "Output", "Product output"}),
    # A floating output has no fraction-only format: the multipliers share the output's.
    ("LU single, separate lower setting", "blk_lufactor", [1, 0] + LU[2:],
     [np.random.default_rng(2).standard_normal((4, 4)).astype(np.float32)], 3, {"Accumulator", "Output", "Product output"}),
    ("LDL double", "blk_ldlfactor", LDL, [spd(5, np.float64, 3)], 1,
     {"Accumulator", "Output", "Product output", "Intermediate product"}),
    ("LDL single", "blk_ldlfactor", LDL, [spd(4, np.float32, 4)], 1,
     {"Accumulator", "Output", "Product output", "Intermediate product"}),
    ("forward double", "blk_fwdbacksubst", FBS,
     [lower(5, np.float64, 5), np.random.default_rng(6).standard_normal((5, 2))], 1, {"Accumulator", "Output", "Product output"}),
    ("backward single, unit diagonal", "blk_fwdbacksubst", [1, 1] + FBS[2:],
     [lower(4, np.float32, 7).T.copy(), np.random.default_rng(8).standard_normal((4, 1)).astype(np.float32)], 1,
     {"Accumulator", "Output", "Product output"}),
]


@pytest.mark.parametrize("deliverable,params,inputs,outputs,labels", [c[1:] for c in CASES],
                         ids=[c[0] for c in CASES])
def test_logged_floating_run_matches_floating_path(deliverable, params, inputs, outputs, labels):
    plain, none = simulate(deliverable, params, inputs, outputs, False)
    logged, saved = simulate(deliverable, params, inputs, outputs, True)
    assert none == set()
    assert saved == labels
    # The fixed-point caches keep their own operation order: equal up to rounding.
    for a, b in zip(plain, logged):
        assert a.dtype == b.dtype
        tol = 1e-5 if a.dtype in (np.float32, np.complex64) else 1e-12
        np.testing.assert_allclose(b, a, rtol=tol, atol=tol)


def test_complex_lu_stays_on_floating_path():
    rng = np.random.default_rng(9)
    a = rng.standard_normal((3, 3)) + 1j * rng.standard_normal((3, 3))
    plain, _ = simulate("blk_lufactor", LU, [a], 3, False)
    logged, saved = simulate("blk_lufactor", LU, [a], 3, True)
    assert saved == set()
    for x, y in zip(plain, logged):
        np.testing.assert_array_equal(x, y)


@pytest.mark.parametrize("deliverable,params,inputs,outputs", [c[1:5] for c in CASES], ids=[c[0] for c in CASES])
def test_generated_code_under_logging(deliverable, params, inputs, outputs):
    # The generated code keeps the floating types while the simulation logs on the fixed-point
    # caches.
    r, _ = tessaryn("codegen", logging_model(deliverable, params, inputs, outputs))
    assert r.returncode == 0, r.stdout + r.stderr
    assert "check passed" in r.stdout


def test_complex_substitution_needs_known_diagonal_under_logging():
    # Complex A with neither unit nor real diagonal runs in floating point, but not on the
    # fixed-point cache that logging selects.
    rng = np.random.default_rng(10)
    a = np.tril(rng.standard_normal((3, 3)) + 1j * rng.standard_normal((3, 3))) + 3 * np.eye(3)
    b = rng.standard_normal((3, 1)) + 1j * rng.standard_normal((3, 1))
    simulate("blk_fwdbacksubst", FBS, [a, b], 1, False)
    r, _ = tessaryn("sim", logging_model("blk_fwdbacksubst", FBS, [a, b], 1))
    assert r.returncode != 0
    assert "dsp:block:inputDiagonalNotReal" in r.stdout + r.stderr
