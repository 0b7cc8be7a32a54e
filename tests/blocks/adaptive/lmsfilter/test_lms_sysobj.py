"""sob_lmsfilter, the system-object build of the LMS source: the same results as the block,
bit for bit, for every algorithm, and after tuning the step size."""

import numpy as np
import pytest

import orvane
from lms_model import parameters, run


def object_parameters(**settings):
    p = parameters(**settings)
    out = []
    for v in p:
        if isinstance(v, dict):
            out.append(np.asarray(v["real"]) + 1j * np.asarray(v["imag"]))
        elif isinstance(v, list):
            out.append(np.asarray(v, dtype=float))
        else:
            out.append(float(v))
    return out


@pytest.mark.parametrize("alg,L,cplx", [(1, 5, False), (1, 30, True), (2, 40, False), (2, 6, True), (3, 25, False),
                                        (4, 8, False), (5, 20, False)])
def test_object_equals_block(alg, L, cplx):
    rng = np.random.default_rng(alg + L)
    x = rng.standard_normal(48) + (1j * rng.standard_normal(48) if cplx else 0)
    d = rng.standard_normal(48) + (1j * rng.standard_normal(48) if cplx else 0)
    settings = dict(p0=alg, p1=L, p3=0.01, p4=0.99, p5=rng.standard_normal(L) * 0.1, p8=1)
    block = run(parameters(**settings), x, d, frame=8, weights=True)
    obj = orvane.SystemObject("sob_lmsfilter", *object_parameters(**settings))
    for k in range(6):
        y, e, w = obj.step(x[8 * k:8 * k + 8].reshape(-1, 1), d[8 * k:8 * k + 8].reshape(-1, 1))
        np.testing.assert_array_equal(np.ravel(y), block["y"].ravel()[8 * k:8 * k + 8])
        np.testing.assert_array_equal(np.ravel(e), block["e"].ravel()[8 * k:8 * k + 8])
        np.testing.assert_array_equal(np.ravel(w), block["w"][k].ravel())


def test_object_tuning_follows_the_block():
    rng = np.random.default_rng(9)
    x, d = rng.standard_normal(32), rng.standard_normal(32)
    block = run(parameters(p0=2, p1=4), x, d, frame=8, tune=[{"step": 2, "block": "f", "parameter": 4, "value": 0.5}])
    obj = orvane.SystemObject("sob_lmsfilter", *object_parameters(p0=2, p1=4))
    ys = []
    for k in range(4):
        if k == 2:
            obj.tune(4, 0.5)
        y, _ = obj.step(x[8 * k:8 * k + 8].reshape(-1, 1), d[8 * k:8 * k + 8].reshape(-1, 1))
        ys.append(np.ravel(y))
    np.testing.assert_array_equal(np.concatenate(ys), block["y"].ravel())


def test_object_integer_input_is_fixed_point_with_fraction_0():
    """int16 steps give the stored integers of the same values in signed 16-bit fixed point with
    fraction length 0."""
    rng = np.random.default_rng(11)
    x, d = rng.integers(-200, 200, (4, 4, 1)), rng.integers(-200, 200, (4, 4, 1))
    settings = object_parameters(p0=1, p8=1)
    ints, fixed = orvane.SystemObject("sob_lmsfilter", *settings), orvane.SystemObject("sob_lmsfilter", *settings)
    for k in range(4):
        got = ints.step(x[k].astype(np.int16), d[k].astype(np.int16))
        want = fixed.step(orvane.fixed_point(x[k], True, 16, 0), orvane.fixed_point(d[k], True, 16, 0))
        for g, w in zip(got, want):
            np.testing.assert_array_equal(np.asarray(getattr(g, "stored_integers", g)), w.stored_integers)
    assert np.any(np.asarray(getattr(got[2], "stored_integers", got[2])) != 0)
    ints.release()
    fixed.release()


@pytest.mark.parametrize("weights_output", [0, 1])
@pytest.mark.parametrize("mode", [1, 3, 5])
def test_object_refuses_a_weights_mode_that_names_no_type(mode, weights_output):
    """A fixed-point step with a weights mode other than 0, 2 and 4 is refused with the block's
    id, whether or not the weights come out (the output's type is not made of lengths 0 and 0)."""
    x = orvane.fixed_point(np.array([[1024], [2048], [-1024], [512]], dtype=np.int16), True, 16, 12)
    f = orvane.SystemObject("sob_lmsfilter", *object_parameters(p36=mode, p8=weights_output))
    with pytest.raises(orvane.HostError) as e:
        f.step(x, x)
    assert e.value.id == "dsp:system:invalidModeSpecWts"
