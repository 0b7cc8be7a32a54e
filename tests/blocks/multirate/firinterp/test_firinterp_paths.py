"""Paths of the interpolator that must give the same bits: the accelerated library (feature flag
on, serial and parallel channels, single-rate and multirate) against the plain frame kernel."""

import numpy as np
import pytest

from firinterp_model import MULTIRATE, SINGLE_RATE, parameters, run

FLAG = "TESSARYN_FEATURE_FIRInterpolatorHalideSimulations"
TYPE_SETS = [(s, i, c) for s in (False, True) for i in (False, True) for c in (False, True)]


def rand(rng, shape, is_complex):
    v = rng.uniform(-1, 1, shape)
    return v + 1j * rng.uniform(-1, 1, shape) if is_complex else v


def same_bits(a, b):
    return a.dtype == b.dtype and np.ascontiguousarray(a).tobytes() == np.ascontiguousarray(b).tobytes()


@pytest.mark.parametrize("single,cin,ccoef", TYPE_SETS)
def test_accelerated_library_equals_the_frame_kernel(single, cin, ccoef):
    rng = np.random.default_rng([single, cin, ccoef])
    h = rand(rng, 4 * 25 - 3, ccoef)  # P = 25: the library's size rule holds for every type set
    x = rand(rng, (180, 3), cin).astype({(False, False): np.float64, (False, True): np.complex128,
                                         (True, False): np.float32, (True, True): np.complex64}[(single, cin)])
    params = parameters(h=h, L=4)
    plain = run(params, x, frame=60)
    assert same_bits(run(params, x, frame=60, env={FLAG: "1"}), plain)


@pytest.mark.parametrize("threads", [0, 1])
@pytest.mark.parametrize("rate", [SINGLE_RATE, MULTIRATE], ids=["single-rate", "multirate"])
def test_channels_in_parallel_and_multirate(rate, threads):
    rng = np.random.default_rng(9)
    h = rng.uniform(-1, 1, 64)
    x = rng.uniform(-1, 1, (240, 16))
    params = parameters(h=h, L=4, rate=rate, p27=threads)
    plain = run(params, x, frame=60)
    flagged = run(params, x, frame=60, env={FLAG: "1", "TESSARYN_PROCESSORS": "8"})
    assert same_bits(flagged, plain)


def test_below_the_size_rule_the_plain_loop_runs():
    rng = np.random.default_rng(3)
    h, x = rng.uniform(-1, 1, 12), rng.uniform(-1, 1, (24, 2))
    params = parameters(h=h, L=4)
    assert same_bits(run(params, x, frame=4, env={FLAG: "1"}), run(params, x, frame=4))
