"""The radix-2 table FFT kernels against numpy.fft.fft with bit-reversed order, and the twiddle
tables bit for bit against libm (Python's math module calls it)."""

import math
import os
import subprocess

import numpy as np
import pytest

PROBE = os.environ["FFT_KERNEL_PROBE"]


def bitrev(n):
    bits = max(n.bit_length() - 1, 0)
    return np.array([int(format(i, "0%db" % bits)[::-1], 2) if bits else 0 for i in range(n)])


def run(data, kind, single, n, stride, step=1, inverse=False, base_unit=False):
    """data: complex array (channels, stride); returns the transformed array."""
    env = dict(os.environ)
    if base_unit:
        env["FFT_PROBE_BASE_UNIT"] = "1"
    flat = np.empty(data.size * 2)
    flat[0::2] = data.real.ravel()
    flat[1::2] = data.imag.ravel()
    out = subprocess.run([PROBE, "fft", "s" if single else "d", kind, str(data.shape[0]), str(stride), str(n),
                          str(step), str(int(inverse))], input=flat.tobytes(), capture_output=True, check=True,
                         env=env).stdout
    y = np.frombuffer(out, dtype=np.float64)
    return (y[0::2] + 1j * y[1::2]).reshape(data.shape)


def table(fixpt, full, n):
    out = subprocess.run([PROBE, "table", str(int(fixpt)), str(int(full)), str(n)], capture_output=True,
                         check=True).stdout
    return np.frombuffer(out, dtype=np.float64)


def signal(rng, channels, stride, single):
    x = rng.standard_normal((channels, stride)) + 1j * rng.standard_normal((channels, stride))
    if single:
        x = x.astype(np.complex64).astype(np.complex128)
    return x


def close(y, ref, single):
    tol = 1e-5 if single else 1e-12
    assert np.linalg.norm(y - ref) <= tol * max(np.linalg.norm(ref), 1e-300)


@pytest.mark.parametrize("single", [False, True])
@pytest.mark.parametrize("n", [1, 2, 4, 8, 16, 64, 512, 4096])
@pytest.mark.parametrize("inverse", [False, True])
def test_dif_and_dit_against_numpy(single, n, inverse):
    rng = np.random.default_rng(n)
    channels, stride = 3, n + 5  # a stride beyond n: the tail of every channel stays
    x = signal(rng, channels, stride, single)
    ref = np.fft.ifft(x[:, :n], axis=1) * n if inverse else np.fft.fft(x[:, :n], axis=1)
    br = bitrev(n)

    y = run(x, "dif", single, n, stride, inverse=inverse)
    close(y[:, :n], ref[:, br], single)
    assert np.array_equal(y[:, n:], x[:, n:])

    xin = x.copy()
    xin[:, :n] = x[:, :n][:, br]
    y = run(xin, "dit", single, n, stride, inverse=inverse)
    close(y[:, :n], ref, single)
    assert np.array_equal(y[:, n:], x[:, n:])


@pytest.mark.parametrize("single", [False, True])
def test_round_trip_and_half_step(single):
    rng = np.random.default_rng(7)
    n = 256
    x = signal(rng, 2, n, single)
    # Forward DIF then inverse DIT, no reordering between: n times the input.
    y = run(run(x, "dif", single, n, n), "dit", single, n, n, inverse=True)
    close(y, n * x, single)
    # Step 2 on a table of length 2n reads every second entry: the same transform.
    a = run(x, "dif", single, n, n, step=1)
    b = run(x, "dif", single, n, n, step=2)
    close(b, a, single)


def test_small_exact_cases():
    # n = 2: one two-point stage each way.
    y = run(np.array([[3 + 1j, 1 - 2j]]), "dif", False, 2, 2)
    assert list(y[0]) == [4 - 1j, 2 + 3j]
    y = run(np.array([[3 + 1j, 1 - 2j]]), "dit", False, 2, 2)
    assert list(y[0]) == [4 - 1j, 2 + 3j]
    # n = 1 leaves the data unchanged.
    assert run(np.array([[5 - 1j]]), "dif", False, 1, 1)[0, 0] == 5 - 1j
    # n = 4: impulses at 0 and 1, in bit-reversed order.
    y = run(np.array([[1, 0, 0, 0], [0, 1, 0, 0]], dtype=complex), "dif", False, 4, 4)
    np.testing.assert_allclose(y[0], [1, 1, 1, 1], atol=1e-15)
    np.testing.assert_allclose(y[1], [1, -1, -1j, 1j], atol=1e-15)


@pytest.mark.parametrize("n", [1, 2, 4, 8, 64, 1024, 8192])
def test_twiddle_tables_bit_for_bit(n):
    def angle(i):
        return i * 6.283185307179586 / n

    if n == 1:
        assert list(table(False, True, 1)) == [0.0] and list(table(True, True, 1)) == [0.0]
        return
    assert list(table(False, True, n)) == [math.cos(angle(i)) for i in range(3 * n // 4)]
    assert list(table(False, False, n)) == [math.cos(angle(i)) for i in range(n // 4 + 1)]
    assert list(table(True, True, n)) == [math.sin(angle(i)) for i in range(n)]


@pytest.mark.parametrize("single", [False, True])
@pytest.mark.parametrize("kind", ["dif", "dit"])
def test_vector_unit_gives_the_base_units_bits(single, kind):
    rng = np.random.default_rng(11)
    for n, channels, step, inverse in [(8, 3, 1, False), (64, 2, 2, True), (2048, 1, 1, False), (4096, 2, 1, True)]:
        x = signal(rng, channels, n, single)
        assert np.array_equal(run(x, kind, single, n, n, step, inverse),
                              run(x, kind, single, n, n, step, inverse, base_unit=True))
