"""blk_multiphaseclock in models against a numpy.roll model of the rotated waveform: phases,
active intervals, starting phases, active low, boolean output, one phase, and the refusals."""

import os
import sys

import numpy as np
import pytest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from source_model import error_of, run  # noqa: E402


def model(steps, N, K, P, high=True):
    if N == 1:
        level = np.arange(steps) % 2 == 0
        return (level if high else ~level).astype(float).reshape(steps, 1)
    base = np.zeros(N, bool)
    base[[(P - 2 - i) % N for i in range(K)]] = True
    rows = np.array([np.roll(base, h + 1) for h in range(steps)])
    return (rows if high else ~rows).astype(float)


@pytest.mark.parametrize("N,K,P", [(4, 2, 3), (2, 1, 1), (5, 4, 5), (7, 3, 1), (1, 1, 1)])
@pytest.mark.parametrize("level", [1, 2], ids=["high", "low"])
def test_against_roll_model(N, K, P, level):
    steps = 2 * N + 3
    (y,), _ = run("blk_multiphaseclock", [10.0, N, level, K, P, 1], steps=steps)
    np.testing.assert_array_equal(y.reshape(steps, N), model(steps, N, K, P, level == 1))


def test_first_hits_of_the_worked_example():
    (y,), _ = run("blk_multiphaseclock", [1.0, 4, 1, 2, 3, 1], steps=4)
    np.testing.assert_array_equal(y.reshape(4, 4), [[0, 1, 1, 0], [0, 0, 1, 1], [1, 0, 0, 1], [1, 1, 0, 0]])


def test_boolean_output():
    (y,), _ = run("blk_multiphaseclock", [1.0, 3, 1, 1, 2, 2], steps=3)
    assert y.dtype == np.bool_
    np.testing.assert_array_equal(y.reshape(3, 3), model(3, 3, 1, 2).astype(bool))


@pytest.mark.parametrize("p,message", [
    ([1.0, 4, 1, 4, 1, 1], "dsp:block:phaseIntervalNotInt"),
    ([1.0, 4, 1, 1, 5, 1], "dsp:block:startPhaseNotInt"),
    ([0.0, 4, 1, 1, 1, 1], "dsphost:param:notGreaterThan"),
    ([1.0, 4, 3, 1, 1, 1], "dsphost:param:invalidPopup"),
    ([1.0, 2.5, 1, 1, 1, 1], "dsphost:param:notInteger"),
])
def test_refusals(p, message):
    assert error_of("blk_multiphaseclock", p) == message
