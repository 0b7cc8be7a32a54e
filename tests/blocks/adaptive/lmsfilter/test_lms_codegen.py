"""blk_lmsfilter models through `tessaryn codegen --check`: the generated initialize and output
functions, the shared LMS library function and the edge-detection function against the
simulation, for every algorithm, real and complex, double and single, short and long filters,
with the step size from a port, adapt and reset inputs of several types and the weights output."""

import json
import os
import subprocess
import tempfile

import numpy as np
import pytest

from lms_model import parameters

TESSARYN = os.path.join(os.environ.get("TESSARYN_BUILD_DIR", "build"), "bin", "tessaryn")

ADAPT = [1, 1, 0, 1, -1, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1]
RESET = [0, 1, 1, 0, -1, 0, 2, 2, -3, 0, 0, 1, 0, 1, 0, 0]


def check_model(alg, L, cplx=False, dtype=np.float64, mu_port=False, adapt=None, reset_mode=0, reset_class=None,
                weights=True, frame=4, steps=16):
    rng = np.random.default_rng(alg * 100 + L)
    n = frame * steps
    p = parameters(p0=alg, p1=L, p2=2 if mu_port else 1, p3=0.02, p4=0.995, p5=list(rng.standard_normal(L) * 0.1),
                   p6=1 if adapt is not None else 0, p7=reset_mode, p8=1 if weights else 0)
    blocks, lines = [], []
    for name, port in (("x", 1), ("d", 2)):
        v = rng.standard_normal(n) + (1j * rng.standard_normal(n) if cplx else 0)
        np_dtype = np.result_type(dtype, np.complex64) if cplx else dtype
        blocks.append({"name": name, "source": "file", "file": name + ".npy", "samples_per_frame": frame,
                       "data": v.astype(np_dtype).reshape(-1, 1)})
        lines.append({"from": name, "to": "f:%d" % port})
    port = 3
    controls = []
    if mu_port:
        controls.append(("mu", np.full((steps, 1), 0.03, dtype)))
    if adapt is not None:
        controls.append(("a", np.asarray(ADAPT[:steps]).astype(adapt).reshape(-1, 1)))
    if reset_mode:
        controls.append(("r", np.asarray(RESET[:steps]).astype(reset_class or np.float64).reshape(-1, 1)))
    for name, data in controls:
        blocks.append({"name": name, "source": "file", "file": name + ".npy", "samples_per_frame": 1, "data": data})
        lines.append({"from": name, "to": "f:%d" % port})
        port += 1
    blocks.append({"name": "f", "deliverable": "blk_lmsfilter", "parameters": p})
    sinks = ["y", "e"] + (["w"] if weights else [])
    for k, s in enumerate(sinks):
        blocks.append({"name": s, "sink": "npy"})
        lines.append({"from": "f:%d" % (k + 1), "to": s})
    with tempfile.TemporaryDirectory() as folder:
        for b in blocks:
            if "data" in b:
                np.save(os.path.join(folder, b["file"]), b.pop("data"))
        path = os.path.join(folder, "lms.json")
        with open(path, "w") as f:
            json.dump({"steps": steps, "blocks": blocks, "lines": lines}, f)
        r = subprocess.run([TESSARYN, "codegen", path, "--out", os.path.join(folder, "out"), "--check"],
                           capture_output=True, text=True, timeout=300)
        assert r.returncode == 0, r.stdout + r.stderr
        return r.stdout


CASES = [
    # algorithm, L, complex, precision, options
    ("lms", 1, 5, False, np.float64, {}),
    ("lms long", 1, 50, False, np.float64, {}),
    ("lms complex", 1, 6, True, np.float64, {}),
    ("lms single complex", 1, 4, True, np.float32, {}),
    ("normalized", 2, 7, False, np.float64, {}),
    ("normalized long single", 2, 40, False, np.float32, {}),
    ("normalized complex", 2, 5, True, np.float64, {}),
    ("sign-error", 3, 6, False, np.float64, {}),
    ("sign-data long", 4, 20, False, np.float64, {}),
    ("sign-sign single", 5, 6, False, np.float32, {}),
    ("step-size port, adapt double, rising reset", 1, 5, False, np.float64,
     dict(mu_port=True, adapt=np.float64, reset_mode=1)),
    ("adapt int8, falling reset int8", 2, 5, False, np.float64, dict(adapt=np.int8, reset_mode=2, reset_class=np.int8)),
    ("adapt uint8, either-edge reset boolean", 4, 5, False, np.float64,
     dict(adapt=np.uint8, reset_mode=3, reset_class=np.bool_)),
    ("level reset, no weights output", 5, 5, False, np.float64, dict(reset_mode=4, weights=False)),
    ("sample frames", 3, 3, False, np.float64, dict(frame=1, steps=16)),
]


@pytest.mark.parametrize("alg,L,cplx,dtype,options", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_generated_code_matches_simulation(alg, L, cplx, dtype, options):
    out = check_model(alg, L, cplx, dtype, **options)
    assert "check passed" in out
