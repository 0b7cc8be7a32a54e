"""System objects made for variable-size inputs and set up from a frame smaller than their
largest, then stepped with larger ones, in integer and fixed point: every step gives what the same
object gives when it is set up at its largest frame (a frame of zeros, then reset), element for
element and with the same size and type. A fixed-point path that sized its views of the port
buffers from the first frame computes only as many elements of a larger frame as the first held."""

import os
import tempfile
import warnings

import numpy as np
import pytest

import orvane

E = np.zeros((0, 0))
RNG_SEED = 60

# Row counts: the first below the largest, then the largest, one row, none, and growth again.
ROWS = [3, 5, 1, 4, 0, 5, 2]


def arrays(params):
    return [v if isinstance(v, (str, np.ndarray)) else np.asarray(v, dtype=float) for v in params]


def integer_frames(rows, channels, low, high, seed):
    rng = np.random.default_rng([RNG_SEED, seed])
    return [rng.integers(low, high, (r, channels), endpoint=True) for r in rows]


def as_kind(stored, kind, fraction_length):
    """int16: the stored integers as an int16 array; fixed: s16 of the given fraction length."""
    stored = np.asarray(stored, dtype=np.int16)
    return stored if kind == "int16" else orvane.fixed_point(stored, True, 16, fraction_length)


def comparable(y):
    """An output as (type, values): the fixed-point type and its stored integers, or the dtype."""
    if isinstance(y, orvane.FixedPoint):
        return (y.signed, y.word_length, y.fraction_length), np.asarray(y.stored_integers)
    y = np.asarray(y)
    return y.dtype.str, y


def outputs(step):
    return [comparable(y) for y in (step if isinstance(step, tuple) else (step,))]


def zeros_like_largest(x, shape):
    if isinstance(x, orvane.FixedPoint):
        return orvane.fixed_point(np.zeros(shape, np.int16), x.signed, x.word_length, x.fraction_length)
    return np.zeros(shape, np.asarray(x).dtype)


# ---- the objects ------------------------------------------------------------------------------

def arrayvector(kind):
    # A .* V along the channels, V = [2, -1, 1] (s16 of fraction 14), into 16 bits.
    p = [1, 2, 2, np.array([[2.0, -1.0, 1.0]]), E, E, E, E, 0, 16, 14, 0, 32, 14, 0, 32, 14, 0, 16, 0, 4, 2]
    frames = [(as_kind(a, kind, 0),) for a in integer_frames(ROWS, 3, -3000, 3000, 1)]
    return p, [(5, 3)], frames


def firratechange(kind):
    # 3/2 over 12 taps, exact in the wide product and accumulator (the fixed-point test's settings).
    L, M = 3, 2
    h = np.random.default_rng([RNG_SEED, 2]).integers(-2**15, 2**15, 4 * L) / 2.0**15
    fl = 15 if kind == "int16" else 29
    p = [1, h.reshape(-1, L).T.reshape(-1), L, M, 0, 16, 15, 0, 0, 0, 0, 0, 16, 15, 0, 32, fl, 0, 40, fl, 0, 40, fl,
         3, 2, 0, 0.0]
    rows = [3, 0, 5, 1, 5, 2, 0, 4]
    frames = [(as_kind(a, kind, 14),) for a in integer_frames(rows, 2, -2**15, 2**15 - 1, 2)]
    return p, [(5, 2)], frames


def sosfilter(kind):
    # Two direct-form I transposed sections in 16-bit coefficients, 32-bit states and output.
    sos = np.array([[0.25, 0.4, -0.1, 1, -0.3, 0.2], [0.4, -0.2, 0.3, 1, 0.25, 0.1]])
    p = [1, 1, sos, np.array([[1.0, 0.0, 0.0]]), np.array([0.5, 1, 1]), 1, 0, 0, 0, 1, 1, 16, 15, 15, 15, 2, 2, 32, 28,
         32, 28, 2, 32, 28, 28, 28, 28, 1, 16, 15, 0, 32, 28, 0, 40, 28, 0, 32, 28, 0, 32, 26, 3, 1]
    frames = [(as_kind(a, kind, 14),) for a in integer_frames(ROWS, 2, -2**14, 2**14, 3)]
    return p, [(5, 2)], frames


def delayline(kind):
    # The 4 latest samples of each channel, the current frame included, from a history of 3.
    p = [4, 3.0, 1, 0, 1, 1]
    frames = [(as_kind(a, kind, 0),) for a in integer_frames(ROWS, 2, -2**15, 2**15 - 1, 4)]
    return p, [(5, 2)], frames


def vardelay(kind):
    # Linear interpolation (fixed point) or whole samples (integer data) by 2.5 samples, at most 8.
    mode = 1 if kind == "fixed" else 0
    p = [mode, 8, 1, E, 0.0, 0, 4, 8, 0, 1, 1, 0, 0, 16, 15, 0, 32, 30, 0, 32, 30, 0, 32, 30, 0, 32, 30, 0, 32, 30,
         0, 16, 15, 3, 1]
    delay = orvane.fixed_point(np.array([[10]], np.int16), True, 16, 2) if kind == "fixed" else np.array([[2]], np.int16)
    frames = [(as_kind(a, kind, 15), delay) for a in integer_frames(ROWS, 2, -2**15, 2**15 - 1, 5)]
    return p, [(5, 2), (1, 1)], frames


def window(kind):
    # A periodic Hann window in Q15 on 16-row frames, decimated for the row counts dividing 16.
    p = [1, 8, 1, 1, 6, 2, 50, 5, 4, -30, "", 0, 0, 0, 1, 0, 16, 15, 0, 16, 15, 5, 32, 30, 3, 16, 15, 3, 1]
    frames = [(as_kind(a, kind, 15),) for a in integer_frames([4, 16, 1, 8, 2, 16], 2, -2**15, 2**15 - 1, 6)]
    return p, [(16, 2)], frames


def sqencoder(kind):
    # Bounded cells at -1, 0, 1 (in units of 2^12 for int16), codewords and errors out.
    scale = 4096.0 if kind == "int16" else 1.0
    p = [1, 1, np.array([-1.0, 0.0, 1.0]) * scale, [0.0], 1, 1, 1, 1, np.array([-0.5, 0.5]) * scale, 0, 1, 0, 5, 4, 1]
    frames = [(as_kind(a, kind, 12),) for a in integer_frames(ROWS, 2, -8000, 8000, 7)]
    return p, [(5, 2)], frames


def sqdecoder(kind):
    # Indices into eight codewords, out as s16 of fraction 8; out-of-range indices clipped (warned).
    table = np.arange(-4.0, 4.0) * 0.75
    p = [1, table, 1, 0, 1, -2, 16, 8]
    frames = [(a.astype(np.int8),) for a in integer_frames(ROWS, 2, 0, 7, 8)]
    return p, [(5, 2)], frames


def uniformdec(kind):
    # uint8 codes of 3 bits into doubles, saturated beyond 7.
    p = [1.0, 3, 1, 1]
    frames = [(a.astype(np.uint8),) for a in integer_frames(ROWS, 2, 0, 12, 9)]
    return p, [(5, 2)], frames


def counter(kind):
    # Counting both edges of an int16 clock up to 6, the count and the hits at 0 and 3 as doubles.
    p = [1, 3, 4, 6, 1, 3, np.array([0.0, 3.0]), 0, 1, 1, 1, 1]
    frames = [(a.astype(np.int16),) for a in integer_frames(ROWS, 1, 0, 1, 10)]
    return p, [(5, 1)], frames


OBJECTS = {
    "sob_arrayvector": (arrayvector, ["int16", "fixed"]),
    "sob_firratechange": (firratechange, ["int16", "fixed"]),
    "sob_sosfilter": (sosfilter, ["int16", "fixed"]),
    "sob_delayline": (delayline, ["int16", "fixed"]),
    "sob_vardelay": (vardelay, ["int16", "fixed"]),
    "sob_window": (window, ["int16", "fixed"]),
    "sob_sqencoder": (sqencoder, ["int16", "fixed"]),
    "sob_sqdecoder": (sqdecoder, ["int8"]),
    "sob_uniformdec": (uniformdec, ["uint8"]),
    "sob_counter": (counter, ["int16"]),
}
CASES = [pytest.param(name, kind, id="%s-%s" % (name, kind)) for name, (_, kinds) in OBJECTS.items() for kind in kinds]


def stepped(obj, frames):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", orvane.BlockWarning)
        return [outputs(obj.step(*f)) for f in frames]


@pytest.mark.parametrize("name, kind", CASES)
def test_larger_frames_after_a_smaller_first_one(name, kind):
    make, _ = OBJECTS[name]
    params, max_shapes, frames = make(kind)
    assert np.prod(frames[0][0].shape) < np.prod(max_shapes[0]), "the object must be set up below its largest"
    with orvane.SystemObject(name, *arrays(params), variable_size=True, max_shapes=max_shapes) as obj:
        got = stepped(obj, frames)
    with orvane.SystemObject(name, *arrays(params), variable_size=True, max_shapes=max_shapes) as ref:
        largest = [zeros_like_largest(x, shape) for x, shape in zip(frames[0], max_shapes)]
        stepped(ref, [largest])
        ref.reset()
        want = stepped(ref, frames)
    assert any(np.any(v != 0) for step in want for _, v in step), "the case must compute something"
    for k, (g, w) in enumerate(zip(got, want)):
        assert len(g) == len(w), k
        for port, ((gt, gv), (wt, wv)) in enumerate(zip(g, w)):
            assert gt == wt, (k, port)
            np.testing.assert_array_equal(gv, wv, err_msg="step %d output %d" % (k, port + 1))


def test_audio_out_writes_every_current_row_of_larger_frames():
    from scipy.io import wavfile
    x = np.concatenate(integer_frames(ROWS, 2, -20000, 20000, 11)).astype(np.int16)
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "out.wav")
        params = ["wav:" + path, 0, 8000.0, 1, 1, 256.0, 0.0, 1, np.array([1.0, 2.0]), 0]
        with orvane.SystemObject("sob_audioout", *arrays(params), variable_size=True, max_shapes=[(5, 2)]) as obj:
            for frame in np.split(x, np.cumsum(ROWS)[:-1]):
                obj.step(frame)
        np.testing.assert_array_equal(wavfile.read(path)[1], x)
