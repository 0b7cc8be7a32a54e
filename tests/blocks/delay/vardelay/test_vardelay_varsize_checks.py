"""The run-time size checks of blk_vardelay's generated code for variable-size inputs: the program
that `tessaryn codegen --out` writes for a FIR model (data frames of up to 4 rows and 2 channels,
a delay of up to 4 rows and 1 column, both variable-size) is run for one step on sizes of our
choosing, written into its dimension files. Sizes the block accepts run; the others end the run
with the size error."""

import json
import os
import subprocess

import numpy as np
import pytest

BUILD = os.environ["TESSARYN_BUILD_DIR"]
MODEL = os.path.join(os.path.dirname(__file__), "codegen_models", "variable_size_fir_delay_per_sample.json")


@pytest.fixture(scope="module")
def program(tmp_path_factory):
    out = tmp_path_factory.mktemp("varsize_program")
    subprocess.run([os.path.join(BUILD, "bin", "tessaryn"), "codegen", MODEL, "--out", str(out)], check=True,
                   capture_output=True)
    with open(out / "codegen.json") as f:
        return out, json.load(f)


def run_one_step(program, data_dims, delay_dims):
    folder, manifest = program
    files = {s["signal"]: s["file"] for s in manifest["sources"]}
    np.asarray(data_dims, dtype=np.int32).tofile(folder / files["dims_v_u0"])
    np.asarray(delay_dims, dtype=np.int32).tofile(folder / files["dims_v_u1"])
    argv = list(manifest["run"])
    argv[1] = "1"
    return subprocess.run(argv, cwd=folder, capture_output=True, text=True)


CASES = [
    ("delay rows follow the data rows", [4, 2], [4, 1], True),
    ("shorter frame, same delay rows", [2, 2], [2, 1], True),
    ("one delay for the step", [4, 2], [1, 1], True),
    ("empty frame with one delay", [0, 2], [1, 1], True),
    ("column of delays shorter than the frame", [4, 2], [3, 1], False),
    ("column of delays for a row of data", [1, 2], [2, 1], False),
    ("one channel where the code has two", [4, 1], [4, 1], False),
]


@pytest.mark.parametrize("name,data_dims,delay_dims,accepted", CASES, ids=[c[0] for c in CASES])
def test_current_sizes_are_checked(program, name, data_dims, delay_dims, accepted):
    r = run_one_step(program, data_dims, delay_dims)
    if accepted:
        assert r.returncode == 0, r.stderr
    else:
        assert r.returncode == 3 and "size mismatch" in r.stderr, (r.returncode, r.stderr)
