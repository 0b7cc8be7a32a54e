"""blk_ramp in models: numpy.arange(N) * Slope + Offset bit for bit, N from the chosen input
dimension, the data type codes, best precision, the input's values never read, and the refusals."""

import os
import sys

import numpy as np
import pytest

import orvane

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from source_model import error_of, run  # noqa: E402


def params(selection=1, dimension=1, slope=1.0, offset=0.0, code=0, signed=1, wl=16, fl=15, best=0, custom=0):
    return [selection, dimension, slope, offset, custom, signed, code, wl, fl, best]


@pytest.mark.parametrize("slope,offset", [(2.0, -3.0), (0.1, 1e-3), (0.0, 5.5), (-1.0 / 3, 7.25)])
@pytest.mark.parametrize("selection,N", [(1, 4), (2, 3)])
def test_against_arange(slope, offset, selection, N):
    x = np.zeros((4, 3))  # one frame of 4 samples by 3 channels
    (y,), _ = run("blk_ramp", params(selection, 1, slope, offset), [x], frame=4)
    np.testing.assert_array_equal(y.ravel(), np.arange(N) * slope + offset)


def test_dimension_selection_three_and_one_dimensional_inputs():
    x = np.zeros((2, 5))
    (y,), _ = run("blk_ramp", params(3, 2, 1.0, 0.0), [x], frame=2)
    assert y.size == 5
    (y,), _ = run("blk_ramp", params(2, 1, 1.0, 0.0), [np.zeros((6, 1))])  # one-dimensional
    assert y.size == 1
    assert error_of("blk_ramp", params(3, 2), [np.zeros((6, 1))]) == "dsp:block:dimNotOne"
    with pytest.raises(orvane.HostError) as raised:
        run("blk_ramp", params(3, 2), [np.zeros((6, 1))])
    assert "dimension must be 1" in raised.value.message  # the text fits a source, not a normalization
    assert error_of("blk_ramp", params(3, 3), [x], frame=2) == "dspshared:block:dimExceedsSigDim"


def test_values_of_the_input_never_matter():
    a, _ = run("blk_ramp", params(1, 1, 0.5, 1.0), [np.zeros((3, 2))], frame=3)
    b, _ = run("blk_ramp", params(1, 1, 0.5, 1.0), [np.full((3, 2), 7.0)], frame=3)
    np.testing.assert_array_equal(a[0], b[0])


@pytest.mark.parametrize("code,dtype", [(1, np.float32), (2, np.int8), (7, np.uint32)])
def test_built_in_output_types(code, dtype):
    (y,), _ = run("blk_ramp", params(1, 1, 3.0, -2.0 if code == 2 else 2.0, code=code), [np.zeros((4, 1))], frame=4)
    assert y.dtype == dtype
    np.testing.assert_array_equal(y.ravel(), (np.arange(4) * 3.0 + (-2.0 if code == 2 else 2.0)).astype(dtype))


def test_input_type_inherited_with_code_minus_3():
    (y,), _ = run("blk_ramp", params(1, 1, 1.0, 0.0, code=-3), [np.zeros((3, 1), np.int16)], frame=3)
    assert y.dtype == np.int16


def test_best_precision_takes_the_larger_magnitude():
    # Offset -8, last value -8 + 8 * 2 = 8: the tie goes to 8, fraction length 3 for 8 signed bits.
    (y,), _ = run("blk_ramp", params(1, 1, 2.0, -8.0, code=-2, wl=8, best=1), [np.zeros((9, 1))], frame=9)
    np.testing.assert_array_equal(y.ravel(), (np.arange(9) * 2.0 - 8.0) * 8)


@pytest.mark.parametrize("p,message", [
    (params(selection=4), "dsphost:param:invalidPopup"),
    (params(dimension=0), "dsp:block:dimensionNotIntGT0"),
    (params(slope=["nan"]), "dsp:block:slopeNotRealDbl"),
    (params(code=9), "dspshared:block:dataTypeUnknown"),
    (params(custom=2), "dspshared:block:custFloatArgWrong"),
    (params(signed=1, wl=1), "dspshared:block:sgnFixptWdLenWrong"),
    (params(signed=0, wl=0), "dspshared:block:unsgnFixptWdLenWrong"),
    (params(fl=0.5), "dspshared:block:fixptFracLenNotInt"),
])
def test_refusals(p, message):
    assert error_of("blk_ramp", p, [np.zeros((2, 1))]) == message
