"""blk_scalarquant against numpy: encoding against searchsorted (the tie rule picks the side),
binary and linear search agreeing except on NaN, decoding against take with clip, the
quantization error wrapping as numpy's integer arithmetic does, tuning, and the refusals."""

import os
import sys

import numpy as np
import pytest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "shared"))
from quant_model import Const, host_error, run_block  # noqa: E402

BLOCK = "blk_scalarquant"
INDEX_POPUP = {np.int8: 1, np.uint8: 2, np.int16: 3, np.uint16: 4, np.int32: 5, np.uint32: 6}
TYPE_POPUP = {np.float64: 1, np.float32: 2, np.int8: 3, np.uint8: 4, np.int16: 5, np.uint16: 6, np.int32: 7,
              np.uint32: 8}


def params(mode=1, source=1, boundary=(0, 10, 20, 30), codebook=(5, 15, 25), search=2, tie=1, qerr=0,
           invalid=1, index=np.int32, codeword=np.float64):
    return [mode, source, np.asarray(boundary, float), np.asarray(codebook, float), search, tie, qerr, invalid, 0,
            INDEX_POPUP[index], TYPE_POPUP[codeword], 1, 1]


def expected_index(boundary, x, tie):
    """Cell of each input: interior boundary points below it (lower rule) or not above it."""
    inner = np.asarray(boundary)[1:-1]
    return np.searchsorted(inner, x, side="right" if tie == 2 else "left")


def frames(x, rows, dtype):
    return np.asarray(x).astype(dtype).reshape(-1, rows, 3)


@pytest.mark.parametrize("dtype", [np.float64, np.float32, np.int16, np.uint8, np.int32])
@pytest.mark.parametrize("search", [1, 2])
@pytest.mark.parametrize("tie", [1, 2])
def test_encode_against_searchsorted(dtype, search, tie):
    rng = np.random.default_rng(3)
    boundary = np.array([2, 5, 9, 14, 20, 27, 35, 44, 54], dtype)
    # Integer-valued inputs hit every boundary point exactly; the rest fall between and beyond.
    x = np.concatenate([boundary, rng.integers(0, 60, 48 - len(boundary))]).astype(dtype)
    u = frames(x, 4, dtype)
    (idx,), _ = run_block(BLOCK, params(boundary=boundary, codebook=np.arange(8), search=search, tie=tie,
                                        index=np.uint8), [u])
    assert idx.dtype == np.uint8
    np.testing.assert_array_equal(idx.ravel(), expected_index(boundary, u.ravel(), tie))


@pytest.mark.parametrize("cells, index", [(2048, np.int16), (32767, np.int16), (65535, np.uint16), (300, np.int32)])
def test_many_cells_binary_search(cells, index):
    # Cell counts where the block's search makes one halving more than it needs.
    boundary = np.arange(cells + 1, dtype=float) * 2
    x = np.array([-1, 0, 1, 2, 3, cells - 2.0, 2 * cells - 2, 2 * cells - 1, 2 * cells, 2 * cells + 5, 7, 9])
    u = np.tile(x, 3).reshape(1, len(x), 3)
    for tie in (1, 2):
        (idx,), _ = run_block(BLOCK, params(boundary=boundary, codebook=[0], tie=tie, index=index), [u])
        np.testing.assert_array_equal(idx.ravel(), expected_index(boundary, u.ravel(), tie))


@pytest.mark.parametrize("dtype", [np.float64, np.int8, np.uint8, np.int16, np.uint32])
@pytest.mark.parametrize("search", [1, 2])
def test_encode_decode_error_wraps(dtype, search):
    boundary = np.array([0, 10, 20, 30, 40], dtype)
    info = np.iinfo(dtype) if np.issubdtype(dtype, np.integer) else None
    # Codewords far from their cells make the error leave the type's range.
    codebook = np.array([info.max if info else 1e300, info.min if info else -7, 3, 1], dtype)
    x = np.array([0, 5, 10, 15, 20, 30, 35, 40, 45, 39, 1, 11], dtype)
    u = x.reshape(1, 4, 3)
    idx, cw, err = run_block(BLOCK, params(mode=3, boundary=boundary, codebook=codebook, search=search, tie=2,
                                            qerr=1, index=np.int8), [u], outputs=3)[0]
    ref = expected_index(boundary, x, 2)
    np.testing.assert_array_equal(idx.ravel(), ref)
    np.testing.assert_array_equal(cw.ravel(), codebook[ref])
    assert err.dtype == dtype
    with np.errstate(over="ignore"):
        np.testing.assert_array_equal(err.ravel(), (x - codebook[ref]).astype(dtype))


def test_nan_input_binary_last_cell_linear_first():
    boundary = [0, 10, 20, 30]
    u = np.array([np.nan, 5, np.nan, 25, 12, np.nan]).reshape(1, 2, 3)
    binary = run_block(BLOCK, params(mode=3, boundary=boundary, qerr=1), [u], outputs=3)[0]
    linear = run_block(BLOCK, params(mode=3, boundary=boundary, qerr=1, search=1), [u], outputs=3)[0]
    nan = np.isnan(u.ravel())
    assert list(binary[0].ravel()[nan]) == [2, 2, 2] and list(linear[0].ravel()[nan]) == [0, 0, 0]
    assert list(binary[1].ravel()[nan]) == [25, 25, 25] and list(linear[1].ravel()[nan]) == [5, 5, 5]
    assert np.isnan(binary[2].ravel()[nan]).all() and np.isnan(linear[2].ravel()[nan]).all()
    np.testing.assert_array_equal(binary[0].ravel()[~nan], linear[0].ravel()[~nan])


def test_unsorted_boundary_points_linear_scan():
    (idx,), _ = run_block(BLOCK, params(boundary=[0, 20, 10, 30], search=1, tie=2),
                          [np.array([15.0, 25, -1]).reshape(1, 3, 1)])
    assert list(idx.ravel()) == [0, 2, 0]


@pytest.mark.parametrize("index_type", [np.int8, np.uint8, np.int16, np.uint32])
@pytest.mark.parametrize("codeword", [np.float64, np.float32, np.int16, np.uint8])
def test_decode_against_take_with_clip(index_type, codeword):
    codebook = np.array([0.5, -1.5, 2.5, 7.25]) if codeword in (np.float64, np.float32) else np.array([3, 9, 1, 200])
    lo = -3 if np.issubdtype(index_type, np.signedinteger) else 0
    idx = np.array([lo, 0, 1, 2, 3, 4, 100, 1, 0], index_type).reshape(1, 3, 3)
    (y,), warns = run_block(BLOCK, params(mode=2, codebook=codebook, codeword=codeword, invalid=1), [idx])
    assert y.dtype == codeword and not warns
    ref = np.take(codebook.astype(codeword), np.clip(idx.ravel().astype(np.int64), 0, len(codebook) - 1))
    np.testing.assert_array_equal(y.ravel(), ref)


def test_decode_clip_warnings_and_error_action():
    idx = np.array([-2, 0, 3, 4, 9], np.int8).reshape(1, 5, 1)
    (y,), warns = run_block(BLOCK, params(mode=2, codebook=[1, 2, 3, 4], invalid=2), [idx])
    assert list(y.ravel()) == [1, 1, 4, 4, 4]
    assert [w.split("': ")[1] for w in warns] == [
        "Any input index value that is less than zero is clipped to zero."] + 2 * [
        "Any input index value greater than the length of the quantization codebook is clipped to the greatest "
        "codebook value."]
    for x, text in [(idx, "Input index value cannot be less than zero."),
                    (np.array([0, 5, -1], np.int8).reshape(1, 3, 1),
                     "Input index value should be less than the length of quantization codebook.")]:
        e = host_error(BLOCK, params(mode=2, codebook=[1, 2, 3, 4], invalid=3), [x])
        assert e.message.endswith(text)


def test_decode_codebook_longer_than_index_type_runs():
    # Decoding has no index output: the index popup does not bound the codebook length.
    codebook = np.arange(300) * 0.5
    idx = np.array([-1, 0, 100, 127], np.int8).reshape(1, 4, 1)
    (y,), _ = run_block(BLOCK, params(mode=2, codebook=codebook, index=np.int8), [idx])
    assert list(y.ravel()) == [0, 0, 50, 63.5]


def test_port_source_all_modes():
    u = np.array([[[-1.0], [10], [25], [40]]])
    boundary, codebook = Const([0, 10, 20, 30]), Const([1, 2, 3])
    (idx,), _ = run_block(BLOCK, params(source=2, tie=2), [u, boundary])
    assert list(idx.ravel()) == [0, 1, 2, 2]
    out, _ = run_block(BLOCK, params(mode=3, source=2, tie=2, qerr=1, search=1), [u, boundary, codebook], outputs=3)
    assert [list(o.ravel()) for o in out] == [[0, 1, 2, 2], [1, 2, 3, 3], [-2, 8, 22, 37]]
    (y,), _ = run_block(BLOCK, params(mode=2, source=2), [np.array([[[2], [0]]], np.uint8), Const([4, 5, 6], "int16")])
    assert y.dtype == np.int16 and list(y.ravel()) == [6, 4]


def test_tuned_boundary_points_and_codebook_take_effect():
    u = np.full((3, 1, 1), 15.0)
    tune = [(1, 2, [0, 20, 30, 40]), (2, 3, [7, 8, 9])]
    idx, cw = run_block(BLOCK, params(mode=3), [u], outputs=2, tune=tune)[0]
    assert list(idx.ravel()) == [1, 0, 0] and list(cw.ravel()) == [15, 5, 7]


@pytest.mark.parametrize("index, points, ok", [(np.int8, 128, True), (np.int8, 129, False),
                                               (np.uint8, 256, True), (np.uint8, 257, False)])
def test_cell_count_against_index_type(index, points, ok):
    args = (BLOCK, params(boundary=np.arange(points), index=index), [np.zeros((1, 1, 1))])
    if ok:
        assert run_block(*args)[0][0].ravel()[0] == 0
    else:
        assert host_error(*args).message.endswith("Selected datatype cannot support given boundary points length.")


@pytest.mark.parametrize("changes, text", [
    ({"mode": 2.5}, "Quantizer mode: Pop up status must be 1, 2 or 3."),
    ({"mode": float("nan")}, "Quantizer mode: Pop up status must be 1, 2 or 3."),
    ({"source": 0}, "Source of quantizer parameter: Pop up status must be 1 or 2."),
    ({"tie": 3}, "Tie-breaking rule: Pop up status must be 1 or 2."),
    ({"search": 0}, "Searching method: Pop up status must be 1 or 2."),
    ({"boundary": [1]}, "There must be at least 2 boundary point values."),
    ({"boundary": [[1, 2], [3, 4]]}, "Boundary points vector must be a non-complex numerical vector greater than 1"),
    ({"mode": 3, "codebook": [1, 2, 3, 4]}, "The size of boundary points vector must be one more than codebook."),
    ({"mode": 2, "codebook": [[1, 2], [3, 4]]}, "Codebook must be a non-complex numerical vector"),
    ({"qerr": 2}, "The status of Output quantization error must be 0 (Off) or 1 (On)."),
    ({"invalid": 4}, "Invalid input index: Pop up status must be 1, 2 or 3."),
])
def test_parameter_refusals(changes, text):
    p = params(**{k: v for k, v in changes.items() if k not in ("boundary", "codebook")})
    if "boundary" in changes:
        p[2] = np.asarray(changes["boundary"], float)
    if "codebook" in changes:
        p[3] = np.asarray(changes["codebook"], float)
    e = host_error(BLOCK, p, [np.zeros((1, 1, 1))])
    assert e.id == "dsphost:engine:blockText" and e.message.endswith(text)


def test_decode_ignores_search_settings():
    p = params(mode=2, codebook=[4, 5])
    p[4], p[5] = 0, 7
    (y,), _ = run_block(BLOCK, p, [np.array([[[1]]], np.int8)])
    assert y.ravel()[0] == 5


@pytest.mark.parametrize("inputs, p, text", [
    ([np.zeros((1, 2, 1), bool)], params(), "Input data port data type cannot be boolean."),
    ([np.zeros((1, 2, 1), np.float32)], params(mode=2),
     "Input data port data type cannot be floating point (can only be an integer datatype)."),
    ([np.zeros((1, 2, 1), np.int8)], params(mode=2, codebook=np.zeros((1, 0))),
     "The codebook must hold at least one codeword."),
    ([np.zeros((1, 2, 1)), Const([0, 1, 2, 3, 4]), Const([1, 2, 3, 4, 5])], params(mode=3, source=2),
     "The size of boundary points vector must be one more than codebook vector."),
    ([np.zeros((1, 2, 1)), Const([[0, 1], [2, 3]])], params(source=2), "Boundary point values cannot be a full matrix"),
    ([np.zeros((1, 2, 1)), Const([0.0])], params(source=2),
     "There must be at least 2 partition values every sample time."),
])
def test_port_refusals(inputs, p, text):
    assert host_error(BLOCK, p, inputs).message.endswith(text)


def test_fixed_point_input_refused_before_start():
    e = host_error(BLOCK, params(), [np.zeros((1, 2, 1))], fixed_point={"signed": True, "word_length": 16,
                                                                        "fraction_length": 4})
    assert e.message.endswith("Input data port data type must be double, single or a built-in integer type.")


SIGNAL_TYPES = [np.float64, np.float32, np.int8, np.uint8, np.int16, np.uint16, np.int32, np.uint32]
INDEX_TYPES = [np.int8, np.uint8, np.int16, np.uint16, np.int32, np.uint32]


@pytest.mark.parametrize("dtype", SIGNAL_TYPES)
def test_every_type_pair(dtype):
    # Every cache the block selects: encode and decode over each index type, decode of each
    # index type into this codeword type.
    boundary = np.array([0, 10, 20, 30, 40])
    x = np.array([0, 5, 10, 15, 20, 30, 35, 40, 45, 39, 1, 11]).astype(dtype)
    u = np.stack([x.reshape(4, 3)] * 2)
    ref = expected_index(boundary, x, 1)
    for index in INDEX_TYPES:
        idx, cw = run_block(BLOCK, params(mode=3, boundary=boundary, codebook=[7, 17, 27, 37], tie=1, index=index),
                            [u], outputs=2)[0]
        assert idx.dtype == index and cw.dtype == dtype
        np.testing.assert_array_equal(idx[1].ravel(), ref)
        np.testing.assert_array_equal(cw[1].ravel(), np.array([7, 17, 27, 37], dtype)[ref])
    if dtype in (np.float64, np.float32):
        return
    codebook = np.array([3, 1, 4, 1, 5])
    for codeword in SIGNAL_TYPES:
        (y,), _ = run_block(BLOCK, params(mode=2, codebook=codebook, codeword=codeword),
                            [np.array([4, 0, 2, 9], dtype).reshape(1, 2, 2)])
        assert y.dtype == codeword and list(y.ravel()) == [5, 3, 4, 5]
