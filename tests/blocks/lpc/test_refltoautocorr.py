"""blk_refltoautocorr on exact fractions, and back through scipy.linalg.solve_toeplitz: the
autocorrelation it gives must be the one whose normal equations the input predictor solves."""

from fractions import Fraction

import numpy as np
import pytest
from scipy.linalg import solve_toeplitz

import orvane
from lpc_model import run_block


def run(x, kind, power=None, first=1):
    inputs = [np.asarray(x, dtype=float)]
    if power is not None:
        inputs.append(np.asarray(power, dtype=float))
    return run_block("blk_refltoautocorr", [kind, 2 if power is not None else 1, first], inputs)[0]


def column(v):
    return np.array(v, dtype=float).reshape(1, -1, 1)


@pytest.mark.parametrize("kind, x, r", [
    (1, [1, 0.5], [Fraction(4, 3), Fraction(-2, 3)]),
    (2, [0.5], [Fraction(4, 3), Fraction(-2, 3)]),
    (1, [1, -0.9, 0.4], [Fraction(140, 69), Fraction(90, 69), Fraction(25, 69)]),
    (2, [-9 / 14, 0.4], [Fraction(140, 69), Fraction(90, 69), Fraction(25, 69)]),
    (1, [7], [1]),
])
def test_exact_fractions(kind, x, r):
    y = run(column(x), kind)
    np.testing.assert_allclose(y[0, :, 0], [float(v) for v in r], rtol=1e-14)


def stable_reflections(rng, m, channels, steps):
    return rng.uniform(-0.9, 0.9, (steps, m, channels))


def step_up(k):
    a = np.array([1.0])
    for kp in k:
        a = np.concatenate([a, [0.0]]) + kp * np.concatenate([a, [0.0]])[::-1]
    return a


@pytest.mark.parametrize("single", [False, True])
def test_round_trip_through_solve_toeplitz(single):
    rng = np.random.default_rng(11)
    k = stable_reflections(rng, 6, 3, 2)
    power = rng.uniform(0.5, 2, (2, 1, 3))
    lpc = np.stack([np.stack([step_up(k[s, :, c]) for c in range(3)], axis=1) for s in range(2)])
    dtype = np.float32 if single else np.float64
    tol = 1e-4 if single else 1e-11
    from_k = run(k.astype(dtype), 2, power.astype(dtype))
    from_a = run(lpc.astype(dtype), 1, power.astype(dtype))
    np.testing.assert_allclose(from_k, from_a, rtol=tol, atol=tol * np.max(np.abs(from_a)))
    for s in range(2):
        for c in range(3):
            r = from_a[s, :, c].astype(float)
            np.testing.assert_allclose(solve_toeplitz(r[:-1], -r[1:]), lpc[s, 1:, c], rtol=tol, atol=tol)
            # The normal equation at lag 0 gives the power.
            assert np.dot(lpc[s, :, c], r) == pytest.approx(power[s, 0, c], rel=tol)


def test_first_coefficient_choices():
    x = column([2, 1, 0.8])
    plain = run(column([1, 1, 0.8]), 1)
    np.testing.assert_array_equal(run(x, 1, first=1), plain)  # a(0) is not read
    np.testing.assert_array_equal(run(x, 1, first=2), run(column([1, 0.5, 0.4]), 1))
    with pytest.warns(orvane.HostWarning):
        run(x, 1, first=3)
    with pytest.raises(orvane.HostError) as err:
        run(x, 1, first=4)
    assert err.value.id == "dsp:block:inputChanFirstElemNotOne"


@pytest.mark.parametrize("params, inputs, message", [
    ([3, 1, 1], [column([1, 0.5])], "dsphost:param:invalidPopup"),
    ([1, 1, 5], [column([1, 0.5])], "dsphost:param:invalidPopup"),
    ([1, 2, 1], [np.ones((1, 3, 2)), np.ones((1, 1, 3))], "dsp:block:pInDimNotInChans"),
    ([1, 2, 1], [np.ones((1, 3, 2)), np.ones((1, 2, 2))], "dsp:block:pInNotSclOrVec"),
])
def test_refusals(params, inputs, message):
    with pytest.raises(orvane.HostError) as err:
        run_block("blk_refltoautocorr", params, inputs)
    assert err.value.id == message
