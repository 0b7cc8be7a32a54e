"""blk_convcorr through `tessaryn codegen --check`: the generated code of each model is compiled,
run over the same inputs and compared with the simulation. The time domain matches bit for bit;
the frequency domain within the tolerance of the generated FFTs (host/tools/known_differences)."""

import json
import os
import subprocess
import tempfile

import numpy as np
import pytest

from convcorr_model import integer_source, model, params, stored

TESSARYN = os.path.join(os.environ.get("TESSARYN_BUILD_DIR", "build"), "bin", "tessaryn")


def check(p, inputs, exact):
    m = model(p, inputs, steps=2)
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "m.json")
        with open(path, "w") as f:
            json.dump(m, f)
        r = subprocess.run([TESSARYN, "codegen", path, "--out", os.path.join(folder, "out"), "--check"],
                           capture_output=True, text=True, timeout=300)
        assert r.returncode == 0, r.stdout + r.stderr
        assert "check passed" in r.stdout
        if exact:
            assert "bit for bit" in r.stdout, r.stdout
        return r.stdout


def rand(rng, n, ch, kind, dtype):
    a = rng.standard_normal((n, ch))
    if kind == "c":
        a = a + 1j * rng.standard_normal((n, ch))
        return a.astype(np.complex64 if dtype == np.float32 else np.complex128)
    return a.astype(dtype)


SHAPES = [
    # rows1, channels1, rows2, channels2
    (1, 1, 1, 1), (1, 1, 4, 3), (4, 3, 1, 1), (3, 1, 2, 3), (5, 2, 3, 2), (7, 3, 4, 1),
]


@pytest.mark.parametrize("domain", [1, 2])
@pytest.mark.parametrize("correlation", [False, True])
@pytest.mark.parametrize("dtype", [np.float64, np.float32], ids=["double", "single"])
@pytest.mark.parametrize("kinds", ["rr", "rc", "cr", "cc"])
def test_floating_point(kinds, dtype, correlation, domain):
    rng = np.random.default_rng(len(kinds) + domain)
    for r1, c1, r2, c2 in SHAPES:
        u, v = rand(rng, r1, c1, kinds[0], dtype), rand(rng, r2, c2, kinds[1], dtype)
        check(params(domain, correlation), [u, v], exact=domain == 1)


def test_first_input_element_zero_still_computes():
    # The row loops run whatever input 1's first element holds.
    u = np.array([[0.0, 0.0], [1.0, -2.0], [3.0, 0.5]])
    v = np.array([[2.0], [-1.0]])
    for correlation in (False, True):
        check(params(1, correlation), [u, v], exact=True)


FIXED_CASES = [
    # kinds, correlation, output word and fraction length, rounding popup, overflow popup
    ("rr", False, 48, 7, 3, 1), ("rr", True, 10, 2, 4, 2), ("cc", True, 16, 4, 5, 2), ("cr", False, 20, 3, 1, 1),
    ("rc", True, 48, 7, 7, 1),
]


@pytest.mark.parametrize("kinds,correlation,owl,ofl,rounding,overflow", FIXED_CASES)
def test_fixed_point(kinds, correlation, owl, ofl, rounding, overflow):
    rng = np.random.default_rng(owl)

    def fx(n, ch, kind):
        a = rng.integers(-2048, 2048, size=(n, ch)) / 16.0
        if kind == "c":
            a = a + 1j * rng.integers(-2048, 2048, size=(n, ch)) / 16.0
        return (a, True, 12, 4)

    p = params(1, correlation, p5=24, p6=6, p8=32, p9=5, p11=owl, p12=ofl, p13=rounding, p14=overflow)
    for r1, c1, r2, c2 in SHAPES:
        check(p, [fx(r1, c1, kinds[0]), fx(r2, c2, kinds[1])], exact=True)


@pytest.mark.parametrize("name,exact", [("convcorr_fixed_time_domain", True),
                                        ("convcorr_complex_frequency_domain", False)])
def test_model_files(name, exact):
    # The model files beside this test (also the fuzzer's seeds).
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "models", name + ".json")
    with tempfile.TemporaryDirectory() as folder:
        r = subprocess.run([TESSARYN, "codegen", path, "--out", os.path.join(folder, "out"), "--check"],
                           capture_output=True, text=True, timeout=300)
        assert r.returncode == 0, r.stdout + r.stderr
        if exact:
            assert "bit for bit" in r.stdout, r.stdout


INTEGER_CASES = [
    # class, kinds, input 2 of the same class (else fixed point 12/4), correlation, product
    # output, accumulator and output (word, fraction) lengths, rounding popup, overflow popup:
    # products, conjugates and sums that round and overflow by modes other than floor and wrap
    (np.int8, "rr", True, False, (8, -1), (8, -1), (8, 0), 4, 2),
    (np.int16, "cc", True, True, (16, -2), (16, -3), (16, 0), 4, 2),
    (np.int16, "cr", True, False, (16, -1), (17, -1), (16, 0), 5, 2),
    (np.int16, "rc", True, True, (16, -1), (17, -1), (16, 0), 1, 1),
    (np.int32, "rr", False, False, (32, 2), (32, 1), (32, 0), 1, 2),
]


@pytest.mark.parametrize("dtype, kinds, integer2, correlation, prod, acc, out, rounding, overflow", INTEGER_CASES,
                         ids=["%s-%s-%s" % (np.dtype(c[0]).name, c[1], "corr" if c[3] else "conv")
                              for c in INTEGER_CASES])
def test_integer_input(dtype, kinds, integer2, correlation, prod, acc, out, rounding, overflow):
    bits = 8 * np.dtype(dtype).itemsize
    rng = np.random.default_rng([bits, len(kinds), correlation])
    info = np.iinfo(dtype)
    a = stored(rng, 5, 2, bits // 2 + 2, is_complex=kinds[0] == "c")
    b = stored(rng, 3, 2, bits // 2 + 2, is_complex=kinds[1] == "c")
    if kinds[1] == "c":
        b[0, 0] = b[0, 0].real + 1j * info.min
    p = params(1, correlation, p5=prod[0], p6=prod[1], p8=acc[0], p9=acc[1], p11=out[0], p12=out[1], p13=rounding,
               p14=overflow)
    second = integer_source(b, dtype) if integer2 else (b / 16.0, True, 12, 4)
    check(p, [integer_source(a, dtype), second], exact=True)
