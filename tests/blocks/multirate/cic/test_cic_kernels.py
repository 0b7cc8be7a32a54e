"""CIC kernels against exact integer convolution and a stepwise integer model."""
import random

import pytest

from cic_model import (exact_decimator, exact_interpolator, lengths, probe, settings_words,
                       stepwise_model)


def run(ftype, R, M, N, mode, win, fin, C, K, steps, multirate, lanes, data, **kw):
    words = ["run", *settings_words(ftype, R, M, N, mode, win, fin, **kw), C, K, steps,
             int(multirate), lanes, *data]
    lines = probe(words)
    assert not lines[0].startswith("error"), lines
    return [[int(v) for v in line.split()] for line in lines]


def channel_streams(rng, C, lanes, length, win):
    lo, hi = -(1 << (win - 1)), (1 << (win - 1)) - 1
    return [[[rng.choice((lo, hi, rng.randint(lo, hi))) for _ in range(length)] for _ in range(lanes)]
            for _ in range(C)]


def frame_words(streams, start, count):
    """Column-major frames, complex parts interleaved."""
    out = []
    for chan in streams:
        for t in range(start, start + count):
            out.extend(chan[lane][t] for lane in range(len(chan)))
    return out


def per_channel_outputs(lines, C, per_step, lanes):
    res = [[[] for _ in range(lanes)] for _ in range(C)]
    for vals in lines:
        for c in range(C):
            for t in range(per_step):
                for lane in range(lanes):
                    res[c][lane].append(vals[(c * per_step + t) * lanes + lane])
    return res


CASES = [(ftype, N, R, M) for ftype in (1, 3) for N, R, M in
         [(1, 2, 1), (2, 3, 2), (3, 8, 1), (4, 5, 2), (5, 16, 1), (6, 32, 1), (6, 2, 2), (2, 32, 2)]]


@pytest.mark.parametrize("ftype, N, R, M", CASES)
@pytest.mark.parametrize("multirate", [False, True])
def test_full_precision_equals_exact_filter(ftype, N, R, M, multirate):
    rng = random.Random(ftype * 1000 + N * 100 + R * 10 + M)
    win, C, lanes = 16, 3, (2 if N % 2 else 1)
    frames, K = 3, 4  # K outputs (decimator) or inputs (interpolator) per channel and frame
    decim = ftype == 1
    length = frames * K * (R if decim else 1)
    streams = channel_streams(rng, C, lanes, length, win)
    if multirate:
        steps = length if decim else length * R
        if decim:
            data = [v for t in range(length) for v in frame_words(streams, t, 1)]
        else:
            data = [v for t in range(length) for v in frame_words(streams, t, 1)]
        lines = run(ftype, R, M, N, 1, win, 15, C, 1, steps, True, lanes, data)
        if decim:
            lines = lines[::R]
        got = per_channel_outputs(lines, C, 1, lanes)
    else:
        per = K * (R if decim else 1)
        data = [v for f in range(frames) for v in frame_words(streams, f * per, per)]
        lines = run(ftype, R, M, N, 1, win, 15, C, K, frames, False, lanes, data)
        got = per_channel_outputs(lines, C, K if decim else K * R, lanes)
    exact = exact_decimator if decim else exact_interpolator
    for c in range(C):
        for lane in range(lanes):
            assert got[c][lane] == exact(streams[c][lane], R, M, N), (c, lane)


@pytest.mark.parametrize("ftype, R, M, N, mode, kw", [
    (1, 8, 1, 4, 2, dict(wout=12)),
    (1, 5, 2, 3, 2, dict(wout=16)),
    (1, 100, 1, 6, 2, dict(wout=20)),
    (1, 4, 1, 3, 3, dict(secw=[24, 22, 20, 18, 17, 16], wout=14)),
    (3, 4, 2, 3, 3, dict(secw=[15, 16, 17, 19, 21, 22], wout=16)),
    (3, 8, 1, 2, 2, dict(wout=14)),
    (1, 4, 1, 2, 4, dict(secw=[20, 19, 18, 18], secf=[14, 13, 12, 12], wout=12, fout=8)),
    (1, 16, 1, 5, 3, dict(secw=[100, 90, 80, 70, 66, 65, 64, 60, 40, 30], wout=24)),
])
def test_narrowed_sections_follow_the_stepwise_model(ftype, R, M, N, mode, kw):
    rng = random.Random(R * 31 + N)
    decim = ftype == 1
    K = 5
    streams = channel_streams(rng, 1, 1, 2 * K * (R if decim else 1), 16)
    per = K * (R if decim else 1)
    data = [v for f in range(2) for v in frame_words(streams, f * per, per)]
    lines = run(ftype, R, M, N, mode, 16, 15, 1, K, 2, False, 1, data, **kw)
    got = [v for line in lines for v in line]
    W, F, wout, fout = lengths(ftype, R, M, N, mode, 16, 15, **kw)
    assert got == stepwise_model(streams[0][0], decim, R, M, N, 16, 15, W, F, wout, fout)


def test_wide_full_precision_over_64_bits():
    # 16 + 6 * log2(64 * 2) = 58 ... use R = 32, M = 2, N = 10: 16 + 60 = 76-bit sections.
    rng = random.Random(7)
    R, M, N = 32, 2, 10
    x = [rng.choice((-(1 << 15), (1 << 15) - 1)) for _ in range(R * 12)]
    lines = run(1, R, M, N, 1, 16, 0, 1, 12, 1, False, 1, x)
    assert lines[0] == exact_decimator(x, R, M, N)
