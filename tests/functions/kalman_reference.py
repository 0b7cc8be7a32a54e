"""A NumPy model of the Kalman filter functions' time steps, written from the same steps: LU for a
square innovation matrix, pivoted QR and back substitution otherwise, histories as the function
keeps them."""

import math

import numpy as np
from scipy.linalg import lapack, lu_factor, lu_solve


def solve_gain(S, Rt):
    dt = S.dtype
    rS, cS = S.shape
    rR, cR = Rt.shape
    if 0 in (rS, cS, rR, cR):
        return np.zeros((cS, cR), dt)
    if rS == cS:
        return lu_solve(lu_factor(S), Rt)
    single = dt == np.float32
    geqp3, ormqr = (lapack.sgeqp3, lapack.sormqr) if single else (lapack.dgeqp3, lapack.dormqr)
    qr, jpvt, tau, _, info = geqp3(S)
    assert info == 0
    mn = min(rS, cS)
    tol = min(np.float32(3.4526698e-04), np.float32(max(rS, cS)) * np.float32(1.1920928955078125e-06)) \
        if single else min(2.0 ** -26, max(rS, cS) * 2.220446049250313e-15)
    rank = 0
    while rank < mn and not abs(qr[rank, rank]) <= tol * abs(qr[0, 0]):
        rank += 1
    a = np.asfortranarray(qr[:rR, :mn])
    lwork = max(1, cR) * 64
    c, _, info = ormqr("L", "T", a, tau[:mn], np.asfortranarray(Rt.copy()), lwork)
    assert info == 0
    Y = np.zeros((cS, cR), dt)
    perm = jpvt - 1
    for j in range(cR):
        for k in range(rank):
            Y[perm[k], j] = c[k, j]
        for k in range(rank - 1, -1, -1):
            Y[perm[k], j] = Y[perm[k], j] / qr[k, k]
            for i in range(k):
                Y[perm[i], j] -= Y[perm[k], j] * qr[i, k]
    return Y


def run(u, z, numTsteps, numFilters, m, n, c, xhat, xPrior, PPrior, A, B, P, Q, R, H, disable):
    """The ten results of applyKalmanFilter, in order."""
    dt = A.dtype
    steps = math.trunc(float(numTsteps))
    m, n, c = int(m), int(n), int(c)
    rows = math.trunc(float(dt.type(numTsteps) * dt.type(n)))
    zhat, zprior = z.copy(), z.copy()
    xhatH = np.zeros((rows, int(numFilters)), dt)
    xpriorH = np.zeros_like(xhatH)
    traceP = np.zeros((steps, 1), dt)
    tracePP = np.zeros((steps, 1), dt)
    xhat, xPrior, PPrior, P = xhat.copy(), xPrior.copy(), PPrior.copy(), P.copy()
    for t in range(steps):
        mr = slice(t * m, t * m + m)
        sr = slice(t * n, t * n + n)
        xPrior = A @ xhat + B @ u[t * c:t * c + c, :]
        PPrior = (A @ P) @ A.T + Q
        if disable:
            xhat, P = xPrior.copy(), PPrior.copy()
        else:
            PHt = PPrior @ H.T
            S = H @ PHt + R
            K = solve_gain(S, np.ascontiguousarray(PHt.T)).T
            KH = K @ H
            xhat = (xPrior + K @ z[mr, :]) - KH @ xPrior
            P = PPrior - KH @ PPrior
        xhatH[sr, :xhat.shape[1]] = xhat
        hx = H @ xhat
        zhat[mr, :hx.shape[1]] = hx
        traceP[t] = np.trace(P)
        xpriorH[sr, :xPrior.shape[1]] = xPrior
        hp = H @ xPrior
        zprior[mr, :hp.shape[1]] = hp
        tracePP[t] = np.trace(PPrior)
    return [xhat, P, xPrior, PPrior, zhat, xhatH, traceP, zprior, xpriorH, tracePP]


def problem(n, m, c, F, T, dtype=np.float64, seed=1, one_column_u=False, one_column_x=False):
    """A well-conditioned random problem, as the 17 arguments (disableUpdate False)."""
    rng = np.random.default_rng(seed)
    q, _ = np.linalg.qr(rng.standard_normal((n, n)))
    A = 0.95 * q
    B = rng.standard_normal((n, c))
    H = rng.standard_normal((m, n))
    def spd(k, scale):
        g = rng.standard_normal((k, k))
        return scale * (g @ g.T / k + np.eye(k))
    Q, R, P = spd(n, 0.1), spd(m, 0.5), spd(n, 1.0)
    u = rng.standard_normal((T * c, 1 if one_column_u else F))
    z = rng.standard_normal((T * m, F))
    xhat = rng.standard_normal((n, 1 if one_column_x else F))
    xPrior = np.zeros_like(xhat)
    PPrior = np.eye(n)
    cast = lambda a: np.asarray(a, dtype)
    return [cast(u), cast(z), cast(T), cast(F), cast(m), cast(n), cast(c), cast(xhat), cast(xPrior),
            cast(PPrior), cast(A), cast(B), cast(P), cast(Q), cast(R), cast(H), np.bool_(False)]
