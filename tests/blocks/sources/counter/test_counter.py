"""blk_counter in models against a Python model of the counting rule (unsigned wrap-around of the
counter sizes done in NumPy's unsigned types), clock vectors split over steps, every count event,
reset inputs, maxima from the dialog and from an input, hit outputs, tuning, the refusals, and
sob_counter against the block."""

import os
import sys
import warnings

import numpy as np
import pytest

import orvane

sys.path.insert(0, os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "signalmgmt", "shared"))
from source_model import error_of, run  # noqa: E402
import varsize_models as vs  # noqa: E402

RNG = np.random.default_rng(27)
UP, DOWN = 1, 2
RISING, FALLING, EITHER, NONZERO, FREE = 1, 2, 3, 4, 5
COUNT, HIT, BOTH = 1, 2, 3
SIZE_TYPES = {1: np.uint8, 2: np.uint16, 3: np.uint32}


def params(direction=UP, event=RISING, size=1, maximum=10, initial=0, output=COUNT, hits=(0,), reset=0,
           frame=1, period=1, count_type=4, hit_type=2):
    hits = hits if isinstance(hits, dict) else list(hits)
    return [direction, event, size, maximum, initial, output, hits, reset, frame, period, count_type, hit_type]


def edges(x, mode):
    """Events of a 0/1 clock read element after element (the first element never is an edge)."""
    x = np.asarray(x).ravel()
    if mode == NONZERO:
        return x != 0
    prev = np.concatenate([[x[0]], x[:-1]])
    rise, fall = (prev == 0) & (x != 0), (prev != 0) & (x == 0)
    ev = {RISING: rise, FALLING: fall, EITHER: rise | fall}[mode]
    ev[0] = False
    return ev


def model(steps, direction, event, size, initial, hits, clock=None, reset=None, maximum=None, frame=1):
    """Count and hit outputs per step. clock: (steps, W) 0/1, or a list of each step's samples
    (a variable-size clock); reset: per step, 0/1, detected with the clock's edge kind (non-zero
    when free running); maximum: per step, or None."""
    kind = SIZE_TYPES.get(size, np.float64)
    count = kind(initial)
    one = kind(1)
    clock_events = None
    if clock is not None:
        lanes = [np.ravel(c) for c in clock]
        events = edges(np.concatenate(lanes), event)
        clock_events = np.split(events, np.cumsum([len(c) for c in lanes])[:-1])
    reset_events = edges(reset, NONZERO if event == FREE else event) if reset is not None else None
    counts, hit = [], []
    with np.errstate(over="ignore"):
        def step(c, m):
            if m is None:
                return c + one if direction == UP else c - one
            if direction == UP:
                return c + one if c < m else kind(0)
            return c - one if c > 0 else kind(m)
        for s in range(steps):
            m = None if maximum is None else maximum[s]
            if reset_events is not None and reset_events[s]:
                count = kind(initial)
            row_c, row_h = [], []
            lanes = clock_events[s] if clock_events is not None else [True]
            h = False
            for ev in lanes:
                for _ in range(frame):
                    if event != FREE and ev:
                        count = step(count, m)
                    row_c.append(count)
                    h = h or any(count == v for v in hits)
                    row_h.append(h if event == FREE else None)
                    if event == FREE:
                        count = step(count, m)
            if event == FREE:
                counts.append(row_c)
                hit.append([any(c == v for v in hits) for c in row_c])
            else:
                counts.append([row_c[-1] if row_c else count])
                hit.append([h])
    return np.array(counts, np.float64), np.array(hit)


def flat(y, steps):
    return np.asarray(y, np.float64).reshape(steps, -1)


@pytest.mark.parametrize("event", [RISING, FALLING, EITHER, NONZERO])
@pytest.mark.parametrize("direction", [UP, DOWN])
@pytest.mark.parametrize("size,maximum", [(1, 0), (2, 0), (4, 5), (4, 300)])
def test_clocked_counting_against_the_model(event, direction, size, maximum):
    steps, W = 40, 3
    clock = RNG.integers(0, 2, (steps, W)).astype(np.float64)
    hits = [2, 4, 65535, 255]
    initial = 3 if size != 4 else 1
    (c, h), _ = run("blk_counter", params(direction, event, size, maximum, initial, BOTH, hits, count_type=1),
                    [clock], outputs=2, steps=steps)
    mc, mh = model(steps, direction, event, size, initial, hits, clock=clock,
                   maximum=None if size != 4 else [maximum] * steps)
    np.testing.assert_array_equal(flat(c, steps), mc)
    np.testing.assert_array_equal(flat(h, steps).astype(bool), mh)


@pytest.mark.parametrize("direction,size,initial,expect", [
    (UP, 1, 254, [254, 255, 0, 1]),
    (DOWN, 1, 1, [1, 0, 255, 254]),
    (DOWN, 2, 0, [0, 65535, 65534, 65533]),
    (DOWN, 3, 1, [1, 0, 4294967295, 4294967294]),
    (UP, 4, 0, [0, 1, 2, 3]),  # maximum 3: 0, 1, 2, 3, then 0
], ids=["8-bit up", "8-bit down", "16-bit down", "32-bit down", "max 3"])
def test_free_running_wraps(direction, size, initial, expect):
    (c,), _ = run("blk_counter", params(direction, FREE, size, 3, initial, COUNT, frame=4, period=0.25,
                                        count_type=1), steps=2)
    got = flat(c, 2)
    np.testing.assert_array_equal(got[0], expect)
    mc, _ = model(2, direction, FREE, size, initial, [], maximum=[3, 3] if size == 4 else None, frame=4)
    np.testing.assert_array_equal(got, mc)


def test_free_running_maximum_three_down():
    (c,), _ = run("blk_counter", params(DOWN, FREE, 4, 3, 0, COUNT, count_type=1), steps=6)
    np.testing.assert_array_equal(flat(c, 6).ravel(), [0, 3, 2, 1, 0, 3])


@pytest.mark.parametrize("size,maximum,initial,hit,counts", [
    (3, 0, 2.0 ** 32 - 3, 2.0 ** 32 - 1, [2 ** 32 - 3, 2 ** 32 - 2, 2 ** 32 - 1, 0]),
    (4, 3e9, 3e9 - 1, 3e9, [3e9 - 1, 3e9, 0, 1]),
], ids=["32 bits", "maximum 3e9"])
def test_counts_beyond_the_int32_range(size, maximum, initial, hit, counts):
    # A 32-bit counter holds counts up to 2^32 - 1: its dialog values are not bounded by a host int.
    (c, h), _ = run("blk_counter", params(UP, FREE, size, maximum, initial, BOTH, [hit], count_type=8), outputs=2,
                    steps=4)
    np.testing.assert_array_equal(flat(c, 4).ravel(), counts)
    np.testing.assert_array_equal(flat(h, 4).ravel(), [v == hit for v in counts])


def test_reset_and_clock_in_one_call():
    # Rising edges on every other step; reset rises at step 4: the count reloads 5, then counts on.
    steps = 8
    clock = np.array([[0], [1], [0], [1], [0], [1], [0], [1]], np.float64)
    reset = np.array([[0], [0], [0], [0], [0], [1], [0], [0]], np.float64)
    (c,), _ = run("blk_counter", params(UP, RISING, 1, 0, 5, COUNT, reset=1, count_type=1), [clock, reset],
                  steps=steps)
    mc, _ = model(steps, UP, RISING, 1, 5, [], clock=clock, reset=reset.ravel())
    np.testing.assert_array_equal(flat(c, steps), mc)
    assert flat(c, steps)[5, 0] == 6


def test_free_running_reset_is_a_non_zero_sample_and_max_input_follows_it():
    steps = 6
    reset = np.array([[0], [0], [1], [1], [0], [0]], np.float64)
    maximum = np.array([[9], [9], [9], [2], [2], [2]], np.uint8)
    (c, h), _ = run("blk_counter", params(UP, FREE, 5, 0, 1, BOTH, [2], reset=1, frame=2, count_type=4),
                    [reset, maximum], outputs=2, steps=steps)
    mc, mh = model(steps, UP, FREE, 5, 1, [2], reset=reset.ravel(), maximum=maximum.ravel(), frame=2)
    np.testing.assert_array_equal(flat(c, steps), mc)
    np.testing.assert_array_equal(flat(h, steps).astype(bool), mh)


@pytest.mark.parametrize("count_type,dtype", [(1, np.float64), (2, np.float32), (3, np.int8), (8, np.uint32)])
def test_count_output_types_and_hit_type(count_type, dtype):
    (c, h), _ = run("blk_counter", params(UP, FREE, 4, 100, 0, BOTH, [1, 3], frame=4, count_type=count_type,
                                          hit_type=1), outputs=2)
    assert c.dtype == dtype
    np.testing.assert_array_equal(flat(c, 1).ravel(), [0, 1, 2, 3])
    np.testing.assert_array_equal(flat(h, 1).ravel(), [0, 1, 0, 1])
    # Output 3 with a double count and hit type 1 follows the strict boolean check; else boolean.
    assert h.dtype == (np.float64 if count_type == 1 else np.bool_)


def test_hit_only_output_is_port_zero():
    (h,), _ = run("blk_counter", params(UP, FREE, 1, 0, 0, HIT, [1, 2], frame=3), steps=2)
    np.testing.assert_array_equal(flat(h, 2), [[0, 1, 1], [0, 0, 0]])


def test_empty_hit_values_never_hit():
    (h,), _ = run("blk_counter", params(UP, FREE, 1, 0, 0, HIT, {"empty": [0, 0]}, frame=3), steps=2)
    np.testing.assert_array_equal(flat(h, 2), np.zeros((2, 3)))


def test_tuned_maximum_beyond_the_count_type_is_refused():
    tune = [{"step": 2, "block": "b", "parameter": 4, "value": 300}]
    with pytest.raises(orvane.HostError) as e:
        run("blk_counter", params(UP, FREE, 4, 200, 0, COUNT), steps=4, tune=tune)
    assert e.value.id == "dsp:block:maxCountwrongValUint"


def test_tuned_maximum_below_the_count():
    # Tuned to 1 at step 3 while the count is 3: the count is shown, then wraps to 0.
    tune = [{"step": 3, "block": "b", "parameter": 4, "value": 1}]
    (c,), _ = run("blk_counter", params(UP, FREE, 4, 9, 0, COUNT, count_type=1), steps=6, tune=tune)
    np.testing.assert_array_equal(flat(c, 6).ravel(), [0, 1, 2, 3, 0, 1])


def test_hit_value_above_the_maximum_warns():
    _, warned = run("blk_counter", params(UP, FREE, 1, 0, 0, BOTH, [3, 300]), outputs=2)
    assert any("never reached" in w for w in warned)


@pytest.mark.parametrize("p,message", [
    (params(size=1, count_type=3), "dsp:block:countSizeMaxwrongVal"),
    (params(size=4, maximum=128, count_type=3), "dsp:block:maxCountWrongVal"),
    (params(size=1, initial=256), "dsp:block:initCountRangeError"),
    (params(size=1, initial=2.5), "dsphost:param:notInteger"),
    (params(size=4, maximum=3, initial=4), "dsp:block:initCtNotLessEquMaxCt"),
    (params(event=FREE, reset=1, period=0), "dspshared:block:sampleTimeNotDiscrete"),
    (params(event=FREE, reset=1, period=-2), "dsphost:param:notAtLeast"),
    (params(event=FREE, frame=0), "dsphost:param:notGreaterThan"),
    (params(event=FREE, frame=2.5), "dsphost:param:notInteger"),
    (params(direction=3), "dsphost:param:invalidPopup"),
    (params(initial={"real": [1], "imag": [1]}), "dsphost:param:notReal"),
], ids=["int8 for 8 bits", "int8 for max 128", "initial 256", "initial 2.5", "initial above max",
        "sample time 0", "sample time -2", "frame 0", "frame 2.5", "direction 3", "complex initial"])
def test_refusals(p, message):
    clock = np.zeros((2, 1))
    inputs = [] if p[1] == FREE else [clock]
    if p[7] == 1:
        inputs.append(clock)
    assert error_of("blk_counter", p, inputs) == message


def test_max_input_must_be_unsigned():
    clock = np.zeros((2, 1))
    assert error_of("blk_counter", params(size=5), [clock, np.zeros((2, 1), np.int16)]) == \
        "dsp:block:maxInputTypeUnsupport"
    assert error_of("blk_counter", params(size=5, count_type=3), [clock, np.zeros((2, 1), np.uint8)]) == \
        "dsp:block:maxInputRangeError"


def test_system_object_equals_block():
    steps = 12
    clock = RNG.integers(0, 2, (steps, 2)).astype(np.float64)
    p = params(DOWN, EITHER, 4, 4, 2, BOTH, [0, 3], count_type=6)
    (c, h), _ = run("blk_counter", p, [clock], outputs=2, steps=steps)
    obj = orvane.SystemObject("sob_counter", *[np.array(v, float) if isinstance(v, list) else v for v in p])
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        got = [obj.step(row.reshape(1, -1)) for row in clock]
    np.testing.assert_array_equal(np.vstack([g[0] for g in got]).ravel(), flat(c, steps).ravel())
    np.testing.assert_array_equal(np.vstack([g[1] for g in got]).ravel(), flat(h, steps).ravel())


@pytest.mark.parametrize("event", [RISING, FALLING, EITHER])
def test_system_object_with_clock_and_reset_in_an_edge_mode_equals_block(event):
    # The edge detectors keep one state per input; the reset's is sized when the work vectors are.
    steps = 16
    clock = np.array([1, 0, 1, 1, 0, 1, 0, 0, 1, 0, 1, 0, 1, 1, 0, 1], np.float64).reshape(-1, 1)
    reset = np.array([0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0], np.float64).reshape(-1, 1)
    p = params(UP, event, 2, 255, 5, BOTH, [7], reset=1, count_type=1, hit_type=1)
    (c, h), _ = run("blk_counter", p, [clock, reset], outputs=2, steps=steps)
    obj = orvane.SystemObject("sob_counter", *[np.array(v, float) if isinstance(v, list) else v for v in p])
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        got = [obj.step(clock[k:k + 1], reset[k:k + 1]) for k in range(steps)]
    np.testing.assert_array_equal(np.vstack([g[0] for g in got]).ravel(), flat(c, steps).ravel())
    np.testing.assert_array_equal(np.vstack([g[1] for g in got]).ravel(), flat(h, steps).ravel())
    assert len(set(flat(c, steps).ravel())) > 2  # the counts move and reload


VARSIZE = vs.model_files(os.path.join(os.path.dirname(__file__), "codegen_models"))


@pytest.mark.parametrize("path", VARSIZE, ids=[os.path.basename(p)[:-5] for p in VARSIZE])
def test_variable_size_clock_counts_its_current_samples(path):
    """A one-column clock of 5, 0, 2, 1, 3, 4, 5 and 1 rows: the events of each step's samples
    alone, carried over from step to step; a step without samples keeps the count and hits
    nothing."""
    m = vs.load(path)
    p = vs.block(m, "b")["parameters"]
    steps = m["steps"]
    frames = vs.frames(vs.block(m, "x0"), steps)
    reset = np.ravel(vs.signal_of(vs.block(m, "x1"))) if p[7] == 1 else None
    maximum = None if p[2] != 4 else [p[3]] * steps
    c, h = model(steps, p[0], p[1], p[2], p[4], p[6], clock=frames, reset=reset, maximum=maximum)
    sinks = vs.run(path)
    outputs = [sinks["y%d" % k] for k in range(2 if p[5] == BOTH else 1)]
    if p[5] != HIT:
        np.testing.assert_array_equal(flat(outputs[0], steps), c)
    if p[5] != COUNT:
        np.testing.assert_array_equal(flat(outputs[-1], steps).astype(bool), h)


def test_variable_size_reset_and_maximum_inputs_are_refused():
    """The reset and maximum inputs are scalars: a variable-size signal there is refused before
    the run, naming the port."""
    p = params(UP, RISING, 5, 0, 0, COUNT, reset=1, count_type=1)
    for port in (1, 2):
        vs.assert_refused_before_the_run("blk_counter", p, [[[0.0], [1.0]], [[0.0]], {"class": "uint32", "value": [[3]]}],
                                         port, (1, 0, 1))


def test_system_object_counts_variable_size_clock_frames():
    """sob_counter made for variable-size clocks of at most 5 samples, stepped with 5, 0, 2, 1,
    3, 4, 5 and 1 of them: the count of each frame's samples alone, carried over."""
    rows = vs.ROWS
    clock = RNG.integers(0, 2, (sum(rows), 1)).astype(np.float64)
    frames = np.split(clock, np.cumsum(rows)[:-1])
    p = params(UP, EITHER, 4, 6, 1, BOTH, [0, 3], count_type=1, hit_type=1)
    c, h = model(len(rows), UP, EITHER, 4, 1, [0, 3], clock=frames, maximum=[6] * len(rows))
    obj = orvane.SystemObject("sob_counter", *[np.array(v, float) if isinstance(v, list) else v for v in p],
                              variable_size=True, max_shapes=[(5, 1)])
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        got = [obj.step(f) for f in frames]
    np.testing.assert_array_equal(np.vstack([g[0] for g in got]), c)
    np.testing.assert_array_equal(np.vstack([g[1] for g in got]).astype(bool), h)
