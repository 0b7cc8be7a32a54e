"""blk_frameconvert: the data pass unchanged, the parameter refusals as fixed texts, and the
reference port."""

import os
import sys

import numpy as np
import pytest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "shared"))
import varsize_models as vs  # noqa: E402
from sigmodel import Source, error_of, run  # noqa: E402

RNG = np.random.default_rng(9)


@pytest.mark.parametrize("params,shape", [([0, 1], (12, 3)), ([0, 2], (3, 4, 3)), ([1, 1], (3, 4, 3))],
                         ids=["to frames", "to samples", "reference sample based"])
def test_data_pass_unchanged(params, shape):
    # A frame-based output is recorded as stacked frames, a sample-based one step by step.
    x = RNG.standard_normal((12, 3))
    inputs = [Source(x, frame=4)] + ([Source(np.zeros((3, 1)))] if params[0] else [])
    y, = run("blk_frameconvert", params, inputs, 3)
    assert y.shape == shape
    np.testing.assert_array_equal(y.reshape(12, 3), x)


def test_one_dimensional_input_becomes_a_column():
    x = RNG.standard_normal((3, 8))  # one row per step: a sample-based vector of 8
    y, = run("blk_frameconvert", [0, 1], [x], 3)
    np.testing.assert_array_equal(y.reshape(x.shape), x)


@pytest.mark.parametrize("params,text", [
    ([0.5, 1], "Reference port checkbox argument must be 0 or 1."),
    ([2, 1], "Reference port checkbox argument must be 0 or 1."),
    ([0, 3], "Output signal must be frame-based (1) or sample-based (2)."),
    ([0, 1.5], "Output signal must be frame-based (1) or sample-based (2)."),
])
def test_parameter_refusals(params, text):
    assert error_of("blk_frameconvert", params, [np.zeros((2, 1))], 2) == text


VARSIZE = vs.model_files(os.path.join(os.path.dirname(__file__), "codegen_models"))


@pytest.mark.parametrize("path", VARSIZE, ids=vs.model_ids(VARSIZE))
def test_variable_size_frames_pass_with_their_current_rows(path):
    """Row counts 5, 0, 2, 1, 3, 4, 5, 1 of two or three channels: each step's rows, and only
    those, reach the sink (which reads them with the current row count as channel stride)."""
    vs.assert_passes_current_rows(path)
