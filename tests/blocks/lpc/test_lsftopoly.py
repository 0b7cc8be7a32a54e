"""blk_lsftopoly against the product form of the sum and difference polynomials, built with
numpy.polymul: even order P, (1 + z^-1) and (1 - z^-1) times the factors of the even- and
odd-indexed pairs; odd order, the even-indexed factors alone and (1 - z^-2) times the others."""

import numpy as np
import pytest

from lpc_model import run_block


def product_form(q):
    p = len(q)
    g1, g2 = np.array([1.0]), np.array([1.0])
    for k, v in enumerate(q):
        factor = np.array([1.0, -2.0 * v, 1.0])
        if k % 2 == 0:
            g1 = np.polymul(g1, factor)
        else:
            g2 = np.polymul(g2, factor)
    if p % 2 == 0:
        g1, g2 = np.polymul(g1, [1, 1]), np.polymul(g2, [1, -1])
    else:
        g2 = np.polymul(g2, [1, 0, -1])
    return ((g1 + g2) / 2)[:p + 1]


def frequencies(rng, p, channels, steps):
    w = np.sort(rng.uniform(0.05, np.pi - 0.05, (steps, channels, p)), axis=2)
    return np.transpose(w, (0, 2, 1))


@pytest.mark.parametrize("order", [1, 2, 3, 4, 7, 10])
@pytest.mark.parametrize("kind", [1, 2, 3])
@pytest.mark.parametrize("single", [False, True])
def test_against_product_form(order, kind, single):
    rng = np.random.default_rng(order * 10 + kind)
    channels = 1 if order == 1 else 3  # a one-row frame is one channel
    w = frequencies(rng, order, channels, 2)
    x = {1: np.cos(w), 2: w / (2 * np.pi), 3: w}[kind]
    dtype = np.float32 if single else np.float64
    x = x.astype(dtype)
    (a,) = run_block("blk_lsftopoly", [kind], [x])
    tol = 2e-5 if single else 1e-13
    for s in range(2):
        for c in range(channels):
            held = x[s, :, c].astype(float)
            q = {1: held, 2: np.cos(held * 2 * np.pi), 3: np.cos(held)}[kind]
            ref = product_form(q)
            assert a[s, 0, c] == 1
            np.testing.assert_allclose(a[s, :, c], ref, rtol=0, atol=tol * np.max(np.abs(ref)) * order)
