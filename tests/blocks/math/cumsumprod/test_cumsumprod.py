"""blk_cumsumprod against numpy.cumsum and numpy.cumprod: along each axis of the column-major
frame, and along time over the concatenated stream with restarts at resets, bit for bit in the
element precision; the fixed-point path against an exact integer model; the refused settings."""

import os
import sys

import numpy as np
import pytest

import orvane

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "shared"))
from sumprod_model import Source, frames, run, samples  # noqa: E402

COLUMNS, ROWS, RUNNING = 1, 2, 3
SUM, PROD = 0, 1


def params(direction=COLUMNS, layout=1, reset=0, op=SUM, inter=(2, 16, 15), prod=(2, 16, 15), acc=(2, 16, 15),
           out=(2, 16, 15), rounding=3, overflow=1):
    return [direction, layout, reset, op, 0, 0, *inter, *prod, *acc, *out, rounding, overflow]


def data(rng, shape, dtype):
    x = rng.uniform(-2, 2, shape)
    if np.iscomplexobj(dtype(0)):
        x = x + 1j * rng.uniform(-2, 2, shape)
    return x.astype(dtype)


def cmul(a, b):
    """Complex product by parts, (ac - bd) + (ad + bc)i, each real operation in the precision."""
    return (a.real * b.real - a.imag * b.imag) + 1j * (a.real * b.imag + a.imag * b.real)


def cum(x, op, axis):
    if op == SUM or not np.iscomplexobj(x):
        f = np.cumsum if op == SUM else np.cumprod
        return f(x, axis=axis, dtype=x.dtype)
    y = np.moveaxis(x.copy(), axis, 0)
    for k in range(1, y.shape[0]):
        y[k] = cmul(y[k - 1], y[k]).astype(x.dtype)
    return np.moveaxis(y, 0, axis)


DTYPES = [np.float64, np.float32, np.complex128, np.complex64]


@pytest.mark.parametrize("dtype", DTYPES)
@pytest.mark.parametrize("op", [SUM, PROD])
@pytest.mark.parametrize("direction, shape", [(COLUMNS, (5, 11)), (COLUMNS, (2, 3)), (ROWS, (4, 9)), (ROWS, (3, 2))])
def test_along_columns_and_rows(dtype, op, direction, shape):
    rng = np.random.default_rng(1)
    x = data(rng, (3,) + shape, dtype)
    y = run("blk_cumsumprod", params(direction, op=op), [frames(x)], 3, out_rows=shape[0])
    assert y.dtype == dtype
    np.testing.assert_array_equal(y, cum(x, op, 1 if direction == COLUMNS else 2))


@pytest.mark.parametrize("op", [SUM, PROD])
def test_vector_input_along_rows_runs_along_its_length(op):
    x = np.array([[1.5, 2.0, -3.0, 0.5], [2.0, 2.0, 2.0, 2.0]])
    y = run("blk_cumsumprod", params(ROWS, op=op), [samples(x)], 2)
    np.testing.assert_array_equal(y, cum(x, op, 1))


def test_one_row_and_one_column_copy():
    x = np.arange(1.0, 7.0).reshape(1, 1, 6)
    np.testing.assert_array_equal(run("blk_cumsumprod", params(COLUMNS, op=PROD), [frames(x)], 1, out_rows=1), x)
    xs = np.array([[3.0], [-4.0]])
    np.testing.assert_array_equal(run("blk_cumsumprod", params(COLUMNS), [samples(xs)], 2), xs)


def restarted(x, resets, op):
    """Running sum or product over a 1-D stream, restarting at each flagged sample."""
    y = np.empty_like(x)
    acc = None
    for i, v in enumerate(x):
        acc = v if acc is None or resets[i] else (acc + v if op == SUM else acc * v)
        y[i] = acc
    return y


@pytest.mark.parametrize("dtype", DTYPES)
@pytest.mark.parametrize("op", [SUM, PROD])
@pytest.mark.parametrize("rows", [1, 2, 4])
def test_running_columns_over_frames(dtype, op, rows):
    """Columns are channels: the frames of each channel form one stream (9 channels: a group of
    eight and one more)."""
    rng = np.random.default_rng(2)
    steps, cols = 5, 9
    x = data(rng, (steps, rows, cols), dtype)
    y = run("blk_cumsumprod", params(RUNNING, 1, op=op), [frames(x)], steps, out_rows=rows)
    stream = x.reshape(steps * rows, cols)
    np.testing.assert_array_equal(y.reshape(steps * rows, cols), cum(stream, op, 0))


@pytest.mark.parametrize("dtype", [np.float64, np.complex64])
@pytest.mark.parametrize("op", [SUM, PROD])
def test_running_elements_over_samples(dtype, op):
    rng = np.random.default_rng(3)
    x = data(rng, (6, 5), dtype)
    y = run("blk_cumsumprod", params(RUNNING, 2, op=op), [samples(x)], 6)
    np.testing.assert_array_equal(y, cum(x, op, 0))


# Reset signals and the steps at which each mode restarts (an event at step k restarts step k).
RESET = [0, 1, 1, 0, -1, 0, 2, 2, 0, 0]


# Steps at which each reset mode fires on RESET (the event port's state machine: no event on the
# first sample; a falling edge that stops at zero and continues negative is one event).
EVENTS = {1: {1, 5}, 2: {3, 8}, 3: {1, 3, 5, 8}, 4: {1, 2, 4, 6, 7}}


@pytest.mark.parametrize("mode", [1, 2, 3, 4])
@pytest.mark.parametrize("op", [SUM, PROD])
@pytest.mark.parametrize("layout, rows", [(1, 3), (1, 1), (2, 1)])
def test_reset_restarts_the_stream(mode, op, layout, rows):
    """Running values restart at the reset events: simulated against the host's event port
    rules, compared with the concatenated stream restarted at those steps."""
    rng = np.random.default_rng(4)
    steps, cols = len(RESET), 3
    x = (rng.integers(1, 4, (steps, rows, cols))).astype(float)
    reset = samples(np.array(RESET, dtype=float))
    # Columns as channels take 1 x cols frames; elements as channels a sample-based vector.
    src = frames(x) if layout == 1 else samples(x.reshape(steps, -1))
    y = run("blk_cumsumprod", params(RUNNING, layout, reset=mode, op=op), [src, reset], steps)
    y = y.reshape(steps, rows, cols)
    flags = np.zeros(steps * rows, bool)
    flags[0] = True
    for k in range(steps):
        if k in EVENTS[mode]:
            flags[k * rows] = True
    for c in range(cols):
        want = restarted(x[:, :, c].reshape(-1), flags, op)
        np.testing.assert_array_equal(y[:, :, c].reshape(-1), want)


def test_reset_examples():
    """The worked examples: rising edge at the third step; a reset at the second frame."""
    y = run("blk_cumsumprod", params(RUNNING, 2, reset=1), [samples(np.array([1.0, 2, 3])), samples(np.array([0.0, 0, 1]))], 3)
    np.testing.assert_array_equal(y.reshape(-1), [1, 3, 3])
    x = np.array([[1.0, 2, 3], [4, 5, 6]]).reshape(2, 3, 1)
    y = run("blk_cumsumprod", params(RUNNING, 1, reset=4), [frames(x), samples(np.array([0.0, 1]))], 2, out_rows=3)
    np.testing.assert_array_equal(y.reshape(-1), [1, 3, 6, 4, 9, 15])
    x = np.array([[2.0, 3, 4], [1, 1, 1]]).reshape(2, 3, 1)
    y = run("blk_cumsumprod", params(RUNNING, 1, op=PROD), [frames(x)], 2, out_rows=3)
    np.testing.assert_array_equal(y.reshape(-1), [2, 6, 24, 24, 24, 24])


Q8 = {"signed": True, "word_length": 16, "fraction_length": 8}


@pytest.mark.parametrize("direction, layout", [(COLUMNS, 1), (ROWS, 1), (RUNNING, 1)])
def test_fixed_point_sum_is_exact(direction, layout):
    """A 24-bit accumulator and output with the input's scaling: the stored integers are the
    exact cumulative sums."""
    rng = np.random.default_rng(5)
    q = rng.integers(-300, 300, (3, 4, 5))
    x = q / 256.0
    p = params(direction, layout, acc=(0, 24, 8), out=(0, 24, 8))
    y = run("blk_cumsumprod", p, [frames(x, fixed_point=Q8)], 3, out_rows=4)
    if direction == RUNNING:
        want = np.cumsum(q.reshape(12, 5), axis=0).reshape(3, 4, 5)
    else:
        want = np.cumsum(q, axis=1 if direction == COLUMNS else 2)
    np.testing.assert_array_equal(y, want)


def quantize(v, frac, word, rounding_floor=True):
    s = np.floor(v * 2.0 ** frac)
    lo, hi = -2 ** (word - 1), 2 ** (word - 1) - 1
    return np.clip(s, lo, hi)


def test_fixed_point_product_rounds_through_its_types():
    """Product output 20 bits (fraction 8), intermediate 16 bits (fraction 6), output 16 bits
    (fraction 4), rounding to floor (popup 3), saturating: each product is exact, then floored into the
    type it is stored in."""
    x = np.array([[1.5, -2.25, 3.0, 1.25], [0.75, 2.5, -1.5, 1.75]]).reshape(1, 2, 4).transpose(0, 2, 1)
    p = params(COLUMNS, op=PROD, inter=(0, 16, 6), prod=(0, 20, 8), acc=(0, 32, 8), out=(0, 16, 4), rounding=3,
               overflow=2)
    y = run("blk_cumsumprod", p, [frames(x, fixed_point=Q8)], 1, out_rows=4)
    for c in range(2):
        col = x[0, :, c]
        want = [quantize(col[0], 4, 16)]
        prd = quantize(col[1] * col[0], 8, 20) / 256.0
        want.append(quantize(prd, 4, 16))
        inter = quantize(prd, 6, 16) / 64.0
        prd = quantize(inter * col[2], 8, 20) / 256.0
        want.append(quantize(prd, 4, 16))
        inter = quantize(prd, 6, 16) / 64.0
        want.append(quantize(quantize(inter * col[3], 8, 20) / 256.0, 4, 16))
        np.testing.assert_array_equal(y[0, :, c], want)


@pytest.mark.parametrize("index, value, message", [
    (0, 2.5, "dsp:block:sumInputSettingWrongVal"),
    (0, [1.0, 2.0], "dsp:block:sumInputSettingWrongVal"),
    (0, ["inf"], "dsp:block:sumInputSettingWrongVal"),
    (0, 4, "dsp:block:sumInputSettingWrongVal"),
    (2, 5, "dsp:block:restSettingwrongVal"),
    (3, 2, "dsp:block:functionWrongVal"),
    (1, 3, "dsphost:param:invalidPopup"),
    (7, 0, "dspshared:block:fixptWdLenWrong"),
    (11, 0.5, "dspshared:block:fixptFracLenNotInt1"),
    (18, 8, "dsphost:param:invalidPopup"),
    (19, 3, "dsphost:param:invalidPopup"),
])
def test_refused_parameters(index, value, message):
    p = params(inter=(0, 16, 15), prod=(0, 16, 15))
    p[index] = value
    with pytest.raises(orvane.HostError) as err:
        run("blk_cumsumprod", p, [samples(np.ones((1, 2)))], 1)
    assert err.value.id == message


def test_layout_checked_before_direction():
    p = params()
    p[0], p[1] = 2.5, 7
    with pytest.raises(orvane.HostError) as err:
        run("blk_cumsumprod", p, [samples(np.ones((1, 2)))], 1)
    assert err.value.id == "dsphost:param:invalidPopup"


def test_refused_ports():
    x = samples(np.ones((2, 2)))
    cases = [
        (params(RUNNING, 2, reset=1), [x, frames(np.ones((2, 2, 3)))], "dspshared:block:resetInputNotScalar"),
        (params(RUNNING, 2, reset=1), [x, samples(np.ones(2) + 1j)], "dsp:block:invalidIndexWhenRunCmpx"),
        (params(RUNNING, 2), [frames(np.ones((2, 3, 2)))], "dspshared:block:inNotSampForElemChan"),
        (params(RUNNING, 1, op=PROD, inter=(0, 1, 0)), [frames(np.ones((2, 3, 2)), fixed_point=Q8)],
         "dspshared:block:sgnFixptWdLenWrong1"),
    ]
    for p, inputs, message in cases:
        with pytest.raises(orvane.HostError) as err:
            run("blk_cumsumprod", p, inputs, 2)
        assert err.value.id == message, message


@pytest.mark.parametrize("dtype, refused", [(np.int8, True), (np.int16, True), (np.int32, True), (np.uint16, False)])
def test_signed_integer_input_refuses_a_one_bit_intermediate_product(dtype, refused):
    """A built-in signed integer is signed fixed point of its width, in the block and the object;
    an unsigned intermediate product may have one bit."""
    p = params(RUNNING, 1, op=PROD, inter=(0, 1, 0))
    x = np.ones((2, 3, 2), dtype)
    errors = []
    try:
        run("blk_cumsumprod", p, [frames(x)], 2)
    except orvane.HostError as e:
        errors.append(e.id)
    try:
        with orvane.SystemObject("sob_cumsumprod", *p) as obj:
            obj.step(x[0])
    except orvane.HostError as e:
        errors.append(e.id)
    expected = ["dspshared:block:sgnFixptWdLenWrong1", "dspshared:system:sgnFixptWdLenWrong1"]
    assert errors == (expected if refused else [])


@pytest.mark.parametrize("dtype", [np.float64, np.complex64])
@pytest.mark.parametrize("settings, reset", [
    (dict(direction=COLUMNS, op=PROD), None),
    (dict(direction=ROWS), None),
    (dict(direction=RUNNING, layout=1, op=PROD), None),
    (dict(direction=RUNNING, layout=1, reset=3), [0, 1, 1, -1, 0]),
])
def test_system_object_matches_block(dtype, settings, reset):
    rng = np.random.default_rng(8)
    steps = 5
    x = data(rng, (steps, 3, 4), dtype)
    inputs = [frames(x)] + ([samples(np.array(reset, float))] if reset else [])
    block = run("blk_cumsumprod", params(**settings), inputs, steps, out_rows=3)
    obj = orvane.SystemObject("sob_cumsumprod", *params(**settings))
    for s in range(steps):
        got = obj.step(x[s], np.array([float(reset[s])])) if reset else obj.step(x[s])
        np.testing.assert_array_equal(np.asarray(got).reshape(3, 4), block[s])
    obj.release()


def test_reset_at_a_slower_rate_in_a_multitasking_model():
    """A reset sampled every second step, in a multitasking model, is latched when its rate hits:
    the data task sees the value of the slow task's previous hit, so the running sum restarts
    where the same reset, held and delayed by one slow period, restarts it at the data rate."""
    rng = np.random.default_rng(9)
    x = rng.integers(1, 5, (12, 2)).astype(float)
    slow = np.array([0.0, 1, 0, 0, 1, 1])
    held = np.concatenate([[0.0, 0.0], np.repeat(slow, 2)[:-2]])
    p = params(RUNNING, 2, reset=1)
    multi = run("blk_cumsumprod", p, [samples(x, period=1), samples(slow, period=2)], 12, tasking="multi")
    single = run("blk_cumsumprod", p, [samples(x), samples(held)], 12)
    np.testing.assert_array_equal(multi, single)
    assert not np.array_equal(single, np.cumsum(x, axis=0))


@pytest.mark.parametrize("settings", [None, {"data_type_override": "scaled_doubles"}])
@pytest.mark.parametrize("op", [SUM, PROD])
def test_scaled_double_input_is_read_as_its_doubles(settings, op):
    """A 100-bit input is carried as a scaled double (one double per element): the running
    values and the input cache are read as the doubles they hold."""
    q = np.array([[1.0, 2, -3], [2, 2, 2], [-1, 3, 1]])
    wide = {"signed": True, "word_length": 100, "fraction_length": 8}
    y = run("blk_cumsumprod", params(RUNNING, 2, op=op, inter=(0, 24, 8), prod=(0, 24, 8), acc=(0, 24, 8),
                                     out=(0, 24, 8)), [samples(q, fixed_point=wide)], 3, settings=settings)
    scale = 256.0 if settings is None else 1.0
    np.testing.assert_array_equal(np.asarray(y, float) / scale, cum(q, op, 0))


@pytest.mark.parametrize("rounding, rule", [(7, np.trunc), (3, np.floor)])
def test_rounding_popup(rounding, rule):
    """Popup 7 rounds toward zero, popup 3 to floor: each input enters the 4-bit-fraction
    accumulator rounded, and the output (3-bit fraction) is rounded again."""
    x = np.array([-0.6875, 0.59375, -0.28125, 0.8984375]).reshape(1, 4, 1)
    p = params(COLUMNS, acc=(0, 16, 4), out=(0, 16, 3), rounding=rounding)
    y = run("blk_cumsumprod", p, [frames(x, fixed_point=Q8)], 1, out_rows=4).reshape(-1)
    acc = np.cumsum(rule(x.reshape(-1) * 16) / 16)
    np.testing.assert_array_equal(y, rule(acc * 8))


# A built-in integer input against the same values as fixed point of fraction length 0, block and
# system object: (dtype, direction, channel layout, operation, settings, rounding popup,
# overflow popup). The products (or, "same as input", the input's own type) have too few bits, so
# they round and overflow by the case's modes.
INTEGER_CASES = [
    (np.int8, COLUMNS, 1, PROD, dict(inter=(0, 8, -2), prod=(0, 8, -1), acc=(0, 8, -1), out=(0, 8, 0)), 4, 2),
    (np.int16, ROWS, 1, PROD, dict(inter=(2, 0, 0), prod=(2, 0, 0), acc=(2, 0, 0), out=(2, 0, 0)), 4, 2),
    (np.int32, RUNNING, 1, PROD, dict(inter=(0, 32, -2), prod=(0, 32, -1), acc=(0, 32, -1), out=(0, 32, 0)), 1, 2),
    (np.int16, RUNNING, 2, PROD, dict(inter=(0, 16, -2), prod=(0, 16, -1), acc=(0, 16, -1), out=(0, 16, 0)), 4, 1),
    (np.int8, COLUMNS, 1, SUM, dict(acc=(0, 8, -1), out=(0, 8, 0)), 5, 2),
]


@pytest.mark.parametrize("dtype, direction, layout, op, settings, rounding, overflow", INTEGER_CASES,
                         ids=["%s-direction%d-layout%d-op%d" % (np.dtype(c[0]).name, c[1], c[2], c[3])
                              for c in INTEGER_CASES])
def test_integer_input_is_fixed_point_of_fraction_zero(dtype, direction, layout, op, settings, rounding, overflow):
    info = np.iinfo(dtype)
    bits = 8 * np.dtype(dtype).itemsize
    r = np.random.default_rng([bits, direction, layout])
    x = r.integers(info.min // 4, info.max // 4, (3, 4, 3) if layout == 1 else (3, 1, 3), endpoint=True)
    p = params(direction, layout, op=op, rounding=rounding, overflow=overflow, **settings)
    fixed = {"signed": True, "word_length": bits, "fraction_length": 0}
    source = (lambda v, **kw: frames(v, **kw)) if layout == 1 else (lambda v, **kw: samples(v[:, 0, :], **kw))
    y = run("blk_cumsumprod", p, [source(x.astype(dtype))], 3)
    want = run("blk_cumsumprod", p, [source(x.astype(float), fixed_point=fixed)], 3)
    np.testing.assert_array_equal(y, want)
    floor_wrap = run("blk_cumsumprod", p[:-2] + [3, 1], [source(x.astype(float), fixed_point=fixed)], 3)
    assert not np.array_equal(want, floor_wrap), "the case must round or overflow an intermediate"
    frame = x if layout == 1 else x[:, :1, :]  # elements as channels: one sample-based row
    for as_input in (lambda v: v.astype(dtype), lambda v: orvane.fixed_point(v, True, bits, 0)):
        with orvane.SystemObject("sob_cumsumprod", *p, frame_based=layout == 1) as obj:
            got = [obj.step(as_input(frame[s])).stored_integers for s in range(3)]
        np.testing.assert_array_equal(np.stack(got).reshape(y.shape), y)
