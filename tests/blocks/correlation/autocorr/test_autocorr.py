"""blk_autocorr against numpy.correlate(x, x, 'full')[N-1:N-1+lags] with each scaling, in both
domains, real and complex, single and double; the exact small cases; the fixed-point path
against an exact integer model; the refused settings; the system object against the block."""

import json
import os
import sys

import numpy as np
import pytest

import orvane

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "lpc"))
from lpc_model import run_block, run_block_logged  # noqa: E402  (the shared one-block model runner)
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "math", "elementary"))
from math_model import integer_signal  # noqa: E402  (frames of whole numbers, complex ones too)
from math_model import run_block as run_frames  # noqa: E402


def params(all_lags=0, max_lag=2, scaling=1, domain=1, prod=(5, 32, 0), acc=(5, 32, 0), out=(4, 32, 0),
           rounding=1, overflow=2):
    return [all_lags, max_lag, scaling, domain, 0, 0, *prod, *acc, *out, rounding, overflow]


def reference(x, lags, scaling):
    """x: (samples, channels); numpy's full correlation, then the block's scaling."""
    n = x.shape[0]
    out = np.empty((lags, x.shape[1]), dtype=np.complex128 if np.iscomplexobj(x) else np.float64)
    for c in range(x.shape[1]):
        col = x[:, c].astype(np.complex128 if np.iscomplexobj(x) else np.float64)
        r = np.correlate(col, col, "full")[n - 1:n - 1 + lags]
        if scaling == 2:
            r = r / n
        elif scaling == 3:
            r = r / (n - np.arange(lags))
        elif scaling == 4:
            r0 = r[0].real
            r = r / r0 if r0 > 0 else r.copy()
            r[0] = 1
        out[:, c] = r
    return out


def signal(rng, steps, n, channels, dtype):
    x = rng.standard_normal((steps, n, channels))
    if np.iscomplexobj(dtype(0)):
        x = x + 1j * rng.standard_normal((steps, n, channels))
    return x.astype(dtype)


def check(y, x, lags, scaling, dtype):
    tol = 1e-5 if dtype in (np.float32, np.complex64) else 1e-12
    for s in range(x.shape[0]):
        want = reference(x[s], lags, scaling)
        got = y[s].reshape(lags, -1)
        assert np.linalg.norm(got - want) <= tol * max(np.linalg.norm(want), 1e-300), (s, got, want)


@pytest.mark.parametrize("dtype", [np.float64, np.float32, np.complex128, np.complex64])
@pytest.mark.parametrize("domain", [1, 2])
@pytest.mark.parametrize("scaling", [1, 2, 3, 4])
def test_against_numpy_correlate(dtype, domain, scaling):
    rng = np.random.default_rng(scaling * 10 + domain)
    # Lengths 1, 2, a power of two and others; one to three channels (the FFT path pairs real
    # channels and sends an odd last one through a half-length transform).
    for n, channels, max_lag, all_lags in [(1, 1, 0, 0), (2, 1, 1, 0), (5, 3, 3, 0), (8, 2, 0, 1), (13, 1, 12, 0),
                                           (16, 4, 9, 0), (33, 3, 0, 1), (300, 3, 0, 1)]:
        x = signal(rng, 2, n, channels, dtype)
        lags = n if all_lags else max_lag + 1
        (y,) = run_block("blk_autocorr", params(all_lags, max_lag, scaling, domain), [x])
        check(y, x, lags, scaling, dtype)


@pytest.mark.parametrize("dtype", [np.float64, np.float32, np.complex128, np.complex64])
@pytest.mark.parametrize("scaling", [1, 2, 3, 4])
def test_range_logging_keeps_time_domain_bits(dtype, scaling):
    # Range logging runs floating time-domain data through the fixed-point cache. Channels: random
    # values, all zeros (unity keeps its lags), and a -0 first sample (a first product of -0); one
    # sample per frame, zero in the second step.
    rng = np.random.default_rng(scaling)
    for n, max_lag, channels in [(1, 0, 1), (7, 4, 3)]:
        x = signal(rng, 2, n, channels, dtype)
        x[1, :, 0] = 0
        if channels == 3:
            x[:, :, 1] = 0
            x[:, 0, 2] = -0.0
        p = params(0, max_lag, scaling, 1)
        (off,) = run_block("blk_autocorr", p, [x])
        (on,), _ = run_block_logged("blk_autocorr", p, [x])
        assert off.dtype == on.dtype and off.tobytes() == on.tobytes(), (n, off, on)


@pytest.mark.parametrize("domain", [1, 2])
def test_exact_small_cases(domain):
    x = np.array([1.0, 2.0, 3.0]).reshape(1, 3, 1)
    expected = {1: [14, 8, 3], 2: [14 / 3, 8 / 3, 1], 3: [14 / 3, 4, 3], 4: [1, 8 / 14, 3 / 14]}
    for scaling, want in expected.items():
        (y,) = run_block("blk_autocorr", params(scaling=scaling, domain=domain), [x])
        np.testing.assert_allclose(y[0, :, 0], want, rtol=1e-15 if domain == 1 else 1e-14, atol=1e-15)
    (y,) = run_block("blk_autocorr", params(max_lag=1, domain=domain), [np.array([1 + 1j, 2]).reshape(1, 2, 1)])
    np.testing.assert_allclose(y[0, :, 0], [6, 2 - 2j], atol=1e-15)
    # An all-zero channel under unity scaling: lag 0 is 1, the others stay 0 (in the FFT domain a
    # channel paired with another picks up rounding from it, so it runs alone there).
    x = np.zeros((1, 4, 2 if domain == 1 else 1))
    if domain == 1:
        x[0, :, 1] = [1, -1, 2, 0.5]
    (y,) = run_block("blk_autocorr", params(max_lag=3, scaling=4, domain=domain), [x])
    assert list(y[0, :, 0]) == [1, 0, 0, 0]


def test_fft_domain_with_one_lag_uses_the_time_domain():
    x = signal(np.random.default_rng(3), 1, 7, 2, np.float64)
    (a,) = run_block("blk_autocorr", params(max_lag=0, domain=2), [x])
    (b,) = run_block("blk_autocorr", params(max_lag=0, domain=1), [x])
    np.testing.assert_array_equal(a, b)


# Fixed point: Q8 inputs in 16 bits, products and sums wide enough that nothing rounds or
# overflows, so the stored outputs are the exact integer sums.
Q8 = {"word_length": 16, "fraction_length": 8}


def test_fixed_point_against_exact_integers():
    rng = np.random.default_rng(5)
    ints = rng.integers(-300, 300, size=(2, 6, 3))
    x = ints / 256.0
    p = params(max_lag=4, prod=(0, 32, 16), acc=(0, 40, 16), out=(4, 0, 0))
    (y,) = run_block("blk_autocorr", p, [x], fixed_point=Q8)
    for s in range(2):
        for c in range(3):
            v = ints[s, :, c]
            want = [int(np.dot(v[:6 - l], v[l:])) for l in range(5)]
            assert list(y[s, :, c]) == want


def test_fixed_point_internal_rule_and_unity_of_a_zero_channel():
    ints = np.array([[0, 0, 0], [3, -2, 5]]).T.reshape(1, 3, 2)
    # Internal-rule product and accumulator; output as accumulator: the exact sums.
    (y,) = run_block("blk_autocorr", params(max_lag=2), [ints / 256.0], fixed_point=Q8)
    assert list(y[0, :, 0]) == [0, 0, 0]
    assert list(y[0, :, 1]) == [9 + 4 + 25, -6 - 10, 15]
    # Unity scaling divides by a zero lag-0 sum: no trap, and the second channel is exact.
    (y,) = run_block("blk_autocorr", params(max_lag=2, scaling=4, out=(0, 16, 14)), [ints / 256.0],
                     fixed_point=Q8)
    assert y[0, 0, 1] == 2 ** 14 and abs(y[0, 2, 1] - 15 / 38 * 2 ** 14) <= 1


@pytest.mark.parametrize("p, x, message", [
    (params(max_lag=3), np.ones((1, 3, 1)), "dsp:block:maxLagNotLessInputSamp"),
    # The largest integer lag: lag + 1 must not wrap to a negative row count.
    (params(max_lag=2 ** 31 - 1), np.ones((1, 64, 1)), "dsp:block:maxLagNotLessInputSamp"),
    (params(max_lag=1.5), np.ones((1, 3, 1)), "dsphost:param:notInteger"),
    (params(max_lag=-1), np.ones((1, 3, 1)), "dsphost:param:notAtLeast"),
    (params(scaling=5), np.ones((1, 3, 1)), "dsphost:param:invalidPopup"),
    (params(domain=3), np.ones((1, 3, 1)), "dsphost:param:invalidPopup"),
    (params(prod=(0, 0, 0)), np.ones((1, 3, 1)), "dspshared:block:fixptWdLenWrong"),
    (params(acc=(1, 129, 0)), np.ones((1, 3, 1)), "dspshared:block:fixptWdLenWrong"),
    (params(out=(0, 16, 1.5)), np.ones((1, 3, 1)), "dspshared:block:fixptFracLenNotInt1"),
    (params(rounding=8), np.ones((1, 3, 1)), "dsphost:param:invalidPopup"),
    (params(overflow=3), np.ones((1, 3, 1)), "dsphost:param:invalidPopup"),
])
def test_refusals(p, x, message):
    with pytest.raises(orvane.HostError) as err:
        run_block("blk_autocorr", p, [x])
    assert err.value.id == message


@pytest.mark.parametrize("p, x, fixed, message", [
    (params(domain=2), np.ones((1, 3, 1)), Q8, "dsp:block:compDomainNotTime"),
    (params(out=(1, 16, 0)), np.ones((1, 3, 1)), Q8, "dspshared:block:fixptOutTypeError"),
    (params(), np.ones((1, 3, 1)) * (1 + 1j), dict(Q8, signed=False), "dspshared:block:unsgnFixptNotReal"),
])
def test_fixed_point_refusals(p, x, fixed, message):
    with pytest.raises(orvane.HostError) as err:
        run_block("blk_autocorr", p, [x], fixed_point=fixed)
    assert err.value.id == message


@pytest.mark.parametrize("dtype", [np.float64, np.complex64])
@pytest.mark.parametrize("domain", [1, 2])
def test_system_object_matches_block(dtype, domain):
    rng = np.random.default_rng(8)
    x = signal(rng, 2, 6, 3, dtype)
    p = params(max_lag=4, scaling=3, domain=domain)
    (block,) = run_block("blk_autocorr", p, [x])
    obj = orvane.SystemObject("sob_autocorr", *p)
    for s in range(2):
        np.testing.assert_array_equal(np.asarray(obj.step(x[s])).reshape(5, 3), block[s].reshape(5, 3))
    obj.release()


def test_integer_input_runs_the_fixed_point_path(tmp_path):
    """Integers are products and sums of the resolved types; complex unsigned integers are refused
    (their conjugate has no value)."""
    x = np.array([3, -2, 5, 1], dtype=np.int16).reshape(1, 4, 1)
    (y,) = run_block("blk_autocorr", params(max_lag=2), [x])
    assert list(y[0, :, 0]) == [39, -11, 13]
    model = {"steps": 1,
             "blocks": [{"name": "x", "source": "signal", "samples_per_frame": 3,
                         "value": {"class": "uint8", "real": [[1], [2], [3]], "imag": [[1], [0], [2]]}},
                        {"name": "b", "deliverable": "blk_autocorr", "parameters": params()},
                        {"name": "y", "sink": "npy"}],
             "lines": [{"from": "x", "to": "b:1"}, {"from": "b:1", "to": "y"}]}
    path = tmp_path / "model.json"
    path.write_text(json.dumps(model))
    with pytest.raises(orvane.HostError) as err:
        orvane.run_model(str(path))
    assert err.value.id == "dspshared:block:unsgnFixptNotReal"


@pytest.mark.parametrize("word_length", [16, 33])
def test_scaled_doubles_compute_in_double(tmp_path, word_length):
    """Under the scaled-doubles override the fixed-point ports hold doubles: the lags equal the
    floating-point block's on the same values."""
    def run(override, fixed_point):
        source = {"name": "x", "source": "signal", "samples_per_frame": 4, "value": [[1.0], [0.5], [0.25], [2.0]]}
        if fixed_point:
            source["fixed_point"] = {"word_length": word_length, "fraction_length": 8}
        model = {"steps": 1, "settings": {"data_type_override": override},
                 "blocks": [source, {"name": "b", "deliverable": "blk_autocorr", "parameters": params(max_lag=3, scaling=4)},
                            {"name": "y", "sink": "npy"}],
                 "lines": [{"from": "x", "to": "b:1"}, {"from": "b:1", "to": "y"}]}
        path = tmp_path / ("%s.json" % override)
        path.write_text(json.dumps(model))
        return orvane.run_model(str(path))["y"]

    y = run("scaled_doubles", True)
    assert y.dtype == np.float64
    np.testing.assert_array_equal(y, run("none", False))


# A built-in integer input against the same values as fixed point of fraction length 0, block and
# system object: (dtype, complex, scaling, product, accumulator and output settings, rounding
# popup, overflow popup). The lag products and their sums have too few bits, so they round and
# overflow by the case's modes.
INTEGER_CASES = [
    (np.int8, False, 1, (0, 13, -1), (0, 14, -2), (0, 8, -3), 4, 2),
    (np.int16, True, 2, (0, 29, -1), (0, 30, -2), (0, 16, -3), 1, 2),
    (np.int32, False, 3, (0, 61, -1), (0, 62, -2), (0, 32, -3), 4, 1),
    (np.int16, False, 4, (0, 29, -1), (0, 30, -2), (0, 16, 14), 5, 2),
]


@pytest.mark.parametrize("dtype, complex_, scaling, prod, acc, out, rounding, overflow", INTEGER_CASES,
                         ids=["%s%s-scaling%d" % (np.dtype(c[0]).name, "-complex" if c[1] else "", c[2])
                              for c in INTEGER_CASES])
def test_integer_input_is_fixed_point_of_fraction_zero(dtype, complex_, scaling, prod, acc, out, rounding, overflow):
    info = np.iinfo(dtype)
    bits = 8 * np.dtype(dtype).itemsize
    r = np.random.default_rng([bits, scaling])
    x = r.integers(info.min, info.max, (2, 6, 2), endpoint=True)
    if complex_:
        x = x + 1j * r.integers(info.min, info.max, x.shape, endpoint=True)
    p = params(max_lag=3, scaling=scaling, prod=prod, acc=acc, out=out, rounding=rounding, overflow=overflow)
    (y,) = run_frames("blk_autocorr", p, [integer_signal(x, dtype)], steps=2)
    fixed = [integer_signal(x, dtype, fixed_point=True)]
    (want,) = run_frames("blk_autocorr", p, fixed, steps=2)
    np.testing.assert_array_equal(y, want)
    (floor_wrap,) = run_frames("blk_autocorr", p[:-2] + [3, 1], fixed, steps=2)
    assert not np.array_equal(want, floor_wrap), "the case must round or overflow an intermediate"
    if complex_:
        return
    for as_input in (lambda v: v.astype(dtype), lambda v: orvane.fixed_point(v, True, bits, 0)):
        with orvane.SystemObject("sob_autocorr", *p) as obj:
            got = [obj.step(as_input(x[s])).stored_integers for s in range(2)]
        np.testing.assert_array_equal(np.stack(got).reshape(y.shape), y)
