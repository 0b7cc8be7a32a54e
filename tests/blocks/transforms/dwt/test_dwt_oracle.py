"""sob_dwt against lfilter-and-keep-even-samples trees over whole streams: both trees, both
output layouts, real and complex data and filters, single and double, wavelet pairs from
PyWavelets and filters of unequal or odd length, frames split over steps."""

import os
import sys

import numpy as np
import pytest
import pywt

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "shared"))
from wavelet_reference import dwt_streams, frames_of, rand, stacked  # noqa: E402

import orvane  # noqa: E402


def dwt_object(lo, hi, levels, symmetric, multiport, frame=0.0):
    return orvane.SystemObject("sob_dwt", np.asarray(lo), np.asarray(hi), float(levels), 2.0 if symmetric else 1.0,
                               2.0 if multiport else 1.0, frame)


def run_frames(obj, x, frames):
    out = []
    for f in frames_of(x, frames):
        y = obj.step(f)
        out.append(list(y) if isinstance(y, tuple) else [y])
    return out


def db(name):
    w = pywt.Wavelet(name)
    return np.array(w.dec_lo), np.array(w.dec_hi)


FILTERS = {
    "db2": db("db2"),
    "db8": db("db8"),
    "bior2.2": db("bior2.2"),
    # lowpass longer and odd, highpass shorter: long and short branches swap
    "odd": (np.array([0.25, 0.5, 0.25]), np.array([1.0, -1.0])),
    # equal lengths: the highpass filter is the long one
    "complex": (np.array([0.5 + 0.5j, 0.5 - 0.25j, 0.1j]), np.array([0.3, -1.0 + 0.2j, 0.25])),
}


@pytest.mark.parametrize("symmetric", [False, True], ids=["asym", "sym"])
@pytest.mark.parametrize("multiport", [False, True], ids=["column", "ports"])
@pytest.mark.parametrize("kind", ["float64", "complex128", "float32", "complex64"])
@pytest.mark.parametrize("filters", list(FILTERS))
def test_against_lfilter(filters, kind, multiport, symmetric):
    lo, hi = FILTERS[filters]
    rng = np.random.default_rng(11)
    for levels, N, C, frames in [(1, 4, 1, 3), (2, 8, 2, 3), (3, 16, 3, 2)]:
        x = rand(rng, (N * frames, C), kind)
        ref = dwt_streams(x.astype(np.complex128 if np.iscomplexobj(x) else np.float64), lo, hi, levels, symmetric)
        got = run_frames(dwt_object(lo, hi, levels, symmetric, multiport), x, frames)
        single = kind in ("float32", "complex64")
        tol = 2e-5 if single else 1e-12
        complex_out = np.iscomplexobj(x) or np.iscomplexobj(lo)
        for f in range(frames):
            want = [b[f] for b in [frames_of(s, frames) for s in ref]]
            outs = got[f]
            assert all(np.iscomplexobj(o) == complex_out for o in outs)
            assert all(o.dtype in ((np.float32, np.complex64) if single else (np.float64, np.complex128)) for o in outs)
            if multiport:
                assert len(outs) == len(want)
                for o, w in zip(outs, want):
                    np.testing.assert_allclose(o, w, rtol=0, atol=tol * max(1.0, np.max(np.abs(w))))
            else:
                np.testing.assert_allclose(outs[0], stacked(want), rtol=0, atol=tol * 10)


def test_level_one_column_holds_highpass_above_lowpass():
    # Haar on (1, 3, 5, 7): even positions of the filtered stream.
    lo, hi = [0.5, 0.5], [0.5, -0.5]
    y = dwt_object(lo, hi, 1, False, False).step(np.array([[1.0], [3.0], [5.0], [7.0]]))
    np.testing.assert_array_equal(y.ravel(), [0.5, 1.0, 0.5, 4.0])


def test_frames_split_over_steps_match_one_long_frame():
    lo, hi = db("db4")
    x = np.random.default_rng(3).standard_normal((64, 2))
    whole = dwt_object(lo, hi, 3, False, True).step(x)
    obj = dwt_object(lo, hi, 3, False, True)
    parts = [obj.step(f) for f in np.split(x, 4)]
    # With the state carried over, four frames of 16 are the 64-sample transform cut in four.
    for k, band in enumerate(whole):
        np.testing.assert_allclose(np.concatenate([p[k] for p in parts]), band, atol=1e-13)


def test_output_ports_and_frame_flags():
    lo, hi = db("db2")
    outs = dwt_object(lo, hi, 3, False, True).step(np.zeros((24, 1)))
    assert [o.shape for o in outs] == [(12, 1), (6, 1), (3, 1), (3, 1)]
    outs = dwt_object(lo, hi, 2, True, True).step(np.zeros((8, 2)))
    assert [o.shape for o in outs] == [(2, 2)] * 4


def error_of(*args, x=np.zeros((8, 1))):
    try:
        dwt_object(*args).step(x)
    except orvane.HostError as e:
        return e.id
    return None


def test_refusals():
    lo, hi = db("db2")
    cases = [
        ((lo, hi, 31, False, False), "dsphost:param:"),           # 2^L would overflow
        ((lo, hi, 0, False, False), "dsphost:param:"),
        ((lo, hi, 1.5, False, False), "dsphost:param:"),
        ((lo.astype(complex), hi, 1, False, False), "dsp:system:firCoeffsCmplxtyDiffer"),
        ((np.array([1.0, np.nan]), hi, 1, False, False), "dsp:system:lowPassFirCoeffNaN"),
        ((lo, np.array([1.0, np.inf]), 1, False, False), "dsp:system:hiPassFirCoeffInf"),
        ((np.array([1.0]), hi, 1, False, False), "dsphost:param:"),   # fewer than 2 coefficients
        ((lo, hi, 4, False, False), "dsp:system:rowsInNot2PowLvls"),  # 8 rows, 2^4 levels
    ]
    for args, want in cases:
        got = error_of(*args)
        assert got is not None and got.startswith(want), (args[2:], got)
    assert error_of(lo, 1e308 * np.ones(2), 1, False, False) is None
    assert error_of(lo, hi, 3, False, False, x=np.zeros((12, 1))) == "dsp:system:rowsInNot2PowLvls"
    with pytest.raises(orvane.HostError) as raised:
        orvane.SystemObject("sob_dwt", lo, hi, 1.0, 3.0, 1.0, 0.0).step(np.zeros((8, 1)))
    assert raised.value.id == "dsphost:param:invalidPopup"


def test_variable_size_object_refuses_a_frame_of_another_size():
    # The tree splits frames whose rows are a fixed multiple of 2^L: the set-up frame's.
    lo, hi = [0.5, 0.5], [0.5, -0.5]
    obj = orvane.SystemObject("sob_dwt", np.asarray(lo), np.asarray(hi), 1.0, 1.0, 1.0, 0.0, variable_size=True,
                              max_shapes=[(8, 2)])
    obj.step(np.zeros((8, 2)))
    with pytest.raises(orvane.HostError) as raised:
        obj.step(np.zeros((4, 2)))
    assert raised.value.id == "dsphost:sysobj:variableSizeNotAccepted"
