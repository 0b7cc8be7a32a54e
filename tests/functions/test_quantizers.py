"""fn_vqdesign, fn_sqdesign and fn_vqdemo against NumPy Lloyd loops, and their tie and
empty-cell rules (refusals: test_refusals.py)."""

import numpy as np
import pytest

import orvane
import quantizer_reference as ref


def training(k, nt, nc, seed):
    rng = np.random.default_rng(seed)
    X = rng.standard_normal((k, nt))
    C = X[:, rng.choice(nt, nc, replace=False)] + 0.01 * rng.standard_normal((k, nc))
    return X, C


@pytest.mark.parametrize("k,nt,nc,tau,maxiter,weight,rule", [
    (2, 400, 8, 0.0, 30, None, 1),
    (3, 300, 5, 1e-3, 100, None, 2),
    (1, 200, 4, 0.0, 7, None, 1),
    (3, 250, 6, 0.0, 20, ("component", 1), 1),
    (3, 250, 6, 0.0, 20, ("component", 2), 2),
    (2, 150, 4, 0.0, 15, ("element", 1), 1),
    (2, 150, 4, 0.0, 15, ("element", 2), 2),
])
def test_vq_design_matches_lloyd_reference(k, nt, nc, tau, maxiter, weight, rule):
    X, C = training(k, nt, nc, seed=k * 100 + nt)
    if weight is None:
        args = [X, C, 0.0, 1.0, tau, float(maxiter), float(rule)]
        expected = ref.vq_design(X, C, tau, maxiter)
    else:
        shape, method = weight
        rng = np.random.default_rng(7)
        per_element = shape == "element"
        w = rng.uniform(0.5, 2.0, (k, nt) if per_element else (1, k))
        args = [X, C, 1.0, float(method), tau, float(maxiter), float(rule), w]
        expected = ref.vq_design(X, C, tau, maxiter, w, per_element, centroid=method == 2)
    codebook, D, H = orvane.call("fn_vqdesign", *args, nargout=3)
    assert D.shape == (len(expected[1]), 1) and H.shape == D.shape
    np.testing.assert_allclose(codebook, expected[0], rtol=1e-12, atol=1e-12)
    np.testing.assert_allclose(D[:, 0], expected[1], rtol=1e-12)
    np.testing.assert_allclose(H[:, 0], expected[2], rtol=1e-12, atol=1e-15)


@pytest.mark.parametrize("rule,codebook", [
    (1, [-10, -5, 0, 100, 200, -7.75]),
    (2, [-10, -5, -7.25, 100, 200, 0]),
])
def test_vq_ties_and_empty_cells(rule, codebook):
    # 0 is equidistant from codewords 2 and 5; the cell left empty moves halfway toward codeword
    # 0, the first of the equally populated cells, in each of the two iterations (the second has
    # distortion 0).
    X = np.array([[0.0, 100, 200, -10, -5]])
    C = np.array([[-10.0, -5, 1, 100, 200, -1]])
    out, D, H = orvane.call("fn_vqdesign", X, C, 0, 1, 0, 10, rule, nargout=3)
    np.testing.assert_array_equal(out, [codebook])
    np.testing.assert_array_equal(D[:, 0], [0.2, 0.0])
    np.testing.assert_allclose(H[:, 0], [np.log2(5), np.log2(5)])


def test_vq_history_grows_past_fifty_and_entropy_spreads():
    # A slowly converging design that runs into MAXITER 120.
    X, C = training(2, 2000, 16, seed=3)
    C = C * 0.0 + np.linspace(-0.01, 0.01, 16)
    _, D, _ = orvane.call("fn_vqdesign", X, C, 0, 1, 0, 120, 1, nargout=3)
    expected = ref.vq_design(X, C, 0.0, 120)
    assert len(D) == len(expected[1]) > 50
    # An even spread over 4 cells: 2 bits.
    X = np.array([[0.0, 0.1, 1, 1.1, 2, 2.1, 3, 3.1]])
    _, _, H = orvane.call("fn_vqdesign", X, np.array([[0.0, 1, 2, 3]]), 0, 1, 0.5, 5, 1, nargout=3)
    assert H[0, 0] == 2.0


def test_vq_demo_reproduces_the_design_history():
    X, C = training(3, 500, 7, seed=11)
    _, D, _ = orvane.call("fn_vqdesign", X, C, 0, 1, 0, 6, 1, nargout=3)
    codebook = C
    for t in range(len(D)):
        code, d = ref.vq_assign(X, codebook)
        expected, dist, counts = ref.vq_update(X, codebook, code, d)
        codebook, distortion, cell_counts = orvane.call("fn_vqdemo", X, codebook, nargout=3)
        np.testing.assert_allclose(codebook, expected, rtol=1e-12, atol=1e-14)
        assert distortion[0, 0] == D[t, 0]
        np.testing.assert_array_equal(cell_counts[:, 0], counts)
        assert cell_counts.shape == (7, 1) and cell_counts.sum() == 500


def partition_for(c):
    c = np.asarray(c, float).ravel()
    return (c[:-1] + c[1:]) / 2


@pytest.mark.parametrize("n", [2, 3, 16, 1024, 1025])
@pytest.mark.parametrize("method", [1, 2])
@pytest.mark.parametrize("rule", [1, 2])
def test_sq_design_matches_searchsorted_reference(n, method, rule):
    rng = np.random.default_rng(n)
    c = np.sort(rng.uniform(-3, 3, n))
    p = partition_for(c) + 0.01 * rng.standard_normal(n - 1) * (n < 100)
    p = np.sort(p)
    x = np.concatenate([rng.standard_normal(3 * n + 50) * 2, p[:: max(1, n // 8)]])  # some on boundaries
    X = x.reshape(1, -1)
    out_c, out_p, D = orvane.call("fn_sqdesign", X, c.reshape(1, -1), p.reshape(-1, 1), 1e-6,
                                  40, float(method), float(rule), nargout=3)
    ec, ep, eD = ref.sq_design(x, c, p, 1e-6, 40, upper=rule == 2)
    assert out_c.shape == (1, n) and out_p.shape == (n - 1, 1)
    np.testing.assert_allclose(D[:, 0], eD, rtol=1e-12)
    np.testing.assert_allclose(out_c[0], ec, rtol=1e-12, atol=1e-13)
    np.testing.assert_allclose(out_p[:, 0], ep, rtol=1e-12, atol=1e-13)


@pytest.mark.parametrize("method", [1, 2])
def test_sq_boundary_samples_and_empty_cells(method):
    # A sample of exactly 1 on the boundary between cells 1 and 2: the rule decides.
    c, p = np.array([-0.5, 0.5, 1.8]), np.array([0.0, 1.0])
    x = np.array([-1.0, 0.5, 1.0, 3.0])
    for rule, cells in ((1, [0, 1, 1, 2]), (2, [0, 1, 2, 2])):
        _, _, D = orvane.call("fn_sqdesign", x, c, p, 0, 2, method, rule, nargout=3)
        assert D[0, 0] == ((x - c[cells]) ** 2).sum() * (1 / 4)
    # Codewords with no samples move toward the most populated cell and the codebook is sorted.
    x = np.array([[0.0, 0.1, 0.2, 5.0]])
    out_c, out_p, D = orvane.call("fn_sqdesign", x, np.array([0.0, 10, 20]), np.array([5.0, 15]),
                                  0, 2, method, 1, nargout=3)
    ec, ep, eD = ref.sq_design(x, [0.0, 10, 20], [5.0, 15], 0, 2, False)
    np.testing.assert_allclose(out_c[0], ec)
    np.testing.assert_allclose(out_p[0], ep)


def test_sq_halving_steps_cover_every_codebook_size():
    # Binary and linear search agree on the cells whatever the size (padding beyond n - 1).
    for n in (2, 5, 1023, 1024, 1025, 2048):
        c = np.arange(n, dtype=float)
        p = partition_for(c)
        x = np.concatenate([np.arange(-1.0, n + 1, 0.25), p])
        results = [orvane.call("fn_sqdesign", x, c, p, 0.5, 2, m, r, nargout=3)
                   for m in (1, 2) for r in (1, 2)]
        for (lc, lp, ld), (bc, bp, bd) in ((results[0], results[2]), (results[1], results[3])):
            np.testing.assert_array_equal(lc, bc)
            np.testing.assert_array_equal(ld, bd)


def test_vq_design_eighth_input_unread_without_weighting():
    X, C = np.ones((2, 4)), np.ones((2, 3))
    orvane.call("fn_vqdesign", X, C, 0.0, 1.0, 0.0, 10.0, 1.0, "not read", nargout=3)
