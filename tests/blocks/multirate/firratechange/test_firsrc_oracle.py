"""blk_firratechange in models against scipy.signal.upfirdn(h, x, up=L, down=M); the system
object against the block; the serial loop against the parallel one.

Rate pairs 3/2, 2/3, 4/6, 5/3, 1/M and L/1, every type set, several channels, frames split over
steps, and frames that are not multiples of M with arbitrary frame lengths on."""

import numpy as np
import pytest

from firsrc_model import assert_close, parameters, reference, run, system_object

TYPE_SETS = [(s, i, c) for s in (False, True) for i in (False, True) for c in (False, True)]
TYPE_IDS = ["%s-%sin-%scoef" % ("single" if s else "double", "c" if i else "r", "c" if c else "r")
            for s, i, c in TYPE_SETS]


def rand(rng, shape, is_complex):
    v = rng.uniform(-1, 1, shape)
    return v + 1j * rng.uniform(-1, 1, shape) if is_complex else v


def same_bits(a, b):
    return a.dtype == b.dtype and np.ascontiguousarray(a).tobytes() == np.ascontiguousarray(b).tobytes()


def dtype_for(single, is_complex):
    if single:
        return np.complex64 if is_complex else np.float32
    return np.complex128 if is_complex else np.float64


def held(v, single):
    v = np.asarray(v)
    return v.astype(np.complex64 if np.iscomplexobj(v) else np.float32).astype(v.dtype) if single else v


RATES = [(3, 2), (2, 3), (4, 6), (5, 3), (1, 4), (4, 1), (1, 1)]


@pytest.mark.parametrize("L,M", RATES, ids=["%d-%d" % r for r in RATES])
def test_rate_pairs(L, M):
    rng = np.random.default_rng([L, M])
    h = rng.uniform(-1, 1, 6 * L)
    x = rng.uniform(-1, 1, (M * 40, 3))
    y = run(parameters(h, L, M), x, frame=M * 4)
    assert y.shape == (L * 40, 3)
    assert_close(y, reference(h, x, L, M), False)


@pytest.mark.parametrize("single,cin,ccoef", TYPE_SETS, ids=TYPE_IDS)
def test_every_type_set(single, cin, ccoef):
    rng = np.random.default_rng([single, cin, ccoef])
    L, M = 3, 2
    h = rand(rng, 4 * L, ccoef)
    x = rand(rng, (24, 2), cin).astype(dtype_for(single, cin))
    y = run(parameters(h, L, M), x, frame=6)
    assert y.dtype == dtype_for(single, cin or ccoef)
    assert_close(y, reference(held(h, single), x, L, M), single)


def test_coefficients_beyond_whole_branches_take_no_part():
    rng = np.random.default_rng(4)
    h = rng.uniform(-1, 1, 11)  # L = 3: Lp = 3, the last two values unused
    x = rng.uniform(-1, 1, (20, 1))
    p = parameters(None, 3, 2)
    p[1] = [float(v) for v in np.concatenate([h[:9].reshape(3, 3).T.reshape(-1), h[9:]])]
    assert_close(run(p, x, frame=4), reference(h[:9], x, 3, 2), False)


def test_split_frames_and_the_parallel_loop_are_bit_exact():
    """Frame * channels * Lp above 5000 switches to the vector dot products and the parallel
    loop: its outputs equal the serial loop's over the same kernel (one channel) bit for bit,
    and equal the small-frame runs up to the last bits."""
    rng = np.random.default_rng(5)
    L, M = 3, 2
    h = rng.uniform(-1, 1, 30 * L)
    x = rng.uniform(-1, 1, (400, 8))
    parallel = run(parameters(h, L, M), x, frame=200)
    for c in range(8):
        serial = run(parameters(h, L, M), x[:, c:c + 1], frame=200)
        assert np.array_equal(parallel[:, c:c + 1], serial)
    small = run(parameters(h, L, M), x, frame=4)
    assert np.array_equal(small, run(parameters(h, L, M), x, frame=2))
    assert_close(parallel, reference(h, x, L, M), False)
    assert_close(small, reference(h, x, L, M), False)


@pytest.mark.parametrize("frame,channels,imag,taps,himag", [(20000, 3, 0, 30, 0), (200, 8, 1j, 30, 0),
                                                            (20000, 11, 0, 24, 0), (64, 9, 0, 6, 0),
                                                            (300, 9, 0, 30, 1j), (64, 9, 0, 6, 1j)],
                         ids=["segments", "complex-channels", "lane-groups-and-segments", "serial-lane-group",
                              "complex-taps", "serial-complex-taps"])
def test_parallel_frames_back_to_back_equal_each_channel_alone(frame, channels, imag, taps, himag):
    """Several frames in a row on the parallel loop (frames long enough to be cut into segments,
    whole complex channels, eight channels in vector lanes beside three cut into segments, complex
    taps) and on the serial loop (a small frame, eight channels in lanes and one alone): every
    channel bit for bit what it gives on its own."""
    rng = np.random.default_rng(frame)
    L, M = 3, 2
    h = rng.uniform(-1, 1, taps * L) + himag * rng.uniform(-1, 1, taps * L)
    x = rand(rng, (frame * 5, channels), imag != 0)
    parallel = run(parameters(h, L, M), x, frame=frame)
    for c in range(channels):
        assert same_bits(parallel[:, c:c + 1], run(parameters(h, L, M), x[:, c:c + 1], frame=frame))


@pytest.mark.parametrize("L,M,frame", [(2, 3, 4), (3, 2, 5), (5, 3, 7)])
def test_arbitrary_frame_lengths(L, M, frame):
    """Output counts from the tables at the current cycle position."""
    rng = np.random.default_rng([L, M, frame])
    h = rng.uniform(-1, 1, 4 * L)
    x = rng.uniform(-1, 1, (frame * 9, 2))
    y = run(parameters(h, L, M, p25=1), x, frame=frame)
    assert_close(y, reference(h, x, L, M), False)


def test_system_object_equals_the_block():
    rng = np.random.default_rng(6)
    L, M = 5, 3
    h = rng.uniform(-1, 1, 4 * L) + 1j * rng.uniform(-1, 1, 4 * L)
    x = rng.uniform(-1, 1, (60, 2))
    block = run(parameters(h, L, M), x, frame=6)
    obj = system_object(parameters(h, L, M))
    steps = [obj.step(x[i:i + 6]) for i in range(0, 60, 6)]
    assert np.array_equal(np.concatenate(steps), block)
