"""Blocks that read every frame with its compiled geometry take fixed-size signals only: a
variable-size signal into any of their inputs is refused before the run, in a simulation and in
`tessaryn codegen --check`, naming the block and the port; their system objects made with
variable_size=True refuse a frame of another size and keep working on frames of the set-up size.
Each case also runs with fixed-size inputs, so the dialog and the inputs are ones the block takes."""

import json
import os
import subprocess
import tempfile

import numpy as np
import pytest

import orvane

TESSARYN = os.path.join(os.environ.get("TESSARYN_BUILD_DIR", "build"), "bin", "tessaryn")
E = {"empty": [0, 0]}
MODEL_REFUSAL = "dsphost:engine:variableSizeNotAccepted"
OBJECT_REFUSAL = "dsphost:sysobj:variableSizeNotAccepted"

SIGNAL = np.array([[0.5, -1.0], [0.25, 2.0], [-0.75, 1.5], [1.0, -0.5]])
AUTOCORR = [0, 1, 4, 1, E, E, 5, 32, 0, 5, 32, 0, 4, 32, 0, 1, 2]
CONVCORR = [1, 2, E, E, 0, 32, 20, 0, 40, 20, 0, 16, 8, 3, 1]
CUMSUM = [1, 1, 0, 0, E, E, 2, 16, 15, 2, 16, 15, 2, 16, 15, 2, 16, 15, 4, 2]
SORT = [1, 1, 2, 0, 32, 16, 0, 32, 16, 4, 2]
ONENORM = [E, E, 5, 32, 12, 4, 16, 12, 4, 2]
LEVINSON = [1, 1, 0, 4, 0, 0, 0, 0, 0, 0, 2, 16, 15, 2, 16, 15, 0, 32, 30, 0, 32, 30, 0, 16, 15, 3, 1]
POLYTOLSF = [2, 200, 4, 1, 1, 0, 0.0, 1]
LU = [1, 1, E, E, 2, 32, 30, 2, 32, 30, 2, 16, 15, 3, 1]
LDL = [2, E, E, 2, 16, 15, 2, 32, 30, 2, 32, 30, 2, 16, 15, 3, 1]
FBS = [0, 0, 1, E, E, 2, 32, 30, 2, 32, 30, 2, 16, 15, 3, 1]

AUTOCORRELATION = np.array([[2.0, 3.0], [0.5, -1.0], [0.1, 0.25], [0.0, 0.1]])
POLYNOMIAL = np.array([[1.0, 1.0], [0.233572, -0.594472], [-0.479396, 0.225996], [-0.963845, 0.770337],
                       [0.102225, -0.530922], [0.628153, 0.455182], [0.224745, -0.008956]])
LSF = np.array([[0.182686, 0.038728], [0.273412, 0.200991], [0.31841, 0.234107], [0.348143, 0.253477],
                [0.354714, 0.285076], [0.376982, 0.3211], [0.410224, 0.364272], [0.424328, 0.369241]])
LPC = np.array([[1.0, 1.0], [0.487327, -0.205916], [-0.087268, -0.714204], [-0.221445, -0.231623]])
REFLECTION = np.array([[0.583676, 0.714345], [0.568484, 0.182067], [0.497637, -0.795791]])
SPD = np.array([[4.0, 1.0, 0.5], [1.0, 3.0, 0.25], [0.5, 0.25, 2.0]])
UPPER = np.triu(SPD)
RHS = np.array([[1.0, -2.0], [0.5, 0.25], [-1.5, 1.0]])

# deliverable, dialog, inputs (one frame each), outputs
BLOCKS = [
    ("blk_autocorr", AUTOCORR, [SIGNAL], 1),
    ("blk_convcorr", CONVCORR, [SIGNAL, np.array([[1.0, 0.5], [-0.5, 0.25]])], 1),
    ("blk_cumsumprod", CUMSUM, [SIGNAL], 1),
    ("blk_sort", SORT, [SIGNAL], 2),
    ("blk_matrixonenorm", ONENORM, [SIGNAL], 1),
    ("blk_polyeval", [[1, 0, -2], 1], [SIGNAL], 1),
    ("blk_polyeval", [[1, 0, -2], 0], [SIGNAL, np.array([[1.0], [0.0], [-2.0]])], 1),
    ("blk_zerocross", [1, 1, 1], [SIGNAL], 1),
    ("blk_levinson", LEVINSON, [AUTOCORRELATION], 1),
    ("blk_lpctocepstrum", [1, 1, 0, 0, 4, 1], [LPC], 1),
    ("blk_lsftopoly", [2], [LSF], 1),
    ("blk_polytolsf", POLYTOLSF, [POLYNOMIAL], 2),
    ("blk_refltoautocorr", [1, 2, 2], [REFLECTION, np.array([[1.4, 1.6]])], 1),
    ("blk_lufactor", LU, [SPD], 2),
    ("blk_ldlfactor", LDL, [SPD], 1),
    ("blk_cholesky", [1], [SPD], 1),
    ("blk_fwdbacksubst", FBS, [UPPER, RHS], 1),
    ("blk_offset", [2, 1, 1, 4, 1], [SIGNAL[:, :1], np.array([[1.0]])], 1),
]

CASES = [pytest.param(d, p, x, n, port, id="%s-in%d" % (d, port + 1))
         for d, p, x, n in BLOCKS for port in range(len(x))]


def model(deliverable, params, inputs, outputs, variable_port=None):
    """A two-step model; the input at variable_port comes from a signal source whose frames have
    all rows and then one."""
    blocks, lines = [], []
    for i, x in enumerate(inputs):
        if i == variable_port:
            frames = np.concatenate([x, x[:1]])
            blocks.append({"name": "u%d" % i, "source": "signal", "value": frames.tolist(),
                           "samples_per_frame": x.shape[0], "frame": True, "rows_per_step": [x.shape[0], 1]})
        else:
            blocks.append({"name": "u%d" % i, "source": "constant", "value": x.tolist()})
        lines.append({"from": "u%d" % i, "to": "b:%d" % (i + 1)})
    blocks.append({"name": "b", "deliverable": deliverable, "parameters": params})
    for k in range(outputs):
        blocks.append({"name": "y%d" % k, "sink": "npy"})
        lines.append({"from": "b:%d" % (k + 1), "to": "y%d" % k})
    return {"name": "m", "steps": 2, "blocks": blocks, "lines": lines}


def tessaryn(m, *command):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "m.json")
        with open(path, "w") as f:
            json.dump(m, f)
        r = subprocess.run([TESSARYN, *command[:1], path, "--out", os.path.join(folder, "out"), *command[1:]],
                           capture_output=True, text=True, timeout=300)
    return r.returncode, r.stdout + r.stderr


@pytest.mark.parametrize("deliverable, params, inputs, outputs, port", CASES)
def test_model_refuses_a_variable_size_input(deliverable, params, inputs, outputs, port):
    rc, text = tessaryn(model(deliverable, params, inputs, outputs), "sim")
    assert rc == 0, text
    refused = model(deliverable, params, inputs, outputs, variable_port=port)
    for command in (["sim"], ["codegen", "--check"]):
        rc, text = tessaryn(refused, *command)
        assert rc != 0 and MODEL_REFUSAL in text, text
        assert "m/b: input %d takes fixed-size signals only, and m/u%d output 1 is variable size" % (port + 1, port) in text


def matrix(p):
    return [np.zeros((0, 0)) if v == E else np.array(v, float) if isinstance(v, list) else v for v in p]


# system object, dialog, inputs of the set-up size, input given fewer rows
OBJECTS = [
    ("sob_autocorr", AUTOCORR, [SIGNAL], 0),
    ("sob_convcorr", CONVCORR, [SIGNAL, np.array([[1.0, 0.5], [-0.5, 0.25]])], 1),
    ("sob_cumsumprod", CUMSUM, [SIGNAL], 0),
    ("sob_zerocross", [1, 1, 1], [SIGNAL], 0),
    ("sob_levinson", LEVINSON, [AUTOCORRELATION], 0),
    ("sob_polytolsf", POLYTOLSF, [POLYNOMIAL], 0),
    ("sob_lufactor", LU, [SPD], 0),
    ("sob_ldlfactor", LDL, [SPD], 0),
    ("sob_fwdbacksubst", FBS, [UPPER, RHS], 1),
]


def outputs_of(step):
    return [np.asarray(y) for y in (step if isinstance(step, tuple) else (step,))]


@pytest.mark.parametrize("deliverable, params, inputs, port", OBJECTS, ids=[o[0] for o in OBJECTS])
def test_system_object_refuses_a_frame_of_another_size(deliverable, params, inputs, port):
    with orvane.SystemObject(deliverable, *matrix(params)) as fixed:
        want = [outputs_of(fixed.step(*inputs)) for _ in range(2)]
    with orvane.SystemObject(deliverable, *matrix(params), variable_size=True) as o:
        first = outputs_of(o.step(*inputs))
        shorter = list(inputs)
        shorter[port] = inputs[port][:-1]
        with pytest.raises(orvane.HostError) as err:
            o.step(*shorter)
        assert err.value.id == OBJECT_REFUSAL
        assert "input %d takes fixed-size signals only" % (port + 1) in str(err.value)
        # The refused step ran nothing: the next frame continues the state of the first.
        second = outputs_of(o.step(*inputs))
    for got, expected in zip([first, second], want):
        for y, w in zip(got, expected):
            np.testing.assert_array_equal(y, w)
