"""blk_logicconvert: double to boolean keeps the low byte of the integer part (NaN gives 0),
boolean to double, pass-through of equal types, and the type refusals."""

import os
import sys

import numpy as np
import pytest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "shared"))
import varsize_models as vs  # noqa: E402
from sigmodel import Source, error_of, run  # noqa: E402


def low_byte(x):
    x = np.asarray(x, dtype=float)
    t = np.where(np.isfinite(x), np.trunc(x), 0)
    return np.mod(t, 256).astype(np.uint8)


def test_double_to_boolean_keeps_the_integer_part():
    u = np.array([[0.0, 1.0, 2.7, -1.0, 257.9, np.nan, -0.5, 1e20]])
    ref = np.array([[1.0]], dtype=np.float32)  # not double: the output is boolean
    y, = run("blk_logicconvert", [], [u, ref], 1)
    assert y.dtype == np.bool_
    np.testing.assert_array_equal(y.view(np.uint8).ravel(), low_byte(u).ravel())


def test_boolean_to_double():
    u = np.array([[True, False, True], [False, False, True]])
    y, = run("blk_logicconvert", [], [u, np.zeros((2, 1))], 2)
    np.testing.assert_array_equal(y, u.astype(float))
    assert y.dtype == np.float64


def test_double_through_double_is_a_copy():
    u = np.array([[0.25, -3.0], [7.5, 1.0]])
    y, = run("blk_logicconvert", [], [u, np.zeros((2, 1))], 2)
    np.testing.assert_array_equal(y, u)


def test_single_input_double_output_converts_the_values():
    u = np.array([[0.0, 1.0, 2.5]], dtype=np.float32)
    y, = run("blk_logicconvert", [], [u, np.zeros((1, 1))], 1)
    np.testing.assert_array_equal(y, u.astype(float))


def test_int16_data_is_refused():
    assert error_of("blk_logicconvert", [], [np.ones((1, 2), dtype=np.int16), np.zeros((1, 1))], 1) == \
        "dsphost:dataType:unsupported"


VARSIZE = vs.model_files(os.path.join(os.path.dirname(__file__), "codegen_models"))


@pytest.mark.parametrize("path", VARSIZE, ids=vs.model_ids(VARSIZE))
def test_variable_size_frames_convert_their_current_rows(path):
    """Row counts 5, 0, 2, 1, 3, 4, 5, 1: each step's rows are converted and reach the sink with
    the current row count; a single reference makes the output boolean, a double one double."""
    m = vs.load(path)
    x = np.concatenate(vs.frames(vs.block(m, "u"), m["steps"]))
    y = vs.run(path)["y0"]
    assert y.shape == x.shape
    if y.dtype == np.bool_:
        np.testing.assert_array_equal(y.view(np.uint8), low_byte(x))
    else:
        assert y.dtype == np.float64
        np.testing.assert_array_equal(y, x.astype(float))
