"""blk_impulse in models against scipy.signal.unit_impulse: delays per channel, frames split over
steps, a column delay vector (channels as rows, column-major layout), the zero and one values in
several types, and the refusals."""

import os
import sys

import numpy as np
import pytest
from scipy.signal import unit_impulse

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
from source_model import error_of, run  # noqa: E402


def params(delays, ts=1.0, N=1, frame=1, code=0, signed=1, wl=16, fl=15, values=(0, 1)):
    return [delays, ts, N, frame, 0, signed, code, wl, fl, list(values)]


@pytest.mark.parametrize("N,steps", [(1, 12), (4, 3), (5, 3)])
def test_row_delays_against_unit_impulse(N, steps):
    delays = [0, 2, 7, 11, 20]
    (y,), _ = run("blk_impulse", params([delays], N=N), steps=steps)
    got = y.reshape(steps, N, len(delays)).reshape(steps * N, len(delays))
    for c, d in enumerate(delays):
        np.testing.assert_array_equal(got[:, c], unit_impulse(steps * N, d) if d < steps * N else 0)


def test_column_delays_lay_channels_as_rows():
    (y,), _ = run("blk_impulse", params([[0], [2]], N=4))
    np.testing.assert_array_equal(y.reshape(2, 4), [unit_impulse(4, 0), unit_impulse(4, 2)])


@pytest.mark.parametrize("code,dtype,values", [(1, np.float32, (-1.5, 2.5)), (2, np.int8, (-3, 5)),
                                               (8, np.bool_, (0, 1)), (-2, np.int16, (0.25, -0.5))])
def test_zero_and_one_values(code, dtype, values):
    (y,), _ = run("blk_impulse", params([[1, 0]], N=3, code=code, wl=16, fl=14, values=values))
    z, o = values
    expect = np.array([[z, o], [o, z], [z, z]])
    if code == -2:
        expect = expect * 2 ** 14  # stored integers
    np.testing.assert_array_equal(y.reshape(3, 2), expect.astype(dtype))


def test_empty_delay_gives_no_channel():
    (y,), _ = run("blk_impulse", params({"empty": [0, 0]}, N=2), steps=2)
    assert y.size == 0


@pytest.mark.parametrize("p,message", [
    (params([[-1]]), "dsphost:param:notAtLeast"),
    (params([[1.5]]), "dsphost:param:notInteger"),
    (params([[1]], ts=0.0), "dspshared:block:sampleTimeNotDiscrete"),
    (params([[1]], ts=-2.0), "dspshared:block:sampleTimeNotDiscrete"),
    (params([[1]], N=0), "dsphost:param:notGreaterThan"),
    (params([[1]], code=10), "dspshared:block:dataTypeUnknown"),
    (params([[1]], code=-2, signed=1, wl=1), "dspshared:block:sgnFixptWdLenWrong"),
])
def test_refusals(p, message):
    assert error_of("blk_impulse", p) == message


def test_complex_values_are_refused():
    p = params([[0, 2]])
    p[9] = {"real": [0, 1], "imag": [1, 1]}
    assert error_of("blk_impulse", p) == "dsphost:param:notReal"
