"""blk_identity in models against numpy.eye: dialog sizes, the inherit mode (input dimensions and
type), the one value, and the refusals."""

import os
import sys

import numpy as np
import pytest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from source_model import error_of, run  # noqa: E402


def params(inherit=0, size=(3,), ts=1.0, code=0, signed=1, wl=16, fl=15, one=1.0):
    return [inherit, list(size), ts, 0, signed, code, wl, fl, one]


@pytest.mark.parametrize("size", [(3,), (2, 4), (5, 2), (1,)])
def test_dialog_size_against_eye(size):
    (y,), _ = run("blk_identity", params(size=size), steps=2)
    R, C = (size[0], size[0]) if len(size) == 1 else size
    for frame in y.reshape(2, R, C):
        np.testing.assert_array_equal(frame, np.eye(R, C))


@pytest.mark.parametrize("code,dtype,one", [(1, np.float32, 2.5), (4, np.int16, -3), (8, np.bool_, 1)])
def test_types_and_one_value(code, dtype, one):
    (y,), _ = run("blk_identity", params(size=(2, 3), code=code, one=one))
    assert y.dtype == dtype
    np.testing.assert_array_equal(y.reshape(2, 3), (np.eye(2, 3) * one).astype(dtype))


def test_inherit_takes_input_dimensions_and_type():
    (y,), _ = run("blk_identity", params(inherit=1, one=4), [np.full((3, 2), 9, np.uint8)], frame=3)
    assert y.dtype == np.uint8
    np.testing.assert_array_equal(y.reshape(3, 2), np.eye(3, 2) * 4)


@pytest.mark.parametrize("p,message", [
    (params(size=(0,)), "dsphost:param:notGreaterThan"),
    (params(code=-4), "dspshared:block:dataTypeUnknown"),
    (params(inherit=2), "dsphost:param:invalidCheckbox"),
    (params(one={"real": [1], "imag": [1]}), "dsphost:param:notReal"),
])
def test_refusals(p, message):
    assert error_of("blk_identity", p) == message
