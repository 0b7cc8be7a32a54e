"""Generated code for simulation through generated code ("code_for": "accelerated_simulation"):
frames go to a host kernel library, the accelerated entries with the interpolator flag on (grain
size at start, coefficients flipped at every step), the handle-based interpolator with it off
(created at start, destroyed at terminate). The programs, linked with the library, give the
simulation's bits. Code for another target, or an integer input, keeps the block's own loops."""

import json
import os
import re
import subprocess
import tempfile

import numpy as np
import pytest

from firinterp_model import MULTIRATE, parameters, value

ACCELERATED = {"code_for": "accelerated_simulation"}


def generate(params, x, frame, L, multirate, flag, h=None, tasking=None, settings=ACCELERATED):
    """Runs `tessaryn codegen --check`; returns (passed, output, generated C source)."""
    build = os.environ["TESSARYN_BUILD_DIR"]
    v = value(x)
    if x.dtype.kind in "iu":
        v = {"value": x.tolist(), "class": x.dtype.name}
    if x.dtype in (np.float32, np.complex64):
        v = dict(v, **{"class": "single"}) if isinstance(v, dict) else {"value": v, "class": "single"}
    src = {"name": "x", "source": "signal", "value": v, "samples_per_frame": frame}
    if multirate:
        src["period"] = L
    blocks = [src, {"name": "f", "deliverable": "blk_firinterp", "parameters": params}, {"name": "y", "sink": "npy"}]
    lines = [{"from": "x", "to": "f:1"}, {"from": "f", "to": "y"}]
    if h is not None:
        blocks.insert(1, {"name": "h", "source": "constant", "value": value(h)})
        lines.append({"from": "h", "to": "f:2"})
    m = {"steps": x.shape[0] // frame * (L if multirate else 1), "blocks": blocks, "lines": lines}
    if settings:
        m["settings"] = settings
    if tasking:
        m["tasking"] = tasking
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(m, f)
        out = os.path.join(folder, "out")
        env = dict(os.environ, TESSARYN_FEATURE_FIRInterpolatorHalideSimulations=flag)
        r = subprocess.run([os.path.join(build, "bin", "tessaryn"), "codegen", path, "--check", "--out", out],
                           capture_output=True, text=True, env=env)
        sources = [n for n in os.listdir(out) if n.endswith(".c")] if os.path.isdir(out) else []
        code = open(os.path.join(out, sources[0])).read() if sources else ""
        return r.returncode == 0 and "check passed" in r.stdout, r.stdout + r.stderr, code


# (name, accelerated entry suffix, input type, coefficients complex, N, L, frame, multirate, tasking, port)
CASES = [
    ("double real", "RRD", np.float64, False, 13, 4, 6, False, None, False),
    ("double real, complex coefficients, multirate", "RCD", np.float64, True, 11, 3, 4, True, None, False),
    ("single complex, multitasking", "CCS", np.complex64, True, 9, 2, 5, True, "multi", False),
    ("single complex input", "CRS", np.complex64, False, 17, 3, 8, False, None, False),
    ("double from the port", "RRD", np.float64, False, 10, 3, 6, False, None, True),
]


@pytest.mark.parametrize("flag", ["1", "0"], ids=["accelerated entries", "handle interpolator"])
@pytest.mark.parametrize("case", CASES, ids=[c[0] for c in CASES])
def test_library_calls_match_simulation(case, flag):
    _, suffix, dtype, cplx, N, L, frame, multirate, tasking, port = case
    rng = np.random.default_rng(N)
    h = np.round(rng.uniform(-1, 1, N), 6) + (1j * np.round(rng.uniform(-1, 1, N), 6) if cplx else 0)
    x = rng.uniform(-1, 1, (frame * 5, 2))
    if np.issubdtype(dtype, np.complexfloating):
        x = x + 1j * rng.uniform(-1, 1, x.shape)
    x = np.round(x, 6).astype(dtype)
    kw = dict(L=L, rate=MULTIRATE if multirate else None)
    params = parameters(p0=2, **kw) if port else parameters(h=h, **kw)
    passed, output, code = generate(params, x, frame, L, multirate, flag, h=h if port else None, tasking=tasking)
    assert passed, output
    if flag == "1":
        assert re.search(r"\bprocessHalide_firInterpolator%s\(&" % suffix, code)
        assert re.search(r"\bhalideTBBInit\(&", code) and "LibCreate_FIRInterp" not in code
    else:
        for call in ("LibCreate_FIRInterp(&", "LibOutputs_FIRInterp(&", "LibDestroy_FIRInterp(&"):
            assert call in code, call
        assert "processHalide" not in code


def test_code_for_a_target_keeps_the_loops():
    rng = np.random.default_rng(5)
    x = np.round(rng.uniform(-1, 1, (24, 2)), 6)
    passed, output, code = generate(parameters(h=rng.uniform(-1, 1, 13), L=4), x, 6, 4, False, "1", settings=None)
    assert passed, output
    assert "processHalide" not in code and "LibOutputs" not in code


@pytest.mark.parametrize("flag", ["1", "0"], ids=["accelerated entries", "handle interpolator"])
@pytest.mark.parametrize("dtype", [np.int16, np.int8], ids=["int16", "int8"])
def test_integer_input_keeps_the_loops(dtype, flag):
    # The library takes double or single data only: an integer input runs the fixed-point loops.
    rng = np.random.default_rng(7)
    x = rng.integers(-100, 100, (24, 2)).astype(dtype)
    params = parameters(h=rng.uniform(-1, 1, 13), L=4, p22=0, p23=16, p24=9)
    passed, output, code = generate(params, x, 6, 4, False, flag)
    assert passed, output
    assert "processHalide" not in code and "LibOutputs" not in code
