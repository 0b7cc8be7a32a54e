"""fn_kalman_double and fn_kalman_single against a NumPy model of the same steps, the worked
example, numerical trouble, edge sizes, and every refusal."""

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


def refusal_cases(dtype):
    other = np.float32 if dtype == np.float64 else np.float64
    def edit(i, value):
        def make(args):
            args = list(args)
            args[i] = value(args) if callable(value) else value
            return args
        return make
    return [
        # (label, change of the arguments, nargout, id, first message argument)
        ("16 inputs", lambda a: a[:16], 1, "KOBRT:runTime:WrongNumberOfInputs", "17"),
        ("18 inputs", lambda a: a + [1.0], 1, "KOBRT:runTime:WrongNumberOfInputs", "17"),
        ("11 results", lambda a: a, 11, "KOBRT:runTime:TooManyOutputArguments", "applyKalmanFilter"),
        ("both counts", lambda a: a[:16], 11, "KOBRT:runTime:WrongNumberOfInputs", "17"),
        ("complex A", edit(10, lambda a: a[10] + 1j), 1, "KOBRT:runTime:ComplexMismatch", "A"),
        ("3-D z", edit(1, lambda a: a[1].reshape(a[1].shape + (1,)).repeat(2, 2)), 1,
         "KOBRT:runTime:DimensionMismatch", "z"),
        ("Q of the other class", edit(13, lambda a: a[13].astype(other)), 1,
         "KOBRT:runTime:ClassMismatch", "Q"),
        ("numeric disableUpdate", edit(16, np.zeros((1, 1), dtype)), 1,
         "KOBRT:runTime:ClassMismatch", "disableUpdate"),
        ("dimension scalar of the other class", edit(4, lambda a: a[4].astype(other)), 1,
         "KOBRT:runTime:ClassMismatch", "measurementSpaceDim"),
        ("vector numTsteps", edit(2, np.ones((1, 2), dtype)), 1,
         "KOBRT:runTime:DimensionMismatch", "numTsteps"),
        # Shapes and dimension scalars the steps would otherwise trust.
        ("z one row short", edit(1, lambda a: a[1][:-1]), 1, "KOBRT:runTime:DimensionMismatch", "z"),
        ("u one row short", edit(0, lambda a: a[0][:-1]), 1, "KOBRT:runTime:DimensionMismatch", "u"),
        ("negative n", edit(5, np.asarray(-1, dtype)), 1, "KOBRT:runTime:OutOfRange", "stateSpaceDim"),
        ("NaN n", edit(5, np.asarray(np.nan, dtype)), 1, "KOBRT:runTime:OutOfRange", "stateSpaceDim"),
        ("fractional m", edit(4, np.asarray(1.5, dtype)), 1, "KOBRT:runTime:OutOfRange",
         "measurementSpaceDim"),
        ("huge numFilters", edit(3, np.asarray(2.0 ** 31, dtype)), 1, "KOBRT:runTime:OutOfRange",
         "numFilters"),
        ("infinite numTsteps", edit(2, np.asarray(np.inf, dtype)), 1, "KOBRT:runTime:OutOfRange",
         "numTsteps"),
        ("histories too large", edit(2, np.asarray(2.0 ** 30, dtype)), 1, "KOBRT:runTime:OutOfRange",
         "numTsteps"),
        ("xhat with 3 columns", edit(7, lambda a: np.zeros((2, 3), dtype)), 1,
         "KOBRT:runTime:DimensionMismatch", "xhat"),
        ("xPrior with 3 rows", edit(8, lambda a: np.zeros((3, 2), dtype)), 1,
         "KOBRT:runTime:DimensionMismatch", "xPrior"),
        ("A not square", edit(10, lambda a: np.zeros((2, 3), dtype)), 1,
         "KOBRT:runTime:DimensionMismatch", "A"),
        ("B of 2 columns", edit(11, lambda a: np.zeros((2, 2), dtype)), 1,
         "KOBRT:runTime:DimensionMismatch", "B"),
        ("P of 1x1", edit(12, lambda a: np.ones((1, 1), dtype)), 1,
         "KOBRT:runTime:DimensionMismatch", "P"),
        ("Q of 3x3", edit(13, lambda a: np.eye(3, dtype=dtype)), 1,
         "KOBRT:runTime:DimensionMismatch", "Q"),
        ("R of 1x2", edit(14, lambda a: np.ones((1, 2), dtype)), 1,
         "KOBRT:runTime:DimensionMismatch", "R"),
        ("H transposed", edit(15, lambda a: a[15].T.copy()), 1,
         "KOBRT:runTime:DimensionMismatch", "H"),
        ("u of 3 columns", edit(0, lambda a: np.zeros((3, 3), dtype)), 1,
         "KOBRT:runTime:DimensionMismatch", "u"),
        ("z of 1 column", edit(1, lambda a: a[1][:, :1]), 1, "KOBRT:runTime:DimensionMismatch", "z"),
    ]


@pytest.mark.parametrize("fn,dtype,tol", FUNCTIONS)
def test_refusals(fn, dtype, tol):
    args = problem(n=2, m=1, c=1, F=2, T=3, dtype=dtype)
    for label, change, nargout, error_id, first in refusal_cases(dtype):
        with pytest.raises(orvane.HostError) as raised:
            orvane.call(fn, *change(args), nargout=nargout)
        assert (raised.value.id, raised.value.args[0]) == (error_id, first), label
    # Empty u and z pass when nothing needs them.
    empty = list(args)
    empty[0] = np.zeros((0, 2), dtype)
    empty[1] = np.zeros((0, 2), dtype)
    empty[2] = np.asarray(0, dtype)
    call(fn, empty, 1)
