"""sob_convcorr against blk_convcorr: the same results bit for bit in both domains and both
operations over the element types, and refusals from the system catalogs."""

import numpy as np
import pytest

import orvane
from convcorr_model import params, run_block


def step(p, *inputs):
    with orvane.SystemObject("sob_convcorr", *p) as o:
        return o.step(*inputs)


def rand(rng, shape, dtype):
    a = rng.standard_normal(shape)
    if np.issubdtype(dtype, np.complexfloating):
        a = a + 1j * rng.standard_normal(shape)
    return a.astype(dtype)


PAIRS = [(np.float64, np.float64), (np.float32, np.complex64), (np.complex128, np.float64),
         (np.complex64, np.complex64)]


@pytest.mark.parametrize("domain", [1, 2])
@pytest.mark.parametrize("correlation", [False, True])
@pytest.mark.parametrize("t1,t2", PAIRS, ids=lambda t: np.dtype(t).name)
def test_same_results_as_the_block(t1, t2, correlation, domain):
    rng = np.random.default_rng(7)
    for shape1, shape2 in [((5, 3), (3, 3)), ((1, 1), (4, 1)), ((6, 1), (2, 4))]:
        u, v = rand(rng, shape1, t1), rand(rng, shape2, t2)
        p = params(domain, correlation)
        got = step(p, u, v)
        want = run_block(p, [u, v])
        np.testing.assert_array_equal(np.ravel(got), np.ravel(want))


def test_fixed_point_input_refused_outside_the_time_domain():
    x = np.array([[1], [2]], dtype=np.int16)
    with pytest.raises(orvane.HostError) as raised:
        step(params(2), x, x)
    assert raised.value.id == "dsp:system:compDomainNotTime"


def test_word_length_refused():
    with pytest.raises(orvane.HostError) as raised:
        step(params(1, p5=0), np.ones((2, 1)), np.ones((2, 1)))
    assert raised.value.id == "dspshared:system:fixptWdLenWrong"
