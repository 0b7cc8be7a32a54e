"""blk_oscillator in models against an exact model in Python integers: accumulators of 8 to 128
bits with wrap-around, offsets from the dialog and from a port, the pseudo-noise dither, the
quantized phase and its error, and the table in double, single and fixed point: integers exact,
samples bit for bit."""

import numpy as np
import pytest

from nco_model import (BOTH, COSINE, DOUBLE, EXP, FIXED, PORT, SINE, SINGLE, parameters, reference, rows, run, stored)

RNG = np.random.default_rng(26)


def compare(y, frames, out):
    ref = rows(frames)
    if out == FIXED:
        if isinstance(ref[0][0], tuple):
            got = [[(int(v["real"]), int(v["imag"])) for v in r] for r in y]
            assert got == [list(r) for r in ref]
            return
        got = stored(y)
        assert [list(r) for r in got] == ref
        return
    dtype = np.float64 if out == DOUBLE else np.float32
    if isinstance(ref[0][0], tuple):
        ref = np.array([[complex(*v) for v in r] for r in ref], dtype=np.complex128 if out == DOUBLE else np.complex64)
    else:
        ref = np.array(ref, dtype=dtype)
    np.testing.assert_array_equal(y, ref)
    # Signs of zeros too (the negated first entry is -0.0).
    if ref.dtype.kind == "f":
        np.testing.assert_array_equal(np.signbit(y), np.signbit(ref))


def random_words(W, n):
    """Words spread over the whole W-bit range, each exact as a double dialog value."""
    if W <= 53:
        return [int(x) for x in RNG.integers(-2 ** (W - 1), 2 ** (W - 1) - 1, size=n)]
    return [int(x) << (W - 54) for x in RNG.integers(-2 ** 52, 2 ** 52 - 1, size=n)]


CASES = [
    # name, W, quantize (Q or None), mode, out, dither (bits, order) or None, spf
    ("W8 sine double", 8, None, SINE, DOUBLE, None, 4),
    ("W8 both single Q6", 8, 6, BOTH, SINGLE, None, 3),
    ("W32 cosine fixed", 32, 12, COSINE, FIXED, None, 5),
    ("W32 exp double dither", 32, 10, EXP, DOUBLE, (7, 9), 4),
    ("W64 sine fixed dither", 64, 14, SINE, FIXED, (13, 31), 2),
    ("W100 both double dither 40 bits", 100, 16, BOTH, DOUBLE, (40, 23), 3),
    ("W128 exp fixed", 128, 20, EXP, FIXED, None, 2),
    ("W128 sine single dither", 128, 18, SINE, SINGLE, (5, 2), 3),
]


@pytest.mark.parametrize("W,Q,mode,out,dither,spf", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_against_the_integer_model(W, Q, mode, out, dither, spf):
    C, steps = 3, 6
    inc = random_words(W, C)
    offset = random_words(W, C)
    kw = dict(W=W, mode=mode, out=out, spf=spf)
    if Q:
        kw.update(quantize=1, Q=Q, qerr=1)
    if dither:
        kw.update(dither=1, dither_bits=dither[0], order=dither[1])
    if out == FIXED:
        kw.update(out_wl=18, out_fl=16)
    outputs = 1 + (mode == BOTH) + (1 if Q else 0)
    ys = run(parameters(inc=inc, offset=offset, **kw), steps, sinks=outputs)
    y0, y1, qe = reference(inc, offset, W, steps, spf, mode=mode, out=out, out_wl=18, out_fl=16,
                           quantize=bool(Q), Q=Q or 12, dither=bool(dither), dither_bits=dither[0] if dither else 0,
                           order=dither[1] if dither else 0)
    compare(ys[0], y0, out)
    if mode == BOTH:
        compare(ys[1], y1, out)
    if Q:
        assert [list(r) for r in stored(ys[-1])] == rows(qe)


def test_wrap_at_the_top_of_the_accumulator():
    # 2^(W-1) - 1 plus 1 gives -2^(W-1): sine -T[0] = -0.0, cosine -T[Q].
    W = 8
    ys = run(parameters(inc=[1], offset=[127], W=W, mode=BOTH, spf=2), 1, sinks=2)
    assert ys[0][1, 0] == 0.0 and np.signbit(ys[0][1, 0])
    assert ys[1][1, 0] == -1.0


def test_offset_and_increment_from_ports():
    W, C, spf, steps = 20, 2, 4, 5
    inc = [3001, -77777]
    off = RNG.integers(-2 ** 19, 2 ** 19, size=(steps * spf, C))
    src = {1: (np.array([inc] * steps, dtype=float), {"signed": True, "word_length": 24, "fraction_length": 0}, None),
           2: (off.astype(float), {"signed": True, "word_length": 22, "fraction_length": 0}, spf)}
    (y,) = run(parameters(W=W, inc_src=PORT, off_src=PORT, spf=spf), steps, sources=src)
    y0, _, _ = reference(inc, [0], W, steps, spf, offset_port=off)
    compare(y, y0, DOUBLE)


def test_fractional_offset_input_is_floored():
    # A fixed-point offset with fraction bits enters the accumulator rounded toward minus infinity.
    W, spf, steps = 16, 2, 3
    off = np.array([[2.75], [-2.25], [0.5], [-0.5], [7.0], [-7.75]])
    src = {1: (off, {"signed": True, "word_length": 16, "fraction_length": 2}, spf)}
    (y,) = run(parameters(inc=[100], W=W, off_src=PORT, spf=spf), steps, sources=src)
    y0, _, _ = reference([100], [0], W, steps, spf, offset_port=np.floor(off).astype(int))
    compare(y, y0, DOUBLE)


def test_floating_override_matches_the_integer_model():
    # Under the true-doubles override the accumulator is a double, exact for W <= 53.
    W, C, spf, steps = 24, 2, 3, 4
    inc, off = [123457, -654321], [5, -3]
    ys = run(parameters(inc=inc, offset=off, W=W, quantize=1, Q=11, qerr=1, dither=1, dither_bits=4, order=7,
                        spf=spf), steps, sinks=2, extra={"settings": {"data_type_override": "double"}})
    y0, _, qe = reference(inc, off, W, steps, spf, quantize=True, Q=11, dither=True, dither_bits=4, order=7)
    compare(ys[0], y0, DOUBLE)
    np.testing.assert_array_equal(ys[1], np.array(rows(qe), dtype=float))
