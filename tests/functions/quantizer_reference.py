"""NumPy models of the Lloyd iterations of the quantizer design functions."""

import numpy as np
from scipy.cluster.vq import vq
from scipy.stats import entropy

BIG = np.finfo(np.float64).max


def vq_assign(X, C, w=None, per_element=False):
    """Nearest codeword of every column of X (no exact ties in the data)."""
    if w is None:
        code, _ = vq(X.T, C.T, check_finite=False)
        d = ((X - C[:, code]) ** 2).sum(axis=0)
        return code, d
    W = w if per_element else np.asarray(w, float).reshape(-1, 1)
    diff = X[:, :, None] - C[:, None, :]
    dist = (diff * W[:, :, None] * diff).sum(axis=0) if per_element else \
        (diff * W[:, :, None] * diff).sum(axis=0)
    code = dist.argmin(axis=1)
    return code, dist[np.arange(X.shape[1]), code]


def vq_update(X, C, code, d, w=None, per_element=False, centroid=False):
    C = C.copy()
    nc = C.shape[1]
    counts = np.bincount(code, minlength=nc)
    W = None if w is None else (w if per_element else np.repeat(np.asarray(w, float).reshape(-1, 1), X.shape[1], 1))
    for j in np.flatnonzero(counts):
        members = code == j
        if centroid:
            C[:, j] = (X[:, members] * W[:, members]).sum(1) / W[:, members].sum(1)
        else:
            C[:, j] = X[:, members].sum(1) / counts[j]
    big = int(np.argmax(counts))
    for j in np.flatnonzero(counts == 0):
        C[:, j] = (C[:, big] + C[:, j]) * 0.5
    return C, d.sum() / X.shape[1], counts


def vq_design(X, C, tau, maxiter, w=None, per_element=False, centroid=False):
    D, H = [], []
    previous = BIG
    while True:
        code, d = vq_assign(X, C, w, per_element)
        C, dist, counts = vq_update(X, C, code, d, w, per_element, centroid)
        D.append(dist)
        H.append(entropy(counts[counts > 0] / X.shape[1], base=2))
        if dist == 0 or tau > (previous - dist) / previous or len(D) == maxiter:
            return C, np.array(D), np.array(H)
        previous = dist


def sq_design(x, c, p, tau, maxiter, upper):
    """Codebook, partition and history, cells by numpy.searchsorted."""
    x = np.asarray(x, float).ravel(order="F")
    c = np.asarray(c, float).ravel().copy()
    p = np.asarray(p, float).ravel().copy()
    n = len(c)
    D = []
    previous = None
    while True:
        cell = np.searchsorted(p, x, side="right" if upper else "left")
        counts = np.bincount(cell, minlength=n)
        err = ((x - c[cell]) ** 2)
        s = np.bincount(cell, weights=err, minlength=n)
        sums = np.bincount(cell, weights=x, minlength=n)
        nz = counts > 0
        c[nz] = sums[nz] / counts[nz]
        if not nz.all():
            big = int(np.argmax(counts))
            c[~nz] = (c[big] + c[~nz]) * 0.5
            c = np.sort(c)
        p = (c[:-1] + c[1:]) * 0.5
        d = s.sum() / len(x)
        D.append(d)
        if d == 0:
            break
        if previous is not None and (tau > (previous - d) / previous or len(D) == maxiter):
            break
        previous = d
    return c, p, np.array(D)
