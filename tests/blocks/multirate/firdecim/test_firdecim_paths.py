"""Paths of the block that must give the same bits: the accelerated library (feature flag on,
serial and parallel channels) against the scalar kernels, and one frame against the same samples
split over several steps. The flagged runs go through `tessaryn sim`, whose environment sets the
flag and the processor count when the libraries load."""

import json
import os
import subprocess
import tempfile

import numpy as np
import pytest

from firdecim_model import DF, TDF, model_dict, parameters, run


def simulate(params, x, frame, env):
    build = os.environ["TESSARYN_BUILD_DIR"]
    with tempfile.TemporaryDirectory() as folder:
        np.save(os.path.join(folder, "x.npy"), x)
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(model_dict(params, frame, x.shape[0] // frame), f)
        subprocess.run([os.path.join(build, "bin", "tessaryn"), "sim", path, "--out", folder], check=True,
                       capture_output=True, env=dict(os.environ, **env))
        return np.load(os.path.join(folder, "y.npy"))


CASES = [("double real", np.float64, 0.0, 1), ("single complex", np.complex64, 0.5j, 3)]


@pytest.mark.parametrize("processors", ["1", "8"])
@pytest.mark.parametrize("name,dtype,imag,offset", CASES, ids=[c[0] for c in CASES])
def test_accelerated_library_equals_scalar_kernels(name, dtype, imag, offset, processors):
    rng = np.random.default_rng(1)
    h = rng.uniform(-1, 1, 19) + imag * rng.uniform(-1, 1, 19)
    x = (rng.uniform(-1, 1, (96, 8)) + imag * rng.uniform(-1, 1, (96, 8))).astype(dtype)
    params = parameters(h=h, D=4, offset=offset, structure=DF)
    plain = run(params, x, frame=12)
    flagged = simulate(params, x, 12, {"TESSARYN_FEATURE_FIRDecimatorHalideSimulations": "1",
                                       "TESSARYN_PROCESSORS": processors})
    assert flagged.dtype == plain.dtype
    assert np.ascontiguousarray(flagged).tobytes() == np.ascontiguousarray(plain).tobytes()


@pytest.mark.parametrize("structure", [DF, TDF], ids=["df", "tdf"])
def test_split_frames_equal_one_frame(structure):
    rng = np.random.default_rng(2)
    h = rng.uniform(-1, 1, 100)  # m = 34 (transposed: the vector primitives from 15 on, complex)
    x = (rng.uniform(-1, 1, (96, 2)) + 1j * rng.uniform(-1, 1, (96, 2)))
    whole = run(parameters(h=h, D=3, structure=structure), x, frame=48)
    split = run(parameters(h=h, D=3, structure=structure), x, frame=6)
    assert np.ascontiguousarray(whole).tobytes() == np.ascontiguousarray(split).tobytes()
