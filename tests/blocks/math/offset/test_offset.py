"""blk_offset against slicing and zero fill: the four modes, rounding of floating offsets,
offsets out of range with each action (a warning or an error skips the later pairs), integer
offset types, a fixed output length, and the refusals."""

import json
import os
import sys
import tempfile

import numpy as np
import pytest

import orvane

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "elementary"))
from math_model import error_of, run_block  # noqa: E402

U = np.array([1.0, 2, 3, 4, 5])


def params(mode=1, pairs=1, length_choice=1, length=5, action=1):
    return [mode, pairs, length_choice, length, action]


def model(u, k, L):
    """The reference: per mode, the slice of u the offset k keeps, zero filled to L."""
    W = len(u)
    out = {}
    for mode in (1, 2, 3, 4):
        y = np.zeros(L, u.dtype)
        if 0 <= k <= W:
            kk = int(np.floor(k + 0.5))
            part = {1: u[kk:], 2: u[:W - kk], 3: u[:kk], 4: u[W - kk:]}[mode]
        else:
            part = u if ((k < 0) == (mode <= 2)) else u[:0]
        part = part[:L]
        y[:len(part)] = part
        out[mode] = y
    return out


def run(mode, u, k, k_dtype=np.float64, **kw):
    x = np.tile(u, (1, 1))  # one step, a 1-D vector of W elements
    (y,) = run_block("blk_offset", params(mode=mode, **kw), [x, np.array([[k]], k_dtype)])
    return y.ravel()


@pytest.mark.parametrize("k", [0, 2, 5, 1.49, 1.5, 4.5, -1, 6, 5.2])
@pytest.mark.parametrize("mode", [1, 2, 3, 4])
def test_modes_against_slicing(mode, k):
    np.testing.assert_array_equal(run(mode, U, k), model(U, k, 5)[mode])


@pytest.mark.parametrize("mode, expected", [(1, [3, 4, 5, 0, 0]), (2, [1, 2, 3, 0, 0]), (3, [1, 2, 0, 0, 0]),
                                            (4, [4, 5, 0, 0, 0])])
def test_documented_cases(mode, expected):
    assert run(mode, U, 2).tolist() == expected


def test_nan_offset_gives_zeros():
    assert run(1, U, np.nan).tolist() == [0, 0, 0, 0, 0]


@pytest.mark.parametrize("k_dtype", [np.int8, np.uint8, np.int16, np.uint16, np.int32, np.uint32, np.float32])
def test_offset_types(k_dtype):
    np.testing.assert_array_equal(run(4, U, 3, k_dtype), model(U, 3, 5)[4])


def test_int8_offset_of_100_with_300_elements():
    u = np.arange(1.0, 301)
    (y,) = run_block("blk_offset", params(mode=1, length=300), [u.reshape(1, -1), np.array([[100]], np.int8)])
    np.testing.assert_array_equal(y.ravel(), model(u, 100, 300)[1])


def test_fixed_output_length():
    x = U.reshape(1, 1, 5)  # a 1 x 5 row
    (y,) = run_block("blk_offset", params(mode=1, length_choice=2, length=3), [x, np.array([[1.0]])])
    assert y.ravel().tolist() == [2, 3, 4]


def test_complex_data():
    u = U + 1j * U[::-1]
    (y,) = run_block("blk_offset", params(mode=2), [u.reshape(1, -1), np.array([[2.0]])])
    np.testing.assert_array_equal(y.ravel(), model(u, 2, 5)[2])


@pytest.mark.parametrize("mode", [1, 2, 3, 4])
def test_warning_skips_the_later_pairs_of_that_call(mode):
    # Step 0 computes both pairs; at step 1 the first pair's offset is -1: that pair is handled as
    # out of range, the warning is raised, and the second output keeps its step-0 contents.
    u0, u1 = np.vstack([U, U + 1]), np.vstack([U * 10, U * 20])
    k0, k1 = np.array([[1.0], [-1.0]]), np.array([[2.0], [3.0]])
    with pytest.warns(orvane.HostWarning):
        y0, y1 = run_block("blk_offset", params(mode=mode, pairs=2, action=2), [u0, k0, u1, k1], outputs=2)
    y0, y1 = y0.reshape(2, -1), y1.reshape(2, -1)
    np.testing.assert_array_equal(y0[0], model(U, 1, 5)[mode])
    np.testing.assert_array_equal(y0[1], model(U + 1, -1, 5)[mode])
    np.testing.assert_array_equal(y1[0], model(U * 10, 2, 5)[mode])
    np.testing.assert_array_equal(y1[1], y1[0])


def test_error_action():
    assert error_of("blk_offset", params(action=3), [U.reshape(1, -1), np.array([[7.0]])]) == \
        "dsp:block:offsetNegOrGTInputLen"


@pytest.mark.parametrize("settings, inputs, message", [
    (dict(mode=5), None, "dsphost:param:invalidPopup"),
    (dict(pairs=0), None, "dsp:block:inputDataOffsetNumberWrong"),
    (dict(length_choice=2, length=0), None, "dsp:block:outLengthNotGTZero"),
    (dict(action=4), None, "dsphost:param:invalidPopup"),
    (dict(), [np.ones((1, 2, 2)), np.array([[1.0]])], "dspshared:block:inputFullMatrix"),
    (dict(pairs=2, length=3), [np.ones((1, 5)), np.array([[1.0]]), np.ones((1, 4)), np.array([[1.0]])],
     "dsp:block:inportsWidthDiffer"),
])
def test_refusals(settings, inputs, message):
    inputs = inputs or [U.reshape(1, -1), np.array([[1.0]])]
    outputs = settings.get("pairs", 1) if settings.get("pairs", 1) >= 1 else 1
    assert error_of("blk_offset", params(**settings), inputs, outputs=outputs) == message


def run_with_block_behind(length, asked):
    """The payload of a fixed-length offset (mode 1, k = 1) whose output also feeds a block that
    asks for `asked` dimensions; the pass-through in front, listed after the block, leaves the
    block's ports to be settled from the block behind first."""
    model = {"steps": 1, "blocks": [
        {"name": "x", "source": "signal", "value": [[1.0, 2, 3, 4, 5]]},
        {"name": "k", "source": "signal", "value": [[1.0]]},
        {"name": "b", "deliverable": "blk_offset", "parameters": params(length_choice=2, length=length)},
        {"name": "t", "deliverable": "tst_eng_passthrough", "parameters": []},
        {"name": "y", "sink": "npy"},
        {"name": "behind", "deliverable": "tst_eng_fixed", "parameters": [-1, asked, 0, 0]}],
        "lines": [{"from": "x", "to": "t:1"}, {"from": "t:1", "to": "b:1"}, {"from": "k", "to": "b:2"},
                  {"from": "b:1", "to": "y"}, {"from": "b:1", "to": "behind:1"}]}
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "m.json")
        with open(path, "w") as f:
            json.dump(model, f)
        return np.asarray(orvane.run_model(path)["y"]).ravel()


@pytest.mark.parametrize("asked", [[3], [1], [1, 3], [3, 1], [2, 2]])
def test_fixed_length_refuses_another_size_asked_from_behind(asked):
    # The output holds parameter 4's two elements; a block settled first that asks another size
    # must not resize it.
    with pytest.raises(orvane.HostError) as e:
        run_with_block_behind(2, asked)
    assert e.value.id == "dsphost:engine:portMismatch"


@pytest.mark.parametrize("asked", [[2], [1, 2], [2, 1]])
def test_fixed_length_takes_its_length_asked_from_behind(asked):
    assert run_with_block_behind(2, asked).tolist() == [2, 3]
