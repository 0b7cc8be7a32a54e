"""blk_lpctocepstrum against the FFT of -log A(e^jw) (the cepstrum of 1 / A), the exact small
cases, the power ports, the round trip back to the polynomial, and the refused settings."""

import numpy as np
import pytest

import orvane
from lpc_model import run_block


def params(conversion=1, power_in=1, power_out=0, same_length=1, length=1, first=1):
    return [conversion, power_in, power_out, same_length, length, first]


def step_up(k):
    a = np.array([1.0])
    for kp in k:
        a = np.concatenate([a, [0.0]]) + kp * np.concatenate([a, [0.0]])[::-1]
    return a


def min_phase(rng, p, channels, steps):
    k = rng.uniform(-0.8, 0.8, (steps, channels, p))
    return np.stack([np.stack([step_up(k[s, c]) for c in range(channels)], axis=1) for s in range(steps)])


def fft_cepstrum(a, n):
    nfft = 1 << 14
    return np.fft.ifft(-np.log(np.fft.fft(a, nfft))).real[:n]


@pytest.mark.parametrize("p, n", [(6, 20), (6, 4), (9, 10)])
def test_against_fft(p, n):
    rng = np.random.default_rng(p * 100 + n)
    a = min_phase(rng, p, 3, 2)
    (c,) = run_block("blk_lpctocepstrum", params(same_length=0, length=n), [a])
    for s in range(2):
        for ch in range(3):
            np.testing.assert_allclose(c[s, :, ch], fft_cepstrum(a[s, :, ch], n), rtol=0, atol=1e-10)


@pytest.mark.parametrize("single", [False, True])
def test_round_trip_with_power(single):
    rng = np.random.default_rng(3)
    a = min_phase(rng, 7, 3, 2)
    power = rng.uniform(0.5, 3, (2, 1, 3))
    dtype = np.float32 if single else np.float64
    c, = run_block("blk_lpctocepstrum", params(power_in=2), [a, power], dtype=dtype)
    np.testing.assert_allclose(c[:, 0, :], np.log(power.astype(dtype))[:, 0, :], rtol=1e-6 if single else 1e-15)
    back, p = run_block("blk_lpctocepstrum", params(conversion=2, power_out=1), [c], outputs=2, dtype=dtype)
    np.testing.assert_allclose(back, a, rtol=0, atol=1e-5 if single else 1e-12)
    np.testing.assert_allclose(p, power, rtol=1e-5 if single else 1e-12)


@pytest.mark.parametrize("a, n, c", [
    ([1, 0.3], 4, [0, -0.3, 0.3 ** 2 / 2, -0.3 ** 3 / 3]),
    ([1, 0.3], 1, [0]),
    ([1, 0.3], 2, [0, -0.3]),
    ([1, 0.5, 0.25], 3, [0, -0.5, -0.125]),
])
def test_exact_cases(a, n, c):
    (y,) = run_block("blk_lpctocepstrum", params(same_length=0, length=n), [np.array(a, float).reshape(1, -1, 1)])
    np.testing.assert_allclose(y[0, :, 0], c, rtol=1e-15, atol=0)


def test_first_coefficient_choices():
    x = np.array([[[2.0, 1.0], [1.0, 1.0]]])  # two channels: [2, 1] and [1, 1]
    (plain,) = run_block("blk_lpctocepstrum", params(first=1), [x])
    assert plain[0, 1, 0] == -1 and plain[0, 1, 1] == -1
    (normalized,) = run_block("blk_lpctocepstrum", params(first=2), [x])
    assert normalized[0, 1, 0] == -0.5 and normalized[0, 1, 1] == -1
    with pytest.warns(orvane.HostWarning):
        run_block("blk_lpctocepstrum", params(first=3), [x])
    with pytest.raises(orvane.HostError) as err:
        run_block("blk_lpctocepstrum", params(first=4), [x])
    assert err.value.id == "dsp:block:inputChanFirstElemNotOne"


@pytest.mark.parametrize("settings, inputs, message", [
    (dict(conversion=3), [np.ones((1, 3, 1))], "dsphost:param:invalidPopup"),
    (dict(first=5), [np.ones((1, 3, 1))], "dsphost:param:invalidPopup"),
    (dict(power_in=2), [np.ones((1, 3, 3)), np.ones((1, 1, 4))], "dsp:block:inNumChansDiffer"),
    (dict(power_in=2), [np.ones((1, 3, 2)), np.ones((1, 2, 2))], "dsp:block:pInNotSclOrVec"),
])
def test_refusals(settings, inputs, message):
    with pytest.raises(orvane.HostError) as err:
        run_block("blk_lpctocepstrum", params(**settings), inputs)
    assert err.value.id == message


def test_length_below_one_is_refused():
    with pytest.raises(orvane.HostError) as err:
        run_block("blk_lpctocepstrum", params(same_length=0, length=0), [np.ones((1, 3, 1))])
    assert err.value.id == "dsphost:param:notAtLeast"
    assert err.value.args[1].endswith("mapBlkLengthOfOutputCepstralCoefficientVector")


@pytest.mark.parametrize("settings", [dict(), dict(same_length=0, length=5), dict(conversion=2, power_out=1)])
def test_no_channels(settings):
    """An input of no columns converts nothing: no output length is divided out of it."""
    outputs = run_block("blk_lpctocepstrum", params(**settings), [np.ones((1, 3, 0))],
                        outputs=2 if settings.get("power_out") else 1)
    assert all(np.asarray(y).size == 0 for y in outputs)
