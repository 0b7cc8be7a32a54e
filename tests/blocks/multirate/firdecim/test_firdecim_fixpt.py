"""blk_firdecim with a fixed-point input against exact integer models.

Input s16 with 14 fraction bits, coefficients s16 with 15 (multiples of 2^-15, so they are held
exactly): products are exact s32 values with 29 fraction bits. With wide accumulator and output
nothing rounds and the output's stored integers are the integer convolution itself; a narrower
output rounds once per output (floor or nearest, saturating); a narrower accumulator floors each
product as it enters, which the model writes as a sum of floored products.
"""

import json
import os
import subprocess
import tempfile

import numpy as np
import pytest

import orvane
from firdecim_model import DF, FRAME, MULTIRATE, SAMPLE, SINGLE_RATE, TDF, parameters

IN_FRAC, COEF_FRAC, PROD_FRAC = 14, 15, 29
FLOOR, NEAREST = 3, 4          # rounding popups
WRAP, SATURATE = 1, 2          # overflow popups


def run_block(params, x, frame, model_settings=None, fixed_input=True):
    """The block's output for input x in frames of `frame` rows; the input is fixed point with
    IN_FRAC fraction bits unless fixed_input is false."""
    source = {"name": "x", "source": "file", "file": "x.npy", "samples_per_frame": frame}
    if fixed_input:
        source["fixed_point"] = {"word_length": 16, "fraction_length": IN_FRAC}
    with tempfile.TemporaryDirectory() as folder:
        np.save(os.path.join(folder, "x.npy"), x)
        model = {"steps": x.shape[0] // frame, "settings": model_settings or {},
                 "blocks": [source, {"name": "f", "deliverable": "blk_firdecim", "parameters": params},
                            {"name": "y", "sink": "npy"}],
                 "lines": [{"from": "x", "to": "f:1"}, {"from": "f", "to": "y"}]}
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(model, f)
        return orvane.run_model(path)["y"]


def integer_products(h_int, x_int, D):
    """Per output (rows) and channel, the list of exact products h[j] * x[n - j] that the output
    sums, for outputs at n = 0, D, 2D, ..."""
    L, C = x_int.shape
    rows = []
    for n in range(0, L, D):
        rows.append([[int(h_int[j]) * int(x_int[n - j, c]) for j in range(len(h_int)) if n - j >= 0]
                     for c in range(C)])
    return rows


def settings(out_wl, out_fl, acc_wl=40, acc_fl=PROD_FRAC, rounding=FLOOR, overflow=SATURATE):
    return dict(p15=0, p16=16, p17=COEF_FRAC, p18=0, p19=32, p20=PROD_FRAC, p21=0, p22=acc_wl, p23=acc_fl,
                p24=0, p25=out_wl, p26=out_fl, p27=rounding, p28=overflow)


def data(seed, D, N, rows=24, channels=2):
    rng = np.random.default_rng(seed)
    h_int = rng.integers(-2**15, 2**15, N)
    x_int = rng.integers(-2**15, 2**15, (rows, channels))
    return h_int, x_int, h_int / 2.0**COEF_FRAC, x_int / 2.0**IN_FRAC


def run_both(h, x, D, structure, processing, **kw):
    frame = 2 * D if processing == FRAME else 1
    rate = SINGLE_RATE if processing == FRAME else MULTIRATE
    return run_block(parameters(h=h, D=D, rate=rate, processing=processing, structure=structure, **kw), x, frame)


def saturate(v, wl):
    return np.clip(v, -2**(wl - 1), 2**(wl - 1) - 1)


@pytest.mark.parametrize("N", [3, 8, 13])
@pytest.mark.parametrize("processing", [FRAME, SAMPLE], ids=["frame", "sample"])
@pytest.mark.parametrize("structure", [DF, TDF], ids=["df", "tdf"])
def test_exact_where_nothing_rounds(structure, processing, N):
    D = 3
    h_int, x_int, h, x = data(N, D, N)
    y = run_both(h, x, D, structure, processing, **settings(40, PROD_FRAC))
    ref = np.array([[sum(p) for p in row] for row in integer_products(h_int, x_int, D)])
    np.testing.assert_array_equal(y, ref)


@pytest.mark.parametrize("rounding", [FLOOR, NEAREST], ids=["floor", "nearest"])
@pytest.mark.parametrize("processing", [FRAME, SAMPLE], ids=["frame", "sample"])
@pytest.mark.parametrize("structure", [DF, TDF], ids=["df", "tdf"])
def test_output_rounds_once_and_saturates(structure, processing, rounding):
    D, N, out_fl = 2, 6, 16  # 16 fraction bits in 16 bits: large sums saturate
    h_int, x_int, h, x = data(5, D, N)
    y = run_both(h, x, D, structure, processing, **settings(16, out_fl, rounding=rounding))
    shift = PROD_FRAC - out_fl
    acc = np.array([[sum(p) for p in row] for row in integer_products(h_int, x_int, D)])
    q = acc >> shift if rounding == FLOOR else (acc + (1 << (shift - 1))) >> shift
    np.testing.assert_array_equal(y, saturate(q, 16))
    assert np.any(np.abs(q) > 2**15), "the case must saturate somewhere"


@pytest.mark.parametrize("processing", [FRAME, SAMPLE], ids=["frame", "sample"])
@pytest.mark.parametrize("structure", [DF, TDF], ids=["df", "tdf"])
def test_narrow_accumulator_floors_each_product(structure, processing):
    D, N, acc_fl = 3, 9, 20
    h_int, x_int, h, x = data(6, D, N)
    y = run_both(h, x, D, structure, processing, **settings(40, acc_fl, acc_wl=40, acc_fl=acc_fl))
    shift = PROD_FRAC - acc_fl
    ref = np.array([[sum(v >> shift for v in p) for p in row] for row in integer_products(h_int, x_int, D)])
    np.testing.assert_array_equal(y, ref)


def test_coefficients_from_a_fixed_point_port():
    D, N = 3, 7
    h_int, x_int, h, x = data(11, D, N)
    steps = x.shape[0] // 6
    with tempfile.TemporaryDirectory() as folder:
        np.save(os.path.join(folder, "x.npy"), x)
        np.save(os.path.join(folder, "h.npy"), np.tile(h, (steps, 1)))
        model = {"steps": steps,
                 "blocks": [{"name": "x", "source": "file", "file": "x.npy", "samples_per_frame": 6,
                             "fixed_point": {"word_length": 16, "fraction_length": IN_FRAC}},
                            {"name": "h", "source": "file", "file": "h.npy",
                             "fixed_point": {"word_length": 16, "fraction_length": COEF_FRAC}},
                            {"name": "f", "deliverable": "blk_firdecim",
                             "parameters": parameters(D=D, p0=2, **settings(40, PROD_FRAC, rounding=FLOOR))},
                            {"name": "y", "sink": "npy"}],
                 "lines": [{"from": "x", "to": "f:1"}, {"from": "h", "to": "f:2"}, {"from": "f", "to": "y"}]}
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(model, f)
        y = orvane.run_model(path)["y"]
    ref = np.array([[sum(p) for p in row] for row in integer_products(h_int, x_int, D)])
    np.testing.assert_array_equal(y, ref)


def logged_labels(structure, processing):
    """`tessaryn sim` on a double-input model with range logging on (the fixed-point cache) and
    the labels of the saved min/max logs."""
    build = os.environ["TESSARYN_BUILD_DIR"]
    rng = np.random.default_rng(4)
    rate = SINGLE_RATE if processing == FRAME else MULTIRATE
    params = parameters(h=rng.uniform(-0.5, 0.5, 7), D=3, rate=rate, processing=processing, structure=structure)
    frame = 6 if processing == FRAME else 1
    with tempfile.TemporaryDirectory() as folder:
        np.save(os.path.join(folder, "x.npy"), rng.uniform(-0.5, 0.5, (12, 2)))
        model = {"steps": 12 // frame, "settings": {"min_max_overflow_logging": 1},
                 "blocks": [{"name": "x", "source": "file", "file": "x.npy", "samples_per_frame": frame},
                            {"name": "f", "deliverable": "blk_firdecim", "parameters": params},
                            {"name": "y", "sink": "npy"}],
                 "lines": [{"from": "x", "to": "f:1"}, {"from": "f", "to": "y"}]}
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(model, f)
        out = subprocess.run([os.path.join(build, "bin", "tessaryn"), "sim", path, "--out", folder],
                             capture_output=True, text=True, check=True).stdout
    return [line.split(": ")[1] for line in out.splitlines() if line.startswith("model/f: ")]


@pytest.mark.parametrize("processing", [FRAME, SAMPLE], ids=["frame", "sample"])
@pytest.mark.parametrize("structure", [DF, TDF], ids=["df", "tdf"])
def test_range_logs_are_saved_once_per_label_in_label_order(structure, processing):
    assert logged_labels(structure, processing) == ["Accumulator", "Output", "Product output"]


@pytest.mark.parametrize("dtype", [np.float64, np.float32, np.complex128, np.complex64])
@pytest.mark.parametrize("taps", [9, 80], ids=["short", "long"])
def test_range_logging_keeps_floating_bits(dtype, taps):
    """Range logging runs floating frames through the fixed-point cache, which must sum as the
    floating step does: long phases (the floating step's span dot products) as well as short."""
    rng = np.random.default_rng(taps)
    params = parameters(h=rng.uniform(-0.5, 0.5, taps), D=2, rate=SINGLE_RATE, processing=FRAME, structure=DF)
    x = rng.uniform(-1, 1, (40, 2))
    if np.dtype(dtype).kind == "c":
        x = x + 1j * rng.uniform(-1, 1, x.shape)
    outputs = [np.asarray(run_block(params, x.astype(dtype), 8, logging, fixed_input=False))
               for logging in ({}, {"min_max_overflow_logging": 1})]
    off, on = outputs
    assert off.dtype == on.dtype and off.tobytes() == on.tobytes()
