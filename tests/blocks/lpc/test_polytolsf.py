"""blk_polytolsf against numpy.roots of the sum and difference polynomials: the values found lie
within the bisection bound of the roots on the unit circle; the status output says whether all
P were found; a channel with too few gets the fill value or the held vector."""

import numpy as np
import pytest

import orvane
from lpc_model import run_block


def params(kind=1, steps=128, bisects=4, status=1, hold=0, user=0, values=0.0, first=1):
    return [kind, steps, bisects, status, hold, user, values, first]


def step_up(k):
    a = np.array([1.0])
    for kp in k:
        a = np.concatenate([a, [0.0]]) + kp * np.concatenate([a, [0.0]])[::-1]
    return a


def unit_circle_cosines(a):
    """cos w of the roots of A(z) +- z^-(P+1) A(1/z) on the upper unit circle, decreasing."""
    ext = np.concatenate([a, [0.0]])
    w = []
    for poly in (ext + ext[::-1], ext - ext[::-1]):
        for z in np.roots(poly):
            if abs(abs(z) - 1) < 1e-6 and 1e-9 < np.angle(z) < np.pi - 1e-9:
                w.append(np.angle(z))
    return np.cos(np.sort(w))


def min_phase(rng, p, channels, steps):
    k = rng.uniform(-0.85, 0.85, (steps, channels, p))
    return np.stack([np.stack([step_up(k[s, c]) for c in range(channels)], axis=1) for s in range(steps)])


@pytest.mark.parametrize("order", [1, 2, 5, 8])
@pytest.mark.parametrize("kind", [1, 2, 3])
@pytest.mark.parametrize("single", [False, True])
def test_against_roots(order, kind, single):
    rng = np.random.default_rng(order * 7 + kind)
    a = min_phase(rng, order, 3, 2)
    dtype = np.float32 if single else np.float64
    steps, bisects = 256, 6
    y, status = run_block("blk_polytolsf", params(kind, steps, bisects), [a], outputs=2, dtype=dtype)
    bound = 2.0 / steps / 2 ** bisects + (1e-5 if single else 1e-12)
    for s in range(2):
        for c in range(3):
            ref = unit_circle_cosines(a[s, :, c].astype(dtype).astype(float))
            assert len(ref) == order and status[s, 0, c] == 1
            got = y[s, :, c].astype(float)
            x = {1: got, 2: np.cos(2 * np.pi * got), 3: np.cos(got)}[kind]
            assert np.max(np.abs(x - ref)) <= bound * (1 + 1e-6) + (2e-6 if single else 0)


@pytest.mark.parametrize("kind, fill", [(1, -1.0), (2, 0.5), (3, np.pi)])
def test_too_few_roots_fill_and_status(kind, fill):
    good = step_up([0.5, -0.3, 0.2])
    bad = np.array([1.0, 2.5, 2.5, 1.2])  # not minimum phase: roots off the unit circle
    assert len(unit_circle_cosines(bad)) < 3
    x = np.stack([good, bad], axis=1)[None]
    y, status = run_block("blk_polytolsf", params(kind), [x], outputs=2)
    assert status[0, 0, 0] == 1 and status[0, 0, 1] == 0
    found = len(unit_circle_cosines(bad))
    assert np.all(y[0, found:, 1] == np.float64(fill))


def test_hold_repeats_the_last_valid_output():
    good = step_up([0.5, -0.3, 0.2])
    bad = np.array([1.0, 2.5, 2.5, 1.2])
    x = np.stack([good, bad, good], axis=0)[:, :, None]  # steps: good, bad, good
    y, status = run_block("blk_polytolsf", params(hold=1), [x], outputs=2)
    assert list(status[:, 0, 0]) == [1, 0, 1]
    np.testing.assert_array_equal(y[1], y[0])
    # Before any valid output the held vector is cos(i pi / (P + 1)).
    y0, _ = run_block("blk_polytolsf", params(hold=1), [x[1:2]], outputs=2)
    np.testing.assert_allclose(y0[0, :, 0], np.cos(np.arange(1, 4) * np.pi / 4), rtol=1e-15)


def test_user_held_values_per_channel():
    bad = np.array([1.0, 2.5, 2.5, 1.2])
    x = np.stack([bad, bad], axis=1)[None]
    values = np.array([[0.9, 0.8], [0.1, 0.0], [-0.5, -0.6]])
    y, status = run_block("blk_polytolsf", params(hold=1, user=1, values=values), [x], outputs=2)
    np.testing.assert_array_equal(y[0], values)


def test_root_on_a_grid_point_is_not_found():
    # G2 of [1, 0.5, 0.5] has its root at x = 0.5, a grid point of 64 steps.
    y, status = run_block("blk_polytolsf", params(steps=64, bisects=0), [np.array([1.0, 0.5, 0.5]).reshape(1, 3, 1)],
                          outputs=2)
    assert status[0, 0, 0] == 0


def test_normalizing_divides_by_the_first_coefficient():
    a = step_up([0.5, -0.3, 0.2])
    y1, _ = run_block("blk_polytolsf", params(), [a.reshape(1, -1, 1)], outputs=2)
    y2, _ = run_block("blk_polytolsf", params(first=2), [(2 * a).reshape(1, -1, 1)], outputs=2)
    np.testing.assert_array_equal(y1, y2)
    with pytest.raises(orvane.HostError) as err:
        run_block("blk_polytolsf", params(first=4), [(2 * a).reshape(1, -1, 1)], outputs=2)
    assert err.value.id == "dsp:block:inputChanFirstElemNotOne"


@pytest.mark.parametrize("settings, x, message", [
    (dict(steps=1), np.ones((1, 3, 1)), "dsphost:param:notAtLeast"),
    (dict(bisects=-1), np.ones((1, 3, 1)), "dsphost:param:notAtLeast"),
    (dict(steps=2147483647), np.ones((1, 3, 1)), "dsphost:param:notAtMost"),  # ran for hours
    (dict(steps=2.0 ** 24 + 1), np.ones((1, 3, 1)), "dsphost:param:notAtMost"),
    (dict(bisects=2147483647), np.ones((1, 3, 1)), "dsphost:param:notAtMost"),
    (dict(kind=4), np.ones((1, 3, 1)), "dsphost:param:invalidPopup"),
    (dict(), np.ones((1, 1, 1)), "dsp:block:inChansTwoFewSamps"),
    (dict(hold=1, user=1, values=[0.1, 0.2]), np.ones((1, 4, 1)), "dsp:block:lsfLspWrongSize"),
    (dict(hold=1, user=1, values=np.ones((3, 3))), np.ones((1, 4, 2)), "dsp:block:lsfLspWrongDim"),
])
def test_refusals(settings, x, message):
    with pytest.raises(orvane.HostError) as err:
        run_block("blk_polytolsf", params(**settings), [x], outputs=2)
    assert err.value.id == message


@pytest.mark.parametrize("settings", [dict(), dict(kind=3, hold=1), dict(kind=2, first=2)])
def test_system_object_matches_block(settings):
    rng = np.random.default_rng(21)
    a = min_phase(rng, 6, 3, 3)
    a[1, :, 1] = [1.0, 2.5, 2.5, 2.5, 2.5, 2.5, 2.5]  # too few values on the second step
    y, status = run_block("blk_polytolsf", params(**settings), [a], outputs=2)
    obj = orvane.SystemObject("sob_polytolsf", *params(**settings))
    for s in range(3):
        got_y, got_status = obj.step(a[s])
        np.testing.assert_array_equal(np.asarray(got_y).reshape(-1, 3), y[s])
        np.testing.assert_array_equal(np.asarray(got_status).reshape(-1, 3), status[s])
    obj.release()


def test_tuning_to_an_absurd_count_is_refused_and_the_object_keeps_its_counts():
    a = step_up([0.5, -0.3, 0.2]).reshape(-1, 1)
    obj = orvane.SystemObject("sob_polytolsf", *params())
    before = obj.step(a)
    for number in (2, 3):
        with pytest.raises(orvane.HostError) as err:
            obj.tune(number, 2147483647.0)
        assert err.value.id == "dsphost:param:notAtMost"
    for got, want in zip(obj.step(a), before):
        np.testing.assert_array_equal(got, want)
    obj.release()
