"""blk_firdecim with built-in integer inputs, which take the fixed-point run time: the accumulator
and transposed-form states must be laid out in the accumulator type (not the output's), or the
cache writes past them.

The fuzzer's models (complex coefficients or complex input, sample-based multirate and frame
cases) must run clean; real integer input is checked against the exact integer convolution."""

import json
import os
import tempfile

import numpy as np
import pytest

import orvane
from firdecim_model import DF, FRAME, MULTIRATE, SAMPLE, SINGLE_RATE, TDF, parameters, run

HERE = os.path.dirname(os.path.abspath(__file__))

# Model -> what it exercises. Each runs without its sink: complex fixed-point output cannot be
# written to .npy, and the fault lies in the block's own buffers.
FUZZ_MODELS = [
    ("case_217", "uint32, complex coefficients, TDF, sample-based multirate"),
    ("case_248", "complex int32, real coefficients, TDF, sample-based multirate"),
    ("case_486", "int32 frame of 7, complex coefficients, TDF, sample-based multirate"),
    ("case_949", "uint16 frame of 16, complex coefficients, TDF frame-based"),
    ("case_1537", "uint8 4x8 channels, complex coefficients, TDF, sample-based multirate"),
]


@pytest.mark.parametrize("name", [m[0] for m in FUZZ_MODELS])
def test_fuzz_model_runs_clean(name):
    with open(os.path.join(HERE, "fuzz_models", name + ".json")) as f:
        model = json.load(f)
    model["blocks"] = [b for b in model["blocks"] if "sink" not in b]
    model["lines"] = [l for l in model["lines"] if l["to"] != "y"]
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(model, f)
        assert orvane.run_model(path) == {}


COEF_FRAC = 15


@pytest.mark.parametrize("out_wl,out_fl", [(48, COEF_FRAC), (16, 9), (40, 10)], ids=["s48_15", "s16_9", "s40_10"])
@pytest.mark.parametrize("processing", [FRAME, SAMPLE], ids=["frame", "sample"])
@pytest.mark.parametrize("structure", [DF, TDF], ids=["df", "tdf"])
@pytest.mark.parametrize("dtype", [np.int16, np.uint8, np.int8], ids=["int16", "uint8", "int8"])
def test_integer_input_exact(dtype, structure, processing, out_wl, out_fl):
    # Integer input (fraction 0) times coefficients with 15 fraction bits: with product and
    # accumulator wide enough nothing rounds before the output, and the output's stored integers
    # are the integer convolution at every D-th sample, rounded once (floor) to the output's
    # fraction length: the coefficients keep their own type whatever the output's.
    D, N, rows, channels = 3, 8, 24, 2
    rng = np.random.default_rng(N + structure)
    info = np.iinfo(dtype)
    h_int = rng.integers(-2**15, 2**15, N)
    # An output of 16 bits with 9 fraction bits holds little: keep that input small.
    low, high = (max(info.min, -40), min(int(info.max), 40)) if out_wl == 16 else (info.min, int(info.max))
    x = rng.integers(low, high + 1, (rows, channels)).astype(dtype)
    frame = 2 * D if processing == FRAME else 1
    rate = SINGLE_RATE if processing == FRAME else MULTIRATE
    params = parameters(h=h_int / 2.0**COEF_FRAC, D=D, rate=rate, processing=processing, structure=structure,
                        p15=0, p16=16, p17=COEF_FRAC, p18=0, p19=40, p20=COEF_FRAC, p21=0, p22=48,
                        p23=COEF_FRAC, p24=0, p25=out_wl, p26=out_fl, p27=3, p28=2)
    y = run(params, x, frame=frame)
    xi = x.astype(np.int64)
    ref = np.array([[sum(int(h_int[j]) * int(xi[n - j, c]) for j in range(N) if n >= j) for c in range(channels)]
                    for n in range(0, rows, D)]) >> (COEF_FRAC - out_fl)
    top = 2**(out_wl - 1)
    np.testing.assert_array_equal(np.asarray(y).astype(np.int64), np.clip(ref, -top, top - 1))
