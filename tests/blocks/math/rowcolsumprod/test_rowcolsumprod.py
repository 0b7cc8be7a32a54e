"""blk_rowcolsumprod against numpy: each row, column or whole-input sum or product is the last
element of the sequential numpy.cumsum / cumprod along that axis of the column-major frame, bit
for bit; fixed point against exact integers; the refused settings."""

import os
import sys

import numpy as np
import pytest

import orvane

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shared"))
from sumprod_model import frames, run, samples  # noqa: E402

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "elementary"))
from math_model import VariableFrames, integer_signal, run_block  # noqa: E402

PER_ROW, PER_COLUMN, WHOLE = 1, 2, 3
SUM, PROD = 1, 2


def params(direction=PER_ROW, op=SUM, inter=(2, 16, 15), prod=(2, 16, 15), acc=(2, 16, 15), out=(2, 16, 15),
           rounding=3, overflow=1):
    return [direction, op, 0, 0, *inter, *prod, *acc, *out, rounding, overflow]


def cmul(a, b):
    return (a.real * b.real - a.imag * b.imag) + 1j * (a.real * b.imag + a.imag * b.real)


def reduce_last(x, op, axis):
    """The sequential reduction along axis (x moved so that axis is first)."""
    y = np.moveaxis(x, axis, 0)
    acc = y[0].copy()
    for k in range(1, y.shape[0]):
        if op == SUM:
            acc = (acc + y[k]).astype(x.dtype)
        elif np.iscomplexobj(x):
            acc = cmul(acc, y[k]).astype(x.dtype)
        else:
            acc = (acc * y[k]).astype(x.dtype)
    return acc


def data(rng, shape, dtype):
    x = rng.uniform(-2, 2, shape)
    if np.iscomplexobj(dtype(0)):
        x = x + 1j * rng.uniform(-2, 2, shape)
    return x.astype(dtype)


@pytest.mark.parametrize("dtype", [np.float64, np.float32, np.complex128, np.complex64])
@pytest.mark.parametrize("op", [SUM, PROD])
@pytest.mark.parametrize("direction", [PER_ROW, PER_COLUMN, WHOLE])
@pytest.mark.parametrize("shape", [(3, 5), (2, 2), (4, 3), (1, 6), (6, 1)])
def test_reductions(dtype, op, direction, shape):
    rng = np.random.default_rng(11)
    steps = 3
    x = data(rng, (steps,) + shape, dtype)
    y = run("blk_rowcolsumprod", params(direction, op), [frames(x)], steps).reshape(steps, -1)
    assert y.dtype == dtype
    for s in range(steps):
        if direction == WHOLE:
            want = reduce_last(x[s].reshape(-1, order="F"), op, 0).reshape(1)
        else:
            want = reduce_last(x[s], op, 1 if direction == PER_ROW else 0)
        np.testing.assert_array_equal(y[s], want.reshape(-1))


@pytest.mark.parametrize("direction", [PER_ROW, PER_COLUMN, WHOLE])
@pytest.mark.parametrize("op", [SUM, PROD])
def test_vector_input_reduces_all_its_elements(direction, op):
    x = np.array([[1.5, -2.0, 3.0, 0.5, 2.0], [1.0, 1.0, 1.0, 1.0, 1.0]])
    y = run("blk_rowcolsumprod", params(direction, op), [samples(x)], 2)
    assert y.shape == (2, 1)
    np.testing.assert_array_equal(y[:, 0], reduce_last(x, op, 1))


def test_scalar_is_copied():
    x = np.array([[2.5], [-1.0]])
    for direction in (PER_ROW, PER_COLUMN, WHOLE):
        for op in (SUM, PROD):
            np.testing.assert_array_equal(run("blk_rowcolsumprod", params(direction, op), [samples(x)], 2), x)


def test_whole_sum_starts_from_zero():
    """The whole-input sum adds every element to zero: a sum of negative zeros is +0."""
    y = run("blk_rowcolsumprod", params(WHOLE), [frames(np.full((1, 2, 2), -0.0))], 1)
    assert y.reshape(-1)[0] == 0 and not np.signbit(y.reshape(-1)[0])


Q8 = {"signed": True, "word_length": 16, "fraction_length": 8}


@pytest.mark.parametrize("direction", [PER_ROW, PER_COLUMN, WHOLE])
def test_fixed_point_sum_is_exact(direction):
    rng = np.random.default_rng(12)
    q = rng.integers(-3000, 3000, (2, 3, 4))
    p = params(direction, SUM, acc=(0, 24, 8), out=(0, 24, 8))
    y = run("blk_rowcolsumprod", p, [frames(q / 256.0, fixed_point=Q8)], 2).reshape(2, -1)
    for s in range(2):
        want = q[s].sum() if direction == WHOLE else q[s].sum(axis=1 if direction == PER_ROW else 0)
        np.testing.assert_array_equal(y[s], np.reshape(want, -1))


def test_fixed_point_product_types():
    """Per-row products of three factors: product output 32 bits (fraction 16, exact), the
    intermediate product 16 bits (fraction 6) floored, the output 16 bits (fraction 4) floored."""
    x = np.array([[1.5, -2.25, 3.0], [0.75, 2.5, -1.5], [1.25, 1.25, 1.25]]).reshape(1, 3, 3)
    p = params(PER_ROW, PROD, inter=(0, 16, 6), prod=(0, 32, 16), acc=(0, 32, 16), out=(0, 16, 4))
    y = run("blk_rowcolsumprod", p, [frames(x, fixed_point=Q8)], 1).reshape(-1)
    for r in range(3):
        a, b, c = x[0, r]
        inter = np.floor(a * b * 64) / 64
        assert y[r] == np.floor(inter * c * 16), r


@pytest.mark.parametrize("index, value, message", [
    (0, 4, "dsphost:param:invalidPopup"),
    (1, 3, "dsphost:param:invalidPopup"),
    (5, 0, "dspshared:block:fixptWdLenWrong"),
    (9, 1.5, "dspshared:block:fixptFracLenNotInt1"),
    (11, 200, "dspshared:block:fixptWdLenWrong"),
    (16, 0, "dsphost:param:invalidPopup"),
    (17, 3, "dsphost:param:invalidPopup"),
])
def test_refused_parameters(index, value, message):
    p = params(inter=(0, 16, 6), prod=(0, 16, 6), acc=(0, 16, 6))
    p[index] = value
    with pytest.raises(orvane.HostError) as err:
        run("blk_rowcolsumprod", p, [samples(np.ones((1, 2)))], 1)
    assert err.value.id == message


@pytest.mark.parametrize("settings, message", [
    (dict(op=PROD, inter=(0, 1, 0)), "dspshared:block:sgnFixptWdLenWrong1"),
    (dict(out=(1, 16, 0)), "dspshared:block:fixptOutTypeError"),
    (dict(op=SUM, prod=(5, 16, 0), out=(3, 16, 0)), "dsp:block:matSumNoOutAttributes"),
    (dict(op=PROD, prod=(1, 16, 0), out=(3, 16, 0)), "dspshared:block:outFixptTypeFailed"),
])
def test_refused_fixed_point_settings(settings, message):
    with pytest.raises(orvane.HostError) as err:
        run("blk_rowcolsumprod", params(PER_ROW, **settings), [frames(np.ones((1, 3, 3)), fixed_point=Q8)], 1)
    assert err.value.id == message


@pytest.mark.parametrize("dtype, message", [
    (np.int8, "dspshared:block:sgnFixptWdLenWrong1"),  # a signed integer is signed fixed point
    (np.int16, "dspshared:block:sgnFixptWdLenWrong1"),
    (np.int32, "dspshared:block:sgnFixptWdLenWrong1"),
    (np.uint8, None),  # an unsigned intermediate product may have one bit
])
def test_integer_input_with_a_one_bit_intermediate_product(dtype, message):
    try:
        run("blk_rowcolsumprod", params(PER_ROW, PROD, inter=(0, 1, 0)), [frames(np.ones((1, 3, 3), dtype))], 1)
    except orvane.HostError as e:
        assert e.id == message
    else:
        assert message is None


def test_internal_rules():
    """Accumulator by the internal rule: 11 additions of the whole 4 x 3 input need 4 more bits,
    so 12 values of the largest magnitude still sum exactly; full-precision products."""
    q = np.full((1, 4, 3), 32767)
    y = run("blk_rowcolsumprod", params(WHOLE, SUM, acc=(5, 0, 0), out=(4, 0, 0)), [frames(q / 256.0, fixed_point=Q8)], 1)
    assert y.reshape(-1)[0] == 12 * 32767
    q = np.array([[[-32768, 32767]]])
    y = run("blk_rowcolsumprod", params(PER_ROW, PROD, prod=(5, 0, 0), out=(3, 0, 0)), [frames(q / 256.0, fixed_point=Q8)], 1)
    assert y.reshape(-1)[0] == -32768 * 32767


@pytest.mark.parametrize("op, direction", [(PROD, WHOLE), (SUM, PER_COLUMN), (PROD, PER_ROW)])
def test_variable_size_input_reduces_its_current_elements(op, direction):
    """A variable-size vector (at most 4 elements, holding 1, 2, ..., n at its n-th hit) reduces
    the elements it holds at each step, not the stale ones beyond."""
    import json
    import tempfile
    steps = 6
    with tempfile.TemporaryDirectory() as folder:
        model = {"steps": steps, "blocks": [{"name": "v", "deliverable": "tst_eng_varsize"},
                                            {"name": "b", "deliverable": "blk_rowcolsumprod",
                                             "parameters": params(direction, op)},
                                            {"name": "y", "sink": "npy"}],
                 "lines": [{"from": "v", "to": "b:1"}, {"from": "b:1", "to": "y"}]}
        path = os.path.join(folder, "m.json")
        with open(path, "w") as f:
            json.dump(model, f)
        y = np.asarray(orvane.run_model(path)["y"]).reshape(-1)
    sizes = [k % 4 + 1 for k in range(steps)]
    want = [np.prod(np.arange(1.0, n + 1)) if op == PROD else np.sum(np.arange(1.0, n + 1)) for n in sizes]
    np.testing.assert_array_equal(y, want)


ROWS = [5, 0, 2, 1, 3, 4, 5, 1]


def run_variable_size(p, x, fixed_point=None):
    """The recorded output of frames of three channels with ROWS rows, current rows after current
    rows."""
    return run_block("blk_rowcolsumprod", p, [VariableFrames(x, ROWS, fixed_point)])[0]


def step_reductions(x, op, direction):
    """Each step's reduction of its own rows; over no element the sum is 0 and the product 1."""
    out, k = [], 0
    for r in ROWS:
        f = x[k:k + r]
        k += r
        if direction == PER_ROW:
            out.extend(reduce_last(f, op, 1).reshape(-1, 1) if r else [])
        elif r == 0:
            out.append(np.full(1 if direction == WHOLE else f.shape[1], 0 if op == SUM else 1, x.dtype))
        else:
            out.append(reduce_last(f.reshape(-1, order="F"), op, 0).reshape(1) if direction == WHOLE
                       else reduce_last(f, op, 0))
    return out


@pytest.mark.parametrize("dtype", [np.float64, np.float32, np.complex128])
@pytest.mark.parametrize("op, direction", [(SUM, PER_COLUMN), (PROD, PER_COLUMN), (SUM, WHOLE), (PROD, WHOLE),
                                           (PROD, PER_ROW)])
def test_variable_size_frames_reduce_each_steps_rows(dtype, op, direction):
    """Frames of 5, 0, 2, 1, ... rows: each step reduces its own rows, and a step without rows
    gives the empty sum 0 or product 1, not the last step's values."""
    x = data(np.random.default_rng(21), (sum(ROWS), 3), dtype)
    y = run_variable_size(params(direction, op), x)
    want = step_reductions(x, op, direction)
    np.testing.assert_array_equal(y.reshape(-1), np.concatenate([np.ravel(w) for w in want]))


def test_variable_size_fixed_point_sum_is_exact():
    q = np.random.default_rng(22).integers(-3000, 3000, (sum(ROWS), 3))
    p = params(PER_COLUMN, SUM, acc=(0, 24, 8), out=(0, 24, 8))
    y = run_variable_size(p, q / 256.0, fixed_point=Q8)
    want = [np.ravel(w) for w in step_reductions(q, SUM, PER_COLUMN)]
    np.testing.assert_array_equal(np.asarray(y, np.int64).reshape(-1), np.concatenate(want))


@pytest.mark.parametrize("settings", [None, {"data_type_override": "scaled_doubles"}])
def test_scaled_double_input_is_read_as_its_doubles(settings):
    """A 100-bit input is carried as a scaled double (one double per element): the block reads
    its doubles, never the wider fixed-point containers; under the scaled-double override too."""
    q = np.arange(-6, 6).reshape(1, 3, 4)
    wide = {"signed": True, "word_length": 100, "fraction_length": 8}
    y = run("blk_rowcolsumprod", params(PER_ROW, SUM, acc=(0, 24, 8), out=(0, 24, 8)),
            [frames(q / 256.0, fixed_point=wide)], 1, settings=settings)
    np.testing.assert_array_equal(np.asarray(y, float).reshape(-1) / (256.0 if settings is None else 1.0),
                                  q[0].sum(axis=1) / 256.0)


@pytest.mark.parametrize("settings, message", [
    (dict(op=SUM, acc=(-1, 16, 0)), "dsp:block:fixedPtAccErr"),
    (dict(op=PROD, prod=(1, 16, 0), out=(0, 16, 4)), "dsp:block:fixedPtIntermediateProdErr"),
])
def test_fixed_point_quantities_need_a_word_length(settings, message):
    """A fixed-point reduction whose accumulator or product settings give no type is refused at
    start, not run in some other arithmetic."""
    p = params(WHOLE, out=(0, 16, 4), **{k: v for k, v in settings.items() if k != "out"})
    with pytest.raises(orvane.HostError) as err:
        run("blk_rowcolsumprod", p, [frames(np.ones((1, 3, 3)), fixed_point=Q8)], 1)
    assert err.value.id == message


# A built-in integer input against the same values as fixed point of fraction length 0: (dtype,
# complex, direction, operation, rows x cols, settings, rounding popup, overflow popup). The
# products (or the sums) have too few bits, so they round and overflow by the case's modes; the
# first product of a reduction is formed in the input's own product type.
INTEGER_CASES = [
    (np.int8, False, PER_COLUMN, PROD, (4, 3), dict(inter=(0, 8, -2), prod=(0, 8, -1), acc=(0, 8, -1),
                                                    out=(0, 8, 0)), 4, 2),
    (np.int8, False, PER_COLUMN, PROD, (2, 3), dict(prod=(0, 8, 1), out=(3, 0, 0)), 4, 2),
    (np.int16, False, PER_ROW, PROD, (3, 4), dict(inter=(2, 0, 0), prod=(2, 0, 0), acc=(2, 0, 0),
                                                  out=(2, 0, 0)), 4, 2),
    (np.int32, False, WHOLE, PROD, (2, 3), dict(inter=(0, 32, -2), prod=(0, 32, -1), acc=(0, 32, -1),
                                                out=(0, 32, 0)), 1, 2),
    (np.int16, True, PER_ROW, PROD, (2, 3), dict(inter=(0, 16, -2), prod=(0, 16, -1), acc=(0, 16, -2),
                                                 out=(0, 16, 0)), 4, 1),
    (np.int8, False, PER_ROW, SUM, (3, 4), dict(acc=(0, 8, -1), out=(0, 8, 0)), 5, 2),
]


@pytest.mark.parametrize("dtype, complex_, direction, op, shape, settings, rounding, overflow", INTEGER_CASES,
                         ids=["%s%s-direction%d-op%d-%dx%d" % (np.dtype(c[0]).name, "-complex" if c[1] else "",
                                                              c[2], c[3], *c[4]) for c in INTEGER_CASES])
def test_integer_input_is_fixed_point_of_fraction_zero(dtype, complex_, direction, op, shape, settings, rounding,
                                                       overflow):
    info = np.iinfo(dtype)
    r = np.random.default_rng([np.dtype(dtype).itemsize, direction, op, complex_])
    x = r.integers(info.min // 4, info.max // 4, (2,) + shape, endpoint=True)
    if complex_:
        x = x + 1j * r.integers(info.min // 4, info.max // 4, (2,) + shape, endpoint=True)
    p = params(direction, op, rounding=rounding, overflow=overflow, **settings)
    (y,) = run_block("blk_rowcolsumprod", p, [integer_signal(x, dtype)], steps=2)
    fixed = [integer_signal(x, dtype, fixed_point=True)]
    (want,) = run_block("blk_rowcolsumprod", p, fixed, steps=2)
    np.testing.assert_array_equal(y, want)
    (floor_wrap,) = run_block("blk_rowcolsumprod", p[:-2] + [3, 1], fixed, steps=2)
    assert not np.array_equal(want, floor_wrap), "the case must round or overflow an intermediate"
