"""blk_firdecim on variable-size frames (rows changing every step, 0 and 1 among them): every
step decimates its own rows, the phase carries over, and the step yields as many outputs as the
phase completes, so the recorded stream is the decimation of all the rows one after another
(scipy's upfirdn; exact integers for fixed point). Also the settings that take no variable-size
signal, and the accelerated kernels."""

import os
import sys

import numpy as np
import pytest
from scipy import signal

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from firdecim_model import DF, MULTIRATE, SAMPLE, TDF, parameters  # noqa: E402
from varsize_stream import (ROWS, assert_accelerated_same, coefficient_port_refusal, refusal, run,  # noqa: E402
                            taps_and_stream)

BLOCK = "blk_firdecim"


def output_count(rows, D, offset, structure):
    """Outputs the steps complete, phase carried from step to step as the block counts them."""
    p = (offset % D + D - 1) % D if structure == DF else 0
    counts = []
    for r in rows:
        n = 0
        for _ in range(r):
            if structure == DF:
                p, n = (p + 1, n) if p + 1 < D else (0, n + 1)
            else:
                p -= 1
                if p < 0:
                    p, n = D - 1, n + 1
        counts.append(n)
    return counts


def stream_reference(h, x, D, offset, structure):
    """upfirdn of the whole stream; the direct form's first output follows the input of phase
    D-1, which the offset moves (the transposed form starts at the first input)."""
    o = offset % D if structure == DF else 0
    xp = np.concatenate([np.zeros((o,) + x.shape[1:], dtype=x.dtype), x]) if o else x
    y = signal.upfirdn(np.asarray(h, dtype=np.complex128), xp.astype(np.complex128), down=D, axis=0)
    return y[1:] if o else y


# name, structure, D, N, offset, input dtype, complex coefficients, channels, rows. Phase lengths
# 1, 2, 3 and past the dot-product threshold; frames long enough for the many-period kernel.
CASES = [
    ("df double", DF, 2, 5, 0, np.float64, False, 2, ROWS),
    ("df offset, complex input, 3 channels", DF, 3, 7, 1, np.complex128, False, 3, ROWS),
    ("df single, complex coefficients", DF, 2, 6, 0, np.float32, True, 2, ROWS),
    ("df one tap", DF, 3, 3, 2, np.float64, False, 2, ROWS),
    ("df two taps, complex single", DF, 2, 4, 0, np.complex64, False, 2, ROWS),
    ("df dot products", DF, 2, 80, 0, np.float64, False, 2, ROWS),
    ("df long frames", DF, 2, 7, 0, np.float64, False, 2, [20, 0, 17, 1, 3, 16]),
    ("tdf double", TDF, 2, 5, 0, np.float64, False, 2, ROWS),
    ("tdf single, complex both", TDF, 3, 8, 0, np.complex64, True, 3, ROWS),
    ("tdf one tap", TDF, 2, 2, 0, np.float64, False, 2, ROWS),
]


@pytest.mark.parametrize("case", CASES, ids=[c[0] for c in CASES])
def test_each_step_decimates_its_rows(case):
    _, structure, D, N, offset, dtype, ccoef, C, rows = case
    rng = np.random.default_rng(N * 7 + D)
    single = dtype in (np.float32, np.complex64)
    h, x = taps_and_stream(rng, N, ccoef, dtype, rows, C)
    y = run(BLOCK, parameters(h=h, D=D, offset=offset, structure=structure), x, rows)
    total = sum(output_count(rows, D, offset, structure))
    assert y.shape == (total, C)
    ref = stream_reference(h, x, D, offset, structure)[:total]
    np.testing.assert_allclose(y, ref, rtol=0, atol=(1e-5 if single else 1e-12) * np.max(np.abs(ref)))
    ok, text = run(BLOCK, parameters(h=h, D=D, offset=offset, structure=structure), x, rows, codegen=True)
    assert ok, text


def test_output_counts_follow_the_phase():
    # D = 3 over 5, 0, 2, 1, 3, 4, 5, 1 rows: the direct form's outputs fall at samples 0, 3, 6,
    # ..., wherever the step boundaries are.
    assert output_count(ROWS, 3, 0, DF) == [2, 0, 1, 0, 1, 1, 2, 0]
    rng = np.random.default_rng(3)
    x = rng.uniform(-1, 1, (sum(ROWS), 2))
    y = run(BLOCK, parameters(h=[1.0], D=3), x)
    np.testing.assert_array_equal(y, x[::3])


FIXED = dict(p15=0, p16=16, p17=15, p18=0, p19=32, p20=29, p21=0, p22=40, p23=29, p24=0, p25=40, p26=29,
             p27=3, p28=2)


@pytest.mark.parametrize("structure", [DF, TDF], ids=["df", "tdf"])
@pytest.mark.parametrize("kind", ["fixed point", "int16"])
def test_fixed_point_and_integer_are_exact(kind, structure):
    # Wide accumulator and output: the stored integers are the integer convolution at the kept
    # samples (an integer input is fixed point of fraction 0: the products keep 15 fraction bits).
    D, N = 2, 7
    rng = np.random.default_rng([N, structure])
    h_int = rng.integers(-2**15, 2**15, N)
    x_int = rng.integers(-2**15, 2**15, (sum(ROWS), 2))
    settings = dict(FIXED) if kind == "fixed point" else dict(FIXED, p20=15, p23=15, p26=15)
    params = parameters(h=h_int / 2.0**15, D=D, structure=structure, **settings)
    x = x_int / 2.0**14 if kind == "fixed point" else x_int.astype(np.int16)
    fixed = (16, 14) if kind == "fixed point" else None
    y = run(BLOCK, params, x, fixed=fixed)
    full = np.stack([np.convolve(x_int[:, c], h_int)[:len(x_int)] for c in range(2)], axis=1)
    np.testing.assert_array_equal(y, full[::D])
    ok, text = run(BLOCK, params, x, fixed=fixed, codegen=True)
    assert ok, text


def test_accelerated_kernels_give_the_same_stream():
    flag = {"TESSARYN_FEATURE_FIRDecimatorHalideSimulations": "1"}
    rng = np.random.default_rng(11)
    h = rng.uniform(-1, 1, 9)
    x = rng.uniform(-1, 1, (sum(ROWS), 3))
    assert_accelerated_same(BLOCK, parameters(h=h, D=2, offset=1), x, flag)


@pytest.mark.parametrize("settings, expected", [
    (dict(processing=SAMPLE, rate=MULTIRATE), "dsphost:engine:variableSizeNotAccepted"),
    (dict(rate=MULTIRATE), "dspshared:block:varDimMultiRateNotSupported"),
], ids=["sample based", "frames at two rates"])
def test_refused_where_frames_cannot_vary(settings, expected):
    x = np.ones((sum(ROWS), 2))
    assert refusal(BLOCK, parameters(h=[1.0, 0.5, 0.25], D=2, **settings), x) == expected


def test_coefficient_port_takes_fixed_size_only():
    assert coefficient_port_refusal(BLOCK, parameters(D=2, p0=2), 2) == "dsphost:engine:variableSizeNotAccepted"
