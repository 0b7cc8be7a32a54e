"""fn_kalman_double and fn_kalman_single against a NumPy model of the same steps, the worked
example, numerical trouble and edge sizes (refusals: test_refusals.py)."""

import numpy as np
import pytest

import orvane
from kalman_reference import problem, run

FUNCTIONS = [("fn_kalman_double", np.float64, 1e-12), ("fn_kalman_single", np.float32, 1e-5)]


def call(fn, args, nargout=10):
    out = orvane.call(fn, *args, nargout=nargout)
    return list(out) if nargout > 1 else [out]


def compare(results, expected, tol):
    for i, (got, want) in enumerate(zip(results, expected)):
        want = np.asarray(want).reshape(got.shape)
        assert got.dtype == want.dtype, i
        np.testing.assert_allclose(got, want, rtol=tol, atol=tol, err_msg=f"result {i + 1}")


@pytest.mark.parametrize("fn,dtype,tol", FUNCTIONS)
@pytest.mark.parametrize("case", [
    dict(n=6, m=3, c=2, F=4, T=7),
    dict(n=6, m=3, c=2, F=4, T=5, one_column_u=True, one_column_x=True),
    dict(n=3, m=3, c=0, F=1, T=4),
    dict(n=4, m=0, c=1, F=2, T=3),
    dict(n=2, m=1, c=1, F=3, T=6, disable=True),
])
def test_steps_match_the_reference(fn, dtype, tol, case):
    case = dict(case)
    disable = case.pop("disable", False)
    args = problem(dtype=dtype, **case)
    args[16] = np.bool_(disable)
    results = call(fn, args)
    compare(results, run(*args), tol)
    if disable:
        np.testing.assert_array_equal(results[5], results[8])
        np.testing.assert_array_equal(results[4], results[7])
        np.testing.assert_array_equal(results[6], results[9])


@pytest.mark.parametrize("fn,dtype,tol", FUNCTIONS)
def test_column_noise_makes_a_least_squares_gain(fn, dtype, tol):
    # One measurement with a column R: the innovation is a column, solved through pivoted QR.
    args = problem(n=3, m=1, c=1, F=2, T=4, dtype=dtype, seed=5)
    args[14] = np.array([[0.5], [0.25], [2.0]], dtype)
    compare(call(fn, args), run(*args), tol)
    # A NaN covariance reaches the reflectors through the right side: NaN results, no error.
    args[12] = args[12].copy()
    args[12][0, 0] = np.nan
    xhat = call(fn, args, 1)[0]
    assert np.isnan(xhat).all()


@pytest.mark.parametrize("fn,dtype,tol", FUNCTIONS)
def test_worked_example(fn, dtype, tol):
    one = np.ones((1, 1), dtype)
    args = [np.zeros((0, 1), dtype), 2 * one, one, one, one, one, np.zeros((1, 1), dtype),
            0 * one, 0 * one, 0 * one, one, np.zeros((1, 0), dtype), one, 0 * one, one, one,
            False]
    got = [float(r.ravel()[0]) for r in call(fn, args)]
    assert got == [1.0, 0.5, 0.0, 1.0, 1.0, 1.0, 0.5, 0.0, 0.0, 1.0]


@pytest.mark.parametrize("fn,dtype,tol", FUNCTIONS)
def test_singular_innovation_gives_nan_without_error(fn, dtype, tol):
    args = problem(n=2, m=2, c=1, F=1, T=3, dtype=dtype)
    args[14] = np.zeros((2, 2), dtype)
    args[15] = np.zeros((2, 2), dtype)
    xhat, P = call(fn, args, 2)
    assert np.isnan(xhat).all() or not np.isfinite(xhat).all()


@pytest.mark.parametrize("fn,dtype,tol", FUNCTIONS)
def test_edge_step_counts_and_result_counts(fn, dtype, tol):
    args = problem(n=2, m=1, c=1, F=2, T=3, dtype=dtype)
    # No step: in/out arguments unchanged, empty state histories and traces.
    none = list(args)
    none[2] = np.asarray(0, dtype)
    r = call(fn, none)
    for got, i in zip(r[:4], (7, 12, 8, 9)):
        np.testing.assert_array_equal(got, args[i])
    np.testing.assert_array_equal(r[4], args[1])
    assert r[5].shape == (0, 2) and r[6].shape == (0, 1) and r[9].shape == (0, 1)
    # 2.5 steps with n = 2: two steps run, five history rows, the fifth stays 0.
    half = list(args)
    half[2] = np.asarray(2.5, dtype)
    r = call(fn, half)
    assert r[5].shape == (5, 2) and r[6].shape == (2, 1)
    assert (r[5][4] == 0).all() and (r[5][:4] != 0).all()
    compare(r, run(*half), tol)
    # nargout 0 still returns the final state.
    np.testing.assert_array_equal(orvane.call(fn, *args, nargout=0), r_state := call(fn, args, 1)[0])
    assert r_state.shape == (2, 2)


@pytest.mark.parametrize("fn,dtype,tol", FUNCTIONS)
def test_empty_inputs_pass_when_no_step_needs_them(fn, dtype, tol):
    args = problem(n=2, m=1, c=1, F=2, T=3, dtype=dtype)
    args[0] = np.zeros((0, 2), dtype)
    args[1] = np.zeros((0, 2), dtype)
    args[2] = np.asarray(0, dtype)
    np.testing.assert_array_equal(call(fn, args, 1)[0], args[7])


@pytest.mark.parametrize("fn,dtype,tol", FUNCTIONS)
def test_unload_and_reload_start_afresh(fn, dtype, tol):
    # Unloading runs the function's exit hook; the next load sets the run time up again.
    args = problem(n=3, m=2, c=1, F=2, T=4, dtype=dtype)
    before = call(fn, args)
    orvane.unload(fn)
    assert fn not in orvane.loaded()
    for got, want in zip(call(fn, args), before):
        np.testing.assert_array_equal(got, want)
