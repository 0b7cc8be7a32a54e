"""blk_arrayvector: Y = A op V along dimension d, against numpy broadcasting (bit for bit: one
operation per element; complex by real by parts), V from the dialog (tuned) or a port, fixed
point against an exact model, the refusals, and sob_arrayvector against the block."""

import os
import sys

import numpy as np
import pytest

import orvane

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "elementary"))
from math_model import FixedPoint, VariableFrames, error_of, integer_signal, run_block  # noqa: E402

rng = np.random.default_rng(41)
MUL, DIV, ADD, SUB = 1, 2, 3, 4


def params(op=MUL, d=1, source=1, v=0.0, vset=(0, 16, 14), prod=(0, 32, 28), acc=(0, 32, 28), out=(0, 16, 12),
           rounding=1, overflow=2):
    return [op, d, source, v, [], [], [], [], *vset, *prod, *acc, *out, rounding, overflow]


def expected(op, a, v, d):
    shape = [1, 1]
    shape[d - 1] = -1
    vb = v.reshape(shape)
    if op == DIV and np.iscomplexobj(a) and not np.iscomplexobj(v):
        return (a.real / vb) + 1j * (a.imag / vb)
    return {MUL: a * vb, DIV: a / vb, ADD: a + vb, SUB: a - vb}[op]


def data(dtype, shape, complex_):
    x = rng.standard_normal(shape)
    if complex_:
        x = x + 1j * rng.standard_normal(shape)
        return x.astype(np.result_type(dtype, np.complex64))
    return x.astype(dtype)


@pytest.mark.parametrize("dtype", [np.float64, np.float32])
@pytest.mark.parametrize("op", [MUL, DIV, ADD, SUB])
@pytest.mark.parametrize("a_complex, v_complex", [(0, 0), (1, 0), (0, 1), (1, 1)])
@pytest.mark.parametrize("d", [1, 2])
def test_port_v_against_broadcasting(dtype, op, a_complex, v_complex, d):
    if op == DIV and v_complex:
        return  # refused: see test_division_by_a_complex_v
    a = data(dtype, (2, 3, 4), a_complex)
    v = data(dtype, (2, (3, 4)[d - 1]), v_complex)
    (y,) = run_block("blk_arrayvector", params(op=op, d=d), [a, v])
    for s in range(2):
        e = expected(op, a[s], v[s], d)
        np.testing.assert_array_equal(y.reshape(a.shape)[s], e.astype(y.dtype))


def test_dialog_v_and_tuning():
    a = rng.standard_normal((3, 2, 3))
    (y,) = run_block("blk_arrayvector", params(op=ADD, d=2, source=2, v=[1.0, 2.0, 3.0]), [a],
                     tune=[(1, 3, [10.0, 20.0, 30.0])])
    y = y.reshape(a.shape)
    np.testing.assert_array_equal(y[0], a[0] + [1.0, 2.0, 3.0])
    np.testing.assert_array_equal(y[1:], a[1:] + [10.0, 20.0, 30.0])


def test_one_dimensional_input_along_dimension_two_uses_one_v():
    a = rng.standard_normal((2, 5))
    (y,) = run_block("blk_arrayvector", params(op=SUB, d=2, source=2, v=[0.5]), [a])
    np.testing.assert_array_equal(y.ravel(), (a - 0.5).ravel())


def test_real_times_complex_with_infinite_imaginary_part():
    v = {"real": [[2.0]], "imag": [["inf"]]}
    (y,) = run_block("blk_arrayvector", params(op=MUL, d=2, source=2, v=v), [np.array([[3.0]])])
    assert np.isnan(y.ravel()[0].real) and np.isinf(y.ravel()[0].imag)


def test_division_by_zero_gives_infinities():
    (y,) = run_block("blk_arrayvector", params(op=DIV, source=2, v=[0.0, 2.0]), [np.array([[[1.0], [4.0]]])])
    assert y.ravel().tolist() == [np.inf, 2.0]


@pytest.mark.parametrize("op", [MUL, ADD, SUB, DIV])
def test_fixed_point(op):
    qa = np.round(rng.uniform(-1, 1, (2, 3, 2)) * 2 ** 12)  # A: 16 bits, fraction 12
    qv = np.round(rng.uniform(0.25, 1, (2, 3)) * 2 ** 12)
    if op == DIV:
        qv[0, 1] = 0  # a zero divisor: the output type's largest magnitude, no trap
    (y,) = run_block("blk_arrayvector", params(op=op, out=(0, 32, 20)),
                     [FixedPoint(qa / 2 ** 12, 16, 12), FixedPoint(qv / 2 ** 12, 16, 12)])
    y = y.reshape(qa.shape)
    a, v = qa.astype(object), qv.astype(object)[:, :, None]
    if op == MUL:
        exact = a * v * 2 ** (20 - 24)  # the 32-bit product of fraction 28 holds it exactly
        e = np.vectorize(lambda x: -((-x) // 1))(exact)  # popup 1: ceiling
    elif op in (ADD, SUB):
        e = (a + v if op == ADD else a - v) * 2 ** (20 - 12)
    else:
        def quotient(n, dd):
            if dd == 0:
                return 2 ** 31 - 1 if n > 0 else (-2 ** 31 if n < 0 else 0)
            return -((-(n * 2 ** 20)) // dd)
        e = np.vectorize(quotient)(a, v)
    np.testing.assert_array_equal(y, np.asarray(e, float))


@pytest.mark.parametrize("settings, inputs, message", [
    (dict(d=3), [np.ones((1, 2, 3)), np.ones((1, 1))], "dsp:block:multiplyAlongDimWrong"),
    (dict(op=ADD, d=3), [np.ones((1, 4)), np.ones((1, 1))], "dsp:block:addAlongDimWrong"),
    (dict(d=2, source=2, v=[1.0, 2, 3, 4]), [np.ones((1, 4, 3))], "dsp:block:widthVSetNotLenA"),
    (dict(d=2), [np.ones((1, 4, 3)), np.ones((1, 4))], "dsp:block:widthVInNotLenA"),
    (dict(op=DIV, source=2, v={"real": [[1.0]], "imag": [[1.0]]}), [np.ones((1, 1))], "dsp:block:vecVNotReal"),
    (dict(d=1), [np.ones((1, 2, 2)), np.ones((1, 2, 2))], "dspshared:block:inputFullMatrix"),
    (dict(op=5), [np.ones((1, 2)), np.ones((1, 2))], "dsphost:param:invalidPopup"),
    (dict(vset=(0, 1, 0)), [np.ones((1, 2)), np.ones((1, 2))], "dspshared:block:sgnFixptWdLenWrong1"),
    (dict(rounding=8), [np.ones((1, 2)), np.ones((1, 2))], "dsphost:param:invalidPopup"),
])
def test_refusals(settings, inputs, message):
    assert error_of("blk_arrayvector", params(**settings), inputs) == message


def test_division_by_a_complex_v():
    v = (np.ones((1, 2)) + 1j).astype(complex)
    assert error_of("blk_arrayvector", params(op=DIV), [np.ones((1, 2)), v]) == "dsp:block:vecVNotReal"


@pytest.mark.parametrize("op", [MUL, ADD])
def test_system_object_matches_the_block(op):
    a = rng.standard_normal((3, 4))
    v = rng.standard_normal(3)
    p = params(op=op, source=2, v=list(v))
    (block,) = run_block("blk_arrayvector", p, [a[None]])
    p_object = [np.array(x, float) if isinstance(x, list) else x for x in p]
    with orvane.SystemObject("sob_arrayvector", *p_object) as o:
        out = o.step(a)
    np.testing.assert_array_equal(np.asarray(out).reshape(a.shape), block.reshape(a.shape))
    np.testing.assert_array_equal(block.reshape(a.shape), a * v[:, None] if op == MUL else a + v[:, None])


def test_system_object_compiled_data_info():
    p = [np.array(x, float) if isinstance(x, list) else x for x in params(op=ADD, source=2, v=[1.0, 2.0])]
    with orvane.SystemObject("sob_arrayvector", *p) as o:
        o.step(np.ones((2, 3)))
        info = o.compiled_data_info()
    assert set(info) == {"OutputDataType", "AccumulatorDataType", "VectorDataType"}
    p[0] = MUL
    with orvane.SystemObject("sob_arrayvector", *p) as o:
        o.step(np.ones((2, 3)))
        with pytest.raises(orvane.HostError) as err:
            o.compiled_data_info()
    assert err.value.id == "dsp:system:SystemObjectNotSupported"



# Built-in integer A (and a port V of the same type) against the same values as fixed point of
# fraction length 0: (dtype, complex, operation, V source, settings, rounding popup, overflow
# popup). The output takes the product's or the accumulator's type, so that only that
# intermediate rounds and overflows, and the case's modes give other values than floor and wrap.
INTEGER_CASES = [
    (np.int8, False, MUL, 1, dict(prod=(0, 8, 1), out=(3, 0, 0)), 4, 2),
    (np.int16, False, MUL, 1, dict(prod=(0, 16, -1), out=(3, 0, 0)), 1, 2),
    (np.int32, False, MUL, 1, dict(prod=(0, 32, -1), out=(3, 0, 0)), 5, 1),
    (np.int16, True, MUL, 1, dict(prod=(0, 16, -2), acc=(0, 16, -3), out=(4, 0, 0)), 4, 2),
    (np.int16, False, MUL, 2, dict(vset=(0, 16, 12), prod=(0, 16, 1), out=(3, 0, 0)), 1, 2),
    (np.int8, False, ADD, 2, dict(vset=(0, 16, 12), acc=(0, 8, 1), out=(0, 16, 0)), 4, 2),
]


def integer_operands(dtype, complex_, source, op):
    info = np.iinfo(dtype)
    r = np.random.default_rng([np.dtype(dtype).itemsize, op, source, complex_])

    def draw(shape):
        x = r.integers(info.min, info.max, shape, endpoint=True)
        return x + 1j * r.integers(info.min, info.max, shape, endpoint=True) if complex_ else x

    if source == 2:
        return [draw((2, 3, 2))], [0.37, -1.61, 2.3]
    return [draw((2, 3, 2)), draw((2, 3, 1))], 0.0


@pytest.mark.parametrize("dtype, complex_, op, source, settings, rounding, overflow", INTEGER_CASES,
                         ids=["%s%s-op%d-v%d" % (np.dtype(c[0]).name, "-complex" if c[1] else "", c[2], c[3])
                              for c in INTEGER_CASES])
def test_integer_input_is_fixed_point_of_fraction_zero(dtype, complex_, op, source, settings, rounding, overflow):
    ports, dialog_v = integer_operands(dtype, complex_, source, op)
    p = params(op=op, source=source, v=dialog_v, rounding=rounding, overflow=overflow, **settings)
    fixed = [integer_signal(x, dtype, fixed_point=True) for x in ports]
    (y,) = run_block("blk_arrayvector", p, [integer_signal(x, dtype) for x in ports], steps=2)
    (want,) = run_block("blk_arrayvector", p, fixed, steps=2)
    np.testing.assert_array_equal(y, want)
    (floor_wrap,) = run_block("blk_arrayvector", p[:-2] + [3, 1], fixed, steps=2)
    assert not np.array_equal(want, floor_wrap), "the case must round or overflow an intermediate"
    if complex_:
        return
    # The system object, on the integer and on the fixed-point A, gives the block's values.
    bits = 8 * np.dtype(dtype).itemsize
    p_object = [np.array(x, float) if isinstance(x, list) else x for x in p]
    for as_input in (lambda x: x.astype(dtype), lambda x: orvane.fixed_point(x, True, bits, 0)):
        with orvane.SystemObject("sob_arrayvector", *p_object) as o:
            steps = [o.step(*[as_input(x[s]) for x in ports]).stored_integers for s in range(2)]
        np.testing.assert_array_equal(np.stack(steps).reshape(y.shape), y)


# The integer cases whose output takes the product's or the accumulator's type, and an addition
# whose output takes the accumulator's.
SAME_AS_INTERMEDIATE_CASES = [c for c in INTEGER_CASES if c[4]["out"][0] in (3, 4)] + [
    (np.int16, False, ADD, 1, dict(acc=(0, 16, 1), out=(4, 0, 0)), 4, 2),
]


@pytest.mark.parametrize("override, floating", [("double", np.float64), ("single", np.float32)])
@pytest.mark.parametrize("dtype, complex_, op, source, settings, rounding, overflow", SAME_AS_INTERMEDIATE_CASES,
                         ids=["%s%s-op%d-v%d-out%d" % (np.dtype(c[0]).name, "-complex" if c[1] else "", c[2], c[3],
                                                       c[4]["out"][0]) for c in SAME_AS_INTERMEDIATE_CASES])
def test_output_same_as_an_intermediate_takes_a_floating_override(override, floating, dtype, complex_, op, source,
                                                                  settings, rounding, overflow):
    """Under a double or single override an integer A stays integer while the product and the
    accumulator become floating: an output of the same type as one of them is of that floating
    type (it was left untyped, and the host's double default was refused), with the values of an
    output that has a setting of its own, which the override makes floating too."""
    ports, dialog_v = integer_operands(dtype, complex_, source, op)
    inputs = [integer_signal(x, dtype) for x in ports]
    run = dict(settings={"data_type_override": override}, steps=2)
    same = params(op=op, source=source, v=dialog_v, rounding=rounding, overflow=overflow, **settings)
    own = params(op=op, source=source, v=dialog_v, rounding=rounding, overflow=overflow, **{**settings, "out": (0, 16, 0)})
    (y,) = run_block("blk_arrayvector", same, inputs, **run)
    (want,) = run_block("blk_arrayvector", own, inputs, **run)
    assert y.dtype == want.dtype == (np.result_type(floating, np.complex64) if complex_ else floating)
    np.testing.assert_array_equal(y, want)

ROWS = [5, 0, 2, 1, 3, 4, 5, 1]


@pytest.mark.parametrize("dtype, a_complex", [(np.float64, 0), (np.float32, 0), (np.float64, 1)])
@pytest.mark.parametrize("op", [MUL, DIV, ADD])
def test_variable_size_frames_in_model_and_system_object(dtype, a_complex, op):
    """Frames of three channels with 5, 0, 2, 1, ... rows, V along the channels: each step
    computes its own rows and keeps their size, in a model and in sob_arrayvector made with
    variable_size=True."""
    v = np.array([0.5, -1.5, 2.0], dtype)
    frames = VariableFrames(data(dtype, (sum(ROWS), 3), a_complex), ROWS)
    p = params(op=op, d=2, source=2, v=list(v.astype(float)))
    parts = frames.steps()
    (y,) = run_block("blk_arrayvector", p, [frames])
    assert y.dtype == frames.signal.dtype
    want = np.concatenate([expected(op, part, v, 2).astype(y.dtype) for part in parts])
    np.testing.assert_array_equal(y, want)
    p_object = [np.array(x, float) if isinstance(x, list) else x for x in p]
    with orvane.SystemObject("sob_arrayvector", *p_object, variable_size=True, max_shapes=[[5, 3]]) as o:
        for part in parts:
            out = np.asarray(o.step(part))
            assert out.shape == part.shape
            np.testing.assert_array_equal(out, expected(op, part, v, 2).astype(y.dtype))
