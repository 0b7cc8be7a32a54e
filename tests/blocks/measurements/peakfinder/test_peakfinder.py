"""sob_peakfinder against scipy.signal: argrelmax / argrelmin for the plain search and find_peaks
with a threshold, over several channels and several steps (every frame searched on its own); the
port numbering, the index base, the peak limit, per-channel thresholds, integer inputs with
wrapping and saturating differences, fixed-point inputs in 16-byte containers against the same
values in 32 bits, and the refusals."""

import warnings

import numpy as np
import pytest
from scipy.signal import argrelmax, argrelmin, find_peaks

import orvane

RNG = np.random.default_rng(28)
MAXIMA, MINIMA, BOTH = 1, 2, 3


def peak_finder(max_peaks, kind, threshold=None, index=1, value=1, base=0, rounding=1, overflow=1):
    on = 0 if threshold is None else 1
    t = 0.0 if threshold is None else np.atleast_1d(np.asarray(threshold, float))
    return orvane.SystemObject("sob_peakfinder", max_peaks, kind, on, t, index, value, base, rounding, overflow)


def step(obj, x):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        out = obj.step(x)
    return out if isinstance(out, tuple) else (out,)


def reference(x, max_peaks, kind, threshold=None, base=0):
    """Per channel: the peaks in sample order as (position, value, is_max), at most max_peaks."""
    found = []
    for c in range(x.shape[1]):
        col = x[:, c].astype(np.float64)
        t = None if threshold is None else np.broadcast_to(threshold, (x.shape[1],))[c]
        peaks = []
        for sign, is_max in ((1, True), (-1, False)):
            if (kind == MAXIMA and not is_max) or (kind == MINIMA and is_max):
                continue
            if t:
                pos = find_peaks(sign * col, threshold=np.nextafter(t, np.inf))[0]
            else:
                pos = (argrelmax if is_max else argrelmin)(col)[0]
            peaks += [(p, col[p], is_max) for p in pos]
        peaks.sort()
        found.append(peaks[:max_peaks])
    return found


def check(out, x, max_peaks, kind, threshold=None, base=0):
    count, idx, val = out[0], out[1], out[2]
    expect = reference(x, max_peaks, kind, threshold, base)
    C = x.shape[1]
    idx, val = idx.reshape(max_peaks, C, order="F"), val.reshape(max_peaks, C, order="F")
    for c, peaks in enumerate(expect):
        n = len(peaks)
        assert count.ravel()[c] == n
        np.testing.assert_array_equal(idx[:n, c], [p + base for p, _, _ in peaks])
        np.testing.assert_array_equal(val[:n, c].astype(np.float64), [v for _, v, _ in peaks])
        assert not idx[n:, c].any() and not val[n:, c].any()
        if kind == BOTH:
            kinds = out[3].reshape(max_peaks, C, order="F")
            np.testing.assert_array_equal(kinds[:n, c], [m for _, _, m in peaks])
            assert not kinds[n:, c].any()


@pytest.mark.parametrize("kind", [MAXIMA, MINIMA, BOTH])
@pytest.mark.parametrize("dtype", [np.float64, np.float32])
@pytest.mark.parametrize("threshold", [None, 0.0, 0.4, [0.0, 0.3, 1.0]], ids=["off", "zero", "one", "per channel"])
def test_against_scipy_over_steps(kind, dtype, threshold):
    obj = peak_finder(12, kind, threshold, base=1)
    for _ in range(3):  # frames never join: each step is searched on its own
        x = RNG.standard_normal((40, 3)).astype(dtype)
        check(step(obj, x), x, 12, kind, threshold, base=1)


def test_peak_limit_keeps_the_first_in_sample_order():
    x = np.tile([0.0, 1, 0, 2, 0, 3, 0, 4, 0], 3).reshape(-1, 1)
    out = step(peak_finder(2, BOTH), x)
    check(out, x, 2, BOTH)
    np.testing.assert_array_equal(out[1].ravel(), [1, 2])


@pytest.mark.parametrize("x,count", [
    ([0, 3, 3, 0], 0),          # a plateau is no peak
    ([1, 3, 3], 0),
    ([5, 0, 0, 0, 5], 0),       # first and last samples never are
    ([0, 1, np.nan, 1, 0], 0),  # neither a NaN nor its neighbours
])
def test_plateaus_edges_and_nan(x, count):
    out = step(peak_finder(3, BOTH), np.array(x, float).reshape(-1, 1))
    assert out[0].ravel()[0] == count


def test_threshold_is_strict():
    out = step(peak_finder(3, MAXIMA, 1.0), np.array([[0.0, 0], [2, 1], [0, 0]]))
    np.testing.assert_array_equal(out[0].ravel(), [1, 0])


def test_channels_do_not_touch():
    x = np.array([[0.0, 9], [1, 0], [5, 1], [0, 0]])  # channel 0 ends high, channel 1 starts high
    out = step(peak_finder(2, MAXIMA), x)
    np.testing.assert_array_equal(out[0].ravel(), [1, 1])
    np.testing.assert_array_equal(out[1], [[2, 2], [0, 0]])


@pytest.mark.parametrize("index,value,kind,ports", [
    (0, 0, BOTH, 1), (1, 0, MAXIMA, 2), (0, 1, BOTH, 3), (1, 1, BOTH, 4)])
def test_port_numbering(index, value, kind, ports):
    x = np.array([[0.0], [2], [0], [-2], [0]])
    out = step(peak_finder(3, kind, index=index, value=value), x)
    assert len(out) == ports
    if kind == BOTH and ports > 2:
        np.testing.assert_array_equal(out[-1].ravel(), [True, False, False])


def test_index_output_follows_the_count_type_and_base():
    x = np.array([[0.0], [2], [0]])
    assert step(peak_finder(1, MAXIMA, base=1), x)[1].ravel()[0] == 2
    assert step(peak_finder(1, MAXIMA, base=0), x)[1].ravel()[0] == 1


@pytest.mark.parametrize("dtype", [np.int8, np.uint8, np.int16, np.uint16, np.int32, np.uint32])
def test_integer_inputs_match_the_plain_search(dtype):
    info = np.iinfo(dtype)
    x = RNG.integers(info.min, info.max, (30, 2), dtype=dtype, endpoint=True)
    check(step(peak_finder(15, BOTH), x), x, 15, BOTH)


@pytest.mark.parametrize("overflow,count", [(1, 0), (2, 1)], ids=["wrap", "saturate"])
def test_full_scale_signed_difference_wraps_or_saturates(overflow, count):
    # 127 - (-128) does not fit int8: wrapped it is -1 (no peak); saturated it is 127 (a peak).
    x = np.array([[-128], [127], [-128]], np.int8)
    assert step(peak_finder(1, MAXIMA, 1, overflow=overflow), x)[0].ravel()[0] == count


def test_unsigned_differences_never_go_below_the_threshold():
    # Minima of an unsigned input need a negative difference, which the input type cannot hold.
    x = np.array([[200], [10], [200], [0], [255]], np.uint8)
    assert step(peak_finder(2, MINIMA, 5, overflow=2), x)[0].ravel()[0] == 0
    assert step(peak_finder(2, MINIMA), x)[0].ravel()[0] == 2


def stored(out):
    return np.asarray(out.stored_integers, dtype=object).astype(np.int64)


@pytest.mark.parametrize("signed", [True, False], ids=["signed", "unsigned"])
@pytest.mark.parametrize("threshold", [None, 0.5, [0.0, 30.0, 3.0]], ids=["off", "one", "per channel"])
@pytest.mark.parametrize("overflow", [1, 2], ids=["wrap", "saturate"])
def test_wide_fixed_point_finds_the_peaks_of_the_same_values_in_32_bits(signed, threshold, overflow):
    # Values whose differences fit 32 bits: an 80-bit input must give the 32-bit input's peaks
    # (indices, stored values and peak types), at every step.
    obj32 = peak_finder(12, BOTH, threshold, overflow=overflow)
    obj80 = peak_finder(12, BOTH, threshold, overflow=overflow)
    for _ in range(3):
        lo, hi = (-2**29, 2**29) if signed else (0, 2**30)
        v = RNG.integers(lo, hi, (40, 3))
        v[5:9, 1] = v[5, 1]  # a plateau: no peak
        x32 = orvane.fixed_point(v.astype(np.int32 if signed else np.uint32), signed, 32, 10)
        x80 = orvane.fixed_point(np.array([[int(a) for a in row] for row in v], dtype=object), signed, 80, 10)
        a, b = step(obj32, x32), step(obj80, x80)
        assert b[2].word_length == 80
        np.testing.assert_array_equal(b[0], a[0])
        assert a[0].ravel().sum() > 0
        np.testing.assert_array_equal(b[1], a[1])
        np.testing.assert_array_equal(stored(b[2]), stored(a[2]))
        np.testing.assert_array_equal(b[3], a[3])


@pytest.mark.parametrize("word_length", [80, 128])
@pytest.mark.parametrize("overflow,count", [(1, 0), (2, 1)], ids=["wrap", "saturate"])
def test_wide_full_scale_signed_difference_wraps_or_saturates(word_length, overflow, count):
    # The largest minus the smallest stored integer does not fit: wrapped it is -1 (no peak),
    # saturated the largest (a peak), as at 8 bits.
    top = 2**(word_length - 1)
    x = orvane.fixed_point(np.array([[-top], [top - 1], [-top]], dtype=object), True, word_length, 0)
    assert step(peak_finder(1, MAXIMA, 1, overflow=overflow), x)[0].ravel()[0] == count


def test_wide_unsigned_minimum_needs_a_difference_below_zero():
    # As at 8 bits: saturated, a negative difference is 0 and never below -threshold (0 too).
    x = orvane.fixed_point(np.array([[2**100], [5], [2**100], [0], [2**127 + 3]], dtype=object), False, 128, 0)
    assert step(peak_finder(2, MINIMA, 5, overflow=2), x)[0].ravel()[0] == 0
    assert step(peak_finder(2, MINIMA), x)[0].ravel()[0] == 2


def test_threshold_length_must_be_one_or_the_channels():
    with pytest.raises(orvane.HostError) as e:
        step(peak_finder(2, MAXIMA, [1.0, 2.0]), np.zeros((4, 3)))
    assert e.value.id == "dsp:system:threshLenWrong"


@pytest.mark.parametrize("args,x,message", [
    ((0, MAXIMA), np.zeros((4, 1)), "dsphost:param:notAtLeast"),
    ((2.5, MAXIMA), np.zeros((4, 1)), "dsphost:param:notInteger"),
    ((2, 4), np.zeros((4, 1)), "dsphost:param:invalidPopup"),
    ((2, MAXIMA, -1.0), np.zeros((4, 1)), "dsphost:param:notAtLeast"),
    ((2, MAXIMA), np.zeros((2, 1)), "dsp:system:tooFewSampsChan"),
    # 3e9 peak slots: more than a port holds, so no output is made smaller than the kernel writes.
    ((1e9, MAXIMA), np.zeros((130, 3), np.float32), "dsp:system:peakOutputsTooLarge"),
], ids=["no peaks", "fractional peaks", "peak type 4", "negative threshold", "two samples", "peak outputs too large"])
def test_refusals(args, x, message):
    with pytest.raises(orvane.HostError) as e:
        step(peak_finder(*args), x)
    assert e.value.id == message


def test_negative_threshold_is_not_checked_when_off():
    obj = orvane.SystemObject("sob_peakfinder", 2, MAXIMA, 0, -1.0, 1, 1, 0, 1, 1)
    assert step(obj, np.array([[0.0], [1], [0]]))[0].ravel()[0] == 1


def test_release_clears_the_cache_and_a_failed_start_leaves_nothing():
    # Terminate deletes the cache and empties the slot: a second release, or a start that fails
    # after a release, finds no freed cache (run under the address checker in the asan preset).
    obj = peak_finder(2, MAXIMA, [1.0, 2.0])
    assert step(obj, np.array([[0.0, 0], [3, 3], [0, 0]]))[0].ravel().tolist() == [1, 1]
    obj.release()
    obj.release()
    with pytest.raises(orvane.HostError) as e:
        step(obj, np.zeros((4, 3)))
    assert e.value.id == "dsp:system:threshLenWrong"
    obj.release()


def test_variable_size_object_refuses_a_frame_of_another_size():
    # Every channel needs at least three samples, checked on the set-up frame: later frames keep
    # its size.
    obj = orvane.SystemObject("sob_peakfinder", 2, MAXIMA, 0, -1.0, 1, 1, 0, 1, 1, variable_size=True,
                              max_shapes=[(8, 2)])
    obj.step(np.zeros((8, 2)))
    with pytest.raises(orvane.HostError) as raised:
        obj.step(np.zeros((2, 2)))
    assert raised.value.id == "dsphost:sysobj:variableSizeNotAccepted"
