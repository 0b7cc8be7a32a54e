"""blk_polyeval against numpy.polyval (the same Horner order, so bit for bit), with coefficients
from the dialog or from a second port, and its refusals."""

import os
import sys

import numpy as np
import pytest

import orvane

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "elementary"))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "shared"))
from math_model import error_of, run_block  # noqa: E402
import varsize_frames as vf  # noqa: E402

rng = np.random.default_rng(7)


def complex_if(flag, shape, dtype):
    a = rng.standard_normal(shape)
    if flag:
        a = a + 1j * rng.standard_normal(shape)
    return a.astype(np.result_type(dtype, np.complex64) if flag else dtype)


@pytest.mark.parametrize("dtype", [np.float64, np.float32])
@pytest.mark.parametrize("x_complex, c_complex", [(0, 0), (0, 1), (1, 0), (1, 1)])
def test_port_coefficients_match_polyval(dtype, x_complex, c_complex):
    x = complex_if(x_complex, (3, 4, 2), dtype)
    c = complex_if(c_complex, (3, 5), dtype)  # a new polynomial every step
    (y,) = run_block("blk_polyeval", [0, 0], [x, c])
    y = y.reshape(x.shape)
    for s in range(3):
        expected = np.polyval(c[s], x[s])
        assert y.dtype == expected.dtype
        np.testing.assert_array_equal(y[s], expected)


@pytest.mark.parametrize("coefficients, x, expected", [
    ([1, 2, 3], 2.0, 11.0),
    ([5], -3.0, 5.0),
])
def test_dialog_coefficients(coefficients, x, expected):
    (y,) = run_block("blk_polyeval", [coefficients, 1], [np.full((2, 1), x)])
    np.testing.assert_array_equal(y.ravel(), [expected, expected])


def test_dialog_coefficients_frames():
    c = [0.5, -1.25, 2.0, 0.75, -3.0, 1.0, 0.125, 2.5, -0.5]  # degree 8
    x = rng.standard_normal((4, 6, 3))
    (y,) = run_block("blk_polyeval", [c, 1], [x])
    np.testing.assert_array_equal(y.reshape(x.shape), np.polyval(c, x))


def test_complex_dialog_coefficients_make_a_complex_output():
    c = [1 + 2j, -0.5j, 3.0]
    x = rng.standard_normal((2, 3, 1))
    (y,) = run_block("blk_polyeval", [{"real": [[1, 0, 3]], "imag": [[2, -0.5, 0]]}, 1], [x])
    np.testing.assert_array_equal(y.reshape(x.shape), np.polyval(c, x))


def test_no_coefficients_give_zeros():
    x = rng.standard_normal((2, 3, 1))
    (y,) = run_block("blk_polyeval", [0, 0], [x, np.zeros((2, 0))])
    np.testing.assert_array_equal(y, np.zeros_like(y))


@pytest.mark.parametrize("params, inputs, message", [
    ([0, 0], [np.ones((1, 3, 1)), np.ones((1, 2, 2))], "dspshared:block:inputNotVector"),
    ([[[1, 2], [3, 4]], 1], [np.ones((1, 3, 1))], "dsphost:param:notVector"),
    ([0, 2], [np.ones((1, 3, 1))], "dsphost:param:invalidCheckbox"),
])
def test_refusals(params, inputs, message):
    assert error_of("blk_polyeval", params, inputs) == message


def test_complex_dialog_coefficients_refuse_a_real_output_asked_from_behind():
    """With In settled after the output (a pass-through in front), a real output asked by the
    block behind meets complex dialog coefficients: refused, not a complex result written into a
    real buffer."""
    model = {"steps": 1, "blocks": [
        {"name": "x", "source": "signal", "value": [[0.5], [-1.0], [2.0]], "samples_per_frame": 3},
        {"name": "p", "deliverable": "blk_polyeval", "parameters": [{"real": [[1, 2]], "imag": [[1, 0]]}, 1]},
        {"name": "t", "deliverable": "tst_eng_passthrough", "parameters": []},
        {"name": "real_sink", "deliverable": "tst_eng_fixed", "parameters": [-1, [3, 1], 0, 0]}],
        "lines": [{"from": "x", "to": "t:1"}, {"from": "t:1", "to": "p:1"}, {"from": "p:1", "to": "real_sink:1"}]}
    assert vf.refusal(model).id == "dsp:block:outputRealBeforeCmplx"
