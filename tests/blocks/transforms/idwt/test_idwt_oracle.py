"""sob_idwt against upsample-filter-and-add trees from scipy.signal.lfilter over whole streams:
both trees, both input layouts, real and complex data and filters, single and double, PyWavelets
synthesis filters and filters of unequal or odd length, state carried over frames."""

import os
import sys

import numpy as np
import pytest
import pywt

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "shared"))
from wavelet_reference import frames_of, idwt_stream, rand, stacked  # noqa: E402

import orvane  # noqa: E402


def idwt_object(lo, hi, levels, symmetric, multiport):
    return orvane.SystemObject("sob_idwt", np.asarray(lo), np.asarray(hi), float(levels), 2.0 if symmetric else 1.0,
                               2.0 if multiport else 1.0, 1.0)


def rec(name):
    w = pywt.Wavelet(name)
    return np.array(w.rec_lo), np.array(w.rec_hi)


FILTERS = {
    "db2": rec("db2"),
    "db8": rec("db8"),
    "odd": (np.array([0.25, 0.5, 0.25]), np.array([1.0, -1.0])),
    "equal": (np.array([1.0, 2.0, 3.0]), np.array([0.5, -0.5, 0.25])),
    "complex": (np.array([0.5 + 0.5j, 0.5 - 0.25j]), np.array([0.3, -1.0 + 0.2j, 0.25, 0.1j])),
}


def band_lengths(N, levels, symmetric):
    if symmetric:
        return [N >> levels] * (1 << levels)
    return [N >> (k + 1) for k in range(levels)] + [N >> levels]


@pytest.mark.parametrize("symmetric", [False, True], ids=["asym", "sym"])
@pytest.mark.parametrize("multiport", [False, True], ids=["column", "ports"])
@pytest.mark.parametrize("kind", ["float64", "complex128", "float32", "complex64"])
@pytest.mark.parametrize("filters", list(FILTERS))
def test_against_lfilter(filters, kind, multiport, symmetric):
    lo, hi = FILTERS[filters]
    if not multiport and np.iscomplexobj(lo) and not kind.startswith("complex"):
        pytest.skip("one port with real subbands and complex filters is refused")
    rng = np.random.default_rng(5)
    for levels, N, C, frames in [(1, 4, 1, 3), (2, 8, 2, 3), (3, 16, 3, 2)]:
        lengths = band_lengths(N, levels, symmetric)
        bands = [rand(rng, (n * frames, C), kind) for n in lengths]
        wide = [b.astype(np.complex128 if np.iscomplexobj(b) else np.float64) for b in bands]
        want = frames_of(idwt_stream(wide, lo, hi, levels, symmetric), frames)
        obj = idwt_object(lo, hi, levels, symmetric, multiport)
        single = kind in ("float32", "complex64")
        tol = 2e-5 if single else 1e-12
        for f in range(frames):
            frame_bands = [frames_of(b, frames)[f] for b in bands]
            y = obj.step(*frame_bands) if multiport else obj.step(stacked(frame_bands))
            assert y.shape == (N, C)
            assert np.iscomplexobj(y) == (kind.startswith("complex") or np.iscomplexobj(lo))
            np.testing.assert_allclose(y, want[f], rtol=0, atol=tol * max(1.0, np.max(np.abs(want[f]))))


def error_of(args, *inputs):
    try:
        idwt_object(*args).step(*inputs)
    except orvane.HostError as e:
        return e.id
    return None


def test_refusals():
    lo, hi = rec("db2")
    # One port, real subbands, complex filters: the gathered buffer would be read as complex.
    assert error_of((lo + 0j, hi + 0j, 1, False, False), np.zeros((4, 1))) == "dsp:system:inputFilterComplexityDiffer"
    # The same data over several ports is widened and runs.
    assert error_of((lo + 0j, hi + 0j, 1, False, True), np.zeros((2, 1)), np.zeros((2, 1))) is None
    # Subbands of different complexity: input 0 real makes the other subband real, so the complex
    # one disagrees with its port, as between blocks.
    assert error_of((lo, hi, 1, False, True), np.zeros((2, 1)), np.zeros((2, 1)) + 0j) == "dsphost:sysobj:portMismatch"
    # Levels beyond 30 would overflow 2^L.
    assert error_of((lo, hi, 31, False, False), np.zeros((4, 1))).startswith("dsphost:param:")
    assert error_of((lo, hi, 3, False, False), np.zeros((12, 1))) == "dsp:system:rowsInNot2PowLvls"
    # Asymmetric ports, L = 3: 6 rows on input 0 are not divisible by 4.
    got = error_of((lo, hi, 3, False, True), np.zeros((6, 1)), np.zeros((3, 1)), np.zeros((2, 1)), np.zeros((2, 1)))
    assert got == "dsp:system:rowsInNotMultPow2"
    # Subbands that do not make one frame.
    got = error_of((lo, hi, 2, False, True), np.zeros((4, 1)), np.zeros((2, 1)), np.zeros((3, 1)))
    assert got is not None
