"""Paths of the rate converter that must give the same bits: the accelerated library (feature
flag on; channels serial and in parallel; whole frames and arbitrary frame lengths) against the
plain dot-product kernels."""

import numpy as np
import pytest

from firsrc_model import parameters, run

FLAG = "TESSARYN_FEATURE_FIRRateConverterHalideSimulations"


def same_bits(a, b):
    return a.dtype == b.dtype and np.ascontiguousarray(a).tobytes() == np.ascontiguousarray(b).tobytes()


CASES = [(3, 2, np.float64, 0.0), (2, 3, np.complex64, 0.5j), (5, 3, np.float32, 0.0), (4, 6, np.complex128, 1j)]


@pytest.mark.parametrize("processors", ["1", "8"])
@pytest.mark.parametrize("L,M,dtype,imag", CASES, ids=["%d-%d-%s" % (c[0], c[1], np.dtype(c[2]).name) for c in CASES])
def test_accelerated_library_equals_the_plain_kernels(L, M, dtype, imag, processors):
    rng = np.random.default_rng([L, M])
    h = rng.uniform(-1, 1, 12 * L) + imag * rng.uniform(-1, 1, 12 * L)
    x = (rng.uniform(-1, 1, (M * 30, 4)) + imag * rng.uniform(-1, 1, (M * 30, 4))).astype(dtype)
    params = parameters(h, L, M)
    plain = run(params, x, frame=M * 5)  # frame * channels * Lp below the large-work bound
    flagged = run(params, x, frame=M * 5, env={FLAG: "1", "TESSARYN_PROCESSORS": processors})
    assert same_bits(flagged, plain)


def test_arbitrary_frame_lengths_continue_the_cycle():
    rng = np.random.default_rng(4)
    h, x = rng.uniform(-1, 1, 30), rng.uniform(-1, 1, (70, 2))
    params = parameters(h, 3, 2, p25=1)
    assert same_bits(run(params, x, frame=7, env={FLAG: "1"}), run(params, x, frame=7))
