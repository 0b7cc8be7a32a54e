"""blk_firinterp on variable-size frames (rows changing every step, 0 and 1 among them): each
step gives L times its rows, the tap delay line carries over, so the recorded stream is the
interpolation of all the rows one after another (scipy's upfirdn; exact integers for fixed
point), in simulation and generated code. Also the settings that take no variable-size signal."""

import os
import sys

import numpy as np
import pytest
from scipy import signal

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from firinterp_model import ELEMENTS, MULTIRATE, parameters  # noqa: E402
from varsize_stream import (ROWS, assert_accelerated_same, coefficient_port_refusal, refusal, run,  # noqa: E402
                            taps_and_stream)

BLOCK = "blk_firinterp"


# name, L, N, input dtype, complex coefficients, channels. Phase lengths 1, 2, 3 and 12 (the
# vector-primitive kernel for complex data under complex taps); tap delay lines longer than most
# frames.
CASES = [
    ("double", 2, 6, np.float64, False, 2),
    ("single, complex coefficients, 3 channels", 3, 9, np.float32, True, 3),
    ("complex input, one tap", 3, 3, np.complex128, False, 2),
    ("complex single, two taps", 2, 4, np.complex64, False, 2),
    ("complex both, long phases", 2, 24, np.complex128, True, 2),
    ("double, delay line past every frame", 2, 16, np.float64, False, 3),
    ("one phase, delay line past every frame, one channel", 1, 10, np.float64, False, 1),
]


@pytest.mark.parametrize("case", CASES, ids=[c[0] for c in CASES])
def test_each_step_interpolates_its_rows(case):
    _, L, N, dtype, ccoef, C = case
    rng = np.random.default_rng(N * 5 + L)
    single = dtype in (np.float32, np.complex64)
    h, x = taps_and_stream(rng, N, ccoef, dtype, ROWS, C)
    params = parameters(h=h, L=L)
    y = run(BLOCK, params, x)
    assert y.shape == (sum(ROWS) * L, C)
    ref = signal.upfirdn(np.asarray(h, dtype=np.complex128), x.astype(np.complex128), up=L, axis=0)[:len(y)]
    np.testing.assert_allclose(y, ref, rtol=0, atol=(1e-5 if single else 1e-12) * np.max(np.abs(ref)))
    ok, text = run(BLOCK, params, x, codegen=True)
    assert ok, text


FIXED = dict(p13=0, p14=16, p15=15, p16=0, p17=32, p18=29, p19=0, p20=40, p21=29, p22=0, p23=40, p24=29,
             p25=3, p26=2)


@pytest.mark.parametrize("kind", ["fixed point", "int16"])
def test_fixed_point_and_integer_are_exact(kind):
    # Wide accumulator and output: the stored integers are the integer interpolation (an integer
    # input is fixed point of fraction 0: the products keep 15 fraction bits).
    L, N = 3, 10
    rng = np.random.default_rng(N)
    h_int = rng.integers(-2**15, 2**15, N)
    x_int = rng.integers(-2**15, 2**15, (sum(ROWS), 2))
    settings = dict(FIXED) if kind == "fixed point" else dict(FIXED, p18=15, p21=15, p24=15)
    params = parameters(h=h_int / 2.0**15, L=L, **settings)
    x = x_int / 2.0**14 if kind == "fixed point" else x_int.astype(np.int16)
    fixed = (16, 14) if kind == "fixed point" else None
    y = run(BLOCK, params, x, fixed=fixed)
    up = np.zeros((len(x_int) * L, 2), dtype=np.int64)
    up[::L] = x_int
    full = np.stack([np.convolve(up[:, c], h_int)[:len(up)] for c in range(2)], axis=1)
    np.testing.assert_array_equal(y, full)
    ok, text = run(BLOCK, params, x, fixed=fixed, codegen=True)
    assert ok, text


@pytest.mark.parametrize("flag", ["0", "1"], ids=["handle library", "accelerated library"])
def test_accelerated_paths_give_the_same_stream(flag):
    # Simulation with the accelerated kernels, and generated code for simulation calling the
    # library (with the flag) or the handle-based interpolator (without).
    env = {"TESSARYN_FEATURE_FIRInterpolatorHalideSimulations": flag}
    rng = np.random.default_rng(12)
    h = rng.uniform(-1, 1, 40)
    x = rng.uniform(-1, 1, (sum(ROWS), 2))
    assert_accelerated_same(BLOCK, parameters(h=h, L=2), x, env)


@pytest.mark.parametrize("settings, expected", [
    (dict(processing=ELEMENTS, rate=MULTIRATE), "dsphost:engine:variableSizeNotAccepted"),
    (dict(rate=MULTIRATE), "dspshared:block:varDimMultiRateNotSupported"),
], ids=["elements as channels", "frames at two rates"])
def test_refused_where_frames_cannot_vary(settings, expected):
    # Two rates: the input at every second base step, the output at every one.
    x = np.ones((sum(ROWS), 2))
    assert refusal(BLOCK, parameters(h=[1.0, 0.5, 0.25, 0.1], L=2, **settings), x, period=2) == expected


def test_coefficient_port_takes_fixed_size_only():
    # The coefficients are read as the compiled count of them: a variable-size coefficient
    # signal is refused before the run.
    assert coefficient_port_refusal(BLOCK, parameters(L=2, p0=2), 4) == "dsphost:engine:variableSizeNotAccepted"
