"""The system-object builds sob_lufactor, sob_ldlfactor and sob_fwdbacksubst against their
blocks: the same results bit for bit over the element types, their refusals from the system
catalogs, and a matrix that is not positive definite."""

import numpy as np
import pytest

import orvane
from linalg_model import run_block

LU = [1, 1, [], [], 2, 32, 30, 2, 32, 30, 2, 16, 15, 3, 1]
LDL = [2, [], [], 2, 16, 15, 2, 32, 30, 2, 32, 30, 2, 16, 15, 3, 1]
FBS = [0, 0, 1, [], [], 2, 32, 30, 2, 32, 30, 2, 16, 15, 3, 1]
DTYPES = [np.float64, np.float32, np.complex128, np.complex64]


def step(deliverable, params, *inputs):
    with orvane.SystemObject(deliverable, *params) as o:
        out = o.step(*inputs)
    return out if isinstance(out, tuple) else (out,)


def rand(rng, shape, dtype):
    a = rng.standard_normal(shape)
    if np.issubdtype(dtype, np.complexfloating):
        a = a + 1j * rng.standard_normal(shape)
    return a.astype(dtype)


@pytest.mark.parametrize("dtype", DTYPES, ids=lambda d: np.dtype(d).name)
def test_same_results_as_the_blocks(dtype):
    rng = np.random.default_rng(3)
    a = rand(rng, (6, 6), dtype)
    for got, want in zip(step("sob_lufactor", LU, a), run_block("blk_lufactor", LU, [a], 3)):
        np.testing.assert_array_equal(np.ravel(got), np.ravel(want))
    h = (a @ a.conj().T + 6 * np.eye(6)).astype(dtype)
    np.testing.assert_array_equal(step("sob_ldlfactor", LDL, h)[0], run_block("blk_ldlfactor", LDL, [h])[0])
    u = np.triu(a) + 4 * np.eye(6, dtype=dtype)
    b = rand(rng, (6, 3), dtype)
    np.testing.assert_array_equal(step("sob_fwdbacksubst", FBS, u, b)[0], run_block("blk_fwdbacksubst", FBS, [u, b])[0])


REFUSALS = [
    ("sob_lufactor", [0.5] + LU[1:], [np.eye(2)], "dsp:system:singStatWrongValue"),
    ("sob_lufactor", LU, [np.ones((2, 3))], "dspshared:system:inputNotSquareMatrix"),
    ("sob_ldlfactor", [4] + LDL[1:], [np.eye(2)], "dsp:system:nonPosDefSettingWrong"),
    ("sob_ldlfactor", [3] + LDL[1:], [np.array([[1.0, 2], [2, 1]])], "dsp:system:inMatrixNotPosDef"),
    ("sob_fwdbacksubst", FBS, [np.eye(3), np.ones((2, 1))], "dsp:system:rowsUorBorXNotEqual"),
]


@pytest.mark.parametrize("deliverable,params,inputs,expected", REFUSALS, ids=[r[3] for r in REFUSALS])
def test_refusals(deliverable, params, inputs, expected):
    with pytest.raises(orvane.HostError) as raised:
        step(deliverable, params, *inputs)
    assert raised.value.id == expected


def test_ldl_warning_leaves_the_partial_result():
    a = np.array([[1.0, 2], [2, 1]])
    with pytest.warns(orvane.HostWarning):
        y = step("sob_ldlfactor", [2] + LDL[1:], a)[0]
    np.testing.assert_array_equal(y, a)


def test_empty_matrices_give_empty_outputs():
    x = step("sob_fwdbacksubst", FBS, np.zeros((0, 0)), np.zeros((0, 3)))[0]
    assert x.shape == (0, 3)
    y, p, s = step("sob_lufactor", LU, np.zeros((0, 0)))
    assert y.size == 0 and p.size == 0 and not s.any()
