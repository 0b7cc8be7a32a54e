"""blk_convcorr on fixed-point inputs against exact integer sums of the stored integers: the
product-output, accumulator and output conversions, their rounding (floor) and overflow (wrap or
saturate) modes, complex correlation with and without conjugation, and the fixed-point run time
that range logging gives floating inputs."""

import json
import os
import subprocess
import tempfile

import numpy as np
import pytest

import orvane
from convcorr_model import integer_source, model, params, run_block, stored

RNG = np.random.default_rng(21)


def exact(a, b, correlation, conjugate):
    ch = max(a.shape[1], b.shape[1])
    cols = []
    for c in range(ch):
        x = [int(v) if not isinstance(v, complex) else v for v in a[:, c if a.shape[1] > 1 else 0]]
        y = list(b[:, c if b.shape[1] > 1 else 0])
        if correlation:
            y = [np.conj(v) if conjugate else v for v in y][::-1]
        cols.append(np.convolve(np.array(x, dtype=object), np.array(y, dtype=object)))
    return np.stack(cols, axis=1)


def fixed(a, wl, fl, signed=True):
    return (a / 2.0 ** fl, signed, wl, fl)


def floor_shift(x, s):
    return x // (2 ** s)


def to_int(y):
    """Stored integers; a complex fixed-point output comes as (real, imag) records."""
    y = np.asarray(y)
    if y.dtype.names:
        return y["real"].astype(np.int64) + 1j * y["imag"].astype(np.int64)
    return y.astype(np.int64)


CASES = [
    # kinds, correlation, rows1, ch1, rows2, ch2
    ("rr", False, 6, 1, 3, 1), ("rr", True, 2, 3, 5, 3), ("rr", False, 1, 1, 4, 2),
    ("cr", False, 5, 2, 3, 1), ("rc", True, 4, 1, 4, 1), ("cr", True, 3, 1, 5, 1), ("cc", True, 7, 2, 2, 2),
    ("cc", False, 3, 1, 1, 1),
]


@pytest.mark.parametrize("kinds,correlation,r1,c1,r2,c2", CASES)
def test_exact_when_nothing_rounds(kinds, correlation, r1, c1, r2, c2):
    # 12-bit inputs with 4 and 3 fraction bits; products 32/7, accumulator and output 48/7 hold
    # every sum exactly, so the output's stored integers are the integer sums.
    a = stored(RNG, r1, c1, 12, is_complex=kinds[0] == "c")
    b = stored(RNG, r2, c2, 12, is_complex=kinds[1] == "c")
    p = params(1, correlation, p5=32, p6=7, p8=48, p9=7, p11=48, p12=7)
    y = run_block(p, [fixed(a, 12, 4), fixed(b, 12, 3)])
    ref = exact(a, b, correlation, conjugate=kinds[1] == "c")
    np.testing.assert_array_equal(to_int(y).reshape(ref.shape), ref.astype(complex if kinds != "rr" else np.int64))


@pytest.mark.parametrize("overflow", [1, 2], ids=["wrap", "saturate"])
def test_output_rounds_down_and_overflows(overflow):
    # Output 10/2 of sums at fraction length 7: floor by 2^5, then wrap or saturate to 10 bits.
    a, b = stored(RNG, 9, 1, 12), stored(RNG, 4, 1, 12)
    y = run_block(params(1, False, p5=32, p6=7, p8=48, p9=7, p11=10, p12=2, p13=3, p14=overflow),
                  [fixed(a, 12, 4), fixed(b, 12, 3)])
    s = floor_shift(exact(a, b, False, False)[:, 0].astype(object), 5)
    if overflow == 2:
        ref = [min(max(int(v), -512), 511) for v in s]
    else:
        ref = [((int(v) + 512) % 1024) - 512 for v in s]
    assert list(np.asarray(y).ravel().astype(int)) == ref


def test_every_product_enters_the_accumulator_rounded():
    # Products at fraction length 7, accumulator at 5: each product is floored by 4 before it is
    # added; the output (48/5) keeps the sum.
    a, b = stored(RNG, 6, 1, 12), stored(RNG, 3, 1, 12)
    y = run_block(params(1, False, p5=32, p6=7, p8=48, p9=5, p11=48, p12=5, p13=3),
                  [fixed(a, 12, 4), fixed(b, 12, 3)])
    ref = []
    for k in range(8):
        terms = [int(a[k - j, 0]) * int(b[j, 0]) for j in range(3) if 0 <= k - j < 6]
        ref.append(sum(t // 4 for t in terms))
    assert list(np.asarray(y).ravel().astype(int)) == ref


def test_unsigned_inputs():
    a, b = stored(RNG, 5, 1, 8, signed=False), stored(RNG, 3, 1, 8, signed=False)
    y = run_block(params(1, False, p5=24, p6=0, p8=24, p9=0, p11=24, p12=0),
                  [fixed(a, 8, 0, False), fixed(b, 8, 0, False)])
    assert list(np.asarray(y).ravel().astype(int)) == list(exact(a, b, False, False)[:, 0])


@pytest.mark.parametrize("correlation", [False, True])
def test_range_logging_runs_floating_inputs_on_the_fixed_point_run_time(correlation):
    # With logging on the block takes its fixed-point caches; floating inputs keep every value
    # floating there, so the result is the floating-point run time's.
    rng = np.random.default_rng(4)
    u = rng.standard_normal((6, 2)) + 1j * rng.standard_normal((6, 2))
    v = rng.standard_normal((3, 2))
    plain = run_block(params(1, correlation), [u, v])
    logged = run_block(params(1, correlation), [u, v], settings={"min_max_overflow_logging": 1})
    np.testing.assert_allclose(logged, plain, rtol=0, atol=1e-14)


def test_min_max_logs_saved_by_label():
    # The inputs' own values are not logged; every product, partial sum and output is, once per
    # label, with the merged minimum and maximum.
    u, v = np.array([[0.5], [0.75], [-1.5]]), np.array([[1.5], [-0.25]])
    m = model(params(1, False, p5=24, p6=8, p8=32, p9=8, p11=16, p12=6),
              [(u, True, 12, 4), (v, True, 12, 4)], settings={"min_max_overflow_logging": 1})
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "m.json")
        with open(path, "w") as f:
            json.dump(m, f)
        tessaryn = os.path.join(os.environ.get("TESSARYN_BUILD_DIR", "build"), "bin", "tessaryn")
        r = subprocess.run([tessaryn, "sim", path, "--out", os.path.join(folder, "out")], capture_output=True,
                           text=True, timeout=60)
    assert r.returncode == 0, r.stdout + r.stderr
    logs = {}
    for line in r.stdout.splitlines():
        if line.startswith("m/b: "):
            _, label, rest = line.split(": ")
            words = rest.split()
            logs[label] = (float(words[1]), float(words[3]))
    products = [a * b for a in u.ravel() for b in v.ravel()]
    outputs = np.convolve(u.ravel(), v.ravel())
    partial = list(products) + list(outputs)  # the first term of every output, then the sums
    assert logs == {"Product output": (min(products), max(products)),
                    "Accumulator": (min(partial), max(partial)),
                    "Output": (outputs.min(), outputs.max())}


# A built-in integer input 1 (and input 2 of the same class, or a fixed-point input 2) against the
# same values as fixed point of fraction length 0: (dtype, kinds, input 2 integer, correlation,
# product output, accumulator, output settings as (word, fraction) lengths, rounding popup,
# overflow popup). The products and sums have too few bits, so they round and overflow by the
# case's modes; the complex input 2 holds the most negative value, whose conjugate overflows.
INTEGER_CASES = [
    (np.int8, "rr", True, False, (8, -1), (8, -1), (8, 0), 4, 2),
    (np.int16, "rr", True, True, (16, -2), (16, -2), (16, 0), 5, 1),
    (np.int16, "cc", True, True, (16, -2), (16, -3), (16, 0), 4, 2),
    (np.int16, "rc", True, False, (16, -1), (17, -1), (16, 0), 1, 2),
    (np.int32, "rr", False, False, (32, 2), (32, 1), (32, 0), 1, 2),
]


@pytest.mark.parametrize("dtype, kinds, integer2, correlation, prod, acc, out, rounding, overflow", INTEGER_CASES,
                         ids=["%s-%s-%s" % (np.dtype(c[0]).name, c[1], "corr" if c[3] else "conv")
                              for c in INTEGER_CASES])
def test_integer_input_is_fixed_point_of_fraction_zero(dtype, kinds, integer2, correlation, prod, acc, out, rounding,
                                                       overflow):
    bits = 8 * np.dtype(dtype).itemsize
    rng = np.random.default_rng([bits, len(kinds), correlation])
    info = np.iinfo(dtype)
    a = stored(rng, 5, 2, bits // 2 + 2, is_complex=kinds[0] == "c")
    b = stored(rng, 3, 2, bits // 2 + 2, is_complex=kinds[1] == "c")
    if kinds[1] == "c":
        b[0, 0] = b[0, 0].real + 1j * info.min
    p = params(1, correlation, p5=prod[0], p6=prod[1], p8=acc[0], p9=acc[1], p11=out[0], p12=out[1], p13=rounding,
               p14=overflow)

    def inputs(fixed_point):
        second = integer_source(b, dtype, fixed_point) if integer2 else fixed(b, 12, 4)
        return [integer_source(a, dtype, fixed_point), second]

    y = to_int(run_block(p, inputs(False)))
    want = to_int(run_block(p, inputs(True)))
    np.testing.assert_array_equal(y, want)
    floor_wrap = to_int(run_block(p[:-2] + [3, 1], inputs(True)))
    assert not np.array_equal(want, floor_wrap), "the case must round or overflow an intermediate"
    if kinds != "rr" or not integer2:
        return
    # The system object, on the integers and on the same values as fixed point, gives the block's.
    for as_input in (lambda x: x.astype(dtype), lambda x: orvane.fixed_point(x.astype(dtype), True, bits, 0)):
        with orvane.SystemObject("sob_convcorr", *p) as o:
            got = o.step(as_input(a), as_input(b)).stored_integers
        np.testing.assert_array_equal(np.ravel(got), np.ravel(y))
