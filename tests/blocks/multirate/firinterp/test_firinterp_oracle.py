"""blk_firinterp in models against scipy.signal.upfirdn(h, x, up=L), floating point.

Every type set, frame- and sample-based processing over several channels, phase lengths 1, 2, 3
and more (coefficient counts that are and are not multiples of L), frames shorter and longer than
the tap delay line, coefficients from the port, and multirate processing in both tasking modes
with the output timing checked.
"""

import numpy as np
import pytest

from firinterp_model import (COLUMNS, ELEMENTS, MULTIRATE, SINGLE_RATE, assert_close, parameters, reference,
                             run)

TYPE_SETS = [(s, i, c) for s in (False, True) for i in (False, True) for c in (False, True)]
TYPE_IDS = ["%s-%sin-%scoef" % ("single" if s else "double", "c" if i else "r", "c" if c else "r")
            for s, i, c in TYPE_SETS]


def rand(rng, shape, is_complex):
    v = rng.uniform(-1, 1, shape)
    return v + 1j * rng.uniform(-1, 1, shape) if is_complex else v


def dtype_for(single, is_complex):
    if single:
        return np.complex64 if is_complex else np.float32
    return np.complex128 if is_complex else np.float64


def held(v, single):
    v = np.asarray(v)
    return v.astype(np.complex64 if np.iscomplexobj(v) else np.float32).astype(v.dtype) if single else v


@pytest.mark.parametrize("single,cin,ccoef", TYPE_SETS, ids=TYPE_IDS)
@pytest.mark.parametrize("processing", [COLUMNS, ELEMENTS], ids=["frame", "sample"])
def test_every_type_set(processing, single, cin, ccoef):
    rng = np.random.default_rng([processing, single, cin, ccoef])
    L, N = 3, 11  # P = 4
    h = rand(rng, N, ccoef)
    x = rand(rng, (24, 3), cin).astype(dtype_for(single, cin))
    rate = SINGLE_RATE if processing == COLUMNS else MULTIRATE
    y = run(parameters(h=h, L=L, rate=rate, processing=processing), x, frame=6 if processing == COLUMNS else 1)
    assert y.dtype == dtype_for(single, cin or ccoef)
    ref = reference(held(h, single), x, L)
    if processing == ELEMENTS:
        # One output step per output sample: the rows of all channels come out in time order.
        assert y.shape == (24 * L, 3)
    assert_close(y, ref, single)


# Phase lengths 1, 2, 3 and more, N a multiple of L or not, frames shorter than, equal to and
# longer than the tap delay line.
SHAPES = [(4, 4, 4), (4, 3, 2), (3, 9, 2), (3, 5, 2), (2, 6, 2), (5, 23, 3), (4, 64, 5), (2, 31, 16), (1, 7, 4),
          (1, 1, 2)]


@pytest.mark.parametrize("L,N,F", SHAPES, ids=["L%d-N%d-F%d" % s for s in SHAPES])
@pytest.mark.parametrize("processing", [COLUMNS, ELEMENTS], ids=["frame", "sample"])
def test_phase_lengths_and_frames(processing, L, N, F):
    rng = np.random.default_rng([L, N, F, processing])
    h = rng.uniform(-1, 1, N)
    x = rng.uniform(-1, 1, (F * 12, 2))
    rate = SINGLE_RATE if processing == COLUMNS else MULTIRATE
    y = run(parameters(h=h, L=L, rate=rate, processing=processing), x, frame=F if processing == COLUMNS else 1)
    assert_close(y, reference(h, x, L), False)


def test_frames_split_over_steps_are_bit_exact():
    rng = np.random.default_rng(3)
    h, x = rng.uniform(-1, 1, 21), rng.uniform(-1, 1, (48, 2))
    whole = run(parameters(h=h, L=4), x, frame=48)
    for frame in (2, 3, 16):
        assert np.array_equal(run(parameters(h=h, L=4), x, frame=frame), whole)


@pytest.mark.parametrize("ccoef", [False, True], ids=["rcoef", "ccoef"])
@pytest.mark.parametrize("processing", [COLUMNS, ELEMENTS], ids=["frame", "sample"])
def test_coefficients_from_the_port(processing, ccoef):
    """Natural-order coefficients on the port, re-ordered at every step; the short phases of
    N = 7, L = 3 stay zero."""
    rng = np.random.default_rng([processing, ccoef])
    L, N, steps = 3, 7, 16
    h = rand(rng, N, ccoef)
    frame = 4 if processing == COLUMNS else 1
    x = rng.uniform(-1, 1, (frame * steps, 2))
    rate = SINGLE_RATE if processing == COLUMNS else MULTIRATE
    y = run(parameters(L=L, rate=rate, processing=processing, p0=2), x, frame=frame,
            coefficient_signal=np.tile(h, (steps, 1)))
    assert_close(y, reference(h, x, L), False)


@pytest.mark.parametrize("tasking", ["single", "multi"])
def test_multirate_frames(tasking):
    """Multirate frames: each input frame of F rows comes out over L output steps of F rows.
    Single-tasking reads the half just written; multitasking is one input frame late and first
    emits the initial conditions."""
    rng = np.random.default_rng(7)
    L, F, h = 4, 6, rng.uniform(-1, 1, 13)
    x = rng.uniform(-1, 1, (F * 5, 2))
    y = run(parameters(h=h, L=L, rate=MULTIRATE, ic=7.0), x, frame=F, tasking=tasking)
    ref = reference(h, x, L)
    assert y.shape[0] == 5 * F * L
    if tasking == "single":
        assert_close(y, ref, False)
    else:
        assert np.all(y[:F * L] == 7.0)
        assert_close(y[F * L:], ref[:4 * F * L], False)


def test_multitasking_empty_initial_conditions_leave_zeros():
    x = np.ones((6, 2))
    y = run(parameters(h=[1.0, 1.0], L=2, rate=MULTIRATE, ic={"empty": [0, 0]}), x, frame=3, tasking="multi")
    assert np.all(y[:6] == 0.0) and np.all(y[6:] != 0.0)


def test_multitasking_initial_conditions_per_element():
    L, F = 2, 3
    ic = np.arange(F * L * 2, dtype=float).reshape(2, F * L).T.reshape(-1)  # channel-major
    x = np.zeros((F * 3, 2))
    y = run(parameters(h=[1.0, 1.0], L=L, rate=MULTIRATE, ic=ic), x, frame=F, tasking="multi")
    assert np.array_equal(y[:F * L], ic.reshape(2, F * L).T)
    assert np.all(y[F * L:] == 0.0)


@pytest.mark.parametrize("tasking", ["single", "multi"])
def test_multirate_samples(tasking):
    rng = np.random.default_rng(8)
    L, h = 3, rng.uniform(-1, 1, 8)
    x = rng.uniform(-1, 1, (10, 4))
    y = run(parameters(h=h, L=L, rate=MULTIRATE, processing=ELEMENTS), x, frame=1, tasking=tasking)
    ref = reference(h, x, L)
    if tasking == "single":
        assert_close(y, ref, False)
    else:
        assert np.all(y[:L] == 0.0)
        assert_close(y[L:], ref[:-L], False)


def test_multirate_with_factor_one_is_single_rate():
    rng = np.random.default_rng(10)
    h, x = rng.uniform(-1, 1, 5), rng.uniform(-1, 1, (12, 2))
    a = run(parameters(h=h, L=1, rate=MULTIRATE), x, frame=4)
    assert np.array_equal(a, run(parameters(h=h, L=1, rate=SINGLE_RATE), x, frame=4))
    assert_close(a, reference(h, x, 1), False)
