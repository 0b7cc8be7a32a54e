"""blk_zerocross: crossing counts from the signs of the concatenated stream with the last
non-zero sign carried (zeros skipped, NaN stored but never counted), in frame and element mode,
floating, integer and fixed-point input; sob_zerocross against the block."""

import os
import sys

import numpy as np
import pytest

import orvane

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "elementary"))
from math_model import FixedPoint, error_of, run_block  # noqa: E402

rng = np.random.default_rng(9)


def crossings(stream):
    """Per sample of one channel's stream: 1 where the sign flips against the last non-zero one."""
    last, out = 0.0, []
    for v in stream:
        out.append(int((last < 0 and v > 0) or (last > 0 and v < 0)))
        if v != 0:
            last = v
    return np.array(out)


def sparse_signal(shape, dtype=np.float64):
    x = rng.standard_normal(shape)
    x[rng.random(shape) < 0.3] = 0  # runs of zeros between signs
    return x.astype(dtype)


@pytest.mark.parametrize("dtype", [np.float64, np.float32, np.int16])
def test_frame_mode_counts_per_column(dtype):
    x = sparse_signal((5, 6, 3)) * (100 if dtype == np.int16 else 1)
    x = x.astype(dtype)
    (y,) = run_block("blk_zerocross", [1, 1, 1], [x])
    assert y.dtype == np.uint32
    y = y.reshape(5, 3)
    for c in range(3):
        per_sample = crossings(x[:, :, c].ravel())
        np.testing.assert_array_equal(y[:, c], per_sample.reshape(5, 6).sum(axis=1))


def test_element_mode():
    x = sparse_signal((8, 4))  # four channels, one sample per step
    (y,) = run_block("blk_zerocross", [2, 1, 1], [x])
    for c in range(4):
        np.testing.assert_array_equal(y.reshape(8, 4)[:, c], crossings(x[:, c]))


@pytest.mark.parametrize("stream, expected", [
    ([1, -1, -1, 2], [0, 1, 0, 1]),
    ([1, 0, 0, -1], [0, 0, 0, 1]),
    ([1, 0, 1], [0, 0, 0]),
    ([-2, np.nan, 3], [0, 0, 0]),  # NaN is stored and never counts
])
def test_documented_streams(stream, expected):
    (y,) = run_block("blk_zerocross", [2, 1, 1], [np.array(stream, float).reshape(-1, 1)])
    assert y.ravel().tolist() == expected


def test_fixed_point_input():
    q = np.round(sparse_signal((4, 5, 2)) * 2 ** 10) / 2 ** 10
    (y,) = run_block("blk_zerocross", [1, 1, 1], [FixedPoint(q, 16, 10)])
    for c in range(2):
        np.testing.assert_array_equal(y.reshape(4, 2)[:, c], crossings(q[:, :, c].ravel()).reshape(4, 5).sum(axis=1))


@pytest.mark.parametrize("params", [[3, 1, 1], [1, 2, 1], [1, 1, 2]])
def test_popup_refusals(params):
    assert error_of("blk_zerocross", params, [np.ones((1, 2, 1))]) == "dsphost:param:invalidPopup"


@pytest.mark.parametrize("mode, shape", [(1, (6, 3)), (2, (1, 4))])
def test_system_object_matches_the_block(mode, shape):
    frames = [sparse_signal(shape) for _ in range(3)]
    (block,) = run_block("blk_zerocross", [mode, 1, 1], [np.stack(frames)])
    with orvane.SystemObject("sob_zerocross", mode, 1, 1) as o:
        steps = [np.ravel(o.step(f)) for f in frames]
    np.testing.assert_array_equal(np.concatenate(steps), block.ravel())
