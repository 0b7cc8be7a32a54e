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


class RealWorld:
    """An object whose fixed-point outputs are read as their real-world values."""

    def __init__(self, obj):
        self.obj = obj

    def step(self, *inputs):
        y = self.obj.step(*inputs)
        real = lambda v: v.to_float() if isinstance(v, orvane.FixedPoint) else v
        return tuple(real(v) for v in y) if isinstance(y, tuple) else real(y)

    def tune(self, index, value):
        self.obj.tune(index, value)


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
    obj.tune(8, 6.0)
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


# Fixed point: a Q15 window, full-precision products and the product type as output, so that
# nothing rounds: every output is the exact integer product of the input and the stored window.
EXACT = dict(p18=0, p19=16, p20=15, p21=5, p24=3)


def q15(values):
    stored = np.asarray(values) * 2.0**15
    assert np.array_equal(stored, np.round(stored)) and stored.max() < 2**15
    return stored.astype(np.int64)


@pytest.mark.parametrize("dtype,shape", [(np.int16, (16, 1)), (np.int8, (8, 3)), (np.int32, (6, 2))])
def test_fixed_point_without_rounding_is_the_exact_integer_product(dtype, shape):
    info = np.iinfo(dtype)
    x = np.random.default_rng(3).integers(info.min, info.max, shape, dtype=dtype, endpoint=True)
    x[0, 0] = info.min
    y, w = RealWorld(window_object(p0=3, **EXACT)).step(x)
    stored = q15(w[:, 0])
    # The window output holds the host window rounded to Q15 (1.0 saturates to the largest value).
    expected = np.clip(np.round(host_window(6, shape[0]) * 2.0**15), -2**15, 2**15 - 1)
    np.testing.assert_array_equal(stored, expected)
    np.testing.assert_array_equal(y * 2.0**15, x.astype(np.int64) * stored[:, None])


def test_fixed_point_output_in_the_input_type_rounds_and_saturates():
    # Output mode 2: the products (Q15) go back to int16 with the rounding and overflow popups.
    x = np.array([[-32768], [32767], [3], [-3], [5], [-5], [100], [7]], dtype=np.int16)
    w = q15(RealWorld(window_object(p0=3, **EXACT)).step(x)[1][:, 0])
    exact = x.astype(np.int64)[:, 0] * w / 2.0**15
    nearest = lambda v: np.floor(v + 0.5)  # ties toward +inf
    for rounding, rule in [(1, np.ceil), (3, np.floor), (4, nearest), (7, np.trunc)]:
        y = RealWorld(window_object(**dict(EXACT, p24=2, p27=rounding))).step(x)
        assert y.dtype == np.int16
        np.testing.assert_array_equal(y[:, 0], np.clip(rule(exact), -32768, 32767), err_msg=f"rounding {rounding}")
    # Into 8 bits: overflow popup 2 saturates, 1 wraps.
    floor8 = np.floor(exact)
    y = RealWorld(window_object(**dict(EXACT, p24=0, p25=8, p26=0, p27=3, p28=2))).step(x)
    np.testing.assert_array_equal(y[:, 0], np.clip(floor8, -128, 127))
    y = RealWorld(window_object(**dict(EXACT, p24=0, p25=8, p26=0, p27=3, p28=1))).step(x)
    np.testing.assert_array_equal(y[:, 0], (floor8.astype(np.int64) + 128) % 256 - 128)


def test_fixed_point_tuning_rebinds_the_new_window():
    obj = RealWorld(window_object(p0=3, p4=8, p7=1.0, **EXACT))
    x = np.random.default_rng(8).integers(-2**15, 2**15, (12, 2), dtype=np.int16)
    for beta in [1.0, 6.0]:
        if beta != 1.0:
            obj.tune(8, beta)
        y, w = obj.step(x)
        stored = q15(w[:, 0])
        np.testing.assert_array_equal(stored, np.clip(np.round(host_window(8, 12, p7=beta) * 2.0**15), -2**15, 2**15 - 1))
        np.testing.assert_array_equal(y * 2.0**15, x.astype(np.int64) * stored[:, None])


def test_fixed_point_variable_size_input_uses_the_decimated_window():
    obj = RealWorld(orvane.SystemObject("sob_window", *params(p5=2, **EXACT), variable_size=True, max_shapes=[(16, 2)]))
    x = np.random.default_rng(6).integers(-2**15, 2**15, (16, 2), dtype=np.int16)
    w = q15(RealWorld(window_object(p0=3, p5=2, **EXACT)).step(x)[1][:, 0])
    np.testing.assert_array_equal(obj.step(x) * 2.0**15, x.astype(np.int64) * w[:, None])
    np.testing.assert_array_equal(obj.step(x[:4]) * 2.0**15, x[:4].astype(np.int64) * w[::4, None])
    np.testing.assert_array_equal(obj.step(x[:1]), x[:1])  # one row passes through


@pytest.mark.parametrize("x,kw,message", [
    (np.ones((8, 1), dtype=np.int16), dict(p24=1), "dsp:system:outFixptSettngsInvalid"),
    (np.ones((8, 1), dtype=np.uint16), {}, "dsphost:dataType:unsupported"),
    (np.ones((8, 1), dtype=np.int16), dict(p21=0, p22=200), "dspshared:system:sgnFixptWdLenWrong1"),
])
def test_fixed_point_refusals(x, kw, message):
    assert error_of(x, **kw) == message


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


@pytest.mark.parametrize("dtype", [np.float64, np.float32])
def test_variable_size_first_frame_below_the_largest(dtype):
    # The object is set up from a frame smaller than its largest: the window keeps the largest
    # row count and is decimated from the first step on.
    obj = orvane.SystemObject("sob_window", *params(p5=2), variable_size=True, max_shapes=[(64, 2)])
    w = host_window(6, 64, p5=2).astype(dtype)
    x = np.random.default_rng(7).standard_normal((64, 2)).astype(dtype)
    np.testing.assert_array_equal(obj.step(x[:8]), w[::8, None] * x[:8])
    np.testing.assert_array_equal(obj.step(x), w[:, None] * x)


@pytest.mark.parametrize("kw,want", [({"p5": 1}, "dsp:system:winTypeNotSuppVarDim"),
                                     ({"p4": 8}, "dsp:system:winTypeNotSuppVarDim"),
                                     ({"p0": 3, "p5": 2}, "dsp:system:applyWindowNotSet")])
def test_variable_size_refusals(kw, want):
    with pytest.raises(orvane.HostError) as raised:
        orvane.SystemObject("sob_window", *params(**kw), variable_size=True).step(np.ones((8, 1)))
    assert raised.value.id == want


@pytest.mark.parametrize("cplx", [False, True], ids=["real", "complex"])
def test_variable_size_rows_changing_every_step(cplx):
    # Row counts dividing the largest, an empty frame and one row among them, each windowed from
    # its own rows.
    obj = orvane.SystemObject("sob_window", *params(p5=2), variable_size=True, max_shapes=[(16, 2)])
    w = host_window(6, 16, p5=2)
    rng = np.random.default_rng(8)
    for r in [16, 0, 4, 1, 8, 2, 16]:
        x = rng.standard_normal((r, 2)) + (1j * rng.standard_normal((r, 2)) if cplx else 0)
        y = obj.step(x)
        assert y.shape == (r, 2)
        np.testing.assert_array_equal(y, x if r <= 1 else w[::16 // r, None] * x)
