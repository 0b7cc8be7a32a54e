"""Sample-time rules of the delay block with its reset (control) input: a slower reset must run at
a whole multiple of the data rate (q = P/T, k = floor(q + 0.5), |k - q| <= 2^-45), a constant
reset is exempt, and a slower reset acts at the data steps that see its new value, in single- and
multitasking models."""

import json
import math
import os
import tempfile
import warnings
from fractions import Fraction

import numpy as np
import pytest

import orvane
from delay_model import RISING, events, parameters, reference, source

FRAME, STEPS, DELAY, IC = 4, 12, 6, -1.0
RESET = [0, 1, 0, 1]


def run(T, P, tasking=None, constant=False):
    x = np.arange(1.0, 1 + FRAME * STEPS).reshape(-1, 1)
    with tempfile.TemporaryDirectory() as folder:
        blocks = [source(folder, "x", x, FRAME, period=T),
                  {"name": "d", "deliverable": "blk_delay", "parameters": parameters(delays=DELAY, ic=IC, reset=RISING)},
                  {"name": "y", "sink": "npy"}]
        if constant:
            blocks.append({"name": "r", "source": "constant", "value": 1.0, "period": "inf"})
        else:
            blocks.append(source(folder, "r", np.asarray(RESET, float).reshape(-1, 1), period=P))
        lines = [{"from": "x", "to": "d:1"}, {"from": "d", "to": "y"}, {"from": "r", "to": "d:2"}]
        model = {"steps": STEPS, "blocks": blocks, "lines": lines}
        if tasking:
            model["tasking"] = tasking
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump(model, f)
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            return x, orvane.run_model(path)["y"]


def accepted(T, P):
    q = P / T
    k = math.floor(q + 0.5)
    return k >= 1 and abs(k - q) <= 2.0 ** -45


PERIODS = [
    # data period, reset period, accepted
    (1.0, 3.0, True), (0.1, 0.3, True), (0.1, 0.7, True), (0.1, 0.25, False), (0.3, 0.1, False),
    (1.0, 3.0 + 1e-13, False), (1.0, 3.0 + 1e-15, True), (0.2, 0.2, True),
]


@pytest.mark.parametrize("T,P,whole", PERIODS, ids=[f"{t}-{p}" for t, p, _ in PERIODS])
def test_control_rate_rule(T, P, whole):
    # The rule in exact fractions of the two doubles gives the same verdict as in doubles.
    exact = Fraction(P) / Fraction(T)
    k = math.floor(exact + Fraction(1, 2))
    assert (k >= 1 and abs(k - exact) <= Fraction(1, 2**45)) == whole
    assert accepted(T, P) == whole
    if whole:
        run(T, P)
    else:
        with pytest.raises(orvane.HostError) as raised:
            run(T, P)
        assert raised.value.id == "dspshared:block:ctrlSampTimesWrong"


@pytest.mark.parametrize("tasking,lag", [(None, 0), ("multi", 1)])
def test_slow_reset_acts_at_data_steps(tasking, lag):
    # The reset runs three times slower; with multitasking the data task latches it at the shared
    # hit, before the slow task has produced its new value, so it acts one reset period later.
    x, y = run(1.0, 3.0, tasking)
    held = np.repeat(RESET, 3)
    fired = {n + 3 * lag for n in events(held, RISING)} - {STEPS, STEPS + 1, STEPS + 2}
    assert fired
    np.testing.assert_array_equal(y, reference(x, FRAME, [np.full(DELAY, IC)], fired))


def test_constant_reset_is_exempt_and_never_fires():
    x, y = run(0.5, None, constant=True)
    np.testing.assert_array_equal(y, reference(x, FRAME, [np.full(DELAY, IC)]))
