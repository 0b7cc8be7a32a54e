"""blk_sqencoder against numpy: bounded and unbounded encoding against searchsorted (the tie rule
picks the side), binary and linear search agreeing except on NaN, the codeword, error and status
outputs, the out-of-range actions, fixed point against an exact integer model, and the refusals."""

import os
import sys

import numpy as np
import pytest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "shared"))
from quant_model import Const, host_error, run_block, run_logged  # noqa: E402

import orvane  # noqa: E402

BLOCK = "blk_sqencoder"
INDEX_POPUP = {np.int8: 1, np.uint8: 2, np.int16: 3, np.uint16: 4, np.int32: 5, np.uint32: 6}


def params(source=1, bounded=True, points=(0, 1, 2, 3), search=2, tie=2, codeword=0, error=0, codebook=None,
           status=0, action=1, index=np.int32, rounding=1, overflow=1):
    points = np.asarray(points, float)
    if codebook is None:
        codebook = np.arange(len(points) + (-1 if bounded else 1), dtype=float)
    return [source, 1 if bounded else 2, points if bounded else np.array([0.0, 1.0]),
            np.array([0.0, 1.0]) if bounded else points, search, tie, codeword, error, np.asarray(codebook, float),
            status, action, 0, INDEX_POPUP.get(index, 7), rounding, overflow]


def expected(points, x, bounded, tie):
    side = "right" if tie == 2 else "left"
    if bounded:
        return np.searchsorted(np.asarray(points)[1:-1], x, side=side)
    return np.searchsorted(points, x, side=side)


def outputs_of(codeword, error, status):
    return 1 + codeword + error + status


@pytest.mark.parametrize("dtype", [np.float64, np.float32])
@pytest.mark.parametrize("bounded", [True, False])
@pytest.mark.parametrize("search", [1, 2])
@pytest.mark.parametrize("tie", [1, 2])
def test_encode_against_searchsorted(dtype, bounded, search, tie):
    rng = np.random.default_rng(5)
    points = np.cumsum(rng.integers(1, 6, 13)).astype(dtype)
    # Integer-valued inputs hit every boundary point; some lie beyond both ends.
    x = np.concatenate([points, rng.integers(-3, int(points[-1]) + 4, 60 - len(points))]).astype(dtype)
    u = x.reshape(5, 4, 3)
    K = len(points) + (-1 if bounded else 1)
    codebook = rng.standard_normal(K).astype(dtype)
    idx, cw, err = run_block(BLOCK, params(bounded=bounded, points=points, search=search, tie=tie, codeword=1,
                                           error=1, codebook=codebook, index=np.uint8), [u], outputs=3)[0]
    ref = expected(points, x, bounded, tie)
    assert idx.dtype == np.uint8
    np.testing.assert_array_equal(idx.ravel(), ref)
    np.testing.assert_array_equal(cw.ravel(), codebook[ref])
    np.testing.assert_array_equal(err.ravel(), x - codebook[ref])


def test_nan_binary_last_cell_linear_first_in_range():
    u = np.array([[[np.nan], [0.5]]])
    for bounded, last in [(True, 2), (False, 4)]:
        binary = run_block(BLOCK, params(bounded=bounded, search=2), [u])[0][0].ravel()
        linear = run_block(BLOCK, params(bounded=bounded, search=1), [u])[0][0].ravel()
        assert binary[0] == last and linear[0] == 0 and binary[1] == linear[1]
    (idx, status), warns = run_block(BLOCK, params(status=1, action=2), [u], outputs=2)
    assert list(status.ravel()) == [0, 0] and not warns


@pytest.mark.parametrize("search", [1, 2])
def test_many_cells_int8_index(search):
    # 129 boundary points: 128 cells, the most an int8 index numbers.
    points = np.arange(129, dtype=float)
    x = np.array([-4, 0, 0.5, 1, 126.5, 127, 127.5, 128, 300])
    (idx,), _ = run_block(BLOCK, params(points=points, search=search, index=np.int8), [x.reshape(1, -1, 1)])
    np.testing.assert_array_equal(idx.ravel(), expected(points, x, True, 2))


def test_status_warning_and_error_actions():
    u = np.array([-5.0, 1, 3, 7, 0]).reshape(1, 5, 1)
    (idx, status), warns = run_block(BLOCK, params(status=1, action=2), [u], outputs=2)
    assert list(idx.ravel()) == [0, 1, 2, 2, 0] and list(status.ravel()) == [1, 0, 0, 1, 0]
    assert warns == ["block 'model/b': dsp:block:inMappedCloseBnd: An input outside the boundary points was mapped to the "
                     "closest cell"] * 2
    (idx,), warns = run_block(BLOCK, params(action=2), [np.repeat(u, 3, axis=0)])
    assert len(warns) == 6
    # Action 3 raises one error, under the warning's id when the status output is on.
    assert host_error(BLOCK, params(action=3), [u]).id == "dsp:block:inputOutsideBdry"
    assert host_error(BLOCK, params(status=1, action=3), [u], outputs=2).id == "dsp:block:inMappedCloseBnd"
    # Unbounded partitioning checks nothing.
    (idx,), warns = run_block(BLOCK, params(bounded=False, points=[0, 1, 2], action=3), [u])
    assert list(idx.ravel()) == [0, 2, 3, 3, 1] and not warns


def test_port_source_and_tuning():
    u = np.array([[[-1.0], [1], [2.5]], [[-1.0], [1], [2.5]]])
    out, _ = run_block(BLOCK, params(source=2, codeword=1, error=1), [u, Const([0, 1, 2, 3]), Const([5, 6, 7])],
                       outputs=3)
    assert [list(o[0].ravel()) for o in out] == [[0, 1, 2], [5, 6, 7], [-6, -5, -4.5]]
    tune = [(1, 2, [0, 2, 3, 4]), (1, 8, [10, 20, 30])]
    idx, cw = run_block(BLOCK, params(codeword=1), [u], outputs=2, tune=tune)[0]
    assert list(idx[0].ravel()) == [0, 1, 2] and list(idx[1].ravel()) == [0, 0, 1]
    assert list(cw[1].ravel()) == [10, 10, 20]


@pytest.mark.parametrize("overflow", [1, 2])
@pytest.mark.parametrize("bounded", [True, False])
def test_fixed_point_against_integer_model(overflow, bounded):
    # Signed 8-bit, fraction length 2: stored integers -128 .. 127, real-world steps of 0.25.
    fl, lo, hi = 2, -128, 127
    points = np.array([-6.0, -1.25, 0, 0.5, 3, 20]) if bounded else np.array([-1.25, 0, 0.5, 3])
    codebook = np.array([31.75, -32, 0.25, 1, -7.5]) if bounded else np.array([31.75, -32, 0.25, 1, -7.5])
    stored = np.arange(lo, hi + 1, 7)
    x = stored / 2.0 ** fl
    for tie in (1, 2):
        idx, cw, err = run_block(BLOCK, params(bounded=bounded, points=points, tie=tie, codeword=1, error=1,
                                               codebook=codebook, overflow=overflow),
                                 [x.reshape(1, -1, 1)], outputs=3,
                                 fixed_point={"signed": True, "word_length": 8, "fraction_length": fl})[0]
        ref = expected(points, x, bounded, tie)
        np.testing.assert_array_equal(idx.ravel(), ref)
        cb_stored = np.round(codebook * 2 ** fl).astype(int)
        np.testing.assert_array_equal(cw.ravel(), cb_stored[ref])
        diff = stored - cb_stored[ref]
        ref_err = np.clip(diff, lo, hi) if overflow == 2 else ((diff - lo) % 256) + lo
        np.testing.assert_array_equal(err.ravel(), ref_err)


@pytest.mark.parametrize("changes, key", [
    ({"points": [1.0]}, "boundryPtsWrongBounded"),
    ({"points": [[0, 1], [2, 3]]}, "wrongBoundaryPts"),
    ({"codeword": 1, "codebook": [[1, 2], [3, 4]]}, "wrongCodebk"),
    ({"codeword": 1, "points": [0, 1, 2, 3, 4], "codebook": [1, 2, 3, 4, 5]}, "codebkLenNotNm1"),
    ({"codeword": 1, "bounded": False, "points": [0, 1, 2, 3, 4], "codebook": [1, 2, 3, 4]}, "codebkLenNotNp1"),
    ({"bounded": False, "points": np.arange(128), "index": np.int8}, "bdryPtsExceedsIdxDtLn"),
])
def test_parameter_refusals(changes, key):
    assert host_error(BLOCK, params(**changes), [np.zeros((1, 1, 1))]).id == "dsp:block:" + key


def test_unbounded_int8_cell_limit_accepted():
    (idx,), _ = run_block(BLOCK, params(bounded=False, points=np.arange(127), index=np.int8),
                          [np.array([[[500.0]]])])
    assert idx.ravel()[0] == 127


# Boolean and unsigned inputs are outside the block's supported types: the host's check refuses
# them before the block's own tests.
@pytest.mark.parametrize("dtype", [bool, np.uint8, np.uint32])
def test_input_type_refusals(dtype):
    assert host_error(BLOCK, params(), [np.zeros((1, 2, 1), dtype)]).id == "dsphost:dataType:unsupported"


def test_integer_input_encodes():
    x = np.array([-3, 0, 1, 2, 3, 9], np.int16)
    idx, err = run_block(BLOCK, params(error=1, codebook=[1, 2, 3]), [x.reshape(1, -1, 1)], outputs=2)[0]
    np.testing.assert_array_equal(idx.ravel(), expected([0, 1, 2, 3], x, True, 2))
    assert err.dtype == np.int16


def test_system_object_matches_block():
    rng = np.random.default_rng(9)
    u = rng.uniform(-1, 5, (4, 6, 1))
    p = params(codeword=1, error=1, status=1, search=1, tie=1)
    ref = run_block(BLOCK, p, [u], outputs=4)[0]
    obj = orvane.SystemObject("sob_sqencoder", *p)
    for s in range(4):
        out = obj.step(u[s])
        for j in range(4):
            np.testing.assert_array_equal(np.asarray(out[j]).ravel(), ref[j][s].ravel())
    obj.tune(3, np.array([0.0, 2, 3, 4]))
    x = np.array([[1.0], [2.5], [0], [3], [4], [2]])
    assert list(np.asarray(obj.step(x)[0]).ravel()) == [0, 1, 0, 1, 2, 0]
    obj.release()


@pytest.mark.parametrize("codeword, error, labels", [(1, 0, []), (1, 1, ["Output QERR"]), (0, 1, ["Output QERR"])])
def test_range_logging_runs_the_fixed_point_cache(codeword, error, labels):
    # A floating input under range logging takes the fixed-point cache: the same outputs, and the
    # error output's range saved (never the codeword output's).
    u = np.array([[[-5.0], [1], [3], [7], [0.5], [2]]])
    p = params(codeword=codeword, error=error, codebook=[1, 2, 3], status=1, action=1)
    n = outputs_of(codeword, error, 1)
    logged, saved = run_logged(BLOCK, p, [u], n)
    for a, b in zip(logged, run_block(BLOCK, p, [u], n)[0]):
        np.testing.assert_array_equal(a.ravel(), b.ravel())
    assert saved == labels


@pytest.mark.parametrize("index", [2, 8])
def test_complex_points_or_codebook_refused(index):
    # The run-time parameters are real: a complex dialog value is refused by the check.
    p = params(codeword=1)
    p[index] = {"real": list(np.asarray(p[index], float)), "imag": [1.0] * len(p[index])}
    assert host_error(BLOCK, p, [np.zeros((1, 2, 1))], outputs=2).id.startswith("dsphost:param:")


@pytest.mark.parametrize("index", list(INDEX_POPUP))
def test_every_index_type(index):
    # The 18 caches: each index type with double, single and fixed-point arithmetic.
    x = np.array([-1.0, 0.5, 1, 2.5, 3, 9, 1.5, 0, 2])
    ref = expected([0, 1, 2, 3], x, True, 2)
    for dtype, fixed in [(np.float64, None), (np.float32, None),
                         (np.float64, {"signed": True, "word_length": 12, "fraction_length": 4})]:
        (idx,), _ = run_block(BLOCK, params(index=index), [x.astype(dtype).reshape(1, 3, 3)], fixed_point=fixed)
        assert idx.dtype == index
        np.testing.assert_array_equal(idx.ravel(), ref)
