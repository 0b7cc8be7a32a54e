"""sob_interpolate and blk_interpolate against numpy.interp (linear, clamped to 1 .. nSamps) and
a NumPy model of the polyphase FIR interpolation with scipy.signal.firwin tables; points from
the dialog and from the port, shared or per channel; the range check; the mended edges."""

import json
import os
import tempfile
import warnings

import numpy as np
import pytest
from scipy import signal

import orvane


def interp_object(source, points, mode, filt, range_mode=1):
    return orvane.SystemObject("sob_interpolate", float(source), points, float(mode), filt, float(range_mode))


def linear_model(x, pts):
    """numpy.interp per channel, points counted from 1 and clamped."""
    n = x.shape[0]
    out = np.empty((pts.shape[0], x.shape[1]), dtype=x.dtype)
    for c in range(x.shape[1]):
        p = pts[:, c if pts.shape[1] > 1 else 0].astype(np.float64)
        out[:, c] = np.interp(np.clip(p, 1, n), np.arange(1, n + 1), x[:, c].astype(np.float64))
    return out


def fir_model(x, pts, filt):
    """The polyphase FIR rule: hlen = rows // 2, phase = trunc(frac * phases), window from
    sample k - hlen; linear where the window would leave the channel."""
    n, (rows, cols) = x.shape[0], filt.shape
    hlen = rows // 2
    out = np.empty((pts.shape[0], x.shape[1]))
    for c in range(x.shape[1]):
        for i, p in enumerate(pts[:, c if pts.shape[1] > 1 else 0]):
            p = min(max(p, 1.0), float(n))
            k = int(p)
            if k < hlen or n - k < hlen or k - hlen + rows > n:
                out[i, c] = linear_model(x[:, [c]], np.array([[p]]))[0, 0]
                continue
            phase = int((p - k) * cols)
            out[i, c] = np.dot(x[k - hlen:k - hlen + rows, c], filt[:, phase])
    return out


def firwin_table(phases, taps_per_phase):
    """A lowpass interpolation prototype (phases * taps_per_phase - 1 taps, centred) split into
    polyphase columns: the taps of column p weigh the window's samples for the fraction
    p / phases, the window starting taps_per_phase / 2 - 1 samples before the point's sample."""
    h = np.append(signal.firwin(phases * taps_per_phase - 1, 1.0 / phases) * phases, 0.0)
    return h.reshape(taps_per_phase, phases)[:, ::-1].copy()


@pytest.mark.parametrize("dtype", [np.float64, np.float32], ids=["double", "single"])
@pytest.mark.parametrize("shared", [True, False], ids=["shared", "perchannel"])
@pytest.mark.parametrize("source", [1, 2], ids=["dialog", "port"])
def test_linear_against_numpy_interp(source, shared, dtype):
    rng = np.random.default_rng(4)
    x = rng.standard_normal((9, 3)).astype(dtype)
    pts = rng.uniform(-1, 11, (7, 1 if shared else 3))
    pts[0, 0], pts[1, 0] = 9.0, 1.0
    obj = interp_object(source, pts if source == 1 else np.zeros((1, 1)), 1, np.ones((2, 1)))
    y = obj.step(x) if source == 1 else obj.step(x, pts.astype(dtype))
    tol = 1e-6 if dtype == np.float32 else 1e-14
    want = linear_model(x, pts.astype(dtype))
    np.testing.assert_allclose(y, want, rtol=0, atol=tol)
    assert y.dtype == dtype
    assert y[0, 0] == x[-1, 0] and y[1, 0] == x[0, 0]  # the end samples exactly


@pytest.mark.parametrize("dtype", [np.float64, np.float32], ids=["double", "single"])
@pytest.mark.parametrize("shape", [(4, 8), (3, 4), (6, 1)], ids=["even", "odd_rows", "one_phase"])
def test_fir_against_polyphase_model(shape, dtype):
    phases, rows = shape[1], shape[0]
    filt = firwin_table(phases, rows) if rows % 2 == 0 and phases > 1 else np.random.default_rng(1).standard_normal(shape)
    rng = np.random.default_rng(8)
    x = rng.standard_normal((20, 2)).astype(dtype)
    # Every integral point, quarter points and both edges.
    pts = np.concatenate([np.arange(1, 21), np.arange(1, 20) + 0.25, [0.0, 25.0, 19.99]])[:, None]
    y = interp_object(1, pts, 2, filt).step(x)
    tol = 1e-5 if dtype == np.float32 else 1e-13
    np.testing.assert_allclose(y, fir_model(x.astype(np.float64), pts, filt), rtol=0, atol=tol)


def test_fir_interpolates_a_band_limited_signal():
    # 8 phases of 4 taps reconstruct a slow sine between its samples.
    filt = firwin_table(8, 8)
    t = np.arange(1, 65)
    x = np.sin(2 * np.pi * 0.03 * t)[:, None]
    pts = np.arange(10, 50, 0.125)[:, None]
    y = interp_object(1, pts, 2, filt).step(x)
    np.testing.assert_allclose(y[:, 0], np.sin(2 * np.pi * 0.03 * pts[:, 0]), atol=5e-3)


def test_nan_points_and_single_sample_channels():
    y = interp_object(1, np.array([[np.nan], [0.5], [3.0]]), 2, firwin_table(2, 2)).step(np.array([[4.0, 5.0]]))
    assert np.isnan(y[0]).all()
    np.testing.assert_array_equal(y[1:], [[4.0, 5.0], [4.0, 5.0]])


def test_odd_rows_never_leave_the_channel():
    # 3 taps per phase: hlen 1, the window at k = nSamps - 1 would reach one sample past the
    # channel; it falls back to linear interpolation, which the model below reads in bounds.
    filt = np.ones((3, 2))
    x = np.arange(1.0, 7.0).reshape(3, 2)
    y = interp_object(1, np.array([[2.5], [2.0], [1.5]]), 2, filt).step(x)
    np.testing.assert_allclose(y, fir_model(x, np.array([[2.5], [2.0], [1.5]]), filt))
    np.testing.assert_allclose(y[0], [4.0, 5.0])


def test_single_precision_clip_against_a_long_channel():
    # 2^24 + 3 samples round up to 2^24 + 4 in single precision: the clipped point must still
    # land on the last sample.
    n = (1 << 24) + 3
    x = np.zeros((n, 1), dtype=np.float32)
    x[-1] = 7.0
    x[-2] = 3.0
    obj = interp_object(2, np.zeros((1, 1)), 1, np.ones((2, 1)))
    y = obj.step(x, np.array([[2.0 ** 25]], dtype=np.float32))
    assert y[0, 0] == 7.0


def test_range_check():
    x = np.ones((4, 1))
    pts = np.array([[0.0], [5.0], [-1.0], [9.0]])
    with warnings.catch_warnings(record=True) as caught:
        warnings.simplefilter("always")
        interp_object(1, pts, 1, np.ones((2, 1)), 2).step(x)
    # One warning of each kind, in the order the kinds first occur (the catalog's texts).
    texts = [str(w.message) for w in caught if issubclass(w.category, orvane.HostWarning)]
    assert len(texts) == 2 and "below 1" in texts[0] and "beyond" in texts[1], texts
    with pytest.raises(orvane.HostError) as raised:
        interp_object(1, np.array([[4.5]]), 1, np.ones((2, 1)), 3).step(x)
    assert raised.value.id == "dsp:system:interpPtTooBig"
    # Points from the port are checked at every step, before the kernel.
    obj = interp_object(2, np.zeros((1, 1)), 1, np.ones((2, 1)), 3)
    np.testing.assert_array_equal(obj.step(x, np.array([[2.0]])), [[1.0]])
    with pytest.raises(orvane.HostError) as raised:
        obj.step(x, np.array([[0.5]]))
    assert raised.value.id == "dsp:system:interpPtTooSmall"


def error_of(*args, inputs=(np.ones((4, 1)),)):
    try:
        interp_object(*args).step(*inputs)
    except orvane.HostError as e:
        return e.id
    return None


def test_refusals():
    assert error_of(1, np.array([[1.0 + 1j]]), 1, np.ones((2, 1))) == "dsp:system:interpPtsNotReal"
    assert error_of(1, np.array([[1.0]]), 2, np.zeros((0, 0))) == "dsp:system:filterNotRealDblPrc"
    assert error_of(1, np.array([[1.0]]), 1, np.array([[np.nan, 1.0]])) == "dsp:system:filterNotRealDblPrc"
    assert error_of(3, np.array([[1.0]]), 1, np.ones((2, 1))) == "dsphost:param:invalidPopup"
    assert error_of(1, np.array([[1.0]]), 1, np.ones((2, 1)), 4) == "dsphost:param:invalidPopup"
    # Three point channels against two input channels.
    assert error_of(1, np.ones((2, 3)), 1, np.ones((2, 1)), inputs=(np.ones((4, 2)),)) == \
        "dsp:system:inputInterpDimsDiffer"


def run_block(params, x, steps=1):
    blocks = [{"name": "u", "source": "constant", "value": {"class": "double", "real": x.tolist()}, "frame": True},
              {"name": "b", "deliverable": "blk_interpolate", "parameters": params},
              {"name": "y", "sink": "npy"}]
    lines = [{"from": "u", "to": "b:1"}, {"from": "b:1", "to": "y"}]
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "model.json")
        with open(path, "w") as f:
            json.dump({"steps": steps, "blocks": blocks, "lines": lines}, f)
        return orvane.run_model(path)["y"]


def test_block_build_matches_the_system_object():
    x = np.random.default_rng(2).standard_normal((12, 2))
    pts = np.array([[1.0], [2.3], [6.6], [11.9], [12.0]])
    filt = firwin_table(4, 4)
    for mode in (1, 2):
        got = run_block([1, pts.tolist(), mode, filt.tolist(), 1], x)
        want = interp_object(1, pts, mode, filt).step(x)
        np.testing.assert_array_equal(np.reshape(got, want.shape), want)
