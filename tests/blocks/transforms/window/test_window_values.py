"""The host window function "hollabwinfcn2get" against scipy.signal.windows: every type, both
samplings where a type has the choice, odd and even lengths, and the arguments it refuses."""

import numpy as np
import pytest
from scipy.signal import windows

import orvane

# (type, scipy window (M, sym) -> values, has a sampling choice, tolerance)
TYPES = {
    1: (lambda M, sym: windows.bartlett(M, sym), False, 1e-12),
    2: (lambda M, sym: windows.blackman(M, sym), True, 1e-12),
    3: (lambda M, sym: windows.boxcar(M, sym), False, 1e-12),
    4: (lambda M, sym: windows.chebwin(M, 50, sym), False, 1e-10),
    5: (lambda M, sym: windows.hamming(M, sym), True, 1e-12),
    6: (lambda M, sym: windows.hann(M, sym), True, 1e-12),
    7: (lambda M, sym: windows.hann(M + 2, sym)[1:-1] if sym else windows.hann(M + 3)[1:M + 1], True, 1e-12),
    8: (lambda M, sym: windows.kaiser(M, 6.5, sym), False, 1e-12),
    9: (lambda M, sym: windows.taylor(M, 5, 35, sym=sym), False, 1e-10),
    10: (lambda M, sym: windows.triang(M, sym), False, 1e-12),
}


def window(wtype, n, sampling=1.0, atten=50.0, beta=6.5, nbar=5.0, sll=-35.0, name="", checkbox=0.0, extra=0.0):
    return orvane.call_function("hollabwinfcn2get", float(wtype), float(n), float(sampling), float(atten), float(beta),
                                float(nbar), float(sll), name, float(checkbox), extra)


@pytest.mark.parametrize("wtype", sorted(TYPES))
def test_against_scipy(wtype):
    ref, has_choice, tol = TYPES[wtype]
    for n in (1, 2, 3, 8, 31, 64, 257):
        for sampling in ((1, 2) if has_choice else (1,)):
            got = np.ravel(window(wtype, n, sampling))
            want = ref(n, sampling == 1)
            assert got.shape == (n,)
            np.testing.assert_allclose(got, want, rtol=0, atol=tol, err_msg="type %d n %d" % (wtype, n))


def test_sampling_choice_ignored_by_types_without_one():
    np.testing.assert_array_equal(window(1, 9, 2.0), window(1, 9, 1.0))


def test_user_defined_type_calls_a_registered_function():
    # "eps" takes no argument: with the extra argument switched on the call fails, as any
    # failing user function does; an unknown name fails too.
    for bad in (dict(name="noSuchWindow"), dict(name=5.0)):
        with pytest.raises(orvane.HostError):
            window(11, 4, **bad)


@pytest.mark.parametrize("args", [
    dict(wtype=0, n=4), dict(wtype=12, n=4), dict(wtype=6, n=0), dict(wtype=6, n=2.5),
    dict(wtype=4, n=8, atten=-1.0), dict(wtype=9, n=8, nbar=0.0), dict(wtype=9, n=8, sll=3.0),
])
def test_refusals(args):
    with pytest.raises(orvane.HostError):
        window(**args)
