"""blk_countenable against a Python counter model with resets: the level switch after N samples,
both active levels, reset events (rising and non-zero), tuning N below the count, the output type
choices and the refusals."""

import os
import sys

import numpy as np
import pytest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "shared"))
from sigmodel import error_of, run  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "shared"))
from varsize_frames import refusal  # noqa: E402

RISING, NONZERO = 1, 4


def params(N, level=1, reset_mode=0, sample_time=1.0, out_type=1, reset_port=0):
    return [reset_mode, N, sample_time, level, out_type, reset_port]


def counter_model(steps, N, level, resets=(), tune=None):
    """Outputs of the count: inactive (level - 1) until the count reaches N, then active."""
    count, out = 0, []
    for k in range(steps):
        if tune and k == tune[0]:
            N = tune[1]
        if k in resets:
            count = 0
        if count == N:
            out.append(2 - level)
        else:
            out.append(level - 1)
            count += 1
    return np.array(out, dtype=float)


@pytest.mark.parametrize("N,level", [(3, 1), (3, 2), (0, 1), (1, 2), (7, 1), (3e9, 1)])
def test_switch_after_n_samples(N, level):
    y, = run("blk_countenable", params(N, level), [], 12)
    np.testing.assert_array_equal(y.ravel(), counter_model(12, N, level))


@pytest.mark.parametrize("mode,reset,events", [
    (RISING, [0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0, 0], {4, 9}),
    (NONZERO, [0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 2, 0, 0], {4, 5, 11}),
])
def test_reset_events(mode, reset, events):
    r = np.array(reset, dtype=float).reshape(-1, 1)
    y, = run("blk_countenable", params(3, 1, mode, -1.0, reset_port=1), [r], len(reset))
    np.testing.assert_array_equal(y.ravel(), counter_model(len(reset), 3, 1, events))


def test_tuning_n_below_the_count_keeps_the_output_inactive():
    tune = [{"step": 6, "block": "b", "parameter": 2, "value": 3.0}]
    y, = run("blk_countenable", params(10), [], 14, tune=tune)
    np.testing.assert_array_equal(y.ravel(), counter_model(14, 10, 1, tune=(6, 3)))
    assert not y.ravel().any()


@pytest.mark.parametrize("out_type,dtype", [(1, np.float64), (2, np.bool_), (3, np.bool_)])
def test_output_types(out_type, dtype):
    # Output type 3 selects the boolean output and its kernel.
    y, = run("blk_countenable", params(2, out_type=out_type), [], 5)
    assert y.dtype == dtype
    np.testing.assert_array_equal(y.ravel().astype(float), counter_model(5, 2, 1))


REFUSALS = [
    ("negative N", params(-1), "dsphost:param:outOfRange"),
    ("fractional N", params(2.5), "dsphost:param:notInteger"),
    ("N beyond the uint32 count", params(2.0 ** 32), "dsphost:param:outOfRange"),
    ("level 3", params(2, 3), "dsphost:param:invalidPopup"),
    ("sample time 0", params(2, sample_time=0.0), "dspshared:block:sampleTimeNotDiscrete"),
    ("output type 4", params(2, out_type=4), "dsphost:param:invalidPopup"),
]


@pytest.mark.parametrize("p,expected", [r[1:] for r in REFUSALS], ids=[r[0] for r in REFUSALS])
def test_refusals(p, expected):
    assert error_of("blk_countenable", p, [], 3) == expected


def test_wide_reset_input_is_refused():
    r = np.zeros((4, 2))
    assert error_of("blk_countenable", params(2, 1, RISING, -1.0, reset_port=1), [r], 4) == "dsp:block:inPortNotScalar"


def test_fixed_point_reset_input_is_refused_at_start():
    model = {"steps": 3, "blocks": [
        {"name": "r", "source": "constant", "value": 0.0,
         "fixed_point": {"signed": True, "word_length": 16, "fraction_length": 8}},
        {"name": "b", "deliverable": "blk_countenable", "parameters": params(2, 1, RISING, -1.0, reset_port=1)},
        {"name": "y", "sink": "npy"}],
        "lines": [{"from": "r", "to": "b"}, {"from": "b", "to": "y"}]}
    assert refusal(model).id == "dsp:block:resetPortWrongDataType"
