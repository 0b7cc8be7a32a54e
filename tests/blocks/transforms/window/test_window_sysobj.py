"""sob_window: applying is bit for bit the NumPy product of the input and the host function's
window; generating gives the scipy.signal.windows values; both at once; tuning; refusals."""

import numpy as np
import pytest
from scipy.signal import windows

import orvane

# mode, length, sample mode, sample time, type, sampling, attenuation, beta, sidelobes, level,
# user name, user flag, user args, generated-window type (13 .. 17), fixed-point settings
# (18 .. 26), rounding, overflow
PARAMS = [1, 8, 1, 1, 6, 1, 50, 5, 4, -30, "", 0, 0, 0, 1, 0, 16, 15, 2, 16, 15, 2, 32, 30, 2, 16, 15, 3, 1]


def params(**kw):
    p = list(PARAMS)
    for k, v in kw.items():
        p[int(k[1:])] = v
    return [v if isinstance(v, str) else float(v) for v in p]


def window_object(**kw):
    return orvane.SystemObject("sob_window", *params(**kw))


def host_window(wtype, n, **kw):
    p = params(p4=wtype, **kw)
    return np.ravel(orvane.call_function("hollabwinfcn2get", p[4], float(n), *p[5:13]))


def rand(rng, shape, dtype):
    a = rng.standard_normal(shape)
    if np.issubdtype(dtype, np.complexfloating):
        a = a + 1j * rng.standard_normal(shape)
    return a.astype(dtype)


@pytest.mark.parametrize("dtype", [np.float64, np.float32, np.complex128, np.complex64])
@pytest.mark.parametrize("wtype,extra", [(1, {}), (2, {"p5": 2}), (4, {"p6": 60}), (8, {"p7": 2.5}),
                                         (9, {"p8": 3, "p9": -40}), (10, {})])
def test_apply_is_the_numpy_product(wtype, extra, dtype):
    rng = np.random.default_rng(wtype)
    real = np.float32 if dtype in (np.float32, np.complex64) else np.float64
    for shape in [(16, 1), (7, 3)]:
        x = rand(rng, shape, dtype)
        w = host_window(wtype, shape[0], **extra).astype(real)
        y = window_object(p4=wtype, **extra).step(x)
        assert y.dtype == x.dtype
        np.testing.assert_array_equal(y, w[:, None] * x)


def test_three_dimensional_input_is_windowed_per_column():
    x = np.random.default_rng(2).standard_normal((8, 2, 3))
    y = window_object().step(x)
    np.testing.assert_array_equal(y, host_window(6, 8)[:, None, None] * x)


@pytest.mark.parametrize("wtype,ref", [(5, lambda n: windows.hamming(n, sym=False)), (3, windows.boxcar),
                                       (9, lambda n: windows.taylor(n, 4, 30))])
def test_generate(wtype, ref):
    y = window_object(p0=2, p1=9, p4=wtype, p5=2).step()
    assert y.shape == (9, 1)
    np.testing.assert_allclose(y.ravel(), ref(9), rtol=0, atol=1e-10)


def test_generate_in_single_precision():
    y = window_object(p0=2, p1=6, p15=1).step()
    assert y.dtype == np.float32
    np.testing.assert_array_equal(y.ravel(), host_window(6, 6).astype(np.float32))


def test_generate_and_apply_with_tuning():
    x = np.random.default_rng(3).standard_normal((8, 2))
    obj = window_object(p0=3, p4=8, p7=3.0)
    applied, w = obj.step(x)
    np.testing.assert_allclose(w.ravel(), windows.kaiser(8, 3.0), atol=1e-12)
    np.testing.assert_array_equal(applied, w * x)
    obj.tune(7, 6.0)
    applied, w = obj.step(x)
    np.testing.assert_allclose(w.ravel(), windows.kaiser(8, 6.0), atol=1e-12)
    np.testing.assert_array_equal(applied, w * x)


def error_of(*inputs, **kw):
    try:
        window_object(**kw).step(*inputs)
    except orvane.HostError as e:
        return e.id
    return None


X = np.ones((8, 1))


@pytest.mark.parametrize("kw,inputs,want", [
    ({"p0": 2, "p1": 0}, (), "dsp:system:winLenNotIntSclGt0"),
    ({"p0": 2, "p1": 2.5}, (), "dsp:system:winLenNotIntSclGt0"),
    ({"p0": 2, "p3": 0}, (), "dspshared:system:sampleTimeNotDiscrete"),
    ({"p4": 4, "p6": -1}, (X,), "dsp:system:stopbdAttenNeg"),
    ({"p4": 9, "p9": 0.5}, (X,), "dsp:system:maxSidelobNotLe0"),
    ({"p4": 9, "p8": 0}, (X,), "dsp:system:numSidelobsNotGt0"),
    ({"p4": 12}, (X,), "dsphost:param:invalidPopup"),
    ({"p13": 2}, (X,), "dspshared:system:custFloatArgWrong"),
    ({"p15": 9}, (X,), "dspshared:system:dataTypeUnknown"),
    ({"p18": 0, "p19": 1}, (X,), "dspshared:system:sgnFixptWdLenWrong1"),
    ({"p27": 8}, (X,), "dsphost:param:invalidPopup"),
    # A user-defined window whose function the host does not know.
    ({"p4": 11, "p10": "noSuchWindow"}, (X,), "dsp:system:winFncCallInvalid"),
])
def test_refusals(kw, inputs, want):
    assert error_of(*inputs, **kw) == want


def test_mode_one_and_three_ignore_the_generation_parameters():
    assert error_of(X, p1=0, p3=0) is None
    assert error_of(X, p0=3, p1=-4) is None
    assert error_of(p0=2, p3=-1) is None


def test_fixed_point_input_is_refused():
    assert error_of(np.ones((8, 1), dtype=np.int16)) is not None


def test_variable_size_input_uses_the_decimated_window():
    # Periodic Hann: a window computed for 64 rows serves every row count that divides 64.
    obj = orvane.SystemObject("sob_window", *params(p5=2), variable_size=True, max_shapes=[(64, 2)])
    w = host_window(6, 64, p5=2)
    x = np.random.default_rng(5).standard_normal((64, 2))
    np.testing.assert_array_equal(obj.step(x), w[:, None] * x)
    np.testing.assert_array_equal(obj.step(x[:16]), w[::4, None] * x[:16])
    np.testing.assert_array_equal(obj.step(x[:1]), x[:1])  # one row passes through
    with pytest.raises(orvane.HostError) as raised:
        obj.step(x[:24])
    assert raised.value.id == "dsp:system:varRowDimNotFracMax"


@pytest.mark.parametrize("kw,want", [({"p5": 1}, "dsp:system:winTypeNotSuppVarDim"),
                                     ({"p4": 8}, "dsp:system:winTypeNotSuppVarDim"),
                                     ({"p0": 3, "p5": 2}, "dsp:system:applyWindowNotSet")])
def test_variable_size_refusals(kw, want):
    with pytest.raises(orvane.HostError) as raised:
        orvane.SystemObject("sob_window", *params(**kw), variable_size=True).step(np.ones((8, 1)))
    assert raised.value.id == want
