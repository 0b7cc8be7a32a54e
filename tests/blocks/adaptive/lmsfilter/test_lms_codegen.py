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


def generate_and_run(model, files):
    """`tessaryn codegen` without the check, then the program compiled and run as codegen.json
    says; returns the generated C text and each sink's raw bytes."""
    with tempfile.TemporaryDirectory() as folder:
        for name, data in files.items():
            np.save(os.path.join(folder, name + ".npy"), data)
        path = os.path.join(folder, "lms.json")
        with open(path, "w") as f:
            json.dump(model, f)
        out = os.path.join(folder, "out")
        r = subprocess.run([TESSARYN, "codegen", path, "--out", out], capture_output=True, text=True, timeout=300)
        assert r.returncode == 0, r.stdout + r.stderr
        with open(os.path.join(out, "codegen.json")) as f:
            commands = json.load(f)
        subprocess.run(commands["compile"], check=True, cwd=out, timeout=300)
        subprocess.run(commands["run"], check=True, cwd=out, timeout=300)
        sinks = {}
        for s in commands["sinks"]:
            with open(os.path.join(out, s["file"]), "rb") as f:
                sinks[s["block"]] = f.read()
        with open(os.path.join(out, commands["program"])) as f:
            return f.read(), sinks


def test_running_energy_stays_finite_after_a_loud_start():
    """Generated normalized LMS keeps a running buffer energy: in single precision a loud start
    leaves a rounding residue when the input turns quiet; the weights must stay finite."""
    rng = np.random.default_rng(8)
    n = 128
    x = (rng.standard_normal(n) * np.where(np.arange(n) < 32, 1e3, 1e-3)).astype(np.float32)
    p = parameters(p0=2, p1=4, p3=0.5, p8=1)
    blocks = [{"name": "x", "source": "file", "file": "x.npy", "samples_per_frame": 4},
              {"name": "f", "deliverable": "blk_lmsfilter", "parameters": p},
              {"name": "y", "sink": "npy"}, {"name": "e", "sink": "npy"}, {"name": "w", "sink": "npy"}]
    lines = [{"from": "x", "to": "f:1"}, {"from": "x", "to": "f:2"}, {"from": "f:1", "to": "y"},
             {"from": "f:2", "to": "e"}, {"from": "f:3", "to": "w"}]
    _, sinks = generate_and_run({"steps": n // 4, "blocks": blocks, "lines": lines}, {"x": x.reshape(-1, 1)})
    w = np.frombuffer(sinks["w"], np.float32)
    assert w.size >= 4 and np.all(np.isfinite(w))


def test_blocks_differing_only_in_leakage_word_length_get_their_own_functions():
    """Fixed-point names carry no word-length code for the leakage factor: the registry keeps two
    functions apart by their argument types, and both blocks still match the simulation."""
    rng = np.random.default_rng(2)
    x = np.round(rng.standard_normal((32, 1)) * 0.4 * 4096) / 4096
    fx = {"signed": True, "word_length": 16, "fraction_length": 12}
    wide = dict(p13=16, p14=14, p36=0, p37=32, p38=24, p16=32, p17=24, p19=32, p20=26, p22=32, p23=26, p25=32,
                p26=26, p28=32, p29=20, p31=40, p32=24, p34=40, p35=26)
    blocks = [{"name": "x", "source": "signal", "value": x.tolist(), "samples_per_frame": 4, "fixed_point": fx}]
    lines = []
    for k, leak_wl in enumerate((16, 24)):
        settings = dict(wide)
        settings["p13"] = leak_wl
        blocks.append({"name": "f%d" % k, "deliverable": "blk_lmsfilter",
                       "parameters": parameters(p1=4, p3=0.05, p4=0.99, **settings)})
        blocks.append({"name": "y%d" % k, "sink": "npy"})
        lines += [{"from": "x", "to": "f%d:1" % k}, {"from": "x", "to": "f%d:2" % k}, {"from": "f%d" % k, "to": "y%d" % k}]
    model = {"steps": 8, "blocks": blocks, "lines": lines}
    source, _ = generate_and_run(model, {})
    defined = {line.split("(")[0].split()[-1] for line in source.splitlines()
               if line.startswith("void VADODAdiz") and not line.rstrip().endswith(";")}
    assert len(defined) == 2, defined
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "lms.json")
        with open(path, "w") as f:
            json.dump(model, f)
        r = subprocess.run([TESSARYN, "codegen", path, "--out", os.path.join(folder, "out"), "--check"],
                           capture_output=True, text=True, timeout=300)
        assert r.returncode == 0, r.stdout + r.stderr
