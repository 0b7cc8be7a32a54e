"""High-precision references (mpmath) for the single-precision checks: the exact results of the
single-precision inputs, against which the blocks' single-precision results are bounded."""

import mpmath
import numpy as np

mpmath.mp.dps = 40


def to_mp(a):
    a = np.asarray(a)
    return mpmath.matrix([[mpmath.mpc(complex(v)) if np.iscomplexobj(a) else mpmath.mpf(float(v))
                           for v in row] for row in a])


def to_np(m, is_complex):
    rows, cols = m.rows, m.cols
    out = np.empty((rows, cols), dtype=complex if is_complex else float)
    for i in range(rows):
        for j in range(cols):
            out[i, j] = complex(m[i, j]) if is_complex else float(m[i, j])
    return out


def lu_nopivot(a):
    """Packed L\\U of a (already row-permuted), exact to 40 digits."""
    m = to_mp(a)
    n = m.rows
    for k in range(n):
        for r in range(k + 1, n):
            m[r, k] = m[r, k] / m[k, k]
            for c in range(k + 1, n):
                m[r, c] = m[r, c] - m[r, k] * m[k, c]
    return to_np(m, np.iscomplexobj(a))


def cholesky_upper(a):
    """R with a = R' R, from the upper triangle of a."""
    m = to_mp(a)
    n = m.rows
    r = mpmath.matrix(n, n)
    for i in range(n):
        for j in range(i):
            s = sum((mpmath.conj(r[k, j]) * r[k, i] for k in range(j)), mpmath.mpf(0))
            r[j, i] = (m[j, i] - s) / r[j, j]
        s = sum((abs(r[k, i]) ** 2 for k in range(i)), mpmath.mpf(0))
        r[i, i] = mpmath.sqrt(mpmath.re(m[i, i]) - s)
    return to_np(r, np.iscomplexobj(a))


def solve(a, b):
    """x with a x = b, column by column."""
    is_complex = np.iscomplexobj(a) or np.iscomplexobj(b)
    ma = to_mp(a)
    cols = [to_np(mpmath.lu_solve(ma, to_mp(np.asarray(b)[:, [j]])), is_complex) for j in range(np.shape(b)[1])]
    return np.hstack(cols)
