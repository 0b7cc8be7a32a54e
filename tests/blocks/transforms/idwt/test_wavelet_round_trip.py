"""IDWT(DWT(x)) = x delayed, for orthogonal PyWavelets pairs over several levels, with frames
split over steps. The symmetric tree needs nothing between the two; in the asymmetric tree the
detail D(k) is delayed by (F - 1)(2^(L-k) - 1) of its own samples to meet the approximation
path (F the filter length), as a model would do with delay blocks. (Pairs whose tabled
coefficients are orthogonal only to about 1e-13 cannot meet 1e-12 and are left out.)"""

import numpy as np
import pytest
import pywt

import orvane


def objects(name, levels, symmetric, multiport):
    w = pywt.Wavelet(name)
    args = (float(levels), 2.0 if symmetric else 1.0, 2.0 if multiport else 1.0, 1.0)
    return (orvane.SystemObject("sob_dwt", np.array(w.dec_lo), np.array(w.dec_hi), *args),
            orvane.SystemObject("sob_idwt", np.array(w.rec_lo), np.array(w.rec_hi), *args), w.dec_len)


class Delay:
    """A delay of d samples across frames (zeros first)."""

    def __init__(self, d, channels, dtype):
        self.buf = np.zeros((d, channels), dtype=dtype)

    def __call__(self, frame):
        joined = np.concatenate([self.buf, frame])
        self.buf = joined[len(frame):]
        return joined[:len(frame)]


@pytest.mark.parametrize("name", ["db1", "db4", "db8", "coif2"])
@pytest.mark.parametrize("symmetric", [False, True], ids=["asym", "sym"])
@pytest.mark.parametrize("kind", ["float64", "complex128"])
def test_round_trip_is_a_delay(name, symmetric, kind):
    levels, N, C, frames = 3, 16, 2, 16
    rng = np.random.default_rng(1)
    x = rng.standard_normal((N * frames, C))
    if kind == "complex128":
        x = x + 1j * rng.standard_normal(x.shape)
    dwt, idwt, F = objects(name, levels, symmetric, True)
    if symmetric:
        delays = [Delay(0, C, x.dtype) for _ in range(1 << levels)]
    else:  # D1 .. DL, then AL
        delays = [Delay((F - 1) * ((1 << (levels - 1 - k)) - 1), C, x.dtype) for k in range(levels)]
        delays.append(Delay(0, C, x.dtype))
    y = np.concatenate([idwt.step(*[d(b) for d, b in zip(delays, dwt.step(f))]) for f in np.split(x, frames)])
    total = (F - 1) * ((1 << levels) - 1)
    np.testing.assert_allclose(y[total:], x[:len(x) - total], rtol=0, atol=1e-12)
    np.testing.assert_allclose(y[:total], 0, atol=1e-12)


def test_one_port_layouts_agree_between_the_two():
    # The stacked output of the forward transform is the stacked input of the inverse one.
    levels, N = 2, 8
    dwt, idwt, F = objects("db2", levels, True, False)
    x = np.random.default_rng(2).standard_normal((N * 4, 1))
    y = np.concatenate([idwt.step(dwt.step(f)) for f in np.split(x, 4)])
    total = (F - 1) * ((1 << levels) - 1)
    np.testing.assert_allclose(y[total:], x[:len(x) - total], atol=1e-12)
