"""Generated code for simulation through generated code ("code_for": "accelerated_simulation",
rate-converter flag on): one call of the accelerated rate converter for all channels, after
halideInit in the initialize function; the program, linked with the library, gives the
simulation's bits. Without the flag, or for an integer input, the block's own loops stay."""

import json
import os
import re
import subprocess
import tempfile

import numpy as np
import pytest

from firsrc_model import parameters

FLAG = {"TESSARYN_FEATURE_FIRRateConverterHalideSimulations": "1"}


def generate(params, x, frame, env):
    build = os.environ["TESSARYN_BUILD_DIR"]
    v = {"real": x.real.tolist(), "imag": x.imag.tolist()} if np.iscomplexobj(x) else {"value": x.tolist()}
    if x.dtype in (np.float32, np.complex64):
        v["class"] = "single"
    elif x.dtype.kind in "iu":
        v["class"] = x.dtype.name
    m = {"steps": x.shape[0] // frame, "settings": {"code_for": "accelerated_simulation"},
         "blocks": [{"name": "x", "source": "signal", "value": v, "samples_per_frame": frame},
                    {"name": "f", "deliverable": "blk_firratechange", "parameters": params},
                    {"name": "y", "sink": "npy"}],
         "lines": [{"from": "x", "to": "f:1"}, {"from": "f", "to": "y"}]}
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(m, f)
        out = os.path.join(folder, "out")
        r = subprocess.run([os.path.join(build, "bin", "tessaryn"), "codegen", path, "--check", "--out", out],
                           capture_output=True, text=True, env=dict(os.environ, **env))
        sources = [n for n in os.listdir(out) if n.endswith(".c")] if os.path.isdir(out) else []
        code = open(os.path.join(out, sources[0])).read() if sources else ""
        return r.returncode == 0 and "check passed" in r.stdout, r.stdout + r.stderr, code


# (name, entry suffix, input type, coefficients complex, L, M, taps, frame)
CASES = [
    ("3/2 double", "RRD", np.float64, False, 3, 2, 24, 4),
    ("2/3 single complex", "CRS", np.complex64, False, 2, 3, 16, 6),
    ("5/3 double complex coefficients", "RCD", np.float64, True, 5, 3, 30, 6),
    ("4/6 single complex both", "CCS", np.complex64, True, 4, 6, 24, 12),
]


@pytest.mark.parametrize("case", CASES, ids=[c[0] for c in CASES])
def test_accelerated_call_matches_simulation(case):
    _, suffix, dtype, cplx, L, M, taps, frame = case
    rng = np.random.default_rng(taps)
    h = np.round(rng.uniform(-1, 1, taps), 6) + (1j * np.round(rng.uniform(-1, 1, taps), 6) if cplx else 0)
    x = rng.uniform(-1, 1, (frame * 5, 3))
    if np.issubdtype(dtype, np.complexfloating):
        x = x + 1j * rng.uniform(-1, 1, x.shape)
    x = np.round(x, 6).astype(dtype)
    passed, output, code = generate(parameters(h, L, M), x, frame, FLAG)
    assert passed, output
    assert re.search(r"\bprocessHalide_firRateConverter%s\(&" % suffix, code)
    assert re.search(r"\bhalideInit\(&", code)


def test_block_loops_without_the_flag():
    rng = np.random.default_rng(1)
    passed, output, code = generate(parameters(rng.uniform(-1, 1, 12), 3, 2), rng.uniform(-1, 1, (16, 2)), 4, {})
    assert passed, output
    assert "processHalide" not in code


@pytest.mark.parametrize("dtype", [np.int16, np.int8], ids=["int16", "int8"])
def test_integer_input_keeps_the_loops(dtype):
    # The library takes double or single data only: an integer input runs the fixed-point loops.
    rng = np.random.default_rng(2)
    params = parameters(rng.uniform(-1, 1, 12), 3, 2, p20=0, p21=16, p22=9)
    passed, output, code = generate(params, rng.integers(-100, 100, (16, 2)).astype(dtype), 4, FLAG)
    assert passed, output
    assert "processHalide" not in code
