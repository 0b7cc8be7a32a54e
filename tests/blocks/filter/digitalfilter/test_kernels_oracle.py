"""Oracle tests of the digital filter kernels against scipy.signal.

Each case writes random inputs, coefficients and states to a temporary folder, runs the kernel
driver on them (in one call, or split across two calls with the states carried over), and compares
the outputs with lfilter / sosfilt / lfiltic, lattices through the step-up recursion. Double
precision within 1e-12 relative, single within 1e-5.
"""
import os
import subprocess

import numpy as np
import pytest
from scipy import signal

DRIVER = os.environ.get("DIGITALFILTER_KERNEL_DRIVER")

TYPES = [(dbl, inc, coc) for dbl in (True, False) for inc in (False, True) for coc in (False, True)]


def type_id(t):
    dbl, inc, coc = t
    return ("double" if dbl else "single") + ("_cplxIn" if inc else "_realIn") + ("_cplxCoef" if coc else "_realCoef")


def random_values(rng, shape, is_complex, scale=1.0):
    v = rng.uniform(-scale, scale, shape)
    if is_complex:
        v = v + 1j * rng.uniform(-scale, scale, shape)
    return v


def raw(values, is_double, is_complex):
    values = np.asarray(values)
    if is_complex:
        return np.asarray(values, dtype=np.complex128 if is_double else np.complex64).tobytes()
    return np.asarray(values.real, dtype=np.float64 if is_double else np.float32).tobytes()


def from_raw(data, is_double, is_complex):
    dtype = (np.complex128 if is_double else np.complex64) if is_complex else (np.float64 if is_double else np.float32)
    return np.frombuffer(data, dtype=dtype).astype(np.complex128 if is_complex else np.float64)


class Run:
    """Buffers of one kernel run in a folder; `call` runs the driver on samples [a, b) of every channel."""

    def __init__(self, folder, family, variant, types, x, c1, c2=None, s0=None, s1=None, idx=(0, 0),
                 single=True, n1=0, n2=0):
        self.folder, self.family, self.variant = str(folder), family, variant
        self.dbl, self.inc, self.coc = types
        self.x = np.asarray(x)  # channels x frame
        self.single, self.n1, self.n2 = single, n1, n2
        self.state_complex = self.inc or self.coc
        self._write("c1.bin", raw(c1, self.dbl, self.coc))
        if c2 is not None:
            self._write("c2.bin", raw(c2, self.dbl, self.coc))
        state_of_input = family in ("firsym",) or (family == "fir" and variant == 0)
        s_cplx = self.inc if state_of_input else self.state_complex
        self._write("s0.bin", raw(s0, self.dbl, s_cplx))
        if s1 is not None:
            self._write("s1.bin", raw(s1, self.dbl, s_cplx))
        self._write("idx.bin", np.asarray(idx, dtype=np.int32).tobytes())

    def _write(self, name, data):
        with open(os.path.join(self.folder, name), "wb") as f:
            f.write(data)

    def call(self, a, b):
        part = self.x[:, a:b]
        self._write("in.bin", raw(part.reshape(-1), self.dbl, self.inc))
        args = [DRIVER, f"family={self.family}", f"variant={self.variant}", f"double={int(self.dbl)}",
                f"incplx={int(self.inc)}", f"coefcplx={int(self.coc)}", f"frame={b - a}",
                f"channels={part.shape[0]}", f"single={int(self.single)}", f"n1={self.n1}", f"n2={self.n2}",
                f"dir={self.folder}"]
        subprocess.run(args, check=True)
        with open(os.path.join(self.folder, "out.bin"), "rb") as f:
            out = from_raw(f.read(), self.dbl, self.state_complex)
        return out.reshape(part.shape[0], b - a)

    def run(self, cut=None):
        frame = self.x.shape[1]
        if cut is None:
            return self.call(0, frame)
        return np.concatenate([self.call(0, cut), self.call(cut, frame)], axis=1)


def assert_close(actual, expected, is_double):
    tol = 1e-12 if is_double else 1e-5
    scale = max(1.0, float(np.max(np.abs(expected))))
    err = float(np.max(np.abs(actual - expected))) if expected.size else 0.0
    assert err <= tol * scale, f"max error {err:.3g} against scale {scale:.3g}"


def quantised(values, types):
    """The values as the kernel sees them (single precision rounds the inputs)."""
    dbl = types[0]
    if dbl:
        return np.asarray(values)
    v = np.asarray(values)
    if np.iscomplexobj(v):
        return v.astype(np.complex64).astype(np.complex128)
    return v.astype(np.float32).astype(np.float64)


def per_channel(func, x):
    return np.stack([func(row) for row in x])


CHANNELS, FRAME = 3, 48


@pytest.fixture
def rng():
    return np.random.default_rng(1234)


@pytest.mark.parametrize("types", TYPES, ids=type_id)
@pytest.mark.parametrize("variant", [0, 1], ids=["direct", "transposed"])
@pytest.mark.parametrize("cut", [None, 17], ids=["one_call", "split"])
def test_fir(tmp_path, rng, types, variant, cut):
    n = 9
    x = quantised(random_values(rng, (CHANNELS, FRAME), types[1]), types)
    h = quantised(random_values(rng, n, types[2], 0.5), types)
    states = np.zeros(CHANNELS * n)
    run = Run(tmp_path, "fir", variant, types, x, h, s0=states, n1=n)
    expected = per_channel(lambda r: signal.lfilter(h, [1.0], r), x)
    assert_close(run.run(cut), expected, types[0])


@pytest.mark.parametrize("types", TYPES, ids=type_id)
def test_fir_direct_form_per_sample_coefficients(tmp_path, rng, types):
    n, frame = 5, 12
    x = quantised(random_values(rng, (CHANNELS, frame), types[1]), types)
    sets = quantised(random_values(rng, (frame, n), types[2], 0.5), types)
    run = Run(tmp_path, "fir", 0, types, x, sets.reshape(-1), s0=np.zeros(CHANNELS * n), single=False, n1=n)
    expected = np.zeros((CHANNELS, frame), dtype=complex)
    for c in range(CHANNELS):
        for j in range(frame):
            expected[c, j] = sum(sets[j, m] * x[c, j - m] for m in range(n) if j - m >= 0)
    assert_close(run.run(), expected, types[0])


def step_up(k):
    """FIR polynomial of a moving-average lattice: A_i = A_(i-1) + k_i z^-1 B_(i-1),
    B_i = conj(k_i) A_(i-1) + z^-1 B_(i-1)."""
    a = np.array([1.0 + 0j])
    b = np.array([1.0 + 0j])
    for ki in k:
        a, b = (np.concatenate([a, [0]]) + ki * np.concatenate([[0], b]),
                np.conj(ki) * np.concatenate([a, [0]]) + np.concatenate([[0], b]))
    return a


@pytest.mark.parametrize("types", TYPES, ids=type_id)
@pytest.mark.parametrize("cut", [None, 20], ids=["one_call", "split"])
def test_lattices(tmp_path, rng, types, cut):
    stages = 5
    x = quantised(random_values(rng, (CHANNELS, FRAME), types[1]), types)
    k = quantised(random_values(rng, stages, types[2], 0.6), types)
    poly = step_up(k)
    if not types[2]:
        poly = poly.real
    ma = Run(tmp_path, "fir", 2, types, x, k, s0=np.zeros(CHANNELS * stages), n1=stages)
    assert_close(ma.run(cut), per_channel(lambda r: signal.lfilter(poly, [1.0], r), x), types[0])
    ar = Run(tmp_path, "allpole", 4, types, x, k, s0=np.zeros(CHANNELS * stages), n1=stages)
    assert_close(ar.run(cut), per_channel(lambda r: signal.lfilter([1.0], poly, r), x), types[0])


def stable_denominator(rng, order, is_complex, types):
    poles = 0.8 * rng.uniform(0.2, 1.0, order) * np.exp(1j * rng.uniform(-np.pi, np.pi, order))
    if not is_complex:
        poles = np.concatenate([poles[: order // 2], np.conj(poles[: order // 2])])
        if order % 2:
            poles = np.concatenate([poles, [0.5]])
    a = np.poly(poles)
    return quantised(a if is_complex else a.real, types)


@pytest.mark.parametrize("types", TYPES, ids=type_id)
@pytest.mark.parametrize("group", [0, 1, 2, 3], ids=["df_divide", "df_unit", "tdf_divide", "tdf_unit"])
@pytest.mark.parametrize("cut", [None, 13], ids=["one_call", "split"])
def test_all_pole(tmp_path, rng, types, group, cut):
    order = 4
    x = quantised(random_values(rng, (CHANNELS, FRAME), types[1]), types)
    a = stable_denominator(rng, order, types[2], types)
    if group in (0, 2):
        a = quantised(a * (1.5 if not types[2] else (1.2 - 0.7j)), types)
    run = Run(tmp_path, "allpole", group, types, x, a, s0=np.zeros(CHANNELS * (order + 1)), n1=order + 1)
    assert_close(run.run(cut), per_channel(lambda r: signal.lfilter([1.0], a, r), x), types[0])


@pytest.mark.parametrize("types", TYPES, ids=type_id)
@pytest.mark.parametrize("structure", [0, 1, 2, 3], ids=["DF1", "DF1T", "DF2", "DF2T"])
@pytest.mark.parametrize("a0_is_one", [False, True], ids=["a0_divided", "a0_one"])
@pytest.mark.parametrize("orders", [(5, 3), (2, 4)], ids=["longer_numerator", "longer_denominator"])
@pytest.mark.parametrize("cut", [None, 21], ids=["one_call", "split"])
def test_iir(tmp_path, rng, types, structure, a0_is_one, orders, cut):
    lb, la = orders
    x = quantised(random_values(rng, (CHANNELS, FRAME), types[1]), types)
    b = quantised(random_values(rng, lb, types[2], 0.5), types)
    a = stable_denominator(rng, la - 1, types[2], types)
    if not a0_is_one:
        a = quantised(a * (2.0 if not types[2] else (0.9 + 0.4j)), types)
    spc = lb + la if structure < 2 else max(lb, la)
    run = Run(tmp_path, "iir", 2 * structure + int(a0_is_one), types, x, b, a,
              s0=np.zeros(CHANNELS * spc), n1=lb, n2=la)
    assert_close(run.run(cut), per_channel(lambda r: signal.lfilter(b, a, r), x), types[0])


@pytest.mark.parametrize("types", TYPES, ids=type_id)
def test_iir_direct_form_one_initial_conditions(tmp_path, rng, types):
    lb, la = 4, 3
    x = quantised(random_values(rng, (CHANNELS, FRAME), types[1]), types)
    b = quantised(random_values(rng, lb, types[2], 0.5), types)
    a = stable_denominator(rng, la - 1, types[2], types)
    out_complex = types[1] or types[2]
    past_x = quantised(random_values(rng, (CHANNELS, lb - 1), types[1]), types)
    past_y = quantised(random_values(rng, (CHANNELS, la - 1), out_complex), types)
    # Per channel: Lb - 1 past inputs, most recent first, then a zero; then the past outputs likewise.
    states = np.concatenate([np.concatenate([past_x[c], [0], past_y[c], [0]]) for c in range(CHANNELS)])
    run = Run(tmp_path, "iir", 1, types, x, b, a, s0=states, n1=lb, n2=la)
    expected = np.stack([signal.lfilter(b, a, x[c], zi=signal.lfiltic(b, a, past_y[c], past_x[c]))[0]
                         for c in range(CHANNELS)])
    assert_close(run.run(), expected, types[0])


@pytest.mark.parametrize("types", TYPES, ids=type_id)
@pytest.mark.parametrize("form", [0, 1, 2, 3], ids=["DF1", "DF1T", "DF2", "DF2T"])
@pytest.mark.parametrize("channels", [1, 8])
@pytest.mark.parametrize("cut", [None, 30], ids=["one_call", "split"])
def test_sos(tmp_path, rng, types, form, channels, cut):
    sections = 4
    x = quantised(random_values(rng, (channels, FRAME), types[1]), types)
    rows = []
    for _ in range(sections):
        b = random_values(rng, 3, types[2], 0.5)
        a = stable_denominator(rng, 2, types[2], types)
        rows.append(np.concatenate([b, a[1:]]))
    coeffs = quantised(np.concatenate(rows), types)
    gains = quantised(random_values(rng, sections + 1, types[2], 1.0), types)
    sos = np.zeros((sections, 6), dtype=complex if types[2] else float)
    for s in range(sections):
        sos[s, :3] = coeffs[5 * s:5 * s + 3] * gains[s + 1] * (gains[0] if s == 0 else 1)
        sos[s, 3] = 1
        sos[s, 4:] = coeffs[5 * s + 3:5 * s + 5]
    states = np.zeros(2 * sections * channels)
    run = Run(tmp_path, "sos", form, types, x, coeffs, gains, s0=states,
              s1=states if form < 2 else None, n1=sections)
    assert_close(run.run(cut), per_channel(lambda r: signal.sosfilt(sos, r), x), types[0])


@pytest.mark.parametrize("types", TYPES, ids=type_id)
@pytest.mark.parametrize("code", [3, 4], ids=["symmetric", "antisymmetric"])
@pytest.mark.parametrize("n", [1, 6, 7])
@pytest.mark.parametrize("cut", [None, 11], ids=["one_call", "split"])
def test_symmetric_fir(tmp_path, rng, types, code, n, cut):
    x = quantised(random_values(rng, (CHANNELS, FRAME), types[1]), types)
    h = quantised(random_values(rng, n, types[2], 0.5), types)
    half = n // 2
    sign = 1 if code == 3 else -1
    full = np.concatenate([h[:half], h[half:half + 1] if n % 2 else [], sign * h[:half][::-1]]) if n > 1 else h
    run = Run(tmp_path, "firsym", code, types, x, h, s0=np.zeros(CHANNELS * max(n - 1, 1)), n1=n)
    assert_close(run.run(cut), per_channel(lambda r: signal.lfilter(full, [1.0], r), x), types[0])
