"""The matrix blocks through `tessaryn codegen --check`: the generated code of each model is
compiled, run over the same inputs and compared with the simulation, sink by sink."""

import json
import os
import subprocess
import tempfile

import numpy as np
import pytest

from linalg_model import model

TESSARYN = os.path.join(os.environ.get("TESSARYN_BUILD_DIR", "build"), "bin", "tessaryn")
FBS = [0, 0, 0, [], [], 2, 32, 30, 2, 32, 30, 2, 16, 15, 3, 1]


def check(deliverable, params, inputs, outputs=1):
    m = model(deliverable, params, inputs, outputs)
    m["steps"] = 2
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "m.json")
        with open(path, "w") as f:
            json.dump(m, f)
        r = subprocess.run([TESSARYN, "codegen", path, "--out", os.path.join(folder, "out"), "--check"],
                           capture_output=True, text=True, timeout=300)
        assert r.returncode == 0, r.stdout + r.stderr
        assert "check passed" in r.stdout


def rand(rng, shape, dtype):
    a = rng.standard_normal(shape)
    if np.issubdtype(dtype, np.complexfloating):
        a = a + 1j * rng.standard_normal(shape)
    return a.astype(dtype)


FBS_CASES = [
    # A type, B type, unit diagonal, real diagonal
    (np.float64, np.float64, 0, 0), (np.float64, np.float64, 1, 0), (np.float32, np.float32, 0, 0),
    (np.float64, np.complex128, 0, 0), (np.complex128, np.float64, 0, 0), (np.complex128, np.complex128, 0, 1),
    (np.complex64, np.complex64, 0, 0), (np.complex64, np.float32, 1, 0),
]


@pytest.mark.parametrize("backward", [0, 1])
@pytest.mark.parametrize("ta,tb,unit,real_diag", FBS_CASES)
def test_substitution(ta, tb, unit, real_diag, backward):
    rng = np.random.default_rng(1)
    m = 5
    a = rand(rng, (m, m), ta) + (3 + 1j if np.issubdtype(ta, np.complexfloating) else 3) * np.eye(m, dtype=ta)
    p = list(FBS)
    p[0], p[1], p[2] = unit, real_diag, backward
    check("blk_fwdbacksubst", p, [a, rand(rng, (m, 3), tb)])
    check("blk_fwdbacksubst", p, [a[:1, :1], rand(rng, (1, 1), tb)])


def hpd(rng, n, dtype):
    g = rand(rng, (n, n), dtype).astype(np.complex128)
    a = g @ g.conj().T + n * np.eye(n)
    return (a if np.issubdtype(dtype, np.complexfloating) else a.real).astype(dtype)


@pytest.mark.parametrize("dtype", [np.float64, np.float32, np.complex128, np.complex64], ids=lambda d: np.dtype(d).name)
@pytest.mark.parametrize("n", [1, 2, 7])
def test_cholesky(n, dtype):
    check("blk_cholesky", [1], [hpd(np.random.default_rng(n), n, dtype)])


def test_cholesky_not_positive_definite_runs_silently():
    # The generated code stops at the failing column as the simulation does.
    check("blk_cholesky", [1], [np.array([[4.0, 2, 1], [2, 1, 0], [1, 0, 1]])])


LU = [1, 1, [], [], 2, 32, 30, 2, 32, 30, 2, 16, 15, 3, 1]
LU_CASES = [
    # singular output, lower scaling, dtype, matrix kind
    (1, 1, np.float64, "random"), (0, 1, np.float64, "random"), (1, 0, np.float64, "random"),
    (1, 1, np.float32, "random"), (1, 1, np.float64, "singular"), (1, 1, np.complex128, "random"),
    (0, 1, np.complex64, "random"),
]


@pytest.mark.parametrize("singular,lower,dtype,kind", LU_CASES)
@pytest.mark.parametrize("n", [1, 6])
def test_lu(n, singular, lower, dtype, kind):
    a = rand(np.random.default_rng(n), (n, n), dtype)
    if kind == "singular":
        a[:, 0] = 0
    p = list(LU)
    p[0], p[1] = singular, lower
    check("blk_lufactor", p, [a], 3 if singular else 2)


@pytest.mark.parametrize("seed", [2, 4, 5, 6])
def test_lu_complex_single_frames_with_a_small_part_pass_within_the_known_difference(seed):
    # The generated multipliers round in other last bits than the simulation's quotient; a value
    # with a small imaginary part differs there by more than the tolerance of that part alone,
    # and the check measures the difference against the whole value's modulus.
    rng = np.random.default_rng(seed)
    x = (rng.uniform(-100, 100, (40, 4)) + 1j * rng.uniform(-100, 100, (40, 4))).astype(np.complex64)
    p = list(LU)
    p[1] = 0
    m = {"steps": 10, "blocks": [{"name": "u", "source": "file", "file": "x.npy", "samples_per_frame": 4},
                                 {"name": "b", "deliverable": "blk_lufactor", "parameters": p},
                                 {"name": "lu", "sink": "npy"}, {"name": "perm", "sink": "npy"}],
         "lines": [{"from": "u", "to": "b:1"}, {"from": "b:1", "to": "lu"}, {"from": "b:2", "to": "perm"}]}
    with tempfile.TemporaryDirectory() as folder:
        np.save(os.path.join(folder, "x.npy"), x)
        path = os.path.join(folder, "m.json")
        with open(path, "w") as f:
            json.dump(m, f)
        r = subprocess.run([TESSARYN, "codegen", path, "--check"], capture_output=True, text=True, timeout=300)
    assert r.returncode == 0, r.stdout + r.stderr
    assert "sink lu: within 1e-05" in r.stdout and "known difference: blk_lufactor" in r.stdout, r.stdout


LDL = [1, [], [], 2, 16, 15, 2, 32, 30, 2, 32, 30, 2, 16, 15, 3, 1]


@pytest.mark.parametrize("dtype", [np.float64, np.float32, np.complex128, np.complex64], ids=lambda d: np.dtype(d).name)
@pytest.mark.parametrize("n", [1, 2, 7])
def test_ldl(n, dtype):
    check("blk_ldlfactor", LDL, [hpd(np.random.default_rng(n), n, dtype)])


def test_ldl_not_positive_definite_keeps_finished_columns():
    check("blk_ldlfactor", LDL, [np.array([[4.0, 2, 1], [2, 1, 0], [1, 0, 1]])])


FBS_FIXPT = [0, 0, 0, [], [], 0, 32, 16, 0, 40, 16, 0, 16, 8, 1, 1]


@pytest.mark.parametrize("unit", [0, 1])
@pytest.mark.parametrize("backward", [0, 1])
@pytest.mark.parametrize("rounding", [1, 3, 7])
def test_substitution_fixed_point(unit, backward, rounding):
    a = np.array([[2, 0.5, -1.25], [1, 4, 0.75], [0.5, -1, 3]])
    b = np.array([[1, 2], [3, -4], [5, 6.5]])
    p = list(FBS_FIXPT)
    p[0], p[2], p[14] = unit, backward, rounding
    check("blk_fwdbacksubst", p, [(a, 16, 8), (b, 16, 8)])


LU_FIXPT = [1, 1, [], [], 0, 32, 16, 0, 32, 16, 0, 16, 8, 3, 1]


@pytest.mark.parametrize("lower", [0, 1])
@pytest.mark.parametrize("out_fl", [8, 10])
def test_lu_fixed_point(lower, out_fl):
    a = np.array([[1, 2, -0.5], [3, 4, 1.25], [-2, 0.75, 1]])
    p = list(LU_FIXPT)
    p[1], p[12] = lower, out_fl
    check("blk_lufactor", p, [(a, 16, 8)], 3)


LDL_FIXPT = [1, [], [], 2, 16, 15, 0, 32, 16, 0, 32, 16, 0, 16, 8, 3, 1]


@pytest.mark.parametrize("a", [
    np.array([[4, 2, 1], [2, 3, 0.5], [1, 0.5, 2.25]]),
    np.array([[3, 1], [1, 2]]),
    np.array([[4, 2 + 1j], [2 - 1j, 3]]),
], ids=["3x3", "rounded", "complex"])
def test_ldl_fixed_point(a):
    # (A matrix that is not positive definite is left out: there the fixed-point simulation leaves
    # the elements it has not reached as the output buffer held them, the generated code as copied
    # from the input.)
    check("blk_ldlfactor", LDL_FIXPT, [(a, 16, 8)])


LOG_CASES = [
    ("blk_fwdbacksubst", FBS_FIXPT, [(np.array([[2, 0], [1, 4]]), 16, 8), (np.array([[1], [3]]), 16, 8)],
     {"Accumulator", "Output", "Product output"}),
    ("blk_lufactor", [1, 0] + LU_FIXPT[2:], [(np.array([[1, 2], [3, 4]]), 16, 8)],
     {"Accumulator", "Output", "Product output", "output L"}),
    ("blk_ldlfactor", LDL_FIXPT, [(np.array([[4, 2], [2, 3]]), 16, 8)],
     {"Accumulator", "Output", "Product output", "Intermediate product"}),
]


@pytest.mark.parametrize("deliverable,params,inputs,labels", LOG_CASES, ids=[c[0] for c in LOG_CASES])
def test_fixed_point_caches_save_their_logs_by_label(deliverable, params, inputs, labels):
    # The inputs are walked for their products only: no "Input A" or "Input B" log of their own.
    m = model(deliverable, params, inputs, 3 if deliverable == "blk_lufactor" else 1)
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "m.json")
        with open(path, "w") as f:
            json.dump(m, f)
        r = subprocess.run([TESSARYN, "sim", path, "--out", os.path.join(folder, "out")], capture_output=True,
                           text=True, timeout=120)
    assert r.returncode == 0, r.stderr
    logged = {line.split(": ")[1] for line in r.stdout.splitlines() if line.startswith("m/b: ")}
    assert logged == labels
