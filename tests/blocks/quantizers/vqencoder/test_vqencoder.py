"""blk_vqencoder against scipy: the nearest codeword by cdist(..., 'sqeuclidean', w=...) with
argmin (numpy einsum for negative weights), integer-valued fixtures for exact ties under both
rules, the quantized and distortion outputs, fixed point against an exact integer model, built-in
integer inputs under the dialog's modes, the system object against the block, and the refusals."""

import os
import sys

import numpy as np
import pytest
from scipy.spatial.distance import cdist

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "shared"))
from quant_model import Const, host_error, run_block, run_logged  # noqa: E402

import orvane  # noqa: E402

BLOCK = "blk_vqencoder"
INDEX_POPUP = {np.int8: 1, np.uint8: 2, np.int16: 3, np.uint16: 4, np.int32: 5, np.uint32: 6}


def params(codebook, source=1, weights=None, weight_source=1, index=np.int32, tie=1, q=0, d=0,
           product=(0, 32, 4), accumulator=(0, 32, 4), rounding=1, overflow=2):
    weighted = weights is not None
    w = np.asarray(weights if weighted else [1.0], float)
    return [source, np.asarray(codebook, float), 2 if weighted else 1, weight_source, w, INDEX_POPUP.get(index, 7),
            tie, q, d, 0, *product, *accumulator, rounding, overflow]


def reference(U, codebook, weights, tie):
    """Distances of every input vector (columns of U) to every codeword (columns of codebook)."""
    if weights is None:
        D = cdist(U.T, codebook.T, "sqeuclidean")
    elif np.all(np.asarray(weights) >= 0):
        D = cdist(U.T, codebook.T, "sqeuclidean", w=weights)
    else:
        diff = U.T[:, None, :] - codebook.T[None, :, :]
        D = np.einsum("mnk,k->mn", diff * diff, weights)
    if tie == 1:
        idx = np.argmin(D, axis=1)
    else:
        idx = D.shape[1] - 1 - np.argmin(D[:, ::-1], axis=1)
    return idx, D[np.arange(len(idx)), idx]


@pytest.mark.parametrize("dtype", [np.float64, np.float32])
@pytest.mark.parametrize("weights", [None, [0.5, 2, 0, 1.25], [1, -0.5, 2, 0.25]])
@pytest.mark.parametrize("tie", [1, 2])
def test_against_cdist_with_exact_ties(dtype, weights, tie):
    rng = np.random.default_rng(11)
    # Small integers: many input vectors lie at equal distance from several codewords.
    codebook = rng.integers(-2, 3, (4, 12)).astype(dtype)
    U = rng.integers(-2, 3, (3, 4, 10)).astype(dtype)
    idx, q, d = run_block(BLOCK, params(codebook, weights=weights, tie=tie, q=1, d=1, index=np.uint8), [U],
                          outputs=3)[0]
    assert idx.dtype == np.uint8 and q.dtype == dtype
    for s in range(3):
        ref_idx, ref_d = reference(U[s].astype(float), codebook.astype(float), weights, tie)
        np.testing.assert_array_equal(idx[s].ravel(), ref_idx)
        np.testing.assert_array_equal(q[s], codebook[:, ref_idx])
        np.testing.assert_array_equal(d[s].ravel(), ref_d.astype(dtype))


def test_random_double_data():
    rng = np.random.default_rng(2)
    codebook = rng.standard_normal((16, 40))
    weights = rng.uniform(0, 2, 16)
    U = rng.standard_normal((2, 16, 33))
    idx, d = run_block(BLOCK, params(codebook, weights=weights, d=1), [U], outputs=2)[0]
    for s in range(2):
        ref_idx, ref_d = reference(U[s], codebook, weights, 1)
        np.testing.assert_array_equal(idx[s].ravel(), ref_idx)
        np.testing.assert_allclose(d[s].ravel(), ref_d, rtol=1e-13)


def test_single_codeword_nan_and_one_dimensional_input():
    (idx, d), _ = run_block(BLOCK, params([[1.0], [2.0]], d=1), [np.array([[[3.0], [2.0]]])], outputs=2)
    assert idx.ravel()[0] == 0 and d.ravel()[0] == 4
    # A NaN in the input vector: every distance is NaN, codeword 0 stays.
    (idx, q, d), _ = run_block(BLOCK, params([[0.0, 1], [0, 1]], tie=2, q=1, d=1),
                               [np.array([[[np.nan], [1.0]]])], outputs=3)
    assert idx.ravel()[0] == 0 and list(q.ravel()) == [0, 0] and np.isnan(d.ravel()[0])


def test_port_sources_and_tuning():
    codebook = np.array([[0.0, 1, 2], [0, 1, 2]])
    U = np.array([[[0.9, 2.2], [1.2, 1.9]]] * 2)
    (idx,), _ = run_block(BLOCK, params(codebook, source=2, weights=[1, 1], weight_source=2),
                          [U, Const(codebook), Const([1.0, 1.0])])
    assert list(idx[0].ravel()) == [1, 2]
    (idx,), _ = run_block(BLOCK, params(codebook, weights=[1, 1], weight_source=2), [U, Const([1.0, 0.0])])
    assert list(idx[0].ravel()) == [1, 2]
    tune = [(1, 1, np.array([[2.0, 1, 0], [2, 1, 0]]))]
    (idx,), _ = run_block(BLOCK, params(codebook), [U], tune=tune)
    assert list(idx[0].ravel()) == [1, 2] and list(idx[1].ravel()) == [1, 0]


@pytest.mark.parametrize("weights", [None, [1.0, 0.5, 2.0]])
def test_fixed_point_against_integer_model(weights):
    # Inputs and codewords on a 0.5 grid in signed 8 bits, fraction length 2: products and sums
    # are exact in the 32-bit settings; D saturates in the input's type.
    rng = np.random.default_rng(4)
    codebook = rng.integers(-8, 8, (3, 6)) / 2.0
    U = rng.integers(-16, 16, (1, 3, 9)) / 2.0
    idx, q, d = run_block(BLOCK, params(codebook, weights=weights, q=1, d=1), [U], outputs=3,
                          fixed_point={"signed": True, "word_length": 8, "fraction_length": 2})[0]
    ref_idx, ref_d = reference(U[0], codebook, weights, 1)
    np.testing.assert_array_equal(idx.ravel(), ref_idx)
    np.testing.assert_array_equal(q[0], (codebook[:, ref_idx] * 4).astype(int))
    np.testing.assert_array_equal(d.ravel(), np.clip(ref_d * 4, -128, 127).astype(int))


@pytest.mark.parametrize("overflow, nearest", [(1, 0), (2, 1)])
def test_fixed_point_difference_overflows_before_squaring(overflow, nearest):
    # 7.75 - (-7.5) leaves the signed 6-bit input type (-8 .. 7.75): wrapped it is -0.75 and
    # codeword 0 is nearest; saturated it is 7.75 and codeword 1 (1.25 away) is.
    fp = {"signed": True, "word_length": 6, "fraction_length": 2}
    (idx,), _ = run_block(BLOCK, params([[-7.5, 6.5]], overflow=overflow), [np.array([[[7.75]]])], fixed_point=fp)
    assert idx.ravel()[0] == nearest


# A built-in integer input is fixed point of fraction length 0 and takes the dialog's modes:
# (overflow, rounding, product (WL, FL), codebook, input vector, nearest codeword).
INTEGER_MODE_CASES = [
    # 127 - (-128) leaves int8: wrapped it is -1 and codeword 0 is nearest, saturated 127 and
    # codeword 1 (27 away) is.
    (1, 3, (32, 0), [[-128, 100]], [127], 0),
    (2, 3, (32, 0), [[-128, 100]], [127], 1),
    # Products of fraction length -1: 1 rounds to 2 (ceiling) or 0 (floor), 4 stays 4.
    (2, 1, (32, -1), [[1, 2], [1, 0], [1, 0]], [0, 0, 0], 1),
    (2, 3, (32, -1), [[1, 2], [1, 0], [1, 0]], [0, 0, 0], 0),
]


@pytest.mark.parametrize("overflow, rounding, product, codebook, u, nearest", INTEGER_MODE_CASES,
                         ids=["wrap", "saturate", "ceiling", "floor"])
def test_integer_input_takes_the_dialog_modes(overflow, rounding, product, codebook, u, nearest):
    p = params(codebook, product=(0, *product), accumulator=(0, 32, product[1]), rounding=rounding, overflow=overflow)
    U = np.array(u, np.int8).reshape(1, -1, 1)
    (idx,), _ = run_block(BLOCK, p, [U])
    assert idx.ravel()[0] == nearest


def test_integer_system_object_matches_block():
    rng = np.random.default_rng(12)
    codebook = rng.integers(-2**15, 2**15, (3, 6))
    U = rng.integers(-2**15, 2**15, (2, 3, 4)).astype(np.int16)
    p = params(codebook, weights=[1, 2, -1], tie=2, q=1, d=1, product=(0, 32, -2), accumulator=(0, 32, -3),
               rounding=4)
    ref = run_block(BLOCK, p, [U], outputs=3)[0]
    assert ref[1].dtype == np.int16 and ref[2].dtype == np.int16
    obj = orvane.SystemObject("sob_vqencoder", *p)
    for s in range(2):
        out = obj.step(U[s])
        for j in range(3):
            np.testing.assert_array_equal(np.asarray(out[j]).ravel(), ref[j][s].ravel())
    obj.release()


@pytest.mark.parametrize("p, inputs, key", [
    (params(np.zeros((4, 300)), index=np.int8), [np.zeros((1, 4, 1))], "codewdsTypeMismatch"),
    (params(np.zeros((4, 300)), index=np.uint8), [np.zeros((1, 4, 1))], "codewdsTypeMismatch"),
    (params(np.zeros((4, 8)), weights=[1, 1, 1]), [np.zeros((1, 4, 1))], "codewdWhtLenDiffer"),
    (params(np.zeros((4, 8))), [np.zeros((1, 5, 10))], "inputUCodewdMismatch"),
    (params(np.zeros((3, 2)), weights=[1, 1, 1], weight_source=2), [np.zeros((1, 3, 1)), Const([[1, 2], [3, 4]])],
     "weightIdxQuantFullMat"),
    (params(np.zeros((2, 2))), [np.zeros((1, 2, 1), bool)], "boolInputNotAllowed"),
    (params(np.zeros((2, 2))), [np.zeros((1, 2, 1), np.uint8)], "inputUnsignedInt"),
    (params(np.zeros((2, 2))), [np.zeros((1, 2, 1), np.uint32)], "inputUnsignedInt"),
    (params(np.zeros((0, 3))), [np.zeros((1, 3, 1))], "inputUCodewdMismatch"),
])
def test_refusals(p, inputs, key):
    assert host_error(BLOCK, p, inputs).id == "dsp:block:" + key


def test_word_length_refusal_names_the_setting():
    e = host_error(BLOCK, params(np.zeros((2, 2)), product=(0, 1, 0)), [np.zeros((1, 2, 1))])
    assert e.id == "dspshared:block:sgnFixptWdLenWrong1" and "product output" in e.args


def test_int16_index_accepts_300_codewords():
    codebook = np.arange(1200, dtype=float).reshape(4, 300, order="F")
    (idx,), _ = run_block(BLOCK, params(codebook, index=np.int16), [codebook[:, [299, 7]].reshape(1, 4, 2)])
    assert idx.dtype == np.int16 and list(idx.ravel()) == [299, 7]


def test_system_object_matches_block():
    rng = np.random.default_rng(8)
    codebook = rng.standard_normal((5, 9))
    U = rng.standard_normal((3, 5, 4))
    p = params(codebook, weights=rng.uniform(0, 1, 5), tie=2, q=1, d=1)
    ref = run_block(BLOCK, p, [U], outputs=3)[0]
    obj = orvane.SystemObject("sob_vqencoder", *p)
    for s in range(3):
        out = obj.step(U[s])
        for j in range(3):
            np.testing.assert_array_equal(np.asarray(out[j]).ravel(), ref[j][s].ravel())
    obj.release()


def test_range_logging_runs_the_fixed_point_cache():
    # A double input under range logging takes the fixed-point cache with its own type for the
    # products and sums: the same bits, and the ranges saved by label.
    rng = np.random.default_rng(1)
    codebook = rng.integers(-3, 4, (3, 10)).astype(float)
    U = rng.standard_normal((2, 3, 7))
    p = params(codebook, weights=[1.0, 0.5, 2], q=1, d=1, product=(2, 32, 30), accumulator=(2, 32, 30))
    logged, labels = run_logged(BLOCK, p, [U], 3)
    for a, b in zip(logged, run_block(BLOCK, p, [U], 3)[0]):
        np.testing.assert_array_equal(a.ravel(), b.ravel())
    assert labels == ["Accumulator", "Output D(QERR)", "Output Q(U)", "Product output"]


def test_inherited_index_type_defaults_to_int32():
    (idx,), _ = run_block(BLOCK, params([[0.0, 1.0]], index=None), [np.array([[[0.8]]])])
    assert idx.dtype == np.int32 and idx.ravel()[0] == 1


def test_complex_codebook_refused():
    p = params([[0.0, 1.0]])
    p[1] = {"real": [[0.0, 1.0]], "imag": [[1.0, 0.0]]}
    assert host_error(BLOCK, p, [np.zeros((1, 1, 1))]).id.startswith("dsphost:param:")


@pytest.mark.parametrize("index", list(INDEX_POPUP))
def test_every_index_type(index):
    # The 18 caches: each index type with double, single and fixed-point arithmetic.
    codebook = np.array([[0.0, 1, 2, 3], [0, -1, 2, -3]])
    U = np.array([[[0.5, 2.5, 3, -1], [0.25, 2, -2.5, 0]]])
    ref_idx, _ = reference(U[0], codebook, None, 1)
    for dtype, fixed in [(np.float64, None), (np.float32, None),
                         (np.float64, {"signed": True, "word_length": 12, "fraction_length": 4})]:
        (idx,), _ = run_block(BLOCK, params(codebook, index=index), [U.astype(dtype)], fixed_point=fixed)
        assert idx.dtype == index
        np.testing.assert_array_equal(idx.ravel(), ref_idx)
