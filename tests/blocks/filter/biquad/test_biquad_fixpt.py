"""blk_biquad with a fixed-point input: every structure, frame- and sample-based, against sosfilt
with the coefficients quantized as the block holds them (16 bits at best precision). Internal
types are wide (32-bit sections, states, products; 40-bit accumulators), so what remains is the
output's rounding (fraction length 26); frame- and sample-based processing agree bit for bit."""

import json
import os
import tempfile

import numpy as np
import pytest

import orvane
from biquad_model import STRUCTURES, parameters
from test_biquad_block_oracle import reference, sos_matrix

OUTPUT_FRAC = 26
WIDE = dict(p27=1, p28=16,                                   # coefficients: 16 bits, best precision
            p30=0, p31=32, p32=28, p24=28,                   # products
            p33=0, p34=40, p35=28, p25=28,                   # accumulators
            p36=0, p37=32, p38=28, p26=28,                   # states
            p15=2, p17=32, p18=28, p16=2, p19=32, p20=28,    # section input and output
            p21=2, p22=32, p23=28,                           # multiplicand
            p39=0, p40=32, p41=OUTPUT_FRAC)                  # output


def best_precision(v, wl):
    """The largest fraction length at which the largest magnitude still fits wl signed bits."""
    m = np.max(np.abs(v))
    f = 80
    while np.round(m * 2.0**f) > 2**(wl - 1) - 1:
        f -= 1
    return f


def quantized(v, wl):
    f = best_precision(v, wl)
    return np.round(v * 2.0**f) / 2.0**f


def run_fixpt(params, x, frame_based):
    frame = 4 if frame_based else 1
    with tempfile.TemporaryDirectory() as folder:
        np.save(os.path.join(folder, "x.npy"), x)
        model = {"steps": x.shape[0] // frame,
                 "blocks": [{"name": "x", "source": "file", "file": "x.npy", "samples_per_frame": frame,
                             "fixed_point": {"word_length": 16, "fraction_length": 14}},
                            {"name": "f", "deliverable": "blk_biquad", "parameters": params},
                            {"name": "y", "sink": "npy"}],
                 "lines": [{"from": "x", "to": "f:1"}, {"from": "f", "to": "y"}]}
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(model, f)
        return orvane.run_model(path)["y"]


@pytest.mark.parametrize("structure", list(STRUCTURES))
def test_fixed_point_against_quantized_sections(structure):
    rng = np.random.default_rng(3)
    sos = sos_matrix(rng, 2, False) * np.array([0.5, 0.5, 0.5, 1, 1, 1])
    scale = [0.5, 1.0, 1.0]
    x = np.round(rng.uniform(-1, 1, (16, 2)) * 2**14) / 2**14
    params = parameters(p1=STRUCTURES[structure], p2=sos, p3=scale, **WIDE)
    frame = run_fixpt(params, x, True)
    params[9] = 2.0
    sample = run_fixpt(params, x, False)
    np.testing.assert_array_equal(frame, sample)
    held = sos.copy()
    held[:, :3] = quantized(sos[:, :3], 16)
    held[:, 4:] = quantized(sos[:, 4:], 16)
    ref = reference(held, scale, x).real
    assert np.max(np.abs(frame / 2.0**OUTPUT_FRAC - ref)) <= 4 * 2.0**-OUTPUT_FRAC


# ---- Range logging ----------------------------------------------------------------------------

def logged_labels(structure, frame_based):
    """Runs `tessaryn sim` on a double-input model with range logging on (which takes the
    fixed-point caches) and returns the labels of the saved min/max logs."""
    import subprocess
    build = os.environ["TESSARYN_BUILD_DIR"]
    rng = np.random.default_rng(5)
    params = parameters(p1=STRUCTURES[structure], p2=sos_matrix(rng, 2, False) * 0.5, p3=[0.5, 1.0, 1.0],
                        p9=1 if frame_based else 2)
    frame = 4 if frame_based else 1
    with tempfile.TemporaryDirectory() as folder:
        np.save(os.path.join(folder, "x.npy"), rng.uniform(-0.5, 0.5, (8, 2)))
        model = {"steps": 8 // frame, "settings": {"min_max_overflow_logging": 1},
                 "blocks": [{"name": "x", "source": "file", "file": "x.npy", "samples_per_frame": frame},
                            {"name": "f", "deliverable": "blk_biquad", "parameters": params},
                            {"name": "y", "sink": "npy"}],
                 "lines": [{"from": "x", "to": "f:1"}, {"from": "f", "to": "y"}]}
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(model, f)
        out = subprocess.run([os.path.join(build, "bin", "tessaryn"), "sim", path, "--out", folder],
                             capture_output=True, text=True, check=True).stdout
    return [line.split(": ")[1] for line in out.splitlines() if line.startswith("model/f: ")]


COMMON_LABELS = ["Denominator accumulator", "Denominator product output", "Numerator accumulator",
                 "Numerator product output", "Output", "Section input", "Section output"]


@pytest.mark.parametrize("frame_based", [True, False], ids=["frame", "sample"])
@pytest.mark.parametrize("structure,extra", [("DF1", []), ("DF1T", ["Multiplicand", "State"]), ("DF2", ["State"]),
                                             ("DF2T", ["State"])])
def test_range_logs_are_saved_once_per_label_in_label_order(structure, extra, frame_based):
    labels = logged_labels(structure, frame_based)
    assert labels == sorted(COMMON_LABELS + extra)
