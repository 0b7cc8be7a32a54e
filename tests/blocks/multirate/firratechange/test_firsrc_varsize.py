"""blk_firratechange and sob_firratechange on variable-size frames (rows changing every step, 0 and
1 among them, none a multiple of M): the cycle position and the history carry over, and a step
gives the outputs whose input falls in its rows (output k follows input floor(k M / L)), so the
recorded stream is the rate conversion of all the rows one after another (scipy's upfirdn; exact
integers for fixed point), in simulation, generated code and the system object."""

import os
import sys

import numpy as np
import pytest
from scipy import signal

import orvane

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from firsrc_model import parameters  # noqa: E402
from varsize_stream import ROWS, assert_accelerated_same, rand, run, step_frames, taps_and_stream  # noqa: E402

BLOCK = "blk_firratechange"
OBJECT_ROWS = [5, 3, 1, 4, 0]


def output_counts(rows, L, M):
    """Per step, the outputs k whose input floor(k M / L) lies in the step's rows."""
    counts, start = [], 0
    for r in rows:
        first = -(-start * L // M)           # smallest k with k M >= start L
        end = -(-(start + r) * L // M)
        counts.append(end - first)
        start += r
    return counts


def stream_reference(h, x, L, M, count):
    return signal.upfirdn(np.asarray(h, dtype=np.complex128), x.astype(np.complex128), up=L, down=M, axis=0)[:count]


# name, L, M, taps per phase, input dtype, complex coefficients, channels. More than 5000
# products per frame take the library dot products and the channel split.
CASES = [
    ("3/2 double", 3, 2, 2, np.float64, False, 2),
    ("2/3 single, complex coefficients, 3 channels", 2, 3, 3, np.float32, True, 3),
    ("3/4 complex input", 3, 4, 4, np.complex128, False, 2),
    ("5/3 complex single both", 5, 3, 1, np.complex64, True, 2),
    ("3/2 double, library dot products", 3, 2, 700, np.float64, False, 3),
]


@pytest.mark.parametrize("case", CASES, ids=[c[0] for c in CASES])
def test_each_step_converts_its_rows(case):
    _, L, M, taps, dtype, ccoef, C = case
    rng = np.random.default_rng(L * 10 + M + taps)
    single = dtype in (np.float32, np.complex64)
    h, x = taps_and_stream(rng, L * taps, ccoef, dtype, ROWS, C)
    params = parameters(h, L, M)
    y = run(BLOCK, params, x)
    count = sum(output_counts(ROWS, L, M))
    assert y.shape == (count, C)
    ref = stream_reference(h, x, L, M, count)
    np.testing.assert_allclose(y, ref, rtol=0, atol=(1e-5 if single else 1e-12) * np.max(np.abs(ref)))
    ok, text = run(BLOCK, params, x, codegen=True)
    assert ok, text


FIXED = dict(p11=0, p12=16, p13=15, p14=0, p15=32, p16=29, p17=0, p18=40, p19=29, p20=0, p21=40, p22=29,
             p23=3, p24=2)


def integer_conversion(h_int, x_int, L, M, count):
    up = np.zeros((len(x_int) * L, x_int.shape[1]), dtype=np.int64)
    up[::L] = x_int
    full = np.stack([np.convolve(up[:, c], h_int)[:len(up)] for c in range(up.shape[1])], axis=1)
    return full[::M][:count]


@pytest.mark.parametrize("kind", ["fixed point", "int16"])
def test_fixed_point_and_integer_are_exact(kind):
    # Wide accumulator and output: the stored integers are the integer rate conversion (an
    # integer input is fixed point of fraction 0: the products keep 15 fraction bits).
    L, M = 3, 2
    rng = np.random.default_rng(7)
    h_int = rng.integers(-2**15, 2**15, 4 * L)
    x_int = rng.integers(-2**15, 2**15, (sum(ROWS), 2))
    settings = dict(FIXED) if kind == "fixed point" else dict(FIXED, p16=15, p19=15, p22=15)
    params = parameters(h_int / 2.0**15, L, M, **settings)
    x = x_int / 2.0**14 if kind == "fixed point" else x_int.astype(np.int16)
    fixed = (16, 14) if kind == "fixed point" else None
    y = run(BLOCK, params, x, fixed=fixed)
    np.testing.assert_array_equal(y, integer_conversion(h_int, x_int, L, M, sum(output_counts(ROWS, L, M))))
    ok, text = run(BLOCK, params, x, fixed=fixed, codegen=True)
    assert ok, text


def test_accelerated_kernels_give_the_same_stream():
    flag = {"TESSARYN_FEATURE_FIRRateConverterHalideSimulations": "1"}
    rng = np.random.default_rng(5)
    params = parameters(rng.uniform(-1, 1, 12), 3, 2)
    x = rng.uniform(-1, 1, (sum(ROWS), 2))
    assert_accelerated_same(BLOCK, params, x, flag)


def variable_object(params, max_rows, channels):
    def arg(v):
        if isinstance(v, dict):
            return np.asarray(v["real"]) + 1j * np.asarray(v["imag"])
        return np.asarray(v, dtype=float)
    return orvane.SystemObject("sob_firratechange", *[arg(v) for v in params], 0.0, variable_size=True,
                               max_shapes=[(max_rows, channels)])


@pytest.mark.parametrize("dtype", [np.float64, np.float32, np.complex128])
def test_system_object_steps_frames_of_changing_rows(dtype):
    L, M = 3, 2
    rng = np.random.default_rng(9)
    h = rng.uniform(-1, 1, 3 * L)
    x = rand(rng, (sum(OBJECT_ROWS), 2), np.iscomplexobj(dtype(0))).astype(dtype)
    obj = variable_object(parameters(h, L, M), max(OBJECT_ROWS), 2)
    frames = step_frames(obj, x, OBJECT_ROWS)
    assert [f.shape for f in frames] == [(n, 2) for n in output_counts(OBJECT_ROWS, L, M)]
    y = np.vstack(frames)
    single = dtype == np.float32
    ref = stream_reference(h, x, L, M, len(y))
    np.testing.assert_allclose(y, ref, rtol=0, atol=(1e-5 if single else 1e-12) * np.max(np.abs(ref)))


@pytest.mark.parametrize("kind", ["fixed point", "int16"])
def test_system_object_fixed_point_and_integer_are_exact(kind):
    L, M = 3, 2
    rng = np.random.default_rng(4)
    h_int = rng.integers(-2**15, 2**15, 2 * L)
    x_int = rng.integers(-2**15, 2**15, (sum(OBJECT_ROWS), 2)).astype(np.int16)
    settings = dict(FIXED) if kind == "fixed point" else dict(FIXED, p16=15, p19=15, p22=15)
    obj = variable_object(parameters(h_int / 2.0**15, L, M, **settings), max(OBJECT_ROWS), 2)
    frames, start = [], 0
    for r in OBJECT_ROWS:
        u = x_int[start:start + r]
        frames.append(obj.step(orvane.fixed_point(u, True, 16, 14) if kind == "fixed point" else u))
        start += r
    assert [f.stored_integers.shape for f in frames] == [(n, 2) for n in output_counts(OBJECT_ROWS, L, M)]
    y = np.vstack([np.asarray(f.stored_integers, dtype=np.int64) for f in frames])
    np.testing.assert_array_equal(y, integer_conversion(h_int, x_int.astype(np.int64), L, M, len(y)))


def test_system_object_refuses_a_change_of_channels():
    obj = variable_object(parameters([1.0, 0.5, 0.25], 3, 2), 5, 2)
    obj.step(np.ones((4, 2)))
    with pytest.raises(orvane.HostError) as raised:
        obj.step(np.ones((3, 1)))
    assert raised.value.id == "dsp:system:varSizeChannelsNotSupported"

