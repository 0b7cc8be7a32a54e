"""blk_overwrite against NumPy slicing of each frame: submatrices chosen by index, offsets from the
last and the middle, diagonal runs, dialog and port values (a real port under complex data), and
the refusals at the parameter check, in propagation and at start."""

import os
import sys

import numpy as np
import pytest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "shared"))
from sigmodel import Source, error_of, run  # noqa: E402

RNG = np.random.default_rng(31)
ALL = (1, 1, 0, 1, 0)
SUBMATRIX, DIAGONAL = 1, 2


def params(cols=ALL, rows=ALL, target=SUBMATRIX, values=0.0, diag=ALL, source=1):
    return list(cols) + list(rows) + [target, values] + list(diag) + [source]


def resolve(sel, N):
    """Zero-based (start, end) of a selection (s, a, va, e, ve) over N positions."""
    s, a, va, e, ve = sel
    M = (N + 2) // 2
    if s == 1:
        return 0, N - 1
    start = {1: 1, 2: va, 3: N - va, 4: N, 5: M + va, 6: M}[a] - 1
    if s == 2 or a == 4:
        return start, start
    end = {1: ve, 2: N - ve, 3: N, 4: M + ve, 5: M}[e] - 1
    return start, end


def reference(x, R, p, values):
    frames = x.reshape(-1, R, x.shape[1]).copy()
    for f in frames:
        if p[10] == DIAGONAL:
            d0, d1 = resolve(p[12:17], min(f.shape))
            idx = np.arange(d0, d1 + 1)
            f[idx, idx] = np.asarray(values).ravel() if np.size(values) > 1 else values
        else:
            r0, r1 = resolve(p[5:10], f.shape[0])
            c0, c1 = resolve(p[0:5], f.shape[1])
            f[r0:r1 + 1, c0:c1 + 1] = values
    return frames.reshape(x.shape)


CASES = [
    ("rows 2 to 3 of every column", 4, 4, params(rows=(3, 2, 2, 1, 3)), 0.0),
    ("diagonal, first to last", 3, 3, params(target=DIAGONAL, diag=(3, 1, 0, 3, 0)), [7.0, 8.0, 9.0]),
    ("diagonal, one value everywhere", 3, 3, params(target=DIAGONAL, values=5.0), 5.0),
    ("last column by offset 0", 4, 3, params(cols=(2, 3, 0, 1, 0)), -1.0),
    ("middle row of 4 is row 3", 4, 2, params(rows=(2, 6, 0, 1, 0)), 2.5),
    ("middle row of 5 is row 3", 5, 2, params(rows=(2, 6, 0, 1, 0)), 2.5),
    ("columns 2 to last-1, rows middle-1 to middle", 5, 4,
     params(cols=(3, 2, 2, 2, 1), rows=(3, 5, -1, 5, 0)), np.arange(4.0).reshape(2, 2)),
    ("last diagonal element of a wide matrix", 2, 4, params(target=DIAGONAL, diag=(2, 4, 0, 1, 0)), 9.0),
    ("submatrix from the middle offset", 6, 2, params(rows=(3, 5, 0, 2, 1)), 4.0),
]


@pytest.mark.parametrize("R,C,p,values", [c[1:] for c in CASES], ids=[c[0] for c in CASES])
def test_against_slicing(R, C, p, values):
    p = list(p)
    p[11] = values
    x = RNG.standard_normal((3 * R, C))
    y, = run("blk_overwrite", p, [Source(x, frame=R)], 3)
    np.testing.assert_array_equal(y, reference(x, R, p, values))


def test_values_from_the_second_port():
    R, C = 4, 3
    x = RNG.standard_normal((3 * R, C))
    v = RNG.standard_normal((3 * 2, 2))
    p = params(rows=(3, 2, 2, 1, 3), cols=(3, 2, 1, 1, 2), source=2)
    y, = run("blk_overwrite", p, [Source(x, frame=R), Source(v, frame=2)], 3)
    expected = x.reshape(3, R, C).copy()
    expected[:, 1:3, 0:2] = v.reshape(3, 2, 2)
    np.testing.assert_array_equal(y, expected.reshape(x.shape))


def test_real_port_values_under_complex_data():
    R, C = 3, 3
    x = RNG.standard_normal((2 * R, C)) + 1j * RNG.standard_normal((2 * R, C))
    v = RNG.standard_normal((2 * 3, 1))
    p = params(target=DIAGONAL, source=2)
    y, = run("blk_overwrite", p, [Source(x, frame=R), Source(v, frame=3)], 2)
    expected = x.reshape(2, R, C).copy()
    for k in range(2):
        expected[k][np.arange(3), np.arange(3)] = v[3 * k:3 * k + 3, 0]
    np.testing.assert_array_equal(y, expected.reshape(x.shape))


def test_integer_data():
    x = RNG.integers(-50, 50, (8, 4)).astype(np.int16)
    p = params(rows=(2, 2, 3, 1, 0), values=7.0)
    y, = run("blk_overwrite", p, [Source(x, frame=4)], 2)
    expected = x.reshape(2, 4, 4).copy()
    expected[:, 2, :] = 7
    np.testing.assert_array_equal(y, expected.reshape(x.shape))


REFUSALS = [
    ("ending column index before the start", params(cols=(3, 2, 3, 1, 2)), "dsp:block:endColIdxLTStartColIdx"),
    ("start after the end offset", params(cols=(3, 2, 3, 2, 3)), "dsp:block:startColIdxGTEndColIdx"),
    ("starting column beyond the input", params(cols=(2, 2, 5, 1, 0)), "dsp:block:startColGTNumberInCols"),
    ("ending row beyond the input", params(rows=(3, 2, 1, 1, 9)), "dsp:block:endRowGTNumberInRows"),
    ("start row before the first", params(rows=(2, 3, 4, 1, 0)), "dsp:block:startRowOutsideRangeInPortDim"),
    ("diagonal start beyond", params(target=DIAGONAL, diag=(2, 2, 5, 1, 0)), "dsp:block:startDiagEleGTInDiagEle"),
    ("index then negative middle offset", params(rows=(3, 2, 1, 4, -1)), "dsphost:param:notAtLeast"),
    ("starting index 0", params(rows=(2, 2, 0, 1, 0)), "dsphost:param:notAtLeast"),
    ("complex values for real data", params(values=1 + 2j), "dsp:block:realInputCmplxOverwritingVal"),
    ("values of the wrong shape", params(rows=(3, 2, 1, 1, 2), values=np.ones((3, 4))), "dsp:block:eleAndEditboxMismatch"),
    ("diagonal values of the wrong count", params(target=DIAGONAL, values=[1.0, 2.0]),
     "dsp:block:diagEleAndEditboxtMismatch"),
    ("target popup 3", params(target=3), "dsphost:param:invalidPopup"),
]


@pytest.mark.parametrize("p,expected", [r[1:] for r in REFUSALS], ids=[r[0] for r in REFUSALS])
def test_refusals(p, expected):
    assert error_of("blk_overwrite", p, [Source(np.zeros((8, 4)), frame=4)], 2) == expected


def test_middle_offsets_may_be_negative():
    x = RNG.standard_normal((4, 2))
    p = params(rows=(3, 5, -1, 4, -1), values=3.0)
    y, = run("blk_overwrite", p, [Source(x, frame=4)], 1)
    expected = x.copy()
    expected[1, :] = 3.0
    np.testing.assert_array_equal(y, expected)
