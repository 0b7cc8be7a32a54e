"""blk_inheritcplx: input 1's complexity on input 0's data, against NumPy, and the refusal of
conflicting complexities."""

import os
import sys

import numpy as np
import pytest

import orvane

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "shared"))
import varsize_models as vs  # noqa: E402
from sigmodel import Source, run  # noqa: E402

RNG = np.random.default_rng(5)
REAL = RNG.standard_normal((8, 4))
CPLX = RNG.standard_normal((8, 4)) + 1j * RNG.standard_normal((8, 4))


@pytest.mark.parametrize("u,r,expected", [
    (REAL, CPLX, REAL.astype(complex)),
    (CPLX, REAL, CPLX.real),
    (REAL, REAL, REAL),
    (CPLX, CPLX, CPLX),
    (REAL.astype(np.float32), CPLX[:, :1], REAL.astype(np.float32).astype(np.complex64)),
], ids=["real to complex", "complex to real", "real kept", "complex kept", "single, scalar reference"])
def test_complexity_of_the_reference(u, r, expected):
    y, = run("blk_inheritcplx", [], [Source(u, frame=2), Source(r, frame=2)], 4)
    np.testing.assert_array_equal(y, expected)
    assert y.dtype == expected.dtype


def test_boolean_data_keeps_a_real_reference_and_refuses_a_complex_one():
    """A logic signal has no imaginary part: boolean data passes under a real reference and is
    refused, with its own message, under a complex one."""
    u = REAL > 0
    y, = run("blk_inheritcplx", [], [Source(u, frame=2), Source(REAL, frame=2)], 4)
    np.testing.assert_array_equal(y, u)
    with pytest.raises(orvane.HostError) as err:
        run("blk_inheritcplx", [], [Source(u, frame=2), Source(CPLX, frame=2)], 4)
    assert err.value.id == "dsp:block:complexBooleanOutput"


VARSIZE = vs.model_files(os.path.join(os.path.dirname(__file__), "codegen_models"))


@pytest.mark.parametrize("path", VARSIZE, ids=vs.model_ids(VARSIZE))
def test_variable_size_frames_take_the_reference_complexity_on_their_current_rows(path):
    """Row counts 5, 0, 2, 1, 3, 4, 5, 1: each step's rows, made complex (zero imaginary part) or
    real (their real part) or kept, reach the sink with the current row count."""
    m = vs.load(path)
    x = vs.input_stream(m)
    complex_reference = isinstance(vs.block(m, "r")["value"], dict) and "imag" in vs.block(m, "r")["value"]
    expected = x.astype(np.result_type(x.dtype, np.complex64)) if complex_reference else x.real
    y = vs.numeric(vs.run(path)["y0"])
    assert y.shape == x.shape
    assert np.iscomplexobj(y) == complex_reference
    np.testing.assert_array_equal(y, expected)
