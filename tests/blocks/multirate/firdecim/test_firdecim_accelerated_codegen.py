"""Generated code for simulation through generated code ("code_for": "accelerated_simulation",
feature flag on): direct-form frames call the accelerated decimator, one entry per type set, and
the program (linked with the library) gives the simulation's bits. Without the flag, or in code
for another target (which logs ranges), the same model keeps the block's own loops, as does an
integer input."""

import json
import os
import re
import subprocess
import tempfile

import numpy as np
import pytest

from firdecim_model import DF, MULTIRATE, model_dict, parameters

FLAG = {"TESSARYN_FEATURE_FIRDecimatorHalideSimulations": "1"}
ACCELERATED = {"code_for": "accelerated_simulation"}


def generate(params, x, frame, steps=None, h=None, tasking=None, settings=ACCELERATED, env=FLAG):
    """Runs `tessaryn codegen --check`; returns (passed, output, generated C source)."""
    build = os.environ["TESSARYN_BUILD_DIR"]
    with tempfile.TemporaryDirectory() as folder:
        np.save(os.path.join(folder, "x.npy"), x)
        if h is not None:
            np.save(os.path.join(folder, "h.npy"), h)
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(model_dict(params, frame, steps or x.shape[0] // frame, h, tasking, settings), f)
        out = os.path.join(folder, "out")
        r = subprocess.run([os.path.join(build, "bin", "tessaryn"), "codegen", path, "--check", "--out", out],
                           capture_output=True, text=True, env=dict(os.environ, **env))
        sources = [n for n in os.listdir(out) if n.endswith(".c")] if os.path.isdir(out) else []
        code = open(os.path.join(out, sources[0])).read() if sources else ""
        return r.returncode == 0 and "check passed" in r.stdout, r.stdout + r.stderr, code


def signal(rng, rows, channels, dtype):
    x = rng.uniform(-1, 1, (rows, channels))
    if np.issubdtype(dtype, np.complexfloating):
        x = x + 1j * rng.uniform(-1, 1, (rows, channels))
    return x.astype(dtype)


# (name, entry suffix, input type, coefficients complex, N, D, frame, offset, multirate, tasking, port)
CASES = [
    ("double real", "RRD", np.float64, False, 16, 4, 8, 0, False, None, False),
    ("single complex input, input offset", "CRS", np.complex64, False, 13, 3, 9, 1, False, None, False),
    ("double complex coefficients, multirate", "RCD", np.float64, True, 14, 3, 12, 0, True, None, False),
    ("single complex both, multirate multitasking", "CCS", np.complex64, True, 17, 4, 8, 2, True, "multi", False),
    ("double from the port", "RRD", np.float64, False, 12, 3, 9, 0, False, None, True),
]


@pytest.mark.parametrize("case", CASES, ids=[c[0] for c in CASES])
def test_accelerated_call_matches_simulation(case):
    _, suffix, dtype, cplx, N, D, frame, offset, multirate, tasking, port = case
    rng = np.random.default_rng(N)
    h = rng.uniform(-1, 1, N) + (1j * rng.uniform(-1, 1, N) if cplx else 0)
    x = signal(rng, frame * 6, 3, dtype)
    kw = dict(D=D, offset=offset, structure=DF, rate=MULTIRATE if multirate else None)
    if port:
        params = parameters(p0=2, **kw)
        hs = np.tile(h, (6, 1)).astype(np.float64 if not cplx else np.complex128)
    else:
        params, hs = parameters(h=h, **kw), None
    passed, output, code = generate(params, x, frame, h=hs, tasking=tasking)
    assert passed, output
    assert re.search(r"\bprocessHalide_firDecimator%s\(&" % suffix, code), "no call of the accelerated entry"


@pytest.mark.parametrize("settings,env", [(ACCELERATED, {}), (None, FLAG)], ids=["flag off", "code for a target"])
def test_block_loops_without_the_accelerated_build(settings, env):
    rng = np.random.default_rng(3)
    params = parameters(h=rng.uniform(-1, 1, 16), D=4, structure=DF)
    passed, output, code = generate(params, signal(rng, 48, 2, np.float64), 8, settings=settings, env=env)
    assert passed, output
    assert "processHalide" not in code


@pytest.mark.parametrize("dtype", [np.int16, np.int8], ids=["int16", "int8"])
def test_integer_input_keeps_the_loops(dtype):
    # The library takes double or single data only: an integer input runs the fixed-point loops.
    rng = np.random.default_rng(4)
    params = parameters(h=rng.uniform(-1, 1, 16), D=4, structure=DF, p24=0, p25=16, p26=9)
    passed, output, code = generate(params, rng.integers(-100, 100, (48, 2)).astype(dtype), 8)
    assert passed, output
    assert "processHalide" not in code
